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

inline bool contains(const ScreenText& t, const std::wstring& part) { return t.text.find(part) != std::wstring::npos; }

inline bool shows_part(Journey& j, const std::wstring& part) {
    return j.FindText([&](const ScreenText& t) { return contains(t, part); }).has_value();
}

// The number after `key` in the first text holding it ("f=25; Y=4.23" read after "Y=").
inline std::optional<double> number_after(Journey& j, const std::wstring& key) {
    const auto t = j.FindText([&](const ScreenText& s) { return contains(s, key); });
    if (!t) return std::nullopt;
    const std::wstring rest = t->text.substr(t->text.find(key) + key.size());
    wchar_t* end = nullptr;
    const double v = std::wcstod(rest.c_str(), &end);
    if (end == rest.c_str()) return std::nullopt;
    return v;
}

// The start's boxes answered as they come (the new interface's note, a nearly full disk) until
// the launcher shows. A box that shows before it takes the keys stays after its Enter: a user
// presses again.
inline bool start_box_shown(Journey& j) {
    return shows_part(j, L"runs in new user interface") || shows_part(j, L"of disc is full");
}
// `first`: a text of the first screen (the launcher's "Bump Test"; a start module's own).
inline bool reach_launcher(Journey& j, const std::wstring& first = L"Bump Test") {
    for (int press = 0; press < 8; ++press) {
        bool boxShown = false;
        if (!j.WaitFor(
                [&] {
                    boxShown = start_box_shown(j);
                    return boxShown || j.Shows(first);
                },
                60s, "the first screen or a box of the start"))
            return false;
        if (!boxShown) return true;
        j.Key(VK_RETURN);
        testsupport::wait_until([&] { return !start_box_shown(j); }, 5.0, 50ms);
    }
    return j.WaitFor([&] { return !start_box_shown(j) && j.Shows(first); }, 20s, "the first screen");
}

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

}  // namespace journey_steps
