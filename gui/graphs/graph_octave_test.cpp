// The octave band graph on spectra the octave processor computed from a 1 kHz
// sine of 1 mm/s RMS.
#include "gui/graphs/graph_octave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"
#include "host/codepage.h"
#include "gui/graphs/graph_test_util.h"
#include "measure/processors/processor_octave.h"
#include "measure/processors/processor_test_util.h"

namespace {

k2210::DataCellTypeParam octave_definition(std::int32_t resolution, std::int32_t weighting) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOctave);
    k2210::OctaveParams& o = d.params.octave;
    o.octresolution = resolution;
    o.octrange = 0;
    o.octweighting = weighting;
    o.avgnum = 1000;
    o.unit = k2210::units::MmPerS;
    return d;
}

// A rig whose octave processor has filled its buffer from the sine.
struct OctaveRun {
    OctaveRun(std::int32_t resolution, std::int32_t weighting) {
        rig.Sine(1000.0, 1.0);
        ok = rig.Bind(p, octave_definition(resolution, weighting));
        if (!ok) return;
        rig.Run({&p}, 0.5);
        p.BeginReading(&rig.modul);
        // A run's first value waits until the bank has run in on the signal.
        const double runIn =
            p.Bank() ? static_cast<double>(p.Bank()->RunInSamples()) / processor_testing::Rig::kRate : 0.0;
        rig.Run({&p}, runIn + 0.5);
    }
    k2210::DataBufferOctave* Buffer() { return dynamic_cast<k2210::DataBufferOctave*>(p.GetBuffer()); }
    processor_testing::Rig rig;
    DataProcessorOctave p;
    bool ok = false;
};

class OctaveGraphTest : public ::testing::Test {
protected:
    void Show(CGraphOctave& g, k2210::DataBuffer* b) {
        g.AttachBuffer(&canvas.main, b);
        g.SetGraphNumber(0, CRect(0, 0, 1280, 700));
        g.Refresh();
    }
    graph_testing::ThemedCanvas canvas;
};

int highest_band(k2210::DataBuffer* b) {
    const double* v = b->GetDisplayData();
    return static_cast<int>(std::max_element(v, v + b->GetDisplayCount()) - v);
}

}  // namespace

TEST_F(OctaveGraphTest, ThirdOctavesOfA1kHzSineWithTheATotal) {
    OctaveRun run(1, 1);
    ASSERT_TRUE(run.ok);
    k2210::DataBufferOctave* b = run.Buffer();
    ASSERT_TRUE(b->HasValue());
    CGraphOctave g;
    Show(g, b);
    const int n = g.BandCount();
    ASSERT_EQ(n, 33);
    const int top = highest_band(b);
    EXPECT_EQ(g.Labels()[static_cast<std::size_t>(top)], CString(L"1000"));
    g.MoveCursorTo(top);
    g.Refresh();
    EXPECT_EQ(g.ReadoutText().Find(L"f=1000;Y="), 0) << g.ReadoutText().GetString();
    EXPECT_NEAR(b->cursorFrequency, 1000.0, 30.0);

    // The row ends in the L total, then the A total; the cursor reaches both.
    ASSERT_TRUE(g.HasWeightedTotal());
    EXPECT_EQ(g.WeightLabel(), CString(L"A"));
    EXPECT_EQ(g.GetLastIndex(), n + 1);
    EXPECT_LT(g.TotalBar(0).right, g.TotalBar(1).left);
    g.MoveCursorTo(n);
    g.Refresh();
    EXPECT_EQ(g.ReadoutText().Find(L"L="), 0) << g.ReadoutText().GetString();
    g.CmdCursorRight(0);
    EXPECT_EQ(g.ReadoutText().Find(L"A="), 0) << g.ReadoutText().GetString();
    EXPECT_EQ(b->cursorMode, 2);
    EXPECT_FALSE(g.CanCursorRight());
    // Kept over a new result.
    g.Refresh();
    EXPECT_EQ(b->GetView().cursor, n + 1);
    EXPECT_FALSE(g.CanZoomXIn() || g.CanZoomYIn() || g.CanScrollLeft() || g.CanShiftYUp());
    // The bars' label names the detection, or the dB form of a dB scale.
    auto labelled = [&](const std::wstring& text) {
        for (const host::ui::DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == host::ui::DrawRecord::Text && r.text == text) return true;
        return false;
    };
    EXPECT_TRUE(labelled(L"mm/s RMS"));
    b->GetMeasRecord().graphProperties.axisY = 2;
    g.Refresh();
    EXPECT_TRUE(labelled(L"dB (mm/s / 1e-06)"));
}

