#include "host/ui/dc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/codepage.h"
#include "host/ui/image.h"
#include "host/ui/testing.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ht = host::ui::testing;
using host::ui::DrawRecord;

namespace {

// A memory DC with a 100 x 60 white bitmap.
struct Canvas {
    CDC dc;
    CBitmap bmp;
    Canvas(int w = 100, int h = 60) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, w, h);
        dc.SelectObject(&bmp);
        CRect all(0, 0, w, h);
        dc.FillSolidRect(&all, RGB(255, 255, 255));
    }
};

class Drawing : public ::testing::Test {
protected:
    ht::UiTestScope ui{200, 200};
};

TEST_F(Drawing, FillsRectanglesAndLinesCoverTheirPixelsOnly) {
    Canvas c;
    CRect r(10, 10, 20, 15);
    c.dc.FillSolidRect(&r, RGB(255, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(19, 14), RGB(255, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(20, 14), RGB(255, 255, 255));
    EXPECT_EQ(c.dc.GetPixel(19, 15), RGB(255, 255, 255));
    EXPECT_EQ(c.dc.GetBkColor(), RGB(255, 0, 0));  // FillSolidRect leaves its colour as background
    CBrush gray(RGB(9, 9, 9));
    c.dc.FillRect(&r, &gray);
    EXPECT_EQ(c.dc.GetBkColor(), RGB(255, 0, 0));  // a brush fill does not

    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* old = c.dc.SelectObject(&pen);
    c.dc.MoveTo(30, 5);
    c.dc.LineTo(40, 5);  // the end point is left out
    EXPECT_EQ(c.dc.GetPixel(30, 5), RGB(0, 0, 255));
    EXPECT_EQ(c.dc.GetPixel(39, 5), RGB(0, 0, 255));
    EXPECT_EQ(c.dc.GetPixel(40, 5), RGB(255, 255, 255));
    EXPECT_EQ(c.dc.GetPixel(35, 4), RGB(255, 255, 255));
    c.dc.MoveTo(50, 20);
    c.dc.LineTo(50, 10);  // upwards: 20 down to 11
    EXPECT_EQ(c.dc.GetPixel(50, 20), RGB(0, 0, 255));
    EXPECT_EQ(c.dc.GetPixel(50, 11), RGB(0, 0, 255));
    EXPECT_EQ(c.dc.GetPixel(50, 10), RGB(255, 255, 255));
    c.dc.SelectStockObject(NULL_BRUSH);
    c.dc.Rectangle(60, 30, 70, 40);  // frame only
    EXPECT_EQ(c.dc.GetPixel(60, 30), RGB(0, 0, 255));
    EXPECT_EQ(c.dc.GetPixel(69, 39), RGB(0, 0, 255));
    EXPECT_EQ(c.dc.GetPixel(70, 39), RGB(255, 255, 255));
    EXPECT_EQ(c.dc.GetPixel(65, 35), RGB(255, 255, 255));
    LOGPEN back;
    c.dc.SelectObject(old)->GetLogPen(&back);
    EXPECT_EQ(back.lopnColor, RGB(0, 0, 255));
}

TEST_F(Drawing, FrameRgnPaintsABorderInsideTheRegion) {
    Canvas c;
    c.dc.target()->clear_records();
    CBrush red(RGB(255, 0, 0));
    // An L of two rectangles: the border follows every edge, the inside stays.
    CRgn l, foot;
    l.CreateRectRgn(10, 10, 20, 40);
    foot.CreateRectRgn(10, 30, 50, 40);
    l.CombineRgn(&l, &foot, RGN_OR);
    ASSERT_TRUE(c.dc.FrameRgn(&l, &red, 3, 2));
    struct Case {
        int x, y;
        bool red;
    };
    const Case cases[] = {
        {10, 10, true},  {12, 20, true},  {13, 20, false}, {17, 20, true},  {16, 20, false}, {15, 10, true},
        {15, 11, true},  {15, 12, false}, {30, 30, true},  {30, 31, true},  {30, 32, false}, {30, 38, true},
        {49, 35, true},  {47, 35, true},  {46, 35, false}, {20, 25, false}, {50, 35, false}, {9, 20, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.dc.GetPixel(k.x, k.y) == RGB(255, 0, 0), k.red) << k.x << "," << k.y;
    // Recorded as red fills, all inside the region.
    int fills = 0;
    for (const DrawRecord& r : c.dc.target()->records_in(CRect(0, 0, 100, 60))) {
        if (r.kind != DrawRecord::Fill) continue;
        ++fills;
        EXPECT_EQ(r.fill, RGB(255, 0, 0));
        EXPECT_TRUE(l.region()->contains_rect(r.rect));
    }
    EXPECT_GT(fills, 0);
    // Nothing to frame with: nothing drawn.
    c.dc.target()->clear_records();
    EXPECT_FALSE(c.dc.FrameRgn(&l, &red, 0, 2));
    EXPECT_FALSE(c.dc.FrameRgn(nullptr, &red, 3, 3));
    EXPECT_FALSE(c.dc.FrameRgn(&l, nullptr, 3, 3));
    EXPECT_TRUE(c.dc.target()->records_in(CRect(0, 0, 100, 60)).empty());
}

TEST_F(Drawing, PreviousObjectsComeBackAndOutliveTheirOwners) {
    Canvas c;
    CPen* stock_pen = c.dc.GetCurrentPen();
    LOGPEN lp;
    stock_pen->GetLogPen(&lp);
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 0));
    CPen* before;
    {
        CPen red(PS_SOLID, 3, RGB(255, 0, 0));
        before = c.dc.SelectObject(&red);
        CPen green(PS_SOLID, 1, RGB(0, 255, 0));
        CPen* was_red = c.dc.SelectObject(&green);
        was_red->GetLogPen(&lp);
        EXPECT_EQ(lp.lopnColor, RGB(255, 0, 0));
        EXPECT_EQ(lp.lopnWidth.x, 3);
    }
    // The selected pen's object died with its CPen; the DC still draws with it safely.
    c.dc.MoveTo(0, 50);
    c.dc.LineTo(10, 50);
    EXPECT_EQ(c.dc.GetPixel(5, 50), RGB(0, 255, 0));
    c.dc.SelectObject(before);
    before->GetLogPen(&lp);
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 0));
}

TEST_F(Drawing, ClipSaveAndRestore) {
    Canvas c;
    const int saved = c.dc.SaveDC();
    c.dc.IntersectClipRect(10, 10, 20, 20);
    c.dc.SetViewportOrg(5, 0);
    CRect big(0, 0, 100, 60);
    c.dc.FillSolidRect(&big, RGB(0, 0, 0));
    c.dc.RestoreDC(saved);
    EXPECT_EQ(c.dc.GetPixel(10, 10), RGB(0, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(9, 10), RGB(255, 255, 255));
    EXPECT_EQ(c.dc.GetPixel(20, 19), RGB(255, 255, 255));
    EXPECT_EQ(c.dc.GetViewportOrg(), CPoint(0, 0));
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 5, 5);
    c.dc.SelectClipRgn(&rgn);
    CRect box;
    EXPECT_EQ(c.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 5, 5));
    c.dc.SelectClipRgn(nullptr);
    c.dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 100, 60));
}

