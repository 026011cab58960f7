// The makers of the analysis module screens (module_screens.def): greasing
// (module 7), Pelto analysis (module 8) and motor current signature analysis
// (module 18).
#include <memory>

#include "host/cstring.h"
#include "modules/analysis/screen_modul_mavel.h"
#include "modules/analysis/screen_modul_mca.h"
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

std::unique_ptr<Screen> make_screen_mca(const CString& argument) {
    auto screen = std::make_unique<ScreenModulMca>();
    screen->openArgument = argument;
    return screen;
}
