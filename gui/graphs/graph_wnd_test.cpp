// The graph host window: the stacked layout by height classes with its
// backward pass, single view, the graph counter, the key-panel callbacks
// with the repeat count, the history with its time stepping and the
// clearing of the last reading, the workspace's actual set, the periodic
// update and the recording preview above the graphs.
#include "gui/graphs/graph_wnd.h"

#include <gtest/gtest.h>

#include <mutex>

#include "core/buffers/buffer_factory.h"
#include "core/datafile/record_playback_test_util.h"
#include "core/records/cell_record.h"
#include "core/defs/definition_builders.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/status_bar.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_spectrum.h"
#include "gui/graphs/graph_spectrum_views.h"
#include "gui/graphs/graph_test_util.h"
#include "gui/graphs/graph_trend.h"
#include "gui/graphs/graph_trend_wideband.h"
#include "gui/graphs/record_preview_wnd.h"
#include "gui/graphs/spectrum_history_test_util.h"
#include "host/ui/testing.h"
#include "platform/settings/board_table.h"
#include "platform/settings/module_settings.h"
#include "project/recorder/record_file.h"
#include "project/recorder/record_file_test_util.h"
#include "project/workspace/workspace_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

namespace ht = host::ui::testing;
using spectrum_history::kStep;

class GraphWndTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        canvas = std::make_unique<graph_testing::ThemedCanvas>();
        bar.Create(&canvas->main, &theme::fontText, &theme::fontText, 2, 0, 0, 1280);
        graph_heights() = GraphHeights{};
        reset_history_time();
        key_repeat_count() = 1;
    }
    void TearDown() override {
        host.reset();
        history.reset();
        buffers.clear();
        instrument().boards.clear();
        graph_heights() = GraphHeights{};
        reset_history_time();
        key_repeat_count() = 1;
        bar.DestroyWindow();
        canvas.reset();
        TempDirTest::TearDown();
    }

    void MakeHost(k2210::AnalyzerWorkspace* ws = nullptr, CRect rect = CRect(0, 0, 1280, 800)) {
        host = std::make_unique<CGraphWnd>(&canvas->main, &bar, ws, rect);
    }
    k2210::DataBuffer* Spectrum() {
        DemoBufferSpec s;
        s.count = 401;
        buffers.push_back(make_demo_buffer(s));
        return buffers.back().get();
    }
    // `n` spectra in the host, the first active.
    void Stack(int n) {
        const bool empty = host->OwnedGraphs().empty();
        for (int i = 0; i < n; ++i) ASSERT_NE(host->AddGraph(i == 0 && empty, Spectrum(), false, 0), nullptr);
        host->RebuildShownList();
    }
    CRect RectOf(int shown) const {
        CRect r;
        CGraph* g = host->ShownGraphs()[static_cast<std::size_t>(shown)];
        g->GetWindowRect(&r);
        canvas->main.ScreenToClient(&r);
        return r;
    }
    CString Counter() const { return bar.rows()[0].left; }
    CString TimeText() const { return bar.rows()[1].right; }
    void Heights(int c0, int c1) { graph_heights().height = {c0, c1, c1, c1, c1}; }

    std::unique_ptr<graph_testing::ThemedCanvas> canvas;
    CMyStatusBar bar;
    std::vector<std::unique_ptr<k2210::DataBuffer>> buffers;
    std::unique_ptr<spectrum_history::History> history;
    std::unique_ptr<CGraphWnd> host;
};