TEST_F(Drawing, FontsMapFacesAndScaleWithHeight) {
    EXPECT_EQ(host::ui::map_font_face(L"Arial"), L"Liberation Sans");
    EXPECT_EQ(host::ui::map_font_face(L"calibri"), L"Carlito");
    Canvas c;
    CFont small, big, cell;
    small.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    big.CreateFont(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"Calibri");
    cell.CreateFont(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    c.dc.SelectObject(&small);
    const CSize s = c.dc.GetTextExtent(CString(L"100.0 Hz"));
    TEXTMETRIC tm;
    c.dc.GetTextMetrics(&tm);
    EXPECT_GE(tm.tmHeight, 12);
    EXPECT_LE(tm.tmHeight, 16);
    EXPECT_EQ(s.cy, tm.tmHeight);
    c.dc.SelectObject(&big);
    const CSize b = c.dc.GetTextExtent(CString(L"100.0 Hz"));
    EXPECT_GT(b.cx, s.cx * 3 / 2);
    c.dc.SelectObject(&cell);
    c.dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmHeight, 30);  // positive heights are cell heights, to the pixel
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, 30);
    EXPECT_EQ(c.dc.GetTextExtent(CString(L"Hz")).cy, 30);
    for (int h : {11, 13, 17, 26}) {
        CFont f;
        f.CreateFont(h, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Carlito");
        c.dc.SelectObject(&f);
        c.dc.GetTextMetrics(&tm);
        EXPECT_EQ(tm.tmHeight, h) << h;
    }
    EXPECT_EQ(c.dc.GetTextExtent(CString()).cx, 0);
}

TEST_F(Drawing, TextIsRecordedWhereItLands) {
    Canvas c(200, 100);
    CFont f;
    f.CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    c.dc.SelectObject(&f);
    c.dc.SetTextColor(RGB(255, 255, 0));
    c.dc.SetBkMode(TRANSPARENT);
    const CSize ext = c.dc.GetTextExtent(CString(L"100.0 Hz"));
    struct Case {
        UINT fmt;
        int left, top;
    } cases[] = {
        {DT_SINGLELINE | DT_LEFT | DT_TOP, 10, 20},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 110 - ext.cx, 60 - ext.cy},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 10 + (100 - ext.cx) / 2, 20 + (40 - ext.cy) / 2},
    };
    for (const auto& k : cases) {
        c.bmp.surface()->clear_records();
        CRect r(10, 20, 110, 60);
        c.dc.DrawText(CString(L"100.0 Hz"), &r, k.fmt);
        auto recs = c.bmp.surface()->records_in(CRect(0, 0, 200, 100));
        ASSERT_EQ(recs.size(), 1u) << k.fmt;
        EXPECT_EQ(recs[0].text, L"100.0 Hz");
        EXPECT_EQ(recs[0].rect.TopLeft(), CPoint(k.left, k.top)) << k.fmt;
        EXPECT_EQ(recs[0].color, RGB(255, 255, 0));
        EXPECT_EQ(recs[0].font_face, L"Arial");
        EXPECT_EQ(recs[0].font_weight, FW_BOLD);
    }
    // Something was drawn in the text colour inside the box.
    bool yellow = false;
    for (int y = 20; y < 60 && !yellow; ++y)
        for (int x = 10; x < 110 && !yellow; ++x) yellow = c.dc.GetPixel(x, y) == RGB(255, 255, 0);
    EXPECT_TRUE(yellow);
    // A fill over the text hides its record; prefixes are processed unless told not to.
    CRect all(0, 0, 200, 100);
    c.dc.FillSolidRect(&all, RGB(0, 0, 0));
    c.dc.TextOut(0, 0, CString(L"&File"));
    CRect calc(0, 0, 0, 0);
    const int h = c.dc.DrawText(CString(L"a&&b"), &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(h, ext.cy);
    EXPECT_GT(calc.Width(), 0);
    CRect r2(0, 30, 200, 60);
    c.dc.DrawText(CString(L"&Save"), &r2, DT_SINGLELINE);
    auto recs = c.bmp.surface()->records_in(all);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].kind, DrawRecord::Fill);
    EXPECT_EQ(recs[1].text, L"&File");  // TextOut draws the text as it is
    EXPECT_EQ(recs[2].text, L"Save");
}

// A shape that runs far past the edges is hidden by a fill of the whole surface (what the
// surface shows of it is covered), but not by a fill of only a part of it.
TEST_F(Drawing, AFillOverTheWholeSurfaceHidesShapesReachingBeyondIt) {
    Canvas c(200, 100);
    CRect all(0, 0, 200, 100);
    c.dc.MoveTo(50, -9000);
    c.dc.LineTo(50, 9000);
    ASSERT_EQ(c.bmp.surface()->records_in(all).size(), 2u);  // the first fill and the line
    CRect half(0, 0, 100, 50);
    c.dc.FillSolidRect(&half, RGB(0, 0, 0));
    EXPECT_EQ(c.bmp.surface()->records_in(all).size(), 3u);
    c.dc.FillSolidRect(&all, RGB(0, 0, 0));
    const auto left = c.bmp.surface()->records_in(CRect(-20000, -20000, 20000, 20000));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].kind, DrawRecord::Fill);
}

// Many small cells, as a colour map paints them: a fill hides exactly the cells wholly inside
// it, wherever they lie against the record's tiles, and the rest keep their drawing order.
TEST_F(Drawing, AFillHidesTheCellsWhollyInsideItAndKeepsTheOrderOfTheRest) {
    Canvas c(300, 200);
    auto& s = *c.bmp.surface();
    s.clear_records();
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 300; x += 5) {
            CRect cell(x, y, x + 5, y + 7);
            c.dc.FillSolidRect(&cell, RGB(x % 256, y % 256, 1));
        }
    c.dc.MoveTo(-50, 150);
    c.dc.LineTo(400, 150);  // reaches beyond both edges
    const CRect all(-1000, -1000, 1000, 1000);
    const auto before = s.records_in(all);
    const CRect area(61, 30, 203, 121);
    c.dc.FillSolidRect(&area, RGB(0, 0, 0));
    const auto after = s.records_in(all);
    std::vector<DrawRecord> expected;
    for (const DrawRecord& r : before)
        if (!(r.rect.left >= area.left && r.rect.top >= area.top && r.rect.right <= area.right &&
              r.rect.bottom <= area.bottom))
            expected.push_back(r);
    ASSERT_EQ(after.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(after[i].rect, expected[i].rect) << i;
        EXPECT_EQ(after[i].kind, expected[i].kind) << i;
    }
    EXPECT_EQ(after.back().rect, area);
    EXPECT_LT(after.size(), before.size());
    // A fill of the whole surface leaves only itself, the long line included.
    for (int round = 0; round < 3; ++round) {
        const CRect whole(0, 0, 300, 200);
        c.dc.FillSolidRect(&whole, RGB(9, 9, 9));
        const auto left = s.records_in(all);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].rect, whole);
    }
}

