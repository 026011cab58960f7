// The key modes on a fake holder of graphs: scripted graphs whose every
// predicate the test sets (the mode and option rules, captions, hints, the
// actions with their repeat counts), real spectrum graphs (the zoom and move
// modes, graph selection), the recording preview (mode 8) and the stand-alone
// form on one graph.
#include "gui/graphs/graph_key_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/framework/app_messages.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_spectrum.h"
#include "gui/graphs/graph_views.h"
#include "gui/graphs/record_preview_wnd.h"
#include "gui/graphs/record_preview_wnd_demo.h"
#include "host/codepage.h"
#include "project/recorder/record_file.h"

namespace {

namespace ht = host::ui::testing;

}  // namespace

// Readable failures of the texts (found beside the text type).
namespace host {
static void PrintTo(const CString& s, std::ostream* os) { *os << '"' << to_utf8(s.GetString()) << '"'; }
}  // namespace host

namespace {

// A graph whose predicates are what the test sets; its actions are logged.
class ScriptedGraph : public CGraph {
public:
    struct Can {
        bool data = true;
        bool zoomXIn = false, zoomXOut = false, zoomYIn = false, zoomYOut = false;
        bool scrollLeft = false, scrollRight = false, shiftUp = false, shiftDown = false;
        bool secondZoomIn = false, secondZoomOut = false, secondLeft = false, secondRight = false;
        bool narrow = false, widen = false;
        bool band2[2] = {false, false}, band[2] = {false, false};
        bool cursorLeft = false, cursorRight = false;
        bool properties = true;
    } can;
    std::vector<std::string> log;

    void LayoutKind(int, int, int, int, int, int) override {}
    void DrawCurves() override {}
    bool HasData() const override { return can.data; }
    bool HasProperties() const override { return can.properties; }
    bool CanZoomXIn() override { return can.zoomXIn; }
    bool CanZoomXOut() override { return can.zoomXOut; }
    bool CanZoomYIn() override { return can.zoomYIn; }
    bool CanZoomYOut() override { return can.zoomYOut; }
    bool CanScrollLeft() override { return can.scrollLeft; }
    bool CanScrollRight() override { return can.scrollRight; }
    bool CanShiftYUp() override { return can.shiftUp; }
    bool CanShiftYDown() override { return can.shiftDown; }
    bool CanSecondZoomIn() override { return can.secondZoomIn; }
    bool CanSecondZoomOut() override { return can.secondZoomOut; }
    bool CanSecondScrollLeft() override { return can.secondLeft; }
    bool CanSecondScrollRight() override { return can.secondRight; }
    bool CanBandNarrow() override { return can.narrow; }
    bool CanBandWiden() override { return can.widen; }
    // Channel 2 stands for both: it moves only when both do.
    bool CanBand2EdgeUp(int w) override { return Of(can.band2, w); }
    bool CanBand2EdgeDown(int w) override { return Of(can.band2, w); }
    bool CanBandEdgeUp(int w) override { return Of(can.band, w); }
    bool CanBandEdgeDown(int w) override { return Of(can.band, w); }
    bool CanCursorLeft() override { return can.cursorLeft; }
    bool CanCursorRight() override { return can.cursorRight; }

    void ZoomXIn() override { Note("ZoomXIn"); }
    void ZoomXOut() override { Note("ZoomXOut"); }
    void ZoomYIn() override { Note("ZoomYIn"); }
    void ZoomYOut() override { Note("ZoomYOut"); }
    void ScrollLeft(int n) override { Note("ScrollLeft", n); }
    void ScrollRight(int n) override { Note("ScrollRight", n); }
    void ShiftYUp(int n) override { Note("ShiftYUp", n); }
    void ShiftYDown(int n) override { Note("ShiftYDown", n); }
    void SecondZoomIn() override { Note("SecondZoomIn"); }
    void SecondZoomOut() override { Note("SecondZoomOut"); }
    void SecondScrollLeft() override { Note("SecondScrollLeft"); }
    void SecondScrollRight() override { Note("SecondScrollRight"); }
    void BandNarrow(int n) override { Note("BandNarrow", n); }
    void BandWiden(int n) override { Note("BandWiden", n); }
    void Band2EdgeDown(int n, int w) override { Note("Band2EdgeDown", n, w); }
    void Band2EdgeUp(int n, int w) override { Note("Band2EdgeUp", n, w); }
    void BandEdgeDown(int n, int w) override { Note("BandEdgeDown", n, w); }
    void BandEdgeUp(int n, int w) override { Note("BandEdgeUp", n, w); }
    void CursorLeft(int n) override { Note("CursorLeft", n); }
    void CursorRight(int n) override { Note("CursorRight", n); }

