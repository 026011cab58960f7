#include "modules/calibration/kp_engine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "measure/sources/usb/signal_source_hw.h"
#include "modules/calibration/kp_link_test_util.h"
#include "testsupport/wait_until.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<double> sine(std::size_t n, double hz, double peak, double fs, std::size_t start = 0) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = peak * std::sin(2 * kPi * hz * static_cast<double>(start + i) / fs);
    return v;
}

TEST(KpFadeIn, RisesOverItsLengthThenPasses) {
    FadeInWindow w;
    w.Init(4);
    std::vector<double> v(6, 1.0);
    w.Apply(v.data(), 2);
    w.Apply(v.data() + 2, 4);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[k], 0.5 * (1 - std::cos(2 * kPi * k / 7.0)), 1e-12) << k;
    EXPECT_EQ(v[4], 1.0);
    EXPECT_EQ(v[5], 1.0);
    w.Init(0);
    std::vector<double> u(3, 2.0);
    w.Apply(u.data(), 3);
    EXPECT_EQ(u, std::vector<double>(3, 2.0));
}

// A tone between two lines, its third order and an offset read their RMS within a percent; a
// block too short, no frequency, or an order beyond the spectrum reads nothing.
TEST(KpSpectrum, OrderLevelsReadTheTonesBetweenTheLines) {
    const double fs = 8192.0, f = 101.0;
    std::vector<double> block(5000);
    for (std::size_t i = 0; i < block.size(); ++i) {
        const double t = static_cast<double>(i) / fs;
        block[i] = 0.5 + 2.0 * std::sqrt(2.0) * std::sin(2 * M_PI * f * t) + 1.0 * std::sqrt(2.0) * std::sin(2 * M_PI * 3 * f * t);
    }
    EXPECT_EQ(kp_spectrum_samples(block.size()), 4096u);
    const std::vector<double> spectrum = kp_block_spectrum(block);
    ASSERT_EQ(spectrum.size(), 1600u);  // 4096 / 2.56
    const std::vector<double> levels = kp_order_levels(spectrum, fs / 4096, f, 11);
    ASSERT_EQ(levels.size(), 11u);
    EXPECT_NEAR(levels[0], 0.5, 0.005);
    EXPECT_NEAR(levels[1], 2.0, 0.02);
    EXPECT_NEAR(levels[2], 0.0, 0.02);
    EXPECT_NEAR(levels[3], 1.0, 0.01);
    EXPECT_EQ(kp_order_levels(spectrum, fs / 4096, 400.0, 11)[10], 0.0);  // 4 kHz: beyond
    EXPECT_EQ(kp_order_levels(spectrum, fs / 4096, 0.0, 11), std::vector<double>(11, 0.0));
    EXPECT_TRUE(kp_block_spectrum(std::vector<double>(255, 1.0)).empty());
}

TEST(KpSeries, RmsOfNothingIsZero) {
    EXPECT_EQ(series_rms(nullptr, 0), 0.0);
    const double v[] = {3.0, -4.0};
    EXPECT_DOUBLE_EQ(series_rms(v, 2), std::sqrt(12.5));
}

TEST(KpHighPassIntegrator, IntegratesAboveTheCornerAndBlocksDc) {
    const double fs = 65536.0;
    for (int n : {0, 1, 2}) {
        KpHighPassIntegrator f;
        // c1 scales the single integration, c2 the double one.
        ASSERT_TRUE(f.Init(fs, 1.0, n, 2.0, 3.0));
        std::vector<double> x = sine(6 * 65536, 100.0, 1.0, fs);
        for (double& v : x) v += 0.01;  // a DC part goes
        f.Apply(x.data(), static_cast<int>(x.size()));
        const double w = 2 * kPi * 100.0;
        const double want = std::pow(w, -n) / std::sqrt(2.0) * (n == 1 ? 2.0 : n == 2 ? 3.0 : 1.0);
        const double got = series_rms(x.data() + 5 * 65536, 65536);
        EXPECT_NEAR(got, want, want * 1e-3) << n;
    }
    KpHighPassIntegrator bad;
    EXPECT_FALSE(bad.Init(fs, fs / 2, 1, 1.0, 1.0));
    EXPECT_FALSE(bad.Init(fs, 0.0, 0, 1.0, 1.0));
}

