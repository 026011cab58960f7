#include "gui/graphs/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>

#include "core/defs/definition_builders.h"
#include "core/records/bearing.h"
#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_plain.h"
#include "gui/graphs/graph_test_util.h"
#include "host/ui/messages.h"
#include "platform/settings/instrument_globals.h"
#include <filesystem>
#include <thread>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/ui_helpers.h"
#include "host/codepage.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"
#include "platform/format/number_format.h"
#include "platform/format/duration_text.h"
#include "platform/format/enum_text.h"
#include "platform/format/numeric_text.h"
#include "platform/numeric/unit_scaling.h"
#include "platform/settings/board_table.h"

using host::ui::DrawRecord;

namespace {

// A plain graph that counts its pictures.
class CountingGraph : public CGraphPlain {
public:
    void DrawCurves() override {
        ++curves;
        CGraphPlain::DrawCurves();
    }
    int curves = 0;
};

struct Host : CWnd {
    std::vector<MSG> got;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg >= 0x8000) got.push_back(MSG{GetSafeHwnd(), msg, wp, lp, 0, {}});
        return CWnd::WindowProc(msg, wp, lp);
    }
};

class GraphTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;
    Host host;
    std::vector<std::unique_ptr<k2210::DataBuffer>> buffers;

    void SetUp() override {
        host.Create(nullptr, L"host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 800), &canvas.main, 1);
    }

    k2210::DataBuffer* Buffer(const DemoBufferSpec& s) {
        buffers.push_back(make_demo_buffer(s));
        return buffers.back().get();
    }

    // Attached and placed; `plotWidth` > 0 sizes the window for that plot width.
    void Place(CGraph& g, k2210::DataBuffer* b, int plotWidth = 0, int number = 0) {
        g.AttachBuffer(&host, b);
        g.SetGraphNumber(number, CRect(0, 0, 1000, 400));
        if (plotWidth > 0) {
            SignalWindowDynamic* w = g.GetSignalWindow();
            const int now = w->xAxis.GetPixelEnd() - w->xAxis.GetPixelStart();
            g.SetGraphNumber(number, CRect(0, 0, 1000 + plotWidth - now, 400));
        }
        g.Refresh();
    }

    static std::vector<std::wstring> Texts(CGraph& g) {
        std::vector<std::wstring> out;
        for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == DrawRecord::Text) out.push_back(r.text);
        return out;
    }
    static bool HasText(CGraph& g, const std::wstring& t) {
        for (const auto& s : Texts(g))
            if (s == t) return true;
        return false;
    }
    static const DrawRecord* FindText(CGraph& g, const std::wstring& t) {
        static std::vector<DrawRecord> keep;
        keep = g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000));
        for (const DrawRecord& r : keep)
            if (r.kind == DrawRecord::Text && r.text == t) return &r;
        return nullptr;
    }
    static void ClearRecords(CGraph& g) { g.BackBuffer().target()->clear_records(); }
};

// --- the base: title, status, empty graph, frame

TEST_F(GraphTest, StatusReplacesTheCurvesUnlessTheReadingMadeProgress) {
    struct Case {
        std::uint32_t status;
        double speed;
        std::uint32_t averages;
        std::int32_t readings, elapsed;
        const wchar_t* text;  // null: curves
    };
    const Case cases[] = {
        {(1u << 2) | (1u << 4), 25.0, 1, 0, 0, L"ICP error 1"},  // the ICP rule comes first
        {1u << 7, 0.0, 1, 0, 0, L"No speed"},
        {1u << 7, 12.0, 1, 0, 0, L"Low speed"},
        {1u << 0, 25.0, 1, 0, 0, L"overload 1"},
        {0, 25.0, 1, 0, 0, nullptr},
        {1u << 7, 0.0, 8, 3, 0, nullptr},  // readings counted: curves anyway
        {1u << 7, 0.0, 1, 1, 0, nullptr},  // even with all averages done
        {1u << 7, 0.0, 1, 0, 4, nullptr},  // seconds elapsed count as well
        {1u << 15 | 1u << 7, 0.0, 1, 0, 0, L"Stream error"},
        // A reading held back by its control buttons, after every fault of the table.
        {k2210::status_bits::kBlockedByButtons, 25.0, 1, 0, 0, L"Waiting for control button"},
        {k2210::status_bits::kBlockedByButtons | 1u << 22, 25.0, 1, 0, 0, L"Control cell error"},
    };
    for (const Case& c : cases) {
        DemoBufferSpec s;
        s.status = c.status;
        s.speed = c.speed;
        s.averages = c.averages;
        s.readings = c.readings;
        k2210::DataBuffer* b = Buffer(s);
        b->GetHeader().Set<std::int32_t>(k2210::RecordHeader::kElapsed, c.elapsed);
        CountingGraph g;
        Place(g, b);
        if (c.text == nullptr) {
            EXPECT_GT(g.curves, 0) << c.status;
            continue;
        }
        EXPECT_EQ(g.curves, 0) << c.status;
        EXPECT_EQ(g.StatusText(), CString(c.text));
        const DrawRecord* r = FindText(g, c.text);
        ASSERT_NE(r, nullptr) << c.status;
        EXPECT_EQ(r->color, graph_colors().textWarning);
        EXPECT_NE(FindText(g, L"U:" + std::wstring(g.UnitText().GetString())), nullptr);
    }
}

TEST_F(GraphTest, TitleShowsNumberProgressAndSpeed) {
    DemoBufferSpec s;
    s.averages = 8;
    s.readings = 3;
    CGraphPlain g;
    Place(g, Buffer(s), 0, 1);
    EXPECT_TRUE(g.TitleLeft().Find(L"2 ") == 0) << g.TitleLeft().GetString();
    // The unit has its own line beside "U:"; the title does not repeat it.
    ASSERT_FALSE(g.UnitText().IsEmpty());
    EXPECT_EQ(g.TitleLeft().Find(L"[" + g.UnitText() + L"]"), -1) << g.TitleLeft().GetString();
    const float speed = 25.0f;
    const CString speedText = format_frequency_with_unit(&speed);
    EXPECT_EQ(g.TitleRight(), L"3/8;" + speedText);
    // The info text tells the length; a kind's running count shows against it until the next refresh.
    const double length = g.GetBuffer()->GetMeasurementTime();
    ASSERT_GT(length, 0.0);
    CString period = format_param_value_fixed(&length);
    EXPECT_EQ(g.TitleLeft().Right(period.GetLength() + 4), L" T:" + period + L"s") << g.TitleLeft().GetString();
    {
        std::lock_guard lock(g.GetBuffer()->GetLock());
        EXPECT_TRUE(g.InfoText().Accept(0));
        g.Redraw();
    }
    EXPECT_GE(g.TitleLeft().Find(L"s/" + period + L"s"), 0) << g.TitleLeft().GetString();
    g.Refresh();
    EXPECT_EQ(g.TitleLeft().Right(period.GetLength() + 4), L" T:" + period + L"s") << g.TitleLeft().GetString();
    // Direct mode and one average: no averages text; the speed alone remains.
    DemoBufferSpec one;
    CGraphPlain d;
    d.directMode = true;
    Place(d, Buffer(one));
    EXPECT_EQ(d.TitleRight(), speedText);
    CGraphPlain noSpeed;
    one.speed = 0;
    Place(noSpeed, Buffer(one));
    EXPECT_EQ(noSpeed.TitleRight(), L"1/1;-" + format_settings::frequency_symbol());
    // A status word that clears gives the curves back.
    DemoBufferSpec faulty;
    faulty.status = 1u << 8;
    faulty.readings = 0;
    CountingGraph f;
    Place(f, Buffer(faulty));
    EXPECT_EQ(f.StatusText(), CString(L"High speed"));
    EXPECT_EQ(f.curves, 0);
    f.GetBuffer()->GetHeader().SetStatus(0);
    f.Refresh();
    EXPECT_TRUE(f.StatusText().IsEmpty());
    EXPECT_GT(f.curves, 0);
}

