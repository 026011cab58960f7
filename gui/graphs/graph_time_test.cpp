#include "gui/graphs/graph_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_test_util.h"
#include "measure/processors/processor_test_util.h"
#include "measure/processors/processor_time.h"
#include "platform/format/number_format.h"

using host::ui::DrawRecord;

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(TimeGraphAngles, EverySpanBetweenPulsesIsOneTurn) {
    struct Case {
        const char* name;
        std::vector<int> pulses;
        double speed;                   // Hz
        std::vector<double> stepBefore; // expected steps: [0] up to the first break, [1] after it
        int breakAt;
    };
    const int n = 400;
    const double dt = 0.001;
    const Case cases[] = {
        {"pulses at 0, 100 and 300", {0, 100, 300}, 0.0, {2 * kPi / 100, 2 * kPi / 200}, 100},
        {"the first pulse late: its first span's step runs before it", {50, 150}, 0.0, {2 * kPi / 100, 2 * kPi / 100}, 150},
        {"one pulse, speed known: one turn per period", {120}, 5.0, {5.0 * 2 * kPi * dt, 5.0 * 2 * kPi * dt}, 0},
        {"no pulse, no speed: the block is one turn", {}, 0.0, {2 * kPi / n, 2 * kPi / n}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> flags(n, 0);
        for (int p : c.pulses) flags[p] = 1;
        flags[7] = c.pulses.empty() ? 2 : flags[7];  // only the value 1 marks a pulse
        std::vector<double> a;
        CGraphTime::ComputeSampleAngles(flags.data(), n, dt, c.speed, a);
        ASSERT_EQ(a.size(), static_cast<std::size_t>(n));
        EXPECT_DOUBLE_EQ(a[0], kPi / 2);
        for (int i = 0; i + 1 < n; ++i) {
            const double expected = i < c.breakAt || c.breakAt == 0 ? c.stepBefore[0] : c.stepBefore[1];
            ASSERT_NEAR(a[i] - a[i + 1], expected, 1e-12) << i;
        }
    }
    // Pulses at 0, 100 and 300: each revolution spans exactly 2 pi.
    std::vector<std::uint8_t> flags(n, 0);
    flags[0] = flags[100] = flags[300] = 1;
    std::vector<double> a;
    CGraphTime::ComputeSampleAngles(flags.data(), n, dt, 25.0, a);
    EXPECT_NEAR(a[0] - a[100], 2 * kPi, 1e-9);
    EXPECT_NEAR(a[100] - a[300], 2 * kPi, 1e-9);
    CGraphTime::ComputeSampleAngles(nullptr, 0, dt, 0.0, a);
    EXPECT_TRUE(a.empty());
}

class TimeGraphTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;
    CWnd host;
    std::unique_ptr<k2210::DataBuffer> buffer;
    CGraphTime graph;
    static constexpr int kCount = 2048;

    void SetUp() override {
        host.Create(nullptr, L"host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 800), &canvas.main, 1);
        DemoBufferSpec spec;
        spec.type = 2;
        spec.count = kCount;
        spec.speed = 25.0;
        buffer = make_demo_buffer(spec);
        ASSERT_NE(buffer, nullptr);
        // A tacho pulse every revolution of the 25 Hz shaft.
        std::lock_guard g(buffer->GetLock());
        std::uint8_t* flags = buffer->GetFirstArray();
        ASSERT_NE(flags, nullptr);
        const double perTurn = 1.0 / (25.0 * buffer->GetView().step);
        for (double p = 0; p < kCount; p += perTurn) flags[static_cast<int>(p)] = 1;
        buffer->Refresh();
    }
    k2210::GraphProperties& Props() { return buffer->GetMeasRecord().graphProperties; }
    void Show() {
        graph.AttachBuffer(&host, buffer.get());
        graph.SetGraphNumber(0, CRect(0, 0, 1200, 700));
        graph.Refresh();
    }
    void Shift(double by) {
        std::lock_guard g(buffer->GetLock());
        double* v = buffer->GetArray(0);
        for (int i = 0; i < kCount; ++i) v[i] += by;
        buffer->Refresh();
        buffer->MarkChanged();
    }
    std::vector<std::wstring> Texts() {
        std::vector<std::wstring> out;
        for (const DrawRecord& r : graph.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == DrawRecord::Text) out.push_back(r.text);
        return out;
    }
    bool HasText(const std::wstring& t) {
        for (const auto& s : Texts())
            if (s == t) return true;
        return false;
    }
};

TEST_F(TimeGraphTest, AUserScaleShowsZeroToSForABlockThatNeverGoesBelowZero) {
    Props().scaleMode = 2;
    Props().scaleValue = 3.0;
    Show();
    // The demo signal swings both ways: [-s, s].
    EXPECT_DOUBLE_EQ(graph.LinearWindow().yAxis.GetVisibleMin(), -3.0);
    EXPECT_DOUBLE_EQ(graph.LinearWindow().yAxis.GetVisibleMax(), 3.0);
    EXPECT_DOUBLE_EQ(graph.CircularWindow().yAxis.GetVisibleMin(), -3.0);
    Shift(5.0);  // now every sample is positive
    graph.Refresh();
    EXPECT_GE(buffer->GetMin(), 0.0);
    EXPECT_DOUBLE_EQ(graph.LinearWindow().yAxis.GetVisibleMin(), 0.0);
    EXPECT_DOUBLE_EQ(graph.LinearWindow().yAxis.GetVisibleMax(), 3.0);
    EXPECT_DOUBLE_EQ(graph.CircularWindow().yAxis.GetVisibleMin(), 0.0);
    EXPECT_DOUBLE_EQ(graph.CircularWindow().yAxis.GetVisibleMax(), 3.0);
    // "max" follows the data instead.
    Props().scaleMode = 0;
    graph.Refresh();
    EXPECT_LE(graph.LinearWindow().yAxis.GetVisibleMin(), buffer->GetMin());
    EXPECT_GE(graph.LinearWindow().yAxis.GetVisibleMax(), buffer->GetMax());
}

TEST_F(TimeGraphTest, LinearViewReadsOutRmsAndPeakOfTheWholeBlockAndMarksThePulses) {
    Show();
    ASSERT_FALSE(graph.IsCircular());
    double sum = 0, peak = 0;
    const double* v = buffer->GetArray(0);
    for (int i = 0; i < kCount; ++i) {
        sum += v[i] * v[i];
        peak = std::max(peak, std::abs(v[i]));
    }
    EXPECT_NEAR(graph.BlockRms(), std::sqrt(sum / kCount), 1e-9);
    EXPECT_NEAR(graph.BlockPeak(), peak, 1e-9);
    const CString r = graph.ReadoutText();
    EXPECT_EQ(r.Find(L"t="), 0) << r.GetString();
    EXPECT_GE(r.Find(L"; Y="), 0) << r.GetString();
    EXPECT_GE(r.Find(L"; totRMS="), 0) << r.GetString();
    EXPECT_GE(r.Find(L"; tot0P="), 0) << r.GetString();
    EXPECT_TRUE(HasText(L"ms"));  // a block of under 5 s counts in ms
    // One pulse mark (a short line in the tacho colour at the plot's top) per revolution.
    int marks = 0;
    const int top = graph.LinearWindow().plotRect.top + 1;
    for (const DrawRecord& rec : graph.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
        if ((rec.kind == DrawRecord::Line || rec.kind == DrawRecord::Polyline) && rec.color == graph_colors().tacho &&
            rec.rect.top == top)
            ++marks;
    const double turns = kCount * buffer->GetView().step * 25.0;
    EXPECT_NEAR(marks, std::ceil(turns), 1.0);
    // In the linear view y zoom and shift work.
    EXPECT_TRUE(graph.CanZoomYIn());
    const double w = graph.LinearWindow().yAxis.GetVisibleMax() - graph.LinearWindow().yAxis.GetVisibleMin();
    graph.CmdZoomYIn();
    EXPECT_LT(graph.LinearWindow().yAxis.GetVisibleMax() - graph.LinearWindow().yAxis.GetVisibleMin(), w);
    EXPECT_TRUE(graph.CanZoomYOut());
    EXPECT_TRUE(graph.CanShiftYUp() || graph.CanShiftYDown());
    EXPECT_TRUE(graph.HasBandCursors());
}

TEST_F(TimeGraphTest, TheCircularViewRefusesYZoomAndShiftButMovesTheCursor) {
    Props().timeView = 1;
    Show();
    ASSERT_TRUE(graph.IsCircular());
    ASSERT_EQ(graph.SampleAngles().size(), static_cast<std::size_t>(kCount));
    // Every revolution between two pulses is one turn of the circle.
    const std::uint8_t* flags = buffer->GetFirstArray();
    std::vector<int> pulses;
    for (int i = 0; i < kCount; ++i)
        if (flags[i] == 1) pulses.push_back(i);
    ASSERT_GE(pulses.size(), 3u);
    EXPECT_NEAR(graph.SampleAngles()[pulses[0]] - graph.SampleAngles()[pulses[1]], 2 * kPi, 1e-9);
    EXPECT_NEAR(graph.SampleAngles()[pulses[1]] - graph.SampleAngles()[pulses[2]], 2 * kPi, 1e-9);

    const double lo = graph.LinearWindow().yAxis.GetVisibleMin(), hi = graph.LinearWindow().yAxis.GetVisibleMax();
    EXPECT_FALSE(graph.CanZoomYIn());
    EXPECT_FALSE(graph.CanZoomYOut());
    EXPECT_FALSE(graph.CanShiftYUp());
    EXPECT_FALSE(graph.CanShiftYDown());
    graph.CmdZoomYIn();
    graph.ZoomYIn();  // even called straight, the action does nothing
    graph.ShiftYUp(0);
    EXPECT_DOUBLE_EQ(graph.LinearWindow().yAxis.GetVisibleMin(), lo);
    EXPECT_DOUBLE_EQ(graph.LinearWindow().yAxis.GetVisibleMax(), hi);

    const int before = buffer->GetView().cursor;
    graph.CmdCursorRight(0);
    EXPECT_GT(buffer->GetView().cursor, before);
    // The single cursor's read-out and a radius line in the cursor colour.
    EXPECT_EQ(graph.ReadoutText().Find(L"t="), 0) << graph.ReadoutText().GetString();
    EXPECT_GE(graph.ReadoutText().Find(L"totRMS="), 0);
    const SignalWindowCircular& c = graph.CircularWindow();
    bool radius = false;
    for (const DrawRecord& rec : graph.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
        if ((rec.kind == DrawRecord::Line || rec.kind == DrawRecord::Polyline) && rec.color == graph_colors().cursor &&
            !rec.points.empty() && rec.points.front().x == c.centreX && rec.points.front().y == c.centreY)
            radius = true;
    EXPECT_TRUE(radius);
}

TEST_F(TimeGraphTest, DegreeUnitsLabelTheAxisInDegreesAndChangeTheCornerText) {
    Props().timeAxisUnit = 1;
    Show();
    EXPECT_TRUE(HasText(L"\u00B0\u1d42\u1d3f"));
    EXPECT_FALSE(HasText(L"ms"));
    EXPECT_TRUE(HasText(L"0"));
    bool degreesLabel = false;
    for (const auto& t : Texts())
        if (t == L"180" || t == L"90" || t == L"270") degreesLabel = true;
    EXPECT_TRUE(degreesLabel);
    // The cursor's label and its read-out give the angle since the last pulse.
    graph.MoveCursorTo(300);
    const std::uint8_t* flags = buffer->GetFirstArray();
    int mark = 300;
    while (mark > 0 && flags[mark] != 1) --mark;
    int next = 301;
    while (next < kCount && flags[next] != 1) ++next;
    const CString angle = format_value_4(360.0 * (300 - mark) / (next - mark));
    EXPECT_EQ(graph.ReadoutText().Find(L"t=" + angle + L";"), 0) << graph.ReadoutText().GetString();
    EXPECT_TRUE(HasText(angle.GetString())) << angle.GetString();
    // Back to time units: the labels are times again.
    Props().timeAxisUnit = 0;
    graph.Refresh();
    EXPECT_TRUE(HasText(L"ms"));
    EXPECT_EQ(graph.LinearWindow().xAxis.Ticks().GetCreator(), nullptr);
}

// A cursor on a peak at the very start has its label in the plot's top-left corner, where the
// unit stands: at a full-screen size and at the size of a graph stacked four high on 800 x 600.
TEST_F(TimeGraphTest, TheCursorLabelOnAPeakAtTheStartKeepsClearOfTheUnit) {
    {
        std::lock_guard g(buffer->GetLock());
        buffer->GetArray(0)[3] = buffer->GetMax() * 1.5;
        buffer->Refresh();
    }
    graph.AttachBuffer(&host, buffer.get());
    const DrawRecord cursorFont = graph_testing::cursor_font_record();
    for (const CRect size : {CRect(0, 0, 1200, 700), CRect(0, 0, 640, 125)}) {
        SCOPED_TRACE(size.Height());
        graph.SetGraphNumber(0, size);
        graph.Refresh();  // the first refresh puts the cursor on the trigger
        graph.MoveCursorTo(3);
        graph.BackBuffer().target()->clear_records();
        graph.Refresh();
        const SignalWindowProporcional& w = graph.LinearWindow();
        ASSERT_FALSE(graph.UnitText().IsEmpty());
        const auto all = graph.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000));
        const std::wstring why = graph_testing::cursor_label_against_unit(all, w.plotRect, graph.UnitText().GetString());
        EXPECT_TRUE(why.empty()) << std::string(why.begin(), why.end());
        // The label still starts right of the cursor line, two pixels clear of it.
        int label = 0;
        for (const DrawRecord& r : all) {
            if (r.kind != DrawRecord::Text || !r.filled || r.font_face != cursorFont.font_face ||
                r.font_height != cursorFont.font_height)
                continue;
            EXPECT_EQ(r.rect.left, w.XPixel(3) + 3);
            ++label;
        }
        EXPECT_EQ(label, 2);
    }
}

TEST_F(TimeGraphTest, WithoutDataTheTextsAreEmptyAndNavigationIsOff) {
    Show();
    buffer->Clear();
    graph.Refresh();
    EXPECT_FALSE(graph.HasData());
    EXPECT_EQ(buffer->GetView().count, 0);
    EXPECT_FALSE(graph.CanZoomXIn());
    EXPECT_FALSE(graph.CanScrollRight());
    EXPECT_FALSE(graph.CanZoomYIn());
}

}  // namespace

