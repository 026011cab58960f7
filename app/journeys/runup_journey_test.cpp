// The run-up module as a user first meets it: a new set with a point that follows the speed,
// started on a fresh instrument while the simulated machine runs up, its speed read along the
// ramp, and stopped: the readings were saved as they came, and leaving the set asks nothing.
// On the same ramp an order measurement shows the 1x order against the speed as it runs up, and
// the spectra of a short spectrum measurement stand in the trend's cascade.
//
// What it checks, in order:
// - `JourneyRunup`: the run-up module's new set with a SPEED point, started on a fresh instrument
//   (a place retriggered in free run, no refusal as an external trigger) while the simulated
//   machine runs up
// - the point's speed read along the ramp (on the ramp, never falling, the held end speed within 1
//   %), and stopped
// - on the same ramp an order measurement made by "New Advanced" (no averaging) shown against the
//   speed ("ap_s" in its graph's properties): the 1x order's read-outs along the ramp at the
//   played velocity for their speed within 3 % and at -90° within 3°
// - a short spectrum without averaging (400 Hz, 200 lines) over the ramp, its newest stretch of
//   trend opened from the "Trend List" and shown as a cascade: the trend's counter at its newest
//   of at least four spectra, the read-out there at the end speed within a line, order 1, the
//   played velocity within 2 %; then stepped back reading by reading to the oldest by the trend's
//   keys (the soft keys' up arrow, the key panel's Trend pair), the readings' speed falling down
//   the ramp, no step beyond the oldest, and forward again
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "app/journeys/analyser_steps.h"
#include "app/journeys/journey_test_util.h"
#include "app/journeys/module_journey_steps.h"
#include "core/buffers/data_buffer.h"
#include "host/codepage.h"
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

// The run-up from 10 to 40 Hz in 8 s that then holds its end speed, one tacho pulse a turn, its
// 1x order 7 mV RMS (0.07 g through the default 100 mV/g) in phase with the tacho's edge.
constexpr double kFrom = 10.0, kTo = 40.0, kOrderMv = 7.0;
constexpr const char* kRamp = "[unit]\nspeed = 10 40 8\ntacho = 1\norder0 = 1 7.0 0\n";

// A row caption of a parameter list: the soft keys' lists end their labels with a colon.
std::wstring row(int layout, const std::wstring& caption) { return layout == 2 ? caption : caption + L":"; }

// From the launcher, a new set `name` of the run-up module, opened at its empty graphs.
bool new_set(Journey& j, const std::wstring& name) {
    if (!journey_steps::open_module(j, L"Runup") || !j.WaitForText(L"Set List")) return false;
    j.Step("set list");
    if (!j.PressKey(L"Set") || !j.DoubleTouch(L"New")) return false;
    if (!j.WaitForText(L"Enter the set name.")) return false;
    j.Type(name);
    j.Step("set name");
    j.Key(VK_RETURN);
    if (!j.WaitFor([&] { return j.Shows(name) && !j.Shows(L"Enter the set name."); }, kStep, "the new set in its list"))
        return false;
    j.Step("new set");
    j.Key(VK_RETURN);
    if (!j.WaitFor([&] { return j.ShowsKey(L"Meas") && j.Shows(L"Actual"); }, kStep, "the empty set")) return false;
    j.Step("empty set");
    return true;
}

// The measurement menu of the set by its key, "New Advanced" chosen in it.
bool new_advanced(Journey& j) {
    if (!j.PressKey(L"Meas") || !j.WaitForText(L"New Advanced")) return false;
    j.Step("measurement menu");
    return j.DoubleTouch(L"New Advanced");
}

// In a parameter list, the row `caption` opened by a double tap and its choice `value` taken.
bool choose(Journey& j, int layout, const std::wstring& caption, const std::wstring& value) {
    if (!j.DoubleTouch(row(layout, caption))) return false;
    return j.DoubleTouch(value);
}

// The graph properties of the active graph: the key panel's key, F3 on the soft keys.
bool open_graph_properties(Journey& j, int layout) {
    if (layout == 2) {
        if (!j.PressKey(L"Graph Properties")) return false;
    } else {
        j.Key(VK_F3);
    }
    // The key panel's key shows the dialog's title too: its rows tell that it opened.
    return j.WaitFor([&] { return j.Shows(row(layout, L"View")) && j.ShowsKey(L"Save"); }, kStep,
                     "the graph's properties");
}

