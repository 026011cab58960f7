// The maker of the calibration screen (module 10, module_screens.def).
#include <memory>

#include "host/cstring.h"
#include "modules/calibration_screen/screen_modul_calib.h"

std::unique_ptr<Screen> make_screen_calib(const CString& argument) {
    auto screen = std::make_unique<ScreenModulCalib>();
    screen->openArgument = argument;
    return screen;
}
