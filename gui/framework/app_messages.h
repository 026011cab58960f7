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
