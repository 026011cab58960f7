// The spectrum graph on a spectrum the measuring road computed from a
// generator board (100 Hz and 300 Hz sines, 25 Hz tacho; 3 200 lines of
// 0.25 Hz), and on small hand-made spectra for the rules' edge cases.
#include "gui/graphs/graph_spectrum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/buffers/spectrum_buffers.h"
#include "core/records/cell_names.h"
#include "core/refs/reference.h"
#include "host/codepage.h"
#include "gui/graphs/generator_road_test_util.h"
#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_test_util.h"
#include "measure/instrument/spec_display_settings.h"
#include "core/records/bearing.h"
#include "platform/format/number_format.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "services/ui/angle_draw.h"
#include "testsupport/setup_python.h"

namespace {

// Runs a python script on the values written one a line; its standard output.
std::string run_python(const std::string& python, const std::string& script, const double* values, int count,
                       const std::string& args = "") {
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("k2_spec_py_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream lines(dir / "lines.txt");
        lines.precision(17);
        for (int i = 0; i < count; ++i) lines << values[i] << "\n";
        std::ofstream(dir / "rule.py") << script;
    }
    const std::string command =
        python + " '" + (dir / "rule.py").string() + "' '" + (dir / "lines.txt").string() + "' " + args;
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
        ::pclose(p);
    }
    std::filesystem::remove_all(dir);
    return out;
}

// The peak rule, written again from its description.
const char* kPeakScript = R"(import sys
import numpy as np
v = np.loadtxt(sys.argv[1])
k = 5
held = []
def weakest():
    w = 0
    for i in range(1, len(held)):
        if held[i][1] < held[w][1]:
            w = i
    return w
def offer(j, strict):
    if len(held) < k:
        held.append((j, v[j])); return
    w = weakest()
    if (v[j] > held[w][1]) if strict else (v[j] >= held[w][1]):
        held[w] = (j, v[j])
n = len(v)
if n >= 2 and v[0] >= v[1]: offer(0, True)
inner = np.nonzero((v[1:-1] >= v[:-2]) & (v[1:-1] >= v[2:]))[0] + 1
for j in inner: offer(int(j), True)
floor = -np.inf if len(held) < k else held[weakest()][1]
if n >= 2 and v[-1] >= v[-2] and v[-1] >= floor: offer(n - 1, False)
while len(held) < k: held.append((0, 0.0))
held.sort(key=lambda p: -p[1])
for j, x in held: print(j, repr(float(x)))
)";

// The synchronous table, written again from its description: args speed, utility, df, f0,
// total rms, scale, half band.
const char* kSynchScript = R"(import sys, math
v = [float(x) for x in open(sys.argv[1])]
speed, util, df, f0, tot, scale, n = [float(a) for a in sys.argv[2:9]]
n = int(n)
T = tot * tot
def idx(f): return int(math.floor((f - f0) / df + 0.5))
def win(i0, i1):
    i0 = max(i0, 0); i1 = min(i1, len(v) - 1)
    return sum(x * x for x in v[i0:i1 + 1]) if i0 <= i1 else 0.0
def narrow(f, h):
    while h > 0 and idx(2 * f) - h <= idx(f) + h: h -= 1
    return h
def harm(f, h):
    s = 0.0; k = max(1, int(f0 / f))
    while True:
        i = idx(k * f)
        if i >= len(v): break
        if i >= 0: s += win(i - h, i + h)
        k += 1
    return s / scale
out = []
if speed <= 4 * df:
    out += ['-'] * 3
else:
    h = narrow(speed, n)
    top = idx(speed) - h - 1
    below = min(win(0, top) / scale, T) if top >= 0 else 0.0
    sy = min(harm(speed, h), T)
    rest = min(max(T - sy - below, 0.0), T)
    out += [below / T * 100, sy / T * 100, rest / T * 100]
if util <= 4 * df: out.append('-')
else: out.append(min(harm(util, narrow(util, n)), T) / T * 100)
print(' '.join(x if isinstance(x, str) else '%.2f' % x for x in out))
)";

class SpectrumRoad : public graph_testing::GeneratorRoadFixture {};

struct Shown {
    graph_testing::ThemedCanvas canvas;
    CGraphSpectrum graph;
    explicit Shown(k2210::DataBuffer* b) {
        graph.SetPending();
        graph.AttachBuffer(&canvas.main, b);
        graph.SetGraphNumber(0, CRect(0, 0, 1280, 800));
    }
};

