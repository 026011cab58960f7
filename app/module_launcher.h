// The module ids of the whole system (0, the launcher, to 20) with what the
// main dialog needs to open each: whether a screen exists for it, whether its
// screen takes the argument text, and its log line; the start setting "open"
// ("key" or "key/argument") turned into an id and an argument; and the makers
// of the module screens (module_screens.def), replaceable for tests.
#pragma once

#include <functional>
#include <memory>

#include "host/cstring.h"
#include "modules/screens/screen.h"

namespace module_ids {
constexpr int kLauncher = 0;
constexpr int kAnalyzer = 1;
constexpr int kStethoscope = 6;
constexpr int kOctave = 9;
constexpr int kCalibration = 10;
constexpr int kLast = 20;
}  // namespace module_ids

struct ModuleOpening {
    bool takesArgument = false;        // the screen gets the argument text of OpenModule
    const wchar_t* logLine = nullptr;  // "opening analyzer"; null for 0, 15, 16, 17 and unknown ids
};
// What the table says of an id; an id outside 0..20 has no log line.
ModuleOpening module_opening(int id);

// The start-key table ("" for 0, "analyzer" ... "wav animation"): the exact
// entry's index, 0 when absent.
int module_id_from_start_key(const CString& key);

struct StartModule {
    int id = 0;
    CString argument;
};
// "open" tokenised at "/" (leading separators skipped): the key lower-cased
// and looked up, the next token the argument (empty when none).
StartModule parse_start_module(const CString& open);

// Makes a module's screen with the argument text (empty unless the table
// passes it on).
using ScreenMaker = std::function<std::unique_ptr<Screen>(const CString& argument)>;
// The maker of an id: the registered one, else empty (the launcher opens).
ScreenMaker module_screen_maker(int id);
// Replaces the maker of an id (an empty one removes it); returns the one before.
ScreenMaker set_module_screen_maker(int id, ScreenMaker maker);
