// What the drawing records count as shown after later paints: the rule of Surface::record.
#include "host/ui/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/ui/dc.h"
#include "host/ui/testing.h"

namespace ht = host::ui::testing;
using host::ui::DrawRecord;

namespace {

struct Canvas {
    CDC dc;
    CBitmap bmp;
    explicit Canvas(int w = 200, int h = 100) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, w, h);
        dc.SelectObject(&bmp);
        CRect all(0, 0, w, h);
        dc.FillSolidRect(&all, RGB(255, 255, 255));
        dc.SetBkMode(TRANSPARENT);
    }
    std::vector<DrawRecord> Records() const { return bmp.surface()->records_in(CRect(-1000, -1000, 1000, 1000)); }
    int Count(const std::wstring& text) const {
        const auto recs = Records();
        return static_cast<int>(std::count_if(recs.begin(), recs.end(), [&](const DrawRecord& r) { return r.text == text; }));
    }
    CRect TextRect(const std::wstring& text) const {
        for (const DrawRecord& r : Records())
            if (r.text == text) return r.rect;
        return CRect();
    }
};

class CoverRule : public ::testing::Test {
protected:
    ht::UiTestScope ui{400, 300};
};

// A fill over any part of a text hides it (an old read-out under a new one); a line or a fill
// stays until all of it is covered.
TEST_F(CoverRule, AnOpaquePaintOverPartOfATextHidesItButLeavesAPartlyCoveredLine) {
    struct Case {
        const char* what;
        int dx, dy;  // where the 6 x 6 fill sits against the text's top-left corner
        bool textShown;
    } cases[] = {
        {"over its first letter", 1, 1, false},
        {"across its bottom edge", 3, 10, false},
        {"just beside it", -7, 0, true},
        {"just below it", 0, 40, true},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.dc.TextOut(40, 20, CString(L"24.75 Hz"));
        canvas.dc.MoveTo(0, 70);
        canvas.dc.LineTo(200, 70);
        const CRect text = canvas.TextRect(L"24.75 Hz");
        ASSERT_FALSE(text.IsRectEmpty());
        CRect fill(text.left + c.dx, text.top + c.dy, text.left + c.dx + 6, text.top + c.dy + 6);
        canvas.dc.FillSolidRect(&fill, RGB(0, 0, 0));
        CRect part(50, 65, 60, 75);
        canvas.dc.FillSolidRect(&part, RGB(0, 0, 0));
        EXPECT_EQ(canvas.Count(L"24.75 Hz"), c.textShown ? 1 : 0) << c.what;
        const auto recs = canvas.Records();
        EXPECT_TRUE(std::any_of(recs.begin(), recs.end(), [](const DrawRecord& r) { return r.kind == DrawRecord::Line; }))
            << c.what;
    }
}

// A text drawn again at its place mends what was painted over, as far as the new drawing
// reaches; a different text there does not bring the old one back.
TEST_F(CoverRule, TheSameTextDrawnAgainMendsItAndOnlyWhereItIsDrawn) {
    Canvas canvas;
    canvas.dc.TextOut(40, 20, CString(L"START"));
    const CRect text = canvas.TextRect(L"START");
    CRect left(text.left, text.top, text.left + 4, text.bottom);
    CRect right(text.right - 4, text.top, text.right, text.bottom);
    canvas.dc.FillSolidRect(&left, RGB(255, 255, 255));
    canvas.dc.FillSolidRect(&right, RGB(255, 255, 255));
    ASSERT_EQ(canvas.Count(L"START"), 0);

    // Redrawn within a clip that reaches only the left part: the right part stays painted over.
    canvas.dc.SaveDC();
    canvas.dc.IntersectClipRect(&left);
    canvas.dc.TextOut(40, 20, CString(L"START"));
    canvas.dc.RestoreDC(-1);
    EXPECT_EQ(canvas.Count(L"START"), 0);
    canvas.dc.SaveDC();
    canvas.dc.IntersectClipRect(&right);
    canvas.dc.TextOut(40, 20, CString(L"STOP"));  // another text: no mend
    canvas.dc.RestoreDC(-1);
    EXPECT_EQ(canvas.Count(L"START"), 0);
    canvas.dc.SaveDC();
    canvas.dc.IntersectClipRect(&right);
    canvas.dc.TextOut(40, 20, CString(L"START"));
    canvas.dc.RestoreDC(-1);
    EXPECT_EQ(canvas.Count(L"START"), 1);  // whole again, and one record, not two
}

