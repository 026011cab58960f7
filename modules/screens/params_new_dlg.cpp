#include "modules/screens/params_new_dlg.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include "core/defs/param_set.h"
#include "core/params/component_params.h"
#include "core/params/detection_params.h"
#include "core/params/graph_line_param.h"
#include "core/params/spectrum_flag_params.h"
#include "gui/framework/msg_dlg.h"
#include "host/codepage.h"
#include "measure/instrument/meas_setup.h"
#include "measure/instrument/run_preparation.h"
#include "modules/screens/screen.h"
#include "platform/format/format_settings.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/instrument_globals.h"

namespace {

using MeasConditions = k2210::DataCellTypeParam::ParamsConditions;

// A parameter's refusal: an error or only a warning, with its message.
void show_param_exception(const k2210::Exceptions::Exception& e) {
    message_box(e.IsError() ? CString(L"Error") : CString(L"Warning"), e.GetMessage());
}

// Runs one step of the dialog and shows what it threw; false when it threw.
template <class F>
bool guarded(F&& step) {
    try {
        step();
        return true;
    } catch (const k2210::Exceptions::Exception& e) {
        show_param_exception(e);
    } catch (const std::exception& e) {
        message_box(CString(host::from_utf8(e.what()).c_str()), CString());
    } catch (...) {
        message_box(L"Error", CString());
    }
    return false;
}

// A description as its row shows it: the duration printer separates number and unit by a tab
// and a blank (for aligned columns in text output), which a row would draw as a wide gap.
CString row_note(const CString& description) {
    std::wstring out;
    const std::wstring in = description.GetString();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != L'\t') {
            out += in[i];
            continue;
        }
        while (i + 1 < in.size() && (in[i + 1] == L' ' || in[i + 1] == L'\t')) ++i;
        if (!out.empty() && out.back() != L' ') out += L' ';
    }
    return CString(out.c_str());
}

}  // namespace

// ------------------------------------------------------------ ParamsNewDlg

void ParamsNewDlg::BuildRows() {
    rowParams_.clear();
    guarded([this] {
        const k2210::ParamList params = GetParams();
        unsigned id = 1;
        for (const k2210::ParamPtr& p : params) {
            if (!p) continue;
            AddParamRow(id++, p, false);
            for (const k2210::ParamPtr& s : p->GetSubParams())
                if (s) AddParamRow(id++, s, true);
        }
    });
}

void ParamsNewDlg::AddParamRow(unsigned rowId, const k2210::ParamPtr& param, bool indented) {
    rowParams_[rowId] = param;
    if (!param->IsActive()) return;
    CString label = param->GetName();
    if (indented) label = CString(L"  ") + label;
    AddRow(label, param->GetValueText(), rowId, nullptr, nullptr, 0, L"", row_note(param->GetDescription()), 0,
           param->IsEditable(), L"", L"", {});
}

k2210::ParamPtr ParamsNewDlg::ParamOfRow(unsigned rowId) const {
    const auto it = rowParams_.find(rowId);
    return it != rowParams_.end() ? it->second : nullptr;
}

k2210::ParamPtr ParamsNewDlg::GetSelectedParam() const { return ParamOfRow(GetSelectedId()); }

k2210::VariablePtr ParamsNewDlg::GetChosenValue() const {
    if (!submenu || submenu->GetSelectedIndex() < 0) return nullptr;
    const unsigned char* data = submenu->GetSelectedData();
    if (data == nullptr || submenu->GetSelectedDataLength() != static_cast<int>(sizeof(std::int32_t))) return nullptr;
    std::int32_t k = 0;
    std::memcpy(&k, data, sizeof k);
    if (k < 0 || static_cast<std::size_t>(k) >= allowed_.size()) return nullptr;
    return allowed_[static_cast<std::size_t>(k)];
}

void ParamsNewDlg::BuildSubmenu(unsigned rowId) {
    const k2210::ParamPtr p = ParamOfRow(rowId);
    allowed_.clear();
    if (!p) return;
    guarded([&] {
        allowed_ = p->GetAllowedValues();
        if (HasDirectEdit(rowId) || !submenu) return;
        for (std::size_t i = 0; i < allowed_.size(); ++i) {
            const k2210::VariablePtr& v = allowed_[i];
            if (!v) continue;
            const std::int32_t k = static_cast<std::int32_t>(i);
            submenu->AddRow(p->ToText(*v), L"", v->IsUser() ? kTypeEntry : 0u, nullptr, &k,
                            static_cast<int>(sizeof k), L"", L"", 0, p->IsValid(*v), L"", L"", {});
        }
    });
}

bool ParamsNewDlg::HasDirectEdit(unsigned) {
    return allowed_.size() == 1 && allowed_.front() && allowed_.front()->IsUser();
}

void ParamsNewDlg::SelectCurrentInSubmenu(unsigned rowId) {
    if (!submenu || submenu->GetCount() == 0) return;
    if (const k2210::ParamPtr p = ParamOfRow(rowId)) {
        for (int i = 0; i < submenu->GetCount(); ++i) {
            const MyListBoxCell* row = submenu->Row(i);
            if (!row || row->data.size() != sizeof(std::int32_t)) continue;
            std::int32_t k = 0;
            std::memcpy(&k, row->data.data(), sizeof k);
            if (k < 0 || static_cast<std::size_t>(k) >= allowed_.size() || !allowed_[static_cast<std::size_t>(k)])
                continue;
            bool current = false;
            guarded([&] { current = p->IsCurrent(*allowed_[static_cast<std::size_t>(k)]); });
            if (current) {
                submenu->Select(i, true);
                return;
            }
        }
    }
    for (int i = submenu->GetCount() - 1; i >= 0; --i) {
        if (submenu->GetCellId(i) == kTypeEntry) {
            submenu->Select(i, true);
            return;
        }
    }
    submenu->Select(0, true);
}

