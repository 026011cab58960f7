#include "modules/calibration_screen/screen_modul_calib.h"

#include <filesystem>
#include <fstream>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/status_bar.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/time.h"
#include "modules/calibration/calib_dialog.h"
#include "modules/calibration/calib_settings_file.h"
#include "modules/calibration/kp_engine.h"
#include "modules/calibration/kp_link.h"
#include "modules/calibration/kp_thread.h"
#include "modules/calibration/kp_wnd.h"
#include "platform/base/logger.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/system/ports/comm_dev.h"
#include "services/ui/user_dialogs.h"

namespace {

constexpr unsigned kPortTimeoutMs = 500;

void log_line(const wchar_t* text) { main_log().Log(0, text); }

void show_box(const CString& caption, const CString& text) {
    user_dialogs().MessageBox(caption, msg_buttons::kOk, text, CString());
}

// The report's file as the settings name it, when it lies in the work folder or on the data
// disk; empty (logged) for any other place: a settings file must not steer a write elsewhere.
std::wstring report_path(const CString& setting) {
    const std::wstring path = setting.GetString();
    if (path.empty()) return path;
    const std::wstring disk = k2210::find_data_disk();
    if (k2210::is_inside_folder(path, app_paths().work_root) || (!disk.empty() && k2210::is_inside_folder(path, disk)))
        return path;
    main_log().Log(0, L"Calibration report %s is neither in the work folder nor on the data disk: not used", path);
    return std::wstring();
}

}  // namespace

ScreenModulCalib::ScreenModulCalib()
    : startCmd(this, &ScreenModulCalib::StartCmd), stopCmd(this, &ScreenModulCalib::StopCmd) {}

ScreenModulCalib::~ScreenModulCalib() {
    // A run's status object writes into this screen's status bar: it goes with the run.
    if (IsMeasuring()) MeasEngineGuiUtils::Delete();
    DestroyResultWindow();
    // The link thread uses the device and the engine: it ends first.
    link.reset();
    comm.reset();
    kpEngine.reset();
}

std::wstring ScreenModulCalib::SettingsPath() const {
    return settingsPath.empty() ? CalibSettingsFile::DefaultPath() : settingsPath;
}

// ------------------------------------------------------------ Screen

void ScreenModulCalib::AfterCreate() {
    LoadSettings();
    const std::wstring csv = report_path(settings.qm7.csvPath);
    std::error_code err;
    if (!csv.empty() && std::filesystem::file_size(host::native_path(csv), err) > 0 && !err) {
        const auto& calib = k2210::calib_dlg_texts();
        if (user_dialogs().MessageBox(calib.DeleteOldDataQuestion, msg_buttons::kYes | msg_buttons::kNo, CString(),
                                      CString()) == msg_buttons::kYes) {
            k2210::StreamFile file;
            if (!file.Create(csv.c_str())) show_box(k2210::messages_texts().Error, calib.DataCouldNotBeDeleted);
        }
    }
    OpenSettingsDialog();
}

