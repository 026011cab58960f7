// Steps that several journeys take on their way: in the analyser a new project with one measurement, its run and its read-outs. Each step is made
// of the harness's inputs and reads only; false (with the harness's failure) when the screen
// does not answer as a user expects.
//
// What is here: the numbers a read-out shows (`NumberAfter`); the simulated unit's signal file read
// and replaced; in the analyser (`AnalyserSteps`) a new project, a new basic measurement, START and
// STOP, leaving with the question to save, a menu row on or off, an export by the measurement menu;
// `RunNumpy` for the independent readers of exported files.
#pragma once

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/journeys/journey_test_util.h"

namespace journey_testing {

// The running speed the simulated unit plays: its signal file's "speed" (the end of a ramp).
std::optional<double> SignalFileSpeed(const std::filesystem::path& data);
// The simulated unit's signal file replaced by `text` (the "hardware" in front of the user); it
// takes effect at the next measurement start.
void WriteSignalFile(const std::filesystem::path& data, const std::string& text);

// The output of `script` run by a Python with numpy (the readers independent of the program);
// nullopt when there is none or the script failed (its output in `error`).
// The velocity RMS in mm/s of a sine the simulated unit plays as `milliVolts` RMS at
// `hz`, through the default sensor's 100 mV/g.
inline double tone_velocity_mm_s(double milliVolts, double hz) {
    return milliVolts / 100.0 * 9.80665 / (2 * M_PI * hz) * 1000.0;
}

std::optional<std::string> RunNumpy(const std::string& script, std::string* error = nullptr);
// The files under `folder` whose names end with `extension`, newest last.
std::vector<std::filesystem::path> FilesEndingWith(const std::filesystem::path& folder, const std::string& extension);

class AnalyserSteps {
public:
    // `moduleKey`: the caption of the module menu's key over the project list, on the key panel
    // and the soft keys alike ("Set" in the octave analysis).
    AnalyserSteps(Journey& j, int layout, std::wstring moduleKey = L"Project")
        : j_(j), layout_(layout), moduleKey_(std::move(moduleKey)) {}

    // The module menu, by its key's caption.
    bool OpenModuleMenu();
    // From the launcher to the analyser's project list.
    bool EnterAnalyser();
    // In the project list: a new project `name`, opened at its empty set.
    bool NewProject(const std::wstring& name);
    // In an empty set: a new basic measurement from the template `kind` (such as "ISO SPECTRUM"),
    // saved; START shows beside it. `df` gets the line spacing its parameters showed, when asked.
    bool NewBasicMeasurement(const std::wstring& kind, double* df = nullptr);

    bool Measuring() { return j_.ShowsKey(L"STOP") && !j_.ShowsKey(L"START"); }
    bool Idle() { return j_.ShowsKey(L"START") && !j_.ShowsKey(L"STOP"); }
    // START (a reading not saved yet is asked about first: saved when `save`), then the run until
    // its read-out "f=" shows.
    bool StartAndRead(bool save = false);
    bool Stop();
    // Escape from the graphs to the project list; a reading not saved yet is asked about, and the
    // box answered Yes (`save`) or No. `asked` tells whether the box came.
    bool LeaveProject(bool save, bool* asked = nullptr);
    // The menu row `text` shown and enabled: not in the grey of a row that is off.
    bool RowEnabled(const std::wstring& text);
    // A speed point's reading as its graph shows it ("23.4 Hz"); nullopt while none shows.
    std::optional<double> SpeedReading();
    // The measurement menu's export `item` ("Export to csv"...), its proposed name taken, into
    // the work folder's data disk; the new file (nullopt when none came).
    std::optional<std::filesystem::path> Export(const std::wstring& item, const std::wstring& namePrompt,
                                                const std::string& extension);

private:
    Journey& j_;
    int layout_;
    std::wstring moduleKey_;
};

}  // namespace journey_testing
