// The filtered-orbit graph on readings the filtered-orbit processor computed
// from two probes at 45 and 135 degrees around a shaft turning at 25 Hz.
#include "gui/graphs/graph_filtered_orbit.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <mutex>

#include "core/buffers/orbit_buffers.h"
#include "core/datafile/record_header.h"
#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_test_util.h"
#include "measure/processors/processor_compound.h"
#include "measure/processors/processor_test_util.h"
#include "platform/format/number_format.h"
#include "testsupport/setup_python.h"

using processor_testing::Rig;

namespace {

std::wstring W(const CString& s) { return std::wstring(s.GetString()); }

// Probe A reads a cos(th), probe B a cos(th + 90 degrees): order 1 of equal
// amplitudes with phases 0 and 90; an order-2 tone on A that the graph's
// order flags leave out.
struct FOrbitRun {
    explicit FOrbitRun(double a0 = 45.0, double a1 = 135.0) {
        auto& mp = rig.table.boards[0].measPlace;
        mp.trigger.trigMode = 0;
        mp.sensors[0].angle = static_cast<float>(a0);
        mp.sensors[1].angle = static_cast<float>(a1);
        rig.signal = [](int c, double t) {
            const double th = 2.0 * M_PI * 25.0 * t;
            return c == 0 ? 2.0 * std::cos(th) + 0.5 * std::cos(2.0 * th) : 2.0 * std::cos(th + M_PI / 2);
        };
        rig.trigger = [](long long s) {
            const double a = std::floor(s * 25.0 / Rig::kRate), b = std::floor((s - 1) * 25.0 / Rig::kRate);
            return static_cast<std::uint8_t>(s > 0 && a != b ? 1 : 0);
        };
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeForbit);
        d.params.forbit.unit = k2210::units::MmPerS;
        d.params.forbit.orders.highestOrder = 3;
        d.params.forbit.channel = 0;
        d.params.forbit.channel2 = 1;
        ok = rig.Bind(p, d);
        if (!ok) return;
        rig.Run({&p}, 0.2);
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 1.0);
        ok = Buffer()->HasValue();
        if (!ok) return;
        std::uint8_t* shown = Buffer()->GetMeasRecord().graphProperties.orderVisible;
        std::fill(shown, shown + 11, 0);
        shown[1] = 1;
    }
    k2210::DataBufferFOrbit* Buffer() { return dynamic_cast<k2210::DataBufferFOrbit*>(p.GetBuffer()); }
    Rig rig;
    DataProcessorFOrbit p;
    bool ok = false;
};

class FOrbitGraphTest : public ::testing::Test {
protected:
    void Show(CGraphStaticFOrbit& g, k2210::DataBuffer* b) {
        g.AttachBuffer(&canvas.main, b);
        g.SetGraphNumber(0, CRect(0, 0, 1280, 700));
        g.Refresh();
    }
    graph_testing::ThemedCanvas canvas;
};

}  // namespace

TEST_F(FOrbitGraphTest, OrderOneOfEqualAmplitudesAtRightAnglesIsACircleAboutTheStaticPosition) {
    FOrbitRun run;
    ASSERT_TRUE(run.ok);
    k2210::DataBufferFOrbit* b = run.Buffer();
    const double a1 = b->GetAmplitude1()[1], a2 = b->GetAmplitude2()[1];
    ASSERT_NEAR(a1 / a2, 1.0, 0.01);
    ASSERT_NEAR(std::remainder(b->GetPhase2()[1] - b->GetPhase1()[1], 360.0), 90.0, 1.0);
    b->GetHeader().Set<float>(k2210::RecordHeader::kGap0, 10.0f);
    b->GetHeader().Set<float>(k2210::RecordHeader::kGap1, 20.0f);

    CGraphStaticFOrbit g;
    Show(g, b);
    EXPECT_TRUE(g.ProbesUsable());
    EXPECT_EQ(W(g.MarkA().text()), L"A1");
    EXPECT_EQ(W(g.MarkB().text()), L"B2");
    ASSERT_EQ(g.OrbitX().size(), 1024u);
    for (std::size_t i = 0; i < 1024; ++i) EXPECT_EQ(g.RevolutionMarks()[i], i == 0 || i == 512 ? 1 : 0) << i;
    // Every point the peak amplitude from the static position (the axes' offset).
    const double r = a1 * std::sqrt(2.0);
    for (std::size_t i = 0; i < 1024; ++i)
        ASSERT_NEAR(std::hypot(g.OrbitX()[i], g.OrbitY()[i]), r, 0.01 * r) << i;
    // det = sin(45 - 135) = -1: x = -(b + a) cos 45, y = -(a - b) cos 45 (a = 10, b = 20).
    const double c45 = std::cos(M_PI / 4);
    EXPECT_NEAR(g.StaticX(), -30.0 * c45, 1e-4);
    EXPECT_NEAR(g.StaticY(), 10.0 * c45, 1e-4);
    EXPECT_NEAR(g.orbitWindow.xAxis.GetUnitOffset(), g.StaticX(), 1e-9);
    EXPECT_EQ(W(g.ReadoutText()).find(L"X="), 0u) << W(g.ReadoutText());

    // Right with repeat count 12 moves 12 / 5 + 1 = 3 points; at the end it stays.
    EXPECT_FALSE(g.CanCursorLeft());
    g.CmdCursorRight(12);
    EXPECT_EQ(g.PointCursor(), 3);
    g.CmdCursorLeft(0);
    EXPECT_EQ(g.PointCursor(), 2);
    while (g.CanCursorRight()) g.CmdCursorRight(100);
    EXPECT_EQ(g.PointCursor(), 1023);
    g.CmdCursorRight(12);
    EXPECT_EQ(g.PointCursor(), 1023);

    // The orders view: both probes' read-outs on the selected order.
    b->GetMeasRecord().graphProperties.orderView = 1;
    g.Refresh();
    EXPECT_EQ(g.SelectedOrder(), 1);
    const std::wstring ra = W(g.AmplitudeReadout(0)), rb = W(g.AmplitudeReadout(1));
    EXPECT_EQ(ra.find(L"A: ord=1;A="), 0u) << ra;
    EXPECT_EQ(rb.find(L"B: ord=1;A="), 0u) << rb;
    EXPECT_FALSE(g.CanCursorLeft());
    g.CmdCursorRight(0);
    EXPECT_EQ(g.SelectedOrder(), 2);
    EXPECT_EQ(W(g.AmplitudeReadout(0)).find(L"A: ord=2;A="), 0u);
    EXPECT_EQ(W(g.AmplitudeReadout(1)).find(L"B: ord=2;A="), 0u);
    // Another view code: nothing to navigate.
    b->GetMeasRecord().graphProperties.orderView = 2;
    g.Refresh();
    EXPECT_FALSE(g.CanCursorRight());
    EXPECT_FALSE(g.CanZoomYIn());
}

