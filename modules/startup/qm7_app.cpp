#include "modules/startup/qm7_app.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "gui/dialogs/graph_properties_dlg.h"
#include "gui/framework/instrument_dialogs.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme.h"
#include "host/codepage.h"
#include "host/crash_dump.h"
#include "host/sound_library_messages.h"
#include "host/file_io.h"
#include "host/ipp/ipps.h"
#include "host/program_exec.h"
#include "host/time.h"
#include "host/uptime.h"
#include "measure/sources/signal_source_list.h"
#include "platform/base/product_identity.h"
#include "measure/sources/usb/signal_source_hw.h"
#include "measure/station/serial_port.h"
#include "modules/bearings/dlg_find_bear.h"
#include "project/recorder/record_file.h"
#include "modules/exports/record_wav_converter.h"
#include "modules/startup/command_line_info.h"
#include "modules/startup/engine_runner.h"
#include "modules/startup/exit_requests.h"
#include "modules/startup/log_folder_upkeep.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "services/datadisk/data_disk_exchange.h"
#include "platform/files/data_disk.h"
#include "platform/files/file_ops.h"
#include "platform/localisation/text_catalogue.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/usb_serial_settings.h"
#include "platform/settings/window_geometry.h"
#include "platform/system/devices/devcon.h"
#include "platform/system/ftdi/ftdi_api.h"
#include "platform/system/ports/access_arbiter.h"
#include "platform/system/process/machine_backend.h"
#include "project/recorder/recorder_link.h"

namespace fs = std::filesystem;

namespace {

bool file_exists(const std::wstring& path) {
    std::error_code ec;
    return fs::is_regular_file(host::native_path(path), ec);
}

void delete_file(const std::wstring& path) {
    std::error_code ec;
    fs::remove(host::native_path(path), ec);
}

// Before the paths are known a crash is dumped beside the program.
std::string early_dump_path() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return (ec ? fs::path(".") : exe.parent_path()).append("dump.dmp").string();
}

}  // namespace

CQM7App::CQM7App() : sleep(&Sleep), restartProgram(&host::reexecute_program) {
    host::install_crash_dump_handler(early_dump_path());
}

DWORD CQM7App::SettlingWait(DWORD uptime, DWORD pause) {
    if (uptime < kSettleUptimeMs) {
        main_log().Log(0, L"uptime = %u miliseconds - sleep %u miliseconds", uptime, pause);
        return pause;
    }
    main_log().Log(0, L"uptime = %u miliseconds - no sleep", uptime);
    return 0;
}

std::wstring CQM7App::StartupDataDisk(bool use_flash) {
    instrument_globals().useFlash = use_flash;
    return k2210::data_disk_path();
}

void CQM7App::ImportSettingsFromDataDisk(const std::wstring& disk) {
    if (disk.empty()) return;
    const std::wstring source = k2210::join_path(disk, L"QM7.cfg");
    if (!file_exists(source)) return;
    main_log().Log(0, L"importing config");
    if (k2210::copy_file_replace_safe(source, app_paths().settings_file_path, nullptr) != k2210::NoError) return;
    delete_file(source);
    // The store read the old file when it got its paths: read the new one.
    app_settings().OpenConfig(app_paths().settings_file_path);
}

void CQM7App::ImportExtraSettings(const std::wstring& disk) {
    if (disk.empty()) return;
    const std::wstring source = k2210::join_path(disk, L"qm7ex.cfg");
    if (!file_exists(source)) return;
    main_log().Log(0, L"Loading qm7ex.cfg");
    AppSettings& settings = app_settings();
    settings.ImportFile(source, false);
    settings.SaveAll();
    delete_file(source);
}