// Three class-1 graphs of 300 px in 800 px: two fit from the active one;
// selecting the third lays out again with it last, reaching the bottom.
TEST_F(GraphWndTest, StackedLayoutFitsFromTheActiveGraphAndBacksUpForOneBelow) {
    Heights(100, 300);
    MakeHost();
    Stack(3);
    ASSERT_EQ(host->ShownGraphs().size(), 3u);
    EXPECT_EQ(host->FirstLaidOut(), 0);
    EXPECT_EQ(host->LastLaidOut(), 1);
    // The 200 px left over go to the two class-1 graphs.
    EXPECT_EQ(RectOf(0), CRect(0, 0, 1280, 400));
    EXPECT_EQ(RectOf(1), CRect(0, 400, 1280, 800));
    EXPECT_FALSE(host->ShownGraphs()[2]->IsShown());
    EXPECT_EQ(Counter(), CString(L"Graph 1 / 3"));
    EXPECT_EQ(host->KeyMode(), 1);

    ASSERT_TRUE(host->KeyModes().KeyNext(1));
    EXPECT_EQ(host->GetActiveIndex(), 1);
    EXPECT_EQ(host->LastLaidOut(), 1);  // still in the laid-out range
    EXPECT_EQ(Counter(), CString(L"Graph 2 / 3"));

    ASSERT_TRUE(host->KeyModes().KeyNext(1));
    EXPECT_EQ(host->GetActiveIndex(), 2);
    EXPECT_EQ(host->FirstLaidOut(), 1);
    EXPECT_EQ(host->LastLaidOut(), 2);
    EXPECT_FALSE(host->ShownGraphs()[0]->IsShown());
    EXPECT_EQ(RectOf(1), CRect(0, 0, 1280, 400));
    EXPECT_EQ(RectOf(2), CRect(0, 400, 1280, 800));
    EXPECT_FALSE(host->KeyModes().CanKeyNext());  // the last graph is active
    EXPECT_FALSE(host->KeyModes().KeyNext(1));

    // Back up inside the range; the stack stays.
    ASSERT_TRUE(host->KeyModes().KeyPrevious(1));
    EXPECT_EQ(host->FirstLaidOut(), 1);
    EXPECT_EQ(Counter(), CString(L"Graph 2 / 3"));
    host->ToggleSingleView();
    EXPECT_TRUE(host->IsSingleView());
    EXPECT_EQ(Counter(), CString(L"Graph 2 / 3 maximalized"));
    EXPECT_EQ(RectOf(1), CRect(0, 0, 1280, 800));
    EXPECT_FALSE(host->ShownGraphs()[0]->IsShown());
    EXPECT_FALSE(host->ShownGraphs()[2]->IsShown());
    EXPECT_EQ(host->KeyMode(), 2);  // selecting means nothing in single view: zoom
    host->ToggleSingleView();
    EXPECT_EQ(Counter(), CString(L"Graph 2 / 3"));

    host->RemoveAllGraphs();
    host->RebuildShownList();
    EXPECT_EQ(Counter(), CString(L"No Measurements"));
}

// Left-over room: class 0 graphs share it when no class 1 to 3 graph is
// shown; every pixel goes, one more to the first ones, the last to the edge.
TEST_F(GraphWndTest, LeftoverRoomIsSharedAndTheLastGraphReachesTheBottom) {
    Heights(101, 300);
    MakeHost(nullptr, CRect(0, 0, 1280, 305));
    Stack(3);
    for (CGraph* g : host->ShownGraphs()) g->heightClass = 0;
    host->ArrangeGraphs();
    // 305 - 303 = 2 left: one more pixel for each of the first two.
    EXPECT_EQ(RectOf(0), CRect(0, 0, 1280, 102));
    EXPECT_EQ(RectOf(1), CRect(0, 102, 1280, 204));
    EXPECT_EQ(RectOf(2), CRect(0, 204, 1280, 305));

    // A class-1 graph takes the whole rest; the class-0 one keeps its height.
    host->ShownGraphs()[1]->heightClass = 1;
    Heights(50, 100);
    host->ArrangeGraphs();
    EXPECT_EQ(RectOf(0).Height(), 50);
    EXPECT_EQ(RectOf(1).Height(), 100 + 105);
    EXPECT_EQ(RectOf(2), CRect(0, 255, 1280, 305));

    // Not even the active graph fits: nothing is placed.
    Heights(400, 400);
    host->SelectGraph(2);
    host->ArrangeGraphs();
    EXPECT_EQ(host->FirstLaidOut(), 3);
    for (CGraph* g : host->ShownGraphs()) EXPECT_FALSE(g->IsShown());
}

