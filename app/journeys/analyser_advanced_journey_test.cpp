// The analyser's advanced measurements as a user makes them: an orbit of two sensors set at right
// angles, the 1x amplitude and phase of an order analysis, and the envelope spectrum of a train of
// decaying hits, each read off the screen against the signal the simulated unit plays.
//
// What it checks, in order:
// - `JourneyAnalyserAdvanced`: the measurement menu's "New Advanced" with its type chosen: an
//   orbit (the two sensors' positions set to 0° and 90° in Sensors, each sensor's label on its
//   direction, A above the centre and B to its right; the extents of X and Y in the XY view within
//   2 % of the played 1x displacements; stopped, the orbit's read-out t, X, Y at the cursor the
//   same as the component curves')
// - amp+phase and orders (the 1x velocity within 1 % and its phase against the tacho within 2° of
//   the played order less the integration's 90°; in the orders the cursor moved to the 2x, next to
//   nothing there)
// - a g-demod spectrum of hits ten a second (the strongest line at the hit rate within a line)
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>
#include <utility>

#include "app/journeys/analyser_steps.h"
#include "app/journeys/journey_test_util.h"

namespace {

using namespace journey_testing;

// The shaft's 1x on both sensors, A 7 mV at phase 0, B 2 mV a quarter turn later: an ellipse
// whose axes are the sensor directions, A's swing the larger.
constexpr double kSpeed = 24.75, kAmV = 7.0, kBmV = 2.0;
const char* const kOrbitSignal =
    "[unit]\n"
    "speed = 24.75\n"
    "tacho = 1\n"
    "order0 = 1 7.0 0\n"
    "order1 = 1 2.0 90\n";

// The displacement peak in micrometres of a 1x the unit plays as `milliVolts` RMS through the
// default sensor's 100 mV/g.
double displacement_um(double milliVolts, double hz) {
    const double w = 2 * M_PI * hz;
    return milliVolts / 100.0 * 9.80665 * std::sqrt(2.0) / (w * w) * 1e6;
}

// The number after `key` in the screen's text that holds `key` and `within` (one window's read-out
// among several); nullopt when none shows.
std::optional<double> NumberIn(Journey& j, const std::wstring& within, const std::wstring& key) {
    const auto t = j.FindText([&](const ScreenText& s) { return contains(s, within) && contains(s, key); });
    if (!t) return std::nullopt;
    const wchar_t* from = t->text.c_str() + t->text.find(key) + key.size();
    wchar_t* end = nullptr;
    const double v = std::wcstod(from, &end);
    if (end == from) return std::nullopt;
    return v;
}

// In an empty set: the measurement menu's "New Advanced", its type chosen in the parameters (a new
// one starts as an overall value), saved; START shows beside it.
bool NewAdvanced(Journey& j, const std::wstring& type, double* df = nullptr) {
    if (!j.PressKey(L"Meas") || !j.DoubleTouch(L"New Advanced")) return false;
    if (!j.WaitFor([&] { return j.Shows(L"overall") && j.ShowsKey(L"Save"); }, kStep, "the new measurement's parameters"))
        return false;
    j.Step("new advanced");
    if (!j.DoubleTouch(L"overall") || !j.WaitForText(type)) return false;
    j.Step("types");
    if (!j.DoubleTouch(type)) return false;
    if (!j.WaitFor([&] { return j.Shows(type) && !j.Shows(L"overall") && j.ShowsKey(L"Save"); }, kStep,
                   "the parameters of the type chosen"))
        return false;
    j.Step("parameters");
    if (df) {
        if (!j.WaitFor([&] { return j.NumberAfter(L"df = ").has_value(); }, kStep, "the line spacing")) return false;
        *df = *j.NumberAfter(L"df = ");
    }
    if (!j.PressKey(L"Save")) return false;
    if (!j.WaitFor([&] { return j.ShowsKey(L"START"); }, kStep, "START beside the new measurement")) return false;
    j.Step("ready");
    return true;
}

class JourneyAnalyserAdvanced : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
};

