// The analyser screen's measurement definitions: new, copied, edited and
// inspected measurements (with the all-channel series), their limits, and the
// list of measurement templates.
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "core/defs/data_type.h"
#include "core/records/bearing.h"
#include "core/records/graph_properties.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/graphs/graph_wnd.h"
#include "host/codepage.h"
#include "core/defs/params_conditions.h"
#include "measure/instrument/meas_setup.h"
#include "modules/analyser_screen/meas_template_list.h"
#include "modules/screens/params_dlg.h"
#include "modules/screens/params_new_dlg.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "project/analyser/limits_setup.h"

using k2210::CellRecord;
using k2210::MeasRecord;

namespace {

// Template names become file-system-safe catalogue entries.
const CString kFileNameRefused = L"/\\|?*<>:\"";
constexpr int kTemplateNameLength = 49;

}  // namespace

std::vector<std::vector<std::uint8_t>> ScreenModulAnalyser::ChannelSeries(int perMeasurement, int channelCount) {
    std::vector<std::vector<std::uint8_t>> series;
    if (perMeasurement < 1 || channelCount < 1 || channelCount > 255) return series;
    // A pair that would start at or beyond the last channel ends the series.
    for (int first = 0; first + perMeasurement <= channelCount; first += perMeasurement) {
        std::vector<std::uint8_t> channels;
        for (int k = 0; k < perMeasurement; ++k) channels.push_back(static_cast<std::uint8_t>(first + k));
        series.push_back(channels);
    }
    return series;
}

bool ScreenModulAnalyser::EditMeasParams(MeasRecord& definition, bool* allChannels) {
    MeasParamsDlg dlg;
    dlg.Init(definition, false, allChannels != nullptr, m_isOctave, false);
    if (!dlg.RunModal()) return false;
    dlg.GetResult(definition, allChannels);
    return true;
}

void ScreenModulAnalyser::CreateMeasurements(MeasRecord& definition, bool askNames, const CString& baseName,
                                             const k2210::GraphProperties* extra) {
    const CellRecord* current = m_workspace.GetCurrentItem();
    if (!m_graphWnd && !(ListShows(kTreeLevel) && current && current->GetKind() == k2210::MeasPlace)) return;
    CString name = baseName;
    if (askNames && !AskMeasName(name, baseName)) return;
    // A new measurement carries no stored data.
    definition.preferredReference.reset();
    definition.fallbackReference.reset();
    bool all = false;
    if (!EditMeasParams(definition, &all)) return;
    if (!all) {
        AddMeasurement(definition, name, extra);
        return;
    }
    const int perMeasurement = definition.definition.GetChannelCount() >= 2 ? 2 : 1;
    const int count = instrument().ChannelCountFor(definition.definition);
    for (const std::vector<std::uint8_t>& channels : ChannelSeries(perMeasurement, count)) {
        MeasRecord one(definition);
        for (std::size_t k = 0; k < channels.size(); ++k)
            if (std::uint8_t* c = one.definition.GetChannel(static_cast<int>(k))) *c = channels[k];
        CString oneName = name;
        if (askNames) {
            CString proposal;
            if (channels.size() == 2) proposal.Format(L"%s_%d_%d", name.GetString(), channels[0] + 1, channels[1] + 1);
            else proposal.Format(L"%s_%d", name.GetString(), channels[0] + 1);
            if (!AskMeasName(oneName, proposal)) return;  // the measurements made so far stay
        }
        AddMeasurement(one, oneName, extra);
    }
}

void ScreenModulAnalyser::NewMeasurement() {
    const CellRecord* current = m_workspace.GetCurrentItem();
    if (!m_graphWnd && !(ListShows(kTreeLevel) && current && current->GetKind() == k2210::MeasPlace)) return;
    MeasRecord record = m_measTemplate.payload.measurement;
    std::unique_ptr<k2210::GraphProperties> extra;
    // The dialog opens on values this instrument can measure: every parameter corrects
    // its value under the instrument's conditions (units system, frequency unit, limits).
    const auto conditions = fill_meas_setup<k2210::DataCellTypeParam::ParamsConditions>(
        instrument(), instrument_globals(), m_isOctave);
    if (m_isOctave) record.definition.OnDataTypeChanged(k2210::DataTypeOctave, conditions, true);
    else record.definition.OnSubtypeChanged(conditions);
    if (m_isOctave) {
        extra = std::make_unique<k2210::GraphProperties>(k2210::GraphProperties::Default());
        extra->display = 2;
    }
    CString base;
    if (m_isRoute) DefaultMeasName(base, k2210::menu_texts().Meas);
    CreateMeasurements(record, m_isRoute, base, extra.get());
}

