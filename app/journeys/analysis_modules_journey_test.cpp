// The analysis modules as a user meets them: the Pelto screen with its speed pre-run,
// the greasing screen and the motor-current screen, measured from the simulated unit
// whose signal file the journey writes (the machine in front of the user).
//
// What it checks, in order:
// - `JourneyAnalysisModules`: on a signal file the journey writes (a machine at 30 Hz with a 1x
//   tone; a decaying 5 kHz ring; a 50 Hz motor current), the Pelto check (the pre-run's speed
//   chosen among the spectrum's peaks within 0.5 % of the played one, the velocity and the 1x
//   order line within 3 % of the played tone, its phase against the tacho within 3°, the verdict's
//   sentences), the window closed while that speed is chosen, a recording of the machine as
//   Pelto's source (its preview and "Record" key: the preview's keys on the key panel, the active
//   preview on the soft keys, both stepping through the recording's channels, its arrow hints gone
//   while the sensors' list over it has the arrows), the greasing level
//   (at the spectrum's total of the same second while the ring is strong) falling from its 100 %
//   reference through "Grease" to "Greased" (after the Right key a new reading within 6 s, and the
//   next one too, so a held picture fails), channel 2 chosen by the greasing settings key and the
//   run then reading the ring played on channel 2 alone, and the motor-current module opened by its start
//   setting (the line frequency among the current's peaks, the rotor's speed measured on the tacho
//   within 0.5 %, the results, F2 with "Ecc." off on the soft keys, 600 rotor bars typed and
//   refused with the limits' 500 (the row keeping "undef"), a typed rotor-bar count saved and
//   kept, the measurement's time "T:2s" (its phases' spectra) before and after a run, then "Ecc.",
//   "Power Quality", "Rotor", Tab and F10, STOP, the arrows, on the key panel its arrow keys
//   stepping the cursor one line a press, and "Cursor")
// - in all three the keys they share (the arrows while measuring, STOP, Sensors, Global or MENU,
//   out by Main Screen)
// - imperial units chosen by the keys in the global settings, the Pelto velocity and 1x order line
//   then in "ips" at the played mm/s over 25.4
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>
#include <optional>
#include <string>

#include "app/journeys/journey_files_test_util.h"
#include "app/journeys/journey_test_util.h"
#include "app/journeys/module_journey_steps.h"
#include "host/codepage.h"
#include "host/ui/backend.h"

