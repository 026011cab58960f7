// Steps the module journeys share (the recorder, the bump test, the shape and
// the waveform animations): the start's boxes answered up to the launcher, a
// module opened from the launcher, the module menu opened the way each key
// layout offers it, numbers read from the screen's texts, the simulated unit's
// signal file read and rewritten (the "hardware" in front of the user), and
// the outside tools (sox, numpy) that read what the program exported.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/journeys/journey_test_util.h"
#include "testsupport/wait_until.h"

namespace journey_steps {

namespace fs = std::filesystem;
using namespace journey_testing;
using namespace std::chrono_literals;


// The launcher's icon of `caption` tapped twice (a double tap opens it, as Enter does).
inline bool open_module(Journey& j, const std::wstring& caption) { return j.DoubleTouch(caption); }

// The module menu (side panel 1): the key panel's key showing its word on layout 2, F5 on the
// soft keys.
inline bool open_module_menu(Journey& j, int layout, const std::wstring& word) {
    if (layout == 2) return j.PressKey(word);
    j.Key(VK_F5);
    return true;
}

// The data folder's signal file of the simulated unit.
inline fs::path signal_file(Journey& j) { return j.DataFolder() / "usb_unit_sim.cfg"; }

inline std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The values of every line "key = v1 v2 ..." of a signal file, in file order.
inline std::vector<std::vector<double>> signal_values(const std::string& text, const std::string& key) {
    std::vector<std::vector<double>> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string k, eq;
        if (!(words >> k >> eq) || k != key || eq != "=") continue;
        std::vector<double> v;
        double x = 0;
        while (words >> x) v.push_back(x);
        out.push_back(v);
    }
    return out;
}

// The running speed the unit plays (the last value of "speed": the end of a run-up).
inline std::optional<double> running_speed(const std::string& text) {
    const auto lines = signal_values(text, "speed");
    if (lines.empty() || lines.back().empty()) return std::nullopt;
    return lines.back().back();
}

// What a command printed on its standard output, with its exit status.
struct CommandOutput {
    int status = -1;
    std::string text;
};
inline CommandOutput run_command(const std::string& command) {
    CommandOutput out;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.text.append(buffer, n);
    out.status = ::pclose(p);
    return out;
}

// A path quoted for the shell.
inline std::string quoted(const fs::path& p) {
    std::string s = "'";
    for (char c : p.string()) s += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return s + "'";
}

// In the recorder's list: a new recording under its proposed name (`name`, "Recorder01"), its
// length set to `seconds` in its settings, recorded from the unit until it ends by itself; the
// preview with its selection shows then.
inline bool record_seconds(Journey& j, int layout, const std::wstring& name, int seconds) {
    if (!open_module_menu(j, layout, L"Project") || !j.DoubleTouch(L"New")) return false;
    if (!j.WaitForText(L"Enter the name.") || !j.WaitForText(name)) return false;
    j.Key(VK_RETURN);
    if (!j.WaitFor([&] { return !j.Shows(L"Enter the name.") && j.Shows(name); }, kStep, "the new recording in the list"))
        return false;
    j.Step("new recording");
    j.Key(VK_RETURN);  // a recording without data opens on its settings
    if (!j.WaitForText(L"Record Settings")) return false;
    // The keypad's way through the rows: Length is the eleventh, its kinds a list of three.
    for (int row = 0; row < 10; ++row) j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    if (!j.WaitForText(L"seconds")) return false;
    j.Key(VK_DOWN);  // "manually stopped", "minutes", "seconds"
    j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    if (!j.WaitForText(L"Length [seconds]")) return false;
    j.Type(std::to_wstring(seconds));
    j.Key(VK_RETURN);
    if (!j.WaitFor([&] { return j.Shows(std::to_wstring(seconds)) && !j.ShowsPart(L"manually stopped"); }, kStep,
                   "the length in the settings"))
        return false;
    j.Step("record settings");
    if (!j.PressKey(L"Save") || !j.PressKey(L"START")) return false;
    const std::wstring total = L"(00:00:" + std::wstring(seconds < 10 ? L"0" : L"") + std::to_wstring(seconds) + L")";
    if (!j.WaitFor([&] { return j.ShowsPart(total) && j.ShowsKey(L"STOP"); }, kStep,
                   "the recording's duration in the status bar"))
        return false;
    j.Step("recording");
    return j.WaitFor([&] { return j.ShowsKey(L"Save Selection As"); }, 2 * kStep, "the preview after the run");
}

// From the launcher: MENU (the key panel) or F8 (the soft keys' fourth panel), "Signal Source",
// then the source's row: the source of every board.
inline bool choose_signal_source(Journey& j, int layout, const std::wstring& row) {
    if (layout == 2) {
        if (!j.PressKey(L"MENU")) return false;
    } else {
        j.Key(VK_F8);
    }
    // The launcher's menu has a row of its own; the settings panel's row names the source too.
    std::optional<ScreenText> item;
    if (!j.WaitFor(
            [&] {
                item = j.FindText([](const ScreenText& t) { return t.text.rfind(L"Signal Source", 0) == 0; });
                return item.has_value();
            },
            15s, "the Signal Source row"))
        return false;
    j.DoubleClick(item->rect.CenterPoint());
    // The list's title is "Select signal source" on the key panel, "Select Mode" on the soft keys.
    if (!j.WaitFor([&] { return j.Shows(L"Live") && j.Shows(row); }, 20s, "the list of sources")) return false;
    j.Step("signal sources");
    if (!j.DoubleTouch(row)) return false;
    return j.WaitFor([&] { return !j.Shows(L"Live") && !j.Shows(L"Demo"); }, 20s, "the source list to close");
}

// Back with Escape, one level a time (a set, its project list), to the launcher.
inline bool back_to_launcher(Journey& j) {
    for (int i = 0; i < 4 && !j.Shows(L"Bump Test"); ++i) {
        j.Key(VK_ESCAPE);
        testsupport::wait_until([&] { return j.Shows(L"Bump Test"); }, 3.0, 50ms);
    }
    return j.WaitForText(L"Bump Test");
}

}  // namespace journey_steps
