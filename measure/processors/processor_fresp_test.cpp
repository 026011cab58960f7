#include "measure/processors/processor_fresp.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/defs/definition_builders.h"
#include "measure/processors/probe_test_util.h"
#include "measure/processors/processor_test_util.h"

namespace {

using processor_testing::Rig;

// Two shaft probes at a0 and a1 (micrometres, 1 mV/um) seeing a circular
// orbit of radius r at f Hz (negative f: the opposite rotation).
void two_probes(Rig& rig, double a0, double a1, double r, double f) {
    auto& s = rig.table.boards[0].measPlace.sensors;
    for (int c = 0; c < 2; ++c) {
        s[c].unit = k2210::units::Um;
        s[c].sensitivity = 1.0f;
    }
    s[0].angle = static_cast<float>(a0);
    s[1].angle = static_cast<float>(a1);
    rig.signal = [=](int c, double t) { return probe_testing::circle_probe(r, f, c == 0 ? a0 : a1, t); };
}

k2210::DataCellTypeParam full_spectrum(std::uint32_t lines, float fmax) {
    k2210::DataCellTypeParam d = k2210::make_spectrum_definition(lines, fmax, 0);
    d.params.spec.full = true;
    d.params.spec.channel2 = 1;
    d.params.spec.fmin = 0.0f;
    d.params.spec.unit = k2210::units::Um;
    return d;
}

struct FullResult {
    std::vector<double> amplitude, phase;
};

FullResult measure_full(double a0, double a1, double f, double r = 50.0) {
    Rig rig;
    two_probes(rig, a0, a1, r, f);
    DataProcessorFullSpec p;
    FullResult out;
    EXPECT_TRUE(rig.Bind(p, full_spectrum(400, 1600.0f)));
    if (rig.lastStatus != 0) return out;
    rig.Run({&p}, 0.1);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.5);
    auto* b = dynamic_cast<k2210::DataBufferSpec*>(p.GetBuffer());
    EXPECT_TRUE(b->HasValue());
    EXPECT_EQ(p.LineCount(), 801);
    EXPECT_EQ(p.BlockLength(), 1024);
    out.amplitude.assign(b->GetData(), b->GetData() + 801);
    out.phase.assign(b->GetPhase(), b->GetPhase() + 801);
    return out;
}

}  // namespace

// 400 lines: 801 two-sided lines, 0 Hz in line 400. A circular orbit at a
// line's centre shows r / sqrt 2 on one side and almost nothing on the mirror
// line; the opposite rotation swaps the sides.
TEST(FullSpectrumProcessor, CircularOrbitOnOneSide) {
    const double r = 50.0, f = 100.0;  // 4 Hz lines: line 25 from the centre
    const FullResult fwd = measure_full(45.0, 135.0, f, r);
    const FullResult rev = measure_full(45.0, 135.0, -f, r);
    ASSERT_EQ(fwd.amplitude.size(), 801u);
    ASSERT_EQ(rev.amplitude.size(), 801u);
    EXPECT_NEAR(fwd.amplitude[400], 0.0, 1e-9 * r);
    const double expected = r / std::sqrt(2.0);
    const int pos = 425, neg = 375;
    const bool forwardPositive = fwd.amplitude[pos] > fwd.amplitude[neg];
    const int on = forwardPositive ? pos : neg, off = forwardPositive ? neg : pos;
    EXPECT_NEAR(fwd.amplitude[on], expected, 0.01 * expected);
    EXPECT_LT(fwd.amplitude[off], 0.01 * expected);
    EXPECT_NEAR(rev.amplitude[off], expected, 0.01 * expected);
    EXPECT_LT(rev.amplitude[on], 0.01 * expected);
}

// Probes too close to each other (or opposite), or a probe without a valid
// angle, cannot be decomposed: every line is stored as no value, never as a
// transform of inf or NaN.
TEST(FullSpectrumProcessor, ProbesWithin30DegreesStoreNoValues) {
    // FLT_MAX: the angle of a probe that has none (no value).
    for (double a1 : {20.0, 170.0, static_cast<double>(FLT_MAX)}) {
        const FullResult res = measure_full(0.0, a1, 100.0);
        ASSERT_EQ(res.amplitude.size(), 801u) << a1;
        for (int i = 0; i < 801; ++i) {
            EXPECT_EQ(res.amplitude[i], DBL_MAX) << a1 << " " << i;
            EXPECT_EQ(res.phase[i], DBL_MAX) << a1 << " " << i;
        }
    }
    const FullResult ok = measure_full(0.0, 40.0, 100.0);
    ASSERT_EQ(ok.amplitude.size(), 801u);
    EXPECT_LT(ok.amplitude[400], DBL_MAX);
    EXPECT_GT(std::max(ok.amplitude[425], ok.amplitude[375]), 30.0);
}

namespace {

k2210::DataCellTypeParam fresp(std::uint32_t averages, std::uint32_t result) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeFresp);
    d.params.fresp.lines = 400;
    d.params.fresp.fmax = 1600.0f;
    d.params.fresp.avgnum = averages;
    d.params.fresp.result = result;
    return d;
}

// A broadband signal: a sum of tones with fixed random-looking phases.
double broadband(double t) {
    double x = 0.0;
    for (int k = 1; k <= 60; ++k) x += std::sin(2.0 * M_PI * (13.0 * k + 0.37 * k * k) * t + 1.7 * k * k);
    return x;
}

}  // namespace

