#include "dsp/frf_estimator.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "testsupport/source_dir.h"

namespace {

k2210::SpecWindowParam window_of(std::int32_t type) {
    k2210::SpecWindowParam w{};
    w.type = type;
    return w;
}

std::string python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

bool scipy_available() {
    return std::system((python() + " -c 'import numpy, scipy.signal' >/dev/null 2>&1").c_str()) == 0;
}

bool run_reference(int n, int blocks, Json::Value& out) {
    const std::filesystem::path tool = testsupport::source_dir() / "dsp/testdata/frf_reference.py";
    const std::string command = python() + " '" + tool.string() + "' " + std::to_string(n) + " " +
                                std::to_string(blocks) + " 7";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return false;
    std::string text;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, got);
    if (::pclose(p) != 0) return false;
    return Json::Reader().parse(text, out);
}

struct Outputs {
    explicit Outputs(int m) : re(m), im(m), coh(m), mag(m), ph(m) {}
    std::vector<double> re, im, coh, mag, ph;
};

}  // namespace

// Noise through a known system plus noise, 64 Hanning blocks: H1 and the
// coherence follow scipy's csd / welch / coherence estimates.
TEST(FrfEstimator, MatchesScipyWelchEstimates) {
    if (!scipy_available()) GTEST_SKIP() << "python3 with numpy and scipy is not installed";
    constexpr int kN = 1024, kBlocks = 64, kM = kN / 2 + 1;
    Json::Value ref;
    ASSERT_TRUE(run_reference(kN, kBlocks, ref));
    std::vector<double> x, y;
    for (const Json::Value& v : ref["x"]) x.push_back(v.asDouble());
    for (const Json::Value& v : ref["y"]) y.push_back(v.asDouble());
    ASSERT_EQ(x.size(), static_cast<std::size_t>(kN * kBlocks));

    const std::uint32_t averages = kBlocks;
    const k2210::SpecWindowParam hann = window_of(k2210::WindowHanning);
    FrfEstimator e;
    ASSERT_TRUE(e.Init(&averages, kN, kM, &hann, &hann, 1.0 / 65536, 0));
    for (int b = 0; b < kBlocks; ++b) e.Add(x.data() + b * kN, y.data() + b * kN);
    Outputs o(kM);
    EXPECT_EQ(e.OutputH1(o.re.data(), o.im.data(), o.coh.data(), o.mag.data(), o.ph.data()), 64u);
    int compared = 0;
    for (int i = 1; i < kM; ++i) {
        const double coh = ref["coh"][i].asDouble();
        EXPECT_NEAR(o.coh[i], coh, 0.02) << i;
        if (coh <= 0.9) continue;
        const double rr = ref["re"][i].asDouble(), ri = ref["im"][i].asDouble();
        const double db = 20.0 * std::log10(o.mag[i] / std::hypot(rr, ri));
        double dph = o.ph[i] - std::atan2(ri, rr) * 180.0 / M_PI;
        dph = std::remainder(dph, 360.0);
        EXPECT_NEAR(db, 0.0, 0.5) << i;
        EXPECT_NEAR(dph, 0.0, 3.0) << i;
        EXPECT_NEAR(o.re[i], o.mag[i] * std::cos(o.ph[i] * M_PI / 180.0), 1e-12);
        ++compared;
    }
    EXPECT_GT(compared, 50);
}

// B = 2 A: every estimator gives 2 with coherence 1 and phase 0, and the
// auto spectra differ by the factor 2; line 0 (DC) is dropped.
TEST(FrfEstimator, ScaledCopyGivesTwoOnEveryEstimator) {
    constexpr int kN = 256, kM = 101;
    std::mt19937 rng(3);
    std::normal_distribution<double> g;
    const std::uint32_t averages = 4;
    const k2210::SpecWindowParam hann = window_of(k2210::WindowHanning);
    const k2210::SpecWindowParam rect = window_of(k2210::WindowRectangular);
    for (const auto* w : {&hann, &rect}) {
        FrfEstimator e;
        ASSERT_TRUE(e.Init(&averages, kN, kM, w, w, 1e-3, 0));
        std::vector<double> a(kN), b(kN);
        for (int blk = 0; blk < 4; ++blk) {
            for (int i = 0; i < kN; ++i) {
                a[i] = g(rng) + 5.0;  // a DC offset that line 0 drops
                b[i] = 2.0 * a[i];
            }
            e.Add(a.data(), b.data());
        }
        Outputs o(kM);
        std::vector<double> sa(kM), sb(kM);
        e.AutoSpectrumA(sa.data());
        e.AutoSpectrumB(sb.data());
        for (auto out : {&FrfEstimator::OutputH1, &FrfEstimator::OutputH2, &FrfEstimator::OutputHv}) {
            EXPECT_EQ((e.*out)(o.re.data(), o.im.data(), o.coh.data(), o.mag.data(), o.ph.data()), 4u);
            EXPECT_EQ(o.mag[0], 0.0);
            EXPECT_EQ(o.coh[0], 0.0);
            for (int i = 1; i < kM; ++i) {
                EXPECT_NEAR(o.mag[i], 2.0, 1e-9) << i;
                EXPECT_NEAR(o.coh[i], 1.0, 1e-9) << i;
                EXPECT_NEAR(o.ph[i], 0.0, 1e-9) << i;
                EXPECT_NEAR(o.re[i], 2.0, 1e-9) << i;
                EXPECT_NEAR(sb[i], 2.0 * sa[i], 1e-9 * sb[i]) << i;
            }
        }
    }
}