TEST_F(OctaveGraphTest, AHeldKeyStepsOneBandForFiveRunsThenTwo) {
    OctaveRun run(1, 0);
    ASSERT_TRUE(run.ok);
    CGraphOctave g;
    Show(g, run.Buffer());
    EXPECT_FALSE(g.HasWeightedTotal());
    EXPECT_EQ(g.GetLastIndex(), g.BandCount());
    g.MoveCursorTo(0);
    std::vector<int> at;
    for (int level = 0; level < 11; ++level) {
        g.CmdCursorRight(level);
        at.push_back(run.Buffer()->GetView().cursor);
    }
    EXPECT_EQ(at, (std::vector<int>{1, 2, 3, 4, 5, 7, 9, 11, 13, 15, 18}));
    g.CmdCursorLeft(5);
    EXPECT_EQ(run.Buffer()->GetView().cursor, 16);
    // Without weighting the cursor stops on "L".
    g.MoveCursorTo(g.BandCount());
    g.CmdCursorRight(0);
    EXPECT_EQ(run.Buffer()->GetView().cursor, g.BandCount());
}

TEST_F(OctaveGraphTest, HoldsStayAtAnEqualBandCountAndTheCursorFollowsItsFrequency) {
    OctaveRun third(1, 0);
    OctaveRun twelfth(2, 0);
    ASSERT_TRUE(third.ok && twelfth.ok);
    CGraphOctave g;
    Show(g, third.Buffer());
    const int top = highest_band(third.Buffer());
    g.MoveCursorTo(top);
    const double held = g.BandHolds()[static_cast<std::size_t>(top)];
    EXPECT_GT(held, 0.5);
    // A smaller result at the same band count keeps the hold.
    {
        std::lock_guard lock(third.Buffer()->GetLock());
        third.Buffer()->GetData()[top] = 0.01;
    }
    g.Refresh();
    EXPECT_DOUBLE_EQ(g.BandHolds()[static_cast<std::size_t>(top)], held);

    // The same cursor frequency on a 1/12 octave result: the band nearest 1 kHz, holds anew.
    twelfth.Buffer()->cursorFrequency = third.Buffer()->cursorFrequency;
    Show(g, twelfth.Buffer());
    ASSERT_GT(g.BandCount(), 33);
    const std::vector<double>& c = g.Centres();
    const int cursor = twelfth.Buffer()->GetView().cursor;
    for (int i = 0; i < g.BandCount(); ++i)
        EXPECT_LE(std::fabs(c[static_cast<std::size_t>(cursor)] - 1000.0), std::fabs(c[static_cast<std::size_t>(i)] - 1000.0));
    const double* v = twelfth.Buffer()->GetDisplayData();
    for (int i = 0; i < g.BandCount(); ++i)
        EXPECT_DOUBLE_EQ(g.BandHolds()[static_cast<std::size_t>(i)], v[i]);
}