BOOL CQM7App::InitInstance(int argc, const char* const* argv) {
    // Before anything formats a value: the formatters read the user's settings.
    install_formatter_settings();
    const bool engine = engine_build();
    QM7CCommandLineInfo cmd;
    cmd.ParseCommandLine(argc, argv);

    // Paths, the start-up folders and the version file.
    init_paths(cmd.workFolder.str());
    const AppPaths& paths = app_paths();
    host::set_crash_dump_path(host::native_path(k2210::join_path(paths.log_dir, L"dump.dmp")));
    set_program_version(version.major, version.minor, version.build, version.revision);
    utils::remove_empty_subfolders(CString(paths.log_dir.c_str()));

    AppSettings& settings = app_settings();
    // No settings file yet: a first start, which writes the program's defaults.
    const bool firstStart = !file_exists(paths.settings_file_path);
    settings.SetPaths(paths.settings_file_path, paths.profiles_dir);
    settings.LoadLogSettings();

    Logger& log = main_log();
    try {
        log.Open(CString(k2210::join_path(paths.log_dir, paths.start_time_text + L".log").c_str()), 100000,
                 log.IsLevelEnabled(1) ? 10 : 2, 1, "L");
    } catch (const utils::UtilsError& e) {
        std::fprintf(stderr, "The log cannot be opened: %s\n", host::to_utf8(e.Text(L" ").str()).c_str());
    }
    log.Log(0, engine ? L"Meas Engine started..." : L"Signal Analyser started...");
    log.Log(0, L"Version: %s", program_version_text());
    // A machine without a sound card makes the sound library complain on every open: its lines
    // belong in the log (each once an hour), not on the user's terminal.
    host::set_sound_library_message_sink([](const std::string& line) {
        main_log().LogCountedByKey(0, CString(host::from_utf8(line).c_str()));
    });
    host::route_sound_library_messages();

    log_usb_driver_files(paths.log_dir, paths.start_time_text, paths.devcon_path);
    prune_log_folder(paths.log_dir);
    // The library and the simulated unit's file come from the file itself, as
    // "use flash" below: the settings are not loaded yet.
    prepare_usb_serial(settings, firstStart, paths.program_dir, paths.data_dir);
    load_ftdi_library();
    load_brand(instrument());

    if (engine) {
        // The host's devices settle after a start: wait before the station
        // reaches for them; the USB unit's set-up counts from this tick too.
        const DWORD uptime = host::uptime_ms();
        set_usb_wake_time(uptime);
        const DWORD pause = SettlingWait(uptime);
        if (pause) sleep(pause);
        set_usb_wake_time(0);
    }

    ippSetNumThreads(1);
    k2210::text_catalogue().RegisterSections();
    // Record writing and reading, and the WAV export, in their program forms.
    k2210::install_recorder_project();
    install_record_file_opener();
    install_record_wav_converter();

    // "use flash" comes from the file itself: the settings are not loaded yet.
    const std::wstring disk = StartupDataDisk(settings.GetBool(L"globals", L"use flash", true));
    ImportSettingsFromDataDisk(disk);
    settings.LoadAll(true);
    BatteryLevels::Load();
    if (const auto config = settings.GetConfig()) {
        load_machine_actions_setting(*config);
        load_com_port_paths(*config);
    }
    ImportExtraSettings(disk);
    cmd.LogArguments(QM7CCommandLineInfo::JoinArguments(argc, argv));

    if (!cmd.projectPath.IsEmpty()) {
        // Headless: no lock, no window; the runner's code is the exit code. The save writes the
        // screen layout and the window's place too: read them first, so that it keeps them.
        settings.LoadLayout(settings.GetConfig());
        settings.SaveAll();
        EngineRunner runner(cmd.recordPath, cmd.projectPath, cmd.id);
        runner.Run();
        exitCode = runner.errorCode;
        return FALSE;
    }
    instrument_globals().commandLineRecord = cmd.recordPath.str();
    RunInteractive(argc, argv);
    return FALSE;
}

void CQM7App::InitUiTheme() {
    AppSettings& settings = app_settings();
    settings.LoadLayout(settings.GetConfig());
    window_geometry().ApplyWindowPlacement();
    const AppPaths& paths = app_paths();
    const std::wstring user = k2210::join_path(paths.data_dir, L"Bmp");
    const std::wstring shipped = k2210::join_path(paths.program_dir, L"Bmp");
    LoadScreenLayout(user.c_str(), shipped.c_str());
    init_ui_theme();
}

void CQM7App::InstallUserDialogs() {
    install_instrument_dialogs();
    install_graph_properties_dialog();
    k2210::install_data_disk_wait_box();
    install_error_message_box();
    install_bearing_search_dialog();
}

void CQM7App::RemoveUserDialogs() {
    remove_bearing_search_dialog();
    remove_error_message_box();
    k2210::set_data_disk_wait_window(nullptr);
    set_user_dialogs(nullptr);
}

std::wstring CQM7App::InstanceLockFolder() {
    const std::wstring set = app_settings().GetString(kInstanceLockSection, kInstanceLockFolderKey, L"");
    if (!set.empty()) return set;
    const std::string runtime = host::user_runtime_folder();
    return runtime.empty() ? app_paths().work_root : host::wide_path(runtime);
}

void CQM7App::RunInteractive(int argc, const char* const* argv) {
    const bool engine = engine_build();
    Logger& log = main_log();

    const std::wstring folder = InstanceLockFolder();
    const host::InstanceLock::Result taken = lock_.Take(host::native_path(folder), kInstanceLockName);
    if (taken != host::InstanceLock::Result::kTaken) {
        if (taken == host::InstanceLock::Result::kFailed)
            log.LogLastError(CString((L"Instance lock " + folder).c_str()));
        log.Log(0, kAnotherInstanceText);
        std::fprintf(stderr, "%s\n", host::to_utf8(kAnotherInstanceText).c_str());
        if (!engine && showError) showError(CString(kAnotherInstanceText));
        return;
    }

    AccessArbiter::Create(SerialCom::Factory());
    if (engine) {
        if (SetPriorityClass(HIGH_PRIORITY_CLASS))
            log.Log(0, L"Set priority ok");
        else
            log.LogLastError(L"Set priority error");
    }
    if (mainRun) mainRun();

    AccessArbiter::Destroy();
    unload_ftdi_library();
    delete_recording_tmp_folders(app_paths().recorder_projects_dir);
    log.Log(0, L"App Endpoint");

    ExitRequests& requests = exit_requests();
    if (requests.restart) {
        log.Log(0, L"Restarting...");
        lock_.Release();
        // The same arguments again, so a chosen work folder stays chosen.
        std::vector<std::string> args;
        const std::string program = host::native_path(app_paths().program_path);
        args.push_back(program);
        for (int i = 1; i < argc; ++i)
            if (argv[i]) args.emplace_back(argv[i]);
        if (!restartProgram || !restartProgram(program, args, "/")) log.LogLastError(L"Restart error");
    } else if (requests.logOff) {
        log.Log(0, L"Logging off...");
        if (!machine_backend()->LogOff()) log.LogLastError(L"Log off error");
        lock_.Release();
    } else {
        instrument().InitCnt(1, 0);
        lock_.Release();
    }
}