TEST_P(JourneyAnalyserAdvanced, OrbitOfTwoSensorsSetAtRightAngles) {
    Journey j(JourneyOptions::ForLayout(Layout()));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kOrbitSignal);
    AnalyserSteps a(j, Layout());
    ASSERT_TRUE(a.EnterAnalyser() && a.NewProject(L"Shaft"));
    ASSERT_TRUE(NewAdvanced(j, L"orbit"));
    for (const auto& [sensor, angle] : {std::pair{L"AC 1", L"0"}, std::pair{L"AC 2", L"90"}}) {
        ASSERT_TRUE(j.PressKey(L"Sensors"));
        ASSERT_TRUE(j.WaitForText(L"All AC"));
        j.Step("sensors");
        ASSERT_TRUE(j.DoubleTouch(sensor));
        ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Sensitivity [mV / g]") || j.Shows(L"Sensitivity [mV / g]:"); }, kStep, "the sensor's settings"));
        ASSERT_TRUE(j.DoubleTouch(Layout() == 2 ? L"Position [\u00B0]" : L"Position [\u00B0]:"));
        ASSERT_TRUE(j.WaitForText(L"-45"));
        j.Step("position choices");
        ASSERT_TRUE(j.DoubleTouch(angle));
        ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"-45"); }, kStep, "the position chosen"));
        j.Step("position");
        ASSERT_TRUE(j.PressKey(L"Save"));
        ASSERT_TRUE(j.WaitFor([&] { return a.Idle() && !j.Shows(L"All AC"); }, kStep, "the graphs again"));
    }
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Measuring() && j.NumberAfter(L";Y=").has_value(); }, 2 * kStep,
                          "the orbit and its read-out"));
    j.Step("orbit");
    const double ax = displacement_um(kBmV, kSpeed), ay = displacement_um(kAmV, kSpeed);
    {
        // Each sensor's label on its own direction (0 at the top, 90 to the right, as the sensor
        // picture shows them); the orbit's larger swing, A's, along A's direction, up and down.
        const auto labelA = j.FindText([](const ScreenText& t) { return t.text == L"A1"; });
        const auto labelB = j.FindText([](const ScreenText& t) { return t.text == L"B2"; });
        const auto zeroX = j.FindText([](const ScreenText& t) { return t.text == L"0"; });      // the x axis's 0
        const auto zeroY = j.FindText([](const ScreenText& t) { return t.text == L"0.0"; });    // the y axis's 0
        ASSERT_TRUE(labelA && labelB && zeroX && zeroY) << j.ScreenSummary();
        const CPoint centre(zeroX->rect.CenterPoint().x, zeroY->rect.CenterPoint().y);
        EXPECT_LT(labelA->rect.CenterPoint().y, centre.y - 200) << "A1 above the centre";
        EXPECT_LT(std::abs(labelA->rect.CenterPoint().x - centre.x), 20) << "A1 on the vertical";
        EXPECT_GT(labelB->rect.CenterPoint().x, centre.x + 200) << "B2 right of the centre";
        EXPECT_LT(std::abs(labelB->rect.CenterPoint().y - centre.y), 20) << "B2 on the horizontal";
        // The cursor's point lies on the ellipse of the two played swings: X and Y from one reading
        // of the read-out (two readings may fall either side of the next block).
        const auto readout = j.FindText([](const ScreenText& t) {
            return t.text.find(L";X=") != std::wstring::npos && t.text.find(L";Y=") != std::wstring::npos;
        });
        ASSERT_TRUE(readout) << j.ScreenSummary();
        const auto after = [&](const wchar_t* key) {
            return std::wcstod(readout->text.c_str() + readout->text.find(key) + std::wcslen(key), nullptr);
        };
        const double x = after(L";X="), y = after(L";Y=");
        EXPECT_NEAR(std::hypot(x / ax, y / ay), 1.0, 0.03) << "X=" << x << " Y=" << y;
        EXPECT_TRUE(j.NumberAfter(L"t=").has_value());
    }
    // The graph's view chosen in its properties, as the user does.
    const auto view = [&](const std::wstring& name) {
        if (!j.PressKey(L"Graph Properties")) return false;
        if (!j.WaitFor([&] { return j.ShowsKey(L"Save") && (j.Shows(L"Primary Cursor") || j.Shows(L"Primary Cursor:")); },
                       kStep, "the graph's properties"))
            return false;
        j.Step("graph properties");
        if (!j.DoubleTouch(Layout() == 2 ? L"View" : L"View:")) return false;
        if (!j.WaitForText(L"AB")) return false;
        j.Step("views");
        if (!j.DoubleTouch(name)) return false;
        if (!j.WaitFor([&] { return !j.Shows(L"AB") || name == L"AB"; }, kStep, "the view chosen")) return false;
        if (!j.PressKey(L"Save")) return false;
        return j.WaitFor([&] { return !j.Shows(L"Primary Cursor") && !j.Shows(L"Primary Cursor:"); }, kStep, "the graph");
    };
    ASSERT_TRUE(view(L"XY"));
    // The orbit's components in time: their peaks are the orbit's extents along X and Y.
    std::optional<double> px, py;
    EXPECT_TRUE(j.WaitFor(
        [&] {
            px = NumberIn(j, L"; X=", L"tot0P=");
            py = NumberIn(j, L"; Y=", L"tot0P=");
            return px && py && std::fabs(*px - ax) <= 0.02 * ax && std::fabs(*py - ay) <= 0.02 * ay;
        },
        kStep, "the extents within 2 % of " + std::to_string(ax) + " and " + std::to_string(ay) + " um"));
    j.Step("xy");
    // Stopped, the orbit's read-out at the cursor names the time and the values the component
    // curves show there.
    ASSERT_TRUE(a.Stop());
    j.Step("stopped");
    for (int i = 0; i < 5; ++i) j.Key(VK_RIGHT);
    ASSERT_TRUE(j.WaitFor([&] { return NumberIn(j, L"; X=", L"t=").value_or(0) > 0; }, kStep, "the cursor moved"));
    j.Step("cursor on");
    const double t = *NumberIn(j, L"; X=", L"t="), x = *NumberIn(j, L"t=", L"; X="), y = *NumberIn(j, L"t=", L"; Y=");
    ASSERT_TRUE(view(L"orbit"));
    ASSERT_TRUE(j.WaitFor([&] { return j.NumberAfter(L";Y=").has_value(); }, kStep, "the orbit's read-out"));
    j.Step("orbit at the cursor");
    EXPECT_NEAR(*j.NumberAfter(L"t="), t, 1e-9);
    EXPECT_NEAR(*j.NumberAfter(L";X="), x, 0.01 * ax);
    EXPECT_NEAR(*j.NumberAfter(L";Y="), y, 0.01 * ay);
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// One order on channel 1 at a phase of its own, from the tacho's rising edge.
constexpr double kOrderMilliVolts = 7.0, kOrderPhase = 30.0;
const char* const kOrderSignal =
    "[unit]\n"
    "speed = 24.75\n"
    "tacho = 1\n"
    "order0 = 1 7.0 30\n";

