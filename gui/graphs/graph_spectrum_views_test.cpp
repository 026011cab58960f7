// The spectrum views graph over a history saved by the trend saving: which
// records a cascade takes, the depth axes, the painting order, the depth
// navigation and the picking of a reading in the spectrograph.
#include "gui/graphs/graph_spectrum_views.h"
#include "host/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <set>

#include "gui/graphs/graph_test_util.h"
#include "gui/graphs/spectrum_history_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "testsupport/temp_dir_test.h"

namespace {

struct Host : CWnd {
    std::vector<UINT> got;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg >= 0x8000) got.push_back(msg);
        return CWnd::WindowProc(msg, wp, lp);
    }
};

class SpectrumViewsTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        canvas = std::make_unique<graph_testing::ThemedCanvas>();
        host.Create(nullptr, L"host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 800), &canvas->main, 1);
    }
    void TearDown() override {
        graph.reset();
        history.reset();
        reset_history_time();
        host.DestroyWindow();
        canvas.reset();
        TempDirTest::TearDown();
    }
    // A history of `count` readings of `lines` lines shown in view `view`.
    void Show(int count, int lines, int view, int axisZ = 0, int orderZ = 0, int cascadeSpectra = 64) {
        history = spectrum_history::make_history(P(), count, lines);
        ASSERT_NE(history, nullptr);
        ASSERT_EQ(history->spectrum->GetRecordCount(), count);
        instrument_globals().cascadeSpectra = cascadeSpectra;
        spectrum_history::enter_history(*history);
        Props().spectrumView = view;
        Props().axisZ = axisZ;
        Props().orderZ = orderZ;
        graph = std::make_unique<CGraphSpectrumViews>();
        graph->AttachBuffer(&host, history->spectrum);
        graph->SetGraphNumber(0, CRect(0, 0, 1000, 600));
        graph->UpdateForReferenceTime(true);
        graph->Refresh();
    }
    k2210::GraphProperties& Props() { return history->spectrum->GetNode().payload.measurement.graphProperties; }
    void Redraw() {
        std::lock_guard g(history->spectrum->GetLock());
        graph->UpdateTextsFromData();
        graph->Redraw();
    }

    std::unique_ptr<graph_testing::ThemedCanvas> canvas;
    Host host;
    std::unique_ptr<spectrum_history::History> history;
    std::unique_ptr<CGraphSpectrumViews> graph;
};

TEST_F(SpectrumViewsTest, CascadeOfManyRecordsTakesFirstAndLastAndReversesWithoutReading) {
    Show(1000, 64, CGraphSpectrumViews::ViewCascade);
    const auto& e = graph->Entries();
    ASSERT_FALSE(e.empty());
    EXPECT_LE(e.size(), 65u);
    EXPECT_GE(e.size(), 64u);
    EXPECT_EQ(e.front().record, 0);
    EXPECT_EQ(e.back().record, 999);
    std::set<int> distinct;
    for (const CascadeEntry& x : e) distinct.insert(x.record);
    EXPECT_EQ(distinct.size(), e.size());
    // Values are the stored ones, times in seconds from the history start.
    EXPECT_DOUBLE_EQ(e.back().time, 999.0);
    EXPECT_DOUBLE_EQ(e.back().values[20], spectrum_history::line_value(999, 20, 64));
    EXPECT_TRUE(std::is_sorted(graph->DepthValues().begin(), graph->DepthValues().end()));
    EXPECT_DOUBLE_EQ(graph->DepthFullMax(), 999.0);

    const int read = graph->RecordsRead();
    EXPECT_LE(read, 65);
    const std::vector<int> firstInFront = graph->PaintOrder();
    ASSERT_EQ(firstInFront.size(), e.size());
    EXPECT_EQ(firstInFront.front(), static_cast<int>(e.size()) - 1);  // the far end first

    Props().orderZ = 1;
    Redraw();
    std::vector<int> lastInFront = graph->PaintOrder();
    std::reverse(lastInFront.begin(), lastInFront.end());
    EXPECT_EQ(lastInFront, firstInFront);
    EXPECT_EQ(graph->RecordsRead(), read);  // no record read again
    // The slice values follow the cursor line of every entry.
    const int cursor = history->spectrum->GetView().cursor;
    for (std::size_t k = 0; k < e.size(); ++k)
        EXPECT_DOUBLE_EQ(graph->CursorValues()[k], e[k].values[cursor]) << k;
}

