#include "app/qm7_dlg.h"

#include <pwd.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/module_launcher.h"
#include "core/files/paths.h"
#include "core/info/info_record.h"
#include "gui/framework/app_messages.h"
#include "gui/framework/battery_bar.h"
#include "gui/framework/clock_bar.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/my_dialog.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/backend.h"
#include "host/ui/dc.h"
#include "host/uptime.h"
#include "measure/instrument/analysis_settings.h"
#include "measure/sources/signal_source_list.h"
#include "measure/sources/usb/signal_source_hw.h"
#include "modules/screens/screen_launcher.h"
#include "modules/screens/screen_modul.h"
#include "modules/screens/screen_settings_items.h"
#include "modules/screens/screen_signal_source.h"
#include "modules/screens/settings_items.h"
#include "modules/startup/exit_requests.h"
#include "modules/startup/online_projects.h"
#include "modules/startup/qm7_app.h"
#include "modules/startup/startup_imports.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/files/data_disk.h"
#include "platform/format/module_text.h"
#include "platform/localisation/language_loader.h"
#include "platform/localisation/text_catalogue.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/calib_checker.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"
#include "platform/system/devices/devcon.h"
#include "platform/system/devices/usb_manager.h"
#include "platform/system/ftdi/ftdi_api.h"
#include "platform/system/power/power_management.h"
#include "platform/system/process/machine_backend.h"
#include "platform/system/process/process.h"
#include "services/datadisk/data_disk_upkeep.h"
#include "services/ui/user_dialogs.h"

namespace fs = std::filesystem;

namespace {

bool file_exists(const std::wstring& path) {
    std::error_code ec;
    return fs::exists(host::native_path(path), ec);
}

int display_type() {
    return window_geometry().layoutType;
}

// The four 32-bit floats of bytes 13 to 28 of a channel set-up's answer that are not 0.
int powered_channels(const std::uint8_t* answer) {
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        float v = 0;
        std::memcpy(&v, answer + 13 + 4 * i, sizeof v);
        if (v != 0.0f) ++n;
    }
    return n;
}

// The deepest visible window of `root` at a screen point (root itself when no child is there).
CWnd* window_under(CWnd* root, POINT screen) {
    for (CWnd* child : root->children()) {
        if (!child->IsWindowVisible()) continue;
        CRect r;
        child->GetWindowRect(&r);
        if (r.PtInRect(screen)) return window_under(child, screen);
    }
    return root;
}

bool is_lock_key(UINT vk) {
    return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL;
}

}  // namespace

MainDialogState& main_dialog_state() {
    static MainDialogState state;
    return state;
}

bool read_work_disk_space(const std::wstring& path, WorkDiskSpace& space) {
    struct statvfs s {};
    if (::statvfs(host::native_path(path.empty() ? std::wstring(L".") : path).c_str(), &s) != 0) return false;
    space.available = static_cast<std::uint64_t>(s.f_bavail) * s.f_frsize;
    space.free = static_cast<std::uint64_t>(s.f_bfree) * s.f_frsize;
    space.total = static_cast<std::uint64_t>(s.f_blocks) * s.f_frsize;
    return true;
}

int work_disk_full_percent(const WorkDiskSpace& space) {
    const std::uint64_t free = std::min(space.free, space.total);
    const std::uint64_t used = space.total - free;
    const std::uint64_t available = std::min(space.available, free);
    const std::uint64_t fillable = used + available;
    if (fillable == 0) return -1;
    return 100 - static_cast<int>(available * 100 / fillable);
}

CQM7Dlg::CQM7Dlg() : sleep(&Sleep), diskSpace(&read_work_disk_space), ejectVolume(&eject_volume) {
    main_log().Log(0, L"CQM7Dlg::Ctor");
}

CQM7Dlg::~CQM7Dlg() {
    main_log().Log(0, L"CQM7Dlg::Dtor");
    stethoscope_screen_maker() = nullptr;
    ScreenLauncher::remote_script_present() = nullptr;
    if (pcIcon_.GetSafeHwnd()) pcIcon_.DestroyWindow();
    DestroyScreens(false);
    retired_.clear();
    powerOffPopup_.reset();
    progressPopup_.reset();
    countdownPopup_.reset();
    if (GetSafeHwnd()) DestroyWindow();
}

