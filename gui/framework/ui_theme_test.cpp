#include "gui/framework/ui_theme.h"

#include <gtest/gtest.h>

#include <fstream>

#include "gui/framework/screen_layout.h"
#include "gui/framework/theme_basics.h"
#include "gui/framework/ui_theme_test_util.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "platform/paths/app_paths.h"
#include "platform/paths/paths_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"
#include "testsupport/temp_dir_test.h"

namespace {

class UiThemeTest : public ui_theme_testing::ThemedWindowTest<> {
protected:
    void TearDown() override {
        graph_colors().SetDark();
        ThemedWindowTest::TearDown();
    }
    // The main window of a layout on a desktop, placed and themed as at start-up.
    void Start(int type, int w, int h) { PlaceMainWindow(type, w, h, false, nullptr); }
    void Write(const std::wstring& path, const char* text) {
        std::ofstream(host::native_path(path), std::ios::binary) << text;
    }
};

TEST_F(UiThemeTest, LayoutTwoHasNoSoftKeysAndAWorkAreaInsetByTheColumns) {
    Start(2, 1280, 800);
    EXPECT_STREQ(theme::faceName, L"Calibri");
    EXPECT_EQ(theme::displayType, 2);
    for (const auto* keys : {&theme::softKeysLeft, &theme::softKeysRight, &theme::softKeysBottom})
        for (const RECT& r : *keys) EXPECT_EQ(r, (RECT{-1, -1, -1, -1}));
    EXPECT_EQ(CRect(theme::workArea), CRect(100, 0, 1125, 736));
    EXPECT_EQ(CRect(content_rect()), CRect(100, 0, 1125, 736));
    EXPECT_EQ(theme::workWidth, 1025);
    LOGFONTW lf;
    theme::fontList.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -19);  // a character height: 14 pt at 96 dpi
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"Calibri");
    theme::fontKeyLabel.GetLogFont(&lf);
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"Roboto Condensed");
    theme::fontTable.fonts[0]->GetLogFont(&lf);
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"Calibri");
    EXPECT_GE(theme::listRowHeight, font_height(&theme::fontList) + font_height(&theme::fontText));
    EXPECT_EQ(theme::listMarks[0], CString(L"\u2713"));
    EXPECT_GT(theme::listMarkWidth, 2);
    EXPECT_EQ(theme::dialogBackground, RGB(207, 207, 207));
    EXPECT_EQ(theme::highlightText, RGB(0, 74, 14));
    EXPECT_EQ(theme::screenColor, RGB(40, 40, 40));  // the skin's default for layout 2
    // The clock font fits the clock area below the work area.
    const CRect clock = window_geometry().ClockRect();
    const CSize s = measure_text_with_font(&theme::fontClock, L"88:88 m.m.\n88.88.8888");
    EXPECT_LE(s.cx, clock.Width());
    EXPECT_LE(s.cy, clock.Height());
    EXPECT_EQ(rec_preview_height(), 4 * theme::smallFontHeight);
    // The window bases read the theme.
    EXPECT_EQ(theme_basics::text_font(), &theme::fontText);
    EXPECT_EQ(theme_basics::graph_background(), RGB(0, 0, 0));
}

TEST_F(UiThemeTest, SmallLayoutsComputeTheirSoftKeys) {
    Start(0, 800, 600);
    EXPECT_STREQ(theme::faceName, L"Arial");
    // The nominal size takes the built-in rows as they are.
    EXPECT_EQ(theme::softKeysLeft[1], (RECT{0, 125, 86, 125 + 86}));
    EXPECT_EQ(theme::softKeysRight[4], (RECT{800 - 86, 488, 800, 488 + 86}));
    EXPECT_EQ(theme::softKeysBottom[0], (RECT{90, 600 - 64, 90 + 86, 600}));
    EXPECT_EQ(CRect(theme::workArea), CRect(86 + 4, 0, 800 - 86 - 4, 600 - 64 - 1));

    // Layout 1 on a taller client with a 16-pixel key label.
    settings_records().screen.SetStyle(1, false);
    compute_soft_key_positions_with_label(1140, 860, 16);
    int tops[5];
    for (int i = 0; i < 5; ++i) tops[i] = theme::softKeysLeft[static_cast<std::size_t>(i)].top;
    EXPECT_EQ(std::vector<int>(tops, tops + 5), (std::vector<int>{32, 201, 370, 539, 708}));
    EXPECT_EQ(theme::softKeysLeft[0].bottom - theme::softKeysLeft[0].top, 86);
    // Only the nominal client in both directions keeps the built-in rows: at the nominal width the
    // bottom keys are still spread over the span, (850 + 98 - 98) / 4 = 212 apart.
    int lefts[5];
    for (int i = 0; i < 5; ++i) lefts[i] = theme::softKeysBottom[static_cast<std::size_t>(i)].left;
    EXPECT_EQ(std::vector<int>(lefts, lefts + 5), (std::vector<int>{93, 305, 517, 729, 941}));
    EXPECT_EQ(theme::softKeysBottom[0].top, 860 - 64);
    compute_soft_key_positions_with_label(1140, 800, 16);
    EXPECT_EQ(theme::softKeysBottom[4].left, 943);
    EXPECT_EQ(theme::softKeysLeft[1].top, 186);

    // A configured list of five is used as it is; three fall back to the built-in row.
    settings_records().screen.texts[ScreenGeometry::kSideButtonsTops] = L"10,20,30,40,50";
    compute_soft_key_positions_with_label(1140, 860, 16);
    EXPECT_EQ(theme::softKeysRight[3].top, 40);
    settings_records().screen.texts[ScreenGeometry::kSideButtonsTops] = L"10,20,30";
    compute_soft_key_positions_with_label(1140, 800, 16);
    EXPECT_EQ(theme::softKeysRight[3].top, 494);
}