// The 3-D box behind the cascade: with "graph grid" its grid lines run over the floor and up
// the back wall above the front face; without it only the box's edges are drawn.
TEST_F(SpectrumViewsTest, TheCascadeBoxShowsItsGridWithGraphGrid) {
    const bool grid = instrument_globals().graphGrid;
    Show(40, 64, CGraphSpectrumViews::ViewCascade);
    SignalWindow3DProporcional& w = graph->CascadeWindow();
    auto wallLines = [&] {
        int n = 0;
        const CRect wall(w.backRect.left, w.backRect.top, w.backRect.right + 1, w.frontRect.top);
        for (const host::ui::DrawRecord& r : graph->BackBuffer().target()->records_in(wall))
            if (r.kind == host::ui::DrawRecord::Line && r.color == graph_colors().grid) ++n;
        return n;
    };
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "graph grid on" : "graph grid off");
        instrument_globals().graphGrid = on;
        graph->BackBuffer().target()->clear_records();
        Redraw();
        if (on) {
            EXPECT_GE(wallLines(), 4);
        } else {
            EXPECT_EQ(wallLines(), 0);
        }
    }
    instrument_globals().graphGrid = grid;
}

// The depth axis is labelled along the box's lower right edge: numbers of the record axis
// climbing the edge from the front (or falling for "last in front"), each right of the edge
// at its own depth and inside the graph; by time, clock times on whole steps.
TEST_F(SpectrumViewsTest, TheCascadesDepthAxisIsLabelledAlongTheBoxEdge) {
    struct Label {
        double value;
        POINT at;
    };
    auto labels = [&] {
        SignalWindow3DProporcional& w = graph->CascadeWindow();
        std::vector<Label> out;
        const CRect below(w.frontRect.right, w.backRect.bottom - 20, 1000, w.frontRect.bottom + 20);
        for (const host::ui::DrawRecord& r : graph->BackBuffer().target()->records_in(below)) {
            if (r.kind != host::ui::DrawRecord::Text || r.rect.left < w.frontRect.right) continue;
            wchar_t* end = nullptr;
            const double v = std::wcstod(r.text.c_str(), &end);
            if (end == r.text.c_str()) continue;
            out.push_back({v, POINT{r.rect.left, r.rect.top}});
            EXPECT_LE(r.rect.right, 1000) << "inside the graph";
        }
        return out;
    };
    Show(40, 64, CGraphSpectrumViews::ViewCascade, CGraphSpectrumViews::DepthRecord);
    for (int order : {0, 1}) {
        SCOPED_TRACE(order == 0 ? "first in front" : "last in front");
        Props().orderZ = order;
        graph->BackBuffer().target()->clear_records();
        Redraw();
        SignalWindow3DProporcional& w = graph->CascadeWindow();
        const std::vector<Label> got = labels();
        ASSERT_GE(got.size(), 3u);
        for (const Label& l : got) {
            EXPECT_GE(l.value, 0.0);
            EXPECT_LE(l.value, 39.0);
            const int z = w.zAxis.ValueToPixel(l.value);
            const int edgeX = w.frontRect.right + static_cast<int>(z * w.depthStepX);
            const int edgeY = w.frontRect.bottom + static_cast<int>(z * w.depthStepY);
            EXPECT_GT(l.at.x, edgeX) << l.value;
            EXPECT_LE(std::abs(l.at.y + 6 - edgeY), 8) << l.value;  // about centred on its tick
        }
        // Higher records lie farther back for "first in front": higher up the edge.
        for (std::size_t i = 1; i < got.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (got[i].value != got[j].value) {
                    EXPECT_EQ(got[i].value > got[j].value, (got[i].at.y < got[j].at.y) == (order == 0));
                }
    }
    // By time (not relative): clock texts, on whole steps of the clock.
    Props().axisZ = CGraphSpectrumViews::DepthTime;
    Props().orderZ = 0;
    history_time().relativeTime = false;
    graph->BackBuffer().target()->clear_records();
    Redraw();
    SignalWindow3DProporcional& w = graph->CascadeWindow();
    int clocks = 0;
    const CRect below(w.frontRect.right, w.backRect.bottom - 20, 1000, w.frontRect.bottom + 20);
    for (const host::ui::DrawRecord& r : graph->BackBuffer().target()->records_in(below)) {
        if (r.kind != host::ui::DrawRecord::Text || r.rect.left < w.frontRect.right) continue;
        int hh = 0, mm = 0, ss = 0;
        if (std::swscanf(r.text.c_str(), L"%d:%d:%d", &hh, &mm, &ss) == 3) ++clocks;
    }
    EXPECT_GE(clocks, 2);
}

// By speed the nearest depth label stood at the box's front corner on the frequency labels' row,
// read as its next label ("1500  20 Hz"): it gives way as to a crowded depth label.
TEST_F(SpectrumViewsTest, TheDepthLabelsKeepClearOfTheFrequencyLabels) {
    Show(200, 400, CGraphSpectrumViews::ViewCascade, CGraphSpectrumViews::DepthSpeed);
    for (const CRect size : {CRect(0, 0, 1000, 600), CRect(0, 0, 1260, 780)}) {
        SCOPED_TRACE(size.Width());
        graph->SetGraphNumber(0, size);
        graph->BackBuffer().target()->clear_records();
        Redraw();
        const SignalWindow3DProporcional& w = graph->CascadeWindow();
        std::vector<host::ui::DrawRecord> front, depth;
        for (const host::ui::DrawRecord& r : graph->BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
            if (r.kind != host::ui::DrawRecord::Text) continue;
            if (r.rect.top > w.frontRect.bottom + 2) front.push_back(r);  // under the box: the frequency labels
            if (r.rect.left > w.frontRect.right) depth.push_back(r);       // right of the box: the depth labels
        }
        ASSERT_GE(front.size(), 3u);
        ASSERT_GE(depth.size(), 3u);
        // No depth label on the frequency labels' row, where it read as the row's next label.
        for (const host::ui::DrawRecord& d : depth)
            for (const host::ui::DrawRecord& f : front) {
                if (d.rect == f.rect) continue;
                EXPECT_FALSE(d.rect.top < f.rect.bottom && f.rect.top < d.rect.bottom)
                    << host::to_utf8(d.text) << " on the row of " << host::to_utf8(f.text);
            }
    }
}

TEST_F(SpectrumViewsTest, FewRecordsAreAllTakenAndTheDepthAxesSortAndWiden) {
    Show(40, 64, CGraphSpectrumViews::ViewCascade, CGraphSpectrumViews::DepthRecord);
    ASSERT_EQ(graph->Entries().size(), 40u);
    for (int k = 0; k < 40; ++k) EXPECT_DOUBLE_EQ(graph->DepthValues()[static_cast<std::size_t>(k)], k);
    EXPECT_DOUBLE_EQ(graph->DepthFullMin(), 0.0);
    EXPECT_DOUBLE_EQ(graph->DepthFullMax(), 39.0);

    const int read = graph->RecordsRead();
    Props().axisZ = CGraphSpectrumViews::DepthSpeed;
    Redraw();
    EXPECT_EQ(graph->RecordsRead(), read);  // only sorted again
    EXPECT_DOUBLE_EQ(graph->DepthValues().front(), spectrum_history::reading_speed(0));
    EXPECT_DOUBLE_EQ(graph->DepthValues().back(), spectrum_history::reading_speed(39));
    // 20 .. 21.95 Hz: narrower than a tenth of the top, widened by a twentieth each way.
    const double hi = spectrum_history::reading_speed(39);
    EXPECT_NEAR(graph->DepthFullMin(), spectrum_history::reading_speed(0) - hi / 20, 1e-9);
    EXPECT_NEAR(graph->DepthFullMax(), hi + hi / 20, 1e-9);
}

TEST_F(SpectrumViewsTest, SpectrographClickPicksThatReadingsTime) {
    Show(200, 32, CGraphSpectrumViews::ViewSpectrograph);
    const auto& e = graph->Entries();
    ASSERT_EQ(e.size(), 64u);  // every 3.125th reading, and the last one
    EXPECT_EQ(e.back().record, 199);
    SignalWindowFlat& w = graph->FlatWindow();
    const std::size_t k = 20;
    const int x = w.XPixel(30);
    host.got.clear();
    history_time().picked = 0;
    EXPECT_TRUE(graph->PickCursorAt(x, w.YPixel(graph->DepthValues()[k])));
    EXPECT_EQ(std::count(host.got.begin(), host.got.end(), kMsgHistoryTimePicked), 1);
    EXPECT_EQ(history_time().picked, static_cast<std::int64_t>(history->first) +
                                         static_cast<std::int64_t>(e[k].record) * 10000000);
    EXPECT_EQ(history->spectrum->GetView().cursor, 30);
}

TEST_F(SpectrumViewsTest, SpectrographYKeysMoveTheDepthRangeAndTheCascadeDepthKeysToo) {
    Show(200, 64, CGraphSpectrumViews::ViewSpectrograph, CGraphSpectrumViews::DepthRecord);
    EXPECT_DOUBLE_EQ(graph->DepthMin(), 0.0);
    EXPECT_DOUBLE_EQ(graph->DepthMax(), 199.0);
    const double yMax = graph->AmplitudeWindow().yAxis.GetVisibleMax();
    EXPECT_FALSE(graph->CanZoomYOut());
    ASSERT_TRUE(graph->CanZoomYIn());
    graph->CmdZoomYIn();
    // Around the current record (the newest) at half the width, clamped into the full range.
    EXPECT_NEAR(graph->DepthMax() - graph->DepthMin(), 99.5, 1e-9);
    EXPECT_DOUBLE_EQ(graph->DepthMax(), 199.0);
    EXPECT_DOUBLE_EQ(graph->AmplitudeWindow().yAxis.GetVisibleMax(), yMax);
    ASSERT_TRUE(graph->CanShiftYDown());
    graph->CmdShiftYDown(0);
    EXPECT_NEAR(graph->DepthMax(), 199.0 - 99.5 / 5, 1e-9);
    EXPECT_TRUE(graph->CanZoomYOut());
    graph->CmdZoomYOut();
    EXPECT_DOUBLE_EQ(graph->DepthMin(), 0.0);
    EXPECT_DOUBLE_EQ(graph->DepthMax(), 199.0);

    // Depth by time in the cascade: the second keys scroll the time range itself.
    Props().spectrumView = CGraphSpectrumViews::ViewCascade;
    Props().axisZ = CGraphSpectrumViews::DepthTime;
    Redraw();
    ASSERT_TRUE(graph->CanSecondZoomIn());
    graph->CmdSecondZoomIn();
    EXPECT_EQ(graph->TimeRangeEnd(), history_time().end);
    EXPECT_EQ(graph->TimeRangeEnd() - graph->TimeRangeStart(), (history_time().end - history_time().start) / 2);
    EXPECT_NEAR(graph->DepthMax() - graph->DepthMin(), 99.5, 1e-9);
    EXPECT_LT(graph->Entries().size(), 65u);  // rebuilt for the shorter range
    ASSERT_TRUE(graph->CanSecondScrollLeft());
    graph->CmdSecondScrollLeft(0);
    EXPECT_NEAR(graph->DepthMax(), 199.0 - 99.5 / 5, 0.01);
}

TEST_F(SpectrumViewsTest, TheSpectrumGraphGivesThePeakCursorReadoutAndPhaseView) {
    history = spectrum_history::make_history(P(), 50, 64);
    ASSERT_NE(history, nullptr);
    spectrum_history::enter_history(*history);
    Props().spectrumView = CGraphSpectrumViews::ViewCascade;
    graph = std::make_unique<CGraphSpectrumViews>();
    graph->SetPending();  // as the factory makes it
    graph->AttachBuffer(&host, history->spectrum);
    graph->SetGraphNumber(0, CRect(0, 0, 1000, 600));
    graph->UpdateForReferenceTime(true);
    history->spectrum->GetView().cursor = 3;
    graph->Refresh();
    ASSERT_TRUE(history->spectrum->HasValue());
    // The cascade's live line puts the cursor on the reading's highest line.
    const double* v = history->spectrum->GetData();
    const int n = history->spectrum->GetValueCount();
    ASSERT_GT(n, 1);
    const int top = static_cast<int>(std::max_element(v, v + n) - v);
    EXPECT_EQ(history->spectrum->GetView().cursor, top);
    EXPECT_TRUE(graph->IsPending());
    // The read-out is the spectrum graph's: abscissa, order (the readings carry a speed), value, total.
    const CString r = graph->ReadoutText();
    EXPECT_EQ(r.Find(L"f="), 0) << r.GetString();
    EXPECT_GE(r.Find(L"; ord="), 0) << r.GetString();
    EXPECT_GE(r.Find(L"; Y="), 0) << r.GetString();
    EXPECT_GE(r.Find(L"; tot="), 0) << r.GetString();
    // A cursor command ends the automatic placement.
    ASSERT_TRUE(graph->CanCursorLeft());
    graph->CmdCursorLeft(0);
    EXPECT_FALSE(graph->IsPending());
    EXPECT_EQ(history->spectrum->GetView().cursor, top - 1);

    // "phase": the spectrum graph's phase view, without y zoom.
    Props().spectrumView = CGraphSpectrumViews::ViewPhase;
    Redraw();
    EXPECT_TRUE(graph->IsPhaseView());
    EXPECT_FALSE(graph->IsTimeView());
    EXPECT_FALSE(graph->CanZoomYIn());
    EXPECT_FALSE(graph->CanShiftYUp());
}

TEST_F(SpectrumViewsTest, EmptyHistoryRangeFallsBackToTheAmplitudeView) {
    Show(1, 64, CGraphSpectrumViews::ViewCascade);
    EXPECT_EQ(history_time().start, history_time().end);
    EXPECT_TRUE(graph->Entries().empty());  // no cascade built
    EXPECT_FALSE(graph->ReadoutText().IsEmpty());
}

// The host tells every graph of a new history through the base: range and cascade are made again.
TEST_F(SpectrumViewsTest, ANewHistoryThroughTheBaseMakesRangeAndCascadeAgain) {
    Show(40, 64, CGraphSpectrumViews::ViewCascade);
    ASSERT_TRUE(graph->RangeReady());
    const int read = graph->RecordsRead();
    CGraph& base = *graph;
    base.ResetTrendRange();
    EXPECT_FALSE(graph->RangeReady());
    Redraw();
    EXPECT_TRUE(graph->RangeReady());
    EXPECT_EQ(graph->RecordsRead(), read + 40);  // every record read again
}

}  // namespace
