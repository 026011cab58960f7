// Application message numbers shared by the windows of the user interface.
#pragma once

#include "host/ui/messages.h"

constexpr UINT WM_OPEN_MODULE = 0x800A;     // screens -> main window (posted): wParam 1 close the program, lParam module id (0 launcher)
constexpr UINT WM_DISPLAY_FOCUS = 0x800B;   // keypad edit control -> parent: wParam control, lParam 0 gained / 1 lost
constexpr UINT WM_MESSAGE_BOX_KEY = 0x801B; // message box -> main window (posted): a key was pressed, no parameters
constexpr UINT WM_SCREEN_REFRESH = 0x801E;  // key panel -> main window (sent): refresh the current screen
constexpr UINT WM_SETTINGS_APPLIED = 0x8021;  // settings dialogs' owners -> main window (posted): options applied
constexpr UINT WM_SCREEN_UPDATE = 0x8024;   // posted while the key panel is shown: update the current screen
constexpr UINT WM_BATTERY_ACTION = 0x8025;  // battery gauge -> main window: double click
constexpr UINT WM_LONG_PROCESS_END = 0x8019;  // progress dialog's worker -> the dialog (posted): the job ended
// The main dialog's own messages (posted to the main window).
constexpr UINT WM_MEASUREMENT_END = 0x8008;    // engines: a run ended (wParam 0, lParam 1)
constexpr UINT WM_DELETE_GLOBAL_POPUP = 0x8009;  // the process-wide popup is to go
constexpr UINT WM_BATTERY_LOW = 0x8012;        // wParam 1: low battery, the program shuts down
constexpr UINT WM_POWER_SETTING = 0x8013;      // consumed without action
constexpr UINT WM_POWER_OFF_QUESTION = 0x8014; // the refused end of session asks the user
constexpr UINT WM_READING_PROGRESS = 0x8015;   // wParam the remaining percentage of an input buffer
constexpr UINT WM_AUTOSHUTDOWN = 0x801A;       // clean up and close
constexpr UINT WM_USB_MANAGER = 0x801D;        // keypad manager: wParam 0 starts its poll, 1 stops it
constexpr UINT WM_VIEW_KEY_PAGE = 0x8020;      // graph windows: wParam the key page to show
constexpr UINT WM_COVER_CHANGED = 0x8040;      // sent down the window tree: a panel or dialog came or went over it