// A window over part of a text: the text is not shown while the window is there, and is again
// once the window is gone and the text's window has repainted the uncovered part. A double-buffered
// window copies its records only where its copy shows.
TEST_F(CoverRule, AWindowOverPartOfATextHidesItUntilItGoes) {
    class Label : public CWnd {
    public:
        bool buffered = false;
        void OnPaint() override {
            CPaintDC dc(this);
            CRect r;
            GetClientRect(&r);
            if (!buffered) {
                dc.FillSolidRect(&r, RGB(0, 0, 80));
                dc.SetBkMode(TRANSPARENT);
                dc.TextOut(10, 10, CString(L"Speed 24.75 Hz"));
                return;
            }
            CDC mem;
            mem.CreateCompatibleDC(&dc);
            CBitmap bmp;
            bmp.CreateCompatibleBitmap(&dc, r.Width(), r.Height());
            CBitmap* old = mem.SelectObject(&bmp);
            mem.FillSolidRect(&r, RGB(0, 0, 80));
            mem.SetBkMode(TRANSPARENT);
            mem.TextOut(10, 10, CString(L"Speed 24.75 Hz"));
            dc.BitBlt(0, 0, r.Width(), r.Height(), &mem, 0, 0, SRCCOPY);
            mem.SelectObject(old);
        }
    };
    class Popup : public CWnd {
    public:
        void OnPaint() override {
            CPaintDC dc(this);
            CRect r;
            GetClientRect(&r);
            dc.FillSolidRect(&r, RGB(200, 200, 200));
        }
    };
    for (bool buffered : {false, true}) {
        Label label;
        label.buffered = buffered;
        label.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0);
        ht::run_until_idle();
        const auto texts = ht::texts(&label);
        const DrawRecord* shown = ht::find_text(texts, L"Speed 24.75 Hz");
        ASSERT_NE(shown, nullptr) << buffered;
        const CRect text = shown->rect;

        Popup popup;
        const CRect over(text.left + 20, text.top + 2, text.left + 60, text.top + 60);
        popup.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, over, nullptr, 0);
        ht::run_until_idle();
        EXPECT_EQ(ht::find_text(ht::texts(&label), L"Speed 24.75 Hz"), nullptr) << buffered;
        // The label repaints all of itself while the popup stays: its text still shows only in part.
        label.Invalidate();
        ht::run_until_idle();
        EXPECT_EQ(ht::find_text(ht::texts(&label), L"Speed 24.75 Hz"), nullptr) << buffered;

        popup.DestroyWindow();
        ht::run_until_idle();
        EXPECT_NE(ht::find_text(ht::texts(&label), L"Speed 24.75 Hz"), nullptr) << buffered;
        label.DestroyWindow();
        ht::run_until_idle();
    }
}

// A text reaching past its window's edge is cut: cut_texts_in names it. One drawn in a hole a
// window above leaves in the clip is not cut, only hidden for now.
TEST_F(CoverRule, ATextPastItsWindowsEdgeIsCutAndOneUnderAWindowAboveIsNot) {
    class Label : public CWnd {
    public:
        int x = 10;
        void OnPaint() override {
            CPaintDC dc(this);
            CRect r;
            GetClientRect(&r);
            dc.FillSolidRect(&r, RGB(0, 0, 80));
            dc.SetBkMode(TRANSPARENT);
            dc.TextOut(x, 10, CString(L"Speed 24.75 Hz"));
        }
    };
    class Popup : public CWnd {
    public:
        void OnPaint() override {
            CPaintDC dc(this);
            CRect r;
            GetClientRect(&r);
            dc.FillSolidRect(&r, RGB(200, 200, 200));
        }
    };
    const auto named = [](const std::vector<DrawRecord>& recs) { return ht::find_text(recs, L"Speed 24.75 Hz") != nullptr; };
    Popup popup;
    popup.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(40, 0, 60, 100), nullptr, 0);
    Label label;
    label.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 60), nullptr, 0);
    popup.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ht::run_until_idle();
    EXPECT_FALSE(named(ht::desktop_drawing()));
    EXPECT_FALSE(named(ht::desktop_cut_texts()));

    label.x = 150;  // past the right edge at 200
    label.Invalidate();
    ht::run_until_idle();
    EXPECT_TRUE(named(ht::desktop_cut_texts()));
    const auto drawn = ht::desktop_drawing();
    const DrawRecord* shown = ht::find_text(drawn, L"Speed 24.75 Hz");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->cut);
    label.DestroyWindow();
    popup.DestroyWindow();
    ht::run_until_idle();
}

}  // namespace