    std::string Last() const { return log.empty() ? std::string() : log.back(); }

private:
    static bool Of(const bool (&b)[2], int w) { return w == 2 ? b[0] && b[1] : w >= 0 && w < 2 && b[w]; }
    void Note(const char* what, int n = -1, int w = -1) {
        std::string s = what;
        if (n >= 0) s += " " + std::to_string(n);
        if (w >= 0) s += " " + std::to_string(w);
        log.push_back(s);
    }
};

// The holder the machine works on: the graphs it is given, a preview, the history time.
class FakeHolder : public GraphKeyModeTarget {
public:
    std::vector<CGraph*> graphs;
    int active = 0;
    bool focused = true;
    LayerWndRecPreview* preview = nullptr;
    bool history = false;
    std::int64_t now = 0, first = 0, last = 0;
    std::vector<std::string> log;
    int countUpdates = 0;

    int ShownGraphCount() const override { return static_cast<int>(graphs.size()); }
    int ActiveGraphIndex() const override { return active; }
    CGraph* ActiveGraph() override {
        return active >= 0 && active < ShownGraphCount() ? graphs[static_cast<std::size_t>(active)] : nullptr;
    }
    bool IsActiveGraphValid() override { return ActiveGraph() != nullptr && ActiveGraph()->IsActive(); }
    bool IsFocused() const override { return focused; }
    void SelectGraph(int index) override {
        log.push_back("SelectGraph " + std::to_string(index));
        if (ActiveGraph()) ActiveGraph()->SetActiveSelected(false, false);
        active = index;
        if (ActiveGraph()) ActiveGraph()->SetActiveSelected(true, focused);
    }
    void MoveActiveGraphTo(int index) override { log.push_back("MoveActiveGraphTo " + std::to_string(index)); }
    LayerWndRecPreview* Preview() override { return preview; }
    bool IsHistoryMode() const override { return history; }
    std::int64_t HistoryCurrentTime() const override { return now; }
    std::int64_t HistoryFirstTime() const override { return first; }
    std::int64_t HistoryLastTime() const override { return last; }
    void TrendStepBack(int n) override { log.push_back("TrendStepBack " + std::to_string(n)); }
    void TrendStepForward(int n) override { log.push_back("TrendStepForward " + std::to_string(n)); }
    void UpdateCountStatus() override { ++countUpdates; }
};

class GraphKeyModesTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        StartSoftKeys();
    }
    void TearDown() override {
        graphs_.clear();
        spectra_.clear();
        buffers_.clear();
        KeysTest::TearDown();
    }
    k2210::DataBuffer* NewBuffer(std::int32_t type = 4) {
        DemoBufferSpec spec;
        spec.type = type;
        if (type == 2) spec.count = 1024;
        buffers_.push_back(make_demo_buffer(spec));
        return buffers_.back().get();
    }
    // A scripted graph in the holder; the first one is marked active.
    ScriptedGraph& AddScripted(std::int32_t type = 4) {
        graphs_.push_back(std::make_unique<ScriptedGraph>());
        ScriptedGraph& g = *graphs_.back();
        g.AttachBuffer(main_.get(), NewBuffer(type));
        if (holder.graphs.empty()) g.SetActiveSelected(true, true);
        holder.graphs.push_back(&g);
        return g;
    }
    CGraphSpectrum& AddSpectrum() {
        spectra_.push_back(std::make_unique<CGraphSpectrum>());
        CGraphSpectrum& g = *spectra_.back();
        g.AttachBuffer(main_.get(), NewBuffer());
        g.SetGraphNumber(static_cast<int>(holder.graphs.size()), CRect(0, 0, 600, 300));
        g.Refresh();
        if (holder.graphs.empty()) g.SetActiveSelected(true, true);
        holder.graphs.push_back(&g);
        return g;
    }
    static void ZoomAndMove(ScriptedGraph& g) {
        g.can.zoomXIn = g.can.zoomYIn = g.can.scrollRight = g.can.shiftUp = true;
    }
    std::set<int> Offered() {
        std::set<int> s;
        for (int m = 0; m < GraphKeyModeMachine::kModes; ++m)
            if (machine.IsModeAvailable(m)) s.insert(m);
        return s;
    }
    static const SoftKeyRecord& Key(int i) { return screen_bar().record(i); }
    static CString Hint(int i) {
        const MyStaticDisplay& h = arrow_hints()[static_cast<std::size_t>(i)];
        return h.GetSafeHwnd() && h.IsWindowVisible() ? h.text() : CString();
    }
    static CString Label(int i) {
        const SoftKeyRecord& r = Key(i);
        return r.catalogueText != nullptr ? *r.catalogueText : r.ownText;
    }

    std::vector<std::unique_ptr<k2210::DataBuffer>> buffers_;
    std::vector<std::unique_ptr<ScriptedGraph>> graphs_;
    std::vector<std::unique_ptr<CGraphSpectrum>> spectra_;
    FakeHolder holder;
    GraphKeyModeMachine machine{holder};
};