TEST_F(GraphTest, EmptyGraphShowsNoDataWithDetailAndUnit) {
    DemoBufferSpec s;
    k2210::DataBuffer* b = Buffer(s);
    b->Clear();
    CountingGraph g;
    g.noDataDetail = L"x";
    Place(g, b);
    EXPECT_EQ(g.curves, 0);
    EXPECT_TRUE(HasText(g, L"No Data - x"));
    EXPECT_TRUE(HasText(g, L"U:" + std::wstring(g.UnitText().GetString())));
    // Hidden when empty: background and frame only.
    CountingGraph h;
    h.hideWhenEmpty = true;
    Place(h, b);
    EXPECT_TRUE(Texts(h).empty());
}

// A panel opened over the left part of an empty graph: its next paint centres "No Data" in the
// part that shows, and once the panel is gone in the whole graph again.
TEST_F(GraphTest, NoDataStandsInThePartAPanelLeavesShowing) {
    DemoBufferSpec s;
    k2210::DataBuffer* b = Buffer(s);
    b->Clear();
    CountingGraph g;
    Place(g, b);
    auto centre_of_text = [&] {
        host::ui::testing::run_until_idle();
        const DrawRecord* r = FindText(g, L"No Data");
        return r == nullptr ? -1 : static_cast<int>((r->rect.left + r->rect.right) / 2);
    };
    const CRect caption = g.GetSignalWindow()->captionRect;
    EXPECT_NEAR(centre_of_text(), caption.CenterPoint().x, 2);
    CWnd panel;
    panel.Create(nullptr, L"panel", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 400), &canvas.main, 2);
    panel.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ClearRecords(g);
    send_cover_changed(&canvas.main);
    EXPECT_NEAR(centre_of_text(), (400 + caption.right) / 2, 2);
    panel.DestroyWindow();
    ClearRecords(g);
    g.Invalidate();
    EXPECT_NEAR(centre_of_text(), caption.CenterPoint().x, 2);
}

// A panel standing inside the graph's width (the settings panel over a middle soft key): "No Data"
// in the wider part beside it, not under it.
TEST_F(GraphTest, NoDataStandsBesideAPanelInTheMiddle) {
    DemoBufferSpec s;
    k2210::DataBuffer* b = Buffer(s);
    b->Clear();
    CountingGraph g;
    Place(g, b);
    const CRect caption = g.GetSignalWindow()->captionRect;
    const int left = caption.left + caption.Width() * 2 / 5, right = caption.left + caption.Width() * 3 / 5;
    CWnd panel;
    panel.Create(nullptr, L"panel", WS_CHILD | WS_VISIBLE, CRect(left, 0, right, 1000), &canvas.main, 2);
    panel.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ClearRecords(g);
    send_cover_changed(&canvas.main);
    host::ui::testing::run_until_idle();
    const DrawRecord* r = FindText(g, L"No Data");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->rect.right <= left || r->rect.left >= right) << r->rect.left << ".." << r->rect.right;
}

// A measurement's reason too long for the part beside the panel: "No Data" and the reason each
// on a line of their own within that part, nothing of them under the panel.
TEST_F(GraphTest, ALongNoDataReasonStaysBesideThePanel) {
    DemoBufferSpec s;
    k2210::DataBuffer* b = Buffer(s);
    b->Clear();
    CountingGraph g;
    g.noDataDetail = L"the trigger level lies above the range of the input";
    Place(g, b);
    const CRect caption = g.GetSignalWindow()->captionRect;
    const int panelRight = caption.right - 300;
    CWnd panel;
    panel.Create(nullptr, L"panel", WS_CHILD | WS_VISIBLE, CRect(0, 0, panelRight, 1000), &canvas.main, 2);
    panel.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ClearRecords(g);
    send_cover_changed(&canvas.main);
    host::ui::testing::run_until_idle();
    const DrawRecord* first = FindText(g, L"No Data");
    ASSERT_NE(first, nullptr);
    int lines = 0;
    for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
        if (r.kind != DrawRecord::Text) continue;
        if (r.text.rfind(L"No Data", 0) != 0 && r.text.rfind(L"the trigger", 0) != 0) continue;
        ++lines;
        EXPECT_GE(r.rect.left, panelRight) << std::string(r.text.begin(), r.text.end());
        EXPECT_LE(r.rect.right, caption.right);
    }
    EXPECT_EQ(lines, 2);
}

TEST_F(GraphTest, OnlyAGraphHostIsTheHostWindow) {
    CGraphPlain g;
    Place(g, Buffer({}));
    EXPECT_EQ(g.GetHostWindow(), nullptr);  // a plain parent window
    CWnd graphHost;
    graphHost.Create(CGraph::kGraphHostClass, L"graphs", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 800), &canvas.main,
                     2);
    CGraphPlain hosted;
    hosted.AttachBuffer(&graphHost, Buffer({}));
    EXPECT_EQ(hosted.GetHostWindow(), &graphHost);
}

TEST_F(GraphTest, ADensityCountsItsXAxisInTheMeasuredUnit) {
    DemoBufferSpec s;
    s.type = 34;
    s.count = 64;
    k2210::DataBuffer* b = Buffer(s);
    ASSERT_NE(b, nullptr);
    const k2210::Unit* unit = b->GetDefinition().GetDensityUnit();
    ASSERT_NE(unit, nullptr);
    CGraphPlain g;
    Place(g, b);
    EXPECT_FALSE(g.GetXUnitText().IsEmpty());
    EXPECT_EQ(std::wstring(g.GetXUnitText().GetString()), std::wstring(unit_label(unit).GetString()));
}

TEST_F(GraphTest, LayoutKeepsTheFrameMargins) {
    CGraphPlain g;
    g.rightMargin = 2;
    Place(g, Buffer({}));
    EXPECT_EQ(g.PlotRect().right, 1000 - 3);
    CGraphPlain h;
    h.rightMargin = 6;
    Place(h, Buffer({}));
    EXPECT_EQ(h.PlotRect().right, 1000 - 6);
    EXPECT_EQ(h.PlotRect().top, 3 + h.TitleHeight());
}

TEST_F(GraphTest, TheBaseRedrawNeverBlanksAGraph) {
    CGraphPlain g;
    Place(g, Buffer({}));
    ClearRecords(g);
    // The window base's own redraw runs its empty Draw: nothing touches the picture.
    static_cast<CWndDoubleBuffer&>(g).Redraw();
    EXPECT_TRUE(g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)).empty());
    g.Redraw();
    EXPECT_FALSE(g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)).empty());
}

