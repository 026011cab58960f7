// The maker of the analyser screen, registered for the analyzer, route,
// run-up and octave modules (module_screens.def): the screen reads its mode
// from the current module id when it is activated.
#include "modules/analyser_screen/screen_modul_analyser.h"

std::unique_ptr<Screen> make_screen_analyser(const CString& argument) {
    auto screen = std::make_unique<ScreenModulAnalyser>();
    screen->openArgument = argument;
    return screen;
}