TEST_P(JourneyAnalyserAdvanced, AmplitudeAndPhaseOfTheFirstOrder) {
    Journey j(JourneyOptions::ForLayout(Layout()));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kOrderSignal);
    AnalyserSteps a(j, Layout());
    ASSERT_TRUE(a.EnterAnalyser() && a.NewProject(L"Fan"));
    ASSERT_TRUE(NewAdvanced(j, L"amp+phase"));
    ASSERT_TRUE(j.PressKey(L"START"));
    // "4.41 mm/s RMS; -59.7°": the velocity's 1x, its phase the played one less the integration's
    // 90 degrees.
    const double amplitude = tone_velocity_mm_s(kOrderMilliVolts, kSpeed), phase = kOrderPhase - 90.0;
    double shownAmplitude = 0, shownPhase = 0;
    std::wstring shown;
    EXPECT_TRUE(j.WaitFor(
        [&] {
            const auto t = j.FindText([](const ScreenText& t) { return contains(t, L" mm/s RMS; ") && std::iswdigit(t.text[0]); });
            if (!t) return false;
            shown = t->text;
            wchar_t* end = nullptr;
            shownAmplitude = std::wcstod(shown.c_str(), &end);
            shownPhase = std::wcstod(shown.c_str() + shown.find(L"; ") + 2, &end);
            return std::fabs(shownAmplitude - amplitude) <= 0.01 * amplitude &&
                   std::fabs(std::remainder(shownPhase - phase, 360.0)) <= 2.0;
        },
        2 * kStep, "the 1x at " + std::to_string(amplitude) + " mm/s and " + std::to_string(phase) + " degrees"));
    j.Step("amp+phase");
    ASSERT_TRUE(a.Stop());
    j.Step("stopped");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

