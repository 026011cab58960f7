#include "host/ui/dc_batch.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/ui/testing.h"

namespace ht = host::ui::testing;
using host::ui::DrawRecord;

namespace {

// Slanted, steep, flat, axis-aligned, zero-length, far-off and clipped lines.
const std::vector<POINT> kEnds = {
    {4, 4},   {50, 20},  {10, 40},  {14, 2},   {30, 5},  {31, 44},  {2, 30},    {60, 31},
    {8, 8},   {8, 36},   {40, 12},  {12, 12},  {25, 25}, {25, 25},  {-900, 10}, {70, 900000},
    {-1, 47}, {70, -20}, {33, 22},  {34, 23},
};

struct Canvas {
    CDC dc;
    CBitmap bmp;
    Canvas() {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, 64, 48);
        dc.SelectObject(&bmp);
        CRect all(0, 0, 64, 48);
        dc.FillSolidRect(&all, RGB(20, 30, 40));
        dc.SetViewportOrg(3, 2);
        dc.IntersectClipRect(1, 1, 56, 42);
        dc.ExcludeClipRect(20, 10, 26, 16);
        bmp.surface()->clear_records();
    }
    std::vector<DrawRecord> Records() const { return bmp.surface()->records_in(CRect(-1000000, -1000000, 1000000, 1000000)); }
    std::vector<COLORREF> Pixels() {
        dc.SetViewportOrg(0, 0);
        dc.SelectClipRgn(nullptr);
        std::vector<COLORREF> out;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) out.push_back(dc.GetPixel(x, y));
        return out;
    }
};

class DcBatch : public ::testing::Test {
protected:
    void SetUp() override { scope_ = std::make_unique<ht::UiTestScope>(200, 100); }
    void TearDown() override {
        host::ui::set_direct_lines(true);
        scope_.reset();
    }
    std::unique_ptr<ht::UiTestScope> scope_;
};

// The batch writes solid pens straight into the picture; Cairo's aliased stroke of each line on
// its own is the reference: the same pixels but for the few a line's edge passes exactly through.
TEST_F(DcBatch, LineSegmentsCoverWhatSeparateStrokesCoverAndRecordEachLine) {
    const int n = static_cast<int>(kEnds.size() / 2);
    for (int width : {1, 2, 3}) {
        Canvas batch, single;
        CPen pen(PS_SOLID, width, RGB(250, 120, 9));
        batch.dc.SelectObject(&pen);
        single.dc.SelectObject(&pen);
        batch.dc.MoveTo(7, 9);
        EXPECT_TRUE(host::ui::LineSegments(batch.dc, kEnds.data(), n));
        EXPECT_EQ(batch.dc.GetCurrentPosition(), CPoint(7, 9));
        const std::vector<DrawRecord> batched = batch.Records();
        host::ui::set_direct_lines(false);
        for (int i = 0; i < n; ++i) {
            single.dc.MoveTo(kEnds[2 * i]);
            single.dc.LineTo(kEnds[2 * i + 1]);
        }
        const std::vector<DrawRecord> separate = single.Records();
        host::ui::set_direct_lines(true);

        ASSERT_EQ(batched.size(), separate.size()) << "width " << width;
        for (std::size_t i = 0; i < batched.size(); ++i) {
            EXPECT_EQ(batched[i].kind, DrawRecord::Line);
            ASSERT_EQ(batched[i].points.size(), 2u);
            for (std::size_t k = 0; k < 2; ++k)
                EXPECT_EQ(CPoint(batched[i].points[k]), CPoint(separate[i].points[k])) << i;
            EXPECT_EQ(batched[i].color, separate[i].color);
            EXPECT_EQ(CRect(batched[i].rect), CRect(separate[i].rect));
        }
        const auto a = batch.Pixels(), b = single.Pixels();
        int differ = 0, drawn = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            differ += a[i] != b[i];
            drawn += b[i] == RGB(250, 120, 9);
        }
        EXPECT_GT(drawn, 200) << "width " << width;
        EXPECT_LE(differ, drawn / 50) << "width " << width;
        // Nothing outside the clip or in its hole.
        for (int y = 12; y < 18; ++y)
            for (int x = 23; x < 29; ++x) EXPECT_EQ(a[static_cast<std::size_t>(y * 64 + x)], RGB(20, 30, 40));
    }
}

TEST_F(DcBatch, EllipsesFillLikeSeparateEllipsesAndRecordEach) {
    const std::vector<RECT> boxes = {{2, 2, 6, 6}, {10, 4, 18, 9}, {30, 30, 26, 22}, {40, 5, 40, 9}, {15, 15, 19, 19}};
    Canvas batch, single;
    CBrush brush(RGB(200, 10, 10));
    for (CDC* dc : {&batch.dc, &single.dc}) {
        dc->SelectObject(&brush);
        dc->SelectStockObject(NULL_PEN);
    }
    EXPECT_TRUE(host::ui::Ellipses(batch.dc, boxes.data(), static_cast<int>(boxes.size())));
    const std::vector<DrawRecord> batched = batch.Records();
    for (const RECT& r : boxes) single.dc.Ellipse(&r);
    const std::vector<DrawRecord> separate = single.Records();
    ASSERT_EQ(batched.size(), separate.size());
    for (std::size_t i = 0; i < batched.size(); ++i) {
        EXPECT_EQ(batched[i].kind, DrawRecord::Ellipse);
        EXPECT_EQ(CRect(batched[i].rect), CRect(separate[i].rect));
        EXPECT_EQ(batched[i].filled, separate[i].filled);
        EXPECT_EQ(batched[i].fill, separate[i].fill);
    }
    EXPECT_EQ(batch.Pixels(), single.Pixels());
}

}  // namespace
