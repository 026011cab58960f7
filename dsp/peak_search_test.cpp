#include "dsp/peak_search.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

using SignalAnalysis::make_abscissa;

TEST(PeakSearch, WindowTestsEnergyAndInterpolation) {
    const double v[] = {0, 1, 4, 1, 0};
    PeakSearch ps(v, 5, make_abscissa(0, 1));
    auto peaks = ps.FindPeaks(3, 0.0, 0, 4);
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_EQ(peaks[0].start, 1);
    EXPECT_DOUBLE_EQ(ps.Energy(peaks[0]), 18);
    EXPECT_DOUBLE_EQ(ps.Abscissa(peaks[0]), 1.6);  // l = r: the "else" branch
    // Larger left neighbour: interpolated between it and the centre.
    const double w[] = {0, 3, 4, 1, 0};
    PeakSearch pw(w, 5, make_abscissa(10, 0.5));
    PeakWindow win(w, 1, 3);
    EXPECT_TRUE(pw.IsPeak(win));
    EXPECT_DOUBLE_EQ(pw.Abscissa(win), 10 + 0.5 * (1 + (8.0 - 3) / 7));
    // A window of zeros has no neighbour to lean on: it stays at its centre.
    const double z[] = {0, 0, 0};
    PeakSearch pz(z, 3, make_abscissa(0, 1));
    PeakWindow zw(z, 0, 3);
    EXPECT_EQ(pz.Abscissa(zw), 1.0);
    PeakWindow none;
    EXPECT_FALSE(pw.IsPeak(none));
    EXPECT_EQ(pw.Abscissa(none), 0.0);
    EXPECT_EQ(std::wstring(pw.Text(none).GetString()), L"f1:      0, f2:      0, f: -, E: -");
}

TEST(PeakSearch, FlatSpectrumLetsEnergyAndBandDecide) {
    std::vector<double> flat(10, 1.0);
    PeakSearch ps(flat.data(), 10, make_abscissa(0, 1));
    EXPECT_EQ(ps.FindPeaks(3, 0.0, 0, 9).size(), 8u);  // every window passes
    EXPECT_TRUE(ps.FindPeaks(3, 3.0, 0, 9).empty());  // energy 3 is not above 3
    PeakWindow best = ps.FindBestPeak(3, 0.0, 4.0, 5.0);
    ASSERT_FALSE(best.IsNull());
    EXPECT_GE(ps.Abscissa(best), 4.0);
    EXPECT_LE(ps.Abscissa(best), 5.0);
}

TEST(PeakSearch, BestPeakAndMaxPeakInBands) {
    std::vector<double> v(40, 0.0);
    v[9] = 1; v[10] = 3; v[11] = 1;    // weaker peak at 10
    v[29] = 2; v[30] = 5; v[31] = 2;   // stronger peak at 30
    PeakSearch ps(v.data(), 40, make_abscissa(0, 1));
    PeakWindow b = ps.FindBestPeak(3, 0, 0, 39);
    EXPECT_EQ(b.start, 29);
    PeakWindow around = ps.FindBestPeakAround(3, 0, 10, 3);
    EXPECT_EQ(around.start, 9);
    EXPECT_TRUE(ps.FindBestPeak(3, 100, 0, 39).IsNull());
    // Bands reaching beyond the spectrum are clamped, never read outside.
    EXPECT_EQ(ps.FindBestPeak(3, 0, -100, 1000).start, 29);

    EXPECT_NEAR(ps.FindMaxPeak(5, 15, 0), 10 + (2.0 - 3) / 4, 1e-12);
    EXPECT_EQ(ps.FindMaxPeak(5, 15, 11.0), 0.0);  // energy 11 is not above 11
    // The largest line at the first or last line of the spectrum is no peak.
    std::vector<double> edge = {9, 1, 0, 1, 8};
    PeakSearch pe(edge.data(), 5, make_abscissa(0, 1));
    EXPECT_EQ(pe.FindMaxPeak(0, 4, 0), 0.0);
    EXPECT_EQ(pe.FindMaxPeak(3, 4, 0), 0.0);
}