bool CQM7Dlg::Start() {
    const SIZE s = host::ui::backend().screen_size();
    if (!Create(nullptr, L"Lumen Deck", WS_POPUP | WS_VISIBLE, CRect(0, 0, s.cx, s.cy), nullptr, 0))
        return false;
    host::ui::set_main_window(this);
    // The settings menu's stethoscope is the module's own screen, run over the current one.
    stethoscope_screen_maker() = [] {
        ScreenMaker maker = module_screen_maker(module_ids::kStethoscope);
        return maker ? maker(CString()) : std::unique_ptr<Screen>();
    };
    OnInitDialog();
    return true;
}

int CQM7Dlg::DoModal() {
    if (!Start()) return -1;
    const HWND self = m_hWnd;
    // The dialog's own loop: after each message no screen's handler is running any more, so the
    // screens replaced meanwhile can go.
    while (IsWindow(self) && AfxPumpMessage()) retired_.clear();
    retired_.clear();
    host::ui::set_main_window(nullptr);
    return 1;
}

BOOL CQM7Dlg::OnInitDialog() {
    Logger& log = main_log();
    AppSettings& settings = app_settings();
    InstrumentGlobals& g = instrument_globals();
    log.Log(0, L"CQM7Dlg::OnInitDialog");
    // The launcher's "Remote" key and the "Remote Control" item read what the start found on the
    // data disk; log-off waits for its permission.
    ScreenLauncher::remote_script_present() = [] { return settings_items::remote_script_present().load(); };
    settings_items::log_off_permitted() = false;
    // Asleep in the middle of a measurement is no use: away mode where the system has it.
    keep_system_awake();
    SetWindowText(g.virtualTitle.empty() ? CString(L"Lumen Deck") : CString(g.virtualTitle.c_str()));
    log_pressed_keys();
    UpdateWindow();

    k2210::LanguageChoice choice;
    choice.languageDir = app_paths().language_dir;
    choice.brandDir = app_paths().language_brand_dir;
    choice.language = CString(g.language.c_str());
    choice.saveGlobals = [] { app_settings().SaveGlobals(); };
    k2210::load_language(choice, true);

    // A skin from the data disk first, then the layout, the window's place, the skin and the theme.
    FindSkins();
    CQM7App::InitUiTheme();
    edition_code() = instrument().brand == 2 ? L"QJ" : instrument().brand == 3 ? L"RKT" : edition_code();
    utils::load_picture(logo_, screen_layout().pictures[ScreenLayout::kLogo]);
    install_instrument_keys(this, display_type() >= 2);
    if (installUserDialogs) {
        CQM7App::InstallUserDialogs();
        userDialogsInstalled_ = true;
    }

    ShowSplash();
    system_power_management().Initialize();
    clockBar_ = std::make_unique<ClockBar>();
    clockBar_->Create(this);
    RegisterPowerNotify();
    battery_ = std::make_unique<BatteryChecker>();
    if (battery_->Create(this)) battery_->ShowWindow(SW_HIDE);

    // The PC icon directly left of the battery indicator, hidden until a PC is connected.
    const std::wstring icon = k2210::join_path(app_paths().program_bitmaps_dir, L"computer.bmp");
    pcIcon_.Picture().LoadBmp(icon.c_str());
    SIZE is = pcIcon_.Picture().GetSize();
    if (is.cx <= 0 || is.cy <= 0) is = SIZE{32, 32};
    CRect br(0, 0, 0, 0);
    if (battery_->GetSafeHwnd()) {
        battery_->GetWindowRect(&br);
        ScreenToClient(&br);
    }
    pcIcon_.Create(nullptr, L"", WS_CHILD, CRect(br.left - is.cx, br.bottom - is.cy, br.left, br.bottom),
                   this, 0);

    UpdateWindow();
    // Every key of the options and the spectrum settings exists in the file.
    settings.SaveOptions();
    settings.SaveSpecSettings();
    ShowFirstStartInfo();
    // A box of the start runs its own loop: the window may have been closed meanwhile.
    if (!IsWindow(m_hWnd)) return FALSE;

    bool calibrationStart = false;
    const std::wstring disk = k2210::wait_for_data_disk();
    if (!disk.empty()) PrepareDataDisk(disk, calibrationStart);
    if (!IsWindow(m_hWnd)) return FALSE;

    BootDelay();
    settings.LoadAll(true);
    if (!disk.empty()) {
        // The description on the disk, for the PC side; a failure changes nothing.
        k2210::InfoRecord info;
        fill_description(instrument(), info);
        k2210::write_info_file(disk, info);
    }
    // A fresh data folder gets the shipped demo profiles and generators to choose from.
    provide_shipped_sources();
    load_signal_sources(instrument());
    if (!calibrationStart) ProbeBoardChannels();

    {
        NotifyWndScope busy(k2210::messages_texts().Loading);
        UpdateWindow();
        UpdateOnlineProjects();
        settings.SaveAll();
    }
    UpdateWindow();
    if (!IsWindow(m_hWnd)) return FALSE;
    WarnWhenDiskFull();
    const CString calibration = CalibChecker::Check();
    if (!calibration.IsEmpty())
        user_dialogs().MessageBox(calibration, msg_buttons::kOk, CString(), CString());
    if (!IsWindow(m_hWnd)) return FALSE;

    if (calibrationStart) {
        CancelShutdownCountdown();
        OpenModule(module_ids::kCalibration, CString());
    } else {
        OpenStartModule();
    }
    background_.Clear();
    Invalidate();
    return FALSE;
}

