// What the screens do to the whole program: end it with a power-off or a
// log-off (asked first when it runs full-screen as the instrument), load the
// interface language of the settings (with a search of the language folder),
// list the language files, the help folder's availability and page, and the
// boards' remembered channel states. Screen::ApplySettingsChange (declared
// with the screen) lives beside them.
#pragma once

#include <string>
#include <vector>

#include "core/files/filesystem.h"
#include "host/cstring.h"

// Asks (full-screen only) "Power off the instrument?" or "Log off?"; on Yes, or at once in a
// window, logs "User Exit (logoff = n)", marks the log-off and closes the main window.
void UserExit(bool logOff);
// The language file of the "language" setting with the brand's override file; with `search`, a
// missing file makes the other language files be tried and the first that loads saved as the
// setting. True when a file was loaded.
bool load_language(bool search);
// The language folder's "*.txt" entries.
void ListLanguageFiles(std::vector<k2210::FindData>& out);
// The help folder of the display type exists; decided at the first call, kept for the run.
bool HelpAvailable();
// The next HelpAvailable decides again (tests that make or remove the help folder).
void ForgetHelpAvailability();
// The page in the help view, run modally; the view opens no file outside the help folder.
void ShowHelpPage(const CString& page);
// Every board entry remembers its channels' sensor state (ICP supply) so that a settings change
// can tell which entries changed; Screen::ApplySettingsChange forgets them again. Always true.
bool RefreshBoardsTrue();
