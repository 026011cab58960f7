// The service actions every screen inherits: the sensors panel's dialogs, the
// screenshot, the list-panel choices (signal source, profiles), the record
// properties, the language switch, the interface reload and the channel
// configuration of the measuring units.
#include <memory>
#include <vector>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "gui/dialogs/ac_point_dialog.h"
#include "gui/dialogs/rec_properties_dlg.h"
#include "gui/dialogs/sensor_dc_dialog.h"
#include "gui/dialogs/sensor_tacho_dlg.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/framework/ui_theme.h"
#include "host/ui/dc.h"
#include "measure/instrument/run_preparation.h"
#include "measure/sources/usb/signal_source_hw.h"
#include "modules/screens/screen.h"
#include "modules/screens/screen_exit.h"
#include "modules/screens/screen_profiles.h"
#include "modules/screens/screen_signal_source.h"
#include "platform/base/utils_error.h"
#include "platform/format/channel_description.h"
#include "platform/format/channel_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/localisation/language_loader.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/system/ftdi/ftdi_api.h"
#include "services/ui/pictures.h"

namespace {

// The status message stays for the whole action, however it ends.
class StatusMessageScope {
public:
    explicit StatusMessageScope(const CString& text) { show_status_message(text); }
    ~StatusMessageScope() { hide_status_message(); }
    StatusMessageScope(const StatusMessageScope&) = delete;
    StatusMessageScope& operator=(const StatusMessageScope&) = delete;
};

// While a recording plays, edited sensors only serve the analysis: the settings stay as saved.
// True when that is the case (the user was told).
bool record_plays() {
    if (!instrument().HasRecordBoard()) return false;
    CMsgDlg box(CString(), msg_flags::kOk, 0, k2210::messages_texts().VirtualSensorEditing);
    box.RunModal();
    return true;
}

void save_bearings(const k2210::BearingGeometry& bearing) {
    if (bearing.GetState() == k2210::BearingByType) RecentBearings(instrument().recentBearings).Add(bearing.data);
    app_settings().SaveBearings();
    app_settings().SaveRecentBearings();
}

// The boards remember their channels' sensor state while an AC sensor edit runs, so that
// sending the channels can tell which entries changed; forgotten again on every way out.
class BoardsRefreshed {
public:
    BoardsRefreshed() { RefreshBoardsTrue(); }
    ~BoardsRefreshed() { RunPreparation(instrument()).DropIcpSnapshots(); }
    BoardsRefreshed(const BoardsRefreshed&) = delete;
    BoardsRefreshed& operator=(const BoardsRefreshed&) = delete;
};

}  // namespace

// ---------------------------------------------------------------------------
// Sensors panel

