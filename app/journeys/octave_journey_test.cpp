// The octave analysis as a user works with it: a new set, its octave measurement made by the
// measurement menu's "New", a tone played at an octave band's centre: that band shows the tone's
// level, its neighbours lie far below; the same with third-octave bands chosen in the settings.
//
// A band's value is the RMS of its filter's output over one 125 ms interval. The 31.5 Hz band is
// filtered at 128 Hz, so an interval holds 16 samples and four cycles of the tone, not a whole
// number of them: single values ripple by about 1 % either side of the tone's level, the
// first ones too, the filters having run in before the first value shows. Their mean square over
// many intervals is the tone's level.
//
// What it checks, in order:
// - `JourneyOctave`: the octave analysis's new set, its octave measurement made by the measurement
//   menu's "New" (1/1), a tone at the 31.5 Hz band's centre: the band's first value after START
//   (the cursor on it while the filters run in) within the ripple of single values (1.5 %), that
//   band within 0.5 dB of the tone's RMS and the mean square of 16 refreshed values within 1 %
//   (single 125 ms values ripple about 1 % at that band), the 16 and 63 Hz bands at least 15 dB
//   below
// - third octaves chosen in the new measurement's settings ("Resolution"), the tone's band the
//   same way, the 25 and 40 Hz bands at least 20 dB below
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/journeys/analyser_steps.h"
#include "app/journeys/journey_test_util.h"

namespace {

using namespace journey_testing;

// One tone at the 31.5 Hz octave's exact centre (10^1.5 Hz), 7 mV at 100 mV/g.
constexpr double kTone = 31.6228, kToneMilliVolts = 7.0;
const char* const kSignal =
    "[unit]\n"
    "speed = 31.6228\n"
    "tacho = 1\n"
    "order0 = 1 7.0 0\n";

double ToneVelocity() { return tone_velocity_mm_s(kToneMilliVolts, kTone); }

class JourneyOctave : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }

    // The cursor moved by the arrow keys to the band whose centre reads `centre` Hz; its level.
    static std::optional<double> BandLevel(Journey& j, double centre) {
        for (int i = 0; i < 12; ++i) {
            const std::optional<double> f = j.NumberAfter(L"f=");
            if (f && std::fabs(*f - centre) <= 0.02 * centre) return j.NumberAfter(L"Y=");
            const std::optional<double> before = f;
            j.Key(f && *f > centre ? VK_LEFT : VK_RIGHT);
            j.WaitFor([&] { return j.NumberAfter(L"f=") != before; }, kStep, "the cursor on the next band");
        }
        ADD_FAILURE() << "the cursor never stood on the band at " << centre << " Hz: " << j.ScreenSummary();
        return std::nullopt;
    }

    // With the cursor on a band: its values as they refresh, `count` changes of the read-out; their
    // RMS (the interval values' ripple averages out over them).
    static std::optional<double> MeanBandLevel(Journey& j, double centre, std::size_t count) {
        if (!BandLevel(j, centre)) return std::nullopt;
        std::vector<double> seen;
        const bool enough = j.WaitFor(
            [&] {
                const std::optional<double> y = j.NumberAfter(L"Y=");
                if (y && (seen.empty() || *y != seen.back())) seen.push_back(*y);
                return seen.size() >= count;
            },
            kStep, "the band's value refreshed");
        if (!enough) return std::nullopt;
        double sum = 0;
        for (const double y : seen) sum += y * y;
        return std::sqrt(sum / static_cast<double>(seen.size()));
    }

    // The tone band's first value after START within the ripple of single values; its mean level
    // within 1 % of the tone, each value within 0.5 dB; the neighbours `below` dB down at least.
    static void CheckBands(Journey& j, double tone, const std::vector<double>& neighbours, double below) {
        const double expected = ToneVelocity();
        // The read-out shows 0 until the run's first values come (the filters run in first): the
        // cursor goes to the tone's band meanwhile and the first value there is read as it comes
        // (a later one, were the screen read late, must lie in the ripple as well).
        const std::optional<double> before = BandLevel(j, tone);
        ASSERT_TRUE(before.has_value());
        if (*before > 0) std::printf("the first value came before the cursor reached the %g Hz band\n", tone);
        std::optional<double> first;
        ASSERT_TRUE(j.WaitFor(
            [&] {
                first = j.NumberAfter(L"Y=");
                return first && *first > 0;
            },
            kStep, "the tone band's first value"));
        j.Step("first value");
        EXPECT_NEAR(*first, expected, 0.015 * expected)
            << "the first value after START, against the tone's " << expected << " mm/s (single values ripple about 1 %)";
        std::optional<double> level;
        EXPECT_TRUE(j.WaitFor(
            [&] {
                level = BandLevel(j, tone);
                return level && *level > 0 && std::fabs(20 * std::log10(*level / expected)) <= 0.5;
            },
            kStep, "the " + std::to_string(tone) + " Hz band within 0.5 dB of " + std::to_string(expected) + " mm/s"));
        const std::optional<double> mean = MeanBandLevel(j, tone, 16);
        ASSERT_TRUE(mean.has_value()) << j.ScreenSummary();
        EXPECT_NEAR(*mean, expected, 0.01 * expected) << "the tone band's mean over its refreshed values";
        j.Step("tone band");
        for (const double neighbour : neighbours) {
            const std::optional<double> y = BandLevel(j, neighbour);
            ASSERT_TRUE(y.has_value());
            EXPECT_LE(*y, expected * std::pow(10.0, -below / 20)) << "the " << neighbour << " Hz band beside the tone";
        }
    }

    // From the launcher to the octave analysis's new set "Fan" and its measurement's parameters
    // (the measurement menu's "New": the empty set's only way on).
    void OpenNewMeasurement(Journey& j, AnalyserSteps& a) {
        ASSERT_TRUE(j.DoubleTouch(L"Octave Analysis"));
        ASSERT_TRUE(j.WaitForText(L"Set List"));
        j.Step("octave sets");
        ASSERT_TRUE(a.NewProject(L"Fan"));
        ASSERT_TRUE(j.PressKey(L"Meas"));
        ASSERT_TRUE(j.WaitForText(L"New"));
        j.Step("measurement menu");
        ASSERT_TRUE(a.RowEnabled(L"New")) << "no new octave measurement in an empty set";
        ASSERT_TRUE(j.DoubleTouch(L"New"));
        ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"octave spectrum") && j.Shows(L"1/1"); }, kStep,
                              "the octave measurement's parameters, whole octaves"));
        j.Step("octave parameters");
    }
};

