#include "measure/processors/processor_pelto.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/buffers/amp_phase_buffers.h"
#include "core/defs/definition_builders.h"
#include "measure/processors/processor_test_util.h"
#include "measure/processors/result_blocks_test_util.h"

namespace {

using processor_testing::Rig;

// The fault classes of the band powers: pure 1x is unbalance with the rest
// outside the harmonics as "other"; 2x above 1x is misalignment of all three.
TEST(PeltoRules, FaultValuesOfTheBandPowers) {
    k2210::PeltoPowers p = k2210::pelto_split_power(4.0, 0.0, 0.0, 5.0);
    EXPECT_EQ(p.unbalance, 4.0);
    EXPECT_EQ(p.misalignment, 0.0);
    EXPECT_EQ(p.looseness, 0.0);
    EXPECT_EQ(p.other, 1.0);
    p = k2210::pelto_split_power(1.0, 2.0, 0.5, 3.0);
    EXPECT_EQ(p.unbalance, 0.0);
    EXPECT_EQ(p.misalignment, 3.5);
    EXPECT_EQ(p.looseness, 0.0);
    EXPECT_EQ(p.other, 0.0);
    // Between: 2x above 4/9 of 1x but below it is misalignment (2x and up)
    // and looseness of all, with the unbalance at 1x.
    p = k2210::pelto_split_power(1.0, 0.5, 0.1, 2.0);
    EXPECT_EQ(p.unbalance, 1.0);
    EXPECT_DOUBLE_EQ(p.misalignment, 0.6);
    EXPECT_DOUBLE_EQ(p.looseness, 1.6);
    EXPECT_DOUBLE_EQ(p.other, 0.4);
}

// The limits and ratings at 1500 rpm, read back from the 79-byte block by
// an independent struct decoder: 1, 2 and 3 times the velocity limit rate
// 85, 170 and 255; fault values rate against the velocity limit too.
TEST(PeltoBlock, PythonDecoderReadsLimitsAndRatings) {
    if (!result_blocks_testing::python_available()) GTEST_SKIP() << "no python3";
    for (int k = 1; k <= 4; ++k) {
        k2210::PeltoIndicators r;
        const double limit = k2210::tarvel_limit(1500.0, k2210::LimitCurveVibration, 1.0);
        r.overall = k * limit;
        r.bearing = k2210::tarvel_limit(1500.0, k2210::LimitCurveBearing, 1.0);  // at its limit
        r.unbalance = limit;
        r.misalignment = 2.0 * limit;
        r.looseness = 0.5 * limit;
        r.other = 0.0;
        k2210::pelto_update_levels(r, 1500.0, 1.0, 1.0);
        const auto block = pelto_block(r);
        ASSERT_EQ(block.size(), 79u);
        auto f = result_blocks_testing::decode("pelto", block);
        ASSERT_FALSE(f.empty());
        EXPECT_DOUBLE_EQ(f["velocity_limit"], 1.5005);
        EXPECT_NEAR(f["acceleration_limit"], 0.374, 1e-12);
        EXPECT_EQ(f["velocity_rating"], std::min(85 * k, 255)) << k;
        EXPECT_EQ(f["acceleration_rating"], 85);
        EXPECT_EQ(f["fault1_rating"], 85);
        EXPECT_EQ(f["fault2_rating"], 170);
        EXPECT_EQ(f["fault3_rating"], 42);
        EXPECT_EQ(f["fault4_rating"], 0);
        EXPECT_DOUBLE_EQ(f["velocity"], k * 1.5005);
        EXPECT_NEAR(f["acceleration"], 0.374, 1e-12);
        EXPECT_DOUBLE_EQ(f["fault2"], 2.0 * 1.5005);
        EXPECT_DOUBLE_EQ(f["fault3"], 0.5 * 1.5005);
        EXPECT_EQ(f["spare"], DBL_MAX);
        EXPECT_EQ(f["last"], 0);
    }
    // 400 rpm is the first row, 401 the second.
    EXPECT_DOUBLE_EQ(k2210::tarvel_limit(400.0, 0, 1.0), 0.15);
    EXPECT_NEAR(k2210::tarvel_limit(401.0, 0, 1.0), 0.152027, 1e-9);
}

struct PeltoFixture {
    Rig rig;
    DataProcessorPelto p;
    explicit PeltoFixture(double speedHz) {
        rig.table.boards[0].nominalSpeed = speedHz;
        rig.table.boards[0].measPlace.trigger.trigMode = 0;
    }
    k2210::DataBufferPelto* Buffer() { return dynamic_cast<k2210::DataBufferPelto*>(p.GetBuffer()); }
};

// A velocity sine at the running speed of 25 Hz (1500 rpm): the overall
// value is its RMS, all of it is unbalance, and the block holds the
// record's values and ratings against the limits of 1500 rpm.
TEST(PeltoProcessor, RunningSpeedSineIsUnbalance) {
    PeltoFixture fx(25.0);
    fx.rig.Sine(25.0, 1.0);
    ASSERT_TRUE(fx.rig.Bind(fx.p, k2210::make_definition(k2210::DataTypePelto)))
        << (fx.rig.errors.empty() ? CString() : fx.rig.errors.back()).GetString();
    ASSERT_NE(fx.p.SpectrumProcessor(), nullptr);
    fx.p.BeginReading(&fx.rig.modul);
    fx.rig.Run({&fx.p}, 3.0);
    k2210::DataBufferPelto* b = fx.Buffer();
    ASSERT_TRUE(b->HasValue());
    const k2210::PeltoIndicators& r = fx.p.Record();
    const double v = std::fabs(fx.p.VelocityProcessor()->AcScales()[0]);
    EXPECT_NEAR(r.overall, v, v * 0.03);  // the 10 Hz high-pass takes a little at 25 Hz
    EXPECT_NEAR(r.unbalance, r.overall, r.overall * 0.02);
    EXPECT_LT(r.misalignment, r.overall * 0.05);
    EXPECT_EQ(r.looseness, 0.0);
    EXPECT_LT(r.other, r.overall * 0.2);
    EXPECT_DOUBLE_EQ(r.vibrationLimit, 1.5005);
    EXPECT_NEAR(r.overallLevel, std::min(255.0, std::trunc(255.0 * r.overall / (3.0 * 1.5005))), 0.0);
    EXPECT_EQ(b->GetHeader().GetStatus() & 0x80u, 0u);
    const auto block = pelto_block(r);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), b->GetBlock()));
    // The parts took the record's speed.
    EXPECT_EQ(b->GetPart(k2210::DataBufferPelto::PartSpectrum)->GetSpeed(), 25.0);
}

