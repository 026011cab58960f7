// AboutDlg: the modal about box of the settings item "About...": a table of
// facts about the program and the instrument (version, build and
// installation time of the program file, the space on the work folder's disk
// and on the data disk, the battery charge refreshed every 5 s, processor,
// calibration dates) and a few service keys: the log export to the data
// disk, the window-position dialog (only with "kontrola.flg" on the data
// disk), the key test, and a second view with the battery warning levels.
//
// A hidden four-key sequence asks whether to unlock the test function. The
// sequences are settings of [ABOUT BOX], four virtual-key codes separated by
// commas, none of them F13 to F24 (the keypad's own keys):
//   "unlock panel keys" (key-panel layout), default "118,118,116,118" (F7 F7 F5 F7)
//   "unlock soft keys" (soft-key layout), default "121,121,113,121" (F10 F10 F2 F10)
// The defaults use keys the box offers in its layout, so they can be typed on
// the instrument; each key still does its own service action.
// A text that is not such a sequence gives the default (logged).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gui/framework/ftion.h"
#include "gui/framework/my_dialog.h"
#include "gui/framework/static_display.h"
#include "host/cstring.h"

class Screen;

using UnlockSequence = std::array<UINT, 4>;

// The sequence a settings text gives; `fallback` when the text is not four
// codes 1..254 outside F13..F24.
UnlockSequence parse_unlock_sequence(const std::wstring& text, const UnlockSequence& fallback);
// The sequence of the layout (key panel or soft keys) from the settings.
UnlockSequence unlock_sequence(bool keyPanel);
inline constexpr UnlockSequence kPanelUnlockDefault = {VK_F7, VK_F7, VK_F5, VK_F7};
inline constexpr UnlockSequence kSoftKeysUnlockDefault = {VK_F10, VK_F10, VK_F2, VK_F10};

// Program-wide: set once the user confirmed the unlock, never cleared while
// the program runs (the analyser screen offers its test function then).
bool testFunctionUnlocked();
void reset_test_function_for_tests();
void unlock_test_function_for_tests();

class AboutDlg : public MyDialog {
public:
    static constexpr int kRows = 14;
    static constexpr UINT_PTR kBatteryTimer = 0;
    static constexpr UINT kBatteryPeriodMs = 5000;
    // The Battery row where the system reports no charge value.
    static constexpr const wchar_t* kNoBatteryText = L"no battery";
    // Table rows, in order.
    enum Row {
        kVersion,
        kBuilt,
        kInstalled,
        kCapacity,
        kUsed,
        kFree,
        kDataDisk,
        kBattery,
        kCpu,
        kComputer,
        kHwVersion,
        kCharger,
        kCalibrationDate,
        kCalibrationExpiry
    };

    AboutDlg() = default;

    BOOL PreTranslateMessage(MSG* msg) override;
    void RefreshBattery();
    void ShowView();
    // Copies the log folder's files into "Log" on the data disk (emptied first). Files that could
    // not be copied are logged one by one and their number shown in one box; "Logs exported" is
    // logged only when every file was copied. Returns the number of failed copies (-1: no disk).
    int ExportLogs();

    bool service_view() const { return serviceView_; }
    bool marker_present() const { return markerPresent_; }
    int unlock_progress() const { return unlockProgress_; }
    MyStaticDisplay& label(int row) { return rows_[static_cast<std::size_t>(2 * row)]; }
    MyStaticDisplay& value(int row) { return rows_[static_cast<std::size_t>(2 * row + 1)]; }
    MyStaticDisplay& service_line(int k) { return serviceLines_[static_cast<std::size_t>(k)]; }
    // Whether the row takes part in the layout (its label is not empty).
    bool row_used(int row) const { return rowUsed_[static_cast<std::size_t>(row)]; }

protected:
    bool OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;

private:
    void SetUpKeys();
    void CreateRows();
    void LayOut();
    // Sizes the box to the shown view (the table or the two service lines) and places it.
    void PlaceForView();
    void NoCommand() {}

    bool serviceView_ = false;
    bool markerPresent_ = false;
    std::array<MyStaticDisplay, 2 * kRows> rows_;
    std::array<MyStaticDisplay, 2> serviceLines_;
    std::array<bool, kRows> rowUsed_{};
    CSize tableSize_, serviceSize_;
    int unlockProgress_ = 0;
    MyStaticDisplay* batteryValue_ = nullptr;
    UnlockSequence unlock_{};
    UINT exportKey_ = 0, windowPosKey_ = 0, keyTestKey_ = 0, viewKey_ = 0;
    FtionVoid<AboutDlg> keyCommand_{this, &AboutDlg::NoCommand};
};

// The settings item "About...": runs the about box over the screen.
void run_about_box(Screen& screen);
