#include "dsp/time_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

k2210::SpecWindowParam window(int type, float shift_ms = 0, float length_ms = 0) {
    k2210::SpecWindowParam p;
    p.type = type;
    p.shift_ms = shift_ms;
    p.length_ms = length_ms;
    return p;
}

// Equivalent noise bandwidth in lines: N sum(w^2) / (sum w)^2.
double noise_bandwidth(const std::vector<double>& w) {
    double s = 0, s2 = 0;
    for (double x : w) {
        s += x;
        s2 += x * x;
    }
    return w.size() * s2 / (s * s);
}

void expect_values(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
}

}  // namespace

TEST(TimeWindows, ShapesOfSmallWindows) {
    std::vector<double> w(5);
    fill_window(window(k2210::WindowHanning), w.data(), 5, 0.001, 0);
    expect_values(w, {0, 1.25, 2.5, 1.25, 0});  // 0, 1, 2, 1, 0 at a mean of 1
    fill_window(window(k2210::WindowRectangular), w.data(), 5, 0.001, 0);
    expect_values(w, {1, 1, 1, 1, 1});
    fill_window(window(99), w.data(), 5, 0.001, 0);  // unknown kinds are Hanning
    EXPECT_NEAR(w[2], 2.5, 1e-12);
    // A single point has no period to spread over: 1, not the 0/0 of the formula.
    for (int kind : {k2210::WindowHanning, k2210::WindowFlatTop}) {
        double one = -1;
        fill_window(window(kind), &one, 1, 0.001, 0);
        EXPECT_EQ(one, 1.0) << kind;
    }

    // dt = 1 ms: a start of 2 ms and a length of 3 ms are 2 and 3 samples.
    std::vector<double> t(8);
    fill_window(window(k2210::WindowTransient, 2, 3), t.data(), 8, 0.001, 0);
    expect_values(t, {0, 0, 1, 1, 1, 1, 0, 0});  // both ends included
    fill_window(window(k2210::WindowTransient, 1, 3), t.data(), 8, 0.001, 1);  // trigger offset 1
    expect_values(t, {0, 0, 1, 1, 1, 1, 0, 0});
}

TEST(TimeWindows, ExponentialFallsToFivePercentAfterItsLength) {
    std::vector<double> w(64);
    fill_window(window(k2210::WindowExponential, 3, 20), w.data(), 64, 0.001, 0);
    EXPECT_EQ(w[2], 0.0);
    EXPECT_EQ(w[3], 1.0);
    EXPECT_NEAR(w[23], 0.05, 1e-12);
    // A start before the block: the first value is already decayed.
    fill_window(window(k2210::WindowExponential, -10, 20), w.data(), 64, 0.001, 0);
    EXPECT_NEAR(w[0], std::pow(0.05, 0.5), 1e-12);
    EXPECT_NEAR(w[10], 0.05, 1e-12);
}

TEST(TimeWindows, NoiseBandwidthsOfHanningAndFlatTop) {
    const int n = 8192;
    std::vector<double> w(n);
    fill_window(window(k2210::WindowHanning), w.data(), n, 1e-4, 0);
    EXPECT_NEAR(noise_bandwidth(w), k2210::window_noise_bandwidth(k2210::WindowHanning), 1e-3);
    fill_window(window(k2210::WindowFlatTop), w.data(), n, 1e-4, 0);
    EXPECT_NEAR(noise_bandwidth(w), k2210::window_noise_bandwidth(k2210::WindowFlatTop), 2e-3);
    // A sine of amplitude A windowed by the flat top and transformed reads A/2 at its line,
    // whichever way it falls between lines (the window's purpose).
    RealTransform tr;
    std::vector<double> x(n), y(n + 2);
    for (double cycles : {100.0, 100.5}) {
        for (int i = 0; i < n; ++i) x[i] = std::cos(2 * M_PI * cycles * i / n) * w[i];
        ASSERT_TRUE(tr.Forward(x.data(), y.data(), n, PhaseSign::Library));
        double peak = 0;
        for (int k = 95; k < 106; ++k) peak = std::max(peak, std::hypot(y[2 * k], y[2 * k + 1]));
        EXPECT_NEAR(peak, 0.5, 0.5 * 0.01) << cycles;
    }
}

TEST(WindowTable, ApplyOnlyToItsOwnLength) {
    WindowTable t;
    double src[] = {1, 2, 3, 4, 5}, dst[5] = {9, 9, 9, 9, 9};
    t.Apply(src, dst, 5);  // no window: copied
    EXPECT_EQ(dst[4], 5);
    t.SetHanning(5);
    t.Apply(src, dst, 5);
    expect_values(std::vector<double>(dst, dst + 5), {0, 2.5, 7.5, 5, 0});  // 0, 1, 2, 1, 0 scaled to mean 1
    double untouched[4] = {7, 7, 7, 7};
    t.Apply(src, untouched, 4);
    EXPECT_EQ(untouched[0], 7);
    t.ApplyInPlace(untouched, 4);
    EXPECT_EQ(untouched[0], 7);
    t.SetTransient(8, 2, 3);
    EXPECT_EQ(t.Capacity(), 8);
    t.SetHanning(3);
    EXPECT_EQ(t.Capacity(), 8);  // never shrinks
    EXPECT_EQ(t.Count(), 3);
    t.SetExponential(4, 1, 0.5);
    // 0, 1, 0.5, 0.25 scaled to mean 1.
    expect_values(std::vector<double>(t.Data(), t.Data() + 4), {0, 16.0 / 7, 8.0 / 7, 4.0 / 7});
    t.SetRectangular();
    EXPECT_EQ(t.Count(), 0);
}

