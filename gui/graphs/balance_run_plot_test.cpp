#include "gui/graphs/balance_run_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cwctype>
#include <string>
#include <vector>

#include "gui/framework/ui_theme.h"
#include "gui/graphs/balance_demo_project.h"
#include "gui/graphs/graph_test_util.h"
#include "host/codepage.h"
#include "project/balancer/project_balancer.h"

namespace {

using host::ui::DrawRecord;
constexpr double kPi = 3.14159265358979323846;

// A project whose runs measured exactly these vectors (mm/s, degrees) at every plane's point.
std::unique_ptr<k2210::ProjectBalancer> project_with(int planes, const std::vector<std::pair<double, double>>& runs) {
    auto p = std::make_unique<k2210::ProjectBalancer>();
    p->settings.image = planes == 2 ? 2 : 0;
    p->SetPlaneMapSize(planes);
    p->AddRun();
    for (std::size_t run = 0; run < runs.size(); ++run) {
        // The trial weights belong to the initial run's records, once it is measured.
        if (run == 1)
            for (int plane = 0; plane < planes; ++plane) p->SetTrialWeight(plane, 20.0, 120.0 * plane);
        for (int plane = 0; plane < planes; ++plane)
            EXPECT_TRUE(p->StoreMeasurement(static_cast<int>(run), plane, FILETIME{}, false, runs[run].first,
                                            runs[run].second + 10.0 * plane, 1500.0))
                << run;
    }
    return p;
}

class BalanceRunPlotTest : public ::testing::Test {
protected:
    std::vector<DrawRecord> Records(DrawRecord::Kind kind) const {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : canvas.Records())
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    // The run marks in the accent colour: their labels (in run order) and centres.
    std::vector<std::wstring> Labels() const {
        std::vector<std::wstring> out;
        for (const DrawRecord& r : Records(DrawRecord::Text))
            if (r.color == theme::polarAccent) out.push_back(r.text);
        return out;
    }
    std::vector<CPoint> Marks() const {
        std::vector<CPoint> out;
        for (const DrawRecord& r : Records(DrawRecord::Ellipse))
            if (r.filled && r.fill == theme::polarAccent) out.push_back(CRect(r.rect).CenterPoint());
        return out;
    }
    // The joining lines as pairs of run indexes (by the marks their ends sit on).
    std::vector<std::pair<int, int>> Joins() const {
        const std::vector<CPoint> marks = Marks();
        const auto index = [&marks](POINT p) {
            for (std::size_t i = 0; i < marks.size(); ++i)
                if (std::abs(marks[i].x - p.x) <= 1 && std::abs(marks[i].y - p.y) <= 1) return static_cast<int>(i);
            return -1;
        };
        std::vector<std::pair<int, int>> out;
        for (const DrawRecord& r : Records(DrawRecord::Line))
            if (r.color == theme::polarAccent && r.points.size() == 2)
                out.emplace_back(index(r.points[0]), index(r.points[1]));
        return out;
    }
    graph_testing::ThemedCanvas canvas;
    const CRect area{0, 0, 1000, 600};
};

TEST_F(BalanceRunPlotTest, RunsAreLabelledAndJoinedByTheirRoles) {
    const std::vector<std::pair<double, double>> runs = {{3.0, 0}, {2.5, 60}, {2.0, 120}, {1.0, 180}, {0.5, 240},
                                                         {0.2, 300}};
    {
        SCOPED_TRACE("two trial runs");
        auto p = project_with(2, runs);
        BalanceRunPlot plot(&canvas.dc, *p);
        EXPECT_EQ(plot.TrialCount(), 2);
        plot.DrawPoint(0, area);
        EXPECT_EQ(Labels(), (std::vector<std::wstring>{L"IR", L"TR1", L"TR2", L"CR1", L"CR2", L"CR3"}));
        EXPECT_EQ(Joins(), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {3, 4}, {4, 5}}));
    }
    canvas.Clear();
    {
        SCOPED_TRACE("one trial run");
        auto p = project_with(1, {runs.begin(), runs.begin() + 4});
        BalanceRunPlot plot(&canvas.dc, *p);
        plot.DrawPoint(0, area);
        EXPECT_EQ(Labels(), (std::vector<std::wstring>{L"IR", L"TR", L"CR1", L"CR2"}));
        EXPECT_EQ(Joins(), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {2, 3}}));
        // Each label ends 4 pixels left of and above its mark.
        const std::vector<CPoint> marks = Marks();
        ASSERT_EQ(marks.size(), 4u);
        for (const DrawRecord& r : Records(DrawRecord::Text))
            if (r.text == L"TR") {
                EXPECT_EQ(r.rect.right, marks[1].x - 4);
                EXPECT_EQ(r.rect.bottom, marks[1].y - 4);
            }
        // The initial run stands at 3 mm/s, 0°, on the scale 3.
        EXPECT_DOUBLE_EQ(plot.Scale(), 3.0);
    }
}

