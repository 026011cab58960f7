// The analyser as a user works with it: a new project's first measurement of a known signal, the
// reading exported and read back by other readers, saved, the project left and opened again, and
// the stored reading shown in its trend.
//
// What it checks, in order:
// - `JourneyAnalyser`: a known tone measured in a new project (the module menu by its key
//   "Project" on every layout, the list under its title "Project List" right after New; the
//   line at the speed, the overall value within 0.5 %), exported to csv and uff and read back by
//   numpy (line and height as the screen showed), Save Data and View Trend on after the run,
//   saved, left without a question, reopened, the stored reading in the trend (no START there)
// - "Lines" changed by a double tap in the measurement's settings, the next run's CSV at half the
//   line spacing
// - `JourneyAnalyserKeyPanel` (layout 2): the key panel's graph pages one by one (page 0 idle and
//   measuring, the zoom page with Move X on a zoomed spectrum, Control off for a single cursor,
//   the control page of a sideband cursor with Delta X widening and narrowing its band), each
//   key with its caption and state
// - `JourneyAnalyserKeyPanel.TheBandPageOfATransientFrequencyResponse`: a frf with a transient
//   window on both channels in its time view, measuring, Spectral Window on page 0 leads to the
//   band page (Shift1, Length1, Shift2, Length2, Shift12, every half on, no module keys), Shift1
//   moves the input's window (its parameters after STOP show it), page 0 again by the page-0 key
// - `JourneyAnalyserKeyPanel.ThePreviewPageOfARecordingPlayed`: a recording of the unit as the
//   source, "Record" in START's place on page 0 (Zoom off before a run), the preview's page
//   (Cursor and Channel, the module keys below them, Zoom, Control and START gone), its Channel
//   pair stepping to the recording's other channel and back, page 0 again by the page-0 key
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/journeys/analyser_steps.h"
#include "app/journeys/journey_test_util.h"
#include "app/journeys/module_journey_steps.h"
#include "gui/framework/keyboard_panel.h"

namespace {

using namespace journey_testing;
namespace fs = std::filesystem;

// One tone locked to the speed on the first channel and nothing else, so that the spectrum's
// overall value is the tone's: at 100 mV/g, 7 mV at 24.75 Hz is 4.414 mm/s.
constexpr double kSpeed = 24.75, kToneMilliVolts = 7.0;
const char* const kSignal =
    "[unit]\n"
    "speed = 24.75\n"
    "tacho = 1\n"
    "order0 = 1 7.0 0\n";

double ToneVelocity() { return tone_velocity_mm_s(kToneMilliVolts, kSpeed); }

class JourneyAnalyser : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    JourneyOptions Options() const {
        return JourneyOptions::ForLayout(Layout());
    }
};