namespace {

namespace fs = std::filesystem;
using namespace journey_testing;

// The number a shown text starts with, when it ends in `suffix` ("5.2mm/s", "30Hz").
std::optional<double> number_before(Journey& j, const std::wstring& suffix) {
    for (const ScreenText& t : j.Texts()) {
        if (t.text.size() <= suffix.size() || t.text.compare(t.text.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        wchar_t* end = nullptr;
        const double v = std::wcstod(t.text.c_str(), &end);
        if (end == t.text.c_str() + (t.text.size() - suffix.size())) return v;
    }
    return std::nullopt;
}

// The number shown right of the label `label` on its line ("NR:" then "30.00").
std::optional<double> number_right_of(Journey& j, const std::wstring& label) {
    const std::vector<ScreenText> texts = j.Texts();
    const auto at = std::find_if(texts.begin(), texts.end(), [&](const ScreenText& t) { return t.text == label; });
    if (at == texts.end()) return std::nullopt;
    std::optional<double> best;
    long nearest = 0;
    for (const ScreenText& t : texts) {
        const long middle = (t.rect.top + t.rect.bottom) / 2;
        if (t.rect.left < at->rect.right || middle < at->rect.top || middle > at->rect.bottom) continue;
        wchar_t* end = nullptr;
        const double v = std::wcstod(t.text.c_str(), &end);
        if (end == t.text.c_str()) continue;
        if (!best || t.rect.left < nearest) {
            best = v;
            nearest = t.rect.left;
        }
    }
    return best;
}

// The machine the journeys measure: the simulated unit's signal file, written into the data
// folder the first start made (it takes effect at the next measurement start).
struct Machine {
    double speedHz = 30.0;
    double orderMv = 10.0;  // 1x on channel 1, RMS at the unit's input
    double phaseDeg = 120.0;
    double noiseMv = 0.2;
    std::string extra;  // further lines (a decaying hit)

    void Write(const fs::path& data) const {
        std::ofstream f(data / "usb_unit_sim.cfg");
        f << "[unit]\nspeed = " << speedHz << "\ntacho = 1\norder0 = 1 " << orderMv << " " << phaseDeg
          << "\nnoise0 = " << noiseMv << "\n"
          << extra;
    }
    // The 1x velocity in mm/s RMS at the default sensor's 100 mV/g.
    double VelocityMmPerS() const { return orderMv / 100.0 * 9.80665 / (2.0 * M_PI * speedHz) * 1000.0; }
};

class JourneyAnalysisModules : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    JourneyOptions Options() const {
        return JourneyOptions::ForLayout(Layout());
    }
    // From the launcher into a module by its icon, its settings dialog left by Save.
    static bool OpenModule(Journey& j, const std::wstring& icon, const std::wstring& settings) {
        if (!j.DoubleTouch(icon)) return false;
        if (!j.WaitForText(settings)) return false;
        j.Step("settings");
        if (!j.Settled(20s)) return false;
        if (j.ShowsKey(L"Save")) {
            if (!j.PressKey(L"Save")) return false;
        } else {
            // The small layouts' dialog opens on its first row's list: Enter takes the value
            // shown, Down goes to the "Save" row, Enter saves.
            j.Key(VK_RETURN);
            j.Key(VK_DOWN);
            j.Key(VK_RETURN);
        }
        // While a recording plays the key panel's first key is the preview's "Record".
        return j.WaitFor([&] { return j.ShowsKey(L"START") || j.ShowsKey(L"Record"); }, 20s, "START of the module");
    }
    // The keys the three module screens share. While measuring: the arrows leave the run
    // going on the same screen (no record preview to scroll with a live unit, so no "Record"
    // key either), STOP ends it. Then, idle: Sensors, and Global (soft keys) or MENU (key
    // panel) open their menus, Escape closes them; `leave` goes out by Main Screen (the key
    // panel's back key).
    bool CommonKeys(Journey& j, const std::wstring& title, bool leave) {
        EXPECT_FALSE(j.ShowsKey(L"Record")) << j.ScreenSummary();
        return (!Measuring(j) || ArrowsAndStop(j, title)) && IdleKeys(j, title, leave);
    }
    bool ArrowsAndStop(Journey& j, const std::wstring& title) {
        for (int k : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) j.Key(k);
        if (!j.Settled(20s)) return false;
        EXPECT_TRUE(Measuring(j) && j.ShowsPart(title)) << "after the arrows: " << j.ScreenSummary();
        j.Step("arrows");
        if (!j.PressKey(L"STOP")) return false;
        if (!j.WaitFor([&] { return Idle(j); }, 30s, "the run stopped by STOP")) return false;
        j.Step("stopped by STOP");
        return true;
    }
    bool IdleKeys(Journey& j, const std::wstring& title, bool leave) {
        auto menu = [&](const std::wstring& key, const std::wstring& row) {
            if (!j.PressKey(key) || !j.WaitForText(row)) return false;
            j.Step(host::to_utf8(key));
            j.Key(VK_ESCAPE);
            return j.WaitFor([&] { return !j.Shows(row) && Idle(j) && j.ShowsPart(title); }, 20s, "the menu closed");
        };
        if (!menu(L"Sensors", L"Tacho / External")) return false;
        if (!(Layout() == 2 ? menu(L"MENU", L"Global Settings") : menu(L"Global", L"Global Settings"))) return false;
        if (!leave) return true;
        // The key panel's back key has no caption: Escape is that key.
        if (Layout() == 2) j.Key(VK_ESCAPE);
        else if (!j.PressKey(L"Main Screen")) return false;
        return j.WaitForText(L"Bump Test");
    }
    static bool Measuring(Journey& j) { return j.ShowsKey(L"STOP") && !j.ShowsKey(L"START"); }
    static bool Idle(Journey& j) { return j.ShowsKey(L"START") && !j.ShowsKey(L"STOP"); }

    // START with the speed pre-run: the choice among the vibration spectrum's peaks offers the
    // played speed (within 0.5 %), which is chosen; the run then starts.
    static bool StartWithTheSpeed(Journey& j, const Machine& m, double& chosen) {
        if (!j.PressKey(L"START")) return false;
        if (!j.WaitForText(L"Speed entry required [Hz]", 60s)) return false;
        j.Step("speed choice");
        std::optional<ScreenText> best;
        double bestError = 1e9;
        for (const ScreenText& t : j.Texts()) {
            wchar_t* end = nullptr;
            const double v = std::wcstod(t.text.c_str(), &end);
            if (end == t.text.c_str() || *end != 0 || !(v > 0)) continue;
            if (std::fabs(v - m.speedHz) < bestError) {
                bestError = std::fabs(v - m.speedHz);
                best = t;
                chosen = v;
            }
        }
        EXPECT_TRUE(best.has_value()) << "no speed offered: " << j.ScreenSummary();
        if (!best) return false;
        EXPECT_LE(bestError, 0.005 * m.speedHz) << "the nearest speed offered, " << chosen << " Hz, for a machine at "
                                                << m.speedHz << " Hz: " << j.ScreenSummary();
        if (!j.Touch(best->text)) return false;
        j.Key(VK_RETURN);
        return j.WaitFor([&] { return Measuring(j); }, 30s, "the run after the speed's choice");
    }
};

// The Pelto check of a machine at 30 Hz with a 1x unbalance: the pre-run's speed, the
// velocity and the order line read the played tone (the line's phase against the tacho),
// the verdict reads as sentences; the common keys, STOP, out by Main Screen.
TEST_P(JourneyAnalysisModules, PeltoReadsTheMachinesSpeedVelocityAndOrder) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    j.Step("launcher");
    const Machine m;
    m.Write(j.DataFolder());
    ASSERT_TRUE(OpenModule(j, L"PELTO", L"PELTO Settings"));
    j.Step("pelto");
    double chosen = 0;
    ASSERT_TRUE(StartWithTheSpeed(j, m, chosen));

    const double v = m.VelocityMmPerS();
    // The speed shown, the overall velocity and the 1x order line's amplitude ("5.20 mm/s RMS; 45°").
    ASSERT_TRUE(j.WaitFor([&] { return number_before(j, L"mm/s").has_value(); }, 30s, "the velocity"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"mm/s RMS;") && !j.ShowsPart(L"- mm/s RMS"); }, 20s,
                          "the order line's amplitude"));
    j.Step("pelto reading");
    // While it measures, the order line's header gives the run's speed ("1/1;30.00Hz"), not "-Hz".
    if (Measuring(j)) {
        const auto header = j.FindText([&](const ScreenText& t) { return contains(t, L";") && contains(t, L"Hz"); });
        ASSERT_TRUE(header.has_value()) << j.ScreenSummary();
        const std::size_t at = header->text.rfind(L';');
        EXPECT_NEAR(std::wcstod(header->text.c_str() + at + 1, nullptr), m.speedHz, 0.005 * m.speedHz)
            << host::to_utf8(header->text);
    }
    const std::optional<double> speedShown = number_before(j, L"Hz");
    ASSERT_TRUE(speedShown.has_value()) << j.ScreenSummary();
    EXPECT_NEAR(*speedShown, m.speedHz, 0.005 * m.speedHz) << j.ScreenSummary();
    EXPECT_NEAR(*number_before(j, L"mm/s"), v, 0.03 * v) << j.ScreenSummary();
    const auto order = j.FindText([&](const ScreenText& t) { return contains(t, L"mm/s RMS;"); });
    ASSERT_TRUE(order.has_value());
    EXPECT_NEAR(std::wcstod(order->text.c_str(), nullptr), v, 0.03 * v) << host::to_utf8(order->text);
    // Its phase against the tacho pulse: the played tone's, less the integration's 90° (the
    // acceleration's cosine read as a velocity).
    const std::size_t semicolon = order->text.find(L';');
    wchar_t* end = nullptr;
    const double phase = std::wcstod(order->text.c_str() + semicolon + 1, &end);
    ASSERT_NE(end, order->text.c_str() + semicolon + 1) << "no phase: " << host::to_utf8(order->text);
    EXPECT_LE(std::fabs(std::remainder(phase - (m.phaseDeg - 90.0), 360.0)), 3.0) << host::to_utf8(order->text);
    // A verdict is shown, its sentences with their blanks.
    const auto verdict = j.FindText([&](const ScreenText& t) { return contains(t, L"Machine"); });
    ASSERT_TRUE(verdict.has_value()) << j.ScreenSummary();
    EXPECT_FALSE(std::regex_search(host::to_utf8(verdict->text), std::regex("[,.][A-Za-z]"))) << host::to_utf8(verdict->text);

    ASSERT_TRUE(CommonKeys(j, L"PELTO", true));
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// Imperial units chosen by the keys in the global settings (the seventh row, Units, its list
// opened by Enter, "imperial" below "metric"): the Pelto check then reads the velocity and the
// 1x order line in inches a second ("ips"), the played tone's mm/s over 25.4.
TEST_P(JourneyAnalysisModules, PeltoInImperialUnitsReadsInchesPerSecond) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    const Machine m;
    m.Write(j.DataFolder());
    if (Layout() == 2) {
        ASSERT_TRUE(j.PressKey(L"MENU"));
    } else {
        j.Key(VK_F8);
    }
    ASSERT_TRUE(j.DoubleTouch(L"Global Settings"));
    const std::wstring units = Layout() == 2 ? L"Units" : L"Units:";
    const auto unitsShown = [&] {
        const std::vector<ScreenText> texts = j.Texts();
        const auto label = std::find_if(texts.begin(), texts.end(), [&](const ScreenText& t) { return t.text == units; });
        if (label == texts.end()) return std::wstring();
        for (const ScreenText& t : texts) {
            const long middle = (t.rect.top + t.rect.bottom) / 2;
            if (t.rect.left > label->rect.right && middle >= label->rect.top && middle <= label->rect.bottom) return t.text;
        }
        return std::wstring();
    };
    ASSERT_TRUE(j.WaitFor([&] { return unitsShown() == L"metric"; }, 20s, "the Units row, metric"));
    for (int row = 0; row < 6; ++row) j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"imperial"); }, 20s, "the units' list"));
    j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return unitsShown() == L"imperial"; }, 20s, "imperial taken by Enter"));
    j.Step("imperial by keys");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitForText(L"Bump Test"));

    ASSERT_TRUE(OpenModule(j, L"PELTO", L"PELTO Settings"));
    double chosen = 0;
    ASSERT_TRUE(StartWithTheSpeed(j, m, chosen));
    const double v = m.VelocityMmPerS() / 25.4;
    ASSERT_TRUE(j.WaitFor([&] { return number_before(j, L"ips").has_value(); }, 30s, "the velocity in ips"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"ips RMS;") && !j.ShowsPart(L"- ips RMS"); }, 20s,
                          "the order line's amplitude in ips"));
    j.Step("pelto in inches");
    EXPECT_FALSE(j.ShowsPart(L"mm/s")) << j.ScreenSummary();
    EXPECT_NEAR(*number_before(j, L"ips"), v, 0.03 * v) << j.ScreenSummary();
    const auto order = j.FindText([&](const ScreenText& t) { return contains(t, L"ips RMS;"); });
    ASSERT_TRUE(order.has_value());
    EXPECT_NEAR(std::wcstod(order->text.c_str(), nullptr), v, 0.03 * v) << host::to_utf8(order->text);
    if (Measuring(j)) {
        ASSERT_TRUE(j.PressKey(L"STOP"));
        ASSERT_TRUE(j.WaitFor([&] { return Idle(j); }, 30s, "the run stopped"));
    }
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// A recording of the machine as the source: the Pelto screen shows the record's preview and,
// only now, its "Record" key. On the key panel "Record" turns the keys to the preview's (the
// "Channel" pair steps through the recording's channels, the back key gives the screen's keys
// back); on the soft keys it makes the preview active, where Up and Down step through the
// channels, and a second press inactive again, where Up leaves the channel.
TEST_P(JourneyAnalysisModules, PeltoRecordKeyStepsThroughTheRecordingsChannels) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    Machine().Write(j.DataFolder());
    ASSERT_TRUE(journey_steps::open_module(j, L"Recorder"));
    ASSERT_TRUE(j.WaitForText(L"Project List"));
    ASSERT_TRUE(journey_steps::record_seconds(j, Layout(), L"Recorder01", 3));
    ASSERT_TRUE(journey_steps::back_to_launcher(j));
    ASSERT_TRUE(journey_steps::choose_signal_source(j, Layout(), L"Recorder01"));
    ASSERT_TRUE(OpenModule(j, L"PELTO", L"PELTO Settings"));
    const auto on_channel = [&](int c) {
        return j.ShowsPart(L"Recorder01 - AC " + std::to_wstring(c) + L" ");
    };
    // Another of the recording's channels in the preview (the tacho's, a DC one).
    const auto on_another_channel = [&] { return j.ShowsPart(L"Recorder01 - ") && !on_channel(1); };
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Record") && on_channel(1); }, 20s,
                          "the Record key and the recording's preview on channel 1"));
    j.Step("pelto on a recording");
    ASSERT_TRUE(j.PressKey(L"Record"));
    if (Layout() == 2) {
        // The preview's keys: the channel pair (its keys F4 and F5 of the panel) and Mute.
        ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Channel") && j.ShowsKey(L"Mute") && !j.ShowsKey(L"Record"); },
                              20s, "the preview's keys"));
        j.Step("preview keys");
        j.Key(VK_F4);
        ASSERT_TRUE(j.WaitFor(on_another_channel, 20s, "the previous channel by the pair's first key"));
        j.Step("another channel");
        j.Key(VK_F5);
        ASSERT_TRUE(j.WaitFor([&] { return on_channel(1); }, 20s, "channel 1 again by the pair's second key"));
        // The back key leaves the preview's keys, not the screen.
        j.Key(VK_ESCAPE);
        ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Record") && !j.ShowsKey(L"Mute"); }, 20s,
                              "the screen's keys again"));
        EXPECT_TRUE(j.ShowsPart(L"PELTO")) << j.ScreenSummary();
    } else {
        ASSERT_TRUE(j.Settled(20s));
        // The active preview names its arrows; the sensors' list over it takes them, and the
        // preview's hints go while it is open and come back after.
        const auto previewHints = [&] { return j.Shows(L"Select Ch.") || j.Shows(L"Cursor"); };
        EXPECT_TRUE(previewHints()) << j.ScreenSummary();
        ASSERT_TRUE(j.PressKey(L"Sensors"));
        ASSERT_TRUE(j.WaitForText(L"Tacho / External"));
        ASSERT_TRUE(j.Settled(20s));
        j.Step("sensors over the active preview");
        EXPECT_FALSE(previewHints()) << "the preview's hints beside the list's arrows: " << j.ScreenSummary();
        j.Key(VK_ESCAPE);
        ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Tacho / External") && previewHints(); }, 20s,
                              "the list closed, the preview's hints back"));
        j.Key(VK_UP);
        ASSERT_TRUE(j.WaitFor(on_another_channel, 20s, "the previous channel by Up in the active preview"));
        j.Step("another channel");
        j.Key(VK_DOWN);
        ASSERT_TRUE(j.WaitFor([&] { return on_channel(1); }, 20s, "channel 1 again by Down"));
        ASSERT_TRUE(j.PressKey(L"Record"));
        ASSERT_TRUE(j.Settled(20s));
        j.Key(VK_UP);
        ASSERT_TRUE(j.Settled(20s));
        EXPECT_TRUE(on_channel(1)) << "the inactive preview keeps its channel: " << j.ScreenSummary();
    }
    // Out by Main Screen (the key panel's back key, Escape).
    if (Layout() == 2) j.Key(VK_ESCAPE);
    else ASSERT_TRUE(j.PressKey(L"Main Screen"));
    ASSERT_TRUE(j.WaitForText(L"Bump Test"));
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// The program's window closed while the pre-run's speed is being chosen: the program ends
// (the screen closed under the choice does not take the detection with it).
TEST_P(JourneyAnalysisModules, WindowClosedWhileTheSpeedIsChosenEndsTheProgram) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    Machine().Write(j.DataFolder());
    ASSERT_TRUE(OpenModule(j, L"PELTO", L"PELTO Settings"));
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitForText(L"Speed entry required [Hz]", 60s));
    j.Step("speed choice");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// The level line "<current> g / <percent>% of <reference> g".