void CQM7Dlg::ShowSplash() {
    // The brand's splash, full screen on the large displays only.
    if (instrument_globals().virtualUseWindow || display_type() < 2) return;
    if (instrument().brand != 3 && edition_code() != L"RKT") return;
    Logger& log = main_log();
    log.Log(0, L"QM7Dlg: Loading splash...");
    utils::ImageFile file;
    const std::wstring folder = k2210::join_path(app_paths().program_dir, L"Bmp");
    if (!utils::find_image_file(folder, L"StartScreenHalvard", file) ||
        !utils::load_picture(background_, file)) {
        log.Log(0, L"QM7Dlg: Splash not loaded.");
        return;
    }
    log.Log(0, L"QM7Dlg: Showing splash...");
    Invalidate();
    UpdateWindow();
    if (sleep) sleep(2000);
}

void CQM7Dlg::ShowFirstStartInfo() {
    const std::wstring first = k2210::join_path(app_paths().data_dir, L"first");
    if (file_exists(first)) return;
    std::ofstream(host::native_path(first), std::ios::binary);
    if (display_type() >= 2)
        user_dialogs().MessageBox(k2210::common_texts().NewInterfaceInfo, msg_buttons::kOk, CString(),
                                  CString());
}

void CQM7Dlg::PrepareDataDisk(const std::wstring& disk, bool& calibrationStart) {
    Logger& log = main_log();
    {
        NotifyWndScope busy(replace_product_word(k2210::messages_texts().CheckingDisk));
        UpdateWindow();
        log.Log(0, L"Writing version...");
        write_version_file(disk);
        log.Log(0, L"Creating QM7_DISC dirs...");
        for (const wchar_t* folder : {L"QM7analyser", L"QM7balancer", L"QM7route", L"QM7runup"}) {
            std::error_code ec;
            fs::create_directories(host::native_path(k2210::join_path(disk, folder)), ec);
        }
        log.Log(0, L"Clearing QM7_DISC...");
        k2210::maintain_data_disk();
    }
    UpdateWindow();
    log.Log(0, L"Imports from QM7_DISC...");
    RunStartupScripts(disk);
    calibrationStart = file_exists(k2210::join_path(disk, L"qm7calibrationon"));
}

void CQM7Dlg::FindSkins() { find_skins(); }

void CQM7Dlg::RunStartupScripts(const std::wstring& disk) {
    // The imports are the one place that says whether the disk holds the remote-control script.
    const bool remote = run_startup_imports(disk);
    main_dialog_state().remoteScriptPresent = remote;
    settings_items::remote_script_present() = remote;
}

void CQM7Dlg::UpdateOnlineProjects() { update_online_projects(); }

void CQM7Dlg::RegisterPowerNotify() {
    // The battery indicator follows the power-setting notifications where the system has them,
    // else the older power-status event.
    using Notifications = PowerBackend::SettingNotifications;
    using Setting = PowerBackend::PowerSetting;
    Logger& log = main_log();
    powerStatusEvent_ = PBT_APMPOWERSTATUSCHANGE;
    const std::shared_ptr<PowerBackend> power = power_backend();
    const Notifications available = power->PowerSettingNotifications();
    if (available == Notifications::kNoService) {
        log.Log(0, L"RegisterPowerNotify no module");
        return;
    }
    log.Log(0, L"RegisterPowerNotify user32.dll loaded");
    if (available == Notifications::kNoRegistration) {
        log.Log(0, L"RegisterPowerNotify no procedure");
        return;
    }
    const bool battery =
        power->RegisterPowerSettingNotification(m_hWnd, Setting::kBatteryPercentageRemaining);
    const bool source = power->RegisterPowerSettingNotification(m_hWnd, Setting::kAcDcPowerSource);
    if (battery && source)
        powerStatusEvent_ = PBT_POWERSETTINGCHANGE;
    else
        log.Log(0, L"RegisterPowerNotify no register");
}

