// The makers of the analysis module screens (module_screens.def): greasing
// (module 7) and Pelto analysis (module 8).
#include <memory>

#include "host/cstring.h"
#include "modules/analysis/screen_modul_mavel.h"
#include "modules/analysis/screen_modul_pelto.h"

std::unique_ptr<Screen> make_screen_mavel(const CString& argument) {
    auto screen = std::make_unique<ScreenModulMavel>();
    screen->openArgument = argument;
    return screen;
}

std::unique_ptr<Screen> make_screen_pelto(const CString& argument) {
    auto screen = std::make_unique<ScreenModulPelto>();
    screen->openArgument = argument;
    return screen;
}