TEST_F(Drawing, MultiLineAndWordBreak) {
    Canvas c(200, 200);
    CRect r(0, 0, 60, 200);
    const int one = c.dc.DrawText(CString(L"x"), &r, DT_CALCRECT);
    CRect r2(0, 0, 60, 200);
    EXPECT_EQ(c.dc.DrawText(CString(L"a\r\nb\nc"), &r2, DT_CALCRECT), 3 * one);
    CRect r3(0, 0, 60, 200);
    const int wrapped = c.dc.DrawText(CString(L"one two three four five six"), &r3, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(wrapped, 2 * one);
    EXPECT_LE(r3.Width(), 60);

    // Centred lines are centred one by one.
    CRect all(0, 0, 200, 200);
    c.dc.FillSolidRect(&all, RGB(255, 255, 255));
    c.dc.SetTextColor(RGB(0, 0, 0));
    CRect box(0, 0, 200, 200);
    c.dc.DrawText(CString(L"i\nWWWWWWWW"), &box, DT_CENTER);
    int min_x = 200, max_x = -1;
    for (int y = 0; y < one; ++y)
        for (int x = 0; x < 200; ++x)
            if (GetRValue(c.dc.GetPixel(x, y)) < 128) min_x = std::min(min_x, x), max_x = std::max(max_x, x);
    ASSERT_GE(max_x, 0);
    EXPECT_NEAR((min_x + max_x) / 2, 100, 3);
}

TEST_F(Drawing, BlitsCopyPixelsAndRecords) {
    Canvas src(40, 40), dst(100, 100);
    CRect all(0, 0, 40, 40);
    src.dc.FillSolidRect(&all, RGB(10, 20, 30));
    CRect key(0, 0, 20, 40);
    src.dc.FillSolidRect(&key, RGB(150, 123, 21));
    src.dc.SetBkMode(TRANSPARENT);
    src.dc.TextOut(22, 5, CString(L"Z"));
    dst.bmp.surface()->clear_records();
    EXPECT_TRUE(dst.dc.BitBlt(50, 50, 40, 40, &src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.dc.GetPixel(50, 50), RGB(150, 123, 21));
    EXPECT_EQ(dst.dc.GetPixel(89, 89), RGB(10, 20, 30));
    EXPECT_EQ(dst.dc.GetPixel(90, 90), RGB(255, 255, 255));
    auto recs = dst.bmp.surface()->records_in(CRect(0, 0, 100, 100));
    auto z = std::find_if(recs.begin(), recs.end(), [](const DrawRecord& r) { return r.text == L"Z"; });
    ASSERT_NE(z, recs.end());
    EXPECT_EQ(z->rect.TopLeft(), CPoint(72, 55));

    EXPECT_TRUE(dst.dc.TransparentBlt(0, 0, 40, 40, &src.dc, 0, 0, 40, 40, RGB(150, 123, 21)));
    EXPECT_EQ(dst.dc.GetPixel(5, 5), RGB(255, 255, 255));  // key colour left out
    EXPECT_EQ(dst.dc.GetPixel(35, 35), RGB(10, 20, 30));
    EXPECT_TRUE(dst.dc.StretchBlt(0, 0, 80, 10, &src.dc, 20, 20, 20, 20, SRCCOPY));
    EXPECT_EQ(dst.dc.GetPixel(79, 9), RGB(10, 20, 30));
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    CRect white(0, 0, 40, 40);
    dst.dc.FillSolidRect(&white, RGB(255, 255, 255));
    EXPECT_TRUE(dst.dc.AlphaBlend(0, 0, 40, 40, &src.dc, 0, 0, 40, 40, half));
    const COLORREF mixed = dst.dc.GetPixel(30, 30);
    EXPECT_NEAR(GetRValue(mixed), (10 + 255) / 2, 2);
    EXPECT_NEAR(GetBValue(mixed), (30 + 255) / 2, 2);
    EXPECT_FALSE(dst.dc.BitBlt(0, 0, 10, 10, nullptr, 0, 0, SRCCOPY));
}

// A keyed picture drawn four times larger: its edge is blended, not a staircase of copied pixels;
// the key still shows what was behind.
TEST_F(Drawing, AScaledTransparentBlitIsFilteredAndLeavesTheKeyOut) {
    const COLORREF key = RGB(255, 0, 255);
    Canvas src(8, 8), dst(32, 32);
    CRect all(0, 0, 8, 8), half(0, 0, 4, 8), back(0, 0, 32, 32);
    src.dc.FillSolidRect(&all, key);
    src.dc.FillSolidRect(&half, RGB(0, 0, 0));
    dst.dc.FillSolidRect(&back, RGB(255, 255, 255));
    EXPECT_TRUE(dst.dc.TransparentBlt(0, 0, 32, 32, &src.dc, 0, 0, 8, 8, key));
    EXPECT_EQ(dst.dc.GetPixel(2, 16), RGB(0, 0, 0));
    EXPECT_EQ(dst.dc.GetPixel(29, 16), RGB(255, 255, 255));
    bool blended = false;
    for (int x = 12; x < 20; ++x) {
        const int r = GetRValue(dst.dc.GetPixel(x, 16));
        blended |= r > 20 && r < 235;
        EXPECT_EQ(GetGValue(dst.dc.GetPixel(x, 16)), r) << x;  // grey: no key colour bleeds in
    }
    EXPECT_TRUE(blended);
}

TEST_F(Drawing, CopyWithinOneBitmapReadsTheOldPixels) {
    Canvas c(50, 10);
    for (int x = 0; x < 50; ++x) c.dc.SetPixel(x, 0, RGB(x, 0, 0));
    c.dc.BitBlt(1, 0, 49, 1, &c.dc, 0, 0, SRCCOPY);  // scroll right by one
    for (int x = 1; x < 50; ++x) ASSERT_EQ(c.dc.GetPixel(x, 0), RGB(x - 1, 0, 0)) << x;
}

TEST_F(Drawing, EmptyAndHugeBitmapsAreHandled) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap empty, huge;
    EXPECT_TRUE(empty.CreateCompatibleBitmap(&dc, 0, 0));
    EXPECT_FALSE(huge.CreateCompatibleBitmap(&dc, 100000, 100000));
    dc.SelectObject(&empty);
    CRect r(0, 0, 10, 10);
    dc.FillSolidRect(&r, RGB(1, 2, 3));  // nothing to draw on: no effect, no crash
    EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);
    dc.TextOut(0, 0, CString(L"x"));
}

