#include "host/ui/backend.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace host::ui {

namespace {
class OffscreenBackend : public Backend {
public:
    OffscreenBackend(int w, int h) : w_(w), h_(h) {}
    const char* name() const override { return "offscreen"; }
    SIZE screen_size() const override { return SIZE{w_, h_}; }

private:
    int w_, h_;
};

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}
}  // namespace

std::unique_ptr<Backend> make_offscreen_backend(int w, int h) {
    if (w < 1 || h < 1 || w > 16384 || h > 16384) throw std::invalid_argument("screen size out of range");
    return std::make_unique<OffscreenBackend>(w, h);
}

Options parse_options(int argc, const char* const* argv, Options o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i] ? argv[i] : "";
        if (a.rfind("--backend=", 0) == 0) {
            o.backend = a.substr(10);
            if (o.backend != "offscreen" && o.backend != "sdl")
                throw std::invalid_argument("unknown backend \"" + o.backend + "\" (offscreen or sdl)");
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--windowed") {
            o.fullscreen = false;
        } else if (a.rfind("--screen=", 0) == 0) {
            const std::string v = a.substr(9);
            const auto x = v.find('x');
            char* e1 = nullptr;
            char* e2 = nullptr;
            const long w = x == std::string::npos ? 0 : std::strtol(v.c_str(), &e1, 10);
            const long h = x == std::string::npos ? 0 : std::strtol(v.c_str() + x + 1, &e2, 10);
            if (x == std::string::npos || e1 != v.c_str() + x || !e2 || *e2 || w < 1 || h < 1 || w > 16384 || h > 16384)
                throw std::invalid_argument("bad screen size \"" + v + "\" (expected WIDTHxHEIGHT)");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a.rfind("--keymap=", 0) == 0) {
            o.key_map_file = a.substr(9);
        }
    }
    return o;
}

KeyMap default_key_map() {
    KeyMap m;
    for (int i = 1; i <= 24; ++i) m["F" + std::to_string(i)] = 0x70 + static_cast<UINT>(i - 1);
    for (char c = 'A'; c <= 'Z'; ++c) m[std::string(1, c)] = static_cast<UINT>(c);
    for (char c = '0'; c <= '9'; ++c) m[std::string(1, c)] = static_cast<UINT>(c);
    for (int i = 0; i <= 9; ++i) m["Keypad " + std::to_string(i)] = VK_NUMPAD0 + static_cast<UINT>(i);
    m["Return"] = VK_RETURN;
    m["Keypad Enter"] = VK_RETURN;
    m["Escape"] = VK_ESCAPE;
    m["Backspace"] = VK_BACK;
    m["Tab"] = VK_TAB;
    m["Space"] = VK_SPACE;
    m["Left"] = VK_LEFT;
    m["Right"] = VK_RIGHT;
    m["Up"] = VK_UP;
    m["Down"] = VK_DOWN;
    m["Home"] = VK_HOME;
    m["End"] = VK_END;
    m["PageUp"] = VK_PRIOR;
    m["PageDown"] = VK_NEXT;
    m["Insert"] = VK_INSERT;
    m["Delete"] = VK_DELETE;
    m["Left Shift"] = VK_SHIFT;
    m["Right Shift"] = VK_SHIFT;
    m["Left Ctrl"] = VK_CONTROL;
    m["Right Ctrl"] = VK_CONTROL;
    m["Left Alt"] = VK_MENU;
    m["Right Alt"] = VK_MENU;
    m["Keypad +"] = VK_ADD;
    m["Keypad -"] = VK_SUBTRACT;
    m["Keypad *"] = VK_MULTIPLY;
    m["Keypad /"] = VK_DIVIDE;
    m["Keypad ."] = VK_DECIMAL;
    m["-"] = VK_OEM_MINUS;
    m["="] = VK_OEM_PLUS;
    m[","] = VK_OEM_COMMA;
    m["."] = VK_OEM_PERIOD;
    return m;
}

KeyMap parse_key_map(const std::string& text, KeyMap m) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        const auto eq = t.find_last_of('=');
        const std::string name = eq == std::string::npos ? "" : trim(t.substr(0, eq));
        const std::string value = eq == std::string::npos ? "" : trim(t.substr(eq + 1));
        char* end = nullptr;
        const unsigned long vk = value.empty() ? 0 : std::strtoul(value.c_str(), &end, 0);
        if (name.empty() || value.empty() || !end || *end || vk == 0 || vk > 0xFE)
            throw std::invalid_argument("key map line " + std::to_string(n) + " is not \"key name = virtual key\": " + t);
        m[name] = static_cast<UINT>(vk);
    }
    return m;
}

}  // namespace host::ui