void ScreenModulAnalyser::NewMeasurementFromTemplate(int templateIndex) {
    MeasTemplateList& list = meas_template_list();
    if (templateIndex < 0 || static_cast<std::size_t>(templateIndex) >= list.Count()) return;
    MeasRecord record = m_measTemplate.payload.measurement;
    // A template that cannot be made for this instrument is simply not offered further.
    try {
        record.definition = list.MakeDefinition(static_cast<std::size_t>(templateIndex));
    } catch (const std::exception&) {
        return;
    }
    CString base;
    if (m_isRoute) DefaultMeasName(base, list.DisplayName(static_cast<std::size_t>(templateIndex)));
    CreateMeasurements(record, m_isRoute, base, nullptr);
}

void ScreenModulAnalyser::CopyMeasurement() {
    if (!m_graphWnd) return;
    const k2210::DataBuffer* buffer = m_graphWnd->GetActiveBuffer();
    const MeasRecord* settings = m_graphWnd->GetActiveSettings();
    if (buffer == nullptr || settings == nullptr) return;
    MeasRecord record(*settings);
    const k2210::GraphProperties extra = record.graphProperties;
    CString base;
    if (m_isRoute) DefaultMeasName(base, host::from_utf8(buffer->GetNode().name).c_str());
    CreateMeasurements(record, m_isRoute, base, &extra);
}

// The measurement the definition operations work on: the active graph's, or the selected row of
// a set's tree level. Null when there is none.
namespace {

struct Target {
    const CellRecord* item = nullptr;
    const MeasRecord* record = nullptr;
};

}  // namespace

static Target measurement_target(ScreenModulAnalyser& s) {
    Target t;
    if (s.m_graphWnd) {
        const k2210::DataBuffer* buffer = s.m_graphWnd->GetActiveBuffer();
        const MeasRecord* settings = s.m_graphWnd->GetActiveSettings();
        if (buffer && settings) {
            t.item = &buffer->GetNode();
            t.record = settings;
        }
        return t;
    }
    const CellRecord* current = s.m_workspace.GetCurrentItem();
    if (!s.ListShows(ScreenModulAnalyser::kTreeLevel) || !current || current->GetKind() != k2210::MeasPlace ||
        s.listPanel->GetCount() == 0)
        return t;
    const CellRecord* item = s.m_workspace.GetChild(s.listPanel->GetSelectedId());
    if (item && item->GetKind() == k2210::Measurement) {
        t.item = item;
        t.record = &item->payload.measurement;
    }
    return t;
}

void ScreenModulAnalyser::EditMeasurement() {
    const Target t = measurement_target(*this);
    if (t.item == nullptr) return;
    const k2210::MessagesTexts& m = k2210::messages_texts();
    if (IsDatabaseItem(*t.item)) {
        message_box(m.CannotEditItem, m.CannotEditKvrItems);
        return;
    }
    MeasRecord record(*t.record);
    const std::uint32_t id = t.item->id;
    if (!EditMeasParams(record, nullptr)) return;
    if (m_graphWnd) {
        m_graphWnd->ReplaceGraphs(record, id, m_isRoute);
        return;
    }
    k2210::ProjectAnalyser* tree = m_workspace.GetTreeProject();
    const CellRecord* item = m_workspace.GetChild(id);
    if (tree == nullptr || item == nullptr) return;
    CellRecord changed(*item);
    changed.payload.measurement = record;
    tree->UpdateItem(changed, true);
    ShowTreeLevel();
    if (listPanel) listPanel->SelectById(id);
}

void ScreenModulAnalyser::ShowMeasInfo() {
    const Target t = measurement_target(*this);
    if (t.record == nullptr) return;
    MeasParamsDlg dlg;
    dlg.Init(*t.record, true, false, m_isOctave, false);
    dlg.RunModal();
}

