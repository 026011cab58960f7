#include "gui/graphs/graph_oil.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph_test_util.h"

using host::ui::DrawRecord;

namespace {

COLORREF colour_of(const CBrush& b) {
    LOGBRUSH lb{};
    b.GetLogBrush(&lb);
    return lb.lbColor;
}

class GraphOilTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;

    // The meter's segment fills, left to right, of the last picture.
    static std::vector<DrawRecord> Segments(CWndDoubleBuffer& w, CDC& dc, const RECT& meter) {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : dc.target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
            if (r.kind != DrawRecord::Fill || CRect(r.rect) == CRect(meter)) continue;
            if (r.rect.left >= meter.left && r.rect.right <= meter.right && r.rect.bottom == meter.bottom)
                out.push_back(r);
        }
        (void)w;
        return out;
    }
    static int Lit(const std::vector<DrawRecord>& segs) {
        const COLORREF off = colour_of(theme::levelBarOffBrush);
        int n = 0;
        for (const DrawRecord& r : segs) n += r.fill != off ? 1 : 0;
        return n;
    }
};

TEST_F(GraphOilTest, TheLevelLightsSegmentsFromTheLeft) {
    struct Case {
        double level;
        int lit;
    };
    const Case cases[] = {{0.0, 0}, {-3.0, 0}, {2.0, 1}, {0.01, 1}, {12.5, 3}, {50.0, 10},
                          {100.0, 20}, {250.0, 20}, {std::nan(""), 0}};
    CGraphOil g;
    create_child_window(g, &canvas.main, CRect(0, 0, 600, 200), 1);
    for (const Case& c : cases) {
        EXPECT_EQ(CGraphOil::LitSegments(c.level), c.lit) << c.level;
        g.SetLevel(c.level);
        g.BackBuffer().target()->clear_records();
        g.DrawMeter();
        const auto segs = Segments(g, g.BackBuffer(), g.MeterRect());
        ASSERT_EQ(segs.size(), 20u) << c.level;
        EXPECT_EQ(Lit(segs), c.lit) << c.level;
        // The lit ones are the first, each in its own colour of the table.
        for (int i = 0; i < c.lit; ++i)
            EXPECT_EQ(segs[static_cast<std::size_t>(i)].fill, colour_of(theme::levelBarBrushes[static_cast<std::size_t>(i)]));
    }
}

TEST_F(GraphOilTest, SegmentsRiseAsAWedgeWithGapsAndSingleColourUsesTheFirstBrush) {
    CGraphOil g;
    // 600 x 16: pictures take (4*16-24)/3 = 13 pixels, the meter 10 pixels high.
    create_child_window(g, &canvas.main, CRect(0, 0, 600, 16), 1);
    const CRect meter(g.MeterRect());
    EXPECT_EQ(meter, CRect(19, 3, 597, 13));
    g.SetSingleColour(true);
    g.SetLevel(100.0);
    g.BackBuffer().target()->clear_records();
    g.DrawMeter();
    const auto segs = Segments(g, g.BackBuffer(), g.MeterRect());
    ASSERT_EQ(segs.size(), 20u);
    const int w = meter.Width();
    for (std::size_t i = 0; i < segs.size(); ++i) {
        EXPECT_EQ(segs[i].rect.Height(), static_cast<int>(i) + 1) << i;
        EXPECT_EQ(segs[i].fill, colour_of(theme::levelBarBrushes[0]));
        EXPECT_EQ(segs[i].rect.Width(), w / 20 + (static_cast<int>(i) < w % 20 ? 1 : 0) - 1) << i;
        if (i > 0) {
            EXPECT_EQ(segs[i].rect.left, segs[i - 1].rect.right + 1) << i;
        }
    }
    EXPECT_EQ(segs.front().rect.left, meter.left);
}

TEST_F(GraphOilTest, PicturesComeFromTheRasterFilesAndNoListLeavesTheAreaEmpty) {
    CGraphOil g;
    create_child_window(g, &canvas.main, CRect(0, 0, 600, 200), 1);
    g.LoadPictures();
    g.BackBuffer().target()->clear_records();
    g.DrawPicture(0);
    for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
        EXPECT_NE(r.kind, DrawRecord::Blit);
    EXPECT_EQ(g.CurrentPictures(), nullptr);
    g.SelectRed();
    EXPECT_EQ(g.CurrentPictures(), &g.RedPictures());
    g.SelectNone();
    EXPECT_EQ(g.CurrentPictures(), nullptr);
}

TEST_F(GraphOilTest, ThePlainCanvasClearsAndFramesOnBeginDrawOnly) {
    CGraphPlainCanvas c;
    create_child_window(c, &canvas.main, CRect(0, 0, 300, 100), 1);
    EXPECT_EQ(CRect(c.GetInnerRect()), CRect(3, 3, 297, 97));
    CDC* dc = c.BeginDraw();
    ASSERT_EQ(dc, &c.BackBuffer());
    dc->MoveTo(10, 10);
    dc->LineTo(100, 50);
    c.BackBuffer().target()->clear_records();
    c.Redraw();  // keeps what was drawn
    for (const DrawRecord& r : c.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
        EXPECT_NE(r.kind, DrawRecord::Fill);
    c.framed = false;
    EXPECT_EQ(CRect(c.GetInnerRect()), CRect(0, 0, 300, 100));
}

}  // namespace
