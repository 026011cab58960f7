// The first run: the program started on an empty work folder measures in the
// analyser from the default source (the simulated unit the first start sets up),
// as a user does it, on each key layout.
//
// What it checks, in order:
// - `JourneyFirstRun`: a first start on an empty work folder measures the running speed of the
//   default source (the simulated unit) in the analyser, stops by STOP and by Escape, goes back to
//   the launcher and ends by the window's close
// - and the window closed while measuring ends the run, then the program
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "app/journeys/analyser_steps.h"
#include "app/journeys/journey_test_util.h"

namespace {

using namespace journey_testing;

class JourneyFirstRun : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    // Layout 2 is the program's own default: nothing is stored for it.
    JourneyOptions Options() const {
        return JourneyOptions::ForLayout(Layout());
    }

    // From the launcher to a new project's empty set with one ISO spectrum in it, the key that
    // starts it showing; the spectrum's line spacing as its parameters showed it.
    bool NewProjectWithASpectrum(Journey& j, double& df) {
        AnalyserSteps a(j, Layout());
        return a.EnterAnalyser() && a.NewProject(L"Pump") && a.NewBasicMeasurement(L"ISO SPECTRUM", &df);
    }

    static bool Measuring(Journey& j) { return j.ShowsKey(L"STOP") && !j.ShowsKey(L"START"); }
    static bool Idle(Journey& j) { return j.ShowsKey(L"START") && !j.ShowsKey(L"STOP"); }
};

TEST_P(JourneyFirstRun, MeasuresTheRunningSpeedFromTheDefaultSourceAndEnds) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    j.Step("launcher");
    const std::optional<double> speed = SignalFileSpeed(j.DataFolder());
    ASSERT_TRUE(speed.has_value()) << "the first start wrote no signal file with a speed into " << j.DataFolder();
    double df = 0;
    ASSERT_TRUE(NewProjectWithASpectrum(j, df));

    // START: the spectrum's strongest line, where the cursor's read-out stands, is the speed.
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return Measuring(j); }, 2 * kStep, "the run, STOP showing"));
    ASSERT_TRUE(j.WaitFor([&] { return j.NumberAfter(L"f=").has_value(); }, 2 * kStep, "the spectrum's read-out"));
    const double peak = *j.NumberAfter(L"f=");
    j.Step("spectrum");
    EXPECT_LE(std::fabs(peak - *speed), df) << "the strongest line at " << peak << " Hz, the unit running at " << *speed
                                            << " Hz; the screen showed: " << j.ScreenSummary();

    // STOP by its key, then a second run stopped by Escape.
    ASSERT_TRUE(j.PressKey(L"STOP"));
    ASSERT_TRUE(j.WaitFor([&] { return Idle(j); }, kStep, "the run stopped by STOP"));
    j.Step("stopped by its key");
    AnalyserSteps a(j, Layout());
    ASSERT_TRUE(a.StartAndRead());  // the first run's reading asked about, not saved
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(j.WaitFor([&] { return Idle(j); }, kStep, "the run stopped by Escape"));
    j.Step("stopped by Escape");

    // Back: the project list (the reading not saved is asked about), the launcher; then the
    // window closed ends the program.
    bool asked = false;
    ASSERT_TRUE(a.LeaveProject(false, &asked));
    EXPECT_TRUE(asked) << "a reading left unsaved without a question";
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(j.WaitForText(L"Bump Test"));
    j.Step("launcher again");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
    EXPECT_NE(j.Log().find("App Endpoint"), std::string::npos) << j.Log();
}

// The window closed while a run measures: the run ends first, then the program, never a hang.
TEST_P(JourneyFirstRun, ClosingTheWindowWhileMeasuringEndsTheRunThenTheProgram) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    double df = 0;
    ASSERT_TRUE(NewProjectWithASpectrum(j, df));
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return Measuring(j); }, 2 * kStep, "the run, STOP showing"));
    j.Step("measuring");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
    const std::string log = j.Log();
    const auto close = log.find("WM_CLOSE"), stopped = log.find("Meas stopped", close), cleanup = log.find("Cleanup", close);
    EXPECT_NE(close, std::string::npos) << log;
    EXPECT_LT(stopped, cleanup) << "the run ends before the program cleans up\n" << log;
    EXPECT_NE(log.find("App Endpoint", cleanup), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(, JourneyFirstRun, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