void ScreenModulAnalyser::EditLimits() {
    const Target t = measurement_target(*this);
    if (t.item == nullptr) return;
    const bool viewOnly = IsDatabaseItem(*t.item);
    if (viewOnly) {
        const k2210::MessagesTexts& m = k2210::messages_texts();
        message_box(m.CannotEditItem, m.CannotEditKvrItems);
    }
    const std::uint32_t id = t.item->id;
    const Json::Value alarms = m_workspace.GetAlarms();
    // ISO 10816 limits take the machine's class from its tree item; without a machine
    // above the measurement the dialog asks for the group and the foundation itself.
    std::optional<k2210::IsoClass> isoClass;
    if (const k2210::ProjectAnalyser* tree = m_workspace.GetTreeProject())
        if (const CellRecord* machine = tree->MachineOf(id))
            isoClass = k2210::IsoClass::Unpack(machine->payload.machine.classByte);
    k2210::Ex::LimitsSetup setup(m_workspace.GetLimits(id), alarms, t.record->definition, isoClass);
    ParamsDlg dlg(&setup, viewOnly);
    if (!dlg.RunModal() || viewOnly) return;
    m_workspace.SetLimits(id, setup.json, alarms);
    if (m_graphWnd) m_graphWnd->RefreshAll(false);
}

void ScreenModulAnalyser::ShowTemplateList(int rowToSelect) {
    MeasTemplateList& list = meas_template_list();
    if (list.Count() == 0) return;
    if (!OpenSecondSelectPanel(kTemplateList)) return;
    MySelectDlg& panel = *secondListPanel;
    panel.options.title = k2210::subtypes_texts().SelectRequiredMeasurement;
    panel.options.ok = true;
    panel.options.cancel = true;
    // The read-only look at a template has its own key: Right (key 0 on the key panel); Enter chooses.
    panel.options.properties = true;
    panel.options.firstAction = k2210::common_texts().Insert;
    panel.options.secondAction = k2210::messages_texts().Delete;
    for (std::size_t i = 0; i < list.Count(); ++i) panel.AddItem(list.DisplayName(i), static_cast<unsigned>(i));
    if (rowToSelect >= 0 && rowToSelect < panel.GetCount()) panel.Select(rowToSelect, true);
    else panel.SelectFirstSelectable();
    RelayoutPanels();
    RefreshKeys();
}

void ScreenModulAnalyser::NewTemplate() {
    MeasTemplateList& list = meas_template_list();
    const k2210::MessagesTexts& m = k2210::messages_texts();
    const int selected = SecondListShows(kTemplateList) ? secondListPanel->GetSelectedIndex() : -1;
    show_status_message(m.InsertBasicMeasurement);
    CString name;
    for (;;) {
        CTextEditDlg dlg(m.EnterName, name, kTemplateNameLength, &kFileNameRefused, CTextEditDlg::kText);
        if (dlg.RunModal() != 1) {
            show_status_message(CString());
            return;
        }
        name = dlg.GetText();
        if (name.IsEmpty()) continue;
        if (!list.NameExists(name)) break;
        message_box(k2210::ret_text(k2210::ItemExists), CString());
    }
    MeasRecord record = m_measTemplate.payload.measurement;
    const bool ok = EditMeasParams(record, nullptr);
    show_status_message(CString());
    if (!ok) return;
    k2210::MeasTypeEntry entry;
    entry.name = host::to_utf8(name.str());
    entry.definition = record.definition;
    const std::size_t at = selected < 0 ? 0 : static_cast<std::size_t>(selected) + 1;
    list.Insert(entry, at);
    ShowTemplateList(static_cast<int>(at));
}

void ScreenModulAnalyser::DeleteTemplate() {
    if (!SecondListShows(kTemplateList)) return;
    MeasTemplateList& list = meas_template_list();
    const int row = secondListPanel->GetSelectedIndex();
    if (row < 0 || static_cast<std::size_t>(row) >= list.Count()) return;
    const k2210::MessagesTexts& m = k2210::messages_texts();
    show_status_message(m.DeleteBasicMeasurement);
    CString question;
    question.Format(m.DeleteBasicMeasurementQuestion.GetString(),
                    list.DisplayName(static_cast<std::size_t>(row)).GetString());
    const bool yes = question_box(CString(), question) == msg_flags::kYes;
    show_status_message(CString());
    if (!yes) return;
    list.Remove(static_cast<std::size_t>(row));
    // The list is never left empty on screen: the last template gone closes the panel.
    if (list.Count() == 0) {
        CloseSecondPanel(true);
        return;
    }
    ShowTemplateList(std::min(row, static_cast<int>(list.Count()) - 1));
}