TEST_F(SpectrumRoad, FirstRefreshPutsTheCursorOnTheSineAndListsThePeaks) {
    ASSERT_TRUE(Measure(false));
    Shown s(spectrum);
    spectrum->GetMeasRecord().graphProperties.peaksList = 1;
    s.graph.Refresh();
    std::lock_guard g(spectrum->GetLock());
    const k2210::ViewBuffer& v = spectrum->GetView();
    ASSERT_EQ(v.count, kLines + 1);  // lines 0 .. 3 200
    EXPECT_NEAR(v.step, 0.25, 1e-9);
    EXPECT_NEAR(v.cursor * v.step, 100.0, 1e-9);
    const CString r = s.graph.ReadoutText();
    EXPECT_EQ(r.Find(L"f=100; ord=4; "), 0) << r.GetString();
    const int y = r.Find(L"Y=");
    ASSERT_GE(y, 0) << r.GetString();
    EXPECT_NEAR(std::wcstod(r.GetString() + y + 2, nullptr), kSine1Rms, 0.01 * kSine1Rms) << r.GetString();
    EXPECT_GE(r.Find(L"; tot="), 0);
    EXPECT_TRUE(s.graph.IsPending());  // still automatic until the user moves the cursor

    const std::vector<SpectrumPeak>& peaks = s.graph.PeakList();
    ASSERT_EQ(peaks.size(), 5u);
    EXPECT_EQ(peaks[0].line, 400);
    EXPECT_EQ(peaks[1].line, 1200);
    EXPECT_EQ(s.graph.PeakListBox().GetCell(1, 0), CString(L"100"));
    // The set-up installs numpy for its interpreter: the comparison always runs.
    ASSERT_TRUE(testsupport::setup_python_has("numpy")) << "scripts/setup.sh installs numpy for "
                                                         << testsupport::kSetupPython;
    const std::string python = testsupport::kSetupPython;
    const double* line = spectrum->GetArray(0);
    std::istringstream out(run_python(python, kPeakScript, line, v.count));
    for (const SpectrumPeak& p : peaks) {
        int at = -1;
        double value = 0;
        ASSERT_TRUE(out >> at >> value);
        EXPECT_EQ(p.line, at);
        EXPECT_DOUBLE_EQ(p.value, value);
    }
}

TEST_F(SpectrumRoad, CursorStepsSidebandsNarrowingAndTheDeltaReadout) {
    ASSERT_TRUE(Measure(false));
    Shown s(spectrum);
    k2210::GraphProperties& gp = spectrum->GetMeasRecord().graphProperties;
    s.graph.Refresh();
    instrument_globals().cursorType = 0;  // linear
    for (int i = 0; i < 3; ++i) s.graph.CmdCursorRight(0);
    EXPECT_FALSE(s.graph.IsPending());
    EXPECT_EQ(spectrum->GetView().cursor, 403);

    // "maxs": the largest line of the next pixel column.
    instrument_globals().cursorType = 1;
    const SignalWindowProporcional& w = s.graph.AmplitudeWindow();
    const double* y = spectrum->GetArray(0);
    const int from = spectrum->GetView().cursor;
    int next = from + 1;
    while (w.XPixel(next) <= w.XPixel(from)) ++next;
    int best = next;
    for (int j = next + 1; w.XPixel(j) == w.XPixel(next); ++j)
        if (y[j] > y[best]) best = j;
    s.graph.CmdCursorRight(0);
    EXPECT_EQ(spectrum->GetView().cursor, best);

    // Sidebands 25 Hz apart around 100 Hz with the plot ending at 175 Hz.
    gp.spectrumCursorType = CGraphSpectrum::CursorSideband;
    spec_display_settings().sidebandLines = 8;
    {
        std::lock_guard g(spectrum->GetLock());
        k2210::ViewBuffer& v = spectrum->GetView();
        v.cursor = 400;
        v.spacing = 100;
        v.first = 0;
        v.last = 700;
    }
    s.graph.Refresh();
    EXPECT_EQ(s.graph.DrawnMarkers(), (std::vector<int>{500, 600, 700, 300, 200, 100, 0}));
    EXPECT_EQ(s.graph.ReadoutText().Find(L"f=100; d=25; Y="), 0) << s.graph.ReadoutText().GetString();
    spectrum->GetView().spacing = 3;
    for (int i = 0; i < 5; ++i) s.graph.CmdBandNarrow(0);
    EXPECT_EQ(spectrum->GetView().spacing, 1);
    EXPECT_FALSE(s.graph.CanBandNarrow());

    // Delta: the second cursor and the band's value.
    gp.spectrumCursorType = CGraphSpectrum::CursorDelta;
    spectrum->GetView().spacing = 8;
    s.graph.Refresh();
    const CString r = s.graph.ReadoutText();
    EXPECT_EQ(r.Find(L"f=100; ord=4; d=2; b="), 0) << r.GetString();
    EXPECT_GE(r.Find(L"; tot="), 0) << r.GetString();
    EXPECT_EQ(s.graph.DrawnMarkers(), (std::vector<int>{408}));
}

