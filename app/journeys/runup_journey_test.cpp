// The run-up module as a user first meets it: a new set with a point that follows the speed,
// started on a fresh instrument while the simulated machine runs up, its speed read along the
// ramp, and stopped: the readings were saved as they came, and leaving the set asks nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "app/journeys/analyser_steps.h"
#include "app/journeys/journey_test_util.h"
#include "app/journeys/module_journey_steps.h"
#include "core/buffers/data_buffer.h"
#include "project/analyser/project_analyser.h"
#include "project/workspace/analyzer_set.h"

namespace {

using namespace journey_testing;
namespace fs = std::filesystem;

struct SavedReading {
    double seconds = 0;  // from the first reading
    double speed = 0;    // Hz
};

// The readings of the newest stretch of trend saved beside the set `setFolder` (its folders are
// named by six numbers and more), read as the program's history opens them.
std::vector<SavedReading> saved_readings(const fs::path& setFolder, std::string& why) {
    std::vector<fs::path> stretches;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(setFolder, ec)) {
        const std::string name = e.path().filename().string();
        if (e.is_directory() && std::count(name.begin(), name.end(), '_') >= 5) stretches.push_back(e.path());
    }
    if (stretches.empty()) {
        why = "no stretch of trend in " + setFolder.string();
        return {};
    }
    std::sort(stretches.begin(), stretches.end());
    k2210::ProjectAnalyser trend;
    if (trend.Open(setFolder.wstring(), stretches.back().filename().wstring(), true) != k2210::NoError ||
        trend.Root() == nullptr) {
        why = "the stretch " + stretches.back().string() + " does not open";
        return {};
    }
    k2210::AnalyzerSet set;
    if (!set.Open(&trend, trend.Find(trend.Root()->id), false) || !set.LoadData()) {
        why = "the stretch's data do not load";
        return {};
    }
    std::vector<SavedReading> out;
    for (k2210::DataBuffer* b : set.GetCells())
        for (const k2210::RecordInfo& r : b->GetRecords().records)
            out.push_back({static_cast<double>(r.GetTime()) * 1e-7, r.values.empty() ? r.header.GetSpeed() : r.values[0]});
    std::sort(out.begin(), out.end(), [](const SavedReading& a, const SavedReading& b) { return a.seconds < b.seconds; });
    if (!out.empty()) {
        const double first = out.front().seconds;
        for (SavedReading& r : out) r.seconds -= first;
    }
    return out;
}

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
    auto shown = [&] { return a.SpeedReading(); };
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
        if (i > 0) {
            EXPECT_GE(speeds[i], speeds[i - 1] - 0.01 * kTo) << "a falling speed: " << ::testing::PrintToString(speeds);
        }
    }
    ASSERT_TRUE(a.Stop());
    j.Step("stopped");

    // A run-up saves its readings as they come ("Continual Saving"): leaving the set asks nothing.
    j.Key(VK_ESCAPE);
    bool asked = false;
    ASSERT_TRUE(j.WaitFor(
        [&] {
            asked = j.ShowsPart(L"Save data?");
            return asked || j.Shows(L"Set List");
        },
        kStep, "the set list or a question to save"));
    j.Step("set list");
    EXPECT_FALSE(asked) << j.ScreenSummary();

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);

    // The saved readings lie on the played ramp: each within 1 % of the ramp's speed at its time
    // (the ramp's start fitted to the readings on its way up), rising, the last at the end speed.
    // A reading is the tacho's rate at its step's start: the mean of the two pulse periods
    // before it, which on average speaks of the speed one and a half periods earlier. That lag
    // is long at a low speed (110 ms at 13 Hz, 2 % of the speed on this ramp) and short at a
    // high one, so each reading is set back by its own lag before the ramp is fitted.
    std::string why;
    const std::vector<SavedReading> saved = saved_readings(j.DataFolder() / "QM7runup" / "Ramp", why);
    ASSERT_GE(saved.size(), 4u) << why;
    constexpr double kSlope = (kTo - kFrom) / 8.0;
    const auto measured_at = [](const SavedReading& r) { return r.speed > 0 ? r.seconds - 1.5 / r.speed : r.seconds; };
    std::vector<double> starts;  // the ramp's start each reading on the way up gives
    for (const SavedReading& r : saved)
        if (r.speed < 0.97 * kTo) starts.push_back(measured_at(r) - (r.speed - kFrom) / kSlope);
    ASSERT_FALSE(starts.empty()) << "no reading on the way up";
    double start = 0;
    for (double s0 : starts) start += s0 / static_cast<double>(starts.size());
    std::string all;
    for (const SavedReading& r : saved) all += std::to_string(r.seconds) + "s " + std::to_string(r.speed) + "Hz; ";
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const double expected = std::clamp(kFrom + kSlope * (measured_at(saved[i]) - start), kFrom, kTo);
        EXPECT_NEAR(saved[i].speed, expected, 0.01 * expected) << i << ": " << all;
        if (i > 0) {
            EXPECT_GE(saved[i].speed, saved[i - 1].speed - 0.01 * kTo) << i << ": " << all;
        }
    }
    EXPECT_NEAR(saved.back().speed, kTo, 0.01 * kTo) << all;
}

INSTANTIATE_TEST_SUITE_P(, JourneyRunup, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