TEST_F(Drawing, ShapesDrawInsideTheirBoxes) {
    Canvas c(100, 100);
    CBrush red(RGB(255, 0, 0));
    c.dc.SelectObject(&red);
    c.dc.SelectStockObject(NULL_PEN);
    c.dc.Ellipse(10, 10, 50, 50);
    EXPECT_EQ(c.dc.GetPixel(30, 30), RGB(255, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(11, 11), RGB(255, 255, 255));
    // A pie of the right half (from 12 o'clock counter-clockwise to 6 o'clock is the left half).
    c.dc.Pie(50, 50, 90, 90, 70, 50, 70, 90);
    EXPECT_EQ(c.dc.GetPixel(60, 70), RGB(255, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(80, 70), RGB(255, 255, 255));
    POINT tri[3] = {{0, 99}, {20, 99}, {0, 79}};
    c.dc.Polygon(tri, 3);
    EXPECT_EQ(c.dc.GetPixel(3, 96), RGB(255, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(18, 81), RGB(255, 255, 255));
}

TEST_F(Drawing, WindowDcsAreClippedToTheVisiblePart) {
    class Plain : public CWnd {};
    Plain top, a, b;
    top.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0);
    a.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1);
    b.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(50, 50, 150, 150), &top, 2);
    b.BringWindowToTop();
    ht::run_until_idle();
    {
        CClientDC dc(&b);
        CRect r(0, 0, 100, 100);
        dc.FillSolidRect(&r, RGB(0, 255, 0));
    }
    {
        CClientDC dc(&a);
        CRect r(0, 0, 100, 100);
        dc.FillSolidRect(&r, RGB(255, 0, 0));  // must not paint over b
    }
    auto shot = ht::screenshot_desktop();
    EXPECT_EQ(shot.pixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(shot.pixel(60, 60), RGB(0, 255, 0));
    EXPECT_EQ(shot.pixel(160, 160), RGB(0, 0, 0));
}

TEST_F(Drawing, WindowsRenderOnTheirOwnEvenWhenCoveredOrHidden) {
    class Solid : public CWnd {
    public:
        COLORREF c = 0;
        int paints = 0;
        void OnPaint() override {
            ++paints;
            CPaintDC dc(this);
            CRect r;
            GetClientRect(&r);
            dc.FillSolidRect(&r, c);
            dc.SetBkMode(TRANSPARENT);
            dc.TextOut(2, 2, CString(L"label"));
        }
    };
    Solid top, child, cover;
    top.c = RGB(10, 10, 10);
    child.c = RGB(0, 200, 0);
    cover.c = RGB(200, 0, 0);
    top.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
    child.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(50, 50, 100, 100), &top, 1);
    cover.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);  // on top of all
    ht::run_until_idle();
    EXPECT_EQ(ht::screenshot(&top).pixel(10, 10), RGB(200, 0, 0));  // the screen shows the cover
    std::vector<DrawRecord> recs;
    auto img = host::ui::render_window(&top, &recs);
    ASSERT_EQ(img.width(), 100);
    EXPECT_EQ(img.pixel(70, 70), RGB(0, 200, 0));
    EXPECT_EQ(img.pixel(90, 10), RGB(10, 10, 10));
    EXPECT_EQ(std::count_if(recs.begin(), recs.end(), [](const DrawRecord& r) { return r.text == L"label"; }), 2);
    ht::run_until_idle();  // nothing left waiting on the screen because of the render
    const int paints = top.paints;
    ht::run_until_idle();
    EXPECT_EQ(top.paints, paints);
    top.ShowWindow(SW_HIDE);
    EXPECT_EQ(host::ui::render_window(&top).pixel(70, 70), RGB(0, 200, 0));
}

TEST(DcTransforms, MulDivRoundsAndPointFontsUseTheScreensResolution) {
    EXPECT_EQ(MulDiv(14, 96, 72), 19);  // 18.67
    EXPECT_EQ(MulDiv(-7, 3, 2), -11);   // -10.5: half away from zero
    EXPECT_EQ(MulDiv(1, 2, 0), -1);
    EXPECT_EQ(MulDiv(0x40000000, 8, 1), -1);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    LOGFONTW lf;
    lf.lfHeight = 225;  // 22.5 pt
    wcscpy(lf.lfFaceName, L"Roboto Condensed");
    CFont f;
    ASSERT_TRUE(f.CreatePointFontIndirect(&lf, &dc));
    LOGFONTW out;
    f.GetLogFont(&out);
    EXPECT_EQ(out.lfHeight, -30);
    EXPECT_EQ(host::ui::map_font_face(L"Roboto Condensed"), L"Roboto Condensed");
}

TEST(DcTransforms, AMirrorTransformFlipsWhatIsDrawn) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(20, 10, 1, 32, nullptr);
    dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 20, 10, RGB(0, 0, 0));
    XFORM flip;
    flip.eM11 = -1;
    flip.eDx = 20;
    EXPECT_FALSE(dc.SetWorldTransform(&flip));  // only in the advanced mode
    EXPECT_EQ(dc.SetGraphicsMode(GM_ADVANCED), GM_COMPATIBLE);
    ASSERT_TRUE(dc.SetWorldTransform(&flip));
    dc.FillSolidRect(0, 0, 5, 10, RGB(255, 0, 0));  // the left edge lands on the right
    EXPECT_EQ(dc.SetGraphicsMode(GM_COMPATIBLE), 0);  // not while a transform is set
    XFORM identity;
    dc.SetWorldTransform(&identity);
    EXPECT_EQ(dc.SetGraphicsMode(GM_COMPATIBLE), GM_ADVANCED);
    dc.FillSolidRect(0, 0, 1, 1, RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(17, 5), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(2, 5), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 255, 0));
    XFORM singular;
    singular.eM11 = 0;
    dc.SetGraphicsMode(GM_ADVANCED);
    EXPECT_FALSE(dc.SetWorldTransform(&singular));
}

}  // namespace