// The set's newest stretch of trend, from the module menu's "View Trend" and its "Trend List"
// (the newest row is chosen when the list opens), shown in the trend view.
bool open_newest_trend(Journey& j, int layout) {
    if (!j.PressKey(L"Set") || !j.DoubleTouch(L"View Trend")) return false;
    if (!j.WaitForText(L"Trend List")) return false;
    j.Step("trend list");
    // On the soft keys the list's arrows are its own: the graph's hints beside them leave with it.
    if (layout != 2) EXPECT_FALSE(j.Shows(L"Zoom X") || j.Shows(L"Cursor")) << j.ScreenSummary();
    j.Key(VK_RETURN);
    bool error = false;
    if (!j.WaitFor(
            [&] {
                error = j.Shows(L"Error");
                return error || j.ShowsPart(L"Trend/History");
            },
            kStep, "the trend view or an error"))
        return false;
    EXPECT_FALSE(error) << j.ScreenSummary();
    return !error;
}

// The number after `key` in `text` ("S=" in "ord=1;S=36.6;A=2.99"); nullopt without one.
std::optional<double> number_in(const std::wstring& text, const std::wstring& key) {
    const std::size_t at = text.find(key);
    if (at == std::wstring::npos) return std::nullopt;
    const wchar_t* from = text.c_str() + at + key.size();
    wchar_t* end = nullptr;
    const double v = std::wcstod(from, &end);
    if (end == from) return std::nullopt;
    return v;
}

// The 1x order's read-outs of the order graph against the speed: speed and amplitude
// ("ord=1;S=36.6;A=2.99"), speed and phase ("ord=1;S=36.6;P=-89.7").
struct OrderReading {
    double speed = 0, amplitude = 0, phase = 0;
};
std::optional<OrderReading> order_reading(Journey& j) {
    std::optional<double> s, a, p;
    for (const ScreenText& t : j.Texts()) {
        if (!t.text.starts_with(L"ord=1;")) continue;
        if (const auto v = number_in(t.text, L";A=")) a = v, s = number_in(t.text, L";S=");
        if (const auto v = number_in(t.text, L";P=")) p = v;
    }
    if (!s || !a || !p) return std::nullopt;
    return OrderReading{*s, *a, *p};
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
    WriteSignalFile(j.DataFolder(), kRamp);
    AnalyserSteps a(j, Layout());

    ASSERT_TRUE(new_set(j, L"Ramp"));

    ASSERT_TRUE(j.PressKey(L"Meas"));
    ASSERT_TRUE(j.WaitForText(L"New Basic"));
    j.Step("measurement menu");
    ASSERT_TRUE(j.DoubleTouch(L"New Basic"));
    ASSERT_TRUE(j.WaitForText(L"SPEED"));
    j.Step("basic types");
    ASSERT_TRUE(j.DoubleTouch(L"SPEED"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Save"); }, kStep, "the speed point's parameters"));
    j.Step("speed parameters");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Idle(); }, kStep, "START beside the speed point"));
    j.Step("ready");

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