// The processing on its own, fed steps of 1024 samples at 65536 Hz.
class KpProcessingTest : public ::testing::Test {
protected:
    bool Setup(std::uint32_t measCnt, std::int32_t order = 0, KpFilterSettings filters = {}) {
        KpProcSettings proc;
        proc.settlingLen = 4096;
        proc.measLen = 8192;
        proc.measCnt = measCnt;
        std::wstring error;
        return p_.Setup(proc, filters, 65536.0, 1.0, order, 1.0, 1.0, kp_testing::coef_folder(), error);
    }
    void Feed(std::size_t steps, double hz = 100.0, double peak = 100.0) {
        for (std::size_t s = 0; s < steps; ++s, at_ += 1024) {
            const std::vector<double> x = sine(1024, hz, peak, 65536.0, at_);
            p_.Process(x.data(), x.size());
        }
    }
    KpProcessing p_;
    std::size_t at_ = 0;
};

TEST_F(KpProcessingTest, SeriesFillsUpThenStays) {
    ASSERT_TRUE(Setup(3));
    Feed(4);  // settling
    EXPECT_TRUE(p_.Result().rms.empty());
    EXPECT_EQ(p_.Result().view.size(), 4096u);
    Feed(8 * 5);
    ASSERT_EQ(p_.Result().rms.size(), 3u);
    for (double v : p_.Result().rms) EXPECT_NEAR(v, 70.7107, 0.01);
    for (double f : p_.Result().freq) EXPECT_NEAR(f, 100.0, 0.05);
    EXPECT_EQ(p_.Result().view.size(), 8192u);
}

TEST_F(KpProcessingTest, OneValueIsReplacedAndNoneWithCountZero) {
    ASSERT_TRUE(Setup(1));
    Feed(4 + 8);
    ASSERT_EQ(p_.Result().rms.size(), 1u);
    const std::uint32_t stamp = p_.Result().stamp;
    Feed(8);
    EXPECT_EQ(p_.Result().rms.size(), 1u);
    EXPECT_NE(p_.Result().stamp, stamp);
    ASSERT_TRUE(Setup(0));
    Feed(4 + 16);
    EXPECT_TRUE(p_.Result().rms.empty());
}

TEST_F(KpProcessingTest, ASignalBelowSeventyPercentOfTheSettlingPeakHasNoFrequency) {
    ASSERT_TRUE(Setup(1));
    Feed(4, 100.0, 100.0);
    Feed(8, 100.0, 50.0);
    ASSERT_EQ(p_.Result().rms.size(), 1u);
    EXPECT_EQ(p_.Result().freq[0], 0.0);
}

TEST_F(KpProcessingTest, FilterStagesFollowTheirSettings) {
    KpFilterSettings f;
    f.lp = 65536.0 / 2;  // above fs / 2.5: not applied
    ASSERT_TRUE(Setup(1, 0, f));
    EXPECT_FALSE(p_.Filters().HasLowPass());
    EXPECT_FALSE(p_.Filters().HasHighPass());
    // No corner but one integration: a 1 Hz high-pass with the integrator.
    ASSERT_TRUE(Setup(1, 1, f));
    EXPECT_TRUE(p_.Filters().HasHighPass());
    f.lp = 1000;
    f.useDcCanceler = f.useFir = f.useEnvelope = 1;
    ASSERT_TRUE(Setup(1, 0, f));
    EXPECT_TRUE(p_.Filters().HasLowPass());
    EXPECT_TRUE(p_.Filters().HasDcCanceller());
    EXPECT_TRUE(p_.Filters().HasFir());
    EXPECT_TRUE(p_.Filters().HasEnvelope());
}

TEST_F(KpProcessingTest, LengthsBeyondMemoryAreRefused) {
    KpProcSettings proc;
    proc.measLen = 0xFFFFFFFFu;
    std::wstring error;
    EXPECT_FALSE(p_.Setup(proc, {}, 65536.0, 1.0, 0, 1.0, 1.0, kp_testing::coef_folder(), error));
    EXPECT_FALSE(error.empty());
    Feed(100);
    EXPECT_TRUE(p_.Result().rms.empty());
}

// ------------------------------------------------------------ the engine