void ParamsNewDlg::ApplySubmenuChoice() {
    const k2210::ParamPtr p = GetSelectedParam();
    const k2210::VariablePtr v = GetChosenValue();
    if (!p || !v) {
        noChange = true;
        return;
    }
    if (!guarded([&] { p->SetValue(*v); })) noChange = true;
}

void ParamsNewDlg::ApplyEditedValue(const CString& text, unsigned rowId) {
    const k2210::ParamPtr p = ParamOfRow(rowId);
    if (!p) {
        noChange = true;
        return;
    }
    const k2210::VariablePtr v = GetChosenValue();
    const bool taken = guarded([&] {
        if (v)
            p->SetFromUserText(text, *v);
        else
            p->SetFromText(text);
    });
    if (!taken) noChange = true;
}

void ParamsNewDlg::GetEditCaption(CString& out) {
    const k2210::ParamPtr p = GetSelectedParam();
    const k2210::VariablePtr v = GetChosenValue();
    if (p && v && guarded([&] { out = p->GetTitle(*v); })) return;
    ModalParamDlg::GetEditCaption(out);
}

int ParamsNewDlg::GetEditOption() {
    const k2210::ParamPtr p = GetSelectedParam();
    if (!p) return 1;
    switch (p->GetInputKind()) {
        case 0: return 0;
        case 5: return 2;
        default: return 1;
    }
}

// ------------------------------------------------------------ MeasParamsDlg

MeasParamsDlg::MeasParamsDlg() : conditions_(std::make_shared<MeasConditions>()) {}

void MeasParamsDlg::Init(const k2210::MeasRecord& record, bool viewOnly, bool bindResultFlag, bool octave,
                         bool skipBoardRefresh) {
    record_ = record;
    readOnly = viewOnly;
    // The channel counts and trigger settings the rows show come from the boards' working copies.
    if (!skipBoardRefresh) RunPreparation(instrument()).UpdateBoards();
    conditions_ = fill_meas_setup<MeasConditions>(instrument(), instrument_globals(), octave);
    conditions_->all_channels_target = bindResultFlag ? &resultFlag_ : nullptr;
}

void MeasParamsDlg::GetResult(k2210::MeasRecord& out, bool* flagOut) const {
    out = record_;
    if (flagOut != nullptr) *flagOut = resultFlag_;
}

k2210::ParamList MeasParamsDlg::GetParams() {
    k2210::DataCellTypeParam& d = record_.definition;
    board_ = instrument().BoardAt(d.GetBoardIndex());
    if (board_ != nullptr) conditions_->type_description = board_description(*board_, d.IsSpectrumType());
    return d.BuildParamSet(conditions_, true);
}

CString board_description(const BoardEntry& board, bool /*spectrum*/) {
    // What the board plays reads the same for every kind of measurement.
    switch (board.type) {
        case BoardEntry::kHardware: return k2210::signal_source_texts().Live;
        case BoardEntry::kRecord: return board.recordName.c_str();
        case BoardEntry::kDemo:
        case BoardEntry::kGenerator: return board.name.c_str();
        case BoardEntry::kWav: return L"WAV";
        case BoardEntry::kSoundCard: return L"Sound Card";
        case BoardEntry::kMath: return L"Math";
        default: return CString();
    }
}

// ------------------------------------------------------------ RecordParamsDlg

void RecordParamsDlg::Init(const k2210::raw::RecordSettings& settings, const k2210::raw::RecordFormat& format) {
    settings_ = settings;
    format_ = format;
    conditions_ = fill_meas_setup<MeasConditions>(instrument(), instrument_globals(), false);
}

k2210::ParamList RecordParamsDlg::GetParams() { return k2210::build_record_param_set(format_, settings_, conditions_); }

// ------------------------------------------------------------ graph properties

k2210::ParamList ParamsNewDlgTemplate<InstrumentGlobalGraphProperties>::GetParams() {
    const bool undefinedAllowed = false;
    usePeaksList_ = properties.usePeaksList != 0;
    auto peaks = std::make_shared<k2210::ParamDstUsePeaksList>(&usePeaksList_);
    // The record keeps the switch as a byte.
    peaks->AddListener([this](const bool& now, const bool&) {
        properties.usePeaksList = now ? 1 : 0;
        return true;
    });
    return {
        std::make_shared<k2210::ParamDstValueType>(&properties.detectType, undefinedAllowed),
        std::make_shared<k2210::ParamDstAxeX>(&properties.xAxis),
        std::make_shared<k2210::ParamDstAxeY>(&properties.yAxis),
        peaks,
        std::make_shared<k2210::ParamDstGraphLines>(&properties.graphLines),
        std::make_shared<k2210::ParamDstHarmonicLines>(reinterpret_cast<unsigned int*>(&properties.harmonicLines)),
        std::make_shared<k2210::ParamDstSidebandLines>(reinterpret_cast<unsigned int*>(&properties.sidebandLines)),
        std::make_shared<k2210::ParamDstPeriodicLines>(reinterpret_cast<unsigned int*>(&properties.periodicLines)),
    };
}

bool run_spec_display_settings(Screen& screen) {
    InstrumentGlobalGraphProperties& globals = instrument_globals().graphProperties;
    ParamsNewDlgTemplate<InstrumentGlobalGraphProperties> dialog(globals);
    if (!dialog.RunModal()) return false;
    static_cast<SpecDisplaySettings&>(globals) = static_cast<const SpecDisplaySettings&>(dialog.properties);
    format_settings::set_default_detector(globals.detectType);
    app_settings().SaveSpecSettings();
    screen.OnGraphPropertiesChanged();
    return true;
}
