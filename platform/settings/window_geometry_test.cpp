#include "platform/settings/window_geometry.h"

#include <gtest/gtest.h>

#include "host/codepage.h"
#include "host/ui/testing.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace {

using T = ScreenGeometry;

class WindowGeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_settings_records();
        saved_virtual_ = instrument_globals().virtualUseWindow;
        instrument_globals().virtualUseWindow = false;
    }
    void TearDown() override {
        instrument_globals().virtualUseWindow = saved_virtual_;
        reset_settings_records();
        host::ui::set_main_window(nullptr);
    }
    static WindowGeometry& geo() { return window_geometry(); }
    static void text(int index, const wchar_t* value) { settings_records().screen.texts[index] = value; }
    // A main window placed as the start-up places it.
    void Place(CWnd& w) {
        w.Create(nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
        host::ui::set_main_window(&w);
        geo().ApplyWindowPlacement();
    }
    bool saved_virtual_ = true;
};

TEST_F(WindowGeometryTest, LayoutTypesAndTheirDefaults) {
    // The loader gives 2 for a missing "facelift"; other values than 1 and 2 give 0.
    settings_records().screen.SetStyle(2, false);
    EXPECT_EQ(geo().layoutType, 2);
    EXPECT_EQ(geo().x, 66);
    EXPECT_EQ(geo().cx, 1125);
    EXPECT_EQ(geo().cy, 800);
    EXPECT_EQ(geo().rightButtonsWidth, 0);
    EXPECT_EQ(geo().keyboardPenWidth, 5);
    geo().SetLayoutType(2, true);
    EXPECT_EQ(geo().rightButtonsWidth, 120);

    geo().SetLayoutType(5, false);
    EXPECT_EQ(geo().layoutType, 0);
    EXPECT_EQ(geo().cx, 800);
    EXPECT_EQ(geo().cy, 600);
    EXPECT_EQ(geo().LayoutRect(), CRect(0, 0, 800, 600));

    geo().SetLayoutType(1, false);
    EXPECT_EQ(geo().x, 85);
    EXPECT_EQ(geo().bottomButtonsWidth, 98);
    EXPECT_EQ(geo().LayoutRect(), CRect(85, 0, 1225, 800));

    instrument_globals().virtualUseWindow = true;
    geo().SetLayoutType(2, false);
    EXPECT_EQ(geo().cx, 1225);
    EXPECT_EQ(geo().cy, 864);
    EXPECT_EQ(geo().topBarHeight, 64);
    EXPECT_EQ(geo().rightButtonsWidth, 100);
    EXPECT_EQ(geo().designHeight, 864);
}

TEST_F(WindowGeometryTest, TextsAreReadAsAStreamReadsANumber) {
    struct Case {
        const wchar_t* text;
        int x;
    } cases[] = {{L"", 66}, {L"abc", 0}, {L"  -12", -12}, {L"40px", 40}, {L"+7", 7}};
    for (const Case& c : cases) {
        text(T::kScreenX, c.text);
        geo().SetLayoutType(2, false);
        EXPECT_EQ(geo().x, c.x) << "\"" << host::to_utf8(c.text) << "\"";
    }
    text(T::kRecPreviewHeight, L"9");
    text(T::kLeftButtonsWidth, L"110");
    geo().SetLayoutType(2, false);
    EXPECT_EQ(geo().recPreviewHeight, 9);
    EXPECT_EQ(geo().leftButtonsWidth, 110);
}

TEST_F(WindowGeometryTest, PlacementOnTheScreen) {
    host::ui::testing::UiTestScope ui(1280, 800);
    CWnd w;
    geo().SetLayoutType(2, false);
    Place(w);
    CRect r;
    w.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(66, 0, 66 + 1125, 800));
    EXPECT_EQ(geo().keyTop, 60);
    EXPECT_EQ(geo().keyHeight, 163);
    EXPECT_EQ(geo().sideKeyTops, (std::vector<int>{0, 123, 257, 389, 522, 654, 788}));
    EXPECT_EQ(geo().sideKeyTopsEven, (std::vector<int>{0, 112, 340, 452, 564, 676, 788}));
    EXPECT_EQ(geo().bottomKeyLefts, (std::vector<int>{191, 382, 573, 764, 955}));

    // The window on a PC: larger than the desktop, it is cut to it, loses its top bar and moves left.
    instrument_globals().virtualUseWindow = true;
    geo().SetLayoutType(2, false);
    EXPECT_EQ(geo().topBarHeight, 64);
    geo().ApplyWindowPlacement();
    w.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(55, 0, 55 + 1225, 800));
    EXPECT_EQ(geo().topBarHeight, 0);
    // The design tops follow the cut height: 123 * 800 / 864 = 113.9.
    EXPECT_EQ(geo().sideKeyTops[1], 114);
}

TEST_F(WindowGeometryTest, FullScreenSizesOffScreenPlacesAndKeyLists) {
    host::ui::testing::UiTestScope ui(1024, 700);
    CWnd w;
    text(T::kScreenWidth, L"0");
    text(T::kScreenX, L"5000");
    text(T::kSideButtonsTops, L"1,2,3,4,5,6");  // six: ignored
    text(T::kBottomButtonsLefts, L"10, 20, 30, 40, 50");
    geo().SetLayoutType(2, false);
    Place(w);
    CRect r;
    w.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 1024, 700));
    EXPECT_EQ(geo().sideKeyTops[6], 690);  // 788 * 700 / 800 = 689.5
    EXPECT_EQ(geo().bottomKeyLefts, (std::vector<int>{10, 20, 30, 40, 50}));

    // Layout types 0 and 1 take the launcher geometry of the screen size.
    geo().SetLayoutType(0, false);
    geo().ApplyWindowPlacement();
    EXPECT_EQ(geo().keyTop, 249);
    EXPECT_EQ(geo().keyExtra, 6);
    EXPECT_EQ(geo().keyWidth, 196);
}

TEST_F(WindowGeometryTest, SetWindowRectKeepsTheTextsAndTheClockLiesBelowTheContent) {
    EXPECT_EQ(geo().ClockRect(), CRect(0, 0, 0, 0));  // no main window
    host::ui::testing::UiTestScope ui(1280, 800);
    CWnd w;
    geo().SetLayoutType(2, false);
    geo().SetWindowRect(10, 20, 810, 620);
    EXPECT_EQ(settings_records().screen.texts[T::kScreenWidth], L"800");
    EXPECT_EQ(settings_records().screen.texts[T::kScreenY], L"20");
    EXPECT_EQ(settings_records().screen.windowLeft, 10);
    EXPECT_EQ(geo().x, 10);
    EXPECT_EQ(geo().cy, 600);
    Place(w);
    const RECT saved = content_rect();
    content_rect() = RECT{100, 0, 810, 536};
    EXPECT_EQ(geo().ClockRect(), CRect(100, 536, geo().bottomKeyLefts[0], 599));
    content_rect() = saved;
}

TEST(ParseIntList, ReadsUntilNoNumberBegins) {
    EXPECT_EQ(parse_int_list(L"4,125, 246", L','), (std::vector<int>{4, 125, 246}));
    EXPECT_EQ(parse_int_list(L"4;125", L','), (std::vector<int>{4}));
    EXPECT_TRUE(parse_int_list(L"", L',').empty());
    EXPECT_EQ(parse_int_list(L"1,x,3", L','), (std::vector<int>{1}));
}

}  // namespace