TEST_F(GraphKeyModesTest, OfferedModesFollowTheActiveGraph) {
    EXPECT_EQ(machine.KeyMode(), 1);
    EXPECT_EQ(Offered(), (std::set<int>{0}));  // no graph, no preview
    ScriptedGraph& g = AddScripted();
    EXPECT_EQ(Offered(), (std::set<int>{0}));
    ZoomAndMove(g);
    EXPECT_EQ(Offered(), (std::set<int>{2, 3}));
    g.can.data = false;  // the host offers zoom and move only over data
    EXPECT_EQ(Offered(), (std::set<int>{0}));
    g.can.data = true;
    g.can.widen = true;
    g.can.band2[1] = true;
    g.can.band[0] = true;
    EXPECT_EQ(Offered(), (std::set<int>{2, 3, 5, 6, 7}));
    AddScripted();
    EXPECT_EQ(Offered(), (std::set<int>{1, 2, 3, 5, 6, 7}));
    // Mode 4 while the history time can move one way.
    holder.history = true;
    holder.first = 100, holder.last = 300, holder.now = 300;
    EXPECT_TRUE(machine.IsModeAvailable(4));
    holder.first = holder.last = holder.now = 300;
    EXPECT_FALSE(machine.IsModeAvailable(4));
    // An active graph not marked active: mode 0 only.
    g.SetActiveSelected(false, false);
    EXPECT_EQ(Offered(), (std::set<int>{0}));
    EXPECT_TRUE(machine.IsModeOptionAvailable(2));  // no valid graph: every option
    // Every mode while a measurement starts, and the mode is kept.
    machine.SetAllModesOffered(true);
    EXPECT_EQ(Offered().size(), 9u);
    machine.SetKeyMode(7);
    machine.UpdateMode();
    EXPECT_EQ(machine.KeyMode(), 7);
}

TEST_F(GraphKeyModesTest, UpdateModeFallsBackToTheFirstOfferedMode) {
    ScriptedGraph& g = AddScripted();
    ZoomAndMove(g);
    machine.UpdateMode();  // mode 1 needs two graphs
    EXPECT_EQ(machine.KeyMode(), 2);
    EXPECT_GE(holder.countUpdates, 1);
    EXPECT_TRUE(machine.NextMode());
    EXPECT_EQ(machine.KeyMode(), 3);
    EXPECT_TRUE(machine.NextMode());
    EXPECT_EQ(machine.KeyMode(), 2);
    // The graph loses its data: nothing offered but mode 0.
    g.can.data = false;
    machine.UpdateMode();
    EXPECT_EQ(machine.KeyMode(), 0);
    EXPECT_FALSE(machine.KeyNext(1));
    EXPECT_EQ(Label(0), CString());
    EXPECT_FALSE(Key(1).enabled);
}

