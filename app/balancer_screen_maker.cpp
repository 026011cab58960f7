// The maker of the field-balancing screen (module 4, module_screens.def).
#include <memory>

#include "host/cstring.h"
#include "modules/balancer_screen/screen_modul_balancer.h"

std::unique_ptr<Screen> make_screen_balancer(const CString& argument) {
    auto screen = std::make_unique<ScreenModulBalancer>();
    screen->openArgument = argument;
    return screen;
}
