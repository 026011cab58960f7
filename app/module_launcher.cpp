#include "app/module_launcher.h"

#include "modules/screens/screen_launcher.h"

#include <array>
#include <map>

#define MODULE_SCREEN(id, maker) std::unique_ptr<Screen> maker(const CString& argument);
#include "app/module_screens.def"
#undef MODULE_SCREEN

// The launcher's grid starts at 3 by 4 icons; it computes its own from the skin.
std::unique_ptr<Screen> make_screen_launcher(const CString&) {
    return std::make_unique<ScreenLauncher>();
}

namespace {

constexpr std::array<ModuleOpening, module_ids::kLast + 1> kOpenings{{
    {false, nullptr},
    {true, L"opening analyzer"},
    {true, L"opening route"},
    {true, L"opening runup"},
    {true, L"opening balancer"},
    {true, L"opening recorder"},
    {false, L"opening stethoscope"},
    {false, L"opening mavel"},
    {false, L"opening pelto"},
    {false, L"opening octave"},
    {false, L"opening calib"},
    {false, L"opening bumptest"},
    {true, L"opening qrb"},
    {false, L"opening tests"},
    {false, L"opening ultrasound"},
    {false, nullptr},
    {false, nullptr},
    {false, nullptr},
    {false, L"opening mcsa"},
    {true, L"opening advbalancer"},
    {false, L"opening waveform animation"},
}};

constexpr std::array<const wchar_t*, module_ids::kLast + 1> kStartKeys{
    L"",
    L"analyzer",
    L"route",
    L"runup",
    L"balancer",
    L"recorder",
    L"stethoscope",
    L"mavel",
    L"pelto",
    L"octave",
    L"calib",
    L"bumptest",
    L"qrb",
    L"tests",
    L"ultrasound",
    L"thermo",
    L"camera",
    L"galery",
    L"mcsa",
    L"advanced balancer",
    L"wav animation",
};

std::map<int, ScreenMaker>& makers() {
    static std::map<int, ScreenMaker> m = [] {
        std::map<int, ScreenMaker> table;
#define MODULE_SCREEN(id, maker) table[id] = &maker;
#include "app/module_screens.def"
#undef MODULE_SCREEN
        return table;
    }();
    return m;
}

}  // namespace

ModuleOpening module_opening(int id) {
    if (id < 0 || id > module_ids::kLast) return {};
    return kOpenings[static_cast<std::size_t>(id)];
}

int module_id_from_start_key(const CString& key) {
    for (std::size_t i = 0; i < kStartKeys.size(); ++i)
        if (key == kStartKeys[i]) return static_cast<int>(i);
    return 0;
}

StartModule parse_start_module(const CString& open) {
    const std::wstring text = open.GetString();
    // Tokens as strtok makes them: runs of "/" separate, none is empty.
    std::wstring tokens[2];
    std::size_t at = 0;
    for (auto& token : tokens) {
        at = text.find_first_not_of(L'/', at);
        if (at == std::wstring::npos) break;
        const std::size_t end = text.find(L'/', at);
        token = text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
        at = end;
        if (at == std::wstring::npos) break;
    }
    CString key(tokens[0].c_str());
    key.MakeLower();
    return {module_id_from_start_key(key), CString(tokens[1].c_str())};
}

ScreenMaker module_screen_maker(int id) {
    const auto found = makers().find(id);
    return found == makers().end() ? ScreenMaker() : found->second;
}

ScreenMaker set_module_screen_maker(int id, ScreenMaker maker) {
    ScreenMaker before = module_screen_maker(id);
    if (maker)
        makers()[id] = std::move(maker);
    else
        makers().erase(id);
    return before;
}