void CQM7Dlg::BootDelay() {
    // The devices settle after the host's start: a start soon after boot waits a little.
    MainDialogState& state = main_dialog_state();
    state.resumeTime = host::uptime_ms();
    const DWORD pause = CQM7App::SettlingWait(state.resumeTime, CQM7App::kDialogSettleSleepMs);
    if (pause && sleep) sleep(pause);
    state.resumeTime = 0;
}

void CQM7Dlg::ProbeBoardChannels() {
    int count = 4;
    Instrument& table = instrument();
    for (int i = 0; i < table.boardCount && i < static_cast<int>(table.boards.size()); ++i) {
        if (!is_ftdi_loaded()) continue;
        BoardEntry& entry = table.boards[static_cast<std::size_t>(i)];
        entry.TakeIcpSnapshot();
        {
            SignalSourceHw source(&entry);
            std::uint8_t answer[SignalSourceHw::kPacketBytes] = {};
            // A board that does not answer leaves the count as it is.
            if (source.SetChannels(&entry, answer)) count = std::min(count, powered_channels(answer));
            if (entry.ChannelsChanged()) source.SetChannels(&entry);
        }
        entry.DropIcpSnapshot();
    }
    table.InitChannelsCnt(count, count);
}

void CQM7Dlg::WarnWhenDiskFull() {
    // Blocks the file system keeps for the system are no part of what the user fills: counted
    // as full, they warned of a full disk with most of the user's space free.
    WorkDiskSpace space;
    if (!diskSpace || !diskSpace(app_paths().work_root, space)) return;
    const int percent = work_disk_full_percent(space);
    if (percent <= 80) return;
    CString text;
    text.Format(k2210::messages_texts().FullDisk, percent);
    user_dialogs().MessageBox(text, msg_buttons::kOk, CString(), CString());
}

void CQM7Dlg::Cleanup() {
    if (cleanedUp_) return;
    Logger& log = main_log();
    log.Log(0, L"Cleanup");
    KillTimer(kCountdownStartTimer);
    KillTimer(kCountdownTickTimer);
    countdownPopup_.reset();
    countdownRunning_ = false;
    if (moduleScreen_) moduleScreen_->Close(true);
    DestroyScreens(false);
    WINDOWPLACEMENT wp;
    if (GetWindowPlacement(&wp)) {
        // "screen x" and "screen y": saving the settings writes the layout from these.
        ScreenGeometry& screen = settings_records().screen;
        screen.windowLeft = wp.rcNormalPosition.left;
        screen.windowTop = wp.rcNormalPosition.top;
    }
    log.Log(0, L"Saving cfg");
    app_settings().SaveAll();
    log.Log(0, L"Cleanup done");
    cleanedUp_ = true;
}

void CQM7Dlg::DestroyScreens(bool closeModule) {
    // The objects are kept until the dialog's loop is back: the request to replace a screen may
    // come from inside that screen's own key handler or modal run.
    if (launcher_) {
        if (launcher_->GetSafeHwnd()) launcher_->DestroyWindow();
        retired_.push_back(std::move(launcher_));
    }
    if (moduleScreen_) {
        if (closeModule) moduleScreen_->Close(false);
        if (moduleScreen_->GetSafeHwnd()) moduleScreen_->DestroyWindow();
        retired_.push_back(std::move(moduleScreen_));
    }
}

void CQM7Dlg::OpenModule(int id, const CString& argument) {
    CancelShutdownCountdown();
    DestroyScreens(true);
    // The current module id: what the analyser screen (ids 1, 2, 3, 9) and the settings read.
    instrument().currentModuleId = id;
    set_current_module_id(id);
    const ModuleOpening opening = module_opening(id);
    ScreenMaker maker = id == module_ids::kLauncher ? ScreenMaker() : module_screen_maker(id);
    if (opening.logLine && maker) {
        main_log().Log(0, opening.logLine);
        moduleScreen_ = maker(opening.takesArgument ? argument : CString());
    }
    if (moduleScreen_ && moduleScreen_->CreateWindowIn(this)) {
        moduleCaption_ = &module_caption(id);
    } else {
        moduleScreen_.reset();
        OpenLauncher();
        moduleCaption_ = nullptr;
    }
    Invalidate(TRUE);
    if (moduleScreen_) moduleScreen_->AfterCreate();
    Invalidate(TRUE);
}

