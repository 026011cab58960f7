#include "measure/processors/processor_orbit.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/defs/definition_builders.h"
#include "measure/processors/probe_test_util.h"
#include "measure/processors/processor_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

using processor_testing::Rig;
using probe_testing::circle_probe;

// Probes at a0 and a1 on a circular orbit of radius r (probes read um) at a
// frequency where the channel chain is flat.
constexpr double kShaft = 100.0;

void two_probes(Rig& rig, double a0, double a1, double r) {
    rig.table.boards[0].measPlace.trigger.trigMode = 0;
    auto& s = rig.table.boards[0].measPlace.sensors;
    for (int c = 0; c < 2; ++c) {
        s[c].unit = k2210::units::Um;
        s[c].sensitivity = 1.0f;
    }
    s[0].angle = static_cast<float>(a0);
    s[1].angle = static_cast<float>(a1);
    rig.signal = [=](int c, double t) { return circle_probe(r, kShaft, c == 0 ? a0 : a1, t); };
}

k2210::DataCellTypeParam orbit_definition(std::uint32_t samples = 1024) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOrbit);
    d.params.orbit.unit = k2210::units::Um;
    d.params.orbit.samples = samples;
    return d;
}

class OrbitProcessor : public testsupport::TempDirTest {};

// X and Y follow the numpy formula from the stored A and B; result value 0
// holds the RMS of A and of B; the range spans the four arrays.
TEST_F(OrbitProcessor, ProbesAt45And135MatchTheNumpyFormula) {
    if (!probe_testing::numpy_available()) GTEST_SKIP() << "python3 with numpy is not installed";
    const double r = 40.0;
    Rig rig;
    two_probes(rig, 45.0, 135.0, r);
    DataProcessorOrbit p;
    ASSERT_TRUE(rig.Bind(p, orbit_definition()));
    rig.Run({&p}, 0.1);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 1.0);
    auto* buf = dynamic_cast<k2210::DataBufferOrbit*>(p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    const int n = buf->GetValueCount();
    ASSERT_EQ(n, 1024);
    std::vector<double> a(buf->GetChannel1(), buf->GetChannel1() + n), b(buf->GetChannel2(), buf->GetChannel2() + n);
    std::vector<double> x, y;
    ASSERT_TRUE(probe_testing::numpy_probe_pair(45.0, 135.0, a, b, x, y, N("")));
    double rmsA = 0.0, rmsB = 0.0, mn = DBL_MAX, mx = -DBL_MAX;
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(buf->GetX()[i], x[static_cast<std::size_t>(i)], 1e-9 * r) << i;
        EXPECT_NEAR(buf->GetY()[i], y[static_cast<std::size_t>(i)], 1e-9 * r) << i;
        // A circle stays a circle of radius r.
        EXPECT_NEAR(std::hypot(buf->GetX()[i], buf->GetY()[i]), r, r * 2e-3) << i;
        rmsA += a[static_cast<std::size_t>(i)] * a[static_cast<std::size_t>(i)];
        rmsB += b[static_cast<std::size_t>(i)] * b[static_cast<std::size_t>(i)];
        for (double v : {a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)], buf->GetX()[i], buf->GetY()[i]}) {
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        }
    }
    EXPECT_EQ(buf->GetMin(), mn);
    EXPECT_EQ(buf->GetMax(), mx);
    p.Results().assign(1, ResultValue{});
    p.StoreResult();
    EXPECT_NEAR(p.Results()[0].re, std::sqrt(rmsA / n), 1e-9);
    EXPECT_NEAR(p.Results()[0].im, std::sqrt(rmsB / n), 1e-9);
}

// Equal angles (allowed when the minimal angle setting is 0): A and B are
// kept, X and Y are no value, nothing is inf or NaN.
TEST_F(OrbitProcessor, EqualAnglesKeepTheSignalsAndGiveNoValueXY) {
    Rig rig;
    rig.globals.minimalSensorAnglesDifference = 0.0;
    two_probes(rig, 30.0, 30.0, 10.0);
    DataProcessorOrbit p;
    ASSERT_TRUE(rig.Bind(p, orbit_definition(256)));
    rig.Run({&p}, 0.1);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.5);
    auto* buf = dynamic_cast<k2210::DataBufferOrbit*>(p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    for (int i = 0; i < 256; ++i) {
        ASSERT_TRUE(std::isfinite(buf->GetChannel1()[i]));
        EXPECT_EQ(buf->GetX()[i], DBL_MAX);
        EXPECT_EQ(buf->GetY()[i], DBL_MAX);
    }
}

// The speed-controlled kind: the pairs of N whole revolutions between
// pulses; a pulse train that stops ends the reading with 0x80.
TEST_F(OrbitProcessor, SpeedControlledTakesWholeRevolutions) {
    for (bool stopped : {false, true}) {
        Rig rig;
        two_probes(rig, 45.0, 135.0, 5.0);
        // One pulse per revolution of the shaft.
        rig.trigger = [stopped](long long s) {
            if (stopped && s > 1000) return std::uint8_t{0};
            return static_cast<std::uint8_t>(s > 0 && (s * 100) / Rig::kRate != ((s - 1) * 100) / Rig::kRate ? 1 : 0);
        };
        k2210::DataCellTypeParam def = orbit_definition(2);
        def.params.orbit.trigger = true;  // speed controlled: `samples` counts revolutions
        std::unique_ptr<DataProcessor> made = make_orbit_processor(def);
        ASSERT_NE(dynamic_cast<DataProcessorOrbitSpeedControled*>(made.get()), nullptr);
        auto& p = *made;
        ASSERT_TRUE(rig.Bind(p, def));
        rig.Run({&p}, 0.1);
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 1.5);
        auto* buf = dynamic_cast<k2210::DataBufferOrbit*>(p.GetBuffer());
        if (stopped) {
            EXPECT_NE(buf->GetHeader().GetStatus() & 0x80u, 0u);
            continue;
        }
        ASSERT_TRUE(buf->HasValue());
        const double perRev = static_cast<double>(def.GetFs()) / kShaft;
        EXPECT_NEAR(buf->GetHeader().GetValueCount(), 2 * perRev + 1, 2.0);
        EXPECT_EQ(buf->GetHeader().GetStatus() & 0x80u, 0u);
    }
}

// Swapping the probes' angles leaves the stored signals as they are; only
// X and Y follow the angles.
TEST_F(OrbitProcessor, SwappedAnglesChangeOnlyXAndY) {
    std::vector<double> first[2], x[2];
    for (int k = 0; k < 2; ++k) {
        Rig rig;
        two_probes(rig, 45.0, 135.0, 10.0);
        auto& s = rig.table.boards[0].measPlace.sensors;
        if (k == 1) std::swap(s[0].angle, s[1].angle);
        DataProcessorOrbit p;
        ASSERT_TRUE(rig.Bind(p, orbit_definition(256)));
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 0.3);
        auto* buf = dynamic_cast<k2210::DataBufferOrbit*>(p.GetBuffer());
        ASSERT_TRUE(buf->HasValue());
        first[k].assign(buf->GetChannel1(), buf->GetChannel1() + 256);
        x[k].assign(buf->GetX(), buf->GetX() + 256);
    }
    EXPECT_EQ(first[0], first[1]);
    EXPECT_NE(x[0], x[1]);
}

}  // namespace