namespace {

class RasterOps : public ::testing::Test {
protected:
    ht::UiTestScope ui{200, 200};
};

// A picture with something on it, so that an XOR pass has varied pixels to change.
void paint_stripes(CDC& dc) {
    for (int x = 0; x < 100; x += 10) {
        CRect r(x, 0, x + 5, 60);
        dc.FillSolidRect(&r, RGB(x * 2, 200 - x, 37));
    }
}

std::vector<COLORREF> pixels_of(CDC& dc, int w, int h) {
    std::vector<COLORREF> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(dc.GetPixel(x, y));
    return out;
}

TEST_F(RasterOps, XorPenIsABitwiseXorThatADrawingTwiceUndoes) {
    Canvas c;
    paint_stripes(c.dc);
    const auto before = pixels_of(c.dc, 100, 60);
    CPen pen(PS_SOLID, 1, RGB(0x12, 0x34, 0x56));
    CPen* old = c.dc.SelectObject(&pen);
    const int oldRop = c.dc.SetROP2(R2_XORPEN);
    c.dc.MoveTo(0, 20);
    c.dc.LineTo(100, 20);
    // Each pixel of the line is the old pixel XOR the pen colour.
    EXPECT_EQ(c.dc.GetPixel(2, 20), before[20 * 100 + 2] ^ RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(c.dc.GetPixel(7, 20), RGB(255, 255, 255) ^ RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(c.dc.GetPixel(7, 21), before[21 * 100 + 7]);
    c.dc.MoveTo(0, 20);
    c.dc.LineTo(100, 20);
    // A slanted line and a filled rectangle come back the same way.
    CBrush brush(RGB(200, 10, 99));
    CBrush* oldBrush = c.dc.SelectObject(&brush);
    for (int pass = 0; pass < 2; ++pass) {
        c.dc.MoveTo(3, 2);
        c.dc.LineTo(90, 55);
        c.dc.Rectangle(10, 30, 40, 50);
    }
    EXPECT_EQ(pixels_of(c.dc, 100, 60), before);
    c.dc.SetROP2(R2_NOT);
    c.dc.MoveTo(0, 5);
    c.dc.LineTo(50, 5);
    EXPECT_EQ(c.dc.GetPixel(7, 5), RGB(0, 0, 0));  // white inverted
    c.dc.MoveTo(0, 5);
    c.dc.LineTo(50, 5);
    EXPECT_EQ(pixels_of(c.dc, 100, 60), before);
    c.dc.SetROP2(oldRop);
    c.dc.SelectObject(oldBrush);
    c.dc.SelectObject(old);
}

TEST_F(RasterOps, DottedPensLeaveTheirGapsUnpainted) {
    Canvas c;
    CRect all(0, 0, 100, 60);
    c.dc.FillSolidRect(&all, RGB(10, 20, 30));
    CPen dots(PS_DOT, 1, RGB(250, 250, 0));
    CPen* old = c.dc.SelectObject(&dots);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.MoveTo(0, 10);
    c.dc.LineTo(60, 10);
    int on = 0, off = 0;
    for (int x = 0; x < 60; ++x) {
        const COLORREF p = c.dc.GetPixel(x, 10);
        if (p == RGB(250, 250, 0)) ++on;
        else if (p == RGB(10, 20, 30)) ++off;
    }
    EXPECT_EQ(on + off, 60);  // nothing but the pen and the untouched background
    EXPECT_GT(on, 20);
    EXPECT_GT(off, 20);
    c.dc.SelectObject(old);
}


// The same lines drawn once through the direct 1-pixel path and once stroked by Cairo, on a
// bitmap with an origin and a clip, so that both must agree pixel for pixel.
struct LinePair {
    std::vector<COLORREF> direct, stroked;
    template <class Draw>
    LinePair(bool alpha, Draw draw, int w = 64, int h = 48) {
        for (bool on : {true, false}) {
            host::ui::set_direct_lines(on);
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CBitmap bmp;
            if (alpha)
                bmp.CreateBitmap(w, h, 1, 32, nullptr);
            else
                bmp.CreateCompatibleBitmap(&dc, w, h);
            dc.SelectObject(&bmp);
            CRect all(0, 0, w, h);
            dc.FillSolidRect(&all, RGB(20, 30, 40));
            dc.SetViewportOrg(3, 2);
            dc.IntersectClipRect(2, 1, w - 9, h - 8);
            dc.ExcludeClipRect(20, 10, 26, 16);
            CPen pen(PS_SOLID, 1, RGB(250, 120, 9));
            CPen* old = dc.SelectObject(&pen);
            draw(dc);
            dc.SelectObject(old);
            dc.SetViewportOrg(0, 0);
            dc.SelectClipRgn(nullptr);
            (on ? direct : stroked) = pixels_of(dc, w, h);
        }
        host::ui::set_direct_lines(true);
    }
};

// A column-reduced curve: every column up to its largest sample, down to its smallest, back to
// its last, then a step to the next column (axis-aligned, where the direct path and Cairo's
// stroke agree at every join). Its columns are kept and written together at the end of the
// polyline, in two orders (a few tall columns row by row, many or short ones column by column):
// the pixels Cairo's stroke covers either way.
TEST_F(RasterOps, ADenseCurvesColumnsCoverWhatCairosStrokeCovers) {
    auto curve = [](int columns, int height) {
        std::vector<POINT> p;
        for (int x = 0; x < columns; ++x) {
            const int mid = 150 + static_cast<int>(60 * std::sin(x * 0.05));
            const int half = height / 2 + (x * 7) % 9;
            if (p.empty()) p.push_back(POINT{x, mid});
            p.push_back(POINT{x, mid - half});
            p.push_back(POINT{x, mid + half});
            p.push_back(POINT{x, mid + (x % 5) - 2});
            p.push_back(POINT{x + 1, mid + (x % 5) - 2});
        }
        return p;
    };
    struct Case {
        int columns, height;
    };
    for (const Case& k : {Case{60, 120}, Case{60, 6}, Case{380, 120}}) {
        const std::vector<POINT> p = curve(k.columns, k.height);
        LinePair lines(false, [&](CDC& dc) { dc.Polyline(p.data(), static_cast<int>(p.size())); }, 400, 320);
        EXPECT_EQ(lines.direct, lines.stroked) << k.columns << " columns " << k.height << " high";
        EXPECT_GT(std::count(lines.direct.begin(), lines.direct.end(), RGB(250, 120, 9)), k.columns * (k.height / 2))
            << k.columns << " columns " << k.height << " high";
    }
}

TEST_F(RasterOps, DirectOnePixelLinesCoverWhatCairosStrokeCovers) {
    // Lines in all four directions, two-point polylines, runs with right angles, reversals,
    // repeated points and parts outside the clip, on opaque and alpha bitmaps.
    const std::vector<std::vector<POINT>> shapes = {
        {{5, 5}, {5, 30}, {40, 30}, {40, 8}, {12, 8}},
        {{30, 35}, {30, 3}, {30, 20}, {31, 20}, {31, 44}, {31, 0}},
        {{10, 20}, {10, 20}, {50, 20}, {50, 20}, {50, 25}},
        {{-5, 12}, {70, 12}, {70, 13}, {-5, 13}},
        {{22, 2}, {22, 60}},
        {{45, 9}, {8, 9}},
    };
    for (bool alpha : {false, true}) {
        LinePair lines(alpha, [&](CDC& dc) {
            for (const auto& s : shapes) {
                dc.Polyline(s.data(), static_cast<int>(s.size()));
                dc.MoveTo(s.front());
                for (std::size_t i = 1; i < s.size(); ++i) dc.LineTo(s[i]);
            }
        });
        EXPECT_EQ(lines.direct, lines.stroked) << (alpha ? "alpha" : "opaque");
    }
    // Two-point lines in one PolyPolyline (a dense band's columns, written together in bands of
    // rows): tall columns side by side through the excluded hole and past the clip, a row, a
    // slanted line and a three-point run among them.
    {
        std::vector<POINT> pts;
        std::vector<DWORD> counts;
        for (int x = 14; x < 34; ++x) {
            pts.push_back({x, (x * 7) % 13 - 4});
            pts.push_back({x, 30 + (x * 5) % 25});
            counts.push_back(2);
        }
        for (const POINT p : {POINT{3, 44}, POINT{60, 44}, POINT{40, 3}, POINT{52, 30}}) pts.push_back(p);
        counts.push_back(2);
        counts.push_back(2);
        for (const POINT p : {POINT{45, 5}, POINT{45, 25}, POINT{50, 25}}) pts.push_back(p);
        counts.push_back(3);
        for (bool alpha : {false, true}) {
            LinePair lines(alpha, [&](CDC& dc) {
                dc.PolyPolyline(pts.data(), counts.data(), static_cast<int>(counts.size()));
            });
            EXPECT_EQ(lines.direct, lines.stroked) << "PolyPolyline " << (alpha ? "alpha" : "opaque");
        }
    }
    // Random column runs as a column-reduced curve makes them.
    unsigned seed = 12345;
    auto next = [&seed](int n) { seed = seed * 1103515245u + 12345u; return static_cast<int>((seed >> 16) % static_cast<unsigned>(n)); };
    for (int round = 0; round < 40; ++round) {
        std::vector<POINT> run{{0, 20}};
        for (int k = 0; k < 30; ++k) {
            POINT p = run.back();
            if (next(3) == 0) {
                p.x += 1 + next(3);
            } else {
                p.y = next(50) - 2;
            }
            run.push_back(p);
        }
        LinePair lines(false, [&](CDC& dc) { dc.Polyline(run.data(), static_cast<int>(run.size())); });
        ASSERT_EQ(lines.direct, lines.stroked) << "round " << round;
    }
}

// Solid and gradient fills written straight into the pixels against Cairo's fills of the same
// shapes: the same words (alpha included) and the same records, through an origin, a clip of a
// polygon with a hole, and the surface's edges.
TEST_F(RasterOps, DirectFillsWriteWhatCairosFillsWrite) {
    struct Result {
        std::vector<std::uint32_t> words;
        std::vector<DrawRecord> records;
    };
    auto draw = [](bool direct, bool alpha) {
        host::ui::set_direct_fills(direct);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bmp;
        if (alpha)
            bmp.CreateBitmap(90, 70, 1, 32, nullptr);
        else
            bmp.CreateCompatibleBitmap(&dc, 90, 70);
        dc.SelectObject(&bmp);
        bmp.surface()->clear_records();
        CRect all(0, 0, 90, 70);
        dc.FillSolidRect(&all, RGB(20, 30, 40));
        dc.SetViewportOrg(4, -3);
        const POINT silhouette[] = {{-10, 70}, {0, 20}, {15, 20}, {22, 5}, {30, 40}, {31, 12}, {50, 33}, {70, 8}, {95, 70}};
        CRgn clip;
        clip.CreatePolygonRgn(silhouette, 9, WINDING);
        dc.SelectClipRgn(&clip);
        dc.ExcludeClipRect(35, 30, 45, 50);
        CRect r(-5, 10, 60, 45);
        dc.FillSolidRect(&r, RGB(200, 10, 90));
        TRIVERTEX v[6];
        const int ys[3] = {2, 30, 80};
        const COLORREF cs[3] = {RGB(255, 250, 0), RGB(0, 128, 255), RGB(9, 0, 30)};
        for (int k = 0; k < 3; ++k) {
            for (int e = 0; e < 2; ++e) {
                TRIVERTEX& t = v[2 * k + e];
                t.x = e == 0 ? 10 : 100;
                t.y = e == 0 ? ys[k] : (k < 2 ? ys[k + 1] : ys[k] - 1);
                const COLORREF c = e == 0 ? cs[k] : cs[(k + 1) % 3];
                t.Red = static_cast<COLOR16>(GetRValue(c) << 8);
                t.Green = static_cast<COLOR16>(GetGValue(c) << 8);
                t.Blue = static_cast<COLOR16>(GetBValue(c) << 8);
            }
        }
        std::swap(v[4], v[5]);  // the last band given bottom first, one row high
        GRADIENT_RECT bands[3] = {{0, 1}, {2, 3}, {4, 5}};
        EXPECT_TRUE(dc.GradientFill(v, 6, bands, 3, GRADIENT_FILL_RECT_V));
        // A band wholly inside the clip hides the fill under it from the record.
        dc.SelectClipRgn(nullptr);
        TRIVERTEX small[2] = {v[0], v[1]};
        small[0].x = 60, small[0].y = 40, small[1].x = 80, small[1].y = 60;
        GRADIENT_RECT one{0, 1};
        EXPECT_TRUE(dc.GradientFill(small, 2, &one, 1, GRADIENT_FILL_RECT_V));
        Result out;
        for (int y = 0; y < 70; ++y) {
            const std::uint32_t* row = bmp.surface()->row(y);
            out.words.insert(out.words.end(), row, row + 90);
        }
        out.records = bmp.surface()->records_in(CRect(-1000, -1000, 1000, 1000));
        host::ui::set_direct_fills(true);
        return out;
    };
    for (bool alpha : {false, true}) {
        const Result fast = draw(true, alpha), plain = draw(false, alpha);
        EXPECT_EQ(fast.words, plain.words) << (alpha ? "alpha" : "opaque");
        ASSERT_EQ(fast.records.size(), plain.records.size());
        for (std::size_t i = 0; i < fast.records.size(); ++i) {
            EXPECT_EQ(fast.records[i].kind, plain.records[i].kind) << i;
            EXPECT_EQ(fast.records[i].rect, plain.records[i].rect) << i;
            EXPECT_EQ(fast.records[i].color, plain.records[i].color) << i;
            EXPECT_EQ(fast.records[i].fill, plain.records[i].fill) << i;
        }
        // Something was drawn inside the silhouette and nothing in the hole.
        const auto word = [&](int x, int y) { return fast.words[static_cast<std::size_t>(y * 90 + x)] & 0xFFFFFFu; };
        EXPECT_EQ(word(4 + 5, -3 + 40), 0xC80A5Au);   // the solid fill, left of the gradient
        EXPECT_NE(word(4 + 20, -3 + 25), 0xC80A5Au);  // the gradient over it
        EXPECT_NE(word(4 + 20, -3 + 25), 0x141E28u);
        EXPECT_EQ(word(4 + 40, -3 + 40), 0x141E28u);  // the excluded hole keeps the ground
    }
}

TEST_F(RasterOps, CurvesWithSlantedStepsPaintNothingTheStrokeLeavesOut) {
    // A column-reduced curve: vertical runs joined by slanted steps to the next columns. The
    // direct path writes the steps as 1-pixel bands alone, so it leaves out what Cairo's joins
    // add at sharp turns (a spike, or the inside of a reversal); beyond Cairo's pixels it
    // paints at most one per slanted step, where the band's edge passes within a hair of a
    // pixel centre (Cairo rounds to its fixed-point grid), and only beside a pixel Cairo paints
    // in the same row: the ink never strays.
    const std::vector<POINT> curve = {{4, 10}, {4, 30}, {5, 28}, {5, 6}, {6, 9}, {7, 9}, {7, 35}, {9, 20}, {30, 20}, {31, 38}};
    LinePair lines(false, [&](CDC& dc) {
        dc.Polyline(curve.data(), static_cast<int>(curve.size()));
        auto recs = dc.target()->records_in(CRect(0, 0, 64, 48));
        ASSERT_FALSE(recs.empty());
        EXPECT_EQ(recs.back().kind, DrawRecord::Polyline);
        ASSERT_EQ(recs.back().points.size(), curve.size());
        EXPECT_EQ(recs.back().points[1].x, 4 + 3);
        EXPECT_EQ(recs.back().points[1].y, 30 + 2);
    });
    const COLORREF ground = RGB(20, 30, 40), ink = RGB(250, 120, 9);
    auto at = [](const std::vector<COLORREF>& px, int x, int y) { return px[static_cast<std::size_t>(y * 64 + x)]; };
    int slanted = 0, extra = 0;
    for (std::size_t i = 1; i < curve.size(); ++i)
        if (curve[i].x != curve[i - 1].x && curve[i].y != curve[i - 1].y) ++slanted;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const COLORREF d = at(lines.direct, x, y);
            EXPECT_TRUE(d == ground || d == ink) << x << "," << y;
            if (d == ground || at(lines.stroked, x, y) == ink) continue;
            ++extra;
            EXPECT_TRUE((x > 0 && at(lines.stroked, x - 1, y) == ink) || (x < 63 && at(lines.stroked, x + 1, y) == ink))
                << x << "," << y;
        }
    EXPECT_LE(extra, slanted);
    // Each interior vertex and each vertical run is painted.
    for (std::size_t i = 1; i + 1 < curve.size(); ++i) EXPECT_EQ(at(lines.direct, curve[i].x + 3, curve[i].y + 2), ink) << i;
    for (int y = 12; y < 32; ++y) EXPECT_EQ(at(lines.direct, 7, y), ink) << y;
}

}  // namespace

namespace {

class Regions : public ::testing::Test {
protected:
    ht::UiTestScope ui{200, 200};
};

TEST_F(Regions, PolygonRegionsHoldThePixelsWhoseCentresAreInside) {
    // A triangle: every row's span is what its centre line cuts.
    const POINT tri[] = {{10, 10}, {30, 10}, {10, 30}};
    CRgn r;
    ASSERT_TRUE(r.CreatePolygonRgn(tri, 3, WINDING));
    EXPECT_TRUE(r.PtInRegion(10, 10));
    EXPECT_TRUE(r.PtInRegion(28, 10));   // row 10's centre line runs from 10 to 29.5
    EXPECT_FALSE(r.PtInRegion(29, 10));  // its centre 29.5 is on the edge: outside
    EXPECT_TRUE(r.PtInRegion(10, 28));
    EXPECT_FALSE(r.PtInRegion(10, 29));
    EXPECT_FALSE(r.PtInRegion(9, 15));
    EXPECT_FALSE(r.PtInRegion(25, 25));  // beyond the slanted edge
    CRect box;
    r.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(10, 10, 29, 29));

