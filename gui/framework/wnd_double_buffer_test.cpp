#include "gui/framework/wnd_double_buffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "host/ui/backend.h"
#include "host/ui/image.h"
#include "host/ui/testing.h"
#include "testsupport/source_dir.h"

namespace ht = host::ui::testing;

namespace {

// A read-out window: a frame, a caption and a value, drawn into the back buffer.
class Readout : public CWndDoubleBuffer {
public:
    int draws = 0, size_changes = 0, paints = 0;
    CString value = L"100.0 Hz";
    CFont font;
    Readout() { font.CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial"); }
    void OnSizeChanged(int, int) override {
        ++size_changes;
        Draw(m_memDC);
    }
    void Draw(CDC& dc) override {
        ++draws;
        CRect r(0, 0, m_width, m_height);
        dc.FillSolidRect(&r, RGB(0, 0, 0));
        CPen pen(PS_SOLID, 2, RGB(0, 160, 255));
        CPen* old_pen = dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&r);
        dc.SelectObject(old_pen);
        CFont* old_font = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 0));
        dc.DrawText(value, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        dc.SetTextColor(RGB(200, 200, 200));
        dc.TextOut(6, 4, CString(L"Frequency"));
        dc.SelectObject(old_font);
        CBrush green(RGB(0, 200, 0));
        dc.SelectObject(&green);
        dc.Ellipse(m_width - 30, m_height - 30, m_width - 6, m_height - 6);
    }
    void OnPaint() override {
        ++paints;
        CWndDoubleBuffer::OnPaint();
    }
    CDC& mem() { return m_memDC; }
};

class DoubleBuffer : public ::testing::Test {
protected:
    ht::UiTestScope ui{320, 240};
    class Top : public CWnd {} top;
    void SetUp() override {
        ASSERT_TRUE(top.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 240), nullptr, 0));
    }
};

TEST_F(DoubleBuffer, DrawsOnSizeAndPaintsOnlyOnInvalidation) {
    Readout w;
    ASSERT_TRUE(create_child_window(w, &top, CRect(20, 30, 220, 110), 5));
    EXPECT_EQ(w.GetStyle() & 0xFFFF0000u, 0x54000000u);
    EXPECT_EQ(w.size_changes, 1);  // the creation's WM_SIZE
    EXPECT_EQ(w.draws, 1);
    ht::run_until_idle();
    EXPECT_EQ(w.paints, 1);
    ht::run_until_idle();
    EXPECT_EQ(w.paints, 1);  // nothing invalid: no paint
    w.value = L"50.0 Hz";
    w.Redraw();
    w.Redraw();
    ht::run_until_idle();
    EXPECT_EQ(w.paints, 2);  // two redraws, one paint
    EXPECT_EQ(w.draws, 3);   // painting itself never draws
    auto texts = ht::texts(&w);
    EXPECT_NE(ht::find_text(texts, L"50.0 Hz"), nullptr);
    EXPECT_EQ(ht::find_text(texts, L"100.0 Hz"), nullptr);
}

TEST_F(DoubleBuffer, RecordedTextsSitWhereTheyWereDrawn) {
    Readout w;
    ASSERT_TRUE(create_child_window(w, &top, CRect(20, 30, 220, 110), 5));
    ht::run_until_idle();
    CDC probe;
    probe.CreateCompatibleDC(nullptr);
    probe.SelectObject(&w.font);
    const CSize e = probe.GetTextExtent(CString(L"100.0 Hz"));
    auto texts = ht::texts(&w);
    const auto* value = ht::find_text(texts, L"100.0 Hz");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->rect, CRect(CPoint((200 - e.cx) / 2, (80 - e.cy) / 2), e));
    EXPECT_EQ(value->color, RGB(255, 255, 0));
    EXPECT_EQ(value->font_face, L"Arial");
    const auto* caption = ht::find_text(texts, L"Frequency");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->rect.TopLeft(), CPoint(6, 4));
}

