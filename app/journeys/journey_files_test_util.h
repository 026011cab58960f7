// What the journeys of the service modules share: the files a journey puts
// in front of the program (settings files in the program's UTF-16 form, the
// simulated unit's signal file) and the numbers read off the screen.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/journeys/journey_test_util.h"
#include "host/codepage.h"

namespace journey_testing {

// The folder of the running test program: the program's own folder, where it finds its skin,
// its filter coefficients and the simulated unit's library.
inline std::filesystem::path program_folder() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

// A text file as the program writes its settings: UTF-16LE with its byte-order mark, lines
// ended by CR LF.
inline void write_utf16_lines(const std::filesystem::path& file, const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& l : lines) text += l + L"\r\n";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "\xFF\xFE" + host::to_utf16le_bytes(text);
}

// The settings of a start that reaches the simulated unit beside the program through the
// signal file `signals` of the data folder (a start with a settings file is no first start,
// which would write these itself), followed by `more` lines.
inline void write_unit_settings(const std::filesystem::path& work, const std::vector<std::wstring>& more) {
    const std::filesystem::path data = work / "data";
    std::vector<std::wstring> lines = {
        L"[USB SERIAL]",
        L"library=" + host::from_utf8((program_folder() / "libk2_usb_unit_sim.so").string()),
        L"simulator file=" + host::from_utf8((data / "usb_unit_sim.cfg").string()),
    };
    lines.insert(lines.end(), more.begin(), more.end());
    write_utf16_lines(data / "QM7.cfg", lines);
}

// The simulated unit's signal file of the data folder, rewritten: the unit plays it from the
// next measurement start.
inline void write_signals(const std::filesystem::path& data, const std::string& text) {
    std::ofstream(data / "usb_unit_sim.cfg", std::ios::binary) << text;
}

inline bool contains(const ScreenText& t, const std::wstring& part) { return t.text.find(part) != std::wstring::npos; }

inline bool shows_part(Journey& j, const std::wstring& part) {
    return j.FindText([&](const ScreenText& t) { return contains(t, part); }).has_value();
}

// The start's boxes answered by Enter as they come (the new interface's note on the key panel,
// a nearly full disk: the machine's own disk decides that one), until `arrived` holds.
inline bool answer_start_boxes(Journey& j, const std::function<bool()>& arrived, const std::string& what) {
    static const wchar_t* const kBoxes[] = {L"runs in new user interface", L"of disc is full"};
    for (int answered = 0; answered < 4; ++answered) {
        const wchar_t* shown = nullptr;
        if (!j.WaitFor(
                [&] {
                    shown = nullptr;
                    for (const wchar_t* b : kBoxes)
                        if (shows_part(j, b)) shown = b;
                    return shown != nullptr || arrived();
                },
                90s, what + " or a box of the start"))
            return false;
        if (shown == nullptr) return true;
        j.Key(VK_RETURN);
        if (!j.WaitFor([&] { return !shows_part(j, shown); }, 20s, "the box of the start to close")) return false;
    }
    return j.WaitFor(arrived, 20s, what);
}

inline bool reach_launcher(Journey& j) {
    return answer_start_boxes(j, [&] { return j.Shows(L"Bump Test"); }, "the launcher");
}

// The text `label` with a text to its right on its line (a settings row rather than a title
// of the same words), and that text (the row's value, "f:" 80.000012).
inline std::optional<std::pair<ScreenText, ScreenText>> labelled(Journey& j, const std::wstring& label) {
    const std::vector<ScreenText> texts = j.Texts();
    for (const ScreenText& l : texts) {
        if (l.text != label) continue;
        std::optional<ScreenText> best;
        for (const ScreenText& t : texts) {
            const int middle = (t.rect.top + t.rect.bottom) / 2;
            if (t.rect.left < l.rect.right || middle < l.rect.top || middle > l.rect.bottom) continue;
            if (!best || t.rect.left < best->rect.left) best = t;
        }
        if (best) return std::make_pair(l, *best);
    }
    return std::nullopt;
}

inline std::optional<std::wstring> text_beside(Journey& j, const std::wstring& label) {
    const auto row = labelled(j, label);
    if (!row) return std::nullopt;
    return row->second.text;
}

// A row of a settings list opened by a tap on it, and `choice` tapped in its list.
inline bool choose_in_row(Journey& j, const std::wstring& row, const std::wstring& choice) {
    std::optional<std::pair<ScreenText, ScreenText>> r;
    if (!j.WaitFor([&] { return (r = labelled(j, row)).has_value(); }, 20s, "the row " + host::to_utf8(row))) return false;
    const std::vector<ScreenText> before = j.Texts();
    j.Click(r->first.rect.CenterPoint());
    // The list's entry: a text that was not there before the tap.
    std::optional<ScreenText> entry;
    if (!j.WaitFor(
            [&] {
                entry = j.FindText([&](const ScreenText& t) {
                    if (t.text != choice) return false;
                    for (const ScreenText& b : before)
                        if (b.text == t.text && b.rect == t.rect) return false;
                    return true;
                });
                return entry.has_value();
            },
            20s, "the list of " + host::to_utf8(row) + " offering " + host::to_utf8(choice)))
        return false;
    j.Click(entry->rect.CenterPoint());
    return true;
}

// The number after `key` in the first text on the screen that holds it ("AC 1: 99.9 mV",
// "f=25; Y=4.23"); none when no text holds it or no number follows.
inline std::optional<double> number_after(Journey& j, const std::wstring& key) {
    const auto t = j.FindText([&](const ScreenText& s) {
        const std::size_t at = s.text.find(key);
        if (at == std::wstring::npos) return false;
        const wchar_t* from = s.text.c_str() + at + key.size();
        wchar_t* end = nullptr;
        std::wcstod(from, &end);
        return end != from;
    });
    if (!t) return std::nullopt;
    return std::wcstod(t->text.c_str() + t->text.find(key) + key.size(), nullptr);
}

// The whole text of a file.
inline std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace journey_testing