TEST_F(UiThemeTest, IconCaptionShrinksByTenthsOfTheSetting) {
    ui_ = std::make_unique<host::ui::testing::UiTestScope>(800, 600);
    settings_records().screen.SetStyle(0, false);
    LoadScreenLayout(nullptr, nullptr);
    screen_layout().iconFontHeight = 40;
    theme::faceName = L"Arial";
    fit_label_fonts();
    LOGFONTW lf;
    theme::fontIconCaption.GetLogFont(&lf);
    EXPECT_LE(measure_text_with_font(&theme::fontIconCaption, L"VYVAZOVANI").cx, 96);
    // 10·s, 9·s, ... tenths: the height is a whole number of tenths of the setting.
    const int tenths = static_cast<int>(std::lround(-lf.lfHeight * 720.0 / 96 / 40));
    EXPECT_LT(tenths, 10);
    EXPECT_GE(tenths, 1);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
}

TEST_F(UiThemeTest, ColourFilesAndSchemes) {
    const std::wstring good = P(L"good.col"), bad = P(L"bad.col");
    Write(good, "[Graph]\r\nbackground=12;34;56\r\nsignal general=1;2;3\r\n[QRB]\r\nedges=9;9;9\r\n");
    Write(bad, "[Graph]\r\nbackground=256;0;0\r\ncursor=1;2\r\n");
    GraphColors& g = graph_colors();
    g.SetDark();
    g.LoadFile(bad);
    EXPECT_EQ(g.background, RGB(0, 0, 0));
    EXPECT_EQ(g.cursor, RGB(255, 255, 255));
    g.LoadFile(good);
    EXPECT_EQ(g.background, RGB(12, 34, 56));
    EXPECT_EQ(g.signalGeneralLight.colour, RGB(1, 2, 3));
    EXPECT_EQ(g.qrbEdges, RGB(9, 9, 9));
    // Saved and read back whole.
    const std::wstring copy = P(L"copy.col");
    ASSERT_TRUE(g.SaveFile(copy));
    g.SetLight();
    g.LoadFile(copy);
    EXPECT_EQ(g.background, RGB(12, 34, 56));
    EXPECT_EQ(g.cascade[6], RGB(255, 255, 190));

    // A scheme file that is not there: dark, and both settings cleared.
    instrument_globals().colorScheme = 2;
    instrument_globals().colorSchemeName = L"missing-scheme";
    g.Select();
    EXPECT_EQ(instrument_globals().colorScheme, 0);
    EXPECT_TRUE(instrument_globals().colorSchemeName.empty());
    EXPECT_EQ(g.background, RGB(0, 0, 0));
    instrument_globals().colorScheme = 1;
    g.Select();
    EXPECT_EQ(g.background, RGB(255, 255, 255));
    LOGBRUSH lb;
    theme::levelBarOffBrush.GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, RGB(215, 215, 215));
}

// The user's scheme file in the colour folder of the installation.
class UserSchemeTest : public paths_testing::InstallTest {
protected:
    void SetUp() override {
        InstallTest::SetUp();
        saved_ = instrument_globals();
        init_paths(W(root_ / "work"));
    }
    void TearDown() override {
        instrument_globals() = saved_;
        graph_colors().SetDark();
        InstallTest::TearDown();
    }
    InstrumentGlobals saved_;
};

TEST_F(UserSchemeTest, SchemeTwoReadsTheNamedFileOverTheDarkScheme) {
    std::filesystem::create_directories(host::native_path(app_paths().colors_dir));
    std::ofstream(host::native_path(join_path(app_paths().colors_dir, L"mine.col")), std::ios::binary)
        << "[Graph]\r\nbackground=12;34;56\r\n";
    instrument_globals().colorScheme = 2;
    instrument_globals().colorSchemeName = L"mine";
    GraphColors& g = graph_colors();
    g.SetLight();
    g.Select();
    EXPECT_EQ(g.background, RGB(12, 34, 56));
    EXPECT_EQ(g.textSelected, RGB(0, 0, 0));  // read over the colours in effect
    EXPECT_EQ(instrument_globals().colorScheme, 2);
    EXPECT_EQ(instrument_globals().colorSchemeName, L"mine");
    LOGBRUSH lb;
    g.backgroundBrush.GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, RGB(12, 34, 56));
}

}  // namespace