// Hanning and flat top have a mean of exactly 1, the same values in the table
// and from the generator, so that a tone of 1.0 RMS on a line reads 1.0 with
// the spectra's sqrt(2) scaling (the bare formula reads (N - 1) / N, -0.0085 dB
// at 1024 points).
TEST(WindowTable, HanningAndFlatTopHaveUnitMeanAndReadATonesRms) {
    for (int kind : {k2210::WindowHanning, k2210::WindowFlatTop}) {
        for (int n : {5, 1024, 4096}) {
            WindowTable t;
            if (kind == k2210::WindowHanning)
                t.SetHanning(n);
            else
                t.SetFlatTop(n);
            std::vector<double> generated(n);
            fill_window(window(kind), generated.data(), n, 1e-3, 0);
            double mean = 0, generatedMean = 0;
            for (int i = 0; i < n; ++i) {
                mean += t.Data()[i] / n;
                generatedMean += generated[i] / n;
                ASSERT_EQ(t.Data()[i], generated[i]) << kind << " " << n << " " << i;
            }
            EXPECT_NEAR(mean, 1.0, 1e-12) << kind << " " << n;
            EXPECT_NEAR(generatedMean, 1.0, 1e-12) << kind << " " << n;
        }
        const int n = 1024, line = 100;
        WindowTable t;
        if (kind == k2210::WindowHanning)
            t.SetHanning(n);
        else
            t.SetFlatTop(n);
        std::vector<double> x(n), y(n + 2);
        for (int i = 0; i < n; ++i) x[i] = std::sqrt(2.0) * std::sin(2 * M_PI * line * i / n + 0.3);
        t.ApplyInPlace(x.data(), n);
        RealTransform tr;
        ASSERT_TRUE(tr.Forward(x.data(), y.data(), n, PhaseSign::Library));
        EXPECT_NEAR(std::hypot(y[2 * line], y[2 * line + 1]) * std::sqrt(2.0), 1.0, 1e-6) << kind;
    }
}

// The table's transient and exponential windows keep their shapes, scaled to a
// mean of 1: a steady tone on a line reads its RMS through them as through the
// Hanning window (the bump test's exponential window of 1 s in 2 s blocks read a
// sixth of it unscaled).
TEST(WindowTable, TransientAndExponentialHaveUnitMeanAndReadATonesRms) {
    const int n = 2048, line = 100;
    for (int kind : {k2210::WindowTransient, k2210::WindowExponential}) {
        WindowTable t;
        if (kind == k2210::WindowTransient)
            t.SetTransient(n, 40, 600);
        else
            t.SetExponential(n, -40, k2210::exp_avg_coefficient(1024));
        std::vector<double> shape(n);
        fill_window(kind == k2210::WindowTransient ? window(kind, 40, 600) : window(kind, -40, 1024), shape.data(), n,
                    1e-3, 0);
        double mean = 0;
        for (int i = 0; i < n; ++i) {
            mean += t.Data()[i] / n;
            ASSERT_NEAR(t.Data()[i] * shape[100], shape[i] * t.Data()[100], 1e-12) << kind << " " << i;
        }
        EXPECT_NEAR(mean, 1.0, 1e-12) << kind;
        std::vector<double> x(n), y(n + 2);
        for (int i = 0; i < n; ++i) x[i] = std::sqrt(2.0) * std::sin(2 * M_PI * line * i / n + 0.3);
        t.ApplyInPlace(x.data(), n);
        RealTransform tr;
        ASSERT_TRUE(tr.Forward(x.data(), y.data(), n, PhaseSign::Library));
        EXPECT_NEAR(std::hypot(y[2 * line], y[2 * line + 1]) * std::sqrt(2.0), 1.0, 5e-3) << kind;
    }
}

TEST(CepstrumEngine, ZeroBlockGivesZeroCepstrumAndUnsetEngineDoesNothing) {
    CepstrumEngine e;
    const int lines = 25;  // 64 samples
    CepstrumParams p;
    p.lines = &lines;
    p.dt = 1e-3;
    p.averages = 2;
    e.Init(p);
    ASSERT_EQ(e.Length(), 64);
    std::vector<double> block(64, 0.0), out(64, 5.0);
    ASSERT_TRUE(e.Compute(block.data()));
    e.Output(out.data(), 64);
    for (double v : out) EXPECT_NEAR(v, 0.0, 1e-9);

    const int too_many = 4000000;
    p.lines = &too_many;
    e.Init(p);
    EXPECT_EQ(e.Length(), 0);
    EXPECT_FALSE(e.Compute(block.data()));
    p.lines = nullptr;
    e.Init(p);
    EXPECT_EQ(e.Length(), 0);
}

TEST(CepstrumEngine, EchoShowsAtItsDelay) {
    // A signal plus its echo 16 samples later has a cepstral peak at quefrency 16.
    CepstrumEngine e;
    const int lines = 400;  // 1024 samples
    k2210::SpecWindowParam rect = window(k2210::WindowRectangular);
    CepstrumParams p;
    p.lines = &lines;
    p.window = &rect;
    p.dt = 1e-4;
    e.Init(p);
    ASSERT_EQ(e.Length(), 1024);
    std::vector<double> x(1024, 0.0), out(1024);
    unsigned s = 7;
    std::vector<double> noise(1024);
    for (double& v : noise) {
        s = s * 1103515245u + 12345u;
        v = static_cast<double>((s >> 8) & 0xffff) / 65536.0 - 0.5;
    }
    for (int i = 0; i < 1024; ++i) x[i] = noise[i] + (i >= 16 ? 0.8 * noise[i - 16] : 0.0);
    ASSERT_TRUE(e.Compute(x.data()));
    e.Output(out.data(), 1024);
    int best = 1;
    for (int i = 2; i < 100; ++i)
        if (out[i] > out[best]) best = i;
    EXPECT_EQ(best, 16);
}
