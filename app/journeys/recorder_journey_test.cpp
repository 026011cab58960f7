// The recorder as a user works with it, on each key layout: a spectrum measured
// live in the analyser; a new recording set to 5 s, recorded from the
// simulated unit with its live graph, the unit's speed and its duration in the status bar,
// shown in the preview over the record's seconds, a selection made there by the arrow keys saved as a
// recording of its own (its blocks and its RMS); the recording
// played as the signal source gives the analyser the live spectrum again; the
// exports to WAV (read by sox) and CSV (read by numpy) hold the recorded
// signal; and leaving the recorder gives the source chosen before back.
//
// What it checks, in order:
// - `JourneyRecorder`: a live spectrum, a new 5 s recording of the unit (its live graph, speed and
//   duration, read twice two seconds apart while recording: it counts up), the preview over the
//   record's seconds (read whole once its picture stands still; "Close Project" on one key only),
//   a selection made there by held arrow keys and saved (its blocks against the selection's start
//   and length, its RMS at the tone), the recording as the signal source (the played spectrum
//   within 0.1 dB of the live one), the exports to WAV (sox) and CSV (numpy) within 0.1 %, a
//   recording made while a recording is the source, the source given back on leaving
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <cmath>
#include <cwchar>
#include <optional>
#include <string>

#include "app/journeys/module_journey_steps.h"
#include "host/codepage.h"
#include "testsupport/wait_until.h"

namespace {

using namespace journey_steps;

class JourneyRecorder : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    JourneyOptions Options() const {
        return JourneyOptions::ForLayout(Layout());
    }

    // In the analyser: a new project "Pump" with one ISO spectrum in its set, START showing.
    bool NewSpectrumProject(Journey& j) {
        if (!open_module(j, L"Analyzer") || !j.WaitForText(L"Project List")) return false;
        if (!open_module_menu(j, Layout(), L"Project") || !j.DoubleTouch(L"New")) return false;
        if (!j.WaitForText(L"Enter the set name.")) return false;
        j.Type(L"Pump");
        j.Key(VK_RETURN);
        if (!j.WaitFor([&] { return j.Shows(L"Pump") && !j.Shows(L"Enter the set name."); }, 20s,
                       "the new project in its list"))
            return false;
        j.Key(VK_RETURN);
        if (!j.WaitFor([&] { return j.ShowsKey(L"Meas") && j.Shows(L"Actual"); }, 20s, "the empty set")) return false;
        if (!j.PressKey(L"Meas") || !j.DoubleTouch(L"New Basic") || !j.DoubleTouch(L"ISO SPECTRUM")) return false;
        if (!j.PressKey(L"Save")) return false;
        return j.WaitFor([&] { return j.ShowsKey(L"START"); }, 20s, "START beside the new spectrum");
    }

    // START in the analyser's set until the spectrum's read-out stands on its strongest line after
    // four averages, then STOP: that line's frequency and level. While a recording plays, the
    // key panel's first key is the recording's ("Record"): its Enter and back keys start and stop.
    static bool MeasureSpectrumPeak(Journey& j, double& f, double& y, const std::string& step) {
        if (j.ShowsKey(L"START")) {
            if (!j.PressKey(L"START")) return false;
        } else {
            j.Key(VK_RETURN);
        }
        if (!j.WaitFor([&] { return j.ShowsPart(L"Measuring"); }, 60s, "the run")) return false;
        if (!j.WaitFor(
                [&] {
                    return j.ShowsPart(L"4/4") && j.NumberAfter(L"f=").has_value() &&
                           j.NumberAfter(L"Y=").has_value();
                },
                60s, "the spectrum's four averages and its read-out"))
            return false;
        f = j.NumberAfter(L"f=").value_or(0.0);
        y = j.NumberAfter(L"Y=").value_or(0.0);
        j.Step(step);
        if (j.ShowsPart(L"Measuring")) {
            if (j.ShowsKey(L"STOP")) {
                if (!j.PressKey(L"STOP")) return false;
            } else {
                j.Key(VK_ESCAPE);
            }
        }
        return j.WaitFor([&] { return !j.ShowsPart(L"Measuring"); }, 30s, "the run stopped");
    }

