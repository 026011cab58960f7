#include "gui/graphs/graph_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "gui/graphs/graph_test_util.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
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

// The panel with its back buffer in reach: the partial updates draw there.
class ProbedValues : public CGraphValues {
public:
    CDC& Back() { return m_memDC; }
};

// The pixels of a DC's top-left w x h, row by row.
std::vector<std::uint32_t> pixels_of(CDC& dc, int w, int h) {
    host::ui::Surface* s = dc.target();
    std::vector<std::uint32_t> out;
    if (s == nullptr) return out;
    s->flush();
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = s->row(y);
        out.insert(out.end(), row, row + w);
    }
    return out;
}

COLORREF colour_of(std::uint32_t p) { return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255); }

double luminance(COLORREF c) {
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(GetRValue(c)) + 0.7152 * lin(GetGValue(c)) + 0.0722 * lin(GetBValue(c));
}

double contrast(COLORREF a, COLORREF b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class GraphValuesTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;
    ProbedValues panel;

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

namespace {

// The scale carries its figures at their levels: inside the face, within the tick ring, apart
// from each other and from the texts printed below them, and readable on the face; on every
// dial of the panel.
TEST_F(GraphValuesTest, TheScaleCarriesReadableFiguresAtTheirLevels) {
    Create(1);
    Paint();
    const ValueMeter& m = panel.Meter(0);
    const SIZE dial = panel.DialSize();
    const CRect face = m.Face(dial);
    const double pivotX = m.X() + dial.cx / 2.0, pivotY = m.Y() + dial.cy + 9.0;
    const std::vector<std::uint32_t> px = pixels_of(canvas.dc, 1000, 600);

    auto find = [&](const std::wstring& text) -> std::optional<DrawRecord> {
        for (const DrawRecord& r : canvas.Records())
            if (r.kind == DrawRecord::Text && r.text == text) return r;
        return std::nullopt;
    };
    // The ground under a text: its box's commonest colour.
    auto ground = [&](const CRect& box) {
        std::vector<std::pair<std::uint32_t, int>> seen;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const std::uint32_t p = px[static_cast<std::size_t>(y) * 1000 + static_cast<std::size_t>(x)] & 0xffffff;
                auto it = std::find_if(seen.begin(), seen.end(), [p](const auto& e) { return e.first == p; });
                if (it == seen.end()) seen.emplace_back(p, 1);
                else ++it->second;
            }
        auto best = std::max_element(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        return colour_of(best->first);
    };

    std::vector<DrawRecord> boxes;
    for (const CGraphValues::ScaleFigure& f : CGraphValues::ScaleFigures()) {
        const std::optional<DrawRecord> r = find(f.text);
        ASSERT_TRUE(r.has_value()) << "no figure for " << f.volts << " V";
        boxes.push_back(*r);
        // On the needle's line for its voltage, inside the ring where the ticks begin.
        const double cx = (r->rect.left + r->rect.right) / 2.0, cy = (r->rect.top + r->rect.bottom) / 2.0;
        const double angle = std::atan2(cx - pivotX, pivotY - cy) * 180.0 / 3.14159265358979323846;
        EXPECT_NEAR(angle, ValueMeter::AngleOfVolts(f.volts), 1.5) << f.volts;
        EXPECT_LT(std::hypot(cx - pivotX, cy - pivotY), dial.cy * 9 / 10 + 10 - 34) << f.volts;
    }
    const std::optional<DrawRecord> unit = find(CGraphValues::ScaleUnit());
    ASSERT_TRUE(unit.has_value());
    boxes.push_back(*unit);
    const std::optional<DrawRecord> caption = find(k2210::stethoscope_texts().PeakLevel.GetString());
    const std::optional<DrawRecord> label = find(m.Label().GetString());
    ASSERT_TRUE(caption.has_value() && label.has_value());

    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const DrawRecord& b = boxes[i];
        CRect inside;
        EXPECT_TRUE(inside.IntersectRect(&b.rect, &face) && inside == b.rect) << "outside the face: " << b.rect.left;
        EXPECT_GE(contrast(b.color, ground(b.rect)), 4.5) << "figure " << i;
        std::vector<CRect> others{caption->rect, label->rect};
        for (std::size_t j = i + 1; j < boxes.size(); ++j) others.push_back(boxes[j].rect);
        for (const CRect& o : others) {
            CRect apart = b.rect, overlap;
            apart.InflateRect(1, 1);  // not even touching
            EXPECT_FALSE(overlap.IntersectRect(&apart, &o)) << "figure " << i << " runs into a text at " << o.left;
        }
        // The needle at rest lies clear of every figure.
        for (int k = 0; k <= 200; ++k) {
            const double a = ValueMeter::kRest * 3.14159265358979323846 / 180.0, len = (dial.cy * 9 / 10 + 10) * k / 200.0;
            const POINT p{static_cast<int>(pivotX + len * std::sin(a)), static_cast<int>(pivotY - len * std::cos(a))};
            EXPECT_FALSE(b.rect.PtInRect(p)) << "the needle at rest over figure " << i;
        }
    }

    // Every dial of a panel shows them.
    panel.SetMeterCount(4);
    panel.MoveWindow(CRect(0, 0, 1001, 600));  // a new size lays the meters out
    Paint();
    EXPECT_EQ(Count(L"1m"), 4);
    EXPECT_EQ(Count(CGraphValues::ScaleUnit()), 4);
}

// Updates draw only what moved, nothing while nothing moves, and leave the very pixels a whole
// paint of the same state gives: needles rising, falling and trembling, a fault text coming and
// going, a reset, the warning and the side's message on the panel too.
TEST_F(GraphValuesTest, PartialUpdatesLeaveWhatAWholePaintShows) {
    instrument().InitCnt(1, 1);
    instrument().SetAllHardware();
    for (const bool direct : {true, false}) {
        host::ui::set_direct_lines(direct);
        panel.showDelayWarning = true;
        panel.message = k2210::stethoscope_texts().Left;
        Create(4);
        panel.Redraw();
        auto same_as_whole = [&](int tick) {
            const std::vector<std::uint32_t> partial = pixels_of(panel.Back(), 1000, 600);
            canvas.Clear();
            panel.PaintAll(canvas.dc);
            const std::vector<std::uint32_t> whole = pixels_of(canvas.dc, 1000, 600);
            ASSERT_EQ(partial.size(), whole.size());
            // The lines the buffer shows are the needles as they stand: an old needle painted
            // over is gone. So on the screen, after the window's paint of what the update marked.
            std::set<std::pair<long, long>> needles;
            for (unsigned i = 0; i < 4; ++i) {
                const POINT tip = panel.Meter(i).Tip(panel.DialSize());
                needles.insert({tip.x, tip.y});
            }
            auto lines_of = [](const std::vector<DrawRecord>& records) {
                std::set<std::pair<long, long>> out;
                for (const DrawRecord& r : records)
                    if (r.kind == DrawRecord::Line && !r.points.empty()) out.insert({r.points.back().x, r.points.back().y});
                return out;
            };
            EXPECT_EQ(lines_of(panel.Back().target()->records_in(CRect(0, 0, 1000, 600))), needles) << "tick " << tick;
            host::ui::testing::run_until_idle();
            POINT origin{0, 0};
            panel.ClientToScreen(&origin);
            std::set<std::pair<long, long>> onScreen;
            for (const auto& [x, y] : needles) onScreen.insert({x + origin.x, y + origin.y});
            EXPECT_EQ(lines_of(host::ui::testing::desktop_drawing()), onScreen) << "tick " << tick << " on the screen";
            // No text drawn cut by the edge of an area repainted.
            for (const DrawRecord& r : panel.Back().target()->cut_texts_in(CRect(0, 0, 1000, 600)))
                ADD_FAILURE() << "tick " << tick << ": \"" << host::to_utf8(r.text) << "\" drawn cut at " << r.rect.left
                              << ", " << r.rect.top;
            for (std::size_t i = 0; i < whole.size(); ++i)
                ASSERT_EQ(partial[i], whole[i]) << "tick " << tick << " direct " << direct << " at (" << i % 1000 << ", "
                                                << i / 1000 << ")";
        };
        for (int tick = 0; tick < 60; ++tick) {
            ChannelValue r[4] = {volts(tick < 20 ? 8.0 : 1e-5), volts(0.01 * (1.0 + 0.02 * (tick % 3))),
                                 volts(tick < 30 ? 0.2 : 0.0), volts(0.05)};
            r[2].icpFault = tick >= 10 && tick < 25 ? 1 : 0;
            r[3].acOverload = tick >= 40 ? 1 : 0;
            panel.SetReadings(r, 4);
            if (tick == 45) panel.ResetAll();
            panel.Update();
            same_as_whole(tick);
        }
        // Settled: an update draws nothing.
        ChannelValue steady[4] = {volts(1e-5), volts(0.01), volts(0.0), volts(0.05)};
        steady[3].acOverload = 1;
        panel.SetReadings(steady, 4);
        for (int i = 0; i < 40 && panel.Update(); ++i) {
        }
        const int partial = panel.PartialPaints();
        const long long drawn = panel.PartialPixels();
        EXPECT_FALSE(panel.Update());
        EXPECT_EQ(panel.PartialPaints(), partial);
        EXPECT_EQ(panel.PartialPixels(), drawn);
        same_as_whole(99);
        // One needle's step draws its old and new box, a small part of the window.
        const long long before = panel.PartialPixels();
        ChannelValue rise[4] = {volts(8.0), volts(0.01), volts(0.0), volts(0.05)};
        rise[3].acOverload = 1;
        panel.SetReadings(rise, 4);
        ASSERT_TRUE(panel.Update());
        EXPECT_LT(panel.PartialPixels() - before, 1000LL * 600 / 10);
        same_as_whole(100);
        panel.DestroyWindow();
    }
    host::ui::set_direct_lines(true);
    instrument().SetAllDemo(L"demo.txt");
}

}  // namespace