// A scroll moves the texts wholly inside its area along with the pixels and drops those it
// would carry across the area's edge; a paint at a text's new place then hides it there.
TEST_F(CoverRule, AScrollCarriesTheTextsInsideItsAreaAndDropsThoseLeavingIt) {
    Canvas canvas;
    canvas.dc.TextOut(20, 72, CString(L"inside"));
    canvas.dc.TextOut(20, 20, CString(L"leaving"));
    canvas.dc.TextOut(120, 72, CString(L"beside"));
    const CRect inside = canvas.TextRect(L"inside"), beside = canvas.TextRect(L"beside");
    ASSERT_FALSE(inside.IsRectEmpty());
    ASSERT_LT(inside.bottom, 100);
    canvas.bmp.surface()->scroll(CRect(0, 0, 100, 100), 0, -40);
    CRect moved = inside;
    moved.OffsetRect(0, -40);
    EXPECT_EQ(canvas.TextRect(L"inside"), moved);
    EXPECT_EQ(canvas.Count(L"leaving"), 0);
    EXPECT_EQ(canvas.TextRect(L"beside"), beside);
    canvas.dc.FillSolidRect(&moved, RGB(0, 0, 0));
    EXPECT_EQ(canvas.Count(L"inside"), 0);
    EXPECT_EQ(canvas.Count(L"beside"), 1);
}

// The areas the display is given: far ones stay apart, overlapping or near ones become one, one
// inside another adds nothing, what lies beyond the surface is cut off, and taking them empties
// the list.
TEST(ChangedAreas, FarOnesStayApartNearOrOverlappingOnesJoinAndTheyAreCutToTheSurface) {
    host::ui::Surface s(400, 300, false);
    EXPECT_FALSE(s.has_changes());
    s.note_changed(CRect(10, 10, 40, 40));
    s.note_changed(CRect(300, 200, 330, 230));
    s.note_changed(CRect(15, 15, 20, 20));   // inside the first
    s.note_changed(CRect(35, 30, 60, 50));   // overlaps the first
    s.note_changed(CRect(330, 200, 340, 230));  // touches the second
    s.note_changed(CRect(390, 290, 500, 400));  // reaches past the surface
    s.note_changed(CRect(500, 10, 600, 20));    // wholly beyond it
    ASSERT_TRUE(s.has_changes());
    auto areas = s.take_changes();
    std::sort(areas.begin(), areas.end(), [](const CRect& a, const CRect& b) { return a.left < b.left; });
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0], CRect(10, 10, 60, 50));
    EXPECT_EQ(areas[1], CRect(300, 200, 340, 230));
    EXPECT_EQ(areas[2], CRect(390, 290, 400, 300));
    EXPECT_FALSE(s.has_changes());
    EXPECT_TRUE(s.take_changes().empty());
    // The same area again after a take is noted again.
    s.note_changed(CRect(10, 10, 40, 40));
    EXPECT_EQ(s.take_changes(), std::vector<CRect>{CRect(10, 10, 40, 40)});
}

// However many scattered areas a frame draws, the display gets a few disjoint ones holding all.
TEST(ChangedAreas, ManyScatteredAreasBecomeAFewDisjointOnesThatHoldThemAll) {
    host::ui::Surface s(1280, 800, false);
    std::vector<CRect> noted;
    for (int i = 0; i < 60; ++i) {
        const int x = (i * 397) % 1200, y = (i * 211) % 760;
        noted.emplace_back(x, y, x + 8 + i % 5, y + 6 + i % 7);
        s.note_changed(noted.back());
    }
    const auto areas = s.take_changes();
    ASSERT_FALSE(areas.empty());
    EXPECT_LE(areas.size(), host::ui::Surface::kMaxChangedAreas);
    for (std::size_t a = 0; a < areas.size(); ++a)
        for (std::size_t b = a + 1; b < areas.size(); ++b) {
            CRect both;
            EXPECT_FALSE(::IntersectRect(&both, &areas[a], &areas[b])) << a << " and " << b << " overlap";
        }
    for (const CRect& r : noted) {
        const bool held = std::any_of(areas.begin(), areas.end(), [&](const CRect& a) {
            return r.left >= a.left && r.top >= a.top && r.right <= a.right && r.bottom <= a.bottom;
        });
        EXPECT_TRUE(held) << r.left << "," << r.top;
    }
}