    // The preview's part of the screen: from its header ("Cursor: ..." left, "Length: ..." right)
    // down to the seconds' unit under its lowest graph.
    static std::optional<CRect> PreviewArea(Journey& j) {
        const std::vector<ScreenText> texts = j.Texts();
        const ScreenText *cursor = nullptr, *length = nullptr, *unit = nullptr;
        for (const ScreenText& t : texts) {
            if (t.text.rfind(L"Cursor: ", 0) == 0) cursor = &t;
            if (t.text.rfind(L"Length: ", 0) == 0) length = &t;
            if (t.text == L"s" && (unit == nullptr || t.rect.bottom > unit->rect.bottom)) unit = &t;
        }
        if (cursor == nullptr || length == nullptr || unit == nullptr || unit->rect.bottom <= cursor->rect.top)
            return std::nullopt;
        return CRect(cursor->rect.left - 5, cursor->rect.top, length->rect.right + 5, unit->rect.bottom + 2);
    }

    // Until the preview's picture stays the same for a second and a half (it draws every tenth
    // of a second while it reads).
    static bool PreviewStill(Journey& j) {
        std::optional<host::ui::Image> last;
        auto since = std::chrono::steady_clock::now();
        return j.WaitFor(
            [&] {
                const std::optional<CRect> area = PreviewArea(j);
                if (!area) return false;
                host::ui::Image now = j.Screenshot().crop(*area);
                const auto at = std::chrono::steady_clock::now();
                if (last && changed_pixels(*last, now) == 0) return at - since >= 1500ms;
                last = std::move(now);
                since = at;
                return false;
            },
            60s, "the preview read whole (its picture still)");
    }

    // Back with Escape, one level a time (a set, its project list), to the launcher.
    static bool BackToLauncher(Journey& j) {
        for (int i = 0; i < 4 && !j.Shows(L"Bump Test"); ++i) {
            j.Key(VK_ESCAPE);
            testsupport::wait_until([&] { return j.Shows(L"Bump Test"); }, 3.0, 50ms);
        }
        return j.WaitForText(L"Bump Test");
    }
};