TEST_F(GraphTest, FrameColourFollowsActiveAndSelected) {
    CGraphPlain g;
    Place(g, Buffer({}));
    // The frame is the window's edge, 3 pixels all round: its fills cover the
    // corners and each side's middle, and stay out of the plot.
    auto frame = [&] {
        std::vector<DrawRecord> fills;
        const COLORREF last = g.BackBuffer().target()->records_in(CRect(0, 0, 1, 1)).back().fill;
        for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == DrawRecord::Fill && r.fill == last && !(r.rect.left == 0 && r.rect.Width() == 1000 &&
                                                                  r.rect.Height() == 400))
                fills.push_back(r);
        for (const CPoint p : {CPoint(0, 0), CPoint(999, 399), CPoint(2, 200), CPoint(997, 200), CPoint(500, 2),
                               CPoint(500, 397)}) {
            bool hit = false;
            for (const DrawRecord& r : fills) hit = hit || r.rect.PtInRect(p);
            EXPECT_TRUE(hit) << p.x << "," << p.y;
        }
        for (const DrawRecord& r : fills) EXPECT_FALSE(r.rect.PtInRect(CPoint(3, 3)) || r.rect.PtInRect(CPoint(996, 396)));
        return last;
    };
    EXPECT_EQ(frame(), graph_colors().graphNotSelected);
    ClearRecords(g);
    g.SetActiveSelected(true, true);
    EXPECT_EQ(frame(), graph_colors().graphSelected);
}

// --- navigation

class NavigationTest : public GraphTest {
protected:
    CGraphPlain g;
    k2210::DataBuffer* b = nullptr;
    void SetUp() override {
        GraphTest::SetUp();
        instrument_globals().cursorType = 0;
        DemoBufferSpec s;
        s.span = 1600.0;  // 0.5 Hz a line
        b = Buffer(s);
        Place(g, b, 800);
        ASSERT_EQ(g.GetSignalWindow()->xAxis.GetPixelEnd() - g.GetSignalWindow()->xAxis.GetPixelStart(), 800);
    }
    k2210::ViewBuffer& v() { return b->GetView(); }
};

TEST_F(NavigationTest, CursorStepsByPointsThenByPixels) {
    struct Case {
        int level, moved;
    };
    for (const Case& c : {Case{9, 1}, Case{10, 4}, Case{15, 8}, Case{0, 1}}) {
        v().cursor = 1000;
        g.CmdCursorRight(c.level);
        EXPECT_EQ(v().cursor, 1000 + c.moved) << c.level;
        g.CmdCursorLeft(c.level);
        EXPECT_EQ(v().cursor, 1000) << c.level;
    }
}

TEST_F(NavigationTest, ZoomHalvesAndDoublesWithinLimits) {
    v().cursor = 100;
    v().first = 92;
    v().last = 108;  // 17 points
    g.CmdZoomXIn();
    EXPECT_EQ(v().last - v().first + 1, 9);
    g.CmdZoomXIn();  // 9 points: the minimum of 8 keeps 8 < 8 false, nothing happens
    EXPECT_EQ(v().last - v().first + 1, 9);
    v().first = 96;
    v().last = 103;  // 8 points
    g.ZoomXOut();
    EXPECT_EQ(v().last - v().first + 1, 16);
    for (int i = 0; i < 12; ++i) g.CmdZoomXOut();
    EXPECT_EQ(v().first, 0);
    EXPECT_EQ(v().last, 3200);
}

TEST_F(NavigationTest, ScrollStepsAndUnavailableKeysDoNothing) {
    v().first = 0;
    v().last = 1600;  // two points a pixel
    v().cursor = 10;
    g.CmdScrollRight(5);
    EXPECT_EQ(v().first, 4);
    g.CmdScrollRight(0);
    EXPECT_EQ(v().first, 6);
    // Full view: no scroll, no zoom out, no redraw.
    v().first = 0;
    v().last = 3200;
    ClearRecords(g);
    g.CmdScrollLeft(0);
    g.CmdScrollRight(0);
    g.CmdZoomXOut();
    EXPECT_TRUE(g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)).empty());
    EXPECT_EQ(v().first, 0);
    EXPECT_EQ(v().last, 3200);
}

TEST_F(NavigationTest, KeyCommandsTakeTheRepeatCount) {
    v().cursor = 1000;
    key_repeat_count() = 15;
    ASSERT_TRUE(g.Command(5)->repeatable);
    g.Command(5)->CallBool();
    EXPECT_EQ(v().cursor, 1008);
    key_repeat_count() = 0;
    EXPECT_FALSE(g.Command(24)->repeatable);
    EXPECT_FALSE(g.Command(25)->repeatable);
}

TEST_F(NavigationTest, LinkedGraphsFollowWhenAligned) {
    DemoBufferSpec time;
    time.type = 2;
    DemoBufferSpec orbitSpec;
    orbitSpec.type = 3;
    CGraphPlain a, o, s;
    Place(a, Buffer(time), 0, 1);
    Place(o, Buffer(orbitSpec), 0, 2);
    Place(s, Buffer({}), 0, 3);
    a.AddLinkedGraph(&o);
    a.AddLinkedGraph(&s);  // spectrum: another group
    ASSERT_EQ(a.LinkedGraphs().size(), 1u);
    k2210::ViewBuffer& av = a.GetBuffer()->GetView();
    k2210::ViewBuffer& ov = o.GetBuffer()->GetView();
    instrument_globals().alignGraphs = false;
    av.cursor = 40;
    EXPECT_EQ(a.SyncLinkedGraphs(), 0);
    EXPECT_NE(ov.cursor, 40);
    instrument_globals().alignGraphs = true;
    av.first = 20;
    av.last = 120;
    av.spacing = 7;
    EXPECT_EQ(a.SyncLinkedGraphs(), 1);
    EXPECT_EQ(ov.cursor, 40);
    EXPECT_EQ(ov.first, 20);
    EXPECT_EQ(ov.last, 120);
    EXPECT_EQ(ov.spacing, 7);
    // A linked graph reads the cursor kind, the x scale and the time-axis unit
    // of the leading one; its other display settings stay its own.
    k2210::GraphProperties& ap = a.GetBuffer()->GetNode().payload.measurement.graphProperties;
    k2210::GraphProperties& op = o.GetBuffer()->GetNode().payload.measurement.graphProperties;
    ap.timeCursorType = 2;
    ap.axisX = 1;
    ap.timeAxisUnit = 1;
    ap.detection = 1;
    op.detection = 3;
    a.SyncLinkedGraphs();
    EXPECT_EQ(op.timeCursorType, 2);
    EXPECT_EQ(op.axisX, 1);
    EXPECT_EQ(op.timeAxisUnit, 1);
    EXPECT_EQ(op.detection, 3);
    // Another resolution over the same span: the window and the cursor keep their times.
    DemoBufferSpec coarse = time;
    coarse.count = 1601;
    coarse.span = av.step * 3200;
    CGraphPlain c;
    Place(c, Buffer(coarse), 0, 4);
    a.ClearLinkedGraphs();
    a.AddLinkedGraph(&c);
    a.SyncLinkedGraphs();
    const k2210::ViewBuffer& cv = c.GetBuffer()->GetView();
    EXPECT_EQ(cv.first, 10);
    EXPECT_EQ(cv.last, 60);
    EXPECT_EQ(cv.cursor, 20);
    instrument_globals().alignGraphs = false;
}