TEST_F(GraphWndTest, SelectionClampsAndTheMessagesSelectAndToggle) {
    MakeHost();
    EXPECT_FALSE(host->SelectGraph(0));  // no graph
    EXPECT_EQ(host->GetActiveGraph(), nullptr);
    EXPECT_EQ(host->GetActiveCtrlId(), 0u);
    Stack(1);
    EXPECT_EQ(Counter(), CString(L"Graph 1 / 1"));
    EXPECT_FALSE(host->ToggleSingleView());  // one graph: nothing
    EXPECT_FALSE(host->IsSingleView());
    Stack(2);  // three now
    EXPECT_TRUE(host->SelectGraph(-5));
    EXPECT_EQ(host->GetActiveIndex(), 0);
    EXPECT_TRUE(host->SelectGraph(99));
    EXPECT_EQ(host->GetActiveIndex(), 2);
    EXPECT_EQ(host->GetActiveBuffer(), buffers[2].get());
    EXPECT_EQ(host->GetActiveDefinition(), &buffers[2]->GetDefinition());

    host->SendMessage(CGraphWnd::kMsgSelectGraph, 0, 1);
    EXPECT_EQ(host->GetActiveIndex(), 1);
    host->SendMessage(CGraphWnd::kMsgToggleSingleView, 0, 0);
    EXPECT_TRUE(host->IsSingleView());
    // A click on an inactive graph posts its number to the host.
    host->SendMessage(CGraphWnd::kMsgToggleSingleView, 0, 0);
    CGraph* third = host->ShownGraphs()[2];
    CRect r = RectOf(2);
    ht::click(third, CPoint(r.Width() / 2, r.Height() / 2));
    ht::run_until_idle();
    EXPECT_EQ(host->GetActiveIndex(), 2);
    EXPECT_TRUE(host->SelectGraphById(static_cast<std::uint32_t>(host->ShownGraphs()[0]->GetDlgCtrlID())));
    EXPECT_EQ(host->GetActiveIndex(), 0);
    EXPECT_FALSE(host->SelectGraphById(12345));
}

// A screen makes its host in one call, over its own buffers or the workspace.
TEST_F(GraphWndTest, OneCallMakesAHostOverBuffers) {
    std::vector<k2210::DataBuffer*> mine{Spectrum(), Spectrum(), nullptr};
    host = CGraphWnd::ForBuffers(&canvas->main, CRect(0, 0, 1280, 800), &bar, mine);
    ASSERT_EQ(host->ShownGraphs().size(), 2u);  // no graph for no buffer
    EXPECT_EQ(host->GetActiveBuffer(), mine[0]);
    EXPECT_TRUE(host->ShownGraphs()[0]->IsShown());
    EXPECT_TRUE(host->ShownGraphs()[1]->IsShown());
    EXPECT_EQ(Counter(), CString(L"Graph 1 / 2"));
}

// A graph goes after the last graph of the measurement named, else last.
TEST_F(GraphWndTest, AGraphGoesAfterTheLastOneOfTheCellNamed) {
    MakeHost();
    std::vector<std::unique_ptr<k2210::CellRecord>> nodes;
    const auto cell = [&](std::uint32_t id) {
        nodes.push_back(std::make_unique<k2210::CellRecord>());
        k2210::MakeDefaultMeasCell(*nodes.back());
        nodes.back()->id = id;
        nodes.back()->payload.measurement.definition = k2210::make_definition(k2210::DataTypeSpec);
        buffers.push_back(k2210::create_cell_buffer(nodes.back().get(), nullptr));
        return buffers.back().get();
    };
    for (std::uint32_t id : {5u, 5u, 7u}) host->AddGraph(false, cell(id), false, 0);
    CGraph* after5 = host->AddGraph(true, cell(9), false, 5);
    CGraph* unknown = host->AddGraph(false, cell(10), false, 42);
    ASSERT_EQ(host->OwnedGraphs().size(), 5u);
    EXPECT_EQ(host->OwnedGraphs()[2].get(), after5);
    EXPECT_EQ(host->OwnedGraphs()[4].get(), unknown);
    EXPECT_EQ(host->AddGraph(true, nullptr, false, 0), nullptr);
    host->RebuildShownList();
    EXPECT_EQ(host->GetActiveGraph(), after5);
    EXPECT_EQ(host->GetActiveIndex(), 2);
    host.reset();  // before the buffers
}