// The properties dialog ends the automatic peak placement only when its cursor row was
// edited; confirmed without that edit, the next spectrum still moves the cursor.
TEST_F(SpectrumRoad, PropertiesDialogEndsThePeakCursorWhenItsCursorIsEdited) {
    ASSERT_TRUE(Measure(false));
    Shown s(spectrum);
    s.graph.Refresh();
    ASSERT_TRUE(s.graph.IsPending());
    const int peak = spectrum->GetView().cursor;
    // The dialog's answer: the cursor counts as edited only when its row was typed in
    // (a graph without a pending placement hands every cursor back as edited).
    bool edit = false;
    graph_properties_runner() = [&](GraphPropertiesData& d) {
        EXPECT_TRUE(d.pending);
        d.cursorChanged = edit || !d.pending;
        if (edit) d.cursor = static_cast<int>(std::lround(150.0 / spectrum->GetView().step));
        return 1;
    };
    ASSERT_TRUE(s.graph.ShowProperties());
    EXPECT_TRUE(s.graph.IsPending());
    EXPECT_EQ(spectrum->GetView().cursor, peak);

    edit = true;
    ASSERT_TRUE(s.graph.ShowProperties());
    graph_properties_runner() = nullptr;
    EXPECT_FALSE(s.graph.IsPending());
    EXPECT_NEAR(spectrum->GetView().cursor * spectrum->GetView().step, 150.0, 1e-9);
    s.graph.Refresh();  // the cursor stays where it was put
    EXPECT_NEAR(spectrum->GetView().cursor * spectrum->GetView().step, 150.0, 1e-9);
}