TEST_P(JourneyAnalyserAdvanced, OrdersOfTheRunningSpeed) {
    Journey j(JourneyOptions::ForLayout(Layout()));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kOrderSignal);
    AnalyserSteps a(j, Layout());
    ASSERT_TRUE(a.EnterAnalyser() && a.NewProject(L"Fan"));
    ASSERT_TRUE(NewAdvanced(j, L"orders"));
    ASSERT_TRUE(j.PressKey(L"START"));
    // The cursor on the first order: its amplitude and phase read as amp+phase reads them.
    const double amplitude = tone_velocity_mm_s(kOrderMilliVolts, kSpeed), phase = kOrderPhase - 90.0;
    EXPECT_TRUE(j.WaitFor(
        [&] {
            const auto A = j.NumberAfter(L"ord=1;A="), P = j.NumberAfter(L"ord=1;P=");
            return A && P && std::fabs(*A - amplitude) <= 0.01 * amplitude && std::fabs(std::remainder(*P - phase, 360.0)) <= 2.0;
        },
        2 * kStep, "the first order at " + std::to_string(amplitude) + " mm/s and " + std::to_string(phase) + " degrees"));
    j.Step("orders");
    ASSERT_TRUE(a.Stop());
    j.Step("stopped");
    // The next order, not played, shows next to nothing.
    j.Key(VK_RIGHT);
    ASSERT_TRUE(j.WaitFor([&] { return j.NumberAfter(L"ord=2;A=").has_value(); }, kStep, "the cursor on the second order"));
    j.Step("second order");
    EXPECT_LT(*j.NumberAfter(L"ord=2;A="), 0.01 * amplitude);
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// Hits of a 3 kHz ring, ten a second: the envelope's lines at the hit rate and its harmonics.
constexpr double kHitRate = 10.0;
const char* const kHitSignal =
    "[unit]\n"
    "burst0 = 3000 300 0.003 0.1\n";

TEST_P(JourneyAnalyserAdvanced, EnvelopeSpectrumOfRepeatedHits) {
    Journey j(JourneyOptions::ForLayout(Layout()));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kHitSignal);
    AnalyserSteps a(j, Layout());
    ASSERT_TRUE(a.EnterAnalyser() && a.NewProject(L"Bearing"));
    double df = 0;
    ASSERT_TRUE(NewAdvanced(j, L"g-demod spectrum", &df));
    ASSERT_TRUE(df > 0);
    // The read-out names the strongest line: the hit rate, within a line.
    ASSERT_TRUE(a.StartAndRead());
    std::optional<double> f;
    EXPECT_TRUE(j.WaitFor(
        [&] {
            f = j.NumberAfter(L"f=");
            return f && std::fabs(*f - kHitRate) <= df && j.NumberAfter(L"; Y=").value_or(0) > 0;
        },
        2 * kStep, "the strongest envelope line at " + std::to_string(kHitRate) + " Hz"));
    j.Step("envelope");
    ASSERT_TRUE(a.Stop());
    j.Step("stopped");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyAnalyserAdvanced, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
