// The calibration module as a calibration technician works it: the instrument
// started with the calibration marker on its data disk opens the module and its
// settings (the CSV report switched on by keys); a run on its own from START
// reads the played sine's RMS and frequency and writes its CSV line at STOP;
// then the simulated calibration station, reached through the simulated
// USB-serial converter, connects, sets the count, runs, reads the series and
// stops, and its run gives the next CSV line; back to the launcher.
//
// What it checks, in order:
// - `JourneyCalibration`: the instrument started with the calibration marker on its data disk
//   opens the calibration module
// - its CSV report switched on in the settings
// - a run of its own from START (three readings: the played sine's frequency within 0.01 Hz and
//   RMS within 0.5 %), its CSV line at STOP with the same values
// - then the simulated calibration station over the simulated USB-serial converter: Connect, the
//   count set, a run, the series read back (each RMS and frequency at the played ones, the four
//   readings on the screen), its CSV line
// - back to the launcher
// - an earlier report at the entry: "Delete old data?" answered No keeps it, Yes empties it
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/journeys/journey_files_test_util.h"
#include "app/journeys/journey_test_util.h"
#include "host/codepage.h"
#include "sim/calib_station_sim.h"

namespace {

namespace fs = std::filesystem;
using namespace journey_testing;

// The calibrator's signal on the first channel: 80 Hz at 50 mV RMS.
constexpr double kHz = 80.0, kMv = 50.0;

// The numbers of one report line ("80.0001;50.0002;49.9998;\n").
std::vector<double> csv_fields(const std::string& line) {
    std::vector<double> out;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ';');)
        if (field.find_first_of("0123456789") != std::string::npos) out.push_back(std::stod(field));
    return out;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

// The values of a station's 'g' reply "1:<n> <rms>... <n> <f>... ;": the RMS series, then
// the frequencies.
std::pair<std::vector<double>, std::vector<double>> reply_series(const std::string& reply) {
    std::pair<std::vector<double>, std::vector<double>> out;
    const std::size_t colon = reply.find(':');
    if (colon == std::string::npos) return out;
    std::istringstream in(reply.substr(colon + 1));
    for (std::vector<double>* series : {&out.first, &out.second}) {
        std::size_t n = 0;
        if (!(in >> n)) return out;
        for (std::size_t i = 0; i < n; ++i) {
            double v = 0;
            if (in >> v) series->push_back(v);
        }
    }
    return out;
}

class JourneyCalibration : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    JourneyOptions Options() {
        JourneyOptions o = JourneyOptions::ForLayout(Layout());
        o.prepare = [](const fs::path& work) {
            // The calibration opens at the start when its marker is on the data disk (the work
            // folder's stand-in for it); the start stays a first start.
            fs::create_directories(work / "QM8_DISC");
            std::ofstream(work / "QM8_DISC" / "qm7calibrationon");
            fs::create_directories(work / "data");
            std::ofstream(work / "data" / "calib.cfg", std::ios::binary)
                << "[device]\r\nproc.measCnt=3\r\n[qm7]\r\nexportCsv=0\r\ncsvPath="
                << (work / "data" / "report.csv").string() << "\r\n";
        };
        return o;
    }
    fs::path Report(Journey& j) const { return j.DataFolder() / "report.csv"; }
    static bool Measuring(Journey& j) { return j.ShowsKey(L"STOP") || !j.ShowsKey(L"START"); }
    // The number to the right of `label` on its line ("f:" 80.000012).
    static std::optional<double> ValueBeside(Journey& j, const std::wstring& label) {
        const std::optional<std::wstring> text = text_beside(j, label);
        if (!text) return std::nullopt;
        wchar_t* end = nullptr;
        const double v = std::wcstod(text->c_str(), &end);
        if (end == text->c_str()) return std::nullopt;
        return v;
    }
};

