// The maker of the recorder screen (module 5, module_screens.def).
#include <memory>

#include "host/cstring.h"
#include "modules/recorder_screen/screen_modul_recorder.h"

std::unique_ptr<Screen> make_screen_recorder(const CString& argument) {
    auto screen = std::make_unique<ScreenModulRecorder>();
    screen->openArgument = argument;
    return screen;
}