TEST_F(DoubleBuffer, ScreenshotMatchesTheStoredReference) {
    Readout w;
    ASSERT_TRUE(create_child_window(w, &top, CRect(20, 30, 220, 110), 5));
    const host::ui::Image shot = ht::screenshot(&w);
    ASSERT_EQ(shot.width(), 200);
    ASSERT_EQ(shot.height(), 80);
    // Not blank: several colours appear.
    std::set<std::uint32_t> colours(shot.pixels().begin(), shot.pixels().end());
    EXPECT_GT(colours.size(), 4u);

    const std::filesystem::path ref = testsupport::source_dir() / "gui/framework/testdata/readout_window.png";
    if (std::getenv("K2_UPDATE_REFERENCES")) {
        ASSERT_TRUE(host::ui::save_png(shot, ref.string()));
    }
    host::ui::Image expected;
    std::string err;
    ASSERT_TRUE(host::ui::load_png(ref.string(), expected, &err)) << err;
    const std::string out = (std::filesystem::path(::testing::TempDir()) / "readout_window.png").string();
    host::ui::save_png(shot, out);
    long over = 0;
    const int worst = host::ui::max_channel_difference(shot, expected, 40, &over);
    ASSERT_GE(worst, 0) << "size differs; see " << out;
    // Font rasterising may differ a little between library versions: a few edge pixels may move.
    EXPECT_LE(over, 80) << "see " << out;
}

TEST_F(DoubleBuffer, ZeroSizeMakesAnEmptyBufferWithoutSizeChange) {
    Readout w;
    ASSERT_TRUE(create_child_window(w, &top, CRect(0, 0, 50, 50), 1));
    w.MoveWindow(0, 0, 0, 0);
    EXPECT_EQ(w.size_changes, 1);
    EXPECT_EQ(w.buffer_width(), 0);
    w.Redraw();  // draws into nothing, no crash
    w.PaintNow();
    w.MoveWindow(0, 0, 60, 40);
    EXPECT_EQ(w.size_changes, 2);
    EXPECT_EQ(w.buffer_width(), 60);
}

TEST_F(DoubleBuffer, PaintNowCopiesAtOnce) {
    Readout w;
    ASSERT_TRUE(create_child_window(w, &top, CRect(0, 0, 100, 60), 1));
    ht::run_until_idle();
    CRect r(0, 0, 100, 60);
    w.mem().FillSolidRect(&r, RGB(9, 8, 7));
    w.PaintNow();
    const auto& s = host::ui::desktop_surface();
    s.flush();
    EXPECT_EQ(s.row(10)[10] & 0xFFFFFFu, 0x090807u);
}

class Owned : public CWndBitmap {
public:
    using CWndBitmap::m_bitmap;
};

TEST_F(DoubleBuffer, BitmapWindowKeepsItsBitmapForEmptySizes) {
    Owned w;
    ASSERT_TRUE(create_child_window(w, &top, CRect(0, 0, 30, 20), 2));
    EXPECT_EQ(w.m_bitmap.GetBitmapDimension(), CSize(30, 20));
    CRect r(0, 0, 30, 20);
    w.MemDC().FillSolidRect(&r, RGB(1, 2, 3));
    w.MoveWindow(0, 0, 0, 10);
    EXPECT_EQ(w.m_bitmap.GetBitmapDimension(), CSize(30, 20));
    EXPECT_EQ(w.MemDC().GetPixel(1, 1), RGB(1, 2, 3));
    w.MoveWindow(0, 0, 40, 25);
    EXPECT_EQ(w.m_bitmap.GetBitmapDimension(), CSize(40, 25));
    w.MemDC().FillSolidRect(&r, RGB(4, 5, 6));
    auto shot = ht::screenshot(&w);
    EXPECT_EQ(shot.pixel(2, 2), RGB(4, 5, 6));
}

TEST_F(DoubleBuffer, FramedWindowKeepsItsChildInsideTheFrame) {
    CWndFramed alone(&top, CRect(0, 0, 40, 40));
    alone.SetFrameColor(RGB(255, 0, 0));
    alone.SetFrameWidth(3);
    auto shot = ht::screenshot(&alone);
    EXPECT_EQ(shot.pixel(20, 20), RGB(255, 0, 0));  // no child: all frame colour

    CWndFramed framed(&top, CRect(100, 100, 200, 160));
    framed.SetFrameColor(RGB(0, 0, 255));
    framed.SetFrameWidth(3);
    Readout inner;
    ASSERT_TRUE(create_child_window(inner, &framed, CRect(0, 0, 10, 10), 1));
    framed.MoveWindow(100, 100, 120, 70);
    CRect rc;
    inner.GetWindowRect(&rc);
    framed.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(3, 3, 117, 67));
    RECT in;
    EXPECT_EQ(framed.GetInnerRect(in), CRect(3, 3, 117, 67));
    shot = ht::screenshot(&framed);
    EXPECT_EQ(shot.pixel(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(shot.pixel(10, 60), RGB(0, 0, 0));  // the child covers the middle
}

}  // namespace