TEST(PeakSearch, PeakListSortsByEnergy) {
    std::vector<double> v(40, 0.0);
    v[9] = 1; v[10] = 3; v[11] = 1;
    v[29] = 2; v[30] = 5; v[31] = 2;
    v[20] = 0.1;  // too small: below 5 % of the energy
    std::vector<std::pair<double, double>> list = {{-1, -1}};
    PeakSearch::PeakList(v.data(), 40, 0.5, 3, list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].first, -1);  // appended after what was there
    EXPECT_DOUBLE_EQ(list[1].second, 33);
    EXPECT_DOUBLE_EQ(list[2].second, 11);
    EXPECT_NEAR(list[2].first, 0.5 * (10 - 0.25), 1e-12);
    // The caller's width decides: windows of one line make every line above
    // 5 % of the energy a peak of its own.
    std::vector<std::pair<double, double>> single;
    PeakSearch::PeakList(v.data(), 40, 0.5, 1, single);
    ASSERT_EQ(single.size(), 4u);
    EXPECT_DOUBLE_EQ(single[0].second, 25);
}

TEST(SpectralSpeedDetector, FindsTheToneInItsBandOrAnywhere) {
    const double fs = 1024;
    SpeedDetectionParams p;
    p.expectedHz = 50;
    p.tolerancePercent = 10;
    p.resolutionHz = 1.0;
    SpectralSpeedDetector d(p, fs, 7);
    ASSERT_EQ(d.BlockLength(), 1024);
    std::vector<double> x(1024);
    for (int i = 0; i < 1024; ++i) x[i] = std::sin(2 * M_PI * 52.0 * i / fs) + 3 * std::sin(2 * M_PI * 200.0 * i / fs);
    EXPECT_EQ(d.AddSamples(x.data(), 500), 0.0);  // not a full block yet
    double f = d.AddSamples(x.data() + 500, 524);
    EXPECT_NEAR(f, 52.0, 0.3);
    p.expectedHz = 0;  // the whole spectrum: the stronger tone wins
    SpectralSpeedDetector any(p, fs, 0);
    EXPECT_NEAR(any.AddSamples(x.data(), 1024), 200.0, 0.3);
    any.Reset();
    // An absurd resolution is capped, not allocated.
    p.resolutionHz = 0.0;
    SpectralSpeedDetector capped(p, fs, 0);
    EXPECT_EQ(capped.BlockLength(), SpectralSpeedDetector::kMaxBlock);
}

namespace {
struct FakeMember : SignalAnalysis::SpeedDetectionMember {
    SignalAnalysis::SpeedDetectionView view;
    std::vector<double> lines;
    int visits = 0;
    void Visit(const std::function<void(const SignalAnalysis::SpeedDetectionView&)>& fn) override {
        ++visits;
        view.lines = lines.data();
        view.lineCount = static_cast<int>(lines.size());
        fn(view);
    }
};
}  // namespace

TEST(SpeedDetectionGroup, StrongestPeakWinsElseFirstRecordedSpeed) {
    auto a = std::make_shared<FakeMember>();
    a->view = {25.0, false, 1, false, nullptr, 0, 1.0, 1.0};  // not valid: no search
    auto b = std::make_shared<FakeMember>();
    b->lines.assign(64, 0.0);
    b->lines[29] = 1; b->lines[30] = 4; b->lines[31] = 1;
    b->view = {30.5, true, 1, false, nullptr, 0, 1.0, 2.0};
    SignalAnalysis::SpeedDetectionGroup g(3, false);
    g.AddMember(a);
    EXPECT_EQ(g.Speed(2.0), 0.0);  // a new group waits for the first step
    EXPECT_EQ(a->visits, 0);
    g.BeginStep();
    EXPECT_EQ(g.Speed(2.0), 25.0);  // only a recorded speed so far
    g.ClearComputed();
    g.AddMember(b);
    const double s = g.Speed(2.0);
    EXPECT_NEAR(s, (30 + (2.0 - 4) / 5) / 2.0, 1e-12);  // the peak divided by the speed factor
    EXPECT_EQ(g.Speed(2.0), s);
    EXPECT_EQ(b->visits, 1);  // cached until the next step
    SignalAnalysis::SpeedDetectionGroup nocache(3, true);
    nocache.AddMember(b);
    nocache.BeginStep();
    nocache.Speed(2.0);
    nocache.Speed(2.0);
    EXPECT_EQ(b->visits, 3);
    // A tolerance that leaves the peak outside: the recorded speed stands.
    SignalAnalysis::SpeedDetectionGroup narrow(3, false);
    narrow.AddMember(b);
    narrow.BeginStep();
    EXPECT_EQ(narrow.Speed(0.5), 30.5);
}
