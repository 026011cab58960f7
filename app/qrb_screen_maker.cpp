// The maker of the shape-animation screen (module 12, module_screens.def): the
// screen with the project name the launcher handed over.
#include <memory>

#include "host/cstring.h"
#include "modules/qrb_screen/screen_modul_qrb.h"

std::unique_ptr<Screen> make_screen_qrb(const CString& argument) {
    auto screen = std::make_unique<ScreenModulQRB>();
    screen->openArgument = argument;
    return screen;
}