void Screen::EditChannelSettings(std::int32_t /*index*/, std::int32_t id, const CString* /*text*/) {
    Instrument& in = instrument();
    AppSettings& settings = app_settings();
    const auto& texts = k2210::menu_sensors_texts();
    const int n = static_cast<int>(static_cast<std::uint32_t>(id) >> 8);
    switch (id & 0xFF) {
    case 1: {
        k2210::Sensor* sensor = in.ChannelSettings(n);
        k2210::BearingGeometry* bearing = in.ChannelItem(n);
        MachineSettings* iso = in.MachineSettingsFor(n);
        if (!sensor || !bearing || !iso) return;
        StatusMessageScope status(format_channel_name(n));
        const BoardsRefreshed refreshed;
        const k2210::Sensor sensorBefore = *sensor;
        const k2210::BearingGeometry bearingBefore = *bearing;
        const MachineSettings isoBefore = *iso;
        AcPointDialog dlg;
        dlg.SetPoint(sensorBefore, bearingBefore, isoBefore);
        if (!dlg.RunModal(false)) return;
        const bool sensorChanged = !(dlg.GetSensor() == sensorBefore);
        const bool bearingChanged = !(dlg.GetBearing() == bearingBefore);
        const bool isoChanged = dlg.GetIso() != isoBefore;
        if (sensorChanged) {
            in.SetChannelSettings(n, &dlg.GetSensor());
            if (!record_plays()) {
                settings.SaveSensorOfChannel(n);
                SendChannelsToUnits();
            }
        }
        if (bearingChanged) {
            in.SetChannelBearing(n, &dlg.GetBearing());
            save_bearings(dlg.GetBearing());
        }
        if (isoChanged) {
            in.SetMachineSettingsFor(n, &dlg.GetIso());
            settings.SaveMachineSettings();
        }
        if (sensorChanged || bearingChanged || isoChanged) OnSensorSettingsChanged();
        break;
    }
    case 2: {
        StatusMessageScope status(texts.AllAc);
        const BoardsRefreshed refreshed;
        if (!run_all_ac_sensor_dialog(false)) return;
        if (!record_plays() && in.HasHardwareBoard().first) {
            settings.SaveSensors();
            SendChannelsToUnits();
        }
        OnSensorSettingsChanged();
        break;
    }
    case 3: {
        StatusMessageScope status(texts.AllBearings);
        if (run_all_bearings_dialog()) OnSensorSettingsChanged();
        break;
    }
    case 4: {
        StatusMessageScope status(texts.AllIso);
        if (run_all_iso_dialog()) OnSensorSettingsChanged();
        break;
    }
    case 5: {
        if (!in.DcChannelSettings(n)) return;
        StatusMessageScope status(format_dc_channel_name(n));
        const k2210::DcSensor before = *in.DcChannelSettings(n);
        if (run_dc_sensor_dialog(n) && in.DcChannelSettings(n) && !(*in.DcChannelSettings(n) == before))
            OnSensorSettingsChanged();
        break;
    }
    case 6: {
        const k2210::DcSensor* first = in.FirstDcSensor();
        if (!first) return;
        StatusMessageScope status(texts.AllDc);
        CSensorDCDialog dlg;
        dlg.SetData(*first, 0, false);
        if (!dlg.RunModal(false)) return;
        for (int i = 0; i < in.DcInputCount(); ++i)
            if (in.DcChannelSettings(i)) in.SetDcChannelSettings(i, &dlg.GetSensor());
        if (!record_plays() && in.HasHardwareBoard().first) settings.SaveDcSensors();
        OnSensorSettingsChanged();
        break;
    }
    case 7: {
        k2210::TachoSensor* tacho = in.TachoFor(n);
        if (!tacho) return;
        StatusMessageScope status(in.boards.size() < 2 ? CString(texts.TachoExternal) : format_external_input_name(n));
        const k2210::TachoSensor before = *tacho;
        CSensorTachoDlg dlg;
        dlg.SetData(before);
        if (!dlg.RunModal(false)) return;
        if (dlg.GetData() == before) return;
        in.SetTachoFor(n, &dlg.GetData());
        if (!record_plays()) settings.SaveTachoSensor(n);
        OnSensorSettingsChanged();
        break;
    }
    case 8: {
        StatusMessageScope status(texts.AllTachoExternal);
        if (run_tacho_sensor_dialog()) OnSensorSettingsChanged();
        break;
    }
    case 9: {
        CString caption;
        caption.Format(L"%s [%s]", static_cast<const wchar_t*>(texts.SettlingProlongation),
                       static_cast<const wchar_t*>(k2210::common_texts().secondShortcut));
        StatusMessageScope status(caption);
        CString value;
        value.Format(L"%d", static_cast<int>(in.boards.empty() ? 0 : in.boards[0].measPlace.settlingProlongation));
        CTextEditDlg ask(caption, value, 0, nullptr, CTextEditDlg::kNumber);
        if (ask.RunModal() != 1) return;
        const double seconds = ask.GetValue();
        const auto stored = static_cast<std::uint32_t>(seconds > 0 ? (seconds < 86400.0 ? seconds : 86400.0) : 0);
        for (BoardEntry& e : in.boards) e.measPlace.settlingProlongation = stored;
        settings.SaveMeasSettings();
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Screenshot

void Screen::Screenshot() {
    BeforeScreenshot();
    try {
        if (GetSafeHwnd()) {
            host::ui::Image picture = host::ui::render_window(this);
            picture.has_alpha = false;
            utils::SaveImageHelperImg(picture, L".png").SaveNew();
        }
    } catch (const utils::UtilsError& e) {
        e.Show();
    } catch (...) {
        // A picture is not worth a failed screen.
    }
    AfterScreenshot();
}

// ---------------------------------------------------------------------------
// List panels

void Screen::OnFileSelected(std::int32_t /*code*/, std::int32_t /*controlId*/, std::int32_t /*rowId*/,
                            std::int32_t /*rowIndex*/, const CString* /*text*/) {}

void Screen::OnSecondListSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId,
                                  std::int32_t /*rowIndex*/, const CString* text) {
    const std::wstring row = text ? std::wstring(text->GetString()) : std::wstring();
    if (controlId == kSignalSourcePanel) {
        if (code == 2 || code == 3) {
            CloseSecondPanel(true);
            return;
        }
        if (code != 1 && code != 4) return;
        SwitchSignalSource(static_cast<std::uint32_t>(rowId), row);
        OnSignalSourceChanged();
        CloseSecondPanel(true);
        return;
    }
    if (controlId != kProfilesPanel) return;
    if (code == 2 || code == 3) {
        CloseSecondPanel(true);
        return;
    }
    if (code != 1 && code != 4) return;
    const auto& t = k2210::profiles_texts();
    switch (static_cast<std::uint32_t>(rowId)) {
    case kSaveProfileRow:
        if (app_settings().SaveProfile()) {
            message_box(CString(), t.SettingsSaved);
            CloseSecondPanel(true);
        } else {
            message_box(CString(), t.SettingsNotSaved);
        }
        break;
    case kSaveProfileAsRow: {
        const std::wstring name = SaveProfileAs();
        if (name.empty() || !secondListPanel) break;
        FillProfileList(*this);
        RelayoutPanels();
        UpdateStatusText();
        ShowTopPanel();
        secondListPanel->SelectByTextAndId(CString(name.c_str()), kProfileRow);
        break;
    }
    case kFactoryRow:
    case kProfileRow: {
        const std::wstring name = row;
        const BoardsRefreshed refreshed;
        if (!app_settings().SelectProfile(rowId == static_cast<std::int32_t>(kProfileRow) ? &name : nullptr)) {
            message_box(CString(), t.SettingsNotSaved);
            break;
        }
        ApplySettingsChange();
        CloseSecondPanel(true);
        message_box(CString(), t.SettingsLoaded);
        break;
    }
    default: break;
    }
}

bool Screen::OnSecondListRightKey() {
    if (!secondListPanel || secondListPanel->GetDlgCtrlID() != kSignalSourcePanel) return false;
    const std::uint32_t id = secondListPanel->GetSelectedId();
    const CString text = secondListPanel->GetSelectedText();
    if (id != kRecordRow && id != kWavRow) return true;
    StatusMessageScope status(text);
    if (id == kRecordRow) show_recorder_properties(app_paths().recorder_projects_dir, text.GetString());
    else show_wav_properties(text.GetString());
    return true;
}

// ---------------------------------------------------------------------------
// Language and interface

void Screen::ToggleLanguage() {
    InstrumentGlobals& g = instrument_globals();
    const std::wstring next = g.language == L"ENG" ? L"CZE" : L"ENG";
    // The built-in language needs no file.
    if (next != k2210::kBuiltInLanguage && !k2210::file_exists(k2210::join_path(app_paths().language_dir, next + L".txt")))
        return;
    g.language = next;
    ReloadInterface();
    OnGlobalSettingsChanged();
    app_settings().SaveGlobals();
}

void Screen::ReloadInterface() {
    load_language(false);
    if (key_panel_shown()) notify_keyboard_panel();
    RefreshKeys();
    screen_bar().Relabel();
    fit_label_fonts();
    if (CWnd* main = AfxGetMainWnd()) main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// ---------------------------------------------------------------------------
// Measuring units

void Screen::SendChannelsToUnits() {
    Instrument& in = instrument();
    if (in.boards.empty() || !is_ftdi_loaded()) return;
    std::vector<BoardEntry*> changed;
    for (BoardEntry& e : in.boards)
        if (e.type == BoardEntry::kHardware && e.ChannelsChanged()) changed.push_back(&e);
    if (changed.empty()) return;
    NotifyWndScope busy(k2210::messages_texts().Saving, false, false, 0, 100);
    for (BoardEntry* e : changed) {
        auto source = std::make_unique<SignalSourceHw>(e);
        source->SetChannels(e);
    }
}