TEST_F(NavigationTest, MouseClicksWheelAndCoalescedDrag) {
    host.got.clear();
    // Inactive: the click asks the host to select the graph and moves no cursor.
    v().cursor = 5;
    host::ui::testing::click(&g, POINT{500, 200});
    host::ui::testing::run_until_idle();
    ASSERT_FALSE(host.got.empty());
    EXPECT_EQ(host.got[0].message, 0x8001u);
    EXPECT_EQ(host.got[0].lParam, 0);
    EXPECT_EQ(v().cursor, 5);
    host.got.clear();
    host::ui::testing::double_click(&g, POINT{500, 200});
    host::ui::testing::run_until_idle();
    bool sawDouble = false;
    for (const MSG& m : host.got) sawDouble |= m.message == 0x8003;
    EXPECT_TRUE(sawDouble);
    // Active: the click picks the cursor.
    g.SetActiveSelected(true, true);
    host::ui::testing::click(&g, POINT{500, 200});
    host::ui::testing::run_until_idle();
    EXPECT_NE(v().cursor, 5);
}

TEST_F(NavigationTest, QueuedDragMovesRedrawOnce) {
    CountingGraph c;
    Place(c, b, 800);
    g.ShowWindow(SW_HIDE);
    c.SetActiveSelected(true, true);
    // A zoomed window can be dragged.
    v().first = 1000;
    v().last = 1400;
    c.Refresh();
    host::ui::testing::run_until_idle();
    c.curves = 0;
    host::ui::testing::mouse_down(&c, POINT{500, 200});
    for (int i = 0; i < 100; ++i) host::ui::testing::mouse_move(&c, POINT{500 - i, 200}, MK_LBUTTON);
    host::ui::testing::run_until_idle();
    EXPECT_LE(c.curves, 2);  // the press's pick and at most one drag
    // Once the picture is on the screen the next move pans and redraws.
    const int before = c.curves;
    const int first = v().first;
    host::ui::testing::mouse_move(&c, POINT{300, 200}, MK_LBUTTON);
    host::ui::testing::run_until_idle();
    EXPECT_EQ(c.curves, before + 1);
    EXPECT_GT(v().first, first) << "dragged further to the left: later points come in";
    EXPECT_EQ(v().last - v().first, 400);
    host::ui::testing::mouse_up(&c, POINT{400, 200});
    host::ui::testing::run_until_idle();
}

TEST_F(NavigationTest, WheelZoomsAboutThePointerAndTellsTheMainWindow) {
    host::ui::set_main_window(&host);
    host.got.clear();
    host::ui::testing::run_until_idle();
    const CRect plot = g.GetSignalWindow()->plotRect;
    host::ui::testing::wheel(&g, POINT{plot.left + plot.Width() / 4, plot.top + 50}, 120);
    host::ui::testing::run_until_idle();
    EXPECT_NEAR(v().last - v().first, 3200 / 1.2, 3);
    EXPECT_NEAR(v().first, 800 - 800 / 1.2, 3) << "about the pointer at a quarter";
    bool told = false;
    for (const MSG& m : host.got) told |= m.message == 0x8020 && m.wParam == 2;
    EXPECT_TRUE(told);
    host::ui::set_main_window(&canvas.main);
}

// A kind whose keys move the trigger window, over its own view.
class EdgeGraph : public CGraphPlain {
public:
    bool HasBandEdges() const override { return true; }
    k2210::ViewBuffer* GetZoomBand() override { return buffer_ != nullptr ? &buffer_->GetView() : nullptr; }
    SignalWindowDynamic* GetSecondSignalWindow() override { return GetSignalWindow(); }
};

TEST_F(GraphTest, BandEdgeKeysMoveTheTriggerWindowInPoints) {
    // The buffer takes the changed definition over (and may drop its reading
    // when the measurement changed): each case starts afresh.
    struct Case {
        int op;  // 0 position down, 1 position up, 2 length down, 3 length up
        int which;
        double shift, length;  // in points, afterwards, with `step` the step
    };
    DemoBufferSpec spec;
    spec.count = k2210::make_definition(4).GetValueCount();
    for (int op = 0; op < 4; ++op) {
        for (int which : {0, 2}) {
            k2210::DataBuffer* b = Buffer(spec);
            k2210::WindowParam* w = b->GetMeasRecord().definition.TriggerField();
            ASSERT_NE(w, nullptr);
            w->type = 2;
            const double p = 1000.0 / b->GetDefinition().GetFs();
            w->shift_ms = static_cast<float>(10 * p);
            w->length_ms = static_cast<float>(100 * p);
            EdgeGraph g;
            Place(g, b);
            const int step = g.StepCountFor(0, g.GetSignalWindow(), b->GetView().last - b->GetView().first);
            double shift = 10, length = 100;
            switch (op) {
            case 0: g.CmdBand2EdgeDown(0, which); shift -= step; break;
            case 1: g.CmdBand2EdgeUp(0, which); shift += step; break;
            case 2: g.CmdBandEdgeDown(0, which); length = std::max(100.0 - step, 1.0); break;
            default: g.CmdBandEdgeUp(0, which); length += step; break;
            }
            const k2210::WindowParam* after = b->GetDefinition().TriggerField();
            EXPECT_NEAR(after->shift_ms, shift * p, 1e-3) << op << " " << which;
            EXPECT_NEAR(after->length_ms, length * p, 1e-3) << op << " " << which;
        }
    }
    // One point long: no shorter.
    k2210::DataBuffer* b = Buffer(spec);
    k2210::WindowParam* w = b->GetMeasRecord().definition.TriggerField();
    w->type = 3;
    w->length_ms = static_cast<float>(1000.0 / b->GetDefinition().GetFs());
    EdgeGraph g;
    Place(g, b);
    EXPECT_FALSE(g.CanBandEdgeDown(0));
    EXPECT_TRUE(g.CanBandEdgeUp(0));
    // A plain graph has no band edges at all.
    CGraphPlain plain;
    Place(plain, b);
    EXPECT_FALSE(plain.CanMoveBandEdge(0));
    EXPECT_FALSE(plain.CanMoveBand2Edge(2));
}

// --- read-outs

TEST_F(NavigationTest, ReadoutsFormatTheirFields) {
    SignalWindowDynamic& w = *g.GetSignalWindow();
    // speed 25 Hz, step 0.5 Hz: cursor 100 is 50 Hz, order 2
    v().cursor = 100;
    g.ReadoutFrequency(w, 1.5, L"Y");
    const CString y = format_status_value(1.5);
    EXPECT_EQ(g.ReadoutText(), L"f=50; ord=2; Y=" + y) << g.ReadoutText().GetString();
    v().cursor = 125;
    g.ReadoutFrequency(w, DBL_MAX, L"Y");
    EXPECT_EQ(g.ReadoutText(), CString(L"f=62.5; ord=2.5; Y=-"));
    b->SetFixedSpeed(true, 0.0);
    g.ReadoutFrequency(w, 1.5, L"Y");
    EXPECT_EQ(g.ReadoutText(), L"f=62.5; Y=" + y);
}

// --- marker helpers

TEST_F(NavigationTest, MarkerLineOnlyInsideTheVisibleRange) {
    SignalWindowDynamic& w = *g.GetSignalWindow();
    auto lines = [&] {
        int n = 0;
        for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == DrawRecord::Line && r.color == graph_colors().trigger) {
                EXPECT_EQ(r.rect.left, w.XPixel(1600));
                ++n;
            }
        return n;
    };
    v().first = 1000;
    v().last = 2000;
    struct Case {
        bool on;
        int index, lines;
    };
    for (const Case& c : {Case{true, 1600, 1}, Case{false, 1600, 0}, Case{true, 2500, 0}, Case{true, 999, 0}}) {
        ClearRecords(g);
        b->SetMarker({c.on, c.index});
        g.DrawMarkerLine(w);
        EXPECT_EQ(lines(), c.lines) << c.on << " " << c.index;
    }
}

