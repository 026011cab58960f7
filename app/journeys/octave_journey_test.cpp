// The octave analysis as a user works with it: a new set, its octave measurement made by the
// measurement menu's "New", a tone played at an octave band's centre: that band shows the tone's
// level, its neighbours lie far below.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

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
};

TEST_P(JourneyOctave, TheBandOfAPlayedToneShowsItsLevel) {
    Journey j(JourneyOptions::ForLayout(Layout()));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kSignal);
    ASSERT_TRUE(j.DoubleTouch(L"Octave Analysis"));
    ASSERT_TRUE(j.WaitForText(L"Set List"));
    j.Step("octave sets");
    AnalyserSteps a(j, Layout(), L"Set");
    ASSERT_TRUE(a.NewProject(L"Fan"));

    // The empty set's only way on: the measurement menu's "New", an octave measurement.
    ASSERT_TRUE(j.PressKey(L"Meas"));
    ASSERT_TRUE(j.WaitForText(L"New"));
    j.Step("measurement menu");
    ASSERT_TRUE(a.RowEnabled(L"New")) << "no new octave measurement in an empty set";
    ASSERT_TRUE(j.DoubleTouch(L"New"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"octave spectrum") && j.Shows(L"1/1"); }, kStep,
                          "the octave measurement's parameters, whole octaves"));
    j.Step("octave parameters");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Idle(); }, kStep, "START beside the new octave measurement"));

    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Measuring() && j.NumberAfter(L"f=").has_value(); }, 2 * kStep,
                          "the run and its read-out"));
    const double expected = ToneVelocity();
    std::optional<double> level;
    EXPECT_TRUE(j.WaitFor(
        [&] {
            level = BandLevel(j, 31.5);
            return level && *level > 0 && std::fabs(20 * std::log10(*level / expected)) <= 0.5;
        },
        kStep, "the 31.5 Hz band within 0.5 dB of " + std::to_string(expected) + " mm/s"));
    j.Step("tone band");
    for (const double neighbour : {16.0, 63.0}) {
        const std::optional<double> y = BandLevel(j, neighbour);
        ASSERT_TRUE(y.has_value());
        EXPECT_LE(*y, expected * std::pow(10.0, -15.0 / 20)) << "the " << neighbour << " Hz band beside the tone";
    }
    ASSERT_TRUE(a.Stop());
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyOctave, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