// After n blocks the next block starts a new average; a changed window
// record restarts it too.
TEST(FrfEstimator, NewAverageAfterNBlocksAndOnWindowChange) {
    constexpr int kN = 64, kM = 33;
    const std::uint32_t averages = 2;
    k2210::SpecWindowParam live = window_of(k2210::WindowHanning);
    FrfEstimator e;
    ASSERT_TRUE(e.Init(&averages, kN, kM, &live, &live, 1e-3, 0));
    std::vector<double> a(kN), b(kN), quiet(kN);
    for (int i = 0; i < kN; ++i) {
        a[i] = std::sin(2.0 * M_PI * 4.0 * i / kN);
        b[i] = 3.0 * a[i];
        quiet[i] = 0.5 * a[i];
    }
    std::vector<double> sb(kM);
    e.Add(a.data(), b.data());
    e.Add(a.data(), b.data());
    EXPECT_EQ(e.Count(), 2u);
    e.Add(a.data(), quiet.data());  // a new average holds this block alone
    EXPECT_EQ(e.Count(), 1u);
    Outputs o(kM);
    e.OutputH1(o.re.data(), o.im.data(), o.coh.data(), o.mag.data(), o.ph.data());
    EXPECT_NEAR(o.mag[4], 0.5, 1e-9);

    e.RefreshWindows();  // unchanged: the average goes on
    EXPECT_EQ(e.Count(), 1u);
    live = window_of(k2210::WindowFlatTop);
    e.RefreshWindows();
    EXPECT_EQ(e.Count(), 0u);

    EXPECT_FALSE(e.Init(nullptr, kN, kM, &live, &live, 1e-3, 0));
    EXPECT_FALSE(e.Init(&averages, kN, kN, &live, &live, 1e-3, 0));
}

// A line where A has no energy: H1, H2, Hv, coherence and phase are 0 there,
// the phase-assigned spectrum still shows B's RMS value with phase 0.
TEST(FrfEstimator, SilentReferenceLine) {
    constexpr int kN = 128, kM = 65;
    const std::uint32_t averages = 1;
    const k2210::SpecWindowParam rect = window_of(k2210::WindowRectangular);
    FrfEstimator e;
    ASSERT_TRUE(e.Init(&averages, kN, kM, &rect, &rect, 1e-3, 0));
    std::vector<double> a(kN, 0.0), b(kN);
    for (int i = 0; i < kN; ++i) b[i] = 0.7 * std::sqrt(2.0) * std::cos(2.0 * M_PI * 20.0 * i / kN);
    e.Add(a.data(), b.data());
    Outputs o(kM);
    for (auto out : {&FrfEstimator::OutputH1, &FrfEstimator::OutputH2, &FrfEstimator::OutputHv}) {
        (e.*out)(o.re.data(), o.im.data(), o.coh.data(), o.mag.data(), o.ph.data());
        EXPECT_EQ(o.mag[20], 0.0);
        EXPECT_EQ(o.coh[20], 0.0);
        EXPECT_EQ(o.ph[20], 0.0);
        EXPECT_EQ(o.re[20], 0.0);
    }
    e.OutputCrossPhase(o.re.data(), o.im.data(), o.coh.data(), o.mag.data(), o.ph.data());
    EXPECT_NEAR(o.mag[20], 0.7, 1e-9);
    EXPECT_NEAR(o.re[20], 0.7, 1e-9);
    EXPECT_EQ(o.ph[20], 0.0);
    EXPECT_EQ(o.coh[20], 0.0);
    EXPECT_NEAR(o.mag[21], 0.0, 1e-12);
}
