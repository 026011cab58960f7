// A project made and saved in the analyser, then measured headless: a recording of the unit made
// in the recorder; in the analyser a new set with a time signal and an overall value, measured,
// the time signal exported to WAV and read back by numpy (its rate, the tone's frequency and
// RMS), saved; then the README's one-shot run (-workdir: -proj: -record: -id:) on that project
// and recording: its exit code, its line and log, and the reading it stored. The second half
// (JourneyOneShotShown, joined to the first by a CTest fixture on the first's kept work folder):
// the program started again there, the project and its set opened, the stored reading shown.
//
// What it checks, in order:
// - `JourneyOneShot`: a recording of the unit made in the recorder
// - in the analyser a set with a time signal and an overall value measured, the time signal
//   exported to WAV (sox and numpy: the rate, the tone within 0.1 %, the RMS within 0.5 % of the
//   tone and within 0.1 % of the totRMS the screen showed), saved
// - then `stationcore -workdir: -proj: -record: -id:` on that project and recording: exit code 0,
//   its line, its log, the stored overall value within 0.5 % of the tone
// - `JourneyOneShotShown` (the second run on the first's kept folder, per layout): the project
//   opened again, the headless run's reading shown
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/journeys/analyser_steps.h"
#include "app/journeys/journey_files_test_util.h"
#include "app/journeys/module_journey_steps.h"
#include "core/buffers/single_buffers.h"
#include "core/records/cell_names.h"
#include "host/codepage.h"
#include "project/analyser/project_analyser.h"
#include "project/workspace/analyzer_workspace.h"

namespace {

using namespace journey_steps;

// One tone well inside the ISO band (10 to 1000 Hz): 7 mV at 100 mV/g and 79.5 Hz, 1.374 mm/s.
constexpr double kTone = 79.5, kToneMilliVolts = 7.0;
const char* const kSignal =
    "[unit]\n"
    "speed = 79.5\n"
    "tacho = 1\n"
    "order0 = 1 7.0 0\n";

double ToneVelocity() { return tone_velocity_mm_s(kToneMilliVolts, kTone); }

struct StoredOverall {
    std::uint32_t place = 0;  // a project of one set has its place at 0
    bool found = false;
    int readings = 0;
    double last = NAN;
};

// The project's one place and its overall value's stored readings, read through the project layer.
StoredOverall ReadStoredOverall(const fs::path& data, const std::wstring& name) {
    StoredOverall out;
    const std::wstring folder = host::from_utf8((data / "QM7analyser").string());
    {
        k2210::ProjectAnalyser p;
        if (p.Open(folder, name, true) != k2210::NoError) return out;
        for (const k2210::CellRecord* item : p.Items())
            if (item->payload.kind == k2210::MeasPlace) {
                out.place = item->id;
                out.found = true;
            }
    }
    k2210::AnalyzerWorkspace ws;
    k2210::Ret code{};
    k2210::AnalyzerWorkspace::ErrorList errors;
    if (!out.found || !ws.OpenProject(folder.c_str(), name.c_str(), code, errors) || !ws.OpenSet(out.place))
        return out;
    const std::wstring tree = ws.GetTreeProject()->ProjectFolder();
    std::vector<k2210::DataBuffer*> cells;
    ws.GetValidCells(cells);
    for (k2210::DataBuffer* b : cells) {
        auto* scalars = dynamic_cast<k2210::DataBufferScalars*>(b);
        if (!scalars || !b->OpenDataFile(k2210::ProjectDataDir(tree), tree)) continue;
        out.readings = b->GetRecordCount();
        if (out.readings > 0 && b->ReadRecord(out.readings - 1)) out.last = scalars->GetValue(0);
    }
    return out;
}

class JourneyOneShot : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    // The work folder both halves run on.
    fs::path Work() const { return kept_work_folder("one_shot", Layout()); }
};

class JourneyOneShotShown : public JourneyOneShot {};