TEST_F(GraphTest, PeriodLinesSelectRevolutionAndBearingMarks) {
    // A time signal of a machine at 25 Hz sampled at 2 560 Hz: a revolution is 102.4 samples.
    DemoBufferSpec time;
    time.type = 2;
    time.span = 3200.0 / 2560.0;
    CGraphPlain g;
    k2210::DataBuffer* b = Buffer(time);
    Place(g, b);
    SignalWindowDynamic& w = *g.GetSignalWindow();
    auto v = [&]() -> k2210::ViewBuffer& { return b->GetView(); };
    const double revolution = 2560.0 / 25.0;
    // Vertical lines in the fault colour, by their pixel column.
    auto columns = [&] {
        std::vector<int> xs;
        for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == DrawRecord::Line && r.color == graph_colors().faultFreqs && r.rect.Width() <= 1)
                xs.push_back(r.rect.left);
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        return xs;
    };
    k2210::GraphProperties& p = b->GetNode().payload.measurement.graphProperties;
    v().first = 0;
    v().last = 3200;
    v().cursor = 10;
    k2210::BearingGeometry bearing;
    bearing.data.flags = 1;  // the stored factors
    bearing.data.FTF = 0.4;
    bearing.data.BSF = 2.0;
    bearing.data.BPFO = 3.0;
    bearing.data.BPFI = 5.0;
    // Nothing while the period lines are off.
    ClearRecords(g);
    g.DrawRevolutionMarks(w);
    g.DrawBearingMarks(w, bearing);
    EXPECT_TRUE(columns().empty());
    p.periodLines[0] = 1;
    g.DrawRevolutionMarks(w);
    std::vector<int> want;
    for (int n = 1; n <= 8; ++n) want.push_back(w.XPixel(10 + n * revolution));
    EXPECT_EQ(columns(), want);
    struct Case {
        int line;
        double factor;
    };
    for (const Case& c : {Case{1, 0.4}, Case{2, 4.0}, Case{3, 3.0}, Case{4, 5.0}}) {
        p.periodLines[1] = p.periodLines[2] = p.periodLines[3] = p.periodLines[4] = 0;
        p.periodLines[c.line] = 1;
        if (c.line < 4) p.periodLines[4] = 1;  // the first set line wins
        ClearRecords(g);
        g.DrawBearingMarks(w, bearing);
        want.clear();
        for (int n = 1; n <= 8; ++n) {
            const int x = w.XPixel(10 + n * revolution / c.factor);
            if (want.empty() || want.back() != x) want.push_back(x);
        }
        EXPECT_EQ(columns(), want) << c.line;
    }
    // Without a bearing of its own the graph takes the one the instrument keeps for its first channel.
    std::uint8_t channel = 0;
    ASSERT_TRUE(b->GetDefinition().GetChannel1(channel));
    Instrument& model = instrument();
    struct Restore {
        Instrument& m;
        decltype(Instrument::boards) boards = m.boards;
        int count = m.boardCount;
        ~Restore() {
            m.boards = boards;
            m.boardCount = count;
        }
    } restore{model};
    model.boards.clear();
    model.boardCount = 0;
    ClearRecords(g);
    g.DrawBearingMarks(w);  // no board: no bearing, no lines
    EXPECT_TRUE(columns().empty());
    model.boards.resize(1);
    model.boardCount = 1;
    k2210::BearingGeometry* kept = model.ChannelItem(channel);
    ASSERT_NE(kept, nullptr);
    *kept = bearing;
    ClearRecords(g);
    g.DrawBearingMarks(w);
    EXPECT_EQ(columns(), want);
}

TEST_F(NavigationTest, AlignToMarkerMovesTheCursorOncePerMarker) {
    SignalWindowDynamic& w = *g.GetSignalWindow();
    std::int32_t cursor = 5;
    b->SetMarker({true, 5000});
    g.AlignToMarker(w, cursor, 0, 3200);
    EXPECT_EQ(cursor, 3200);  // clamped
    EXPECT_DOUBLE_EQ(w.xAxis.GetUnitOffset(), -5000.0);
    cursor = 10;
    g.AlignToMarker(w, cursor, 0, 3200);
    EXPECT_EQ(cursor, 10);  // the same marker leaves the cursor where the user put it
    b->SetMarker({true, 300});
    g.AlignToMarker(w, cursor, 0, 3200);
    EXPECT_EQ(cursor, 300);
    EXPECT_DOUBLE_EQ(w.xAxis.GetUnitOffset(), -300.0);
    b->SetMarker({false, 300});
    g.AlignToMarker(w, cursor, 0, 3200);
    EXPECT_EQ(cursor, 0);
    EXPECT_DOUBLE_EQ(w.xAxis.GetUnitOffset(), 0.0);
}

TEST_F(NavigationTest, ChannelAndLabelledMarksAtTheirFrequencies) {
    SignalWindowDynamic& w = *g.GetSignalWindow();
    std::map<int, k2210::ItemList>& marks = b->GetItemMap();
    // 0.5 Hz a line: 50 Hz is index 100.
    marks[0].Add(k2210::GraphMark(50.0, 1.0, 1, L"", 0));
    marks[1].Add(k2210::GraphMark(100.0, 1.0, 1, L"", 0));
    marks[7].Add(k2210::GraphMark(150.0, 1.0, 1, L"", 0));
    marks[2].Add(k2210::GraphMark(175.0, 1.0, 1, L"", 0));
    marks[2].SetShown(false);
    ClearRecords(g);
    g.DrawChannelMarks(w);
    std::map<int, COLORREF> at;
    for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
        if (r.kind == DrawRecord::Line) at[r.rect.left] = r.color;
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[w.XPixel(100)], graph_colors().signal[0].colour);
    EXPECT_EQ(at[w.XPixel(200)], graph_colors().signal[1].colour);
    EXPECT_EQ(at[w.XPixel(300)], graph_colors().signalGeneral.colour);

    // Identifier 0 and one past the table keep their own text; the others take the fixed label.
    std::map<int, k2210::ItemList> labelled;
    labelled[0].Add(k2210::GraphMark(75.0, 1.0, 0, L"own", 1));
    labelled[0].Add(k2210::GraphMark(125.0, 1.0, 4, L"ignored", 0));
    labelled[3].Add(k2210::GraphMark(25.0, 1.0, 1, L"", 0));
    labelled[3].Add(k2210::GraphMark(175.0, 1.0, 6, L"sixth", 0));
    b->SetLabelledMarks(labelled);
    ClearRecords(g);
    g.DrawLabelledMarks(w);
    struct Case {
        const wchar_t* text;
        int index;
    };
    for (const Case& c : {Case{L"own", 150}, Case{L"BPFO", 250}, Case{L"SPEED", 50}, Case{L"sixth", 350}}) {
        const DrawRecord* r = FindText(g, c.text);
        ASSERT_NE(r, nullptr) << c.text;
        EXPECT_NEAR((r->rect.left + r->rect.right) / 2, w.XPixel(c.index), 1) << c.text;
    }
    EXPECT_FALSE(HasText(g, L"ignored"));
    // Two marks one line apart: the second label moves a level down instead of over the first.
    labelled.clear();
    labelled[0].Add(k2210::GraphMark(50.0, 1.0, 2, L"", 0));
    labelled[0].Add(k2210::GraphMark(50.5, 1.0, 3, L"", 0));
    b->SetLabelledMarks(labelled);
    ClearRecords(g);
    EXPECT_EQ(g.DrawLabelledMarks(w), (std::vector<CString>{L"FTF", L"BSF2"}));
    ASSERT_NE(FindText(g, L"FTF"), nullptr);
    const CRect ftf = FindText(g, L"FTF")->rect;
    ASSERT_NE(FindText(g, L"BSF2"), nullptr);
    EXPECT_GE(FindText(g, L"BSF2")->rect.top, ftf.bottom);
    EXPECT_EQ(CGraph::LabelledMarkText(2, L""), CString(L"FTF"));
    EXPECT_EQ(CGraph::LabelledMarkText(-1, L"x"), CString(L"x"));
}