TEST_F(BalanceRunPlotTest, TwoTrialRunsAndTwoCorrectionRunsOnTheScaleOfTheirLargestAmplitude) {
    // The trial runs raise the vibration to 3.3 mm/s; two corrections bring it down.
    auto p = project_with(2, {{2.0, 30}, {3.3, 100}, {2.7, 200}, {1.1, 250}, {0.4, 320}});
    BalanceRunPlot plot(&canvas.dc, *p);
    plot.DrawPoint(0, area);
    EXPECT_EQ(Labels(), (std::vector<std::wstring>{L"IR", L"TR1", L"TR2", L"CR1", L"CR2"}));
    EXPECT_EQ(Joins(), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {3, 4}}));
    EXPECT_DOUBLE_EQ(plot.Scale(), 4.0);
    // The ring values stand 1 pixel right of the centre, "0" at the centre and "4" at the values' radius:
    // the largest run lies at 3.3 / 4 of it, the initial run at 2 / 4.
    const std::vector<DrawRecord> texts = Records(DrawRecord::Text);
    const auto text = [&texts](const wchar_t* t) {
        return std::find_if(texts.begin(), texts.end(), [t](const DrawRecord& r) { return r.text == t; });
    };
    ASSERT_NE(text(L"0"), texts.end());
    ASSERT_NE(text(L"4"), texts.end());
    // ("0" steps aside to the right of the CR2 dot near the centre; "4" stands on the diameter.)
    const CPoint centre(text(L"4")->rect.left - 1, text(L"0")->rect.bottom);
    const double values = text(L"0")->rect.bottom - text(L"4")->rect.bottom;
    const std::vector<CPoint> marks = Marks();
    ASSERT_EQ(marks.size(), 5u);
    const auto radius = [&centre](CPoint p) { return std::hypot(p.x - centre.x, p.y - centre.y); };
    EXPECT_NEAR(radius(marks[1]), values * 3.3 / 4, 1.0);
    EXPECT_NEAR(radius(marks[0]), values * 2.0 / 4, 1.0);
}

// A run's label keeps clear of the lines joining the marks and of the marks: above left of an
// initial run whose lines come from there, "IR" stood on them.
TEST_F(BalanceRunPlotTest, RunLabelsKeepClearOfTheJoiningLinesAndTheMarks) {
    const std::vector<std::vector<std::pair<double, double>>> cases = {
        {{4.0, 0}, {5.0, 90}, {3.2, 25}},             // both trials above left of the initial run
        {{5.7, 35}, {6.6, 80}, {3.9, 150}},           // the second point's: lines from the left
        {{2.0, 30}, {3.3, 100}, {2.7, 200}, {1.1, 250}, {0.4, 320}},
        {{3.0, 0}, {2.5, 60}, {2.0, 120}, {1.0, 180}, {0.5, 240}, {0.2, 300}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        canvas.Clear();
        auto p = project_with(2, cases[k]);
        BalanceRunPlot plot(&canvas.dc, *p);
        plot.DrawPoint(0, area);
        const std::vector<CPoint> marks = Marks();
        int labels = 0;
        for (const DrawRecord& t : Records(DrawRecord::Text)) {
            if (t.color != theme::polarAccent) continue;
            ++labels;
            for (const DrawRecord& l : Records(DrawRecord::Line)) {
                if (l.color != theme::polarAccent || l.points.size() != 2) continue;
                const POINT a = l.points[0], b = l.points[1];
                const int steps = std::max({std::abs(b.x - a.x), std::abs(b.y - a.y), 1});
                for (int i = 0; i <= steps; ++i) {
                    const CPoint q(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
                    EXPECT_FALSE(CRect(t.rect).PtInRect(q)) << host::to_utf8(t.text) << " crossed by a line";
                    if (CRect(t.rect).PtInRect(q)) break;
                }
            }
            for (const CPoint m : marks) {
                CRect dot(m.x - 4, m.y - 4, m.x + 5, m.y + 5), both;
                EXPECT_FALSE(both.IntersectRect(&dot, &t.rect)) << host::to_utf8(t.text) << " on a mark";
            }
        }
        EXPECT_EQ(labels, static_cast<int>(cases[k].size()));
    }
}

TEST_F(BalanceRunPlotTest, TheScaleIsTheLargestAmplitudeRoundedUpToTheStepTable) {
    for (const auto& [max, scale] : std::vector<std::pair<double, double>>{
             {3.3, 4}, {0.55, 0.6}, {10, 10}, {1.2, 1.2}, {0.12, 0.12}, {1.21, 1.6}, {8.5, 10}, {0, 0}, {2.4, 2.4}})
        EXPECT_NEAR(BalanceRunPlot::PlotScale(max), scale, 1e-12) << max;

    // A largest amplitude of 3.3 over both points: scale 4, its rings labelled up to "4".
    auto p = project_with(2, {{1.0, 0}, {3.3, 45}, {2.0, 90}});
    BalanceRunPlot plot(&canvas.dc, *p);
    plot.DrawAll(area);
    EXPECT_DOUBLE_EQ(plot.Scale(), 4.0);
    std::vector<std::wstring> texts;
    for (const DrawRecord& r : Records(DrawRecord::Text)) texts.push_back(r.text);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"4"), 2);  // one per point
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"mm/s RMS"), 2);
}