TEST_P(JourneyCalibration, TheModuleMeasuresAloneAndForTheStationAndReportsEachRun) {
    calib_station_sim::Station station;
    ASSERT_TRUE(station.Ok());
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    // The start's note of the new interface on the touch layout, then the module's settings.
    ASSERT_TRUE(j.AnswerStartBoxes(
        [&] { return j.Shows(L"Calibration Settings") && j.ShowsPart(L"Export to csv"); },
        "the calibration's settings at the start"));
    j.Step("settings");
    // The report on: the row's list, "on", then Save.
    const std::wstring exportRow = Layout() == 2 ? L"Export to csv" : L"Export to csv:";
    ASSERT_TRUE(choose_in_row(j, exportRow, L"on"));
    ASSERT_TRUE(j.WaitFor([&] { return text_beside(j, exportRow) == L"on"; }, 20s, "the report switched on"));
    j.Step("report on");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Calibration (AC 1)") && j.ShowsKey(L"START"); }, 20s,
                          "the calibration screen"));
    EXPECT_TRUE(j.ShowsKey(L"Connect"));

    // The calibrator's sine, with the station's converter beside the unit.
    write_signals(j.DataFolder(), "[converter]\ndevice = " + station.DevicePath() + "\n[unit]\nsine0 = 80 50\n");

    // A run on its own: three readings of the sine, STOP, and the report's line.
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return ValueBeside(j, L"n:") == 3.0; }, 90s, "three readings"));
    j.Step("alone");
    ASSERT_TRUE(ValueBeside(j, L"f:").has_value());
    EXPECT_NEAR(*ValueBeside(j, L"f:"), kHz, 0.01) << j.ScreenSummary();
    ASSERT_TRUE(ValueBeside(j, L"RMS:").has_value());
    EXPECT_NEAR(*ValueBeside(j, L"RMS:"), kMv, kMv * 0.005) << j.ScreenSummary();
    ASSERT_TRUE(j.PressKey(L"STOP"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START") && fs::exists(Report(j)); }, 30s, "the run's report"));
    std::vector<std::string> report = lines_of(file_text(Report(j)));
    ASSERT_EQ(report.size(), 1u) << file_text(Report(j));
    std::vector<double> fields = csv_fields(report[0]);
    ASSERT_EQ(fields.size(), 4u) << report[0];
    EXPECT_NEAR(fields[0], kHz, 0.01) << report[0];
    for (std::size_t i = 1; i < fields.size(); ++i) EXPECT_NEAR(fields[i], kMv, kMv * 0.005) << report[0];

    // The station: connected by the link key, it sets four readings, runs, reads them, stops.
    ASSERT_TRUE(j.PressKey(L"Connect"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Disconnect") && j.Shows(L"Connected"); }, 30s, "the link up"));
    j.Step("connected");
    EXPECT_EQ(station.Exchange("v;"), "1:3;");
    EXPECT_EQ(station.Exchange("s:meas.proc.measCnt=4,;"), "1;");
    EXPECT_EQ(station.Exchange("X;"), "1;");
    const std::string series = station.PollSeries(4, 90000);
    const auto [rms, freq] = reply_series(series);
    ASSERT_EQ(rms.size(), 4u) << series;
    ASSERT_EQ(freq.size(), 4u) << series;
    for (double v : rms) EXPECT_NEAR(v, kMv, kMv * 0.005) << series;
    for (double f : freq) EXPECT_NEAR(f, kHz, 0.01) << series;
    ASSERT_TRUE(j.WaitFor([&] { return ValueBeside(j, L"n:") == 4.0; }, 20s, "the station's four readings shown"));
    j.Step("station run");
    EXPECT_EQ(station.Exchange("x;"), "1;");
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Connect") && lines_of(file_text(Report(j))).size() == 2; }, 30s,
                          "the link ended and the station run's report"));
    report = lines_of(file_text(Report(j)));
    fields = csv_fields(report[1]);
    ASSERT_EQ(fields.size(), 5u) << report[1];
    EXPECT_NEAR(fields[0], kHz, 0.01) << report[1];
    for (std::size_t i = 1; i < fields.size(); ++i) EXPECT_NEAR(fields[i], kMv, kMv * 0.005) << report[1];
    j.Step("disconnected");

    // Out to the launcher: "Main Screen" on the soft keys, Home on the touch panel.
    if (Layout() == 2) j.Key(VK_HOME);
    else ASSERT_TRUE(j.PressKey(L"Main Screen"));
    ASSERT_TRUE(j.WaitForText(L"Bump Test"));
    j.Step("launcher");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// A report with an earlier line in it: entering the module asks "Delete old data?" before its
// settings; `answer` is pressed, and the report's bytes afterwards are returned (none when the
// box or the settings did not come).
std::optional<std::string> answer_old_report_box(JourneyOptions o, const std::wstring& answer) {
    const auto prepare = o.prepare;
    o.prepare = [prepare](const fs::path& work) {
        prepare(work);
        std::ofstream(work / "data" / "report.csv", std::ios::binary) << "79.9;50.1;50.2;50.0;\n";
    };
    Journey j(o);
    if (!j.Start()) return std::nullopt;
    const bool asked = j.AnswerStartBoxes([&] { return j.ShowsPart(L"Delete old data?"); }, "the old report's box");
    EXPECT_TRUE(asked);
    if (!asked) return std::nullopt;
    j.Step("delete old data");
    EXPECT_TRUE(j.PressKey(answer));
    const bool settings = j.WaitFor([&] { return !j.ShowsPart(L"Delete old data?") && j.ShowsPart(L"Export to csv"); },
                                    20s, "the settings after the box");
    EXPECT_TRUE(settings);
    const std::string report = file_text(j.DataFolder() / "report.csv");
    j.CloseWindow();
    EXPECT_TRUE(j.WaitForEnd());
    if (!settings) return std::nullopt;
    return report;
}

TEST_P(JourneyCalibration, NoToDeleteOldDataKeepsTheReport) {
    const std::optional<std::string> report = answer_old_report_box(Options(), L"No");
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, "79.9;50.1;50.2;50.0;\n");
}

TEST_P(JourneyCalibration, YesToDeleteOldDataEmptiesTheReport) {
    const std::optional<std::string> report = answer_old_report_box(Options(), L"Yes");
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, "");
}

INSTANTIATE_TEST_SUITE_P(, JourneyCalibration, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