TEST_P(JourneyAnalyser, MeasuresExportsSavesReopensAndShowsTheTrend) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kSignal);
    AnalyserSteps a(j, Layout());
    double df = 0;
    ASSERT_TRUE(a.EnterAnalyser());
    // The new project in the list (its row marked "s", a project of one set), the list under its
    // own title still.
    ASSERT_TRUE(a.OpenModuleMenu() && j.DoubleTouch(L"New"));
    ASSERT_TRUE(j.WaitForText(L"Enter the set name."));
    j.Type(L"Fan");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Fan") && !j.Shows(L"Enter the set name."); }, kStep,
                          "the new project in the list"));
    EXPECT_TRUE(j.WaitFor([&] { return j.Shows(L"Project List"); }, kStep, "the list's title after New"));
    j.Step("new project");
    j.Key(VK_RETURN);  // the new project's set
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Meas") && j.Shows(L"Actual"); }, kStep, "the empty set"));
    ASSERT_TRUE(a.NewBasicMeasurement(L"ISO SPECTRUM", &df));

    // The strongest line at the speed, the overall value the tone's.
    ASSERT_TRUE(a.StartAndRead());
    const double expected = ToneVelocity();
    std::optional<double> total;
    EXPECT_TRUE(j.WaitFor(
        [&] {
            total = j.NumberAfter(L"tot=");
            return total && std::fabs(*total - expected) <= 0.005 * expected;
        },
        kStep, "the overall value within 0.5 % of " + std::to_string(expected) + " mm/s"));
    const double peak = j.NumberAfter(L"f=").value_or(0);
    EXPECT_LE(std::fabs(peak - kSpeed), df) << j.ScreenSummary();
    j.Step("spectrum");
    ASSERT_TRUE(a.Stop());
    const std::optional<double> measured = j.NumberAfter(L"tot=");
    ASSERT_TRUE(measured.has_value()) << j.ScreenSummary();
    j.Step("stopped");

    // The reading exported as the measurement menu offers it, read back by independent readers:
    // the strongest line at the speed with the height the cursor's read-out showed.
    const double height = j.NumberAfter(L"Y=").value_or(0);
    const std::optional<fs::path> csv = a.Export(L"Export to csv", L"Enter the csv file name", ".csv");
    ASSERT_TRUE(csv.has_value());
    j.Step("exported csv");
    std::string error;
    const std::optional<std::string> csvPeak = RunNumpy(
        "import numpy as np\n"
        "d = np.genfromtxt(r'" + csv->string() + "', delimiter=';', skip_header=2, usecols=(0, 1),"
        " encoding='utf-8-sig')\n"
        "i = int(np.nanargmax(d[:, 1]))\n"
        "print(d[i, 0], d[i, 1])\n",
        &error);
    ASSERT_TRUE(csvPeak.has_value()) << "numpy could not read " << *csv << ": " << error;
    {
        double f = 0, y = 0;
        ASSERT_EQ(std::sscanf(csvPeak->c_str(), "%lf %lf", &f, &y), 2) << *csvPeak;
        EXPECT_LE(std::fabs(f - kSpeed), df) << "the csv's strongest line at " << f << " Hz";
        EXPECT_NEAR(y, height, 0.01) << "the csv's strongest line, the screen showing Y=" << height;
    }
    const std::optional<fs::path> uff = a.Export(L"Export to uff", L"Enter the uff file name", ".uff");
    ASSERT_TRUE(uff.has_value());
    j.Step("exported uff");
    // A dataset 58: "-1", "58", eleven header lines (the seventh: type, points, even spacing,
    // the first abscissa, the step), the values, "-1".
    const std::optional<std::string> uffPeak = RunNumpy(
        "import numpy as np\n"
        "lines = open(r'" + uff->string() + "').read().splitlines()\n"
        "s = [i for i, l in enumerate(lines) if l.strip() == '58' and lines[i - 1].strip() == '-1'][0]\n"
        "r7 = lines[s + 7].split()\n"
        "x0, dx = float(r7[3]), float(r7[4])\n"
        "end = next(i for i in range(s + 12, len(lines)) if lines[i].strip() == '-1')\n"
        "v = np.array([float(x) for l in lines[s + 12:end] for x in l.split()])\n"
        "i = int(np.argmax(v))\n"
        "print(x0 + i * dx, v[i], int(r7[1]), len(v))\n",
        &error);
    ASSERT_TRUE(uffPeak.has_value()) << "numpy could not read " << *uff << ": " << error;
    {
        double f = 0, y = 0;
        int points = 0, read = 0;
        ASSERT_EQ(std::sscanf(uffPeak->c_str(), "%lf %lf %d %d", &f, &y, &points, &read), 4) << *uffPeak;
        EXPECT_EQ(points, read) << "the uff's point count and its values";
        EXPECT_LE(std::fabs(f - kSpeed), df) << "the uff's strongest line at " << f << " Hz";
        EXPECT_NEAR(y, height, 0.01) << "the uff's strongest line, the screen showing Y=" << height;
    }

    // The reading is a change to save, and belongs to the trend.
    ASSERT_TRUE(j.PressKey(L"Set"));
    ASSERT_TRUE(j.WaitForText(L"Save Data"));
    j.Step("set menu");
    // On the soft keys the menu's arrows are its own: the graph's hints beside them leave with it.
    if (Layout() != 2) EXPECT_FALSE(j.Shows(L"Zoom X") || j.Shows(L"Cursor")) << j.ScreenSummary();
    EXPECT_TRUE(a.RowEnabled(L"Save Data")) << "\"Save Data\" off after a run";
    EXPECT_TRUE(a.RowEnabled(L"View Trend")) << "\"View Trend\" off after a run";
    ASSERT_TRUE(j.DoubleTouch(L"Save Data"));
    if (Layout() != 2) EXPECT_TRUE(j.WaitFor([&] { return j.Shows(L"Cursor"); }, kStep, "the graph's cursor hint again"));
    j.Step("saved");

    // Leave (nothing left to ask), open again: the graphs wait for a new run, the trend holds the
    // stored reading.
    bool asked = true;
    ASSERT_TRUE(a.LeaveProject(false, &asked));
    EXPECT_FALSE(asked) << "asked to save a set just saved";
    j.Step("left");
    ASSERT_TRUE(j.DoubleTouch(L"Fan"));  // a project of one set opens at it
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START"); }, kStep, "the project's set"));
    j.Step("reopened");
    ASSERT_TRUE(j.PressKey(L"Set"));
    ASSERT_TRUE(j.WaitForText(L"View Trend"));
    EXPECT_TRUE(a.RowEnabled(L"View Trend")) << "\"View Trend\" off with a stored reading";
    ASSERT_TRUE(j.DoubleTouch(L"View Trend"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Trend/History") && j.NumberAfter(L"tot=").has_value(); }, kStep,
                          "the trend with the stored reading"));
    EXPECT_FALSE(j.ShowsKey(L"START")) << "START offered on stored readings";
    EXPECT_NEAR(*j.NumberAfter(L"tot="), *measured, 0.01) << j.ScreenSummary();
    j.Step("trend");

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// A measurement's settings changed as a user changes them: a double tap on "Lines" opens its
// choices (and leaves them open), 3200 chosen doubles the lines over the same range; the next run
// measures with that line spacing, as its CSV export shows.
TEST_P(JourneyAnalyser, AChangedLineCountIsUsedByTheNextRun) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kSignal);
    AnalyserSteps a(j, Layout());
    double df = 0;
    ASSERT_TRUE(a.EnterAnalyser() && a.NewProject(L"Fan") && a.NewBasicMeasurement(L"ISO SPECTRUM", &df));

    ASSERT_TRUE(j.PressKey(L"Meas"));
    ASSERT_TRUE(j.DoubleTouch(L"Edit"));
    // The soft keys' lists end their labels with a colon.
    const std::wstring lines = Layout() == 2 ? L"Lines" : L"Lines:";
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(lines) && j.NumberAfter(L"df = ").has_value(); }, kStep,
                          "the measurement's settings"));
    ASSERT_TRUE(j.DoubleTouch(lines));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"3200") && j.Shows(L"25"); }, kStep, "the choices of Lines"));
    j.Step("lines choices");
    ASSERT_TRUE(j.DoubleTouch(L"3200"));
    const double halved = df / 2;
    ASSERT_TRUE(j.WaitFor(
        [&] {
            const std::optional<double> shown = j.NumberAfter(L"df = ");
            return !j.Shows(L"25600") && shown && std::fabs(*shown - halved) < 1e-9;
        },
        kStep, "Lines 3200 and half the line spacing in the settings"));
    j.Step("lines changed");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Idle(); }, kStep, "START beside the changed measurement"));
    j.Step("ready");

    ASSERT_TRUE(a.StartAndRead());
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"4/4"); }, 2 * kStep, "the run's four averages"));
    EXPECT_LE(std::fabs(j.NumberAfter(L"f=").value_or(0) - kSpeed), halved) << j.ScreenSummary();
    j.Step("measured");
    ASSERT_TRUE(a.Stop());
    j.Step("stopped");
    const std::optional<fs::path> csv = a.Export(L"Export to csv", L"Enter the csv file name", ".csv");
    ASSERT_TRUE(csv.has_value());
    j.Step("exported csv");
    std::string error;
    const std::optional<std::string> spacing = RunNumpy(
        "import numpy as np\n"
        "d = np.genfromtxt(r'" + csv->string() + "', delimiter=';', skip_header=2, usecols=(0, 1),"
        " encoding='utf-8-sig')\n"
        "f = d[:, 0][~np.isnan(d[:, 0])]\n"
        "print(np.median(np.diff(f)), len(f))\n",
        &error);
    ASSERT_TRUE(spacing.has_value()) << "numpy could not read " << *csv << ": " << error;
    double step = 0;
    int count = 0;
    ASSERT_EQ(std::sscanf(spacing->c_str(), "%lf %d", &step, &count), 2) << *spacing;
    EXPECT_NEAR(step, halved, 1e-6) << "the spectrum's line spacing after the change";
    EXPECT_GE(count, 3200) << "the spectrum's lines after the change";

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// The key panel's pages of the graphs (the key panel is layout 2's), page by page: every key a
// page names for one spectrum shows its caption and is on (the graph's own predicates keep the
// spectral window, max/min and the place among several graphs, the trend, the waterfall's zoom
// and the moves of an unzoomed graph off, and Control while its page has nothing to do); the
// module keys leave while measuring, the zoom page's Move X, on the panel's lower keys, moves a
// zoomed spectrum, and the control page's Delta X widens and narrows a sideband cursor's band.
TEST(JourneyAnalyserKeyPanel, EachGraphPageShowsItsKeys) {
    Journey j(JourneyOptions::ForLayout(2));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kSignal);
    AnalyserSteps a(j, 2);
    ASSERT_TRUE(a.EnterAnalyser() && a.NewProject(L"Keys") && a.NewBasicMeasurement(L"ISO SPECTRUM"));
    ASSERT_TRUE(a.StartAndRead());
    const auto missing = [&](std::initializer_list<const wchar_t*> captions) {
        std::string out;
        for (const wchar_t* c : captions)
            if (!j.ShowsKey(c) && !j.Shows(c)) out += " \"" + std::string(c, c + std::wcslen(c)) + "\"";
        return out;
    };
    // Measuring: STOP in START's place; the module keys are off for the run.
    EXPECT_EQ(missing({L"STOP", L"Zoom", L"Graph Properties"}), "") << j.ScreenSummary();
    for (const wchar_t* off : {L"Set", L"Meas", L"MENU", L"START"}) EXPECT_FALSE(j.ShowsKey(off)) << "while measuring";
    j.Step("page 0 measuring");
    ASSERT_TRUE(a.Stop());
    const auto page0 = {L"START", L"Zoom", L"Graph Properties", L"Set", L"Meas", L"MENU"};
    EXPECT_EQ(missing(page0), "") << j.ScreenSummary();
    // One spectrum with a single cursor: no window, no second graph, nothing on the control page.
    for (const wchar_t* off : {L"Spectral Window", L"Graph Max/Min", L"Control"})
        EXPECT_FALSE(j.ShowsKey(off)) << off << " on one spectrum";
    j.Step("page 0");

    // Each page key leads to its page; the panel's page-0 key (Backspace on a PC) back.
    const auto back_to_page0 = [&] {
        j.Key(VK_BACK);
        return j.WaitFor([&] { return missing(page0).empty(); }, kStep, "page 0 again");
    };
    ASSERT_TRUE(j.PressKey(L"Zoom"));
    EXPECT_TRUE(j.WaitFor([&] { return missing({L"Zoom X", L"Zoom Y"}).empty(); }, kStep, "the zoom page"));
    EXPECT_FALSE(j.Shows(L"Move X")) << "a move on a graph shown whole";
    j.Key(VK_F3);  // the Zoom X pair's second key: in
    EXPECT_TRUE(j.WaitFor([&] { return missing({L"Zoom X", L"Zoom Y", L"Move X"}).empty(); }, kStep,
                          "Move X on the zoomed graph"));
    EXPECT_FALSE(j.ShowsKey(L"START")) << "page 0's keys on a sub-page";
    j.Step("page of Zoom");
    // Move X's second key (the panel's eighth, F9 on a PC) moves the zoomed band up the axis.
    ASSERT_TRUE(j.Shows(L"0")) << "the zoomed axis from 0 Hz";
    j.Key(VK_F9);
    EXPECT_TRUE(j.WaitFor([&] { return !j.Shows(L"0"); }, kStep, "the zoomed axis moved off 0 Hz")) << j.ScreenSummary();
    j.Step("moved along X");
    ASSERT_TRUE(back_to_page0());

    // A sideband cursor, chosen in the graph's properties, has a band: Control leads to its page,
    // where Delta X's second key (the panel's fourth, F5 on a PC) widens the band the read-out's
    // "d=" gives and its first (F4) narrows it again.
    ASSERT_TRUE(j.PressKey(L"Graph Properties"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Save") && j.Shows(L"Cursor Type"); }, kStep, "the graph's properties"));
    ASSERT_TRUE(j.DoubleTouch(L"Cursor Type") && j.WaitForText(L"sideband"));
    ASSERT_TRUE(j.DoubleTouch(L"sideband"));
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"harmonic"); }, kStep, "the sideband cursor chosen"));
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Idle() && j.NumberAfter(L"d=").has_value(); }, kStep, "the sideband read-out"));
    const double d0 = *j.NumberAfter(L"d=");
    ASSERT_TRUE(j.PressKey(L"Control"));
    EXPECT_TRUE(j.WaitFor([&] { return missing({L"Delta X"}).empty(); }, kStep, "the control page"));
    for (const wchar_t* off : {L"Position", L"Trend", L"Zoom Z"})
        EXPECT_FALSE(j.Shows(off)) << "one graph of the actual view, no waterfall";
    j.Step("page of Control");
    j.Key(VK_F5);
    EXPECT_TRUE(j.WaitFor([&] { return j.NumberAfter(L"d=").value_or(0) > d0; }, kStep, "a wider band by Delta X"))
        << "d=" << d0 << "; " << j.ScreenSummary();
    const double f = j.NumberAfter(L"f=").value_or(-1);
    j.Step("band widened");
    j.Key(VK_F4);
    EXPECT_TRUE(j.WaitFor([&] { return j.NumberAfter(L"d=") == d0; }, kStep, "the band narrowed again"));
    EXPECT_EQ(j.NumberAfter(L"f=").value_or(-2), f) << "the cursor moved by Delta X";
    ASSERT_TRUE(back_to_page0());

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// The band page (page 4): a frequency response with a transient window on both channels, its
// time view (the two time blocks) chosen in the graph's properties. While it measures, Spectral
// Window on page 0 leads there: its five pairs (each channel's window shift and length, both
// shifts at once) show their captions with both halves on (an unmoved window moves either way),
// the lower keys are the graph's (no module keys); Shift1's second key moves the input's window,
// as the measurement's parameters show after STOP; the page-0 key leads back.
TEST(JourneyAnalyserKeyPanel, TheBandPageOfATransientFrequencyResponse) {
    Journey j(JourneyOptions::ForLayout(2));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kSignal);
    AnalyserSteps a(j, 2);
    ASSERT_TRUE(a.EnterAnalyser() && a.NewProject(L"Bands"));
    ASSERT_TRUE(j.PressKey(L"Meas") && j.DoubleTouch(L"New Advanced"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"overall") && j.ShowsKey(L"Save"); }, kStep, "the new measurement"));
    // The types' list opened on the type, then walked down to "frf" below its first screen.
    ASSERT_TRUE(j.DoubleTouch(L"overall") && j.WaitForText(L"phase shift"));
    for (int i = 0; i < 40 && !j.Shows(L"frf"); ++i) {
        j.Key(VK_DOWN);
        j.Settled();
    }
    ASSERT_TRUE(j.DoubleTouch(L"frf"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Result Type") && j.ShowsKey(L"Save"); }, kStep, "the frf's parameters"));
    j.Step("frf parameters");
    // Each channel's window row ("hanning"), the lowest one not yet changed, opens the choices
    // (which stay open beside it); "transient" chosen there adds the window's Shift and Length.
    const auto lowest = [&](const std::wstring& text) {
        std::optional<ScreenText> found;
        for (const ScreenText& t : j.Texts())
            if (t.text == text && (!found || t.rect.top > found->rect.top)) found = t;
        return found;
    };
    const auto count = [&](const std::wstring& text) {
        int n = 0;
        for (const ScreenText& t : j.Texts()) n += t.text == text;
        return n;
    };
    for (int w = 1; w <= 2; ++w) {
        const std::optional<ScreenText> row = lowest(L"hanning");
        ASSERT_TRUE(row.has_value()) << j.ScreenSummary();
        j.DoubleClick(row->rect.CenterPoint());
        ASSERT_TRUE(j.WaitForText(L"exponential"));
        j.Step("window choices");
        std::optional<ScreenText> choice;  // the list's row, right of the parameters' rows
        for (const ScreenText& t : j.Texts())
            if (t.text == L"transient" && (!choice || t.rect.left > choice->rect.left)) choice = t;
        ASSERT_TRUE(choice.has_value());
        j.DoubleClick(choice->rect.CenterPoint());
        ASSERT_TRUE(j.WaitFor([&] { return count(L"Shift [ms]") == w; }, kStep, "the transient window's shift"));
    }
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Idle(); }, kStep, "START beside the frf"));
    // The time view, chosen in the graph's properties.
    ASSERT_TRUE(j.PressKey(L"Graph Properties"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Save") && j.Shows(L"View"); }, kStep, "the graph's properties"));
    ASSERT_TRUE(j.DoubleTouch(L"View") && j.WaitForText(L"coherence"));
    j.Step("views");
    ASSERT_TRUE(j.DoubleTouch(L"time"));
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"coherence"); }, kStep, "the time view chosen"));
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Idle(); }, kStep, "the graph again"));
    EXPECT_FALSE(j.ShowsKey(L"Spectral Window")) << "window keys on a graph without data";

    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return a.Measuring() && j.NumberAfter(L"Tin=").has_value(); }, 2 * kStep,
                          "the input's time block"));
    ASSERT_TRUE(j.PressKey(L"Spectral Window"));
    const auto captions = {L"Shift1", L"Length1", L"Shift2", L"Length2", L"Shift12"};
    ASSERT_TRUE(j.WaitFor(
        [&] {
            for (const wchar_t* c : captions)
                if (!j.Shows(c)) return false;
            return true;
        },
        kStep, "the band page's five pairs"));
    j.Step("page of Spectral Window");
    // The pairs lie on panel keys 0 to 9 (two keys each): every half on.
    std::vector<int> off;
    ASSERT_TRUE(j.OnUi([&] {
        for (int k = 0; k <= 9; ++k)
            if (!keyboard_panel_keys().record(k).enabled) off.push_back(k);
    }));
    EXPECT_TRUE(off.empty()) << "band keys off: " << ::testing::PrintToString(off) << "; " << j.ScreenSummary();
    for (const wchar_t* gone : {L"Set", L"Meas", L"MENU", L"Zoom", L"Control", L"STOP"})
        EXPECT_FALSE(j.ShowsKey(gone)) << gone << " on the band page";
    // Shift1's second key (panel key 1, F3 on a PC): the input's window later by a step.
    j.Key(VK_F3);
    j.Settled();
    j.Step("shift1 moved");
    j.Key(VK_BACK);  // the panel's page-0 key
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"STOP") && j.ShowsKey(L"Graph Properties"); }, kStep,
                          "page 0 again"));
    j.Step("page 0 again");
    ASSERT_TRUE(a.Stop());
    ASSERT_TRUE(j.PressKey(L"Meas") && j.DoubleTouch(L"Edit"));
    ASSERT_TRUE(j.WaitForText(L"Result Type"));
    j.Step("moved window in the parameters");
    // The input's window (the upper Shift row) moved, the output's not.
    std::vector<double> shifts;
    for (const ScreenText& label : j.Texts())
        if (label.text == L"Shift [ms]")
            if (auto v = j.FindText([&](const ScreenText& t) {
                    return t.rect.top == label.rect.top && t.rect.left > label.rect.right && !t.text.empty() &&
                           (std::iswdigit(t.text[0]) || t.text[0] == L'-');
                }))
                shifts.push_back(std::wcstod(v->text.c_str(), nullptr));
    ASSERT_EQ(shifts.size(), 2u) << j.ScreenSummary();
    EXPECT_GT(shifts[0], 0) << j.ScreenSummary();
    EXPECT_EQ(shifts[1], 0) << j.ScreenSummary();

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// With a recording as the signal source the graphs' page 0 offers the recording's preview by
// "Record" in START's place (Zoom off: no data yet); its page (page 1) holds the preview's keys,
// the Cursor pair and the Channel pair stepping through the recording's channels, with the
// analyser's module keys below them; the page-0 key leads back.
TEST(JourneyAnalyserKeyPanel, ThePreviewPageOfARecordingPlayed) {
    Journey j(JourneyOptions::ForLayout(2));
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kSignal);
    ASSERT_TRUE(journey_steps::open_module(j, L"Recorder"));
    ASSERT_TRUE(j.WaitForText(L"Project List"));
    ASSERT_TRUE(journey_steps::record_seconds(j, 2, L"Recorder01", 3));
    ASSERT_TRUE(journey_steps::back_to_launcher(j));
    ASSERT_TRUE(journey_steps::choose_signal_source(j, 2, L"Recorder01"));
    AnalyserSteps a(j, 2);
    ASSERT_TRUE(journey_steps::open_module(j, L"Analyzer") && j.WaitForText(L"Project List"));
    ASSERT_TRUE(a.NewProject(L"Keys"));
    // The new measurement as AnalyserSteps makes it, but with Record where it waits for START.
    ASSERT_TRUE(j.PressKey(L"Meas") && j.DoubleTouch(L"New Basic") && j.DoubleTouch(L"ISO SPECTRUM"));
    ASSERT_TRUE(j.WaitFor([&] { return j.NumberAfter(L"df = ").has_value(); }, kStep, "the measurement's parameters"));
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Record") && j.ShowsPart(L"Recorder01 - AC 1"); }, kStep,
                          "Record on page 0 with the recording's preview"));
    EXPECT_FALSE(j.ShowsKey(L"START")) << j.ScreenSummary();
    for (const wchar_t* on : {L"Graph Properties", L"Set", L"Meas", L"MENU"}) EXPECT_TRUE(j.ShowsKey(on)) << on;
    EXPECT_FALSE(j.ShowsKey(L"Zoom")) << "a zoom of a graph without data";
    j.Step("page 0 with a recording");

    ASSERT_TRUE(j.PressKey(L"Record"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Cursor") && j.Shows(L"Channel") && !j.ShowsKey(L"Record"); }, kStep,
                          "the preview's page"));
    for (const wchar_t* off : {L"Zoom", L"Control", L"Graph Properties", L"START"})
        EXPECT_FALSE(j.ShowsKey(off)) << off << " on the preview's page";
    for (const wchar_t* on : {L"Set", L"Meas", L"MENU"}) EXPECT_TRUE(j.ShowsKey(on)) << on << " on the preview's page";
    j.Step("page of Record");
    // The Channel pair's halves by their keys (F4, F5): from channel 1 the first half leads to
    // another of the recording's channels (the tacho's), the second back to channel 1.
    j.Key(VK_F4);
    EXPECT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Recorder01 - ") && !j.ShowsPart(L"Recorder01 - AC 1 "); }, kStep,
                          "another channel by the Channel pair's first key"));
    j.Step("another channel");
    j.Key(VK_F5);
    EXPECT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Recorder01 - AC 1 "); }, kStep, "channel 1 again"));
    j.Key(VK_BACK);  // the panel's page-0 key
    EXPECT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Record") && j.ShowsKey(L"Graph Properties"); }, kStep,
                          "page 0 again"));

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyAnalyser, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
