// The makers of the analysis module screens (module_screens.def): greasing
// (module 7).
#include <memory>

#include "host/cstring.h"
#include "modules/analysis/screen_modul_mavel.h"

std::unique_ptr<Screen> make_screen_mavel(const CString& argument) {
    auto screen = std::make_unique<ScreenModulMavel>();
    screen->openArgument = argument;
    return screen;
}