// Orders first 1 to last 3: orders 1 and 2 are summed, 3 is not.
TEST_F(FOrbitGraphTest, TheLastOrderOfTheRangeIsLeftOut) {
    FOrbitRun run;
    ASSERT_TRUE(run.ok);
    k2210::DataBufferFOrbit* b = run.Buffer();
    std::uint8_t* shown = b->GetMeasRecord().graphProperties.orderVisible;
    CGraphStaticFOrbit g;
    shown[1] = 0;
    shown[3] = 1;  // only order 3, outside the summed range: the orbit stays at the centre
    Show(g, b);
    ASSERT_EQ(g.OrbitX().size(), 1024u);
    for (std::size_t i = 0; i < 1024; i += 64) EXPECT_NEAR(std::hypot(g.OrbitX()[i], g.OrbitY()[i]), 0.0, 1e-9);
    shown[3] = 0;
    shown[2] = 1;  // order 2 of probe A only: a line, not the centre
    g.Refresh();
    double far = 0.0;
    for (std::size_t i = 0; i < 1024; ++i) far = std::max(far, std::hypot(g.OrbitX()[i], g.OrbitY()[i]));
    EXPECT_GT(far, 0.5 * b->GetAmplitude1()[2]);
}

// No rotation frequency: no points, no infinite time step, the status shows.
TEST_F(FOrbitGraphTest, NoRotationFrequencyGivesNoPointsAndAStatus) {
    FOrbitRun run;
    ASSERT_TRUE(run.ok);
    k2210::DataBufferFOrbit* b = run.Buffer();
    for (double f : {0.0, -5.0, DBL_MAX, std::nan("")}) {
        b->GetHeader().SetSpeed(f);
        CGraphStaticFOrbit g;
        Show(g, b);
        EXPECT_TRUE(g.OrbitX().empty()) << f;
        EXPECT_FALSE(g.StatusText().IsEmpty()) << f;
        EXPECT_FALSE(g.CanCursorRight());
    }
}

// Probes 20 degrees apart give no geometry: no points and no static position.
// (The processor refuses such probes: their angles change after the result.)
TEST_F(FOrbitGraphTest, ProbesTooCloseGiveNoValues) {
    FOrbitRun run;
    ASSERT_TRUE(run.ok);
    for (int c = 0; c < 2; ++c) {
        k2210::Sensor s = run.Buffer()->GetSensor(static_cast<std::size_t>(c));
        s.angle = c == 0 ? 40.0f : 60.0f;
        run.Buffer()->SetSensor(static_cast<std::size_t>(c), s);
    }
    CGraphStaticFOrbit g;
    Show(g, run.Buffer());
    EXPECT_FALSE(g.ProbesUsable());
    ASSERT_EQ(g.OrbitX().size(), 1024u);
    EXPECT_EQ(g.OrbitX()[5], DBL_MAX);
    EXPECT_EQ(g.StaticX(), DBL_MAX);
}

// The same circle checked by NumPy from the points as drawn (static position
// added): the spread of the distances is below 1 % of their mean.
TEST_F(FOrbitGraphTest, CircleAboutTheStaticPositionByNumpy) {
    ASSERT_TRUE(testsupport::setup_python_has("numpy")) << "scripts/setup.sh installs numpy for "
                                                         << testsupport::kSetupPython;
    FOrbitRun run;
    ASSERT_TRUE(run.ok);
    run.Buffer()->GetHeader().Set<float>(k2210::RecordHeader::kGap0, 10.0f);
    run.Buffer()->GetHeader().Set<float>(k2210::RecordHeader::kGap1, 20.0f);
    CGraphStaticFOrbit g;
    Show(g, run.Buffer());
    ASSERT_EQ(g.OrbitX().size(), 1024u);
    const std::string file = ::testing::TempDir() + "/forbit_points_" + std::to_string(::getpid()) + ".txt";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "%.17g %.17g\n", g.StaticX(), g.StaticY());
        for (std::size_t i = 0; i < 1024; ++i)
            std::fprintf(f, "%.17g %.17g\n", g.OrbitX()[i] + g.StaticX(), g.OrbitY()[i] + g.StaticY());
        std::fclose(f);
    }
    const std::string command = std::string(testsupport::kSetupPython) +
        " -c 'import numpy as n, sys; a = n.loadtxt(sys.argv[1]); d = n.hypot(*(a[1:] - a[0]).T); "
        "sys.exit(0 if len(d) == 1024 and d.std() < 0.01 * d.mean() and d.mean() > 0 else 1)' " + file;
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::remove(file.c_str());
}
