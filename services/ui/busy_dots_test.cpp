#include <gtest/gtest.h>

#include "host/ui/dc.h"
#include "host/ui/testing.h"
#include "platform/localisation/text_sections.h"
#include "services/ui/busy_dots.h"

namespace {

// Columns in [x0, x1) holding any pixel that is not the background.
bool inked(CDC& dc, int x0, int x1, int height, COLORREF background) {
    for (int x = x0; x < x1; ++x)
        for (int y = 0; y < height; ++y)
            if (dc.GetPixel(x, y) != background) return true;
    return false;
}

TEST(BusyDots, DotsRunByHalfSeconds) {
    struct Case {
        DWORD ms;
        const char* text;
    };
    for (const Case& c : {Case{0, ""}, Case{499, ""}, Case{500, "."}, Case{1000, ".."}, Case{1500, "..."},
                          Case{2000, ""}, Case{2600, "."}})
        EXPECT_EQ(CStringA(BusyDots::TextAt(c.ms)), CStringA(c.text)) << c.ms;
}

TEST(BusyDots, PaintsLoadingCentredWithDotsRightOfIt) {
    host::ui::testing::UiTestScope ui{300, 100};
    const int w = 300, h = 40;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, w, h);
    dc.SelectObject(&bmp);
    const BusyDotsStyle style{RGB(0, 0, 64), RGB(255, 255, 255), nullptr};
    const RECT all{0, 0, w, h};
    const int text_width = dc.GetTextExtent(k2210::ir_camera_texts().Loading).cx;
    ASSERT_GT(text_width, 0);
    const int text_right = (w - text_width) / 2 + text_width;

    paint_busy_dots(dc, all, style, CString());
    EXPECT_EQ(dc.GetPixel(0, 0), style.background);
    EXPECT_TRUE(inked(dc, w / 2 - 5, w / 2 + 5, h, style.background));   // the text, centred
    EXPECT_FALSE(inked(dc, text_right + 2, w, h, style.background));    // no dots

    paint_busy_dots(dc, all, style, BusyDots::TextAt(1600));
    EXPECT_TRUE(inked(dc, text_right + 1, text_right + 40, h, style.background));
    EXPECT_FALSE(inked(dc, 0, (w - text_width) / 2 - 2, h, style.background));  // nothing left of the text
}

}  // namespace
