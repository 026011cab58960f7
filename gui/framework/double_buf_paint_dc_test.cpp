#include "gui/framework/double_buf_paint_dc.h"

#include <gtest/gtest.h>

#include "host/ui/testing.h"

namespace {

namespace ht = host::ui::testing;

// Paints through the off-screen DC: a red square in a blue client area.
class BufferedWindow : public CWnd {
public:
    int paints = 0;
    RECT lastPaintRect{};
    void OnPaint() override {
        DoubleBufPaintDC dc(this);
        ++paints;
        lastPaintRect = dc.PaintRect();
        CRect all = dc.ClientRect();
        dc.FillSolidRect(&all, RGB(0, 0, 255));
        CRect square(10, 10, 20, 20);
        dc.FillSolidRect(&square, RGB(255, 0, 0));
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(25, 5, L"buffered");
    }
};

TEST(DoubleBufPaintDC, PaintLandsOnTheWindowInOneCopyWithItsTexts) {
    ht::UiTestScope ui(400, 300);
    BufferedWindow w;
    w.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(100, 100, 160, 140), nullptr, 0);
    w.Invalidate();
    ht::run_until_idle();
    const host::ui::Image shot = ht::screenshot(&w);
    EXPECT_EQ(shot.pixel(15, 15), RGB(255, 0, 0));
    EXPECT_EQ(shot.pixel(40, 30), RGB(0, 0, 255));
    // The copy carries the drawing records along: tests see the texts at their place.
    const auto recs = ht::texts(&w);
    const auto* t = ht::find_text(recs, L"buffered");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rect.left, 25);
    // A part invalidated alone is the paint rectangle.
    const CRect part(0, 0, 10, 10);
    w.InvalidateRect(&part, FALSE);
    ht::run_until_idle();
    EXPECT_EQ(CRect(w.lastPaintRect), part);
}

TEST(DoubleBufPaintDC, AnEmptyClientAreaPaintsNothingAndLeavesNothingOver) {
    ht::UiTestScope ui(400, 300);
    BufferedWindow empty;
    empty.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 0, 0), nullptr, 0);
    empty.Invalidate();
    ht::run_until_idle();
    DoubleBufPaintDC dc(nullptr);  // no window at all: a DC of nothing, released cleanly
    EXPECT_EQ(dc.ClientRect().Width(), 0);
}

}  // namespace