// B = 2 A through the two channels: H1 = H2 = H3 = 2 with coherence 1; with
// 4 averages the fourth block finishes the reading.
TEST(FrequencyResponseProcessor, ScaledCopyGivesTwo) {
    for (std::uint32_t result : {0u, 1u, 2u}) {
        Rig rig;
        rig.signal = [](int c, double t) { return (c == 1 ? 2.0 : 1.0) * broadband(t); };
        DataProcessorFresp p;
        ASSERT_TRUE(rig.Bind(p, fresp(4, result)));
        EXPECT_TRUE(p.IsFinished());  // a reading starts only from the base
        rig.Run({&p}, 0.1);
        p.BeginReading(&rig.modul);
        const int n = p.BlockLength();
        ASSERT_EQ(n, 1024);
        // Three blocks of the 4096 Hz channel: not finished yet.
        rig.Run({&p}, 3.0 * n / 4096.0 + 0.01);
        EXPECT_FALSE(p.IsFinished());
        rig.Run({&p}, 1.0 * n / 4096.0);
        EXPECT_TRUE(p.IsFinished());
        EXPECT_EQ(p.AveragesDone(), 4);
        auto* b = dynamic_cast<k2210::DataBufferFrf*>(p.GetBuffer());
        ASSERT_NE(b, nullptr);
        const double* mag = b->GetAmplitudeData();
        const double* coh = b->GetCohData();
        ASSERT_NE(mag, nullptr);
        int checked = 0;
        for (int i = 5; i < 350; ++i) {
            if (coh[i] == 0.0) continue;
            EXPECT_NEAR(mag[i], 2.0, 1e-6) << result << " " << i;
            EXPECT_NEAR(coh[i], 1.0, 1e-6) << result << " " << i;
            ++checked;
        }
        EXPECT_GT(checked, 300);
    }
}

// The phase-assigned spectrum goes to its own buffer and shows the output
// channel's RMS spectrum.
TEST(FrequencyResponseProcessor, PhaseAssignedSpectrum) {
    Rig rig;
    rig.signal = [](int c, double t) {
        return (c == 1 ? 3.0 : 1.0) * std::sqrt(2.0) * std::sin(2.0 * M_PI * 400.0 * t);
    };
    DataProcessorFresp p;
    ASSERT_TRUE(rig.Bind(p, fresp(1, 3)));
    ASSERT_NE(dynamic_cast<k2210::DataBufferPas*>(p.GetBuffer()), nullptr);
    rig.Run({&p}, 0.1);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.3);
    auto* b = dynamic_cast<k2210::DataBufferFresp*>(p.GetBuffer());
    const double* mag = b->GetAmplitudeData();
    ASSERT_NE(mag, nullptr);
    // 400 Hz is line 100 of 4 Hz lines.
    EXPECT_NEAR(mag[100], 3.0, 0.03);
    EXPECT_LT(mag[90], 0.01);
}

// Lines whose coherence is below "minimal coherence" lose magnitude, phase,
// real and imaginary parts; the coherence itself stays.
TEST(FrequencyResponseProcessor, MinimalCoherenceClearsLines) {
    Rig rig;
    rig.globals.minimalCoherence = 0.5;
    // Channel 2 follows channel 1 below 1 kHz and is independent above.
    rig.signal = [](int c, double t) {
        double low = 0.0, high = 0.0;
        for (int k = 1; k <= 30; ++k) low += std::sin(2.0 * M_PI * (20.0 * k + 0.3 * k * k) * t + k * k);
        for (int k = 1; k <= 30; ++k)
            high += std::sin(2.0 * M_PI * (1200.0 + 17.0 * k + 0.3 * k * k) * t + (c == 1 ? 2.0 * k : k * k) * t * 50.0);
        return low + high;
    };
    DataProcessorFresp p;
    ASSERT_TRUE(rig.Bind(p, fresp(8, 0)));
    rig.Run({&p}, 0.1);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 2.2);
    auto* b = dynamic_cast<k2210::DataBufferFrf*>(p.GetBuffer());
    const double* coh = b->GetCohData();
    const double* re = b->GetReData();
    const double* im = b->GetImData();
    int cleared = 0, kept = 0;
    for (int i = 1; i < 400; ++i) {
        if (coh[i] < 0.5) {
            EXPECT_EQ(re[i], 0.0) << i;
            EXPECT_EQ(im[i], 0.0) << i;
            ++cleared;
        } else if (re[i] != 0.0 || im[i] != 0.0) {
            ++kept;
        }
    }
    EXPECT_GT(cleared, 10);
    EXPECT_GT(kept, 10);
}

namespace {

// Setup gives the buffer's signals the units of the sensors it has just
// stored (force in, acceleration out: g / N) and the display units of the
// instrument's settings.
TEST(FrequencyResponseProcessor, SetupGivesTheSignalsTheSensorUnits) {
    Rig rig;
    rig.table.boards[0].measPlace.sensors[0].unit = k2210::units::N;
    rig.table.boards[0].measPlace.sensors[1].unit = k2210::units::G;
    DataProcessorFresp p;
    ASSERT_TRUE(rig.Bind(p, fresp(1, 0)));
    auto* b = dynamic_cast<k2210::DataBufferFrf*>(p.GetBuffer());
    ASSERT_NE(b, nullptr);
    const std::shared_ptr<k2210::SignalUnit>& re = b->GetRe().GetUnit();
    ASSERT_NE(re, nullptr);
    EXPECT_EQ(re->GetDenominatorUnit(), k2210::units::N);
    EXPECT_EQ(re->GetNumeratorUnit(), k2210::units::G);
    ASSERT_NE(b->GetTimeOutPacket().GetUnit(), nullptr);
    EXPECT_EQ(b->GetTimeOutPacket().GetUnit()->GetUnit(), k2210::units::G);
    ASSERT_NE(b->GetFrfView().GetOutput().GetUnit(), nullptr);
}

}  // namespace