TEST_P(JourneyOneShot, ExportsTheTimeSignalToWavAndMeasuresTheSavedProjectHeadless) {
    std::error_code ec;
    fs::remove_all(Work(), ec);
    JourneyOptions o = JourneyOptions::ForLayout(Layout());
    o.workFolder = Work();
    Journey j(o);
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    WriteSignalFile(j.DataFolder(), kSignal);
    const double expected = ToneVelocity();

    // The recording the headless run will play.
    ASSERT_TRUE(open_module(j, L"Recorder"));
    ASSERT_TRUE(j.WaitForText(L"Project List"));
    ASSERT_TRUE(record_seconds(j, Layout(), L"Recorder01", 3));
    ASSERT_TRUE(back_to_launcher(j));

    // A set with a time signal and an overall value, measured once.
    AnalyserSteps a(j, Layout());
    ASSERT_TRUE(open_module(j, L"Analyzer") && j.WaitForText(L"Project List"));  // the launcher stands on the recorder
    ASSERT_TRUE(a.NewProject(L"Fan"));
    ASSERT_TRUE(a.NewBasicMeasurement(L"ISO TIME") && a.NewBasicMeasurement(L"ISO RMS"));
    ASSERT_TRUE(j.PressKey(L"START"));
    std::optional<double> total;
    EXPECT_TRUE(j.WaitFor(
        [&] {
            total = j.NumberAfter(L"totRMS=");
            return a.Measuring() && total && std::fabs(*total - expected) <= 0.005 * expected;
        },
        2 * kStep, "the time signal's RMS within 0.5 % of " + std::to_string(expected) + " mm/s"));
    j.Step("measured");
    ASSERT_TRUE(a.Stop());
    j.Step("stopped");
    // The time signal's RMS as its read-out shows the stopped reading: the WAV holds that reading.
    const std::optional<double> shownRms = j.NumberAfter(L"totRMS=");
    ASSERT_TRUE(shownRms.has_value()) << j.ScreenSummary();

    // The time signal's graph chosen by a tap on its title, exported at a full scale of 5 mm/s.
    ASSERT_TRUE(j.Touch(L"1 time T:1s"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Graph 1 / 2"); }, kStep, "the time signal's graph chosen"));
    j.Step("time signal chosen");
    const std::size_t before = FilesEndingWith(j.WorkFolder(), ".wav").size();
    ASSERT_TRUE(j.PressKey(L"Meas"));
    ASSERT_TRUE(a.RowEnabled(L"Export to wav")) << "no WAV export of a time signal";
    ASSERT_TRUE(j.DoubleTouch(L"Export to wav"));
    ASSERT_TRUE(j.WaitForText(L"Enter the wav name"));
    j.Key(VK_RETURN);  // the proposed name
    ASSERT_TRUE(j.WaitForText(L"Enter the wav full scale value [mm/s]"));
    j.Type(L"5");
    j.Step("wav full scale");
    j.Key(VK_RETURN);
    std::vector<fs::path> wavs;
    ASSERT_TRUE(j.WaitFor(
        [&] {
            wavs = FilesEndingWith(j.WorkFolder(), ".wav");
            return wavs.size() > before && !j.ShowsPart(L"Enter the wav") && !j.ShowsPart(L"Saving") &&
                   j.ShowsKey(L"START");
        },
        kStep, "the exported WAV file"));
    j.Step("exported wav");
    // sox reads the file (its rate, its samples scaled to +-1), numpy finds the tone.
    const CommandOutput rate = run_command("soxi -r " + quoted(wavs.back()));
    ASSERT_EQ(rate.status, 0) << "soxi (sox) could not read " << wavs.back();
    // The signal and, beside it, the channel of the trigger marks.
    EXPECT_EQ(run_command("soxi -c " + quoted(wavs.back())).text, "2\n");
    const fs::path raw = j.WorkFolder() / "wav.f64";
    ASSERT_EQ(run_command("sox " + quoted(wavs.back()) + " -t raw -e floating-point -b 64 -L " + quoted(raw)).status, 0);
    std::string error;
    const std::optional<std::string> wav = RunNumpy(
        "import numpy as np\n"
        "rate = " + rate.text + "\n"
        "x = np.fromfile(r'" + raw.string() + "', '<f8')[0::2] * 5.0\n"
        "pad = 64 * len(x)\n"
        "s = np.abs(np.fft.rfft(x * np.hanning(len(x)), pad))\n"
        "k = int(np.argmax(s[1:])) + 1\n"
        "a, b, c = np.log(s[k - 1]), np.log(s[k]), np.log(s[k + 1])\n"
        "f = (k + 0.5 * (a - c) / (a - 2 * b + c)) * rate / pad\n"
        "print(int(rate), len(x), f, np.sqrt(np.mean(x * x)))\n",
        &error);
    ASSERT_TRUE(wav.has_value()) << "numpy could not read " << wavs.back() << ": " << error;
    {
        int rate = 0, samples = 0;
        double f = 0, rms = 0;
        ASSERT_EQ(std::sscanf(wav->c_str(), "%d %d %lf %lf", &rate, &samples, &f, &rms), 4) << *wav;
        // The measurement's 4096 samples in its 1 s.
        EXPECT_EQ(rate, 4096);
        EXPECT_EQ(samples, 4096);
        EXPECT_NEAR(f, kTone, 0.001 * kTone) << "the WAV's tone";
        EXPECT_NEAR(rms, expected, 0.005 * expected) << "the WAV's RMS";
        // The read-out's last digit, and the WAV's 16-bit steps of the 5 mm/s full scale.
        EXPECT_NEAR(rms, *shownRms, 0.001 * *shownRms + 0.005) << "the WAV's RMS, the screen showing totRMS=" << *shownRms;
    }

    // Saved, left, the program closed: the project is the headless run's.
    ASSERT_TRUE(j.PressKey(L"Set"));
    ASSERT_TRUE(j.DoubleTouch(L"Save Data"));
    j.Step("saved");
    bool asked = true;
    ASSERT_TRUE(a.LeaveProject(false, &asked));
    j.Step("left");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
    const StoredOverall saved = ReadStoredOverall(j.DataFolder(), L"Fan");
    ASSERT_TRUE(saved.found) << "no place in the saved project in " << j.DataFolder();
    ASSERT_EQ(saved.readings, 1) << "the window's reading";

    const fs::path project = j.DataFolder() / "QM7analyser" / "Fan";
    const std::string command = quoted(program_folder() / "stationcore") + " -workdir:" + quoted(j.WorkFolder()) +
                                " -proj:" + quoted(project) + " -record:Recorder01 -id:" +
                                std::to_string(saved.place) + " 2>&1";
    const CommandOutput run = run_command(command);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.text;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.text;
    // One reading of each of its two measurements.
    EXPECT_NE(run.text.find("Measured place " + std::to_string(saved.place) + " of " + project.string() +
                            " from Recorder01: 2 readings saved"),
              std::string::npos)
        << run.text;
    EXPECT_NE(j.Log().find("Engine started (rec: Recorder01; proj: "), std::string::npos) << j.Log();
    EXPECT_NE(j.Log().find("SaveData OK"), std::string::npos) << j.Log();
    const StoredOverall after = ReadStoredOverall(j.DataFolder(), L"Fan");
    EXPECT_EQ(after.readings, 2) << "the headless run's reading beside the window's";
    EXPECT_NEAR(after.last, expected, 0.005 * expected) << "the stored overall value from the recording";
}

TEST_P(JourneyOneShotShown, ShowsTheHeadlessRunsReadingInTheReopenedProject) {
    ASSERT_TRUE(fs::exists(Work() / "data" / "QM7analyser" / "Fan"))
        << "no project Fan in " << Work() << ": JourneyOneShot makes it (the CTest fixture k2_one_shot_project)";
    JourneyOptions o = JourneyOptions::ForLayout(Layout());
    o.workFolder = Work();
    const double expected = ToneVelocity();
    std::optional<double> overall, timeRms;
    {
        Journey j(o);
        ASSERT_TRUE(j.Start());
        ASSERT_TRUE(j.ReachLauncher());
        AnalyserSteps a(j, Layout());
        ASSERT_TRUE(open_module(j, L"Analyzer") && j.WaitForText(L"Project List"));
        ASSERT_TRUE(j.WaitForText(L"Fan"));
        j.Step("project list");
        j.Key(VK_RETURN);  // the only project; a project of one set opens at it
        ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START"); }, kStep, "the project's set"));
        j.Step("reopened");
        ASSERT_TRUE(j.PressKey(L"Set"));
        ASSERT_TRUE(j.WaitForText(L"View Trend"));
        EXPECT_TRUE(a.RowEnabled(L"View Trend")) << "\"View Trend\" off with stored readings";
        ASSERT_TRUE(j.DoubleTouch(L"View Trend"));
        // The trend at its last reading, the headless run's: the overall graph's value ("Y=" alone)
        // and the stored time signal's RMS.
        EXPECT_TRUE(j.WaitFor(
            [&] {
                const auto y = j.FindText([](const ScreenText& t) { return t.text.rfind(L"Y=", 0) == 0; });
                overall = y ? std::optional<double>(std::wcstod(y->text.c_str() + 2, nullptr)) : std::nullopt;
                timeRms = j.NumberAfter(L"totRMS=");
                return j.ShowsPart(L"Trend/History") && j.ShowsPart(L"(2/2)") && overall && timeRms;
            },
            kStep, "the trend at the second of two stored readings"));
        j.Step("trend");
        j.CloseWindow();
        ASSERT_TRUE(j.WaitForEnd());
        EXPECT_EQ(j.ExitCode(), 0);
    }
    ASSERT_TRUE(overall && timeRms);
    EXPECT_NEAR(*overall, expected, 0.005 * expected) << "the trend's overall value against the tone played";
    EXPECT_NEAR(*timeRms, expected, 0.005 * expected) << "the stored time signal's RMS against the tone played";
    const StoredOverall stored = ReadStoredOverall(Work() / "data", L"Fan");
    ASSERT_EQ(stored.readings, 2) << "the window's and the headless run's readings";
    // Shown to two decimals.
    EXPECT_NEAR(*overall, stored.last, 0.006) << "the trend's overall value against the headless run's";
}

INSTANTIATE_TEST_SUITE_P(, JourneyOneShot, ::testing::Values(0, 1, 2), layout_name);
INSTANTIATE_TEST_SUITE_P(, JourneyOneShotShown, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