// While the on-screen key panel is shown the screen rebuilds it: the mode check only tells it.
TEST_F(GraphKeyModesTest, UpdateModeWithTheKeyPanelOnlyNotifiesTheScreen) {
    ScriptedGraph& g = AddScripted();
    ZoomAndMove(g);
    key_panel_shown() = true;
    machine.UpdateMode();
    key_panel_shown() = false;
    EXPECT_EQ(machine.KeyMode(), 1);
    EXPECT_NE(std::find(main_->appMessages.begin(), main_->appMessages.end(), WM_SCREEN_REFRESH),
              main_->appMessages.end());
    machine.UpdateMode();
    EXPECT_EQ(machine.KeyMode(), 2);
}

TEST_F(GraphKeyModesTest, OptionsSkipWhatTheGraphCannotDo) {
    ScriptedGraph& g = AddScripted();
    g.can.zoomXIn = true;
    machine.SetKeyMode(2);
    EXPECT_EQ(machine.Option(), 0);
    machine.NextModeOption();  // no y zoom, no second view: stays
    EXPECT_EQ(machine.Option(), 0);
    g.can.secondZoomOut = true;
    machine.NextModeOption();  // skips y
    EXPECT_EQ(machine.Option(), 2);
    machine.NextModeOption();
    EXPECT_EQ(machine.Option(), 0);
    // Zoom and move share their option; the band modes keep their own.
    g.can.scrollRight = true;
    g.can.secondRight = true;
    machine.NextModeOption();
    machine.SetKeyMode(3);
    EXPECT_EQ(machine.Option(), 2);
    EXPECT_EQ(machine.ModeOption(), 0);
    EXPECT_EQ(machine.BandOption(), 0);
    // An option the new mode lacks is cycled on.
    g.can.secondRight = false;
    machine.SetKeyMode(3);
    EXPECT_EQ(machine.Option(), 0);
    EXPECT_FALSE(machine.HasSeveralModeOptions());
    g.can.shiftDown = true;
    EXPECT_TRUE(machine.HasSeveralModeOptions());
}

