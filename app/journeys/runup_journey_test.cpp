// The run-up module as a user first meets it: a new set with a point that follows the speed,
// started on a fresh instrument while the simulated machine runs up, its speed read along the
// ramp, and stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "app/journeys/analyser_steps.h"
#include "app/journeys/journey_test_util.h"
#include "app/journeys/module_journey_steps.h"

namespace {

using namespace journey_testing;

class JourneyRunup : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    JourneyOptions Options() const {
        return JourneyOptions::ForLayout(Layout());
    }
};

TEST_P(JourneyRunup, ASpeedPointStartsOnAFreshPlaceAndStops) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    // A run-up from 10 to 40 Hz in 8 s that then holds its end speed, one tacho pulse a turn.
    constexpr double kFrom = 10.0, kTo = 40.0;
    WriteSignalFile(j.DataFolder(), "[unit]\nspeed = 10 40 8\ntacho = 1\norder0 = 1 7.0 0\n");
    AnalyserSteps a(j, Layout());

    ASSERT_TRUE(journey_steps::open_module(j, L"Runup"));
    ASSERT_TRUE(j.WaitForText(L"Set List"));
    j.Step("runup");
    ASSERT_TRUE(journey_steps::open_module_menu(j, Layout(), L"Set"));
    ASSERT_TRUE(j.DoubleTouch(L"New"));
    ASSERT_TRUE(j.WaitForText(L"Enter the set name."));
    j.Type(L"Ramp");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Ramp") && !j.Shows(L"Enter the set name."); }, kStep,
                          "the new set in its list"));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Meas") && j.Shows(L"Actual"); }, kStep, "the empty set"));

    ASSERT_TRUE(j.PressKey(L"Meas"));
    ASSERT_TRUE(j.WaitForText(L"New Basic"));
    ASSERT_TRUE(j.DoubleTouch(L"New Basic"));
    ASSERT_TRUE(j.WaitForText(L"SPEED"));
    ASSERT_TRUE(j.DoubleTouch(L"SPEED"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Save"); }, kStep, "the speed point's parameters"));
    j.Step("speed parameters");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Idle(); }, kStep, "START beside the speed point"));

    // A fresh place reads retriggered in free run: nothing refuses a point that follows the speed.
    ASSERT_TRUE(j.PressKey(L"START"));
    bool refused = false;
    ASSERT_TRUE(j.WaitFor(
        [&] {
            refused = j.ShowsPart(L"not allowed");
            return refused || (a.Measuring() && j.ShowsPart(L"Continual Saving"));
        },
        2 * kStep, "the run-up running or its refusal"));
    j.Step("running");
    ASSERT_FALSE(refused) << j.ScreenSummary();

    // The SPEED point's reading ("23.4 Hz") follows the tacho up the ramp: every value read
    // lies on the ramp, none falls, and the held end speed reads within 1 %.
    auto shown = [&]() -> std::optional<double> {
        const auto t = j.FindText([](const ScreenText& s) {
            return s.text.size() > 3 && s.text.ends_with(L" Hz") && std::iswdigit(s.text[0]);
        });
        if (!t) return std::nullopt;
        return std::wcstod(t->text.c_str(), nullptr);
    };
    std::vector<double> speeds;
    const bool held = j.WaitFor(
        [&] {
            const std::optional<double> v = shown();
            if (v && (speeds.empty() || *v != speeds.back())) speeds.push_back(*v);
            return v && std::fabs(*v - kTo) <= 0.01 * kTo && speeds.size() >= 4;
        },
        2 * kStep, "the speed at the ramp's end");
    j.Step("speed at the end");
    ASSERT_TRUE(held) << "speeds read: " << ::testing::PrintToString(speeds);
    EXPECT_LT(speeds.front(), 0.9 * kTo) << "the ramp read from its way up";
    for (std::size_t i = 0; i < speeds.size(); ++i) {
        EXPECT_GE(speeds[i], 0.99 * kFrom) << i;
        EXPECT_LE(speeds[i], 1.01 * kTo) << i;
        if (i > 0) EXPECT_GE(speeds[i], speeds[i - 1] - 0.01 * kTo) << "a falling speed: " << ::testing::PrintToString(speeds);
    }
    ASSERT_TRUE(a.Stop());
    j.Step("stopped");

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyRunup, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