    // A pentagram: its middle has winding number 2, so winding fills it and alternate leaves it out.
    const POINT star[] = {{50, 0}, {79, 90}, {2, 34}, {98, 34}, {21, 90}};
    CRgn wind, alt;
    wind.CreatePolygonRgn(star, 5, WINDING);
    alt.CreatePolygonRgn(star, 5, ALTERNATE);
    EXPECT_TRUE(wind.PtInRegion(50, 50));
    EXPECT_FALSE(alt.PtInRegion(50, 50));
    EXPECT_TRUE(wind.PtInRegion(50, 10));
    EXPECT_TRUE(alt.PtInRegion(50, 10));  // a point of the star: inside by both rules

    // Degenerate input makes an empty region, never a fault.
    CRgn none, flat;
    EXPECT_TRUE(none.CreatePolygonRgn(tri, 2, WINDING));
    const POINT line[] = {{0, 5}, {50, 5}, {20, 5}};
    flat.CreatePolygonRgn(line, 3, ALTERNATE);
    EXPECT_EQ(none.GetRgnBox(&box), NULLREGION);
    EXPECT_EQ(flat.GetRgnBox(&box), NULLREGION);
    CRgn null;
    null.CreatePolygonRgn(nullptr, 5, WINDING);
    EXPECT_EQ(null.GetRgnBox(&box), NULLREGION);
}

TEST_F(Regions, APolygonClipLimitsAGradientFillToTheSilhouette) {
    Canvas c;
    c.dc.target()->clear_records();
    // A silhouette with a peak, as a cascade line is clipped.
    const POINT shape[] = {{0, 60}, {0, 50}, {20, 50}, {30, 10}, {40, 50}, {100, 50}, {100, 60}};
    CRgn clip;
    clip.CreatePolygonRgn(shape, 7, WINDING);
    c.dc.SelectClipRgn(&clip);
    TRIVERTEX v[2];
    v[0].x = 0, v[0].y = 10, v[0].Red = 0xFF00, v[0].Green = 0, v[0].Blue = 0;
    v[1].x = 100, v[1].y = 60, v[1].Red = 0, v[1].Green = 0, v[1].Blue = 0xFF00;
    GRADIENT_RECT g{0, 1};
    ASSERT_TRUE(c.dc.GradientFill(v, 2, &g, 1, GRADIENT_FILL_RECT_V));
    c.dc.SelectClipRgn(nullptr);

    EXPECT_GE(GetRValue(c.dc.GetPixel(30, 12)), 240);    // near the peak's tip: nearly the top colour
    EXPECT_EQ(c.dc.GetPixel(50, 40), RGB(255, 255, 255)); // outside the silhouette
    EXPECT_EQ(c.dc.GetPixel(10, 45), RGB(255, 255, 255));
    EXPECT_EQ(c.dc.GetPixel(70, 59), RGB(0, 0, 255));    // the bottom row: the bottom colour
    // Every row is one colour, from red down to blue.
    int lastBlue = -1;
    for (int y = 12; y < 60; ++y) {
        const COLORREF p = c.dc.GetPixel(30, y);
        EXPECT_EQ(GetGValue(p), 0) << y;
        EXPECT_NEAR(GetRValue(p) + GetBValue(p), 255, 2) << y;
        EXPECT_GE(static_cast<int>(GetBValue(p)), lastBlue) << y;
        lastBlue = GetBValue(p);
        if (y >= 50) {
            EXPECT_EQ(c.dc.GetPixel(5, y), p) << y;
            EXPECT_EQ(c.dc.GetPixel(90, y), p) << y;
        }
    }
    EXPECT_NEAR(GetBValue(c.dc.GetPixel(30, 35)), 128, 4);
    // The fill is on record with its rectangle and both colours.
    const auto recs = c.dc.target()->records_in(CRect(0, 0, 100, 60));
    const auto g_rec = std::find_if(recs.begin(), recs.end(), [](const DrawRecord& r) { return r.kind == DrawRecord::Gradient; });
    ASSERT_NE(g_rec, recs.end());
    EXPECT_EQ(g_rec->rect, CRect(0, 10, 100, 60));
    EXPECT_EQ(g_rec->color, RGB(255, 0, 0));
    EXPECT_EQ(g_rec->fill, RGB(0, 0, 255));

    // Only the vertical mode is known; a bad vertex index draws nothing.
    GRADIENT_RECT bad{0, 2};
    EXPECT_FALSE(c.dc.GradientFill(v, 2, &bad, 1, GRADIENT_FILL_RECT_V));
    EXPECT_FALSE(c.dc.GradientFill(v, 2, &g, 1, GRADIENT_FILL_RECT_H));
    // Vertices given bottom first: the colours stay with their rows.
    Canvas d;
    std::swap(v[0], v[1]);
    ASSERT_TRUE(d.dc.GradientFill(v, 2, &g, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(d.dc.GetPixel(50, 10), RGB(255, 0, 0));
    EXPECT_EQ(d.dc.GetPixel(50, 59), RGB(0, 0, 255));
    v[0].y = 20, v[1].y = 21;  // one row: the upper colour
    ASSERT_TRUE(d.dc.GradientFill(v, 2, &g, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(d.dc.GetPixel(50, 20), RGB(0, 0, 255));
}

// The polygon's bands written without records against the region it stands for selected as the
// clip: the same pixels, for a cascade's spiky silhouette, a star by both fill rules, through a
// viewport origin (a region ignores it), with a clip of the caller's that the polygon replaces
// and that is back afterwards.
TEST_F(Regions, AGradientInAPolygonPaintsWhatItsRegionAsTheClipPaints) {
    const POINT spiky[] = {{2, 58}, {2, 40}, {9, 12}, {10, 44}, {11, 3}, {30, 41}, {31, 39}, {55, 20}, {56, 47},
                           {80, 30}, {99, 58}};
    const POINT star[] = {{50, 0}, {79, 59}, {2, 22}, {98, 22}, {21, 59}};
    struct Case {
        const char* name;
        const POINT* pts;
        int n, mode;
    };
    const Case cases[] = {{"spiky", spiky, 11, WINDING}, {"star winding", star, 5, WINDING}, {"star alternate", star, 5, ALTERNATE}};
    TRIVERTEX v[4];
    const COLORREF cs[4] = {RGB(255, 250, 0), RGB(0, 128, 255), RGB(0, 128, 255), RGB(9, 0, 30)};
    const int ys[4] = {5, 30, 30, 57};
    for (int k = 0; k < 4; ++k) {
        v[k].x = k % 2 == 0 ? 0 : 100;
        v[k].y = ys[k];
        v[k].Red = static_cast<COLOR16>(GetRValue(cs[k]) << 8);
        v[k].Green = static_cast<COLOR16>(GetGValue(cs[k]) << 8);
        v[k].Blue = static_cast<COLOR16>(GetBValue(cs[k]) << 8);
    }
    GRADIENT_RECT bands[2] = {{0, 1}, {2, 3}};
    for (const Case& t : cases) {
        std::vector<COLORREF> got[2];
        for (int way = 0; way < 2; ++way) {
            host::ui::set_draw_recording(false);
            Canvas c;
            c.dc.SetViewportOrg(3, -2);
            c.dc.IntersectClipRect(0, 0, 40, 60);
            if (way == 0) {
                EXPECT_TRUE(c.dc.GradientFillInPolygon(t.pts, t.n, t.mode, v, 4, bands, 2)) << t.name;
            } else {
                CRgn r;
                r.CreatePolygonRgn(t.pts, t.n, t.mode);
                const int saved = c.dc.SaveDC();
                c.dc.SelectClipRgn(&r);
                EXPECT_TRUE(c.dc.GradientFill(v, 4, bands, 2, GRADIENT_FILL_RECT_V));
                c.dc.RestoreDC(saved);
            }
            // The caller's clip is back: this fill stops at its right edge.
            CRect all(-10, -10, 200, 200);
            c.dc.FillSolidRect(&all, RGB(1, 2, 3));
            c.dc.SetViewportOrg(0, 0);
            got[way] = pixels_of(c.dc, 100, 60);
            host::ui::set_draw_recording(true);
        }
        EXPECT_EQ(got[0], got[1]) << t.name;
        EXPECT_EQ(got[0][30 * 100 + 20], RGB(1, 2, 3)) << t.name;
        EXPECT_NE(got[0][30 * 100 + 60], RGB(1, 2, 3)) << t.name;
    }
    // Too few points or a vertex out of range: nothing drawn.
    Canvas c;
    EXPECT_FALSE(c.dc.GradientFillInPolygon(spiky, 2, WINDING, v, 4, bands, 2));
    GRADIENT_RECT bad{0, 4};
    EXPECT_FALSE(c.dc.GradientFillInPolygon(spiky, 11, WINDING, v, 4, &bad, 1));
    EXPECT_EQ(pixels_of(c.dc, 100, 60), std::vector<COLORREF>(100 * 60, RGB(255, 255, 255)));
}

TEST_F(RasterOps, AnXorPolygonDrawnTwiceLeavesNeitherPixelsNorRecords) {
    Canvas c;
    paint_stripes(c.dc);
    c.dc.target()->clear_records();
    const auto before = pixels_of(c.dc, 100, 60);
    CPen pen(PS_SOLID, 1, RGB(0x40, 0x80, 0x20));
    CBrush brush(RGB(0x20, 0x10, 0x90));
    CPen* oldPen = c.dc.SelectObject(&pen);
    CBrush* oldBrush = c.dc.SelectObject(&brush);
    const int oldRop = c.dc.SetROP2(R2_XORPEN);
    const POINT slice[] = {{20, 55}, {25, 30}, {40, 12}, {60, 20}, {70, 55}};
    c.dc.Polygon(slice, 5);
    EXPECT_EQ(c.dc.GetPixel(45, 40), before[40 * 100 + 45] ^ RGB(0x20, 0x10, 0x90));  // inside: the brush XORed
    EXPECT_EQ(c.dc.GetPixel(90, 40), before[40 * 100 + 90]);
    auto recs = c.dc.target()->records_in(CRect(0, 0, 100, 60));
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].kind, DrawRecord::Polygon);
    EXPECT_TRUE(recs[0].xored);
    c.dc.Polygon(slice, 5);
    EXPECT_EQ(pixels_of(c.dc, 100, 60), before);
    EXPECT_TRUE(c.dc.target()->records_in(CRect(0, 0, 100, 60)).empty());
    // Another polygon does not take the first one's record away.
    const POINT other[] = {{20, 55}, {25, 30}, {40, 14}, {60, 20}, {70, 55}};
    c.dc.Polygon(slice, 5);
    c.dc.Polygon(other, 5);
    EXPECT_EQ(c.dc.target()->records_in(CRect(0, 0, 100, 60)).size(), 2u);
    c.dc.SetROP2(oldRop);
    c.dc.SelectObject(oldBrush);
    c.dc.SelectObject(oldPen);
}

}  // namespace

namespace {

// The pixels of `text` drawn black on white in a 12-pixel font of `face`.
std::vector<COLORREF> drawn_pixels(const wchar_t* face, const wchar_t* text) {
    Canvas c(60, 20);
    LOGFONTW lf{};
    lf.lfHeight = -12;
    wcscpy(lf.lfFaceName, face);
    CFont f;
    EXPECT_TRUE(f.CreateFontIndirect(&lf));
    c.dc.SelectObject(&f);
    c.dc.SetTextColor(RGB(0, 0, 0));
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.TextOut(2, 2, CString(text));
    // Cut to the inked box: a run in another face keeps the line's baseline, not its own.
    int left = 60, top = 20, right = -1, bottom = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            if (c.dc.GetPixel(x, y) != RGB(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    std::vector<COLORREF> out;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) out.push_back(c.dc.GetPixel(x, y));
    out.push_back(static_cast<COLORREF>(right - left));
    return out;
}

}  // namespace

// The angle units' superscript letters blur into other letters at small sizes in Carlito and
// Liberation: whatever the face asked for, they are drawn from DejaVu Sans; other letters are not.
TEST_F(Drawing, SuperscriptModifierLettersAreDrawnFromDejaVuSans) {
    for (const wchar_t* face : {L"Calibri", L"Arial"}) {
        SCOPED_TRACE(host::to_utf8(face));
        EXPECT_EQ(drawn_pixels(face, L"\u1D42\u1D3F"), drawn_pixels(L"DejaVu Sans", L"\u1D42\u1D3F"));
        EXPECT_EQ(drawn_pixels(face, L"\u1D2C\u1D3F"), drawn_pixels(L"DejaVu Sans", L"\u1D2C\u1D3F"));
        EXPECT_NE(drawn_pixels(face, L"WR"), drawn_pixels(L"DejaVu Sans", L"WR"));
    }
}
