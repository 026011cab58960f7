#include "gui/graphs/graph_views.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "gui/graphs/graph_test_util.h"
#include "gui/graphs/signal_window.h"

namespace {

// The graph host: counts the picked-time messages (they must arrive before PickAt returns).
class HostWindow : public CWnd {
public:
    int picked = 0;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == kMsgHistoryTimePicked) ++picked;
        return CWnd::WindowProc(msg, wp, lp);
    }
};

class GraphViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_history_time();
        host.Create(nullptr, L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
        graph.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &host, 0);
        window.LayoutAxes(CRect(0, 0, 700, 400), 0, true);
        window.xAxis.SetRoundRange(false);
        window.xAxis.SetRange(0, 100);
        window.yAxis.SetMode(GraphAxis::ModeData);
        window.yAxis.SetRange(0, 1);
        view.Setup(101, 1.0, 0.0);
    }
    graph_testing::ThemedCanvas canvas;
    HostWindow host;
    CWnd graph;
    SignalWindowProporcional window;
    k2210::ViewBuffer view;
    std::vector<double> values = std::vector<double>(101, 0.5);
};

TEST_F(GraphViewsTest, AClickOutsideEveryWindowChangesNothing) {
    ViewDynamics v;
    v.Attach(nullptr, &view);
    v.AddWindow(&window);
    view.cursor = 7;
    EXPECT_FALSE(v.PickAt(POINT{50, 50}));  // nothing drawn: no mapper
    window.DrawValues(canvas.dc, nullptr, values.data(), 0, 100);
    EXPECT_TRUE(v.PickAt(POINT{window.XPixel(30), window.plotRect.top - 2}));
    EXPECT_EQ(view.cursor, 30);
    EXPECT_FALSE(v.ZoomAt(750, 500, 1.2, true, true));
}

TEST_F(GraphViewsTest, CombinedViewOffEveryLineMovesTheCursorAndSendsNothing) {
    SignalWindow3D box;
    box.Layout3D(CRect(0, 0, 700, 400), 0, true);
    box.xAxis.SetRoundRange(false);
    box.xAxis.SetRange(0, 100);
    box.yAxis.SetMode(GraphAxis::ModeData);
    box.yAxis.SetRange(0, 1);
    std::vector<CascadeLine> none;
    box.InstallCascadeMapper(std::make_unique<Pt2Cursor2Cascade>(box, none, values.data(), 0.0, 0, 100));
    ViewCombined v;
    v.Attach(nullptr, &view);
    v.SetGraphWindow(&graph);
    v.AddWindow(&box);
    EXPECT_TRUE(v.PickAt(POINT{box.XPixel(40), box.YPixel(0.5)}));
    EXPECT_EQ(view.cursor, 40);
    EXPECT_EQ(host.picked, 0);

    history_time().start = 1000;
    box.zAxis.SetRoundRange(false);
    box.zAxis.SetRange(0, 10);
    std::vector<CascadeLine> stored = {{2.5, values.data()}};
    box.InstallCascadeMapper(std::make_unique<Pt2Cursor2Cascade>(box, stored, nullptr, 0.0, 0, 100));
    box.SetDepth(2.5);
    const POINT onLine{box.XPixel(60), box.YPixel(0.5)};
    box.SetDepth(0.0);
    ASSERT_TRUE(v.PickAt(onLine));
    EXPECT_EQ(view.cursor, 60);
    EXPECT_EQ(host.picked, 1);
    EXPECT_EQ(history_time().picked, 1000 + 25000000);
}

TEST_F(GraphViewsTest, TrendPickBeyondTheReadingsIsRefused) {
    window.DrawValues(canvas.dc, nullptr, values.data(), 0, 100);
    const std::vector<std::int64_t> times = {10, 20, 30, 40, 50};
    ViewTrends v;
    v.Attach(&graph, &times);
    v.AddWindow(&window);
    EXPECT_FALSE(v.PickAt(POINT{window.XPixel(5), window.plotRect.top - 2}));
    EXPECT_EQ(host.picked, 0);
    EXPECT_TRUE(v.PickAt(POINT{window.XPixel(3), window.plotRect.top - 2}));
    EXPECT_EQ(history_time().picked, 40);
    EXPECT_EQ(host.picked, 1);
}

TEST_F(GraphViewsTest, FeedbackGroupsAndTheDataWindow) {
    SignalWindowDynamic a, b;
    for (auto* w : {&a, &b}) {
        w->LayoutAxes(CRect(0, 0, 500, 300), 0, true);
        w->yAxis.SetMode(GraphAxis::ModeData);
        w->yAxis.SetRange(0, 100);
    }
    AxeFeedback group;
    group.SetAxes(&a.yAxis, nullptr, &b.yAxis);
    ASSERT_EQ(group.Axes().size(), 2u);
    a.ZoomAt(200, 100, 1.2, true, true);
    EXPECT_DOUBLE_EQ(a.yAxis.GetVisibleMin(), b.yAxis.GetVisibleMin());
    EXPECT_DOUBLE_EQ(a.yAxis.GetVisibleMax(), b.yAxis.GetVisibleMax());
    EXPECT_LT(a.yAxis.GetVisibleMax() - a.yAxis.GetVisibleMin(), 100.0);

    k2210::ViewBuffer v;
    v.Setup(1000, 1.0, 0.0);
    v.first = 900;
    v.last = 1100;  // dragged past the end
    clamp_view_to_data(v);
    EXPECT_EQ(v.last, v.maximum);
    EXPECT_EQ(v.last - v.first, 200);
}

TEST(DisplayLineCache, RecomputesOnlyOnChange) {
    std::vector<double> src = {1, 2, 3, 4};
    LineSource s{src.data(), 4, 1, 2, 3};
    DisplayLineCache c;
    EXPECT_TRUE(c.Update(s, 0, 0.0, 1.0));
    EXPECT_EQ(c.values(), src.data());  // no conversion: the source itself
    EXPECT_FALSE(c.Update(s, 0, 0.0, 1.0));
    EXPECT_TRUE(c.Update(s, 1, 0.0, 1.0));
    EXPECT_NE(c.values(), src.data());
    EXPECT_EQ(c.count(), 4);
    EXPECT_FALSE(c.Update(s, 1, 0.0, 1.0));
    EXPECT_TRUE(c.Update(s, 1, 0.0, std::nextafter(1.0, 2.0)));  // the last bit counts
    c.Reset();
    EXPECT_TRUE(c.Update(s, 1, 0.0, std::nextafter(1.0, 2.0)));
    EXPECT_TRUE(c.Update(s, 1, NAN, 1.0));
    EXPECT_TRUE(c.Update(s, 1, NAN, 1.0));  // a NaN never equals

    PhaseLineCache p;
    EXPECT_TRUE(p.Update(s, 0, false));
    EXPECT_EQ(p.values(), src.data());
    EXPECT_TRUE(p.Update(s, 1, false));
    EXPECT_FALSE(p.Update(s, 1, false));
    EXPECT_NE(p.values()[0], src[0]);
}

}  // namespace