struct LevelLine {
    double current = 0, reference = 0;
    int percent = 0;
};
// The verdict "Grease" with its blinking dots (none to four, a step each tick).
bool shows_grease(Journey& j) {
    return j.FindText([](const ScreenText& t) {
               return t.text.rfind(L"Grease", 0) == 0 && t.text.find_first_not_of(L'.', 6) == std::wstring::npos;
           }).has_value();
}

std::optional<LevelLine> level_line(Journey& j) {
    static const std::wregex line(L"([0-9.]+) g / ([0-9]+)% of ([0-9.]+) g");
    for (const ScreenText& t : j.Texts()) {
        std::wsmatch m;
        if (!std::regex_search(t.text, m, line)) continue;
        LevelLine l;
        l.current = std::stod(m[1].str());
        l.percent = std::stoi(m[2].str());
        l.reference = std::stod(m[3].str());
        return l;
    }
    return std::nullopt;
}

// Greasing a bearing: its noise (a decaying 5 kHz ring) falls while the grease goes in. The
// first level is the reference (100 %); the percentage follows the level down through "Grease"
// to "Greased", also after the Right key; the common keys, STOP, out by Main Screen.
TEST_P(JourneyAnalysisModules, GreasingFollowsTheFallingLevelToGreased) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    Machine m;
    m.extra = "burst0 = 5000 200 2 1000\n";
    m.Write(j.DataFolder());
    ASSERT_TRUE(OpenModule(j, L"Mavel", L"Mavel Settings"));
    j.Step("greasing");
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return Measuring(j) && level_line(j).has_value(); }, 30s, "the first level"));
    std::optional<LevelLine> first = level_line(j);
    j.Step("first level");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->percent, 100) << j.ScreenSummary();
    // The ring (2 g peak, 1.41 g RMS at its start, decaying by e^(-t/2 s)) gives a one-second RMS of at most
    // 1.41 g * sqrt(1 - e^-1) = 1.12 g, over its first second; a peak or a level read as its square is out.
    EXPECT_GT(first->reference, 0.24) << j.ScreenSummary();
    EXPECT_LT(first->reference, 1.12 * 1.03) << j.ScreenSummary();
    // 100 % is far above a third of the reference: the operator is told to grease on.
    EXPECT_TRUE(shows_grease(j) && !j.Shows(L"Greased")) << j.ScreenSummary();
    // The percentage is the current level's share of the reference, as the line shows them.
    auto consistent = [](const LevelLine& l) {
        return l.reference > 0 && std::abs(l.percent - 100.0 * l.current / l.reference) <= 1.5;
    };
    EXPECT_TRUE(consistent(*first)) << j.ScreenSummary();
    // The level is the RMS of the second the spectrum below shows too: while the ring is strong
    // the spectrum's total ("tot=", with the machine's 0.1 g at 30 Hz adding under 2 %) reads it.
    // A level read as the ring's peak, or scaled otherwise, is out.
    EXPECT_TRUE(j.WaitFor(
        [&] {
            const std::optional<LevelLine> l = level_line(j);
            const std::optional<double> total = j.NumberAfter(L"tot=");
            return l && total && l->current >= 0.3 && std::fabs(l->current - *total) <= 0.03 * *total;
        },
        20s, "the level at the spectrum's total"))
        << j.ScreenSummary();
    // The cursor, not moved, reads the ring's line, not 0 Hz.
    const std::optional<double> cursorHz = j.NumberAfter(L"f=");
    ASSERT_TRUE(cursorHz.has_value()) << j.ScreenSummary();
    EXPECT_NEAR(*cursorHz, 5000.0, 100.0) << j.ScreenSummary();

    ASSERT_TRUE(j.WaitFor([&] { auto l = level_line(j); return l && l->percent < 90; }, 20s, "the level to fall"));
    const LevelLine falling = *level_line(j);
    j.Step("falling");
    EXPECT_TRUE(consistent(falling)) << j.ScreenSummary();
    // "Greased" only at a third of the reference or below (or a level under 0.24 g).
    if (falling.percent > 34 && falling.current >= 0.25) {
        EXPECT_FALSE(j.Shows(L"Greased")) << j.ScreenSummary();
    }
    EXPECT_NEAR(falling.reference, first->reference, 1e-9) << "the reference stays the first level";
    // The Right key does not hold the picture: a new reading comes within a few seconds (a
    // reading a second; a picture held for 15 s misses the bound even under load), the next one
    // after it as well, and the level goes on falling to "Greased".
    auto shown = [&] {
        const std::optional<ScreenText> t = j.FindText([](const ScreenText& t) { return contains(t, L"% of "); });
        return t ? t->text : std::wstring();
    };
    j.Key(VK_RIGHT);
    for (int reading = 0; reading < 2; ++reading) {
        const std::wstring before = shown();
        ASSERT_TRUE(j.WaitFor([&] { return level_line(j).has_value() && shown() != before; }, 6s,
                              "a new reading after Right"))
            << reading;
    }
    ASSERT_TRUE(j.WaitFor([&] { auto l = level_line(j); return l && l->percent < falling.percent && j.Shows(L"Greased"); },
                          20s, "the level to go on falling to Greased after Right"));
    j.Step("greased");
    const LevelLine greased = *level_line(j);
    EXPECT_TRUE(consistent(greased)) << j.ScreenSummary();
    EXPECT_TRUE(greased.percent <= 34 || greased.current < 0.24) << j.ScreenSummary();

    ASSERT_TRUE(CommonKeys(j, L"% of", true));
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// The greasing settings key (F7 on the soft keys, the key panel's settings key) with channel 2
// chosen in its dialog: the status line names AC 2, and the run measures the ring played on
// channel 2 alone (channel 1 plays only the machine's 0.1 g at 30 Hz, far under the ring).
TEST_P(JourneyAnalysisModules, GreasingSettingsKeyMovesTheMeasurementToTheChosenChannel) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    Machine m;
    m.extra = "burst1 = 5000 200 2 1000\n";
    m.Write(j.DataFolder());
    ASSERT_TRUE(OpenModule(j, L"Mavel", L"Mavel Settings"));
    EXPECT_TRUE(j.Shows(L"AC 1")) << j.ScreenSummary();
    if (Layout() == 2) ASSERT_TRUE(j.PressKey(L"Mavel Settings"));
    else j.Key(VK_F7);
    const std::wstring row = Layout() == 2 ? L"Channel" : L"Channel:";
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(row) && j.Shows(L"4"); }, 20s, "the channel's list"));
    ASSERT_TRUE(j.Settled(20s));
    // The dialog opens on its row's list: Down to 2, Enter takes it, then Save.
    j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return text_beside(j, row) == L"2"; }, 20s, "channel 2 in its row"));
    j.Step("channel 2 chosen");
    if (j.ShowsKey(L"Save")) {
        ASSERT_TRUE(j.PressKey(L"Save"));
    } else {
        j.Key(VK_DOWN);
        j.Key(VK_RETURN);
    }
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(row) && j.Shows(L"AC 2") && Idle(j); }, 20s, "the screen on AC 2"));
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return Measuring(j) && level_line(j).has_value(); }, 30s, "the first level"));
    j.Step("greasing on channel 2");
    const LevelLine first = *level_line(j);
    // The ring's one-second RMS (see the falling level's journey), not channel 1's machine.
    EXPECT_GT(first.reference, 0.24) << j.ScreenSummary();
    EXPECT_LT(first.reference, 1.12 * 1.03) << j.ScreenSummary();
    const std::optional<double> cursorHz = j.NumberAfter(L"f=");
    ASSERT_TRUE(cursorHz.has_value()) << j.ScreenSummary();
    EXPECT_NEAR(*cursorHz, 5000.0, 100.0) << "the ring's line: " << j.ScreenSummary();
    ASSERT_TRUE(j.PressKey(L"STOP"));
    ASSERT_TRUE(j.WaitFor([&] { return Idle(j); }, 30s, "the run stopped"));
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// The motor-current module opened at the start (its start setting, as an instrument set up for
// it opens), on the simulated unit playing the signal file the test writes.
JourneyOptions motor_current_start(JourneyOptions o, const Machine& m) {
    o.prepare = [m](const fs::path& work) {
        const fs::path data = work / "data";
        fs::create_directories(data);
        m.Write(data);
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
        std::ofstream f(data / "QM7.cfg");
        f << "[USB SERIAL]\nlibrary=" << (program / "libk2_usb_unit_sim.so").string()
          << "\nsimulator file=" << (data / "usb_unit_sim.cfg").string() << "\n[globals]\nopen=mcsa\n";
    };
    return o;
}

