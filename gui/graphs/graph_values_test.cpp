#include "gui/graphs/graph_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "gui/graphs/graph_test_util.h"
#include "host/codepage.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "testsupport/source_dir.h"

using host::ui::DrawRecord;

namespace {

ChannelValue volts(double v, double sensitivity = 1.0) {
    ChannelValue r;
    r.value = v;
    r.sensitivity = sensitivity;
    return r;
}

std::wstring shipped_dial() {
    return host::from_utf8(testsupport::source_dir().string()) + L"/skin/Bmp/stethoscope/stethoscope.bmp";
}

TEST(ValueMeterTest, LevelsOfVoltages) {
    struct Case {
        double value, sensitivity, level;
    };
    const Case cases[] = {
        {12e-6, 1.0, -48.0}, {1.2e-3, 1.0, -16.0}, {12.0, 1.0, 48.0}, {6e-6, 2.0, -48.0},
        {12e-6, -1.0, -48.0},  // the sign of the sensitivity does not matter
        {0.0, 1.0, -50.0},   {-1.0, 1.0, -50.0}, {1e-6, 1.0, -50.0}, {100.0, 1.0, 50.0}, {NAN, 1.0, -50.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ValueMeter::LevelOf(volts(c.value, c.sensitivity)), c.level, 1e-9) << c.value;
}

TEST(ValueMeterTest, NeedleRisesByEightFallsByFourAndHoldsAShortPeak) {
    ValueMeter m;
    for (int paint = 1; paint <= 13; ++paint) {
        m.Step(50.0);
        if (paint == 12) {
            EXPECT_EQ(m.NeedleAngle(), 46.0);
        }
    }
    EXPECT_EQ(m.NeedleAngle(), 50.0);
    m.Step(50.0);
    EXPECT_EQ(m.NeedleAngle(), 50.0);  // stays
    for (int paint = 1; paint <= 25; ++paint) {
        m.Step(-50.0);
        if (paint == 24) {
            EXPECT_EQ(m.NeedleAngle(), -46.0);
        }
    }
    EXPECT_EQ(m.NeedleAngle(), -50.0);

    // A peak gone after one paint: the needle still rises to it, then falls.
    m.Step(0.0);
    EXPECT_EQ(m.NeedleAngle(), -42.0);
    for (int i = 0; i < 5; ++i) m.Step(-50.0);
    EXPECT_EQ(m.NeedleAngle(), -2.0);
    m.Step(-50.0);
    EXPECT_EQ(m.NeedleAngle(), 0.0);
    EXPECT_EQ(m.PeakHold(), -50.0);
    m.Step(-50.0);
    EXPECT_EQ(m.NeedleAngle(), -4.0);

    m.Reset();
    EXPECT_EQ(m.NeedleAngle(), -50.0);
    EXPECT_EQ(m.Reading().unit, CString(L"-"));
}

class GraphValuesTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;
    CGraphValues panel;

    void Create(unsigned meters, const CRect& rect = CRect(0, 0, 1000, 600)) {
        panel.SetDialPicturePath(shipped_dial());
        panel.SetMeterCount(meters);
        create_child_window(panel, &canvas.main, rect, 1);
    }
    void Paint() {
        canvas.Clear();
        panel.Draw(canvas.dc);
    }
    bool Has(const std::wstring& t) const {
        for (const DrawRecord& r : canvas.Records())
            if (r.kind == DrawRecord::Text && r.text == t) return true;
        return false;
    }
    int Count(const std::wstring& t) const {
        int n = 0;
        for (const DrawRecord& r : canvas.Records())
            if (r.kind == DrawRecord::Text && r.text == t) ++n;
        return n;
    }
};

TEST_F(GraphValuesTest, MetersFillANearSquareGridAndThePanelIsPaintedAfterTheLayout) {
    Create(3);
    const int bw = panel.DialSize().cx, bh = panel.DialSize().cy;
    ASSERT_EQ(bw, 300);
    ASSERT_EQ(bh, 200);
    EXPECT_GE(panel.Paints(), 1);
    // 2 x 2 cells of 500 x 300, the dial centred in each; the bottom-right cell stays empty.
    EXPECT_EQ(CPoint(panel.Meter(0).X(), panel.Meter(0).Y()), CPoint(250 - bw / 2, 150 - bh / 2));
    EXPECT_EQ(CPoint(panel.Meter(1).X(), panel.Meter(1).Y()), CPoint(750 - bw / 2, 150 - bh / 2));
    EXPECT_EQ(CPoint(panel.Meter(2).X(), panel.Meter(2).Y()), CPoint(250 - bw / 2, 450 - bh / 2));

    struct Grid {
        unsigned n;
        int rows, cols;
    };
    const Grid grids[] = {{1, 1, 1}, {2, 1, 2}, {4, 2, 2}, {5, 2, 3}, {6, 2, 3}, {7, 3, 3}, {9, 3, 3}};
    for (const Grid& g : grids) {
        panel.SetMeterCount(g.n);
        panel.MoveWindow(CRect(0, 0, 900 + static_cast<int>(g.n), 600));
        const int cw = (900 + static_cast<int>(g.n)) / g.cols, ch = 600 / g.rows;
        const ValueMeter& last = panel.Meter(g.n - 1);
        EXPECT_EQ(last.X(), cw / 2 - bw / 2 + static_cast<int>((g.n - 1) % g.cols) * cw) << g.n;
        EXPECT_EQ(last.Y(), ch / 2 - bh / 2 + static_cast<int>((g.n - 1) / g.cols) * ch) << g.n;
    }
    // One meter: the dial in the middle of the window.
    panel.SetMeterCount(1);
    panel.MoveWindow(CRect(0, 0, 1000, 600));
    EXPECT_EQ(CPoint(panel.Meter(0).X(), panel.Meter(0).Y()), CPoint(500 - bw / 2, 300 - bh / 2));
}

TEST_F(GraphValuesTest, PaintsDialsLabelsNeedlesAndErrors) {
    Create(2);
    panel.SetMeterIndex(1, 5);
    panel.SetMeterIndex(7, 1);  // no such meter: nothing
    EXPECT_EQ(panel.Meter(0).Label(), k2210::menu_sensors_texts().Ac + L" 1");
    EXPECT_EQ(panel.Meter(1).Label(), k2210::menu_sensors_texts().Ac + L" 6");
    ChannelValue r[3] = {volts(12e-6), volts(20.0), volts(1.0)};
    r[0].icpFault = 1;
    r[0].acOverload = 1;
    r[1].acOverload = 1;
    panel.SetReadings(r, 3);
    panel.message = k2210::stethoscope_texts().Left;
    Paint();
    EXPECT_EQ(Count(k2210::stethoscope_texts().PeakLevel.GetString()), 2);
    EXPECT_TRUE(Has(panel.Meter(1).Label().GetString()));
    // ICP error wins over overload on the first meter; the second shows its overload.
    EXPECT_EQ(Count(k2210::error_texts().Icp.GetString()), 1);
    EXPECT_EQ(Count(k2210::error_texts().Overload.GetString()), 1);
    EXPECT_TRUE(Has(k2210::stethoscope_texts().Left.GetString()));
    // The needles: one line each from the pivot 9 pixels below the dial.
    std::vector<DrawRecord> needles;
    for (const DrawRecord& d : canvas.Records())
        if (d.kind == DrawRecord::Line) needles.push_back(d);
    ASSERT_EQ(needles.size(), 2u);
    // From the pivot below the first dial's centre.
    const int pivotX = panel.Meter(0).X() + panel.DialSize().cx / 2;
    const int pivotY = panel.Meter(0).Y() + panel.DialSize().cy + 9;
    ASSERT_FALSE(needles[0].points.empty());
    EXPECT_EQ(needles[0].points.front(), (POINT{pivotX, pivotY}));
    // Both rose by one step from rest at this paint (one more paint came with the layout).
    EXPECT_EQ(panel.Meter(0).NeedleAngle(), -48.0);  // 12 uV: -50 + 8 passes -48 and stops
    EXPECT_EQ(panel.Meter(1).NeedleAngle(), -42.0);
    // Length 200 * 9 / 10 + 10 = 190 at 90 + 48 degrees from the horizontal: up and to the left,
    // each offset truncated.
    EXPECT_EQ(needles[0].points.back(), (POINT{pivotX - 141, pivotY - 127}));

    // 12 uV reads -48 and stays there.
    for (int i = 0; i < 5; ++i) Paint();
    EXPECT_EQ(panel.Meter(0).NeedleAngle(), -48.0);

    // Fewer readings than meters: the others keep their last reading.
    ChannelValue one = volts(0.0);
    panel.SetReadings(&one, 1);
    EXPECT_EQ(panel.Meter(0).Reading().value, 0.0);
    EXPECT_EQ(panel.Meter(1).Reading().value, 20.0);

    panel.ResetAll();
    EXPECT_EQ(panel.Meter(1).NeedleAngle(), -50.0);
    EXPECT_EQ(panel.Meter(1).Reading().acOverload, 0);
}

TEST_F(GraphValuesTest, FullScaleReachesTheRightStopOnTheThirteenthPaintAndTheLeftOnTheTwentyFifth) {
    Create(1);
    ChannelValue full = volts(20.0);
    panel.SetReadings(&full, 1);
    panel.ResetAll();
    panel.SetReadings(&full, 1);
    for (int paint = 1; paint <= 13; ++paint) {
        panel.Redraw();
        if (paint == 12) {
            EXPECT_EQ(panel.Meter(0).NeedleAngle(), 46.0);
        }
    }
    EXPECT_EQ(panel.Meter(0).NeedleAngle(), 50.0);
    ChannelValue gone = volts(0.0);
    panel.SetReadings(&gone, 1);
    for (int paint = 1; paint <= 25; ++paint) {
        panel.Redraw();
        if (paint == 24) {
            EXPECT_EQ(panel.Meter(0).NeedleAngle(), -46.0);
        }
    }
    EXPECT_EQ(panel.Meter(0).NeedleAngle(), -50.0);
}

TEST_F(GraphValuesTest, WithoutADialPictureOnlyTheErrorTextsShow) {
    panel.SetDialPicturePath(L"/nonexistent/stethoscope.bmp");
    panel.SetMeterCount(1);
    create_child_window(panel, &canvas.main, CRect(0, 0, 1000, 600), 1);
    EXPECT_EQ(panel.DialSize().cx, 0);
    ChannelValue r = volts(1.0);
    r.icpFault = 1;
    panel.SetReadings(&r, 1);
    Paint();
    EXPECT_FALSE(Has(k2210::stethoscope_texts().PeakLevel.GetString()));
    EXPECT_TRUE(Has(k2210::error_texts().Icp.GetString()));
    for (const DrawRecord& d : canvas.Records()) EXPECT_NE(d.kind, DrawRecord::Line);

    // The warning only with a hardware unit and when asked for.
    panel.showDelayWarning = true;
    Paint();
    EXPECT_FALSE(Has(k2210::ultrasound_texts().Warning.GetString()));
    instrument().InitCnt(1, 1);
    instrument().SetAllHardware();
    Paint();
    EXPECT_TRUE(Has(k2210::ultrasound_texts().Warning.GetString()));
    instrument().SetAllDemo(L"demo.txt");
}

}  // namespace

namespace {

// The side's message stands in the bottom-left corner with room to the window's edges, and the
// rectangle a notice must leave free holds it.
TEST_F(GraphValuesTest, TheSidesMessageKeepsOffTheWindowsEdges) {
    Create(6, CRect(0, 0, 1225, 800));
    panel.message = k2210::stethoscope_texts().Left;
    Paint();
    std::optional<DrawRecord> left;
    for (const DrawRecord& r : canvas.Records())
        if (r.kind == DrawRecord::Text && r.text == panel.message.GetString()) left = r;
    ASSERT_TRUE(left.has_value());
    EXPECT_GE(left->rect.left, 4);
    EXPECT_LE(left->rect.bottom, 800 - 4);
    EXPECT_LT(left->rect.left, 40) << "still at the left";
    EXPECT_GT(left->rect.bottom, 800 - 40) << "still at the bottom";
    const std::vector<CRect> free = panel.ReadingRects();
    ASSERT_FALSE(free.empty());
    CRect inside;
    EXPECT_TRUE(inside.IntersectRect(&free.back(), &left->rect) && inside == left->rect);
}

}  // namespace
