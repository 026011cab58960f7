#include "platform/localisation/module_texts.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/localisation/text_sections.h"

namespace k2210 {
namespace {

class ModuleTextsTest : public ::testing::Test {
protected:
    void TearDown() override {
        moduls_texts().ResetDefaults();
        menu_globals_texts().ResetDefaults();
    }
};

TEST_F(ModuleTextsTest, CaptionsByModuleId) {
    const wchar_t* const expected[] = {
        L"Main\nScreen", L"Analyzer", L"Route", L"Runup", L"Balancer", L"Recorder", L"Stethoscope",
        L"Mavel",  // 7 and 8 in the opposite order to their registration
        L"PELTO", L"Octave Analysis", L"Calibration", L"Bump Test", L"QRB", L"Tests", L"Ultrasound",
        L"IR Camera", L"Camera", L"Gallery", L"MCSA", L"Advanced Balancer",
        L"",  // 20: the waveform animation has no caption
    };
    for (int id = 0; id <= 20; ++id) EXPECT_EQ(module_caption(id), CString(expected[id])) << id;
    for (int id : {-1, 21, 99, INT_MIN}) EXPECT_TRUE(module_caption(id).IsEmpty()) << id;
    // The live member, so a translation shows at once.
    EXPECT_EQ(&module_caption(8), &moduls_texts().PELTO);
    moduls_texts().Mavel = L"Mavel (de)";
    EXPECT_EQ(module_caption(7), L"Mavel (de)");
}

TEST_F(ModuleTextsTest, SettingsItemNamesByType) {
    const wchar_t* const expected[] = {
        L"not used", L"Global Settings", L"Display", L"Keyboard", L"Language", L"Brightness", L"Appearance",
        L"Profiles", L"User Notes list", L"Date/Time", L"Shortcuts", L"Signal Source", L"Trigger Settings",
        L"Runup", L"Graph Properties", L"Speed Check", L"Sensors", L"Camera", L"IR Camera", L"Gallery",
        L"Remote Control", L"Update", L"Help", L"Screenshot", L"About...", L"EXT USB IF SETUP", L"Power Off",
        L"Export All", L"Calculator", L"Log\nOff", L"Stethoscope", L"Test",
    };
    for (int type = 0; type <= 31; ++type)
        EXPECT_EQ(settings_item_name(type, false), CString(expected[type])) << type;
    for (int type : {-1, 32, 1000}) EXPECT_EQ(settings_item_name(type, false), L"???") << type;
    // Type 26 follows the window setting at each call.
    EXPECT_EQ(settings_item_name(26, true), L"Exit");
    EXPECT_EQ(settings_item_name(26, false), L"Power Off");
    EXPECT_EQ(settings_item_name_single_line(29, false), L"Log Off");
    EXPECT_EQ(settings_item_name_single_line(14, true), L"Graph Properties");
    menu_globals_texts().Calculator = L"Rechner";
    EXPECT_EQ(settings_item_name(28, false), L"Rechner");
}

}  // namespace
}  // namespace k2210
