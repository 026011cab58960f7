// Steps that several journeys take on their way: past the start's boxes to the launcher, and in
// the analyser a new project with one measurement, its run and its read-outs. Each step is made
// of the harness's inputs and reads only; false (with the harness's failure) when the screen
// does not answer as a user expects.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/journeys/journey_test_util.h"

namespace journey_testing {

bool ShowsPart(Journey& j, const std::wstring& part);
// The number after `key` in a text such as "f=25; Y=4.23; tot=4.55" or "t = 1 s, df = 1 Hz".
std::optional<double> NumberAfter(Journey& j, const std::wstring& key);

// The running speed the simulated unit plays: its signal file's "speed" (the end of a ramp).
std::optional<double> SignalFileSpeed(const std::filesystem::path& data);
// The simulated unit's signal file replaced by `text` (the "hardware" in front of the user); it
// takes effect at the next measurement start.
void WriteSignalFile(const std::filesystem::path& data, const std::string& text);

// The start's boxes answered as they come (the key panel's note, a nearly full disk), until the
// launcher shows.
bool ReachLauncher(Journey& j);

class AnalyserSteps {
public:
    AnalyserSteps(Journey& j, int layout) : j_(j), layout_(layout) {}

    // The module menu: a key of the key panel, F5 on the soft keys.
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
    // START, then the run until its read-out "f=" shows.
    bool StartAndRead();
    bool Stop();

private:
    Journey& j_;
    int layout_;
};

}  // namespace journey_testing
