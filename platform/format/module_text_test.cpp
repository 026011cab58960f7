#include "platform/format/module_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/format/format_test_util.h"
#include "platform/base/error_texts.h"
#include "platform/format/format_settings.h"
#include "platform/localisation/text_sections.h"

namespace {

using format_testing::FormatTest;

class ModuleTextTest : public FormatTest {};

TEST_F(ModuleTextTest, ModuleKeysAndCaptions) {
    EXPECT_EQ(module_key(19), "advbalancer");
    EXPECT_EQ(module_key(15), "thermal camera");
    EXPECT_EQ(module_key(21), "");
    EXPECT_EQ(module_key(-1), "");
    EXPECT_EQ(module_key_text(18).str(), L"MCSA");
    EXPECT_EQ(module_caption(0).str(), L"Main\nScreen");
    EXPECT_EQ(module_caption(9).str(), L"Octave Analysis");
    EXPECT_EQ(module_caption(20).str(), L"");
    EXPECT_EQ(module_caption(99).str(), L"");
}

TEST_F(ModuleTextTest, SettingsItems) {
    EXPECT_EQ(settings_item_name(0).str(), L"not used");
    EXPECT_EQ(settings_item_name(14).str(), L"Graph Properties");
    EXPECT_EQ(settings_item_name(15).str(), L"Speed Check");
    EXPECT_EQ(settings_item_name(29).str(), L"Log\nOff");
    EXPECT_EQ(settings_item_name_single_line(29).str(), L"Log Off");
    EXPECT_EQ(settings_item_name(32).str(), L"???");
    EXPECT_EQ(settings_item_name(-1).str(), L"???");
    format_settings::set_virtual_use_window(true);
    EXPECT_EQ(settings_item_name(26).str(), L"Exit");
    format_settings::set_virtual_use_window(false);
    EXPECT_EQ(settings_item_name(26).str(), L"Power Off");
}

TEST_F(ModuleTextTest, ComErrorTexts) {
    EXPECT_EQ(com_error_text(static_cast<HRESULT>(0x80040200u)).str(), L"Unknown error 0x80040200");
    EXPECT_EQ(com_error_text(static_cast<HRESULT>(0x80040205u)).str(), L"IDispatch error #5");
}

TEST_F(ModuleTextTest, CellTexts) {
    k2210::CellRecord cell;
    cell.id = 12;
    cell.parentId = 3;
    cell.payload.kind = 2;
    cell.SetName("Pumpe \xC3\xBC", 65001);
    EXPECT_EQ(format_codepage_name(&cell).str(), L"Pumpe \u00FC");
    EXPECT_EQ(format_node_ids(&cell).str(), L"id: 12;prnt: 3;lvl: 2");
    EXPECT_EQ(format_name_opcname(&cell).Left(24).str(), L"name: Pumpe \u00FC, opcname: ");
    EXPECT_EQ(format_codepage_name(nullptr).str(), L"???");
    EXPECT_EQ(format_node_ids(nullptr).str(), L"???");
    // A name that fills its whole field is read up to the field's end.
    std::memset(cell.name, 'a', sizeof cell.name);
    EXPECT_EQ(format_codepage_name(&cell).GetLength(), static_cast<int>(sizeof cell.name));
    EXPECT_EQ(format_utf8_name(nullptr).str(), L"undef");
    EXPECT_EQ(format_utf8_name("").str(), L"undef");
    EXPECT_EQ(format_utf8_name("\xC2\xB0").str(), L"\u00B0");
}

TEST_F(ModuleTextTest, EveryCaptionByModuleIdFollowsTheCatalogue) {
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
    k2210::moduls_texts().Mavel = L"Mavel (de)";
    EXPECT_EQ(module_caption(7), L"Mavel (de)");
}

TEST_F(ModuleTextTest, EverySettingsItemNameByType) {
    const wchar_t* const expected[] = {
        L"not used", L"Global Settings", L"Display", L"Keyboard", L"Language", L"Brightness", L"Appearance",
        L"Profiles", L"User Notes list", L"Date/Time", L"Shortcuts", L"Signal Source", L"Trigger Settings",
        L"Runup", L"Graph Properties", L"Speed Check", L"Sensors", L"Camera", L"IR Camera", L"Gallery",
        L"Remote Control", L"Update", L"Help", L"Screenshot", L"About...", L"EXT USB IF SETUP", L"Power Off",
        L"Export All", L"Calculator", L"Log\nOff", L"Stethoscope", L"Test",
    };
    format_settings::set_virtual_use_window(false);
    for (int type = 0; type <= 31; ++type) EXPECT_EQ(settings_item_name(type), CString(expected[type])) << type;
    for (int type : {-1, 32, 1000}) EXPECT_EQ(settings_item_name(type), L"???") << type;
    // Type 26 follows the window setting at each call.
    format_settings::set_virtual_use_window(true);
    EXPECT_EQ(settings_item_name(26), L"Exit");
    EXPECT_EQ(settings_item_name_single_line(14), L"Graph Properties");
    k2210::menu_globals_texts().Calculator = L"Rechner";
    EXPECT_EQ(settings_item_name(28), L"Rechner");
}

}  // namespace