// The key-panel callbacks act on the active graph with the panel's repeat count.
TEST_F(GraphWndTest, CallbacksActOnTheActiveGraphWithTheRepeatCount) {
    MakeHost();
    EXPECT_EQ(host->Callback(0), nullptr);
    EXPECT_EQ(host->Callback(43), nullptr);
    for (int i = 1; i <= 42; ++i) {
        ASSERT_NE(host->Callback(i), nullptr) << i;
        EXPECT_EQ(host->Callback(i)->repeatable, i <= 40) << i;
        host->Callback(i)->Call();  // nothing without graphs
    }
    Stack(2);
    k2210::ViewBuffer& view = buffers[0]->GetView();
    const std::int32_t start = view.cursor;
    key_repeat_count() = 1;
    host->Callback(2)->Call();
    const std::int32_t one = view.cursor - start;
    EXPECT_GT(one, 0);
    key_repeat_count() = 40;  // a held key takes larger steps
    host->Callback(2)->Call();
    EXPECT_GT(view.cursor - start - one, one);
    host->Callback(4)->Call();  // next graph
    EXPECT_EQ(host->GetActiveIndex(), 1);
    host->Callback(19)->Call();  // moved up to the first place
    EXPECT_EQ(host->GetActiveIndex(), 0);
    EXPECT_EQ(host->ShownGraphs()[0]->GetBuffer(), buffers[1].get());
    EXPECT_EQ(host->OwnedGraphs()[0]->GetBuffer(), buffers[1].get());
    EXPECT_FALSE(host->Callback(42)->CallBool());  // toggles, reports false
    EXPECT_TRUE(host->IsSingleView());
}

// The zoom, scroll, cursor and band callbacks on the spectrum's view, each in its
// direction; the scroll steps grow with the repeat count.
TEST_F(GraphWndTest, ZoomScrollAndCursorCallbacksMoveTheActiveView) {
    MakeHost();
    Stack(2);
    k2210::ViewBuffer& view = buffers[0]->GetView();
    const std::int32_t span = view.last - view.first;
    host->Callback(5)->Call();  // zoom in x
    EXPECT_LT(view.last - view.first, span);
    const std::int32_t first = view.first;
    key_repeat_count() = 1;
    host->Callback(10)->Call();  // scroll right
    const std::int32_t one = view.first - first;
    EXPECT_GT(one, 0);
    key_repeat_count() = 40;
    host->Callback(10)->Call();
    EXPECT_GT(view.first - first - one, one);
    const std::int32_t scrolled = view.first;
    host->Callback(9)->Call();  // scroll left
    EXPECT_LT(view.first, scrolled);
    key_repeat_count() = 1;
    const std::int32_t cursor = view.cursor;
    host->Callback(1)->Call();  // cursor left
    EXPECT_LT(view.cursor, cursor);
    const std::int32_t zoomed = view.last - view.first;
    host->Callback(6)->Call();  // zoom out x
    EXPECT_GT(view.last - view.first, zoomed);
    EXPECT_EQ(buffers[1]->GetView().last - buffers[1]->GetView().first, span);  // the other graph untouched
    host->SelectGraph(1);
    host->Callback(3)->Call();  // the previous graph
    EXPECT_EQ(host->GetActiveIndex(), 0);

    // A delta cursor: the band callbacks widen and narrow it by the repeat count.
    buffers[0]->GetMeasRecord().graphProperties.spectrumCursorType = CGraphSpectrum::CursorDelta;
    host->ShownGraphs()[0]->Refresh();
    const std::int32_t band = view.spacing;
    key_repeat_count() = 3;
    host->Callback(22)->Call();
    EXPECT_GT(view.spacing, band);
    host->Callback(21)->Call();
    EXPECT_EQ(view.spacing, band);
}

class GraphWndHistoryTest : public GraphWndTest {
protected:
    void Open(int count, int lines = 32) {
        history = spectrum_history::make_history(P(), count, lines);
        ASSERT_NE(history, nullptr);
        MakeHost(&history->ws);
        host->ShowHistory(history->spectrum->GetCellNumber(), false);
    }
    std::int64_t At(int k, double extraSeconds = 0.0) const {
        return static_cast<std::int64_t>(history->first + kStep * static_cast<std::uint64_t>(k) +
                                         static_cast<std::uint64_t>(extraSeconds * kStep));
    }
    void PickTime(std::int64_t t) {
        history_time().picked = t;
        host->SendMessage(kMsgHistoryTimePicked, 0, 0);
    }
};