void ScreenModulCalib::Activate() {
    // The calibrator's signal reaches the inputs unchanged: live boards, bare inputs. The
    // user's source comes back when the screen closes.
    if (!heldSources.Held()) heldSources.Take(instrument());
    instrument().SetAllHardware();
    SwitchIcpOff();
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulCalib::Close(bool forced) {
    DestroyResultWindow();
    SaveSettings();
    // The units get their stored sensors back while the boards are still theirs.
    app_settings().LoadSensors(true);
    SendChannelsToUnits();
    heldSources.GiveBack(instrument(), !forced);
}

CString ScreenModulCalib::LinkKeyCaption() const {
    switch (linkState) {
    case kIdle: return k2210::calib_texts().Connect;
    case kConnecting: return L"Stop\nConnect";
    case kConnected: return L"Disconnect";
    default: return CString();
    }
}

void ScreenModulCalib::FillCommonKeys() {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const bool idle = !IsMeasuring();
    if (!listPanel && !secondListPanel) keys.DisableKey(6);
    keys.SetKeyText(7, GetShortcutCaption(7), IsShortcutAvailable(7) && idle, nullptr, &ftShortcut[7]);
    keys.SetKey(8, &k2210::calib_texts().Settings, idle, nullptr, &ftOpenSidePanel[2]);
    keys.SetKey(9, &k2210::menu_globals_texts().MENU, idle, nullptr, &ftOpenSidePanel[3]);
}

void ScreenModulCalib::FillKeyPanel() {
    if (FillKeysForMeasPopup()) return;
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    if (sideDialog || listPanel || secondListPanel) {
        FillCommonKeys();
        return;
    }
    const bool measuring = IsMeasuring();
    linkCaption_ = LinkKeyCaption();
    keys.SetKeyText(0, linkCaption_, true, nullptr, &ftF10Key);
    keys.SetKeyText(1, L"ICP\noff", !measuring && instrument().AnyIcpOn(), nullptr, &ftTabKey);
    for (int k = 2; k <= 4; ++k) keys.DisableKey(k);
    // The panel's Enter and X start and stop too, but a touch user looks for the captions.
    const auto& b = k2210::buttons_texts();
    keys.SetKey(5, measuring ? &b.Stop : &b.Start, true, nullptr, measuring ? &stopCmd : &startCmd);
    FillCommonKeys();
    keys.SetKey(10, nullptr, measuring, nullptr, &stopCmd);
    for (int k = 11; k <= 14; ++k) keys.DisableKey(k);
    keys.SetKey(15, nullptr, !measuring, nullptr, &startCmd);
}

void ScreenModulCalib::FillSoftButtons() {
    if (FillKeysForMeasPopup()) return;
    SoftButtonBar& bar = screen_bar();
    SoftKeyImages& img = soft_key_images();
    const auto& menu = k2210::menu_texts();
    const auto& b = k2210::buttons_texts();
    const bool measuring = IsMeasuring();
    bar.SetCurrentPage(0);
    if (measuring) {
        for (int i = 5; i <= 9; ++i) bar.SetButtonState(i, false);
    } else {
        bar.SetButton(5, nullptr, &empty_text(), false);
        bar.SetButton(6, nullptr, &menu.Sensors, false);
        bar.SetButton(7, nullptr, &k2210::calib_texts().Settings, true);
        bar.SetButton(8, nullptr, &menu.Global, true);
        bar.SetButton(9, nullptr, &menu.MainScreen, true);
    }
    if (sideDialog || listPanel || secondListPanel) return;  // the panel's own bar follows
    linkCaption_ = LinkKeyCaption();
    bar.SetButtonText(0, nullptr, linkCaption_, true);
    if (measuring) bar.SetButton(1, nullptr, &empty_text(), false);
    else bar.SetButtonText(1, nullptr, L"ICP\noff", instrument().AnyIcpOn());
    for (int i : {2, 3, 4, 10, 11, 13, 14}) bar.SetButton(i, nullptr, &empty_text(), false);
    if (measuring) bar.SetButton(12, &img.stop, &b.Stop, true);
    else bar.SetButton(12, &img.start, &b.Start, true);
}

void ScreenModulCalib::UpdateStatusLine() {
    if (!statusBar.GetSafeHwnd()) return;
    const int used = UpdateStatusText();
    if (used != 0) {
        CString left;
        left.Format(L"%s (%s %d)", k2210::moduls_texts().Calibration.GetString(),
                    k2210::menu_sensors_texts().Ac.GetString(), static_cast<int>(settings.meas.board.channel) + 1);
        statusBar.SetItemText(left, 0, CMyStatusBar::kLeft);
    }
    if (used != 1) {
        CString right;
        switch (linkState) {
        case kIdle: break;
        case kConnecting: right = L"Connecting"; break;
        case kConnected: right = k2210::calib_texts().Connected; break;
        default: right = L"???"; break;
        }
        statusBar.SetLastRight(right);
    }
}

void ScreenModulCalib::OnGlobalSettingsChanged() {
    // The window takes its fonts and colours when it is made.
    if (!resultWnd) return;
    DestroyResultWindow();
    CreateResultWindow();
}

bool ScreenModulCalib::OpenSidePanel3() {
    OpenSettingsDialog();
    return true;
}

bool ScreenModulCalib::OnOkKey() {
    if (CloseMeasPopup()) return true;
    if (IsMeasuring()) RequestStop();
    else if (linkState == kIdle) StartMeasurement(false);
    return true;
}

bool ScreenModulCalib::OnBackKey() {
    if (CloseMeasPopup()) RequestStop();
    return true;
}

bool ScreenModulCalib::OnTabKey() {
    SwitchIcpOff();
    return true;
}

bool ScreenModulCalib::OnF10Key() {
    switch (linkState) {
    case kIdle:
        log_line(L"shift kdown: start connecting");
        if (IsMeasuring()) break;
        linkState = kConnecting;
        SetTimer(kConnectTimer, kConnectMs);
        break;
    case kConnecting:
        log_line(L"shift kdown: stop connecting");
        KillTimer(kConnectTimer);
        linkState = link ? kConnected : kIdle;
        break;
    case kConnected:
        log_line(L"shift kdown: seasuring");
        RequestStop();
        break;
    default: break;
    }
    RefreshKeys();
    UpdateStatusLine();
    return true;
}

// ------------------------------------------------------------ settings

void ScreenModulCalib::LoadSettings() {
    // The stamp stays: the file holds none.
    CalibSettingsFile::Load(SettingsPath(), port, settings);
}

void ScreenModulCalib::SaveSettings() {
    if (!CalibSettingsFile::Save(SettingsPath(), port, settings))
        main_log().Log(0, L"calib.cfg could not be written");
}

void ScreenModulCalib::OpenSettingsDialog() {
    CString caption = k2210::calib_texts().Settings;
    caption.Replace(L"\n", L" ");
    show_status_message(caption);
    KpSettings edited = settings;
    bool ok = false;
    if (settingsDialog) {
        ok = settingsDialog(edited);
    } else {
        CalibDialog dlg;
        dlg.SetData(settings);
        ok = dlg.RunModal();
        if (ok) edited = dlg.GetData();
    }
    if (ok) {
        DestroyResultWindow();
        settings = edited;
        results = KpResult{};
        SaveSettings();
    }
    if (!resultWnd) CreateResultWindow();
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulCalib::DestroyResultWindow() {
    if (resultWnd && resultWnd->GetSafeHwnd()) resultWnd->DestroyWindow();
    resultWnd.reset();
}

void ScreenModulCalib::CreateResultWindow() {
    if (!GetSafeHwnd()) return;
    auto made = std::make_unique<KpWnd>(&settings);
    RECT work;
    GetWorkRect(work);
    if (!made->CreateIn(this, work)) return;
    resultWnd = std::move(made);
    resultWnd->ShowResults(results);
}

void ScreenModulCalib::SwitchIcpOff() {
    k2210::Sensor bare;
    bare.icp = 0;
    bare.sensitivity = 1.0f;
    bare.unit = k2210::units::MV;
    instrument().SetSensorForAll(&bare);
    SendChannelsToUnits();
}

// ------------------------------------------------------------ runs

void ScreenModulCalib::StartMeasurement(bool connected) {
    if (IsMeasuring()) return;
    if (check_battery(true)) return;
    log_line(L"Starting meas");
    UpdateStatusLine();
    if (!MeasEngineGuiUtils::CheckHardware()) {
        StopMeasurement();
    } else {
        kpEngine = std::make_unique<KpEngine>();
        if (engineSetup) engineSetup(*kpEngine);
        else kpEngine->SetCoefFolder(app_paths().filter_coef_dir);
        settings.stamp = next_kp_stamp();
        kpEngine->ApplySettings(settings);
        CheckBoardsBeforeStart(false);
        MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Create(&statusBar, {}, false, false);
        if (!connected) kpEngine->StartMeasurement();
        utils->StartRefreshTimer(this, false);
    }
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulCalib::RequestStop() {
    if (kpEngine) kpEngine->StopMeasurement();
    if (link) link->RequestStop();
}

void ScreenModulCalib::StopMeasurement() {
    if (MeasEngineGuiUtils::Current() != nullptr) {
        MeasEngineGuiUtils::Current()->Close();
        MeasEngineGuiUtils::Delete();
    }
    KillTimer(kRefreshTimer);
    if (link) {
        if (!link->IsRunning()) show_box(L"KpThread error", link->GetErrorText());
        link.reset();
        comm.reset();
    }
    if (kpEngine) {
        if (!kpEngine->ErrorSlotArmed()) show_box(L"KpEngine error", kpEngine->GetStatusText());
        kpEngine.reset();
    }
    if (resultWnd) resultWnd->ShowResults(results);
    KillTimer(kConnectTimer);
    linkState = link ? kConnected : kIdle;
    RefreshKeys();
    UpdateStatusLine();
    if (settings.qm7.exportCsv) WriteCsvReport();
    log_line(L"Meas stopped");
}

bool ScreenModulCalib::LinkFailed() const { return link && !link->IsRunning(); }

void ScreenModulCalib::OnTimer(UINT_PTR id) {
    if (id == kConnectTimer) {
        if (!link) TryConnect();
        return;
    }
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) {
        utils->Update();
        if (utils->stop_requested() && kpEngine) kpEngine->StopMeasurement();
    }
    if (kpEngine) {
        bool changed = false, fresh = false;
        // Only the station's own part is taken: the view, the CSV switch and its path stay the
        // screen's, so no peer chooses the file the report is appended to.
        const KpViewSettings own = settings.qm7;
        kpEngine->Query(settings, results, changed, fresh);
        settings.qm7 = own;
        if (changed) {
            DestroyResultWindow();
            CreateResultWindow();
            UpdateStatusLine();
        } else if (fresh && !results.rms.empty() && resultWnd) {
            resultWnd->ShowResults(results);
        }
    }
    if (LinkFailed()) {
        link->RequestStop();
        if (kpEngine) kpEngine->StopMeasurement();
    }
    if (linkState == kConnected) {
        if (!link || !kpEngine) {
            StopMeasurement();
            return;
        }
        if (link->GetTask().IsAlive()) return;
    } else if (linkState == kConnecting) {
        return;
    }
    if (kpEngine && !kpEngine->IsRunning()) StopMeasurement();
}

void ScreenModulCalib::TryConnect() {
    comm = std::make_unique<CommDevFtdi>();
    link = std::make_unique<KpThread>(comm.get(), kpEngine.get());
    open_kp_port(*comm, *link, port, kPortTimeoutMs, kPortTimeoutMs);
    if (link->IsRunning()) {
        KillTimer(kConnectTimer);
        linkState = kConnected;
        StartMeasurement(true);
        if (IsMeasuring()) {
            link = std::make_unique<KpThread>(comm.get(), kpEngine.get());
            link->Start();
        }
        RefreshKeys();
        UpdateStatusLine();
        return;
    }
    // The next tick of timer 1 tries again with a fresh device.
    link.reset();
    comm.reset();
}

void ScreenModulCalib::WriteCsvReport() {
    user_dialogs().ShowBusy(k2210::calib_texts().ExportToCsv, 0, 100);
    if (GetSafeHwnd()) UpdateWindow();
    if (csvWaitMs > 0) Sleep(csvWaitMs);
    const std::wstring csv = report_path(settings.qm7.csvPath);
    std::ofstream out;
    if (!csv.empty()) out.open(host::native_path(csv), std::ios::app);
    if (settings.qm7.view == 1) {
        for (double f : results.freq) out << f << ";";
    } else {
        out << series_median(results.freq) << ";";
        for (double r : results.rms) out << r << ";";
    }
    out << "\n";
    out.flush();
    const bool failed = !out;
    user_dialogs().HideBusy();
    if (failed) show_box(k2210::messages_texts().Error, L"Error write report");
}