TEST_P(JourneyOctave, TheBandOfAPlayedToneShowsItsLevel) {
    Journey j(JourneyOptions::ForLayout(Layout()));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kSignal);
    AnalyserSteps a(j, Layout(), L"Set");
    OpenNewMeasurement(j, a);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Idle(); }, kStep, "START beside the new octave measurement"));
    j.Step("ready");

    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Measuring() && j.NumberAfter(L"f=").has_value(); }, 2 * kStep,
                          "the run and its read-out"));
    CheckBands(j, 31.5, {16.0, 63.0}, 15.0);
    ASSERT_TRUE(a.Stop());
    j.Step("stopped");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// Third-octave bands chosen in the new measurement's settings: the cursor steps onto the 25 and
// 40 Hz bands (none in whole octaves), the tone in its own band, those either side at least 20 dB
// below.
TEST_P(JourneyOctave, ThirdOctaveBandsChosenInTheSettings) {
    Journey j(JourneyOptions::ForLayout(Layout()));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kSignal);
    AnalyserSteps a(j, Layout(), L"Set");
    OpenNewMeasurement(j, a);
    if (HasFatalFailure()) return;
    // The soft keys' lists end their labels with a colon.
    ASSERT_TRUE(j.DoubleTouch(Layout() == 2 ? L"Resolution" : L"Resolution:"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"1/3"); }, kStep, "the choices of Resolution"));
    j.Step("resolution choices");
    ASSERT_TRUE(j.DoubleTouch(L"1/3"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"1/3") && !j.Shows(L"1/1"); }, kStep, "third octaves in the settings"));
    j.Step("third octaves");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Idle(); }, kStep, "START beside the new octave measurement"));
    j.Step("ready");

    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Measuring() && j.NumberAfter(L"f=").has_value(); }, 2 * kStep,
                          "the run and its read-out"));
    CheckBands(j, 31.5, {25.0, 40.0}, 20.0);
    ASSERT_TRUE(a.Stop());
    j.Step("stopped");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyOctave, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
