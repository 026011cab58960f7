// The first run: the program started on an empty work folder measures in the
// analyser from the default source (the simulated unit the first start sets up),
// as a user does it, on each key layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/journeys/journey_test_util.h"
#include "host/codepage.h"

namespace {

namespace fs = std::filesystem;
using namespace journey_testing;

bool contains(const ScreenText& t, const std::wstring& part) { return t.text.find(part) != std::wstring::npos; }

// The number after `key` in a text such as "f=25; Y=4.23; tot=4.55" or "t = 1 s, df = 1 Hz".
std::optional<double> number_after(Journey& j, const std::wstring& key) {
    const auto t = j.FindText([&](const ScreenText& s) { return contains(s, key); });
    if (!t) return std::nullopt;
    const std::wstring rest = t->text.substr(t->text.find(key) + key.size());
    wchar_t* end = nullptr;
    const double v = std::wcstod(rest.c_str(), &end);
    if (end == rest.c_str()) return std::nullopt;
    return v;
}

// The running speed the simulated unit plays: its signal file's "speed" (the end of a run-up),
// as the first start wrote it into the data folder.
std::optional<double> running_speed(const fs::path& data) {
    std::ifstream in(data / "usb_unit_sim.cfg");
    std::string line;
    std::optional<double> speed;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, eq;
        if (!(words >> key >> eq) || key != "speed" || eq != "=") continue;
        double v = 0;
        while (words >> v) speed = v;
    }
    return speed;
}

class JourneyFirstRun : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    // Layout 2 is the program's own default: nothing is stored for it.
    JourneyOptions Options() const {
        JourneyOptions o;
        if (Layout() != 2) o.layout = Layout();
        return o;
    }

    // From the launcher to a new project's empty set with one ISO spectrum in it, the key that
    // starts it showing; the spectrum's line spacing as its parameters showed it.
    bool NewProjectWithASpectrum(Journey& j, double& df) {
        j.Key(VK_RETURN);  // the launcher's first module, the analyser
        if (!j.WaitForText(L"Project List")) return false;
        j.Step("analyser");
        // The module menu: a key of the key panel, F5 on the soft keys.
        if (Layout() == 2) {
            if (!j.PressKey(L"Project")) return false;
        } else {
            j.Key(VK_F5);
        }
        if (!j.DoubleTouch(L"New")) return false;
        if (!j.WaitForText(L"Enter the set name.")) return false;
        j.Type(L"Pump");
        j.Step("project name");
        j.Key(VK_RETURN);
        if (!j.WaitFor([&] { return j.Shows(L"Pump") && !j.Shows(L"Enter the set name."); }, 20s,
                       "the new project's set in its list"))
            return false;
        j.Key(VK_RETURN);  // the new project's set
        if (!j.WaitFor([&] { return j.ShowsKey(L"Meas") && j.Shows(L"Actual"); }, 20s, "the empty set")) return false;
        j.Step("empty set");
        if (!j.PressKey(L"Meas")) return false;
        if (!j.WaitForText(L"New Basic")) return false;
        j.Step("measurement menu");
        if (!j.DoubleTouch(L"New Basic")) return false;
        if (!j.WaitForText(L"ISO SPECTRUM")) return false;
        if (!j.DoubleTouch(L"ISO SPECTRUM")) return false;
        if (!j.WaitFor([&] { return number_after(j, L"df = ").has_value(); }, 20s, "the spectrum's parameters"))
            return false;
        df = *number_after(j, L"df = ");
        j.Step("spectrum parameters");
        if (!j.PressKey(L"Save")) return false;
        if (!j.WaitFor([&] { return j.ShowsKey(L"START"); }, 20s, "START beside the new spectrum")) return false;
        j.Step("ready");
        return true;
    }

    static bool Measuring(Journey& j) { return j.ShowsKey(L"STOP") && !j.ShowsKey(L"START"); }
    static bool Idle(Journey& j) { return j.ShowsKey(L"START") && !j.ShowsKey(L"STOP"); }
};

TEST_P(JourneyFirstRun, MeasuresTheRunningSpeedFromTheDefaultSourceAndEnds) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    j.Step("launcher");
    const std::optional<double> speed = running_speed(j.DataFolder());
    ASSERT_TRUE(speed.has_value()) << "the first start wrote no signal file with a speed into " << j.DataFolder();
    double df = 0;
    ASSERT_TRUE(NewProjectWithASpectrum(j, df));

    // START: the spectrum's strongest line, where the cursor's read-out stands, is the speed.
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return Measuring(j); }, 60s, "the run, STOP showing"));
    ASSERT_TRUE(j.WaitFor([&] { return number_after(j, L"f=").has_value(); }, 60s, "the spectrum's read-out"));
    const double peak = *number_after(j, L"f=");
    j.Step("spectrum");
    EXPECT_LE(std::fabs(peak - *speed), df) << "the strongest line at " << peak << " Hz, the unit running at " << *speed
                                            << " Hz; the screen showed: " << j.ScreenSummary();

    // STOP by its key, then a second run stopped by Escape.
    ASSERT_TRUE(j.PressKey(L"STOP"));
    ASSERT_TRUE(j.WaitFor([&] { return Idle(j); }, 30s, "the run stopped by STOP"));
    j.Step("stopped by its key");
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return Measuring(j); }, 60s, "the second run"));
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(j.WaitFor([&] { return Idle(j); }, 30s, "the run stopped by Escape"));
    j.Step("stopped by Escape");

    // Back: the project list, the launcher; then the window closed ends the program.
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(j.WaitForText(L"Project List"));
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
    ASSERT_TRUE(j.WaitFor([&] { return Measuring(j); }, 60s, "the run, STOP showing"));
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