TEST_F(NavigationTest, MarkedValuesTableOneRowPerMarkedIndex) {
    SignalWindowDynamic& w = *g.GetSignalWindow();
    const double a[] = {1.25, 2.5, 3.75};
    const double c[] = {10.0, 20.0, 30.0};
    const CGraph::MarkedColumn d1{a, 3, L"H1"}, d2{c, 3, L"Coh"};
    ClearRecords(g);
    g.DrawMarkedValuesTable3(w, w, d1, d2);
    EXPECT_TRUE(Texts(g).empty());
    b->SetMarkedIndexes({2, 0, 7});
    g.DrawMarkedValuesTable3(w, w, d1, d2);
    for (const wchar_t* t : {L"H1", L"Coh"}) EXPECT_TRUE(HasText(g, t)) << t;
    auto shownY = [&](double v) { return std::wstring(format_status_value(w.yAxis.DisplayChain().Apply(v)).GetString()); };
    auto shownX = [&](double v) { return std::wstring(format_status_value(w.xAxis.DisplayChain().Apply(v)).GetString()); };
    for (const std::wstring& t : {shownY(3.75), shownY(30.0), shownX(2), shownY(1.25), shownX(7)})
        EXPECT_TRUE(HasText(g, t)) << t;
    // Index 7 lies outside both curves: two dashes, in the row of 7.
    const std::wstring seven = shownX(7);
    const DrawRecord* row7 = FindText(g, seven);
    ASSERT_NE(row7, nullptr);
    const int top = row7->rect.top;
    int dashes = 0;
    for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
        if (r.kind == DrawRecord::Text && r.text == L"-" && r.rect.top == top) ++dashes;
    EXPECT_EQ(dashes, 2);
    // Framed with the table pen on the table brush, below the caption line; the
    // first column as wide as the probe text and 5 pixels.
    int frames = 0;
    for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
        if (r.kind != DrawRecord::Rectangle) continue;
        ++frames;
        EXPECT_EQ(r.color, graph_colors().axes);
        EXPECT_EQ(r.fill, graph_colors().background);
        EXPECT_EQ(r.rect.left, w.plotRect.left);
        EXPECT_EQ(r.rect.top, w.plotRect.top + w.lineHeight);
    }
    EXPECT_EQ(frames, 1);
    const DrawRecord* h1 = FindText(g, L"H1");
    ASSERT_NE(h1, nullptr);
    CDC probe;
    probe.CreateCompatibleDC(nullptr);
    probe.SelectObject(&theme::fontText);
    EXPECT_GE(h1->rect.left, w.plotRect.left + probe.GetTextExtent(CString(theme::kTableProbeText)).cx + 5);
    ClearRecords(g);
    b->SetMarkedIndexes({1});
    g.DrawMarkedValuesTable2(w, d1);
    EXPECT_TRUE(HasText(g, L"H1"));
    EXPECT_FALSE(HasText(g, L"Coh"));
    EXPECT_TRUE(HasText(g, shownY(2.5)));
}

TEST_F(GraphTest, DurationProgressShowsTheElapsedTime) {
    k2210::DataBuffer* b = Buffer({});
    k2210::DataCellTypeParam& d = b->GetMeasRecord().definition;
    d.type = 34;
    d.duration = 60;
    b->GetHeader().Set<std::int32_t>(k2210::RecordHeader::kElapsed, 5);
    CGraphPlain g;
    Place(g, b);
    EXPECT_EQ(g.TitleRight().Find(format_duration_ms(5000) + L" / " + format_duration_ms(60000)), 0)
        << g.TitleRight().GetString();
}

// --- trend records

// A trend axis of one pixel a second over a plain graph's records.
struct SecondsAxis : TrendSearch {
    SecondsAxis() {
        window.LayoutAxes(CRect(0, 0, 600, 300), 0, true);
        window.xAxis.SetRoundRange(false);
        window.xAxis.SetRange(0.0, window.xAxis.GetPixelEnd() - window.xAxis.GetPixelStart());
    }
    const SignalWindowDynamic* Window() const override { return &window; }
    double PositionOf(std::uint64_t time) const override { return static_cast<double>(time / 10000000); }
    SignalWindowProporcional window;
};

class TrendStepGraph : public CGraphPlain {
public:
    const TrendSearch* GetTrendSearch() override { return &axis; }
    SecondsAxis axis;
};

// The records the buffer reads from its file, set directly.
struct RecordsOf : k2210::DataBuffer {
    static k2210::RecordInfoList& Of(k2210::DataBuffer& b) { return b.*(&RecordsOf::records_); }
};

TEST_F(GraphTest, TrendStepsFindTheNearestRecordAtLeastSoManyPixelsAway) {
    k2210::DataBuffer* b = Buffer({});
    TrendStepGraph g;
    Place(g, b);
    ASSERT_EQ(g.axis.PixelOf(11 * 10000000ull) - g.axis.PixelOf(1 * 10000000ull), 10);
    std::uint64_t t = 7;
    EXPECT_FALSE(g.FindNextTrendTime(t, 1));  // no records
    EXPECT_FALSE(g.FindPreviousTrendTime(t, 1));
    EXPECT_EQ(t, 7u);
    k2210::RecordInfoList& list = RecordsOf::Of(*b);
    for (std::uint64_t s : {1, 2, 3, 11, 12, 31}) {
        list.records.emplace_back();
        list.records.back().header.SetTime(s * 10000000);
    }
    struct Case {
        std::uint64_t at;  // seconds the search starts from
        bool forward;
        int pixels;
        long long found;  // seconds, -1 for none
    };
    const Case cases[] = {
        {2, true, 5, 11},     // 3 s is nearer than 5 pixels
        {2, true, 1, 3},
        {2, false, 1, 1},
        {2, false, 5, -1},    // the first record is nearer than 5 pixels back
        {12, true, 20, -1},   // the last record is nearer than 20 pixels on
        {31, false, 19, 12},
        {31, true, 1, -1},    // at the last record
        {1, false, 1, -1},    // at the first record
        {5, true, 9, 12},     // between records: measured from 3 s on
        {5, false, 9, 2},     // and from 11 s back
        {0, true, 100, 1},    // before the first: the first, however near
        {0, false, 1, -1},
        {40, false, 100, 31}, // after the last: the last, however near
        {40, true, 1, -1},
    };
    for (const Case& c : cases) {
        b->FindRecordByTime(c.at * 10000000);
        t = 7;
        const bool ok = c.forward ? g.FindNextTrendTime(t, c.pixels) : g.FindPreviousTrendTime(t, c.pixels);
        EXPECT_EQ(ok, c.found >= 0) << c.at << " s " << (c.forward ? "on " : "back ") << c.pixels;
        if (ok) {
            EXPECT_EQ(t, static_cast<std::uint64_t>(c.found) * 10000000) << c.at << " s " << c.pixels;
        }
    }
}