TEST_F(BalanceRunPlotTest, SeveralPointsStandSideBySideUnderTheirCaptions) {
    balance_demo::Options o;
    o.planes = 2;
    auto p = balance_demo::make_project(o);
    BalanceRunPlot plot(&canvas.dc, *p);
    ASSERT_EQ(plot.Runs().GetPlaneCount(), 2);
    plot.DrawAll(area);
    const DrawRecord* a = nullptr;
    const DrawRecord* b = nullptr;
    const std::vector<DrawRecord> all = canvas.Records();
    for (const DrawRecord& r : all) {
        if (r.kind == DrawRecord::Text && r.text == L"Point A") a = &r;
        if (r.kind == DrawRecord::Text && r.text == L"Point B") b = &r;
    }
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(CRect(a->rect).CenterPoint().x, 250, 1);
    EXPECT_NEAR(CRect(b->rect).CenterPoint().x, 750, 1);
    EXPECT_GE(a->rect.top, 5);
    // Every run mark of point A in the left half, of point B in the right half.
    const std::vector<CPoint> marks = Marks();
    ASSERT_EQ(marks.size(), 2 * p->GetRunCount() - 2u);  // the last, empty run has no mark
    for (std::size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(marks[i].x < 500, i < marks.size() / 2) << i;
    const std::vector<std::wstring> labels = Labels();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), L"TR2"), 2);

    // One point alone has no caption; a point that is not there leaves the paper empty.
    canvas.Clear();
    plot.DrawPoint(1, area);
    for (const DrawRecord& r : Records(DrawRecord::Text)) EXPECT_NE(r.text, L"Point B");
    EXPECT_FALSE(Marks().empty());
    canvas.Clear();
    plot.DrawPoint(2, area);
    EXPECT_TRUE(Marks().empty());
}

TEST_F(BalanceRunPlotTest, AProjectWithoutRunsDrawsOnlyThePaper) {
    k2210::ProjectBalancer empty;
    BalanceRunPlot plot(&canvas.dc, empty);
    plot.DrawAll(area);
    EXPECT_TRUE(Marks().empty());
    EXPECT_DOUBLE_EQ(plot.Scale(), 0.0);
    BalanceRunPlot none(nullptr, empty);
    none.DrawAll(area);
}

}  // namespace

// A run's dot on the vertical diameter at a ring's value leaves the value readable beside it: the
// TR1 dot at 5 mm/s, 90° hid the ring's "5"; the values elsewhere stay right of the diameter.
TEST_F(BalanceRunPlotTest, ARingValueStepsAsideFromADotOnIt) {
    auto p = project_with(1, {{10.0, 0}, {5.0, 90}});
    BalanceRunPlot plot(&canvas.dc, *p);
    plot.DrawPoint(0, area);
    ASSERT_DOUBLE_EQ(plot.Scale(), 10.0);
    const std::vector<CPoint> marks = Marks();
    ASSERT_EQ(marks.size(), 2u);
    const std::vector<DrawRecord> texts = Records(DrawRecord::Text);
    int values = 0;
    for (const DrawRecord& r : texts) {
        if (r.color == theme::polarAccent || r.text.empty() || !std::iswdigit(r.text[0]) ||
            r.text.back() == L'\u00B0')
            continue;
        ++values;
        for (const CPoint m : marks) {
            CRect both, dot(m.x - 6, m.y - 6, m.x + 7, m.y + 7);
            EXPECT_FALSE(both.IntersectRect(r.rect, dot)) << host::to_utf8(r.text);
        }
    }
    EXPECT_EQ(values, 5);  // 0, 2.5, 5, 7.5 and 10
}