void CQM7Dlg::OpenLauncher() {
    DestroyScreens(false);
    ScreenMaker maker = module_screen_maker(module_ids::kLauncher);
    if (!maker) return;
    launcher_ = maker(CString());
    if (!launcher_ || !launcher_->CreateWindowIn(this)) {
        launcher_.reset();
        return;
    }
    launcher_->AfterCreate();
}

void CQM7Dlg::OpenStartModule() {
    const StartModule start = parse_start_module(CString(instrument_globals().open.c_str()));
    OpenModule(start.id, start.argument);
}

bool CQM7Dlg::CancelShutdownCountdown() {
    main_log().Log(0, L"Timer Shutdown killed");
    KillTimer(kCountdownStartTimer);
    KillTimer(kCountdownTickTimer);
    countdownRunning_ = false;
    const bool hadPopup = countdownPopup_ != nullptr;
    countdownPopup_.reset();
    return hadPopup;
}

void CQM7Dlg::StartShutdownCountdown(UINT delayMs) {
    countdownSeconds_ = kCountdownSeconds;
    countdownRunning_ = true;
    SetTimer(kCountdownStartTimer, delayMs);
}

void CQM7Dlg::ShutdownSystem() {
    // The end-session query this causes is let through.
    ownShutdown_ = true;
    request_system_shutdown(false);
}

void request_system_shutdown(bool reboot) {
    Logger& log = main_log();
    log.Log(0, L"System shutdown");
    if (exit_requests().shutdownBlocked) {
        log.Log(0, L"Shutdown blocked");
        return;
    }
    system_shutdown(reboot);
}

void CQM7Dlg::OnTimer(UINT_PTR id) {
    Logger& log = main_log();
    switch (id) {
        case kUsbPollTimer:
            usb_manager().OnTimer();
            break;
        case kEjectRetryTimer:
            log.Log(0, L"Timer Eject Flash");
            usb_manager().OnLinkChange(1);
            KillTimer(kEjectRetryTimer);
            break;
        case kCountdownStartTimer: {
            log.Log(0, L"Timer shutdown 1 elapsed");
            KillTimer(kCountdownStartTimer);
            countdownPopup_ =
                std::make_unique<CNotifyWnd>(k2210::messages_texts().AutoPowerOff, false, false);
            CString seconds;
            seconds.Format(L"%d s", countdownSeconds_);
            countdownPopup_->SetSubText(seconds);
            SetTimer(kCountdownTickTimer, 1000);
            break;
        }
        case kCountdownTickTimer:
            if (--countdownSeconds_ > 0) {
                CString seconds;
                seconds.Format(L"%d s", countdownSeconds_);
                if (countdownPopup_) countdownPopup_->SetSubText(seconds);
                break;
            }
            log.Log(0, L"Timer shutdown 2 elapsed");
            KillTimer(kCountdownTickTimer);
            countdownPopup_.reset();
            countdownRunning_ = false;
            if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_AUTOSHUTDOWN);
            break;
        case kTestShutdownTimer:
            log.Log(0, L"test shutdown");
            if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_BATTERY_LOW, 1, 0);
            break;
        case kShutdownTimeoutTimer:
            log.Log(0, L"Shutdown timeout");
            ShutdownSystem();
            break;
        default:
            CWnd::OnTimer(id);
    }
}

void CQM7Dlg::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, theme::screenColor);
    if (display_type() >= 2 && window_geometry().topBarHeight > 0 && logo_.bitmap())
        logo_.DrawAt(dc, (r.Width() - logo_.bitmap()->width()) / 2, 0);
    // The splash at the top-left corner of the screens' area.
    if (!background_.empty()) background_.DrawAt(dc, theme::workArea.left, theme::workArea.top);
}

void CQM7Dlg::OnDestroy() {
    main_log().Log(0, L"OnDestroy");
    if (userDialogsInstalled_) {
        CQM7App::RemoveUserDialogs();
        userDialogsInstalled_ = false;
    }
    remove_instrument_keys();
    CWnd::OnDestroy();
}

// --- messages