TEST_F(GraphTest, TrendSearchNeedsTheKindsAxisAndSpanIsInMinutes) {
    CGraphPlain g;
    Place(g, Buffer({}));
    std::uint64_t t = 7;
    EXPECT_FALSE(g.FindNextTrendTime(t, 1));
    EXPECT_FALSE(g.FindPreviousTrendTime(t, 1));
    EXPECT_EQ(t, 7u);
    k2210::live_trend_window().fromSeconds = 5.0;
    CGraph::SetTrendSpanMinutes(3);
    EXPECT_EQ(k2210::live_trend_window().fromSeconds, 0.0);
    EXPECT_EQ(k2210::live_trend_window().duration, 3 * 600000000LL);
    k2210::live_trend_window() = k2210::LiveTrendWindow{};
}

TEST_F(GraphTest, TimeSignalBandModeReadsOverTheBand) {
    DemoBufferSpec s;
    s.type = 2;
    s.count = 2048;
    s.span = 0.8;
    k2210::DataBuffer* b = Buffer(s);
    b->GetMeasRecord().graphProperties.timeCursorType = 2;
    CGraphPlain g;
    Place(g, b);
    const CString r = g.ReadoutText();
    EXPECT_EQ(r.Find(L"t="), 0) << r.GetString();
    for (const wchar_t* part : {L"; d=", L"; f=", L"; Y=", L"; RMS=", L"; 0P="})
        EXPECT_GE(r.Find(part), 0) << part << " in " << r.GetString();
    EXPECT_LT(r.Find(L"totRMS"), 0);
}

TEST_F(GraphTest, PeriodicBandDrawsTheSettingsLinesAndReadsItsRate) {
    DemoBufferSpec s;
    s.type = 2;
    s.count = 2561;
    s.span = 1.0;  // 2 560 samples a second
    k2210::DataBuffer* b = Buffer(s);
    b->GetMeasRecord().graphProperties.timeCursorType = 1;
    b->GetView().cursor = 100;
    b->GetView().spacing = 256;  // a tenth of a second: 10 Hz
    instrument_globals().graphProperties.periodicLines = 5;
    CGraphPlain g;
    Place(g, b);
    const CString r = g.ReadoutText();
    const CString f = L"; f=" + format_frequency_value(10.0, format_settings::precision_graph(), true) +
                      format_settings::frequency_symbol() + L"; ";
    EXPECT_GE(r.Find(f), 0) << r.GetString();
    {
        // The rate is a speed: in the speed unit (unit 14, RPM), whatever the frequency unit.
        const int before = format_settings::speed_unit_id();
        format_settings::set_speed_unit_id(14);
        g.Refresh();
        const CString rpm = L"; f=600" + format_settings::speed_symbol() + L"; ";
        EXPECT_GE(g.ReadoutText().Find(rpm), 0) << g.ReadoutText().GetString();
        format_settings::set_speed_unit_id(before);
        g.Refresh();
    }
    // Five period lines after the cursor, in the secondary cursor colour, each spanning the plot.
    const SignalWindowDynamic& w = *g.GetSignalWindow();
    int lines = 0;
    for (const DrawRecord& d : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
        if (d.kind == DrawRecord::Line && d.color == graph_colors().cursorMirrored && d.rect.Height() >= w.plotRect.Height() &&
            d.rect.left > w.XPixel(100))
            ++lines;
    EXPECT_EQ(lines, 5);
    instrument_globals().graphProperties.periodicLines = 8;
}

TEST_F(GraphTest, TimeWindowOutlineStartsAtTheTriggerAndKnowsTwoKinds) {
    DemoBufferSpec s;
    s.type = 2;
    s.count = 2561;
    s.span = 1.0;
    k2210::DataBuffer* b = Buffer(s);
    CGraphPlain g;
    Place(g, b);
    SignalWindowDynamic& w = *g.GetSignalWindow();
    auto outline = [&] {
        std::vector<DrawRecord> out;
        for (const DrawRecord& d : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (d.kind == DrawRecord::Line) out.push_back(d);
        return out;
    };
    TimeWindowSpec spec{1, 100.0f, 200.0f};
    for (int kind : {0, 1, 4}) {
        spec.kind = kind;
        ClearRecords(g);
        g.DrawTimeWindow(w, &spec, 2560);
        EXPECT_TRUE(outline().empty()) << kind;
    }
    ClearRecords(g);
    g.DrawTimeWindow(w, nullptr, 2560);
    EXPECT_TRUE(outline().empty());
    // Rectangular: 100 ms after the trigger at sample 300, 200 ms long (512 samples).
    b->GetHeader().Set<std::int32_t>(k2210::RecordHeader::kPretrigger, 300);
    spec.kind = 2;
    ClearRecords(g);
    g.DrawTimeWindow(w, &spec, 2560);
    const std::vector<DrawRecord> lines = outline();
    ASSERT_FALSE(lines.empty());
    int left = 20000, right = -20000;
    for (const DrawRecord& d : lines) {
        left = std::min<int>(left, d.rect.left);
        right = std::max<int>(right, d.rect.right - 1);
    }
    EXPECT_EQ(left, w.XPixel(300 + 256));
    EXPECT_EQ(right, w.XPixel(300 + 256 + 512));
}

TEST_F(GraphTest, AbscissaReadsInTheAxisCreatorsScale) {
    struct Doubling : AxeValuesCreator {
        std::vector<TickLabel> CreateLabels(CDC&, const GraphAxis&, double, double) override { return {}; }
        double ScaleValue(double x) override { return 2 * x; }
        double InverseScaleValue(double x) override { return x / 2; }
    };
    DemoBufferSpec s;
    s.type = 2;
    CGraphPlain g;
    Place(g, Buffer(s));
    SignalWindowDynamic& w = *g.GetSignalWindow();
    EXPECT_DOUBLE_EQ(g.AbscissaDisplayValue(w, 40), w.xAxis.DisplayChain().Apply(40));
    w.xAxis.Ticks().SetCreator(std::make_unique<Doubling>());
    EXPECT_DOUBLE_EQ(g.AbscissaDisplayValue(w, 40), 80.0);
    g.ReadoutTime(w, 40, 1.0, L"Y");
    EXPECT_EQ(g.ReadoutText().Find(L"t=80; Y="), 0) << g.ReadoutText().GetString();
    g.ReadoutTimeTotals(w, 41, 1.0, 1.0, 1.0, L"Y");
    EXPECT_EQ(g.ReadoutText().Find(L"t=82; Y="), 0) << g.ReadoutText().GetString();
    w.xAxis.Ticks().SetCreator(nullptr);
}

TEST_F(GraphTest, TimeAxisUnitFollowsTheMeasurementTime) {
    struct Case {
        std::uint32_t samples;
        const wchar_t* unit;
    };
    // The sampling rate of the default time definition is 4 096 Hz: 20 480 samples are 5 s.
    for (const Case& c : {Case{20480, L"ms"}, Case{20485, L"s"}, Case{4096, L"ms"}}) {
        DemoBufferSpec s;
        s.type = 2;
        s.count = 1024;
        k2210::DataBuffer* b = Buffer(s);
        k2210::DataCellTypeParam& d = b->GetMeasRecord().definition;
        ASSERT_NE(d.GetSamples(), nullptr);
        *d.GetSamples() = c.samples;
        CGraphPlain g;
        Place(g, b);
        EXPECT_EQ(g.GetXUnitText(), CString(c.unit)) << c.samples;
        EXPECT_DOUBLE_EQ(g.GetSignalWindow()->xAxis.GetUnitFactor(),
                         b->GetView().step * (CString(c.unit) == L"ms" ? 1000.0 : 1.0));
    }
}

// --- border curves

TEST_F(GraphTest, BorderFilesNameErrorAndCrossing) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "k2graph_borders";
    std::filesystem::create_directories(dir);
    const std::wstring good = (dir / "upper.txt").wstring();
    const std::wstring bad = (dir / "broken.txt").wstring();
    std::vector<CString> boxes;
    graph_message_box() = [&](const CString& caption, const CString& text) { boxes.push_back(caption + L"|" + text); };
    DemoBufferSpec s;
    s.count = 401;
    k2210::DataBuffer* b = Buffer(s);
    {
        std::ofstream f(host::to_utf8(good));
        f << "x;lower;upper\n0;0;0.05\n" << 399 * b->GetView().step << ";0;0.05\n";
    }
    {
        std::ofstream f(host::to_utf8(bad));
        f << "x;lower;upper\n0;0;1\nnot numbers\n";
    }
    b->SetBorderFiles({good, bad});
    CGraphPlain g;
    Place(g, b);
    EXPECT_EQ(g.TimedMessage(), CString(L"upper.txt"));
    {
        // Whole in the title row (in the caption font where the row is high enough for it, in
        // the row's own else: the large letters were cut at the graph's top edge), clear of
        // every other text there (the right-hand progress and speed first of all).
        const DrawRecord* right = FindText(g, g.TitleRight().GetString());
        ASSERT_NE(right, nullptr);
        const int rowHeight = right->rect.Height() + 4;
        const DrawRecord* shown = FindText(g, L"upper.txt");
        ASSERT_NE(shown, nullptr);
        EXPECT_GE(shown->rect.top, 0);
        EXPECT_LE(shown->rect.Height(), rowHeight);
        int others = 0;
        for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
            const int middle = (r.rect.top + r.rect.bottom) / 2;
            if (r.kind != DrawRecord::Text || r.text == L"upper.txt" || middle < shown->rect.top ||
                middle > shown->rect.bottom)
                continue;
            ++others;
            CRect both;
            EXPECT_FALSE(both.IntersectRect(&r.rect, &shown->rect)) << host::to_utf8(r.text);
        }
        EXPECT_GT(others, 0);  // the title's own texts
    }
    EXPECT_TRUE(g.BordersCrossed());
    EXPECT_GE(g.StatusText().Find(L"Borders crossed"), 0) << g.StatusText().GetString();
    // Both borders in the border colour, and the crossing part of the curve in the warning colour.
    int borders = 0, crossings = 0;
    for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
        if (r.kind != DrawRecord::Polyline) continue;
        borders += r.color == graph_colors().reference;
        crossings += r.color == graph_colors().textWarning;
    }
    EXPECT_EQ(borders, 2);
    EXPECT_GT(crossings, 0);
    host::ui::testing::advance(2000);
    EXPECT_TRUE(g.TimedMessage().IsEmpty());
    // The box is modal: the measuring thread can still take the buffer while it shows.
    bool freeWhileShown = false;
    graph_message_box() = [&](const CString& caption, const CString& text) {
        boxes.push_back(caption + L"|" + text);
        std::thread other([&] {
            freeWhileShown = b->GetLock().TryLock();
            if (freeWhileShown) b->GetLock().Unlock();
        });
        other.join();
    };
    g.NextBorderSet();
    EXPECT_TRUE(freeWhileShown);
    ASSERT_EQ(boxes.size(), 1u);
    {
        // Also when the first file already fails as the graph is attached.
        k2210::DataBuffer* other = Buffer(s);
        other->SetBorderFiles({bad});
        freeWhileShown = false;
        CGraphPlain attached;
        std::vector<CString> kept = boxes;
        b = other;
        attached.AttachBuffer(&host, other);
        EXPECT_TRUE(freeWhileShown);
        EXPECT_EQ(boxes.size(), kept.size() + 1);
        boxes = kept;
    }
    EXPECT_EQ(boxes[0].Find(L"Error while reading file ("), 0) << boxes[0].GetString();
    EXPECT_EQ(boxes[0].Right(9), CString(L" (line 3)")) << boxes[0].GetString();
    graph_message_box() = nullptr;
    std::filesystem::remove_all(dir);
}