class KpEngineMath : public board_table_testing::BoardTableTest {
protected:
    void SetUp() override {
        BoardTableTest::SetUp();
        kp_testing::one_board_table(BoardEntry::kMath);
        made_ = std::make_shared<std::atomic<int>>(0);
        kp_testing::sine_board(engine_, 100.0, 100.0, made_);
    }
    void TearDown() override {
        engine_.StopMeasLoop();
        BoardTableTest::TearDown();
    }
    KpSettings Settings() {
        KpSettings s(next_kp_stamp());
        s.meas.board.fsc = 65536;
        return s;
    }
    KpResult Run(const KpSettings& s, std::size_t count = 5) {
        engine_.ApplySettings(s);
        engine_.StartMeasurement();
        return kp_testing::wait_for_series(engine_, count);
    }
    KpEngine engine_;
    std::shared_ptr<std::atomic<int>> made_;
};

TEST_F(KpEngineMath, FiveRmsValuesAndFrequenciesOfA100HzSine) {
    instrument().boards[0].OwnSensor(2).icp = 1;
    KpSettings s = Settings();
    s.meas.board.icp = 1;
    const KpResult r = Run(s);
    // Only the measured channel's ICP supply is on.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(instrument().boards[0].OwnSensor(c).icp, c == 0 ? 1 : 0) << c;
    ASSERT_EQ(r.rms.size(), 5u);
    ASSERT_EQ(r.freq.size(), 5u);
    for (double v : r.rms) EXPECT_NEAR(v, 70.7107, 70.7107 * 0.002);
    for (double f : r.freq) EXPECT_NEAR(f, 100.0, 0.01);
    EXPECT_EQ(r.view.size(), 32768u);
    // The block's spectrum: 12800 lines 2 Hz apart, the tone's RMS on its line at 100 Hz; its
    // order 1 reads the tone's RMS, the other orders hold nothing.
    ASSERT_EQ(r.series4.size(), 12800u);
    EXPECT_EQ(std::max_element(r.series4.begin(), r.series4.end()) - r.series4.begin(), 50);
    EXPECT_NEAR(r.series4[50], 70.7107, 70.7107 * 0.01);
    ASSERT_EQ(r.series5.size(), static_cast<std::size_t>(kKpOrders));
    EXPECT_NEAR(r.series5[1], 70.7107, 70.7107 * 0.01);
    for (int h = 0; h < kKpOrders; ++h) {
        if (h != 1) {
            EXPECT_LT(r.series5[static_cast<std::size_t>(h)], 0.1) << h;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(kp_testing::wait_for_series(engine_, 6, 1).rms.size(), 5u);  // no sixth
    EXPECT_TRUE(engine_.IsRunning());
    engine_.StopMeasurement();
    testsupport::wait_until([&] { return !engine_.IsRunning(); }, 3.0, std::chrono::milliseconds(10));
    EXPECT_FALSE(engine_.IsRunning());
    EXPECT_TRUE(engine_.ErrorSlotArmed());
}

TEST_F(KpEngineMath, SensorAndOutputUnitsScaleAndIntegrate) {
    KpSettings g = Settings();
    g.meas.sensor.unit = L"g";
    g.meas.sensor.sensitivity = 100;
    g.output.unit = L"m/s2";
    KpResult r = Run(g, 1);
    ASSERT_GE(r.rms.size(), 1u);
    EXPECT_NEAR(r.rms[0], 6.93672, 6.93672 * 0.002);
    engine_.StopMeasLoop();
    KpSettings v = Settings();
    v.meas.sensor.unit = L"m/s2";
    v.meas.sensor.sensitivity = 100;
    v.output.unit = L"mm/s";
    r = Run(v, 2);
    ASSERT_GE(r.rms.size(), 2u);
    EXPECT_NEAR(r.rms[1], 1.1254, 1.1254 * 0.01);
}

TEST_F(KpEngineMath, AToleranceChangeRestartsTheSeriesWithoutANewSetUp) {
    KpSettings s = Settings();
    s.meas.proc.measCnt = 2;
    ASSERT_EQ(Run(s, 2).rms.size(), 2u);
    EXPECT_EQ(*made_, 1);
    s.output.tolerance = 5;
    s.stamp = next_kp_stamp();
    engine_.ApplySettings(s);
    KpSettings copy;
    KpResult r;
    bool changed = false, fresh = false;
    engine_.Query(copy, r, changed, fresh);
    EXPECT_TRUE(r.rms.empty());  // the apply emptied the published series
    r = kp_testing::wait_for_series(engine_, 2);
    EXPECT_EQ(r.rms.size(), 2u);
    EXPECT_EQ(*made_, 1);  // the same source: no device initialisation
    EXPECT_TRUE(engine_.IsRunning());
}

TEST_F(KpEngineMath, AnApplyOfTheSameSettingsStillRenewsTheResult) {
    const KpSettings s = Settings();
    engine_.ApplySettings(s);
    KpSettings copy;
    KpResult r;
    bool changed = false, fresh = false;
    engine_.Query(copy, r, changed, fresh);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(fresh);
    engine_.Query(copy, r, changed, fresh);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(fresh);
    engine_.ApplySettings(s);  // same stamp: the settings stay, the result is new
    engine_.Query(copy, r, changed, fresh);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(fresh);
    EXPECT_TRUE(r.rms.empty());
}

TEST_F(KpEngineMath, ABoardChangeWaitsForTheNextInitialisation) {
    KpSettings s = Settings();
    s.meas.proc.measCnt = 1;
    ASSERT_EQ(Run(s, 1).rms.size(), 1u);
    s.meas.board.channel = 1;
    s.stamp = next_kp_stamp();
    engine_.ApplySettings(s);
    testsupport::wait_until([&] { return *made_ >= 2; }, 5.0, std::chrono::milliseconds(10));
    EXPECT_EQ(*made_, 2);
    EXPECT_EQ(kp_testing::wait_for_series(engine_, 1).rms.size(), 1u);
    EXPECT_TRUE(engine_.IsRunning());
}

TEST_F(KpEngineMath, RunErrorsKeepTheFirstTextAndStop) {
    const struct {
        void (*change)(KpSettings&);
        const wchar_t* text;
    } cases[] = {
        {[](KpSettings& s) { s.meas.board.channel = 4; }, L"error get modul"},
        {[](KpSettings& s) { s.meas.sensor.sensitivity = 0; }, nullptr},
        {[](KpSettings& s) { s.meas.sensor.sensitivity = std::nan(""); }, nullptr},
        {[](KpSettings& s) { s.meas.proc.measLen = 0xFFFFFFF0u; }, nullptr},
        {[](KpSettings& s) { s.output.unit = L"V"; s.meas.sensor.unit = L"g"; }, L"Error unit relation"},
    };
    for (const auto& c : cases) {
        KpEngine engine;
        kp_testing::sine_board(engine, 100.0, 100.0);
        KpSettings s = Settings();
        c.change(s);
        engine.ApplySettings(s);
        engine.StartMeasurement();
        testsupport::wait_until([&] { return !engine.IsRunning(); }, 5.0, std::chrono::milliseconds(10));
        EXPECT_FALSE(engine.IsRunning());
        EXPECT_FALSE(engine.ErrorSlotArmed());
        if (c.text) EXPECT_EQ(engine.GetStatusText(), CString(c.text));
        else EXPECT_FALSE(engine.GetStatusText().IsEmpty());
        KpSettings copy;
        KpResult r;
        bool changed = false, fresh = false;
        engine.Query(copy, r, changed, fresh);
        EXPECT_TRUE(r.rms.empty());
        for (double v : r.rms) EXPECT_TRUE(std::isfinite(v));
    }
}

// ------------------------------------------------------------ the simulated unit

class KpEngineUnit : public kp_testing::PeerFixture {};

TEST_F(KpEngineUnit, FiveValuesFromTheSimulatedUnit) {
    Peer("", "[unit]\nsine0 = 100 70.7106781\npaced = 0\n");
    kp_testing::one_board_table(BoardEntry::kHardware);
    set_usb_wake_time(GetTickCount() - 10000);
    clear_usb_unit_table();
    KpEngine engine;
    engine.SetCoefFolder(kp_testing::coef_folder());
    KpSettings s(next_kp_stamp());
    s.meas.board.fsc = 65536;
    s.meas.board.turnOffHipass = 1;  // no settling wait of the unit's inputs
    engine.ApplySettings(s);
    engine.StartMeasurement();
    const KpResult r = kp_testing::wait_for_series(engine, 5, 60);
    engine.StopMeasLoop();
    ASSERT_EQ(r.rms.size(), 5u) << engine.GetStatusText().GetString();
    for (double v : r.rms) EXPECT_NEAR(v, 70.7107, 70.7107 * 0.002);
    for (double f : r.freq) EXPECT_NEAR(f, 100.0, 0.01);
    EXPECT_NE(PeerLog().find("QM7 open by description QM7"), std::string::npos);
    clear_usb_unit_table();
}

}  // namespace