namespace {

TEST(TimeGraphAxis, ASpeedControlledBlockShownWholeEndsOnARoundValue) {
    graph_testing::ThemedCanvas canvas;
    CWnd host;
    host.Create(nullptr, L"host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 800), &canvas.main, 1);
    DemoBufferSpec spec;
    spec.type = 2;
    spec.count = 1000;  // a length that ends between ticks
    auto buffer = make_demo_buffer(spec);
    {
        std::lock_guard g(buffer->GetLock());
        buffer->Refresh();
    }
    CGraphTime graph;
    graph.AttachBuffer(&host, buffer.get());
    graph.SetGraphNumber(0, CRect(0, 0, 1200, 700));
    graph.Refresh();
    const GraphAxis& x = graph.LinearWindow().xAxis;
    // In samples: the axis counts in the time unit the block's length chose.
    auto endSample = [&] { return x.GetFullMax() / x.GetUnitFactor(); };
    EXPECT_NEAR(endSample(), 1000.0, 1e-6);  // last + 1 samples
    buffer->GetMeasRecord().definition.params.time.trigger = true;
    ASSERT_TRUE(buffer->GetDefinition().IsSpeedControlled());
    graph.Refresh();
    EXPECT_GT(endSample(), 1000.5);
    // Zoomed in, the window ends where it ends.
    graph.CmdZoomXIn();
    const k2210::ViewBuffer& v = buffer->GetView();
    ASSERT_LT(v.last - v.first, 999);
    EXPECT_NEAR(endSample(), v.last + 1.0, 1e-6);
}

}  // namespace

namespace {

// A triggered record from the time processor: the graph counts its time from
// the trigger and marks it with a short tick in the trigger colour.
TEST(TimeGraphTrigger, TheProcessorsTriggerIsTimeZeroAndMarked) {
    processor_testing::Rig rig(4096, 1, 25);
    rig.Sine(100.0, 1.0);
    rig.trigger = [](long long s) { return static_cast<std::uint8_t>(s % 65536 == 5000 ? 1 : 0); };
    DataProcessorTime p;
    ASSERT_TRUE(rig.Bind(p, k2210::make_waveform_definition(1024, 25600.0f)));
    rig.Run({&p}, 0.2);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 1.1);
    k2210::DataBuffer* b = p.GetBuffer();
    ASSERT_TRUE(b->HasValue());
    graph_testing::ThemedCanvas canvas;
    CGraphTime g;
    g.AttachBuffer(&canvas.main, b);
    g.SetGraphNumber(0, CRect(0, 0, 1200, 700));
    g.Refresh();
    EXPECT_DOUBLE_EQ(g.LinearWindow().xAxis.GetUnitOffset(), -256.0);
    EXPECT_EQ(b->GetView().cursor, 256);  // the cursor goes to the trigger once
    // The mark is a short tick at the top of the plot over the trigger sample, off the curve below.
    const SignalWindowDynamic& w = g.LinearWindow();
    const int x = w.XPixel(256), top = w.plotRect.top;
    int marks = 0;
    for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
        if ((r.kind == DrawRecord::Line || r.kind == DrawRecord::Polyline) && r.color == graph_colors().trigger) {
            ++marks;
            EXPECT_LE(std::abs((r.rect.left + r.rect.right) / 2 - x), 2) << r.rect.left;
            EXPECT_GE(r.rect.top, top - 2);
            EXPECT_LE(r.rect.bottom, top + 27);
        }
    EXPECT_GE(marks, 1);
}

}  // namespace