TEST_F(GraphTest, BordersFollowTheResolutionOfTheResultShown) {
    // Attached while its view knew another resolution (before the first
    // reading): the borders are placed again for the result that is drawn.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "k2graph_border_step";
    std::filesystem::create_directories(dir);
    const std::wstring file = (dir / "upper.txt").wstring();
    DemoBufferSpec s;
    s.count = 401;
    k2210::DataBuffer* b = Buffer(s);
    const double step = b->GetView().step;
    {
        std::ofstream f(host::to_utf8(file));
        f << "x;lower;upper\n0;0;0.05\n" << 399 * step << ";0;0.05\n";
    }
    b->SetBorderFiles({file});
    b->GetView().step = step / 1000;
    CGraphPlain g;
    g.AttachBuffer(&host, b);
    b->GetView().step = step;
    g.SetGraphNumber(0, CRect(0, 0, 1000, 400));
    g.Refresh();
    EXPECT_TRUE(g.BordersCrossed());
    EXPECT_GE(g.StatusText().Find(L"Borders crossed"), 0) << g.StatusText().GetString();
    // Inside up to the last border point, and the harmonic at 25 Hz outside.
    ASSERT_GE(g.BorderInside().size(), 400u);
    EXPECT_TRUE(g.BorderInside()[0]);
    EXPECT_FALSE(g.BorderInside()[static_cast<std::size_t>(std::lround(25.0 / step))]);
    // A reading without progress counters keeps its curves on the next picture
    // that does not judge the reading again (a cursor key).
    DemoBufferSpec still;
    still.count = 401;
    still.readings = 0;
    k2210::DataBuffer* quiet = Buffer(still);
    quiet->SetBorderFiles({file});
    CountingGraph q;
    Place(q, quiet);
    ASSERT_TRUE(q.BordersCrossed());
    const int before = q.curves;
    q.CmdCursorRight(0);
    EXPECT_GT(q.curves, before);
    std::filesystem::remove_all(dir);
}

TEST_F(GraphTest, PropertiesHandOverAppliesOnlyWhenConfirmed) {
    CGraphPlain g;
    k2210::DataBuffer* b = Buffer({});
    Place(g, b);
    int runs = 0;
    graph_properties_runner() = [&](GraphPropertiesData& d) {
        ++runs;
        EXPECT_EQ(d.dataEnd, 3200);
        d.cursorChanged = true;
        d.cursor = 777;
        d.measurement.graphProperties.spectrumCursorType = 2;
        return runs == 1 ? 0 : 1;
    };
    const int before = b->GetView().cursor;
    EXPECT_FALSE(g.ShowProperties());
    EXPECT_EQ(b->GetView().cursor, before);
    EXPECT_EQ(b->GetMeasRecord().graphProperties.spectrumCursorType, 0);
    EXPECT_TRUE(g.ShowProperties());
    EXPECT_EQ(b->GetView().cursor, 777);
    // The display settings the dialog changed are the buffer's now.
    EXPECT_EQ(b->GetMeasRecord().graphProperties.spectrumCursorType, 2);
    graph_properties_runner() = nullptr;
}

}  // namespace
