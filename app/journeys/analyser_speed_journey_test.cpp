// The analyser with a speed the user types: a machine without a tacho measured at the speed
// entered for its set through the module menu, the status line showing it, the run's speed
// reading made at it; "Cancel speed" takes it away again.
//
// What it checks, in order:
// - `JourneyAnalyserSpeed`: a machine without a tacho, its SPEED measurement's set given a speed
//   by the module menu's "Enter speed" (no "Cancel speed" before), the status line's "Speed: 30",
//   the run's speed reading at the typed speed, the speed kept after the run
// - "Cancel speed" takes it off the status line and out of the menu
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "app/journeys/analyser_steps.h"
#include "app/journeys/journey_test_util.h"

namespace {

using namespace journey_testing;

// The unit plays a tone but gives no tacho: the only speed the program has is the typed one.
const char* const kSignal =
    "[unit]\n"
    "speed = 24.75\n"
    "order0 = 1 7.0 0\n";
constexpr double kTyped = 30.0;

class JourneyAnalyserSpeed : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
};

TEST_P(JourneyAnalyserSpeed, ATypedSpeedIsShownMeasuredWithAndCancelled) {
    Journey j(JourneyOptions::ForLayout(Layout()));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kSignal);
    AnalyserSteps a(j, Layout());
    ASSERT_TRUE(a.EnterAnalyser() && a.NewProject(L"Drive") && a.NewBasicMeasurement(L"SPEED"));
    EXPECT_FALSE(j.ShowsPart(L"Speed: ")) << "a speed shown before one was entered";

    ASSERT_TRUE(j.PressKey(L"Set"));
    ASSERT_TRUE(j.WaitForText(L"Enter speed"));
    EXPECT_FALSE(j.Shows(L"Cancel speed")) << "\"Cancel speed\" offered without a typed speed";
    j.Step("set menu");
    ASSERT_TRUE(j.DoubleTouch(L"Enter speed"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Enter speed ["); }, kStep, "the speed entry"));
    j.Type(L"30");
    j.Step("speed typed");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return !j.ShowsPart(L"Enter speed [") && j.ShowsPart(L"Speed: 30"); }, kStep,
                          "the typed speed on the status line"));
    j.Step("speed entered");

    // The run's speed reading is the typed speed, and the speed stays after the run.
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Measuring(); }, kStep, "the run"));
    std::optional<double> read;
    EXPECT_TRUE(j.WaitFor(
        [&] {
            read = a.SpeedReading();
            return read && std::fabs(*read - kTyped) <= 0.05;
        },
        2 * kStep, "the speed reading at the typed speed"));
    j.Step("measured");
    ASSERT_TRUE(a.Stop());
    EXPECT_TRUE(j.ShowsPart(L"Speed: 30")) << j.ScreenSummary();
    j.Step("stopped");

    // Cancelled: the status line loses it and only "Enter speed" is offered.
    ASSERT_TRUE(j.PressKey(L"Set"));
    ASSERT_TRUE(j.WaitForText(L"Cancel speed"));
    j.Step("set menu with the speed");
    ASSERT_TRUE(j.DoubleTouch(L"Cancel speed"));
    ASSERT_TRUE(j.WaitFor([&] { return !j.ShowsPart(L"Speed: "); }, kStep, "the status line without the speed"));
    j.Step("status line without the speed");
    ASSERT_TRUE(j.PressKey(L"Set"));
    ASSERT_TRUE(j.WaitForText(L"Enter speed"));
    EXPECT_FALSE(j.Shows(L"Cancel speed"));
    j.Step("speed cancelled");

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyAnalyserSpeed, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
