// The settings items every screen offers (settings dialogs, panels, utilities,
// power actions), each known by its type 0 to 31, and the nine shortcut
// entries that run them from keys 0 to 8 of the key panel. What depends only
// on the program's state lives here; the screen adds its own answers
// (ScreenItemAnswers) and runs the items (screen_settings_items.cpp).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/cstring.h"

struct SettingsItem;  // modules/screens/screen.h

namespace settings_items {

enum : std::int32_t {
    kNotUsed = 0,
    kGlobalSettings = 1,
    kDisplay = 2,
    kKeyboard = 3,
    kLanguage = 4,
    kBrightness = 5,
    kAppearance = 6,
    kProfiles = 7,
    kUserNotes = 8,
    kDateTime = 9,
    kShortcuts = 10,
    kSignalSource = 11,
    kTriggerSettings = 12,
    kRunup = 13,
    kGraphProperties = 14,
    kSpeedCheck = 15,
    kSensors = 16,
    kCamera = 17,
    kIrCamera = 18,
    kGallery = 19,
    kRemoteControl = 20,
    kUpdate = 21,
    kHelp = 22,
    kScreenshot = 23,
    kAbout = 24,
    kExtUsbSetup = 25,
    kPowerOff = 26,
    kExportAll = 27,
    kCalculator = 28,
    kLogOff = 29,
    kStethoscope = 30,
    kTest = 31,
};

inline constexpr std::size_t kShortcutCount = 9;

// What the availability asks of the screen that lists or runs the items.
struct ScreenItemAnswers {
    bool signalSourceChange = true;
    bool triggerSettings = true;
    bool graphProperties = true;
    bool profilesAndNotes = true;
    bool update = false;
    bool test = false;
    // The help folder of the display type exists (HelpAvailable: decided once per run).
    bool help = false;
};

// The data disk held "remote.bat" when the start-up imports last ran; set by
// those imports only, false at process start.
std::atomic<bool>& remote_script_present();
// Whether item "Log Off" may be offered. The instrument globals hold no such
// permission, so it lives here: false at process start (the main dialog's
// start clears it) and set by no code of this program.
std::atomic<bool>& log_off_permitted();

// The host answers for the display brightness.
bool brightness_supported();
// Whether the type may run now; mainMenu drops Brightness (the main menu
// never offers it). A type outside 0 to 31 is available and runs nothing.
bool item_available(std::int32_t type, bool mainMenu, const ScreenItemAnswers& screen);
// One entry per type in the offered order.
void append_items(std::vector<SettingsItem>& list, bool mainMenu, const ScreenItemAnswers& screen);

// Key i's caption: none for an entry below 1 or a missing one (an empty key), else the item's
// caption with its line breaks kept (two lines on the key).
CString shortcut_caption(const std::vector<std::int32_t>& entries, std::size_t i);
// Entry i holds an item (type 1 or more) and, for the signal source, the
// screen allows the change.
bool shortcut_available(const std::vector<std::int32_t>& entries, std::size_t i, bool signalSourceChange);
// The shortcut dialog on a copy of the list with the available items offered;
// entry -1 shows every key. After OK the list is replaced and "SHORTCUTS"
// saved; true then.
bool edit_shortcuts(const std::vector<SettingsItem>& items, int entry);

// "help.htm" of the language's subfolder of the help folder, else of "ENG",
// else of the last subfolder by name; empty when none of them has the page.
std::wstring help_page(const std::wstring& helpFolder, const std::wstring& language);
// "remote.bat" of the data disk root, offered to the user with its full path
// and run as an argument vector like the disk's other scripts, the mouse
// cursor shown (its display count raised by one) when it ran; nothing
// without a disk or without the file.
void run_remote_control();

}  // namespace settings_items