TEST_P(JourneyRecorder, RecordsPlaysBackAndExportsWhatTheUnitPlayed) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    // One tone locked to the speed: its RMS is known to far better than 0.1 %.
    const std::string signal =
        "[unit]\n"
        "speed = 24.75\n"
        "tacho = 1\n"
        "order0 = 1 7.0 0\n";
    write_text(signal_file(j), signal);
    const std::optional<double> speed = running_speed(signal);
    ASSERT_TRUE(speed.has_value()) << "no speed in " << signal_file(j);

    // The live spectrum from the unit: its strongest line is the running speed.
    ASSERT_TRUE(NewSpectrumProject(j));
    double fLive = 0, yLive = 0;
    ASSERT_TRUE(MeasureSpectrumPeak(j, fLive, yLive, "live spectrum"));
    EXPECT_NEAR(fLive, *speed, 0.5) << j.ScreenSummary();
    ASSERT_GT(yLive, 0.0);
    ASSERT_TRUE(BackToLauncher(j));

    // A new recording, 5 s long.
    ASSERT_TRUE(open_module(j, L"Recorder"));
    ASSERT_TRUE(j.WaitForText(L"Project List"));
    EXPECT_FALSE(j.ShowsPart(L"1601")) << "an empty list shows no file time";
    j.Step("recordings");
    ASSERT_TRUE(open_module_menu(j, Layout(), L"Project"));
    ASSERT_TRUE(j.DoubleTouch(L"New"));
    ASSERT_TRUE(j.WaitForText(L"Enter the name."));
    ASSERT_TRUE(j.WaitForText(L"Recorder01"));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Enter the name.") && j.Shows(L"Recorder01"); }, 20s,
                          "the new recording in the list"));
    j.Step("new recording");
    j.Key(VK_RETURN);  // a recording without data opens on its settings
    ASSERT_TRUE(j.WaitForText(L"Record Settings"));
    // The keypad's way through the rows: Length is the eleventh, its kinds a list of three.
    for (int row = 0; row < 10; ++row) j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitForText(L"seconds"));
    j.Key(VK_DOWN);  // "manually stopped", "minutes", "seconds"
    j.Key(VK_DOWN);
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitForText(L"Length [seconds]"));
    j.Type(L"5");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"5") && !j.ShowsPart(L"manually stopped"); }, 20s,
                          "the length of 5 s in the settings"));
    j.Step("record settings");
    ASSERT_TRUE(j.PressKey(L"Save"));

    // Recording: the live graph and the running duration out of 5 s in the status bar.
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"(00:00:05)") && j.ShowsKey(L"STOP"); }, 30s,
                          "the recording's duration in the status bar"));
    // The duration counts while recording: two looks two seconds apart read it at least a second on.
    const auto recorded = [&]() -> std::optional<int> {
        const std::optional<ScreenText> status =
            j.FindText([](const ScreenText& t) { return contains(t, L"(00:00:05)"); });
        int h = 0, m = 0, s = 0;
        if (!status || std::swscanf(status->text.c_str(), L"%d:%d:%d (", &h, &m, &s) != 3) return std::nullopt;
        return (h * 60 + m) * 60 + s;
    };
    const std::optional<int> firstLook = recorded();
    ASSERT_TRUE(firstLook.has_value()) << j.ScreenSummary();
    const auto firstAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"AC1"); }, 20s, "the live graph's channel"));
    // The Speed box reads the tacho the unit plays, not 0 Hz.
    const auto played_speed = [&](const ScreenText& t) {
        const double v = std::wcstod(t.text.c_str(), nullptr);
        return std::fabs(v - *speed) < 0.5;
    };
    EXPECT_TRUE(j.WaitFor([&] { return j.FindText(played_speed).has_value(); }, 20s, "the played speed in the Speed box"));
    j.Step("recording");
    std::optional<int> secondLook;
    EXPECT_TRUE(j.WaitFor(
        [&] {
            if (std::chrono::steady_clock::now() - firstAt < 2s || !j.ShowsKey(L"STOP")) return false;
            secondLook = recorded();
            return true;
        },
        20s, "a second look at the duration while recording"));
    ASSERT_TRUE(secondLook.has_value()) << j.ScreenSummary();
    EXPECT_GE(*secondLook, *firstLook + 1) << "the duration stood still at " << *firstLook << " s";
    EXPECT_LE(*secondLook, 5);
    j.Step("recording counts");
    // The run ends by itself after 5 s: the preview with its selection.
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Save Selection As"); }, 60s, "the preview after the run"));
    j.Step("preview");
    // The exit key says "Close Project"; the back key beside it says "Close", not the same again.
    {
        const std::vector<ScreenText> texts = j.Texts();
        EXPECT_LE(std::count_if(texts.begin(), texts.end(), [](const ScreenText& t) { return t.text == L"Close Project"; }),
                  1)
            << j.ScreenSummary();
    }
    const std::optional<double> firstLength = j.NumberAfter(L"Length: 00:00:");
    ASSERT_TRUE(firstLength.has_value()) << "the selection's length: " << j.ScreenSummary();

    // The preview reads the recording in steps, drawing what it read: the user waits until its
    // graphs are whole, their picture still.
    ASSERT_TRUE(PreviewStill(j));
    j.Step("preview read whole");
    // The time axis reads the record's seconds with its unit, to the end of the 5 s, not the
    // numbers of the preview's points.
    EXPECT_TRUE(j.Shows(L"s")) << j.ScreenSummary();
    const auto tick_in = [&](double from, double to) {
        return j.FindText([&](const ScreenText& t) {
                    wchar_t* end = nullptr;
                    const double v = std::wcstod(t.text.c_str(), &end);
                    return end != t.text.c_str() && *end == L'\0' && v >= from && v <= to;
                })
            .has_value();
    };
    EXPECT_TRUE(tick_in(4.0, 5.0)) << j.ScreenSummary();
    EXPECT_FALSE(tick_in(5.5, 1e9)) << j.ScreenSummary();
    // The selection made by the arrows: Up held shortens it, Left held moves it towards the
    // start. A held key acts on every fourth repeat and goes faster the longer it is held, so the
    // change is well beyond the recording's blocks of 8192 samples (0.125 s).
    const std::optional<double> firstStart = j.NumberAfter(L"Cursor: 00:00:");
    ASSERT_TRUE(firstStart.has_value()) << "the selection's start: " << j.ScreenSummary();
    j.HoldKey(VK_UP, 200);
    ASSERT_TRUE(j.WaitFor([&] { return j.NumberAfter(L"Length: 00:00:").value_or(*firstLength) < *firstLength - 0.5; },
                          20s, "the selection shortened by Up"));
    j.HoldKey(VK_LEFT, 160);
    ASSERT_TRUE(j.WaitFor([&] { return j.NumberAfter(L"Cursor: 00:00:").value_or(*firstStart) < *firstStart - 0.3; },
                          20s, "the selection moved by Left"));
    ASSERT_TRUE(j.Settled());
    j.Step("selection by the arrows");
    const std::optional<double> selected = j.NumberAfter(L"Length: 00:00:");
    const std::optional<double> selectedStart = j.NumberAfter(L"Cursor: 00:00:");
    ASSERT_TRUE(selected.has_value() && selectedStart.has_value()) << j.ScreenSummary();
    EXPECT_GE(*selected, 1.0) << "a selection is never shorter than a second";
    EXPECT_GE(*selectedStart, 0.0);
    EXPECT_LE(*selectedStart + *selected, 5.0 + 0.001) << j.ScreenSummary();
    ASSERT_TRUE(j.PressKey(L"Save Selection As"));
    ASSERT_TRUE(j.WaitForText(L"Enter the name."));
    j.Type(L"Part");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitForText(L"Selection saved"));
    j.Step("selection saved");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Selection saved"); }, 20s, "the box closed"));
    j.Key(VK_ESCAPE);  // the recording closed: the list holds both
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Part") && j.Shows(L"Recorder01"); }, 20s, "both recordings listed"));
    ASSERT_TRUE(BackToLauncher(j));

    // The recording as the signal source: the analyser measures the live spectrum again.
    ASSERT_TRUE(choose_signal_source(j, Layout(), L"Recorder01"));
    ASSERT_TRUE(open_module(j, L"Analyzer"));
    ASSERT_TRUE(j.WaitForText(L"Project List"));
    ASSERT_TRUE(j.DoubleTouch(L"Pump"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Meas") && j.Shows(L"Actual"); }, 30s, "the project's set"));
    // The recording plays: its strip over the graph names it.
    EXPECT_TRUE(j.ShowsPart(L"Recorder01 - AC 1")) << j.ScreenSummary();
    double fPlay = 0, yPlay = 0;
    ASSERT_TRUE(MeasureSpectrumPeak(j, fPlay, yPlay, "played spectrum"));
    EXPECT_NEAR(fPlay, fLive, 0.01);
    EXPECT_LE(std::fabs(20.0 * std::log10(yPlay / yLive)), 0.1)
        << "played " << yPlay << ", live " << yLive << ": " << j.ScreenSummary();
    ASSERT_TRUE(BackToLauncher(j));

    // The exports, read by programs of their own: a recording chosen in the list, then the menu.
    ASSERT_TRUE(open_module(j, L"Recorder"));
    ASSERT_TRUE(j.WaitForText(L"Recorder01"));
    const fs::path disk = j.WorkFolder() / "QM8_DISC";
    const auto exportTo = [&](const std::wstring& name, const std::wstring& row, const fs::path& file) {
        if (!j.Touch(name) || !open_module_menu(j, Layout(), L"Project") || !j.DoubleTouch(row)) return false;
        return j.WaitFor([&] { return fs::exists(file) && j.Shows(name) && !j.ShowsPart(L"Exporting to"); }, 60s,
                         "the export of " + host::to_utf8(name) + " to " + file.string());
    };
    const fs::path wav = disk / "wav" / "Recorder01.wav";
    const fs::path csv = disk / "csv" / "Recorder01.csv";
    const fs::path partCsv = disk / "csv" / "Part.csv";
    ASSERT_TRUE(exportTo(L"Recorder01", L"Export to wav", wav));
    ASSERT_TRUE(exportTo(L"Recorder01", L"Export to csv", csv));
    ASSERT_TRUE(exportTo(L"Part", L"Export to csv", partCsv));
    j.Step("exported");

    // sox: the rate, the channel and the samples; the WAV's own channel scale (its "tqch" chunk:
    // the value of the largest code, in mV) turns them into millivolts at the input.
    const CommandOutput rate = run_command("soxi -r " + quoted(wav));
    ASSERT_EQ(rate.status, 0) << "soxi (sox) could not read " << wav;
    EXPECT_EQ(rate.text, "65536\n");
    EXPECT_EQ(run_command("soxi -c " + quoted(wav)).text, "1\n");
    const std::string wavRms = "sox " + quoted(wav) +
                               " -t raw -e floating-point -b 64 -L - | /usr/bin/python3 -c \""
                               "import sys,struct,numpy as n\n"
                               "b=open(sys.argv[1],'rb').read(); i=b.find(b'tqch'); s=struct.unpack('<d',b[i+8:i+16])[0]\n"
                               "x=n.frombuffer(sys.stdin.buffer.read(),'<f8')*s\n"
                               "print(len(x), n.sqrt(n.mean(x*x)))\" " +
                               quoted(wav);
    const CommandOutput wavOut = run_command(wavRms);
    ASSERT_EQ(wavOut.status, 0) << wavOut.text;
    long wavSamples = 0;
    double wavMv = 0;
    ASSERT_EQ(std::sscanf(wavOut.text.c_str(), "%ld %lf", &wavSamples, &wavMv), 2) << wavOut.text;
    EXPECT_EQ(wavSamples, 5 * 65536);

    // numpy: the CSV's samples in g (the sensor's 100 mV/g) and the selection's length.
    const auto csvRead = [](const fs::path& file) {
        return run_command("/usr/bin/python3 -c \"import sys,numpy as n\n"
                           "x=n.loadtxt(sys.argv[1],delimiter=';',skiprows=2,usecols=0)\n"
                           "print(len(x), n.sqrt(n.mean(x*x)))\" " +
                           quoted(file));
    };
    const CommandOutput csvOut = csvRead(csv);
    ASSERT_EQ(csvOut.status, 0) << csvOut.text;
    long csvSamples = 0;
    double csvG = 0;
    ASSERT_EQ(std::sscanf(csvOut.text.c_str(), "%ld %lf", &csvSamples, &csvG), 2) << csvOut.text;
    EXPECT_EQ(csvSamples, 5 * 65536);
    EXPECT_NEAR(wavMv, csvG * 100.0, 0.001 * wavMv) << "the WAV's and the CSV's RMS";
    // What the unit played on channel 1: its tones and noise summed in power.
    double played = 0;
    for (const auto& v : signal_values(signal, "order0"))
        if (v.size() >= 2) played += v[1] * v[1];
    for (const auto& v : signal_values(signal, "noise0"))
        if (!v.empty()) played += v[0] * v[0];
    EXPECT_NEAR(csvG * 100.0, std::sqrt(played), 0.001 * std::sqrt(played)) << "the recording's RMS in mV";
    EXPECT_NEAR(wavMv, std::sqrt(played), 0.001 * std::sqrt(played)) << "the WAV's RMS in mV";
    const CommandOutput partOut = csvRead(partCsv);
    ASSERT_EQ(partOut.status, 0) << partOut.text;
    long partSamples = 0;
    double partG = 0;
    ASSERT_EQ(std::sscanf(partOut.text.c_str(), "%ld %lf", &partSamples, &partG), 2) << partOut.text;
    // The recording is kept in blocks of 8192 samples (1/8 s): the saved part holds every block
    // the selection touches, from the one of its start to the one of its end (the screen's
    // milliseconds may fall either side of a block's edge).
    EXPECT_EQ(partSamples % 8192, 0) << "whole blocks";
    const auto block = [](double t) { return static_cast<long>(std::floor(t * 8.0)); };
    const double selectedEnd = *selectedStart + *selected;
    const long fewest = block(selectedEnd - 0.002) - block(*selectedStart + 0.001) + 1;
    const long most = block(selectedEnd + 0.002) - block(*selectedStart - 0.001) + 1;
    EXPECT_GE(partSamples / 8192, fewest) << "the saved selection's blocks, from " << *selectedStart << " s for "
                                          << *selected << " s";
    EXPECT_LE(partSamples / 8192, most) << "the saved selection's blocks, from " << *selectedStart << " s for "
                                        << *selected << " s";
    // The part holds no whole number of the tone's periods: its RMS may differ from the tone's by
    // up to 1 / (4 pi f T) besides the 0.1 %.
    const double partSeconds = partSamples / 65536.0;
    const double partSlack = 0.001 + 1.0 / (4.0 * M_PI * *speed * partSeconds);
    EXPECT_NEAR(partG * 100.0, std::sqrt(played), partSlack * std::sqrt(played)) << "the saved selection's RMS in mV";

    // While the recording is the source, a new recording still records the unit: the unit now
    // plays the tone twice as strong, which the recording holds, not the 7 mV played back.
    write_text(signal_file(j), "[unit]\nspeed = 24.75\ntacho = 1\norder0 = 1 14.0 0\n");
    ASSERT_TRUE(record_seconds(j, Layout(), L"Recorder02", 2));
    j.Step("recorded while a recording is the source");
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Recorder02") && j.Shows(L"Recorder01"); }, 20s, "the new recording listed"));
    const fs::path secondCsv = disk / "csv" / "Recorder02.csv";
    ASSERT_TRUE(exportTo(L"Recorder02", L"Export to csv", secondCsv));
    const CommandOutput secondOut = csvRead(secondCsv);
    long secondSamples = 0;
    double secondG = 0;
    ASSERT_EQ(std::sscanf(secondOut.text.c_str(), "%ld %lf", &secondSamples, &secondG), 2) << secondOut.text;
    EXPECT_NEAR(secondG * 100.0, 14.0, 0.014) << "the second recording's RMS in mV: the unit's, not the playback's";

    // Leaving the recorder gives the source back: the recording plays in the analyser again.
    ASSERT_TRUE(BackToLauncher(j));
    ASSERT_TRUE(open_module(j, L"Analyzer"));
    ASSERT_TRUE(j.DoubleTouch(L"Pump"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Meas") && j.Shows(L"Actual"); }, 30s, "the project's set"));
    EXPECT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Recorder01 - AC 1"); }, 10s, "the recording as the source"));
    j.Step("source given back");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyRecorder, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