void CQM7Dlg::HandleOpenModule(WPARAM wp, LPARAM lp) {
    // Leaving the launcher (or asking to close from anywhere) closes the program.
    if ((!launcher_ && wp != 1) || lp != 0)
        OpenModule(static_cast<int>(lp), CString());
    else
        PostMessage(WM_CLOSE);
}

BOOL CQM7Dlg::OnQueryEndSession() {
    main_log().Log(0, L"OnQueryEndSession");
    if (cleanedUp_ || ownShutdown_) return TRUE;
    if (!powerOffQuestionPending_) {
        powerOffQuestionPending_ = true;
        PostMessage(WM_POWER_OFF_QUESTION);
    }
    SetForegroundWindow();
    return FALSE;
}

void CQM7Dlg::OnPowerOffQuestion() {
    if (moduleScreen_ && moduleScreen_->IsMeasuring()) {
        powerOffQuestionPending_ = false;
        return;
    }
    if (sleep) sleep(1000);
    Logger& log = main_log();
    log.Log(0, L"Power Off Question");
    SetForegroundWindow();
    const int answer = user_dialogs().MessageBox(k2210::messages_texts().PowerOffQuestion,
                                                 msg_buttons::kYes | msg_buttons::kNo, CString(), CString());
    if (answer == msg_buttons::kYes) {
        log.Log(0, L"Power Off Question: answered yes");
        PostMessage(WM_CLOSE);
    } else {
        log.Log(0, L"Power Off Question: answered no");
        powerOffQuestionPending_ = false;
    }
}

void CQM7Dlg::OnPowerBroadcast(WPARAM event) {
    if (event == powerStatusEvent_ && battery_ && battery_->GetSafeHwnd()) battery_->Refresh();
    if (event == PBT_APMRESUMESUSPEND) {
        main_dialog_state().resumeTime = host::uptime_ms();
        main_log().Log(0, L"waking from stand by...");
    } else if (event == PBT_APMSUSPEND) {
        main_log().Log(0, L"going to stand by...");
    }
}

void CQM7Dlg::StartScreenshot() {
    // The current screen (1) or the whole dialog (2); the screen is told before and, once the
    // capture arrived (WM_CLIPBOARDUPDATE), after it.
    const int mode = instrument_globals().screenshotOnBattery;
    CWnd* target = mode == 1 ? static_cast<CWnd*>(current_screen()) : mode == 2 ? this : nullptr;
    if (!target) return;
    if (Screen* s = current_screen()) s->BeforeScreenshot();
    utils::PrintScreen::Start(target, CString());
}