// The read-out line is the bars' label line: the unit at its left and the read-out at its right
// touch neither the top tick label nor the bars, on a wide graph and on the 800 x 600 one.
TEST_F(OctaveGraphTest, TheUnitAndTheReadOutLineLieAboveTheBarsAndTheTickLabels) {
    OctaveRun run(1, 1);
    ASSERT_TRUE(run.ok);
    struct Case {
        int layout;
        CRect area;
    };
    for (const Case& c : {Case{2, CRect(0, 0, 1280, 700)}, Case{0, CRect(0, 0, 628, 440)}}) {
        SCOPED_TRACE(c.layout);
        const CRect& area = c.area;
        // The theme of the layout: its fonts and the left margin of the tick labels.
        settings_records().screen.SetStyle(c.layout, false);
        window_geometry().ApplyWindowPlacement();
        init_ui_theme();
        CGraphOctave g;
        g.AttachBuffer(&canvas.main, run.Buffer());
        g.SetGraphNumber(0, area);
        g.MoveCursorTo(highest_band(run.Buffer()));
        g.Refresh();
        const std::vector<host::ui::DrawRecord> records =
            g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000));
        const host::ui::DrawRecord* unit = nullptr;
        const host::ui::DrawRecord* readout = nullptr;
        for (const host::ui::DrawRecord& r : records)
            if (r.kind == host::ui::DrawRecord::Text && r.text == L"mm/s RMS") unit = &r;
            else if (r.kind == host::ui::DrawRecord::Text && r.text.rfind(L"f=", 0) == 0) readout = &r;
        ASSERT_NE(unit, nullptr);
        ASSERT_NE(readout, nullptr);
        EXPECT_LE(unit->rect.bottom, g.GetSignalWindow()->plotRect.top);
        EXPECT_LE(unit->rect.bottom, g.TotalBar(0).top);
        int labels = 0;
        for (const host::ui::DrawRecord& r : records) {
            if (r.kind != host::ui::DrawRecord::Text || &r == unit || &r == readout) continue;
            ++labels;
            CRect both;
            EXPECT_FALSE(both.IntersectRect(&r.rect, &unit->rect)) << "\"" << host::to_utf8(r.text) << "\" under the unit";
            EXPECT_FALSE(both.IntersectRect(&r.rect, &readout->rect)) << "\"" << host::to_utf8(r.text) << "\" under the read-out";
        }
        EXPECT_GT(labels, 0) << "no tick labels drawn";
    }
    settings_records().screen.SetStyle(2, false);  // the canvas's theme again
    window_geometry().ApplyWindowPlacement();
    init_ui_theme();
}

// The cursor's lines keep clear of the bars they cross: the selected band's own column (a line
// through its middle hid it) and the L total the level line runs across; above the band the
// vertical line is drawn.
TEST_F(OctaveGraphTest, TheCursorLinesLeaveTheBarsTheyCrossVisible) {
    OctaveRun run(1, 0);
    ASSERT_TRUE(run.ok);
    CGraphOctave g;
    Show(g, run.Buffer());
    const int band = highest_band(run.Buffer());
    g.MoveCursorTo(band);
    g.Refresh();
    host::ui::Image shot;
    CBitmap* bits = g.BackBuffer().GetCurrentBitmap();
    ASSERT_NE(bits, nullptr);
    ASSERT_TRUE(bits->ToImage(shot));
    const SignalWindowDynamic& w = *g.GetSignalWindow();
    const COLORREF cursor = graph_colors().cursor;
    const int left = w.XPixel(band), right = w.XPixel(band + 1.0) - 1;
    const int top = w.YPixel(run.Buffer()->GetDisplayData()[band]), bottom = w.YBottomPixel();
    ASSERT_GT(right - left, 6);
    ASSERT_GT(bottom - top, 20);
    int onBar = 0;
    for (int x = left + 2; x <= right - 2; ++x)
        for (int y = top + 2; y < bottom - 1; ++y) onBar += shot.pixel(x, y) == cursor;
    EXPECT_EQ(onBar, 0) << "cursor pixels inside the selected bar";
    int above = 0;
    for (int y = w.plotRect.top + 2; y < top - 2; ++y)
        for (int x = left; x <= right; ++x) above += shot.pixel(x, y) == cursor;
    EXPECT_GT(above, (top - w.plotRect.top) / 2) << "no vertical line above the bar";
    // The level line at the band's height across the L total, which stands higher.
    const CRect& l = g.TotalBar(0);
    ASSERT_LT(l.top, top - 2);
    int onTotal = 0;
    for (int x = l.left + 2; x < l.right - 2; ++x)
        for (int y = top - 1; y <= top + 1; ++y) onTotal += shot.pixel(x, y) == cursor;
    EXPECT_EQ(onTotal, 0) << "the level line through the L total";
}