// History of 200 readings: mode 4 on the newest; a held key probes further
// from the current time by a part of the whole history.
TEST_F(GraphWndHistoryTest, TrendStepsProbeByTheRepeatCount) {
    Open(200);
    const HistoryTime& t = history_time();
    EXPECT_EQ(t.mode, 1);
    EXPECT_EQ(t.start, static_cast<std::int64_t>(history->first));
    EXPECT_EQ(t.end, static_cast<std::int64_t>(history->last));
    EXPECT_EQ(t.cursor, t.end);
    EXPECT_EQ(host->KeyMode(), 4);
    EXPECT_EQ(host->GetPreview(), nullptr);
    ASSERT_NE(dynamic_cast<CGraphSpectrumViews*>(host->GetActiveGraph()), nullptr);
    EXPECT_NE(TimeText().Find(L"(200/200)"), -1) << TimeText().GetString();

    // Between readings 100 and 101; the span is 199 s.
    struct Case {
        int n;
        int forward, back;  // the reading reached
    };
    for (const Case& c : {Case{15, 101, 100}, Case{16, 102, 99}, Case{24, 102, 99}, Case{45, 103, 98},
                          Case{50, 105, 96}, Case{55, 109, 92}}) {
        PickTime(At(100, 0.9));
        host->TrendStepForward(c.n);
        EXPECT_EQ(t.cursor, At(c.forward)) << c.n;
        PickTime(At(100, 0.1));
        host->TrendStepBack(c.n);
        EXPECT_EQ(t.cursor, At(c.back)) << c.n;
    }
    // The callbacks pass the repeat count; the ends hold.
    PickTime(At(199));
    key_repeat_count() = 55;
    host->Callback(24)->Call();
    EXPECT_EQ(t.cursor, At(199));
    host->Callback(23)->Call();
    EXPECT_EQ(t.cursor, At(191));
    EXPECT_NE(TimeText().Find(L"(192/200)"), -1) << TimeText().GetString();
    PickTime(At(3));
    host->Callback(23)->Call();
    EXPECT_EQ(t.cursor, At(0));
    // The key modes step the same way.
    key_repeat_count() = 1;
    ASSERT_TRUE(host->KeyModes().KeyNext(1));
    EXPECT_EQ(t.cursor, At(1));
}

// The history shown again (a screen reloads it): the value measurement's
// graph is made anew over the trend built before and still shows the trend.
TEST_F(GraphWndHistoryTest, ReloadedHistoryShowsTheValueTrendAgain) {
    history = spectrum_history::make_history(P(), 20, 32, true);
    ASSERT_NE(history, nullptr);
    MakeHost(&history->ws);
    const auto trend = [this]() -> CGraphStatic* {
        for (CGraph* g : host->ShownGraphs())
            if (auto* t = dynamic_cast<CGraphStatic*>(g)) return t;
        return nullptr;
    };
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0) host->ShowHistory(history->spectrum->GetCellNumber(), false);
        else host->ReloadHistory();
        CGraphStatic* t = trend();
        ASSERT_NE(t, nullptr) << pass;
        EXPECT_TRUE(t->TrendShown()) << pass;
        EXPECT_EQ(t->VisibleStart(), static_cast<std::int64_t>(history->first)) << pass;
        EXPECT_EQ(t->VisibleEnd(), static_cast<std::int64_t>(history->last)) << pass;
        EXPECT_TRUE(t->TrendDrawn()) << pass;  // drawn as a trend, not as the value
    }
}

TEST_F(GraphWndHistoryTest, ClearingTheLastReadingMovesBackAndTheOnlyOneEmptiesTheRange) {
    Open(3);
    const HistoryTime& t = history_time();
    host->ClearLastData();
    EXPECT_EQ(history->spectrum->GetRecordCount(), 2);
    EXPECT_EQ(t.end, At(1));
    EXPECT_EQ(t.cursor, At(1));
    EXPECT_EQ(t.defaultEnd, At(1));
    EXPECT_NE(TimeText().Find(L"(2/2)"), -1) << TimeText().GetString();
    // The stored data file lost the reading too.
    host->RemoveAllGraphs();
    k2210::AnalyzerWorkspace& ws = history->ws;
    ASSERT_TRUE(ws.OpenPointHistory());
    std::uint64_t first = 0, last = 0;
    ws.GetHistoryTimes(first, last);
    EXPECT_EQ(last, static_cast<std::uint64_t>(At(1)));
}