// START in the motor-current module: the pre-run offers the 50 Hz line among the current
// spectrum's peaks, which is chosen.
bool StartOnTheLine(Journey& j) {
    if (!j.PressKey(L"START") || !j.WaitForText(L"Line frequency entry required [Hz]", 60s)) return false;
    j.Step("line frequency choice");
    std::optional<ScreenText> line;
    for (const ScreenText& t : j.Texts()) {
        wchar_t* end = nullptr;
        const double v = std::wcstod(t.text.c_str(), &end);
        if (end != t.text.c_str() && *end == 0 && std::fabs(v - 50.0) <= 0.25) line = t;
    }
    EXPECT_TRUE(line.has_value()) << "50 Hz not offered: " << j.ScreenSummary();
    if (!line || !j.Touch(line->text)) return false;
    j.Key(VK_RETURN);
    return true;
}

// A motor on a 50 Hz line: the pre-run offers the line frequency among the current spectrum's
// peaks and measures the speed on the tacho (the rotor's speed reads the played one); without
// rotor bars "Ecc." is off, yet F2 shows the eccentricity view and F10 the rotor view again;
// typed rotor bars are kept and turn "Ecc." on; "Power Quality" (Tab) and "Rotor" switch the
// views; STOP ends a run; the arrows leave the cursor, "Cursor" hides and shows its read-out;
// the common keys, out by Main Screen.
TEST_P(JourneyAnalysisModules, MotorCurrentDetectsTheLineAndSwitchesViewsByKeys) {
    Machine m;
    m.orderMv = 0.0;
    m.extra = "sine0 = 50 100\nsine1 = 50 100\nsine2 = 50 100\n";
    Journey j(motor_current_start(Options(), m));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher(L"MCSA Settings"));
    j.Step("settings");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START") && j.Shows(L"MCSA Rotor"); }, 20s, "the rotor view"));
    j.Step("rotor view");

    ASSERT_TRUE(StartOnTheLine(j));
    // The speed: the pre-run measures it on the tacho (no box, nothing typed); then the run
    // starts and ends by itself.
    ASSERT_TRUE(j.WaitFor([&] { return Measuring(j) || j.Shows(L"Speed could not be measured"); }, 60s,
                          "the run, or the box that the speed was not measured"));
    ASSERT_FALSE(j.Shows(L"Speed could not be measured")) << "a tacho at " << m.speedHz << " Hz played";
    ASSERT_TRUE(j.WaitFor([&] { return Idle(j) && !j.ShowsPart(L"No Data"); }, 60s, "the run's results"));
    j.Step("results");
    // The currents read the played 100 mV at the channels' 10 mV/A, the line its 50 Hz, the
    // rotor's speed the tacho's.
    EXPECT_TRUE(j.ShowsPart(L"49.99") || j.Shows(L"50.00")) << j.ScreenSummary();
    // Each phase's RMS current: the number left of its unit "A" on the same row.
    int currents = 0;
    const std::vector<ScreenText> texts = j.Texts();
    for (const ScreenText& unit : texts) {
        if (unit.text != L"A") continue;
        std::optional<double> value;
        long nearest = 0;
        for (const ScreenText& t : texts) {
            const long middle = (t.rect.top + t.rect.bottom) / 2;
            if (t.rect.right > unit.rect.left || middle < unit.rect.top || middle > unit.rect.bottom) continue;
            wchar_t* end = nullptr;
            const double v = std::wcstod(t.text.c_str(), &end);
            if (end == t.text.c_str() || *end != 0) continue;
            if (!value || t.rect.right > nearest) value = v, nearest = t.rect.right;
        }
        if (!value) continue;
        ++currents;
        EXPECT_NEAR(*value, 10.0, 0.2) << "the played 100 mV at 10 mV/A: " << j.ScreenSummary();
    }
    EXPECT_EQ(currents, 3) << "one RMS current per phase: " << j.ScreenSummary();
    const std::optional<double> rotor = number_right_of(j, L"NR:");
    ASSERT_TRUE(rotor.has_value()) << j.ScreenSummary();
    EXPECT_NEAR(*rotor, m.speedHz, 0.005 * m.speedHz) << j.ScreenSummary();
    // The current spectrum on its decibel scale is labelled so, not with the linear unit.
    EXPECT_TRUE(j.ShowsPart(L"dB (A RMS")) << j.ScreenSummary();
    // The measurement's time: the reading waits for the phases' spectra (25600 lines up to
    // 12800 Hz: 2 s), whatever the coarser main spectrum's own length.
    EXPECT_TRUE(j.ShowsPart(L"mcsa T:2s")) << j.ScreenSummary();

    if (Layout() != 2) {
        // The soft keys: F2 is the key of "Ecc.", F10 the rotor view's.
        j.Key(VK_F2);
        ASSERT_TRUE(j.WaitForText(L"MCSA Eccentricity")) << "F2 with the Ecc. button off";
        j.Step("eccentricity view");
        j.Key(VK_F10);
        ASSERT_TRUE(j.WaitForText(L"MCSA Rotor"));
    }
    // The settings: F7 on the soft keys, the key panel's settings key on layout 2.
    if (Layout() == 2) {
        ASSERT_TRUE(j.PressKey(L"MCSA Settings"));
    } else {
        j.Key(VK_F7);
    }
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Rotor Bars"); }, 20s, "the settings dialog"));
    for (int i = 0; i < 5; ++i) j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"user"); }, 20s, "the rotor bars' choices"));
    j.Step("rotor bars choices");
    // A count above the limits' 500 is refused with the limit; the row keeps its old value.
    j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.Settled(20s));
    j.Type(L"600");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Rotor Bars: must be less or equal to 500"); }, 20s,
                          "the box refusing 600 rotor bars"));
    j.Step("rotor bars above the limit");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return !j.ShowsPart(L"must be less") && j.ShowsPart(L"Rotor Bars"); }, 20s,
                          "the box answered, the dialog again"));
    EXPECT_FALSE(j.Shows(L"600")) << j.ScreenSummary();
    EXPECT_TRUE(j.Shows(L"undef")) << j.ScreenSummary();
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"user"); }, 20s, "the rotor bars' choices again"));
    j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.Settled(20s));
    j.Type(L"28");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"28"); }, 20s, "the typed rotor bars in their row"));
    j.Step("rotor bars typed");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return !j.ShowsPart(L"Rotor Bars") || j.ShowsPart(L"invalid value"); }, 20s,
                          "the dialog to close"));
    EXPECT_FALSE(j.ShowsPart(L"invalid value")) << j.ScreenSummary();
    j.Step("saved");
    if (j.ShowsPart(L"invalid value")) j.Key(VK_RETURN);
    // Taken and kept: the dialog opened again shows them.
    // The settings: F7 on the soft keys, the key panel's settings key on layout 2.
    if (Layout() == 2) {
        ASSERT_TRUE(j.PressKey(L"MCSA Settings"));
    } else {
        j.Key(VK_F7);
    }
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Rotor Bars"); }, 20s, "the settings dialog again"));
    EXPECT_TRUE(j.Shows(L"28")) << j.ScreenSummary();
    j.Step("settings kept");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return !j.ShowsPart(L"Rotor Bars") && Idle(j); }, 20s, "the dialog closed"));

    // With rotor bars "Ecc." is on and shows the eccentricity view; "Power Quality" (Tab on the
    // soft keys) its own; "Rotor" (F10) the rotor view again.
    ASSERT_TRUE(j.PressKey(L"Ecc."));
    ASSERT_TRUE(j.WaitForText(L"MCSA Eccentricity"));
    j.Step("eccentricity by its key");
    EXPECT_TRUE(j.ShowsPart(L"mcsa T:2s")) << j.ScreenSummary();
    ASSERT_TRUE(j.PressKey(L"Power Quality"));
    ASSERT_TRUE(j.WaitForText(L"MCSA Power Quality"));
    j.Step("power quality");
    ASSERT_TRUE(j.PressKey(L"Rotor"));
    ASSERT_TRUE(j.WaitForText(L"MCSA Rotor"));
    if (Layout() != 2) {
        j.Key(VK_TAB);
        ASSERT_TRUE(j.WaitForText(L"MCSA Power Quality")) << "Tab";
        j.Key(VK_F10);
        ASSERT_TRUE(j.WaitForText(L"MCSA Rotor"));
    }
    // A run with the new settings (it now lasts 2 s): STOP ends it.
    ASSERT_TRUE(StartOnTheLine(j));
    ASSERT_TRUE(j.WaitFor([&] { return Measuring(j); }, 60s, "the second run"));
    ASSERT_TRUE(j.PressKey(L"STOP"));
    ASSERT_TRUE(j.WaitFor([&] { return Idle(j); }, 30s, "the run stopped by STOP"));
    j.Step("stopped by STOP");
    EXPECT_TRUE(j.ShowsPart(L"mcsa T:2s")) << j.ScreenSummary();
    // A whole run, then the cursor: the arrow keys are taken and leave the view and its
    // cursor's read-out as they are; the key panel's "Cursor" hides the read-out and shows it
    // again.
    ASSERT_TRUE(StartOnTheLine(j));
    ASSERT_TRUE(j.WaitFor([&] { return Measuring(j); }, 60s, "the third run"));
    ASSERT_TRUE(j.WaitFor([&] { return Idle(j) && j.ShowsPart(L"f=") && !j.ShowsPart(L"No Data"); }, 60s,
                          "the third run's results with the cursor's read-out"));
    const auto readout = [&] {
        const auto t = j.FindText([](const ScreenText& x) { return contains(x, L"f=") && contains(x, L"Y="); });
        return t ? t->text : std::wstring();
    };
    const std::wstring before = readout();
    // The cursor, not moved, reads the played 50 Hz line, not 0 Hz.
    const std::optional<double> lineHz = j.NumberAfter(L"f=");
    ASSERT_TRUE(lineHz.has_value()) << j.ScreenSummary();
    EXPECT_NEAR(*lineHz, 50.0, 1.0) << j.ScreenSummary();
    for (int k : {VK_RIGHT, VK_LEFT, VK_UP, VK_DOWN}) j.Key(k);
    ASSERT_TRUE(j.Settled(20s));
    EXPECT_TRUE(j.Shows(L"MCSA Rotor") && readout() == before) << j.ScreenSummary();
    if (Layout() == 2) {
        // The navigation panel's right and left keys (pictures of arrows, the PC's arrows) step
        // the cursor one line a press: two steps right go equally far, two left come back.
        const std::optional<double> f0 = j.NumberAfter(L"f=");
        ASSERT_TRUE(f0.has_value()) << j.ScreenSummary();
        std::vector<double> f{*f0};
        for (int k : {VK_RIGHT, VK_RIGHT, VK_LEFT, VK_LEFT}) {
            const std::wstring shown = readout();
            j.Key(k);
            ASSERT_TRUE(j.WaitFor([&] { return readout() != shown; }, 20s, "the cursor to step")) << k;
            f.push_back(j.NumberAfter(L"f=").value_or(-1.0));
        }
        j.Step("cursor stepped");
        const double step = f[1] - f[0];
        EXPECT_GT(step, 0.0) << ::testing::PrintToString(f);
        EXPECT_NEAR(f[2] - f[1], step, 1e-6 + 0.01 * step) << ::testing::PrintToString(f);
        EXPECT_NEAR(f[3], f[1], 1e-6) << ::testing::PrintToString(f);
        EXPECT_NEAR(f[4], f[0], 1e-6) << ::testing::PrintToString(f);
        ASSERT_TRUE(j.PressKey(L"Cursor"));
        ASSERT_TRUE(j.WaitFor([&] { return readout().empty(); }, 20s, "the cursor's read-out hidden"));
        j.Step("cursor off");
        ASSERT_TRUE(j.PressKey(L"Cursor"));
        ASSERT_TRUE(j.WaitFor([&] { return !readout().empty(); }, 20s, "the cursor's read-out again"));
    }
    ASSERT_TRUE(IdleKeys(j, L"MCSA", true));
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyAnalysisModules, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
