// The makers of the measuring-module screens (modules 6, 11 and 14,
// module_screens.def): none of them takes the launcher's argument.
#include <memory>

#include "host/cstring.h"
#include "modules/bumptest/bump_test_screen.h"
#include "modules/stethoscope/stethoscope_screen.h"
#include "modules/stethoscope/ultrasound_screen.h"

std::unique_ptr<Screen> make_screen_bump_test(const CString&) { return std::make_unique<ScreenModulBumpTest>(); }
std::unique_ptr<Screen> make_screen_stethoscope(const CString&) { return std::make_unique<ScreenModulStethoscope>(); }
std::unique_ptr<Screen> make_screen_ultrasound(const CString&) { return std::make_unique<ScreenModulUltrasound>(); }