TEST_F(GraphWndHistoryTest, ClearingTheOnlyReadingEmptiesTheRangeAndTheTimeStatus) {
    Open(1);
    const HistoryTime& t = history_time();
    EXPECT_NE(host->KeyMode(), 4);  // one reading: nothing to step
    EXPECT_FALSE(TimeText().IsEmpty());
    host->ClearLastData();
    EXPECT_EQ(history->spectrum->GetRecordCount(), 0);
    EXPECT_GT(t.start, t.end);
    EXPECT_TRUE(TimeText().IsEmpty());
    host->ClearLastData();  // nothing left: nothing happens
    EXPECT_GT(t.start, t.end);
}

// The actual set: one graph per measurement in the set's order, the
// workspace told of a removal and a move.
TEST_F(GraphWndHistoryTest, TheActualSetFollowsTheWorkspace) {
    history = spectrum_history::make_history(P(), 2, 32);
    ASSERT_NE(history, nullptr);
    k2210::AnalyzerWorkspace& ws = history->ws;
    history_time().mode = 1;
    std::vector<std::uint32_t> ids;
    for (k2210::DataBuffer* b : *ws.GetSetCells()) ids.push_back(b->GetCellNumber());
    ASSERT_EQ(ids.size(), 2u);
    host = CGraphWnd::ForWorkspace(&canvas->main, CRect(0, 0, 1280, 800), &bar, ws, ids[1]);
    EXPECT_EQ(history_time().mode, 0);
    ASSERT_EQ(host->ShownGraphs().size(), 2u);
    EXPECT_EQ(host->GetActiveIndex(), 1);
    EXPECT_EQ(host->GetActiveCtrlId(), ids[1]);
    EXPECT_EQ(static_cast<std::uint32_t>(host->ShownGraphs()[0]->GetDlgCtrlID()), ids[0]);

    host->MoveActiveGraphTo(0);
    EXPECT_EQ((*ws.GetSetCells())[0]->GetCellNumber(), ids[1]);
    EXPECT_EQ(host->GetActiveIndex(), 0);

    k2210::MeasRecord added;
    added.definition = k2210::make_definition(2);
    CGraph* g = host->AddMeasurement(added, L"", nullptr);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(ws.GetSetCells()->size(), 3u);
    EXPECT_EQ(host->ShownGraphs().size(), 3u);
    EXPECT_EQ(host->GetActiveIndex(), 1);  // after the active one
    EXPECT_EQ(host->GetActiveGraph(), g);

    host->RemoveActiveGraph();
    EXPECT_EQ(ws.GetSetCells()->size(), 2u);
    EXPECT_EQ(host->ShownGraphs().size(), 2u);
    EXPECT_EQ(host->GetActiveCtrlId(), ids[0]);  // the next one took over

    // A changed definition of another type: a new graph in the same place.
    k2210::MeasRecord changed;
    changed.definition = k2210::make_definition(1);
    host->ReplaceGraphs(changed, ids[0], true);
    ASSERT_EQ(host->ShownGraphs().size(), 2u);
    EXPECT_NE(host->GetActiveCtrlId(), ids[0]);
    EXPECT_EQ(host->GetActiveBuffer()->GetDefinition().type, 1);
    EXPECT_EQ(host->OwnedGraphs()[1].get(), host->GetActiveGraph());
}

// A run-up module's workspace: one-value measurements may show as trends;
// the trend statistics start again with the run-up's trend length.
// The overall value's graph takes its zones from the limits the workspace's
// project keeps for it, and follows a change of them at the next refresh.
TEST_F(GraphWndHistoryTest, AValueGraphTakesItsLimitsFromTheWorkspacesProject) {
    history = spectrum_history::make_history(P(), 2, 32);
    ASSERT_NE(history, nullptr);
    Json::Value alarms(Json::arrayValue);
    for (int id : {1, 2}) {
        Json::Value a(Json::objectValue);
        a["id"] = id;
        alarms.append(a);
    }
    Json::Value user(Json::objectValue);
    user["type"] = "user";
    user["lim_vals"].append(2.5);
    user["alarm_ids"].append(1);
    user["alarm_ids"].append(2);
    history->ws.SetLimits(history->tree.m2, user, alarms);
    MakeHost(&history->ws);
    host->ShowHistory(history->spectrum->GetCellNumber(), false);
    CGraphStaticWideband* value = nullptr;
    for (CGraph* g : host->ShownGraphs())
        if (auto* w = dynamic_cast<CGraphStaticWideband*>(g); w != nullptr && g->GetBuffer() != nullptr &&
                                                                g->GetBuffer()->GetCellNumber() == history->tree.m2)
            value = w;
    ASSERT_NE(value, nullptr);
    ASSERT_NE(dynamic_cast<const LimitsCheckerUser*>(value->Checker()), nullptr);
    EXPECT_EQ(value->Checker()->LimitList().size(), 1u);
    // Limits taken away: no zones at the next refresh.
    history->ws.SetLimits(history->tree.m2, Json::Value(Json::objectValue), alarms);
    value->Refresh();
    EXPECT_NE(dynamic_cast<const LimitsCheckerNone*>(value->Checker()), nullptr);
}