LRESULT CQM7Dlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    Logger& log = main_log();
    switch (msg) {
        case WM_CLOSE:
            log.Log(0, L"WM_CLOSE");
            // A run in progress ends first, as its stop key ends it (a refused close would leave
            // the window to the user's next try, or hang a system shut-down); then the program.
            if (moduleScreen_ && moduleScreen_->IsMeasuring())
                if (auto* modul = dynamic_cast<ScreenModul*>(moduleScreen_.get())) modul->StopMeasurement();
            Cleanup();
            DestroyWindow();
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // The keypad's codes handed over by a modal window on top.
            if (wp >= VK_F13 && wp <= VK_F24) {
                HandleKeypadCode(static_cast<UINT>(wp));
                return 0;
            }
            return CWnd::WindowProc(msg, wp, lp);
        case WM_QUERYENDSESSION:
            return OnQueryEndSession();
        case WM_ENDSESSION:
            log.Log(0, L"WM_ENDSESSION wParam=%d lParam=%x ", static_cast<int>(wp),
                    static_cast<unsigned>(lp));
            if (wp == 1) Cleanup();
            return CWnd::WindowProc(msg, wp, lp);
        case WM_POWERBROADCAST:
            OnPowerBroadcast(wp);
            return CWnd::WindowProc(msg, wp, lp);
        case WM_SYSCOMMAND:
            if ((wp & 0xFFF0) == 0x10) return 0;
            return CWnd::WindowProc(msg, wp, lp);
        case WM_MEASUREMENT_END:
            progressPopup_.reset();
            if (auto* modul = dynamic_cast<ScreenModul*>(current_screen())) modul->StopMeasurement();
            return 0;
        case WM_DELETE_GLOBAL_POPUP:
            return 0;
        case WM_OPEN_MODULE:
            HandleOpenModule(wp, lp);
            return 0;
        case WM_BATTERY_LOW:
            if (wp == 1) {
                powerOffPopup_.reset();
                powerOffPopup_ =
                    std::make_unique<CNotifyWnd>(k2210::messages_texts().BatteryLow, false, false);
                if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_AUTOSHUTDOWN);
            }
            return 0;
        case WM_POWER_SETTING:
            return 0;
        case WM_POWER_OFF_QUESTION:
            OnPowerOffQuestion();
            return 0;
        case WM_READING_PROGRESS:
            if (!progressPopup_)
                progressPopup_ =
                    std::make_unique<CNotifyWnd>(k2210::device_msg_texts().ReadingFromInput, false, true);
            progressPopup_->SetProgress(100 - static_cast<int>(wp));
            return 0;
        case WM_AUTOSHUTDOWN:
            log.Log(0, L"WM_AUTOSHUTDOWN");
            Cleanup();
            PostMessage(WM_CLOSE);
            return 0;
        case WM_USB_MANAGER:
            if (wp == 0) {
                if (!SetTimer(kUsbPollTimer, 50)) log.LogLastError(L"WM_USB_MANAGER settimer error");
            } else if (wp == 1) {
                KillTimer(kUsbPollTimer);
            }
            return CWnd::WindowProc(msg, wp, lp);
        case WM_SCREEN_REFRESH:
            if (Screen* s = current_screen()) s->RefreshKeys();
            return CWnd::WindowProc(msg, wp, lp);
        case WM_VIEW_KEY_PAGE:
            if (Screen* s = current_screen()) s->SetViewKeyPage(static_cast<int>(wp));
            return CWnd::WindowProc(msg, wp, lp);
        case WM_SCREEN_UPDATE:
            if (Screen* s = current_screen()) s->ReturnIfIdle();
            return CWnd::WindowProc(msg, wp, lp);
        case WM_BATTERY_ACTION:
            StartScreenshot();
            return CWnd::WindowProc(msg, wp, lp);
        case WM_CLIPBOARDUPDATE:
            // The capture saves its picture under a name the user confirms on the data disk.
            utils::PrintScreen::Capture();
            if (Screen* s = current_screen()) s->AfterScreenshot();
            return 0;
        default:
            return CWnd::WindowProc(msg, wp, lp);
    }
}

// --- keys

void CQM7Dlg::HandleKeypadCode(UINT vk) {
    const int n = static_cast<int>(vk) - 123;
    main_log().Log(0, L"USB Manager: received F%d (code = %d)", n + 12, n);
    UsbManager& usb = usb_manager();
    if (n <= 7) usb.OnKeypadKey(n);
    if (vk == VK_F20) {
        OnPcConnected();
    } else if (vk == VK_F21) {
        main_dialog_state().pcConnected = false;
        if (pcIcon_.GetSafeHwnd()) pcIcon_.ShowWindow(SW_HIDE);
        main_log().Log(0, L"USB Manager: usb disconnected");
        usb.OnLinkChange(0);
    }
}

void CQM7Dlg::OnPcConnected() {
    Logger& log = main_log();
    main_dialog_state().pcConnected = true;
    if (pcIcon_.GetSafeHwnd()) {
        // Over the key windows, which were made before it. The dialog paints over its children:
        // its own pending paint goes first, then the icon's on top of it.
        pcIcon_.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        UpdateWindow();
    }
    log.Log(0, L"USB Manager: usb connected");
    usb_manager().OnLinkChange(1);
    const std::wstring disk = k2210::find_data_disk();
    if (disk.empty()) {
        log.Log(0, L"QM7_DISC not found");
        return;
    }
    // The PC takes the disk over only from the launcher, when it has the keys.
    bool launcherFocused = false;
    if (launcher_ && launcher_->GetSafeHwnd()) {
        if (const auto* real = dynamic_cast<const ScreenLauncher*>(launcher_.get())) {
            launcherFocused = real->HasFocus();
        } else {
            CWnd* focus = CWnd::GetFocus();
            launcherFocused = focus && (focus == launcher_.get() || launcher_->IsChild(focus));
        }
    }
    if (!launcherFocused) return;
    if (ejectVolume && ejectVolume(CString(disk.c_str()))) {
        log.Log(0, L"QM7_DISC ejected");
        if (k2210::find_data_disk().empty())
            user_dialogs().MessageBox(k2210::messages_texts().ConnectedToPC, msg_buttons::kOk, CString(),
                                      CString());
    } else {
        log.Log(0, L"QM7_DISC not ejected");
        SetTimer(kEjectRetryTimer, 2000);
    }
}

