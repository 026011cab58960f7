// The main window of lumendeck: it prepares the instrument and the data disk
// when it starts, hosts one screen at a time (the launcher or one module
// screen, opened by id), and turns the application's messages, its timers,
// the keypad's keys and the power events into actions. Its run is the
// program's main loop; closing it (once cleaned up) ends the run.
//
// Its start, in order: language, layout, skin, theme, instrument keys, user
// dialogs, clock, battery and PC icon, the first-start box, the data disk's
// version, folders and upkeep, the boot delay (CQM7App::SettlingWait), the
// description "info" on the disk, the signal sources, the boards' channel
// count, a full work disk, the calibration check, the first screen. Its work
// with the data disk (a skin before the layout; the imports and start-up
// scripts after the disk's upkeep) and the online projects under "Loading..."
// go through modules/startup/startup_imports.h and online_projects.h; it is
// the only setter of the remote-script flag.
//
// Its screens: one at a time (OpenModule, OpenLauncher, OpenStartModule), and
// the settings menu's stethoscope (module 6's maker handed to
// stethoscope_screen_maker). Its timers: the keypad poll, the eject retry and
// the power-off countdown. Keys: the keypad's F13 to F24 are its own, the rest
// go to the current screen. A double click on the battery takes a screenshot
// (the screen or the whole dialog). Closing, the end of session and power
// events end in the once-only Cleanup.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/framework/mem_bitmap.h"
#include "host/cstring.h"
#include "host/ui/wnd.h"
#include "modules/screens/screen.h"
#include "services/ui/pictures.h"

class BatteryChecker;

// A disk's bytes as the system counts them: those this user may still fill, those free at all
// (with the blocks kept for the system), and all of them.
struct WorkDiskSpace {
    std::uint64_t available = 0, free = 0, total = 0;
};
// The disk of `path`; false when it cannot be read.
bool read_work_disk_space(const std::wstring& path, WorkDiskSpace& space);
// How full the disk is for the user, in percent truncated towards full: the share of the space
// the user can fill (what is used plus what is available) that is used. Blocks kept for the
// system count as neither. -1 when nothing can be filled or used.
int work_disk_full_percent(const WorkDiskSpace& space);
class ClockBar;
class CNotifyWnd;

// Process-wide values the dialog keeps for the screens.
struct MainDialogState {
    DWORD resumeTime = 0;              // uptime at the last resume from stand-by
    bool pcConnected = false;          // the keypad reported a USB link to a PC
    bool remoteScriptPresent = false;  // "remote.bat" was on the data disk at start
};
MainDialogState& main_dialog_state();

class CQM7Dlg : public CWnd {
public:
    // Timers of the dialog.
    static constexpr UINT_PTR kCountdownStartTimer = 1, kCountdownTickTimer = 2, kTestShutdownTimer = 4,
                              kShutdownTimeoutTimer = 5, kUsbPollTimer = 6, kEjectRetryTimer = 7;
    static constexpr int kCountdownSeconds = 30;

    CQM7Dlg();
    ~CQM7Dlg() override;

    // Creates the window over the screen, starts it and runs it until it closes; 1.
    int DoModal();
    // The window made the main window and started (DoModal's first half).
    bool Start();
    // The start-up of the window once it exists; false (the screen takes the focus).
    virtual BOOL OnInitDialog();
    // The once-only end of the content: screens closed, place and settings saved.
    void Cleanup();

    // Replaces the screen shown by the module's screen (the launcher for 0,
    // unknown ids and modules without a screen).
    void OpenModule(int id, const CString& argument);
    void OpenLauncher();
    // The module the setting "open" names.
    void OpenStartModule();

    bool CancelShutdownCountdown();
    // Starts the automatic power-off countdown (nothing in the program does yet).
    void StartShutdownCountdown(UINT delayMs);
    void ShutdownSystem();

    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    // --- what tests look at
    Screen* launcher() const { return launcher_.get(); }
    Screen* moduleScreen() const { return moduleScreen_.get(); }
    const CString* moduleCaption() const { return moduleCaption_; }
    bool cleanedUp() const { return cleanedUp_; }
    bool powerOffQuestionPending() const { return powerOffQuestionPending_; }
    bool countdownRunning() const { return countdownRunning_; }
    BmpWnd& pcIcon() { return pcIcon_; }
    BatteryChecker* battery() const { return battery_.get(); }
    WPARAM powerStatusEvent() const { return powerStatusEvent_; }
    CNotifyWnd* progressPopup() const { return progressPopup_.get(); }

    // --- replaceable for tests
    // The boot delay's and the power-off question's waits.
    std::function<void(DWORD)> sleep;
    // The instrument's message box and data-disk waiting box are installed
    // while the window runs (tests install their own).
    bool installUserDialogs = true;
    // The bytes of the work folder's disk (read_work_disk_space).
    std::function<bool(const std::wstring& path, WorkDiskSpace& space)> diskSpace;
    // Ejects the data disk's volume for the PC (eject_volume).
    std::function<bool(const CString& root)> ejectVolume;

protected:
    void OnPaint() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;

private:
    void PrepareDataDisk(const std::wstring& disk, bool& calibrationStart);
    // The start's work with the data disk: a skin, the other imports and the disk's start-up
    // scripts (which also tell whether "remote.bat" is there), and the online projects.
    void FindSkins();
    void RunStartupScripts(const std::wstring& disk);
    void UpdateOnlineProjects();
    // Power-setting notifications for the battery indicator (PBT_POWERSETTINGCHANGE), or the
    // older power-status event when the system has none or refuses them.
    void RegisterPowerNotify();
    void BootDelay();
    void ProbeBoardChannels();
    void WarnWhenDiskFull();
    void ShowFirstStartInfo();
    void HandleKeypadCode(UINT vk);
    void OnPcConnected();
    void HandleOpenModule(WPARAM wp, LPARAM lp);
    BOOL OnQueryEndSession();
    void OnPowerOffQuestion();
    void OnPowerBroadcast(WPARAM event);
    void StartScreenshot();
    void DestroyScreens(bool closeModule);

    void ShowSplash();

    utils::Picture background_;  // the splash while the start shows it
    utils::Picture logo_;        // the layout's logo
    std::unique_ptr<CNotifyWnd> progressPopup_;
    std::unique_ptr<CNotifyWnd> powerOffPopup_;
    bool powerOffQuestionPending_ = false;
    bool cleanedUp_ = false;
    bool ownShutdown_ = false;
    std::unique_ptr<Screen> launcher_;
    const CString* moduleCaption_ = nullptr;
    std::unique_ptr<Screen> moduleScreen_;
    std::vector<std::unique_ptr<Screen>>
        retired_;  // replaced screens, deleted once no handler of theirs runs
    BmpWnd pcIcon_;
    int countdownSeconds_ = 0;
    std::unique_ptr<CNotifyWnd> countdownPopup_;
    bool countdownRunning_ = false;
    WPARAM powerStatusEvent_ = 10;
    std::unique_ptr<ClockBar> clockBar_;
    std::unique_ptr<BatteryChecker> battery_;
    bool userDialogsInstalled_ = false;
};

// Logs the keys held down at start ("F1 pressed" ... "Backspace pressed").
void log_pressed_keys();
// "System shutdown"; refused with "Shutdown blocked" while the terminating
// shortcut blocks it, else the machine back end shuts down.
void request_system_shutdown(bool reboot);
// Whether a normal user account of that exact name exists (the password
// database), logging every account listed.
bool enumerate_user_accounts(const CString& name);