TEST_F(GraphWndHistoryTest, RunupContextMakesValuesTrendCapableAndRestartsStatistics) {
    history = spectrum_history::make_history(P(), 2, 32);
    ASSERT_NE(history, nullptr);
    history->ws.SetRunupContext(true);
    host = CGraphWnd::ForWorkspace(&canvas->main, CRect(0, 0, 1280, 800), &bar, history->ws);
    EXPECT_TRUE(host->IsRunupContext());
    bool sawValue = false;
    for (CGraph* g : host->ShownGraphs())
        if (auto* t = dynamic_cast<CGraphStatic*>(g)) {
            sawValue = true;
            EXPECT_TRUE(t->TrendCapable());
        }
    EXPECT_TRUE(sawValue);
    const std::int32_t minutes = settings_records().runup.onlineTrendMinutes;
    settings_records().runup.onlineTrendMinutes = 3;
    host->RestartTrendStatistics();
    EXPECT_EQ(k2210::live_trend_window().duration, 3 * 600000000LL);
    settings_records().runup.onlineTrendMinutes = minutes;
    k2210::live_trend_window() = k2210::LiveTrendWindow{};

    // Focus: the active graph is drawn highlighted only while the host has the keys.
    host->SetFocused(false);
    EXPECT_FALSE(host->IsFocused());
    host->SetFocused(true);
    EXPECT_TRUE(host->IsGraphActive());
    CGraphWnd plain(&canvas->main, &bar, nullptr, CRect(0, 0, 100, 100));
    EXPECT_FALSE(plain.IsRunupContext());
}

// The periodic update redraws the laid-out graphs whose buffers changed, and
// only those; the changed mark is cleared under each buffer's lock.
TEST_F(GraphWndTest, PeriodicUpdateRedrawsChangedLaidOutGraphs) {
    Heights(100, 300);
    MakeHost();
    Stack(3);
    for (auto& b : buffers) {
        refill_demo_buffer(*b, 0.3);
        b->MarkChanged();
    }
    host->UpdateVisibleGraphs();
    EXPECT_FALSE(buffers[0]->IsChanged());
    EXPECT_FALSE(buffers[1]->IsChanged());
    EXPECT_TRUE(buffers[2]->IsChanged());  // not laid out
    host->SetAllModesOffered(true);
    host->RefreshAll(false);
    EXPECT_FALSE(host->KeyModes().AllModesOffered());
    host->SetAllModesOffered(true);
    host->UpdateVisibleGraphs();  // the active graph holds data: the check is done
    EXPECT_FALSE(host->KeyModes().AllModesOffered());
}

// A long measurement counts its seconds in the buffer: the periodic update
// draws the title again with the count, and only when the count moved.
TEST_F(GraphWndTest, PeriodicUpdateRedrawsTheTitleOnANewCount) {
    MakeHost();
    Stack(1);
    CGraph* g = host->ShownGraphs()[0];
    k2210::DataBuffer* b = buffers[0].get();
    b->ClearChanged();
    const CString plain = g->TitleLeft();
    ASSERT_EQ(plain.Find(L"s/"), -1) << plain.GetString();
    host->UpdateVisibleGraphs();  // no count: the title stays
    EXPECT_EQ(g->TitleLeft(), plain);

    b->SetProgress(true, 0);
    host->UpdateVisibleGraphs();
    const CString counted = g->TitleLeft();
    EXPECT_NE(counted.Find(L"0s/"), -1) << counted.GetString();
    EXPECT_FALSE(b->IsChanged());
    // The same count again: nothing to draw; a new one is drawn.
    CDC& dc = g->BackBuffer();
    const CRect plot = g->PlotRect();
    dc.FillSolidRect(&plot, RGB(1, 2, 3));
    host->UpdateVisibleGraphs();
    b->SetProgress(true, 1);
    host->UpdateVisibleGraphs();
    EXPECT_NE(g->TitleLeft().Find(L"1s/"), -1) << g->TitleLeft().GetString();
    // Only the title line was painted: the plot keeps what it had.
    EXPECT_EQ(dc.GetPixel(plot.CenterPoint()), RGB(1, 2, 3));
}