BOOL CQM7Dlg::PreTranslateMessage(MSG* msg) {
    const bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    // Only what is meant for this window and the screens on it: a modal window
    // over it (which disables it) keeps its own keys.
    const bool mine = msg->hwnd == m_hWnd || IsChild(CWnd::FromHandle(msg->hwnd));
    if (!mine || !IsWindowEnabled()) return FALSE;
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (keyDown && vk >= VK_F13 && vk <= VK_F24) {
        HandleKeypadCode(vk);
        return TRUE;
    }
    // Under a running dialog the screen behind takes no key (it could close what the dialog's
    // caller still uses); a key that missed the dialog, its focus lost to this window, is the
    // dialog's own, so that Escape and Enter still end it.
    MyDialog* dialog = MyDialog::innermost_running();
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && dialog != nullptr && dialog->GetSafeHwnd()) {
        const bool inside = msg->hwnd == dialog->m_hWnd || dialog->IsChild(CWnd::FromHandle(msg->hwnd));
        if (inside) return FALSE;
        if (keyDown) {
            if (countdownRunning_ && !is_lock_key(vk) && CancelShutdownCountdown()) return TRUE;
            dialog->SetFocus();
            dialog->PreTranslateMessage(msg);
        }
        return TRUE;
    }
    if (keyDown && (vk == VK_RETURN || vk == VK_ESCAPE || !is_edit_window(msg->hwnd))) {
        if (countdownRunning_ && !is_lock_key(vk) && CancelShutdownCountdown()) return TRUE;
        if (Screen* s = current_screen()) s->HandleKey(vk, msg->lParam);
        return TRUE;
    }
    if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) return TRUE;
    if (msg->message == WM_MOUSEWHEEL) {
        // The wheel turns what lies under the cursor, and nothing outside the dialog.
        POINT cursor{};
        WINDOWPLACEMENT placement{};
        if (GetCursorPos(&cursor) && GetWindowPlacement(&placement) &&
            CRect(placement.rcNormalPosition).PtInRect(cursor))
            window_under(this, cursor)->SendMessage(WM_MOUSEWHEEL, msg->wParam, msg->lParam);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

void log_pressed_keys() {
    static const struct {
        UINT vk;
        const wchar_t* line;
    } kKeys[] = {
        {VK_F1, L"F1 pressed"},        {VK_F2, L"F2 pressed"},          {VK_F3, L"F3 pressed"},
        {VK_F4, L"F4 pressed"},        {VK_F5, L"F5 pressed"},          {VK_F6, L"F6 pressed"},
        {VK_F7, L"F7 pressed"},        {VK_F8, L"F8 pressed"},          {VK_F9, L"F9 pressed"},
        {VK_F10, L"F10 pressed"},      {VK_F11, L"F11 pressed"},        {VK_UP, L"Up pressed"},
        {VK_DOWN, L"Down pressed"},    {VK_LEFT, L"Left pressed"},      {VK_RIGHT, L"Right pressed"},
        {VK_RETURN, L"Enter pressed"}, {VK_ESCAPE, L"Escape pressed"},  {VK_TAB, L"Tab pressed"},
        {VK_HOME, L"Home pressed"},    {VK_BACK, L"Backspace pressed"},
    };
    for (const auto& k : kKeys)
        if (GetAsyncKeyState(static_cast<int>(k.vk)) & 0x8000) main_log().Log(0, k.line);
}

bool enumerate_user_accounts(const CString& name) {
    Logger& log = main_log();
    log.Log(0, L"Enumerating user accounts");
    // Normal accounts: those with a login shell, as the password database lists them.
    setpwent();
    errno = 0;
    bool found = false;
    while (const passwd* p = getpwent()) {
        const std::string shell = p->pw_shell ? p->pw_shell : "";
        if (shell.find("nologin") != std::string::npos || shell == "/bin/false" || shell.empty()) continue;
        const CString account(host::from_utf8(p->pw_name).c_str());
        log.Log(0, L"User Account: %s", account);
        if (account == name) {
            found = true;
            break;
        }
    }
    if (!found && errno != 0 && errno != ENOENT) {
        const int code = errno;
        log.Log(0, L"Error while enumerating user accounts: %d %s", code,
                CString(host::from_utf8(std::strerror(code)).c_str()));
    }
    endpwent();
    return found;
}