// An order measurement ("New Advanced", type "orders", no averaging, four turns a reading)
// shown as its 1x order against the speed ("ap_s" in the graph's properties) while the machine
// runs up: every reading the cursor's read-outs show lies on the ramp, its amplitude within 3 %
// of the velocity the played 0.07 g makes at that speed (a reading of four turns spans at most
// 5 % of the speed on this ramp, over which the velocity falls almost linearly, and the read-out
// has three digits) and its phase within 3 degrees of -90 (a velocity lags its acceleration by
// a quarter turn; the tone is in phase with the tacho's edge).
TEST_P(JourneyRunup, TheOrderTrendFollowsTheRampsFirstOrder) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kRamp);
    AnalyserSteps a(j, Layout());
    ASSERT_TRUE(new_set(j, L"Orders"));

    ASSERT_TRUE(new_advanced(j));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(row(Layout(), L"Type")) && j.ShowsKey(L"Save"); }, kStep,
                          "the new measurement's parameters"));
    ASSERT_TRUE(choose(j, Layout(), L"Type", L"orders"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(row(Layout(), L"Orders")) && j.Shows(L"off"); }, kStep,
                          "the order measurement's parameters, without averaging"));
    j.Step("order parameters");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Idle() && j.ShowsPart(L"orders"); }, kStep, "the order graph"));
    j.Step("order graph");

    ASSERT_TRUE(open_graph_properties(j, Layout()));
    ASSERT_TRUE(choose(j, Layout(), L"View", L"ap_s"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"ap_s"); }, kStep, "the view against the speed chosen"));
    j.Step("order view against speed");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Idle() && !j.Shows(L"ap_s"); }, kStep, "the order graph again"));
    j.Step("ready");

    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Measuring() && j.ShowsPart(L"Continual Saving"); }, 2 * kStep,
                          "the run-up running"));
    std::vector<OrderReading> readings;
    const bool end = j.WaitFor(
        [&] {
            const std::optional<OrderReading> r = order_reading(j);
            if (r && (readings.empty() || r->speed != readings.back().speed)) {
                readings.push_back(*r);
                if (readings.size() == 2) j.Step("order trend on the ramp");
            }
            return r && std::fabs(r->speed - kTo) <= 0.01 * kTo && readings.size() >= 4;
        },
        2 * kStep, "the order trend at the ramp's end");
    j.Step("order trend at the end");
    std::string all;
    for (const OrderReading& r : readings)
        all += std::to_string(r.speed) + " Hz " + std::to_string(r.amplitude) + " mm/s " + std::to_string(r.phase) + "; ";
    ASSERT_TRUE(end) << all;
    ASSERT_TRUE(a.Stop());
    j.Step("stopped");

    int onTheWay = 0;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const OrderReading& r = readings[i];
        EXPECT_GE(r.speed, 0.99 * kFrom) << i << ": " << all;
        EXPECT_LE(r.speed, 1.01 * kTo) << i << ": " << all;
        const double played = tone_velocity_mm_s(kOrderMv, r.speed);
        EXPECT_NEAR(r.amplitude, played, 0.03 * played) << i << ": " << all;
        EXPECT_NEAR(r.phase, -90.0, 3.0) << i << ": " << all;
        if (i > 0) {
            EXPECT_GE(r.speed, readings[i - 1].speed - 0.01 * kTo) << "a falling speed: " << all;
        }
        if (r.speed < 0.9 * kTo) ++onTheWay;
    }
    EXPECT_GE(onTheWay, 2) << "the order trend read on the way up: " << all;

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// A short spectrum without averaging ("New Advanced", 400 Hz in 200 lines: half a second a
// spectrum, 2 Hz apart) measured over the ramp; its stretch of trend shown as a cascade ("View"
// in the graph's properties): the trend's counter gives the spectra the cascade holds (every one
// of the stretch, fewer than the cascade's limit), and the read-out on the newest, held at the
// end speed, the tone at the running speed (within a line, at order 1) with the played velocity
// within 2 % (the 40 Hz tone falls on a line, where the Hanning window's amplitude is exact; the
// read-out has three digits).
TEST_P(JourneyRunup, TheCascadeHoldsTheRampsSpectra) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kRamp);
    AnalyserSteps a(j, Layout());
    ASSERT_TRUE(new_set(j, L"Spectra"));

    ASSERT_TRUE(new_advanced(j));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(row(Layout(), L"Type")) && j.ShowsKey(L"Save"); }, kStep,
                          "the new measurement's parameters"));
    ASSERT_TRUE(choose(j, Layout(), L"Type", L"spectrum"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(row(Layout(), L"Lines")); }, kStep, "the spectrum's parameters"));
    ASSERT_TRUE(choose(j, Layout(), L"Range [Hz]", L"400"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"fs = 1024 Hz"); }, kStep, "the range of 400 Hz"));
    ASSERT_TRUE(choose(j, Layout(), L"Lines", L"200"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"t = 500 ms"); }, kStep, "200 lines in half a second"));
    const std::optional<double> df = j.NumberAfter(L"df = ");
    ASSERT_TRUE(df.has_value()) << j.ScreenSummary();
    EXPECT_DOUBLE_EQ(*df, 2.0);
    EXPECT_TRUE(j.Shows(L"off")) << "averaging off: " << j.ScreenSummary();
    j.Step("spectrum parameters");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Idle(); }, kStep, "START beside the spectrum"));
    j.Step("ready");

    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Measuring() && j.ShowsPart(L"Continual Saving"); }, 2 * kStep,
                          "the run-up running"));
    // The live spectrum's read-out at its strongest line reaches the held end speed.
    ASSERT_TRUE(j.WaitFor(
        [&] {
            const std::optional<double> f = j.NumberAfter(L"f=");
            return f && std::fabs(*f - kTo) <= *df;
        },
        2 * kStep, "the spectrum's tone at the ramp's end"));
    j.Step("spectrum at the end");
    ASSERT_TRUE(a.Stop());
    j.Step("stopped");

    ASSERT_TRUE(open_newest_trend(j, Layout()));
    j.Step("trend");
    ASSERT_TRUE(open_graph_properties(j, Layout()));
    ASSERT_TRUE(choose(j, Layout(), L"View", L"cascade"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"cascade") && j.Shows(row(Layout(), L"Axis Z")); }, kStep,
                          "the cascade chosen, its depth axis offered"));
    j.Step("cascade chosen");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"cascade") && j.NumberAfter(L"f=").has_value(); }, kStep,
                          "the cascade and its read-out"));
    j.Step("cascade");

    // The trend's counter, "(13/13)" at its newest spectrum.
    const std::optional<ScreenText> counter = j.FindText([](const ScreenText& t) {
        return t.text.ends_with(L")") && t.text.find(L"/") != std::wstring::npos && t.text.find(L"(") != std::wstring::npos;
    });
    ASSERT_TRUE(counter.has_value()) << j.ScreenSummary();
    int at = 0, of = 0;
    const std::size_t open = counter->text.rfind(L'(');
    ASSERT_EQ(std::swscanf(counter->text.c_str() + open, L"(%d/%d)", &at, &of), 2) << host::to_utf8(counter->text);
    EXPECT_EQ(at, of) << "the newest spectrum first";
    EXPECT_GE(of, 4) << "spectra in the cascade: " << host::to_utf8(counter->text);

    const std::optional<double> f = j.NumberAfter(L"f="), order = j.NumberAfter(L"ord="), y = j.NumberAfter(L"Y=");
    ASSERT_TRUE(f && order && y) << j.ScreenSummary();
    EXPECT_NEAR(*f, kTo, *df) << j.ScreenSummary();
    EXPECT_NEAR(*order, 1.0, 0.05) << j.ScreenSummary();
    const double played = tone_velocity_mm_s(kOrderMv, kTo);
    EXPECT_NEAR(*y, played, 0.02 * played) << j.ScreenSummary();

    // The stretch stepped through by the trend's keys, one reading a press: back to its oldest
    // spectrum, the readings' speed falling down the ramp; there the back key does nothing, and
    // forward leads on again. On the soft keys the trend's own arrows (up back, down forward);
    // on the key panel the Control page's Trend pair (its first key back, F6 on a PC; its second
    // forward, F7).
    const auto reading_at = [&]() -> std::optional<int> {
        const std::optional<ScreenText> c = j.FindText([](const ScreenText& t) {
            return t.text.ends_with(L")") && t.text.find(L"/") != std::wstring::npos &&
                   t.text.find(L"(") != std::wstring::npos;
        });
        int k = 0, n = 0;
        if (!c || std::swscanf(c->text.c_str() + c->text.rfind(L'('), L"(%d/%d)", &k, &n) != 2 || n != of)
            return std::nullopt;
        return k;
    };
    // The reading's running speed in the graph's title ("1/1;39.9Hz").
    const auto reading_speed = [&]() -> std::optional<double> {
        for (const ScreenText& t : j.Texts()) {
            const std::size_t semi = t.text.rfind(L';');
            if (semi == std::wstring::npos || !t.text.ends_with(L"Hz")) continue;
            wchar_t* end = nullptr;
            const double v = std::wcstod(t.text.c_str() + semi + 1, &end);
            if (end != t.text.c_str() + semi + 1 && std::wstring(end) == L"Hz") return v;
        }
        return std::nullopt;
    };
    if (Layout() == 2) {
        ASSERT_TRUE(j.PressKey(L"Control"));
        ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Trend"); }, kStep, "the Control page's Trend pair"));
        j.Step("page of Control");
    } else {
        EXPECT_TRUE(j.Shows(L"Trend")) << "the trend's arrows unnamed: " << j.ScreenSummary();
    }
    const UINT back = Layout() == 2 ? VK_F6 : VK_UP, forward = Layout() == 2 ? VK_F7 : VK_DOWN;
    std::optional<double> speed = reading_speed();
    ASSERT_TRUE(speed.has_value()) << j.ScreenSummary();
    const double newest = *speed;
    for (int k = of - 1; k >= 1; --k) {
        const double later = *speed;
        j.Key(back);
        ASSERT_TRUE(j.WaitFor([&] { return reading_at() == k; }, kStep, "reading " + std::to_string(k) + " of the trend"));
        speed = reading_speed();
        ASSERT_TRUE(speed.has_value()) << j.ScreenSummary();
        EXPECT_LE(*speed, later + 0.5) << "a run-up's speed rising back in time, at reading " << k;
    }
    EXPECT_LT(*speed, newest - 2 * *df) << "the stretch's oldest spectrum on the ramp";
    j.Step("oldest spectrum");
    j.Key(back);
    j.Settled();
    EXPECT_EQ(reading_at(), 1) << "a step back from the oldest reading";
    j.Key(forward);
    EXPECT_TRUE(j.WaitFor([&] { return reading_at() == 2; }, kStep, "the second reading again"));

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyRunup, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
