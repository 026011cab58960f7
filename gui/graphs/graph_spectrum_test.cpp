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
#include "gui/graphs/generator_road_test_util.h"
#include "gui/graphs/graph_test_util.h"
#include "measure/instrument/spec_display_settings.h"
#include "platform/settings/instrument_globals.h"

namespace {

// A python3 that has numpy (the one on the path, else the system's); empty when none has.
std::string python_with_numpy() {
    for (const char* p : {"python3", "/usr/bin/python3"})
        if (std::system((std::string(p) + " -c 'import numpy' >/dev/null 2>&1").c_str()) == 0) return p;
    return {};
}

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
    const std::string python = python_with_numpy();
    if (python.empty()) {
        std::printf("python3 with numpy is not installed: the peaks are not compared with the NumPy rule\n");
        return;
    }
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

}  // namespace