// A record played back: the preview strip sits above the graphs; with no
// graph only the preview mode is left and the counter reads "Record".
TEST_F(GraphWndTest, ThePreviewLayerSitsAboveTheGraphs) {
    record_playback_testing::MemoryRecord model(40, 65536, 4, 16);
    ASSERT_TRUE(record_file_testing::write_record(P(), L"rec", model, 40));
    auto record = std::make_shared<RecordFile>();
    ASSERT_TRUE(record->Open(P(), L"rec", true));
    record->Reader().WaitIdle();
    instrument().InitCnt(1, 1);
    instrument().boards[0].SetKind(BoardEntry::kRecord, L"rec");
    instrument().boards[0].recordReader = record;
    MakeHost();
    ASSERT_NE(host->GetPreview(), nullptr);
    EXPECT_EQ(host->KeyMode(), GraphKeyModeMachine::kPreviewMode);
    EXPECT_EQ(Counter(), CString(L"Record"));
    EXPECT_TRUE(host->GetPreview()->IsActive());
    EXPECT_FALSE(host->ToggleSingleView());
    // The preview's callbacks: the next and previous channel, the position by the repeat count.
    const ChannelEntry* firstChannel = record->GetChannel();
    ASSERT_TRUE(host->GetPreview()->HasNextChannel());
    host->Callback(16)->Call();
    EXPECT_NE(record->GetChannel(), firstChannel);
    host->Callback(15)->Call();
    EXPECT_EQ(record->GetChannel(), firstChannel);
    const std::uint64_t position = record->GetPosition();
    key_repeat_count() = 1;
    host->Callback(14)->Call();
    EXPECT_GT(record->GetPosition(), position);
    host->Callback(13)->Call();
    EXPECT_EQ(record->GetPosition(), position);

    host->AddGraphForBuffer(Spectrum());
    EXPECT_NE(host->KeyMode(), GraphKeyModeMachine::kPreviewMode);
    EXPECT_FALSE(host->GetPreview()->IsActive());
    EXPECT_EQ(RectOf(0).top, rec_preview_height());
    EXPECT_EQ(RectOf(0).bottom, 800);
    EXPECT_TRUE(host->IsGraphActive());
    EXPECT_EQ(Counter(), CString(L"Graph 1 / 1"));
    host.reset();
    instrument().boards.clear();
    record->Close();
}

}  // namespace

TEST(GraphHeights, FollowTheFontsTheMinimaAndTheLimit) {
    // a = 10, b = 40, c = 12, d = 8: s = max(max(30, 40) + 2, m), t = max(52, n), u = max(44, n).
    GraphHeights h = compute_graph_heights(600, 40, 10, 40, 12, 8, 0, 0);
    EXPECT_EQ(h.height[0], 10 + 6 + 42);
    EXPECT_EQ(h.dynamic, 52);
    EXPECT_EQ(h.height[1], 10 + 6 + 52 - 1);
    EXPECT_EQ(h.height[2], 10 + 6 + 88 - 1);
    EXPECT_EQ(h.height[3], 10 + 3 * 46 - 1);
    EXPECT_EQ(h.height[4], 10 + 3 * (58 + 2));
    // The minima win over the fonts; a short client area caps all but the dynamic height.
    h = compute_graph_heights(100, 40, 10, 40, 12, 8, 100, 200);
    EXPECT_EQ(h.dynamic, 200);
    EXPECT_EQ(h.height[0], 90);  // (100 - 40) * 3 / 2
    EXPECT_EQ(h.height[1], 89);
    EXPECT_EQ(h.height[4], 90);
}
