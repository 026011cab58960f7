// The application object of both programs: its InitInstance is the whole
// life of the process. It prepares folders, log, libraries and settings,
// then either measures one place headless (a project path on the command
// line) or takes the single-instance lock and runs the program's main loop
// (lumendeck: its window; stationcore: the online administrator), and after
// that releases what it took and restarts, logs the user off or simply ends.
//
// The engine build (`engine_build()`, platform/base/product_identity.h) differs as its start
// says: its own first log line, a settling wait after the host's start, the
// data disk only with "use flash", no message box for a second instance, and
// a raised priority before its main loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/cstring.h"
#include "host/instance_lock.h"
#include "host/win_types.h"
#include "platform/settings/instrument_globals.h"


class CQM7App {
public:
    // The one file both programs lock, in the folder the setting names; without one in the
    // user's runtime folder, else in the work folder: a folder every user may write would let
    // any of them keep the programs from starting.
    static constexpr const char* kInstanceLockName = "K2210_RUNNING";
    static constexpr const wchar_t* kInstanceLockSection = L"SYSTEM";
    static constexpr const wchar_t* kInstanceLockFolderKey = L"instance lock folder";
    // The folder of the lock: the setting's, else the runtime folder, else the work folder.
    static std::wstring InstanceLockFolder();
    static constexpr const wchar_t* kAnotherInstanceText = L"Another instance of the application is already running";
    // The settling wait of the engine build: a host up for less than this
    // waits kSettleSleepMs before the station starts.
    static constexpr DWORD kSettleUptimeMs = 30000;
    static constexpr DWORD kSettleSleepMs = 8000;
    // lumendeck's main dialog waits this long instead (its boot delay).
    static constexpr DWORD kDialogSettleSleepMs = 3000;

    // exitCode 0 and the crash dump handler installed.
    CQM7App();
    CQM7App(const CQM7App&) = delete;
    CQM7App& operator=(const CQM7App&) = delete;

    // Always false: the program ends afterwards with ExitInstance's code.
    BOOL InitInstance(int argc, const char* const* argv);
    int ExitInstance() const { return exitCode; }

    // The settling wait after the host's start: logs the uptime line and
    // returns how long to sleep (`pause` below kSettleUptimeMs, else 0). The
    // engine build pauses kSettleSleepMs, lumendeck's main dialog kDialogSettleSleepMs.
    static DWORD SettlingWait(DWORD uptime, DWORD pause = kSettleSleepMs);
    // The data disk the start-up imports come from (data_disk_path), with
    // "use flash" as the settings file says: start-up asks before the
    // settings are loaded. lumendeck: the removable disk or its stand-in
    // folder; the engine build: the removable disk only, none with it off.
    static std::wstring StartupDataDisk(bool use_flash);
    // The theme step, once the main window exists (after the settings and the language): the
    // layout settings, the main window placed by them, the skin (the data folder's "Bmp" first,
    // then the program folder's) and the drawing theme.
    static void InitUiTheme();
    // Once the main window exists, on the user-interface thread: the instrument's message box
    // becomes the user dialogs' form, the data disk's wait shows its waiting box, and
    // utils::UtilsError::Show opens the message box. RemoveUserDialogs undoes it before the window
    // layer ends.
    static void InstallUserDialogs();
    static void RemoveUserDialogs();

    int exitCode = 0;
    ProgramVersion version;
    // The main loop of the interactive path (runs on this thread).
    std::function<void()> mainRun;
    // lumendeck's message box for a second instance; the engine build shows
    // none (the text goes to the log and standard error).
    std::function<void(const CString&)> showError;
    // Replaceable for tests: the sleep of the settling wait and the restart.
    std::function<void(DWORD)> sleep;
    std::function<bool(const std::string& program, const std::vector<std::string>& args, const std::string& folder)>
        restartProgram;

private:
    void RunInteractive(int argc, const char* const* argv);
    void ImportSettingsFromDataDisk(const std::wstring& disk);
    void ImportExtraSettings(const std::wstring& disk);

    host::InstanceLock lock_;
};