// A reference spectrum: drawn over the spectrum with the reference pen from its raw values
// when its line count is the view's, its maximum in the y range either way; a click still
// picks a line of the spectrum, not of the reference.
TEST_F(SpectrumRoad, ReferenceSpectrumIsDrawnOverTheSpectrumAndRaisesTheYRange) {
    ASSERT_TRUE(Measure(false));
    auto* spec = dynamic_cast<k2210::DataBufferSpec*>(spectrum);
    ASSERT_NE(spec, nullptr);
    const double* line = spectrum->GetArray(0);
    const int n = spectrum->GetView().count;
    ASSERT_EQ(n, kLines + 1);
    const double top = *std::max_element(line, line + n);
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                         ("k2_spec_ref_" + std::to_string(::getpid()));
    struct Case {
        const char* name;
        std::uint32_t lines;  // of the reference's definition
        bool drawn;
    } cases[] = {{"same line count", kLines, true}, {"half the lines", kLines / 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const k2210::DataCellTypeParam d = c.lines == static_cast<std::uint32_t>(kLines)
                                               ? spectrum->GetDefinition()
                                               : k2210::make_spectrum_definition(c.lines, kFmax);
        std::vector<double> ref(static_cast<std::size_t>(d.GetValueCount()));
        for (std::size_t i = 0; i < ref.size(); ++i) ref[i] = 1.5 * line[std::min<std::size_t>(i, n - 1)];
        {
            k2210::StreamFileBuffered f;
            ASSERT_TRUE(f.Create(k2210::RefFileIn(folder.wstring(), spectrum->GetCellNumber()).c_str()));
            ASSERT_TRUE(k2210::write_reference_spectrum(f, ref, host::u64_to_filetime(0x01d9000000000001ull), 0.0, &d));
            f.Close();
        }
        ASSERT_TRUE(spectrum->LoadReference(folder.wstring()));
        ASSERT_NE(spec->GetReferenceSpectrum(), nullptr);
        ASSERT_EQ(spec->GetReferenceSpectrum()->GetLineCount(), ref.size());

        Shown s(spectrum);
        s.graph.Refresh();
        s.graph.BackBuffer().target()->clear_records();
        s.graph.Redraw();
        SignalWindowProporcional& w = s.graph.AmplitudeWindow();
        EXPECT_GE(w.yAxis.GetFullMax(), 1.5 * top * 0.999);
        // The reference's highest point: the top of its envelope at the 100 Hz line.
        int highest = INT32_MAX;
        for (const host::ui::DrawRecord& r : s.graph.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if ((r.kind == host::ui::DrawRecord::Line || r.kind == host::ui::DrawRecord::Polyline) &&
                r.color == graph_colors().reference)
                highest = std::min<int>(highest, r.rect.top);
        if (c.drawn) {
            EXPECT_NEAR(highest, w.YPixel(1.5 * top), 1);
        } else {
            EXPECT_EQ(highest, INT32_MAX);
        }
        // A click on the 300 Hz line of the spectrum puts the cursor there.
        const int at = static_cast<int>(std::lround(kSine2Hz / spectrum->GetView().step));
        ASSERT_TRUE(s.graph.PickCursorAt(w.XPixel(at), w.YPixel(line[at])));
        EXPECT_EQ(spectrum->GetView().cursor, at);
        spectrum->DropReference();
    }
    std::filesystem::remove_all(folder);
}

TEST_F(SpectrumRoad, SynchronousTableEqualsItsRuleAndSumsToAHundred) {
    ASSERT_TRUE(Measure(false));
    instrument_globals().utilityFreq = 50.0;
    Shown s(spectrum);
    spectrum->GetMeasRecord().graphProperties.synchTable = 1;
    spectrum->SetFixedSpeed(true, kTachoHz);
    s.graph.Refresh();
    const SynchStats& e = s.graph.GetSynchStats();
    ASSERT_TRUE(e.valid);
    EXPECT_NEAR(e.belowPercent + e.harmonicsPercent + e.restPercent, 100.0, 0.01);
    const LegendBox& box = s.graph.SynchTableBox();
    EXPECT_EQ(box.GetCell(1, 0), CString(L"SubSynch"));
    EXPECT_EQ(box.GetCell(4, 0), CString(L"Elect"));
    EXPECT_EQ(box.GetCell(0, 2), CString(L"%"));
    ASSERT_TRUE(testsupport::setup_python_has("numpy")) << "scripts/setup.sh installs numpy for "
                                                         << testsupport::kSetupPython;
    const std::string python = testsupport::kSetupPython;
    {
        const InstrumentGlobals& g = instrument_globals();
        const double df = s.graph.LineResolution();
        const int c = std::max(g.bandLines, static_cast<int>(std::lround(g.bandHz / df)) + 1);
        char args[256];
        std::snprintf(args, sizeof args, "%.17g %.17g %.17g %.17g %.17g %.17g %d", kTachoHz, 50.0, df,
                      spectrum->GetView().start, s.graph.OverallValue(), spectrum->GetDefinition().GetUnitScale(),
                      c / 2);
        std::string out = run_python(python, kSynchScript, spectrum->GetArray(0), spectrum->GetView().count, args);
        std::istringstream words(out);
        for (int row = 1; row <= 4; ++row) {
            std::string expected;
            ASSERT_TRUE(words >> expected) << out;
            EXPECT_EQ(host::to_utf8(box.GetCell(row, 2).GetString()), expected) << "row " << row;
        }
    }
    // Below four lines of speed: no synchronous rows.
    spectrum->SetFixedSpeed(true, 1.0);
    s.graph.Refresh();
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(box.GetCell(row, 1), CString(L"-"));
        EXPECT_EQ(box.GetCell(row, 2), CString(L"-"));
    }
    EXPECT_NE(box.GetCell(4, 2), CString(L"-"));
}

// --- the rules on hand-made spectra

TEST(SpectrumPeaks, RuleEdgeCases) {
    struct Case {
        std::vector<double> v;
        std::vector<SpectrumPeak> want;
    };
    const Case cases[] = {
        // Flat: line 0 and the interior lines up to five, then the last line takes the
        // weakest (the first of the equal ones).
        {{1, 1, 1, 1, 1, 1, 1}, {{6, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        // Falling from line 0: line 0 first, the rest left empty.
        {{5, 4, 3, 2, 1}, {{0, 5}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        // Rising: only the last line.
        {{1, 2, 3}, {{2, 3}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        // A weaker later peak does not replace a held equal one.
        {{0, 9, 0, 8, 0, 7, 0, 6, 0, 5, 0, 5, 0}, {{1, 9}, {3, 8}, {5, 7}, {7, 6}, {9, 5}}},
        // A stronger later one replaces the weakest.
        {{0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}, {{11, 6}, {9, 5}, {7, 4}, {5, 3}, {3, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<SpectrumPeak> got;
        find_spectrum_peaks(c.v.data(), static_cast<int>(c.v.size()), 5, got);
        EXPECT_EQ(got, c.want);
    }
}

class SpectrumGraphDemo : public ::testing::Test {
protected:
    void SetUp() override {
        buffer = make_demo_buffer(DemoBufferSpec{});
        ASSERT_NE(dynamic_cast<k2210::DataBufferSpec*>(buffer.get()), nullptr);
        graph.SetPending();
        graph.AttachBuffer(&canvas.main, buffer.get());
        graph.SetGraphNumber(0, CRect(0, 0, 1280, 800));
    }
    k2210::DataBufferSpec& Spec() { return *dynamic_cast<k2210::DataBufferSpec*>(buffer.get()); }
    graph_testing::ThemedCanvas canvas;
    std::unique_ptr<k2210::DataBuffer> buffer;
    CGraphSpectrum graph;
};

TEST_F(SpectrumGraphDemo, HarmonicMarkersAndTheirCount) {
    buffer->GetMeasRecord().graphProperties.spectrumCursorType = CGraphSpectrum::CursorHarmonic;
    spec_display_settings().harmonicLines = 1;
    graph.Refresh();
    EXPECT_TRUE(graph.DrawnMarkers().empty());  // below 2: only the cursor
    spec_display_settings().harmonicLines = 8;
    graph.Refresh();
    const int c = buffer->GetView().cursor;  // the automatic cursor: the 25 Hz line
    EXPECT_EQ(c, std::lround(25.0 / buffer->GetView().step));
    std::vector<int> want;
    for (int n = 2; n <= 8; ++n) want.push_back(n * c);
    EXPECT_EQ(graph.DrawnMarkers(), want);
    spec_display_settings().harmonicLines = 8;
}

TEST_F(SpectrumGraphDemo, TimeViewNavigation) {
    buffer->GetMeasRecord().graphProperties.signalView = 1;
    const int n = Spec().GetSampleBlockLength();
    ASSERT_GT(n, 100);
    for (int i = 0; i < n; ++i) Spec().GetSampleBlock()[i] = std::sin(i * 0.1);
    graph.Refresh();
    k2210::ViewBuffer& t = Spec().GetSecondView();
    EXPECT_EQ(t.first, 0);
    EXPECT_EQ(t.last, n - 1);
    // Samples 0 .. n-1 span n sample periods: the last one gets its full width.
    EXPECT_NEAR(graph.TimeWindow().xAxis.GetVisibleMax(), n * graph.TimeWindow().xAxis.GetUnitFactor(), 1e-9);
    EXPECT_EQ(graph.ReadoutText().Find(L"t="), 0) << graph.ReadoutText().GetString();
    EXPECT_GE(graph.ReadoutText().Find(L"totRMS="), 0);
    EXPECT_NEAR(graph.TimeRms(), std::sqrt(0.5), 0.01);
    EXPECT_FALSE(graph.CanBandNarrow());
    t.cursor = 2000;
    graph.CmdZoomXIn();
    const int q = (n - 1) / 4;
    EXPECT_EQ(t.first, 2000 - q);
    EXPECT_EQ(t.last, 2000 + q);
    graph.CmdScrollRight(7);  // a fifth of the window, whatever the repeat count
    EXPECT_EQ(t.first, 2000 - q + (2 * q) / 5);
    EXPECT_EQ(t.last - t.first, 2 * q);
    // Out: twice the width about the cursor, kept inside the data.
    graph.CmdZoomXOut();
    EXPECT_EQ(t.first, 0);
    EXPECT_EQ(t.last, 4 * q);
    // Narrower than four samples: zooming in changes nothing.
    t.first = 10;
    t.last = 12;
    t.cursor = 11;
    graph.ZoomXIn();
    EXPECT_EQ(t.first, 10);
    EXPECT_EQ(t.last, 12);
    // A cursor left of the window re-centres it.
    t.first = 500;
    t.last = 600;
    t.cursor = 100;
    graph.ClampSecondCursor();
    EXPECT_EQ(t.first, 50);
    EXPECT_EQ(t.last, 150);
    graph.CmdCursorRight(0);
    EXPECT_EQ(t.cursor, 101);
}

// The time view draws the window the definition applied to the block: a rectangular
// window over its first half, placed by the sampling period of the block.
TEST_F(SpectrumGraphDemo, TimeViewShowsTheDefinitionsWindow) {
    buffer->GetMeasRecord().graphProperties.signalView = 1;
    const int n = Spec().GetSampleBlockLength();
    ASSERT_GT(n, 100);
    // The definition in use is the buffer's own (a new one would clear the data).
    k2210::DataCellTypeParam& d = buffer->GetMeasRecord().definition;
    ASSERT_EQ(&d, &buffer->GetDefinition());
    const double dt = d.GetSamplePeriod();
    ASSERT_GT(dt, 0.0);
    d.params.spec.window.type = 2;
    d.params.spec.window.shift_ms = 0.0f;
    d.params.spec.window.length_ms = static_cast<float>(n / 2 * dt * 1000.0 + 0.25 * dt * 1000.0);
    graph.Refresh();
    graph.BackBuffer().target()->clear_records();
    graph.Redraw();
    SignalWindowProporcional& w = graph.TimeWindow();
    bool top = false;
    for (const host::ui::DrawRecord& r : graph.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
        if (r.kind == host::ui::DrawRecord::Line && r.color == graph_colors().cursor && r.rect.Height() <= 1 &&
            r.rect.left == w.XPixel(0) && r.rect.right - 1 == w.XPixel(n / 2))
            top = true;
    EXPECT_TRUE(top);
}

// y zoom-out and shifts need room on the amplitude axis: none before zooming in.
TEST_F(SpectrumGraphDemo, YZoomOutAndShiftsNeedRoomOnTheAxis) {
    graph.Refresh();
    EXPECT_TRUE(graph.CanZoomYIn());
    EXPECT_FALSE(graph.CanZoomYOut());
    EXPECT_FALSE(graph.CanShiftYUp());
    EXPECT_FALSE(graph.CanShiftYDown());
    graph.CmdZoomYIn();
    EXPECT_TRUE(graph.CanZoomYOut());
    EXPECT_TRUE(graph.CanShiftYUp());
    EXPECT_FALSE(graph.CanShiftYDown());  // zoomed about 0: still at the bottom
    graph.CmdShiftYUp(0);
    EXPECT_TRUE(graph.CanShiftYDown());
}

TEST_F(SpectrumGraphDemo, PhaseViewRefusesYZoomAndShowsNoTotal) {
    buffer->GetMeasRecord().graphProperties.signalView = 2;
    graph.Refresh();
    EXPECT_FALSE(graph.CanZoomYIn());
    EXPECT_FALSE(graph.CanShiftYUp());
    EXPECT_EQ(graph.ReadoutText().Find(L"f=25; ord=1; P="), 0) << graph.ReadoutText().GetString();
    EXPECT_LT(graph.ReadoutText().Find(L"tot="), 0);
    // The phase scale names its degrees: with the rotation, or against it by the reading's flag.
    auto noted = [&](const wchar_t* unit) {
        for (const host::ui::DrawRecord& r : graph.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == host::ui::DrawRecord::Text && r.text == unit) return true;
        return false;
    };
    EXPECT_TRUE(noted(L"\u00b0\u1d42\u1d3f"));
    buffer->GetHeader().SetBit0(true);
    graph.BackBuffer().target()->clear_records();
    graph.Refresh();
    EXPECT_TRUE(noted(L"\u00b0\u1d2c\u1d3f"));
    buffer->GetHeader().SetBit0(false);

    // The delta cursor: its cursor line and its second marker over the phase, the phase read-out.
    buffer->GetMeasRecord().graphProperties.spectrumCursorType = CGraphSpectrum::CursorDelta;
    buffer->GetView().spacing = 40;
    graph.BackBuffer().target()->clear_records();
    graph.Refresh();
    const int c = buffer->GetView().cursor;
    EXPECT_EQ(graph.DrawnMarkers(), (std::vector<int>{c + 40}));
    const int x = graph.PhaseWindow().XPixel(c);
    int cursorLines = 0;
    for (const host::ui::DrawRecord& r : graph.BackBuffer().target()->records_in(graph.PhaseWindow().plotRect))
        if (r.kind == host::ui::DrawRecord::Line && r.color == graph_colors().cursor && r.rect.left == x &&
            r.rect.Height() > 1)
            ++cursorLines;
    EXPECT_GE(cursorLines, 1);
    EXPECT_EQ(graph.ReadoutText().Find(L"f=25; ord=1; P="), 0) << graph.ReadoutText().GetString();
}

// "show cursor values": the cursor line carries its frequency and value; off, it carries none.
TEST_F(SpectrumGraphDemo, CursorValueLabelsFollowShowCursorValues) {
    const bool shown = instrument_globals().showCursorValues;
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        instrument_globals().showCursorValues = on;
        graph.BackBuffer().target()->clear_records();
        graph.Refresh();
        const CRect plot = graph.AmplitudeWindow().plotRect;
        bool label = false;
        for (const host::ui::DrawRecord& r : graph.BackBuffer().target()->records_in(plot))
            if (r.kind == host::ui::DrawRecord::Text && r.text == L"25") label = true;
        EXPECT_EQ(label, on);
        EXPECT_EQ(graph.ReadoutText().Find(L"f=25; "), 0) << graph.ReadoutText().GetString();
    }
    instrument_globals().showCursorValues = shown;
}

// The automatic cursor stands on the 25 Hz peak, the highest line, near the left edge: its labels
// keep clear of the amplitude unit at the plot's top left, full size and stacked four high.
TEST_F(SpectrumGraphDemo, CursorValueLabelsOnTheFirstPeakKeepClearOfTheUnit) {
    const bool shown = instrument_globals().showCursorValues;
    instrument_globals().showCursorValues = true;
    for (const CRect size : {CRect(0, 0, 1280, 800), CRect(0, 0, 640, 125)}) {
        SCOPED_TRACE(size.Height());
        graph.SetGraphNumber(0, size);
        graph.BackBuffer().target()->clear_records();
        graph.Refresh();
        // The amplitude unit is the amplitude window's y axis unit.
        const CString unit = graph.AmplitudeWindow().yAxis.GetUnitText();
        ASSERT_FALSE(unit.IsEmpty());
        const std::wstring why = graph_testing::cursor_label_against_unit(
            graph.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)),
            graph.AmplitudeWindow().plotRect, unit.GetString());
        EXPECT_TRUE(why.empty()) << std::string(why.begin(), why.end());
    }
    instrument_globals().showCursorValues = shown;
}

// The delta cursor at the right edge: no second marker beyond the last visible line, the band
// value over the band clamped to the data, "d" the full width; widening stops at data end.
TEST_F(SpectrumGraphDemo, DeltaCursorAtTheRightEdgeAndWideningStops) {
    buffer->GetMeasRecord().graphProperties.spectrumCursorType = CGraphSpectrum::CursorDelta;
    graph.Refresh();
    graph.MoveCursorTo(buffer->GetView().maximum - 3);
    k2210::ViewBuffer& v = buffer->GetView();
    ASSERT_EQ(v.last, v.maximum);
    v.spacing = 10;
    graph.Refresh();
    EXPECT_TRUE(graph.DrawnMarkers().empty());
    const double* y = buffer->GetArray(0);
    const double scale = buffer->GetDefinition().GetUnitScale() > 0 ? buffer->GetDefinition().GetUnitScale() : 1.0;
    double sum = 0;
    for (int i = v.cursor; i <= v.maximum; ++i) sum += y[i] * y[i];
    const CString b = format_status_value(graph.AmplitudeWindow().yAxis.DisplayChain().Apply(std::sqrt(sum / scale)));
    const CString d = format_value_4(10 * graph.AmplitudeWindow().xAxis.GetUnitFactor());
    const CString r = graph.ReadoutText();
    EXPECT_GE(r.Find(L"; d=" + d + L"; b=" + b + L"; tot="), 0) << r.GetString();
    EXPECT_FALSE(graph.CanBandWiden());
    v.spacing = 1;
    for (int i = 0; i < 10 && graph.CanBandWiden(); ++i) graph.CmdBandWiden(0);
    EXPECT_EQ(v.spacing, 3);  // the cursor plus the width ends on the last line
    EXPECT_FALSE(graph.CanBandWiden());

    // Sideband: widening stops at data end.
    buffer->GetMeasRecord().graphProperties.spectrumCursorType = CGraphSpectrum::CursorSideband;
    v.spacing = v.maximum - 2;
    for (int i = 0; i < 10 && graph.CanBandWiden(); ++i) graph.CmdBandWiden(40);
    EXPECT_EQ(v.spacing, v.maximum);
    EXPECT_FALSE(graph.CanBandWiden());
}

TEST_F(SpectrumGraphDemo, PeakListLeaderLinesAndReducedDisplay) {
    k2210::GraphProperties& gp = buffer->GetMeasRecord().graphProperties;
    gp.peaksList = 1;
    gp.synchTable = 1;
    graph.Refresh();
    ASSERT_EQ(graph.PeakList().size(), 5u);
    EXPECT_EQ(graph.PeakList()[0].line, std::lround(25.0 / buffer->GetView().step));
    EXPECT_FALSE(graph.LeaderLines().empty());
    for (const auto& [from, to] : graph.LeaderLines()) {
        EXPECT_EQ(from.x, graph.PeakListBox().GetBoxRect().left);
        EXPECT_LT(to.x, from.x);
    }
    EXPECT_TRUE(graph.GetSynchStats().valid);
    graph.reducedDisplay = true;
    graph.Refresh();
    EXPECT_TRUE(graph.LeaderLines().empty());
    EXPECT_FALSE(graph.GetSynchStats().valid);
}


TEST_F(SpectrumGraphDemo, FullSpectrumMirrorsTheCursor) {
    // Negative and positive frequencies: a change of presentation only, so made in place.
    buffer->GetMeasRecord().definition.params.spec.full = 1;
    ASSERT_TRUE(buffer->GetDefinition().IsFullSpectrum());
    graph.MoveCursorTo(1500);
    const int half = buffer->GetView().count / 2;
    EXPECT_EQ(graph.MirrorIndex(), 2 * half - 1500);
    const CString r = graph.ReadoutText();
    EXPECT_GT(r.Find(L"/"), 0) << r.GetString();
    EXPECT_GT(r.Find(L"Y="), r.Find(L"/")) << r.GetString();
    // On the middle line the mirror is the cursor itself: no second value.
    graph.MoveCursorTo(half);
    EXPECT_EQ(graph.MirrorIndex(), half);
    EXPECT_LT(graph.ReadoutText().Find(L"/"), 0) << graph.ReadoutText().GetString();
    // A full spectrum has no bearing markers and no table.
    buffer->GetMeasRecord().graphProperties.synchTable = 1;
    graph.Refresh();
    EXPECT_FALSE(graph.GetSynchStats().valid);
}

TEST(SpectrumGraphOrders, OrderAxisAndAmplitudeOutput) {
    graph_testing::ThemedCanvas canvas;
    DemoBufferSpec spec;
    spec.type = 29;
    auto buffer = make_demo_buffer(spec);
    ASSERT_NE(dynamic_cast<k2210::DataBufferSpec*>(buffer.get()), nullptr);
    buffer->GetMeasRecord().graphProperties.fftOutput = 2;  // a density makes no sense over orders
    CGraphSpectrum graph;
    graph.SetPending();
    graph.AttachBuffer(&canvas.main, buffer.get());
    graph.SetGraphNumber(0, CRect(0, 0, 1280, 800));
    graph.Refresh();
    EXPECT_EQ(buffer->GetMeasRecord().graphProperties.fftOutput, 0);
    const CString r = graph.ReadoutText();
    EXPECT_EQ(r.Find(L"ord="), 0) << r.GetString();
    EXPECT_LT(r.Find(L"; ord="), 0) << r.GetString();
    EXPECT_EQ(graph.GetXUnitText(), CString(L"ord"));
}


// The producer's per-channel marks (motor-current lines, tracked peaks) show
// over the amplitude view in their channel's colour.
TEST_F(SpectrumGraphDemo, TheBuffersChannelMarksShowOverTheAmplitudeView) {
    const k2210::ViewBuffer& v = buffer->GetView();
    const int line = (v.first + v.last) / 2;
    {
        std::lock_guard lock(buffer->GetLock());
        buffer->GetItemMap()[1].Add(k2210::GraphMark(v.start + line * v.step, 1.0, 1, L"", 0));
    }
    graph.BackBuffer().target()->clear_records();
    graph.Refresh();
    const int x = graph.AmplitudeWindow().XPixel(line);
    bool marked = false;
    for (const host::ui::DrawRecord& r : graph.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
        if (r.kind == host::ui::DrawRecord::Line && r.rect.left == x && r.color == graph_colors().signal[1].colour)
            marked = true;
    EXPECT_TRUE(marked);
    std::lock_guard lock(buffer->GetLock());
    buffer->GetItemMap().clear();
}

// The cursor on the running speed: its line runs behind the "SPEED" name and its value, which stand
// on the plot's ground drawn after it, so that the line never strikes them through.
TEST_F(SpectrumGraphDemo, TheCursorLineRunsBehindTheFaultFrequencyNames) {
    board_table_testing::SavedBoardTable table;
    table.Save();
    instrument().InitCnt(1, 1);
    k2210::BearingGeometry* g = instrument().ChannelItem(0);
    ASSERT_NE(g, nullptr);
    g->source = 1;
    g->data.Nb = 9;
    g->data.Bd = 7.94;
    g->data.Pd = 39.04;
    buffer->GetMeasRecord().graphProperties.bearingFaults = 1;
    graph.BackBuffer().target()->clear_records();
    graph.Refresh();
    const auto all = graph.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000));
    const COLORREF cursor = utils::pen_object_color(&graph_colors().cursorPen);
    std::size_t line = all.size();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].kind == host::ui::DrawRecord::Line && all[i].color == cursor && all[i].rect.Width() <= 1 &&
            all[i].rect.Height() > 100)
            line = i;
    ASSERT_LT(line, all.size()) << "no vertical cursor line";
    int crossed = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const host::ui::DrawRecord& t = all[i];
        if (t.kind != host::ui::DrawRecord::Text || (t.text != L"SPEED" && t.text != L"25.0")) continue;
        if (t.rect.left > all[line].rect.left || t.rect.right <= all[line].rect.left) continue;
        ++crossed;
        EXPECT_GT(i, line) << host::to_utf8(t.text);
        EXPECT_TRUE(t.filled && t.fill == graph_colors().background) << host::to_utf8(t.text);
    }
    EXPECT_EQ(crossed, 2);  // the name and its value, both across the cursor's column
    table.Restore();
}

TEST_F(SpectrumGraphDemo, BearingMarkersNeedABearingOnTheFirstChannel) {
    k2210::GraphProperties& gp = buffer->GetMeasRecord().graphProperties;
    gp.bearingFaults = 1;
    if (k2210::BearingGeometry* g = instrument().ChannelItem(0)) g->SetNone();
    graph.Refresh();
    EXPECT_TRUE(graph.DrawnBearingMarkers().empty());
    board_table_testing::SavedBoardTable table;
    table.Save();
    instrument().InitCnt(1, 1);
    k2210::BearingGeometry* g = instrument().ChannelItem(0);
    ASSERT_NE(g, nullptr);
    graph.Refresh();
    EXPECT_TRUE(graph.DrawnBearingMarkers().empty());  // a channel without a bearing
    g->source = 1;
    g->data.Nb = 9;
    g->data.Bd = 7.94;
    g->data.Pd = 39.04;
    graph.Refresh();
    EXPECT_EQ(graph.DrawnBearingMarkers(), (std::vector<CString>{L"FTF", L"SPEED", L"BSF2", L"BPFO", L"BPFI"}));
    table.Restore();
}

}  // namespace
