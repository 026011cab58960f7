// The makers of the project screens (modules 19 and 20, module_screens.def):
// the screen with the project name the launcher handed over; module 19's gets
// the advanced balancer's window as its windowMaker. The tests module's maker
// (13) sits here too.
#include <memory>

#include "host/cstring.h"
#include "modules/adv_balancer_screen/adv_balancer_wnd.h"
#include "modules/adv_balancer_screen/screen_adv_balancer.h"
#include "modules/tests_screen/screen_modul_tests.h"
#include "modules/wav_animation_screen/screen_wav_animation.h"

std::unique_ptr<Screen> make_screen_adv_balancer(const CString& argument) {
    auto screen = std::make_unique<ScreenModulAdvBalancer>();
    screen->openArgument = argument;
    screen->windowMaker = balancing::make_adv_balancer_window;
    return screen;
}

std::unique_ptr<Screen> make_screen_wav_animation(const CString& argument) {
    auto screen = std::make_unique<ScreenModulWavAnimation>();
    screen->openArgument = argument;
    return screen;
}

// The tests module (module 13): the service bench takes no argument.
std::unique_ptr<Screen> make_screen_tests(const CString&) { return std::make_unique<ScreenModulTests>(); }
