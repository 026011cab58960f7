// The names that the launcher, the main dialog and the settings menu show:
// a module's caption by module id and a settings-menu item's name by item
// type. Each is the current text of its section entry, so a loaded language
// shows at the next call.
#pragma once

#include "host/cstring.h"

namespace k2210 {

// Id 0 the main screen ("Menu" entry "MainScreen"), 1 to 19 the "Moduls"
// entries in module-id order, 20 the waveform animation's caption (a member
// without an entry, which stays empty), any other id an empty text.
const CString& module_caption(int moduleId);

// Item types 0 to 31; any other type gives "???". Type 26 is "Exit" when the
// program runs in a window (the "virtual use window" setting), else "Power Off".
CString settings_item_name(int itemType, bool runsInWindow);
// The same with every line feed replaced by a space.
CString settings_item_name_single_line(int itemType, bool runsInWindow);

}  // namespace k2210