TEST_F(GraphKeyModesTest, UpAndDownRunTheModesActionsWithTheRepeatCount) {
    ScriptedGraph& g = AddScripted();
    g.can = {};
    g.can.zoomXIn = g.can.zoomXOut = g.can.zoomYIn = g.can.zoomYOut = true;
    g.can.scrollLeft = g.can.scrollRight = g.can.shiftUp = g.can.shiftDown = true;
    g.can.secondZoomIn = g.can.secondZoomOut = g.can.secondLeft = g.can.secondRight = true;
    g.can.narrow = g.can.widen = true;
    g.can.band2[0] = g.can.band2[1] = g.can.band[0] = g.can.band[1] = true;
    struct Case {
        int mode, option;
        const char *up, *down;
    };
    const Case cases[] = {
        {2, 0, "ZoomXIn", "ZoomXOut"},
        {2, 1, "ZoomYOut", "ZoomYIn"},
        {2, 2, "SecondZoomIn", "SecondZoomOut"},
        {3, 0, "ScrollLeft 7", "ScrollRight 7"},
        {3, 1, "ShiftYUp 7", "ShiftYDown 7"},
        {3, 2, "SecondScrollLeft", "SecondScrollRight"},
        {5, 0, "BandNarrow 7", "BandWiden 7"},
        {6, 0, "Band2EdgeDown 7 0", "Band2EdgeUp 7 0"},
        {6, 2, "Band2EdgeDown 7 2", "Band2EdgeUp 7 2"},
        {7, 1, "BandEdgeDown 7 1", "BandEdgeUp 7 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " option " << c.option);
        machine.SetKeyMode(c.mode);
        machine.SetOption(c.option);
        EXPECT_TRUE(machine.KeyPrevious(7));
        EXPECT_EQ(g.Last(), c.up);
        EXPECT_TRUE(machine.KeyNext(7));
        EXPECT_EQ(g.Last(), c.down);
    }
    // A refused action runs nothing and says so.
    machine.SetKeyMode(5);
    g.can.widen = false;
    const std::size_t before = g.log.size();
    EXPECT_FALSE(machine.KeyNext(1));
    EXPECT_EQ(g.log.size(), before);
    // The cursor keys.
    g.can.cursorLeft = true;
    EXPECT_TRUE(machine.CursorLeft(3));
    EXPECT_EQ(g.Last(), "CursorLeft 3");
    EXPECT_FALSE(machine.CursorRight(3));
}

TEST_F(GraphKeyModesTest, ModeOneSelectsAndMovesGraphs) {
    AddScripted();
    AddScripted();
    AddScripted();
    machine.UpdateMode();
    ASSERT_EQ(machine.KeyMode(), 1);
    EXPECT_FALSE(machine.CanKeyPrevious());
    EXPECT_TRUE(machine.KeyNext(1));
    EXPECT_EQ(holder.log.back(), "SelectGraph 1");
    machine.NextModeOption();
    EXPECT_EQ(machine.Option(), 1);
    EXPECT_TRUE(machine.KeyPrevious(1));
    EXPECT_EQ(holder.log.back(), "MoveActiveGraphTo 0");
    machine.NextModeOption();
    EXPECT_EQ(machine.Option(), 0);
    holder.SelectGraph(2);  // the last graph
    machine.UpdateKeys();
    EXPECT_FALSE(machine.CanKeyNext());
    EXPECT_FALSE(Key(GraphKeyModeMachine::kDownButton).enabled);
    EXPECT_TRUE(Key(GraphKeyModeMachine::kUpButton).enabled);
    EXPECT_FALSE(machine.KeyNext(1));
    EXPECT_EQ(Label(0), CString(L"Select/\nPosition"));
    EXPECT_EQ(Key(GraphKeyModeMachine::kUpButton).picture, &soft_key_images().up);
    EXPECT_EQ(Hint(3), CString(L"Select"));
    EXPECT_TRUE(Key(GraphKeyModeMachine::kMinMaxButton).enabled);
}

TEST_F(GraphKeyModesTest, TrendModeHandsTheRepeatCountToTheHistoryStepping) {
    ScriptedGraph& g = AddScripted();
    g.can = {};
    holder.history = true;
    holder.first = 1000, holder.last = 1000 + 200 * 10000000LL, holder.now = holder.last;
    machine.UpdateMode();
    ASSERT_EQ(machine.KeyMode(), 4);
    EXPECT_FALSE(machine.CanKeyNext());  // at the last reading
    EXPECT_FALSE(machine.KeyNext(1));
    for (int n : {15, 16, 24, 55}) {
        EXPECT_TRUE(machine.KeyPrevious(n));
        EXPECT_EQ(holder.log.back(), "TrendStepBack " + std::to_string(n));
    }
    holder.now = holder.first + 5;
    for (int n : {15, 16, 24, 55}) {
        EXPECT_TRUE(machine.KeyNext(n));
        EXPECT_EQ(holder.log.back(), "TrendStepForward " + std::to_string(n));
    }
    machine.UpdateKeys();
    EXPECT_EQ(Label(0), CString(L"Trend"));
    EXPECT_EQ(Hint(3), CString(L"Trend"));
    EXPECT_EQ(Key(GraphKeyModeMachine::kUpButton).picture, &soft_key_images().left);
    EXPECT_TRUE(Key(GraphKeyModeMachine::kUpButton).enabled);
    EXPECT_TRUE(Key(GraphKeyModeMachine::kDownButton).enabled);
    holder.now = holder.first;
    EXPECT_FALSE(machine.CanKeyPrevious());
    EXPECT_FALSE(machine.KeyPrevious(15));
    EXPECT_EQ(holder.log.back(), "TrendStepForward 55");
}

TEST_F(GraphKeyModesTest, BandCaptionsAndHintsFollowTheChannelCount) {
    ScriptedGraph& one = AddScripted(2);  // a time signal: one input channel
    one.can = {};
    one.can.band2[0] = true;
    machine.UpdateMode();
    ASSERT_EQ(machine.KeyMode(), 6);
    machine.UpdateKeys();
    EXPECT_EQ(machine.ChannelCount(), 1);
    EXPECT_EQ(Label(0), CString(L"Shift"));
    EXPECT_EQ(Hint(3), CString(L"Shift"));
    EXPECT_EQ(Key(GraphKeyModeMachine::kDownButton).picture, &soft_key_images().right);
    EXPECT_FALSE(Key(GraphKeyModeMachine::kModeButton).enabled);  // one mode only

    // Two channels, both shiftable: the three-part caption and the "both" hint.
    one.GetBuffer()->GetMeasRecord().definition.type = 3;
    one.can.band2[1] = true;
    machine.SetOption(2);
    machine.UpdateKeys();
    EXPECT_EQ(machine.ChannelCount(), 2);
    EXPECT_EQ(Label(0), CString(L"Shift1/\nShift2/\nShift1,2"));
    EXPECT_EQ(Hint(3), CString(L"Shift1,2"));
    one.can.band2[0] = false;
    EXPECT_EQ(machine.GetModeCaption(), CString(L"Shift2"));
    // Mode 7 with the length text.
    one.can.band[0] = true;
    machine.SetKeyMode(7);
    EXPECT_EQ(machine.GetModeCaption(), CString(L"Length1"));
    EXPECT_EQ(machine.Option(), 0);
}

TEST_F(GraphKeyModesTest, SoftKeysOfTheZoomMode) {
    ScriptedGraph& g = AddScripted();
    g.can = {};
    g.can.zoomXIn = g.can.zoomYIn = g.can.secondZoomIn = true;
    g.can.cursorRight = true;
    machine.UpdateMode();
    ASSERT_EQ(machine.KeyMode(), 2);
    EXPECT_EQ(Label(0), CString(L"Zoom X/\nZoom Y/\nZoom Z"));
    EXPECT_TRUE(Key(GraphKeyModeMachine::kOptionButton).enabled);
    EXPECT_EQ(Label(1), CString(L"Arrow\nMode"));
    EXPECT_FALSE(Key(GraphKeyModeMachine::kModeButton).enabled);
    EXPECT_EQ(Label(3), CString(L"Graph\nMax/Min"));
    EXPECT_FALSE(Key(GraphKeyModeMachine::kMinMaxButton).enabled);
    EXPECT_EQ(Label(4), CString(L"Graph\nProperties"));
    EXPECT_TRUE(Key(GraphKeyModeMachine::kPropertiesButton).enabled);
    EXPECT_TRUE(Key(GraphKeyModeMachine::kUpButton).enabled);
    EXPECT_FALSE(Key(GraphKeyModeMachine::kDownButton).enabled);
    EXPECT_EQ(Key(GraphKeyModeMachine::kUpButton).picture, &soft_key_images().left);
    EXPECT_EQ(Key(GraphKeyModeMachine::kRightButton).picture, &soft_key_images().right);
    EXPECT_TRUE(Key(GraphKeyModeMachine::kRightButton).enabled);
    EXPECT_FALSE(Key(GraphKeyModeMachine::kLeftButton).enabled);
    EXPECT_EQ(Hint(3), CString(L"Zoom X"));
    EXPECT_EQ(Hint(0), CString(L"Cursor"));
    // The y option turns the keys upright.
    machine.NextModeOption();
    EXPECT_EQ(machine.Option(), 1);
    EXPECT_EQ(Key(GraphKeyModeMachine::kUpButton).picture, &soft_key_images().up);
    EXPECT_EQ(Key(GraphKeyModeMachine::kDownButton).picture, &soft_key_images().down);
    EXPECT_EQ(Hint(3), CString(L"Zoom Y"));
    // Neither way: no hint, the icons stay; no cursor key: no cursor hint.
    g.can.zoomYIn = false;
    g.can.cursorRight = false;
    machine.UpdateKeys();
    EXPECT_EQ(Hint(3), CString());
    EXPECT_EQ(Hint(0), CString());
    EXPECT_EQ(Key(GraphKeyModeMachine::kUpButton).picture, &soft_key_images().up);
    // No properties: the key is off.
    g.can.properties = false;
    machine.UpdateKeys();
    EXPECT_FALSE(Key(GraphKeyModeMachine::kPropertiesButton).enabled);
}

// One real spectrum graph zoomed in can zoom and move: the mode key cycles 2 and 3 only.
TEST_F(GraphKeyModesTest, OneSpectrumCyclesZoomAndMoveOnly) {
    CGraphSpectrum& g = AddSpectrum();
    EXPECT_EQ(Offered(), (std::set<int>{2}));  // the whole spectrum shown: nothing to move
    g.CmdZoomXIn();
    machine.UpdateMode();
    EXPECT_EQ(machine.KeyMode(), 2);
    EXPECT_EQ(Offered(), (std::set<int>{2, 3}));
    EXPECT_EQ(Hint(3), CString(L"Zoom X"));
    EXPECT_TRUE(Key(GraphKeyModeMachine::kModeButton).enabled);
    machine.NextMode();
    EXPECT_EQ(machine.KeyMode(), 3);
    machine.NextMode();
    EXPECT_EQ(machine.KeyMode(), 2);
    EXPECT_EQ(Hint(3), CString(L"Zoom X"));
    // Zooming in narrows the visible window; out widens it again.
    const int before = g.GetBuffer()->GetView().last - g.GetBuffer()->GetView().first;
    EXPECT_TRUE(machine.KeyPrevious(1));
    const int zoomed = g.GetBuffer()->GetView().last - g.GetBuffer()->GetView().first;
    EXPECT_LT(zoomed, before);
    EXPECT_TRUE(machine.KeyNext(1));
    EXPECT_GT(g.GetBuffer()->GetView().last - g.GetBuffer()->GetView().first, zoomed);
}

TEST_F(GraphKeyModesTest, ModeOneWithTheLastSpectrumActiveDisablesDown) {
    AddSpectrum();
    AddSpectrum();
    machine.UpdateMode();
    ASSERT_EQ(machine.KeyMode(), 1);
    EXPECT_TRUE(Key(GraphKeyModeMachine::kDownButton).enabled);
    EXPECT_TRUE(machine.KeyNext(1));
    machine.UpdateKeys();
    EXPECT_EQ(holder.active, 1);
    EXPECT_FALSE(Key(GraphKeyModeMachine::kDownButton).enabled);
    EXPECT_FALSE(machine.KeyNext(1));
    EXPECT_EQ(holder.active, 1);
    EXPECT_TRUE(Key(GraphKeyModeMachine::kModeButton).enabled);
}

// Without graphs the preview is the only layer: mode 8 pages its channels.
TEST_F(GraphKeyModesTest, PreviewModeWithoutGraphs) {
    ASSERT_TRUE(write_demo_record(P(), L"demo", DemoRecordSpec{}));
    RecordFile record;
    ASSERT_TRUE(record.Open(P(), L"demo", true));
    record.Reader().WaitIdle();
    LayerWndRecPreview preview;
    ASSERT_TRUE(preview.Attach(&record, main_.get(), CRect(0, 0, 500, 100), 9));
    ht::run_until_idle();
    holder.preview = &preview;
    EXPECT_EQ(Offered(), (std::set<int>{8}));
    machine.UpdateMode();
    ASSERT_EQ(machine.KeyMode(), 8);
    EXPECT_TRUE(preview.IsActive());
    EXPECT_EQ(machine.Option(), 0);
    EXPECT_FALSE(machine.IsModeOptionAvailable(1));
    EXPECT_EQ(Label(0), CString());
    EXPECT_FALSE(Key(GraphKeyModeMachine::kMinMaxButton).enabled);
    EXPECT_FALSE(Key(GraphKeyModeMachine::kPropertiesButton).enabled);
    EXPECT_EQ(Hint(3), CString(L"Select Ch."));  // the preview's own keys
    ASSERT_TRUE(machine.CanKeyNext());
    const bool hadPrevious = machine.CanKeyPrevious();
    EXPECT_TRUE(machine.KeyNext(1));
    EXPECT_TRUE(machine.CanKeyPrevious() || hadPrevious);
    EXPECT_TRUE(machine.CursorRight(1));
    EXPECT_TRUE(machine.CanCursorLeft());
    // A graph arrives: the machine moves off the preview once the graph offers a mode.
    ScriptedGraph& g = AddScripted();
    ZoomAndMove(g);
    machine.NextMode();
    EXPECT_EQ(machine.KeyMode(), 2);
    EXPECT_FALSE(preview.IsActive());
    EXPECT_TRUE(g.IsActive());
    holder.graphs.clear();
    preview.DestroyWindow();
    record.Close();
}

// The stand-alone form on one real spectrum graph.
TEST_F(GraphKeyModesTest, StandAloneOnOneSpectrum) {
    CGraphSpectrum& g = AddSpectrum();
    g.CmdZoomXIn();
    GraphKeyModes keys;
    EXPECT_EQ(keys.Mode(), 0);
    EXPECT_TRUE(keys.bandsAllowed());
    keys.UpdateKeys(&g, nullptr, 0, 1);  // validates the mode first
    EXPECT_EQ(keys.Mode(), 2);
    EXPECT_EQ(Label(0), CString(L"Zoom X/\nZoom Y"));
    EXPECT_EQ(Hint(3), CString(L"Zoom X"));
    EXPECT_TRUE(Key(GraphKeyModeMachine::kModeButton).enabled);
    EXPECT_FALSE(keys.IsModeAvailable(&g, nullptr, 0, 1, 1));
    EXPECT_TRUE(keys.NextMode(&g, nullptr, 0, 1));
    EXPECT_EQ(keys.Mode(), 3);
    EXPECT_EQ(Label(0), CString(L"Move X/\nMove Y"));
    EXPECT_TRUE(keys.NextMode(&g, nullptr, 0, 1));
    EXPECT_EQ(keys.Mode(), 2);
    EXPECT_TRUE(keys.KeyPrevious(&g, nullptr, 0, 1, 1));
    EXPECT_TRUE(keys.CanKeyNext(&g, nullptr, 0, 1));
    EXPECT_TRUE(keys.CursorRight(&g, nullptr, 0, 1, 1));
    EXPECT_TRUE(keys.CanCursorLeft(&g, nullptr, 0, 1));
    // No graph and no preview: mode 0, nothing works.
    keys.UpdateKeys(nullptr, nullptr, 0, 0);
    EXPECT_EQ(keys.Mode(), 0);
    EXPECT_FALSE(keys.KeyNext(nullptr, nullptr, 0, 0, 1));
    EXPECT_FALSE(keys.CursorLeft(nullptr, nullptr, 0, 0, 1));
    EXPECT_FALSE(keys.ShowProperties(nullptr, nullptr, 0, 0));
}

TEST_F(GraphKeyModesTest, StandAloneDifferences) {
    ScriptedGraph& g = AddScripted(3);  // two input channels
    g.can = {};
    g.can.data = false;  // zoom and move are offered without data
    g.can.zoomXIn = true;
    g.can.band2[0] = true;
    GraphKeyModes keys;
    EXPECT_TRUE(keys.IsModeAvailable(&g, nullptr, 0, 1, 2));
    EXPECT_TRUE(keys.IsModeAvailable(&g, nullptr, 0, 1, 6));
    keys.SetBandsAllowed(false);
    EXPECT_FALSE(keys.IsModeAvailable(&g, nullptr, 0, 1, 6));
    keys.SetBandsAllowed(true);
    keys.UpdateKeys(&g, nullptr, 0, 1);
    ASSERT_EQ(keys.Mode(), 2);
    keys.NextMode(&g, nullptr, 0, 1);
    ASSERT_EQ(keys.Mode(), 6);
    // The channel tests directly: the numbered form even for one shiftable band.
    EXPECT_EQ(Label(0), CString(L"Shift1"));
    EXPECT_EQ(Hint(3), CString(L"Shift1"));
    EXPECT_TRUE(keys.KeyNext(&g, nullptr, 0, 1, 4));
    EXPECT_EQ(g.Last(), "Band2EdgeUp 4 0");
    // Bands no longer allowed: the keys act no more and the mode moves on.
    keys.SetBandsAllowed(false);
    EXPECT_FALSE(keys.KeyNext(&g, nullptr, 0, 1, 4));
    EXPECT_EQ(g.Last(), "Band2EdgeUp 4 0");
    keys.UpdateKeys(&g, nullptr, 0, 1);
    EXPECT_EQ(keys.Mode(), 2);
    EXPECT_EQ(Label(GraphKeyModeMachine::kUpButton), CString());
}

}  // namespace