// The running-speed component at the run's speed from the pre-run, without a
// tacho and under the place's external trigger (the board's own setting): it
// is measured at that speed, its amplitude the sine's RMS, its phase none.
TEST(PeltoProcessor, RunningSpeedComponentWithoutATacho) {
    PeltoFixture fx(30.0);
    fx.rig.table.boards[0].measPlace.trigger.trigMode = 1;
    fx.rig.Sine(30.0, 1.0);
    ASSERT_TRUE(fx.rig.Bind(fx.p, k2210::make_definition(k2210::DataTypePelto)))
        << (fx.rig.errors.empty() ? CString() : fx.rig.errors.back()).GetString();
    ASSERT_NE(fx.p.PhaseProcessor(), nullptr);
    fx.p.BeginReading(&fx.rig.modul);
    fx.rig.Run({&fx.p}, 3.0);
    auto* aps = dynamic_cast<k2210::DataBufferAps*>(fx.Buffer()->GetPart(k2210::DataBufferPelto::PartAps));
    ASSERT_NE(aps, nullptr);
    ASSERT_TRUE(aps->HasValue());
    const double v = std::fabs(fx.p.VelocityProcessor()->AcScales()[0]);
    EXPECT_NEAR(aps->GetAmplitude(), v, v * 5e-3);
    EXPECT_EQ(aps->GetPhase(), DBL_MAX);
}

// Without a speed of at least 1 Hz: status 0x80 and no fault values.
TEST(PeltoProcessor, NoSpeedSetsTheStatusAndLeavesFaultValuesZero) {
    PeltoFixture fx(0.0);
    fx.rig.Sine(25.0, 1.0);
    ASSERT_TRUE(fx.rig.Bind(fx.p, k2210::make_definition(k2210::DataTypePelto)));
    fx.p.BeginReading(&fx.rig.modul);
    fx.rig.Run({&fx.p}, 3.0);
    ASSERT_TRUE(fx.Buffer()->HasValue());
    const k2210::PeltoIndicators& r = fx.p.Record();
    EXPECT_GT(r.overall, 0.0);
    EXPECT_EQ(r.unbalance, 0.0);
    EXPECT_EQ(r.misalignment, 0.0);
    EXPECT_EQ(r.looseness, 0.0);
    EXPECT_EQ(r.other, 0.0);
    EXPECT_EQ(fx.Buffer()->GetHeader().GetStatus() & 0x80u, 0x80u);
}

// The module's road (fast kernels, each part taking the whole step) and the
// plain road (reference kernels, every part at every tick) give the same record.
TEST(PeltoProcessor, SpanRoadMatchesTheTickRoad) {
    k2210::PeltoIndicators records[2];
    for (int plain = 0; plain < 2; ++plain) {
        Rig rig(8192, 0, 0, plain == 1);
        rig.table.boards[0].nominalSpeed = 25.0;
        rig.signal = [](int, double t) {
            return std::sin(2.0 * M_PI * 25.0 * t) + 0.3 * std::sin(2.0 * M_PI * 50.0 * t) +
                   0.2 * std::sin(2.0 * M_PI * 125.0 * t);
        };
        DataProcessorPelto p;
        ASSERT_TRUE(rig.Bind(p, k2210::make_definition(k2210::DataTypePelto)));
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 2.5, plain == 1);
        ASSERT_TRUE(p.GetBuffer()->HasValue()) << plain;
        records[plain] = p.Record();
    }
    const k2210::PeltoIndicators& a = records[0];
    const k2210::PeltoIndicators& b = records[1];
    const double tol = 1e-9 * a.overall;
    EXPECT_NEAR(a.overall, b.overall, tol);
    EXPECT_NEAR(a.unbalance, b.unbalance, tol);
    EXPECT_NEAR(a.misalignment, b.misalignment, tol);
    EXPECT_NEAR(a.looseness, b.looseness, tol);
    EXPECT_NEAR(a.other, b.other, tol);
    EXPECT_GT(a.looseness, 0.0);  // 2x and 5x make this case looseness
    EXPECT_EQ(a.overallLevel, b.overallLevel);
}

}  // namespace
