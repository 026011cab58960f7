// The headless run of one measuring place: a stored record is the signal
// source, the place's set of an analyser project is measured once and saved
// into the project. Every step writes one status line into the main log; the
// first step that fails writes "Engine error: ..." and its code ends the
// run (the process's exit code). A headless run has nobody watching its log:
// the error line and its reason go to standard error too, and a run that
// saved its readings says so in one line on standard output. SIGTERM and
// SIGINT stop a run at its next check: the engine stops, nothing is saved.
#pragma once

#include <cstdint>
#include <memory>

#include "host/cstring.h"
#include "measure/engine/meas_engine.h"
#include "project/workspace/analyzer_workspace.h"

class OnlineInterface;

class EngineRunner {
public:
    enum Code : int {
        kOk = 0,
        kRecordPathEmpty = 1,
        kRecordNotOpened = 2,
        kProjectPathEmpty = 3,
        kProjectNotOpened = 4,
        kSetNotLoaded = 5,
        kEngineBeginInit = 6,
        kNothingToMeasure = 7,
        kEngineEndInit = 8,
        kNotStarted = 9,
        kNotSaved = 10,
        // A board stopped on a fatal error during the run: nothing measured is saved.
        kMeasFailed = 11,
        // SIGTERM or SIGINT asked the run to stop: nothing measured is saved.
        kStopped = 12,
    };

    EngineRunner(const CString& recordPath, const CString& projectPath, std::uint32_t id);
    ~EngineRunner();
    EngineRunner(const EngineRunner&) = delete;
    EngineRunner& operator=(const EngineRunner&) = delete;

    // Runs the steps in order, stopping at the first failure; the result is
    // left in errorCode.
    void Run();
    void Error(int code);
    // The same with the reason in the user's terms (what was looked for,
    // where), appended to the log line and to the line on standard error.
    void Error(int code, const CString& reason);

    void OpenRecord();
    void OpenProject();
    void LoadSet();
    void SetEnvironment();
    void InitMeasEngine();
    void StartMeasuring();
    void MeasLoop();
    void SaveData();

    // The text of a result code ("Unknown error" above 12).
    static const wchar_t* ErrorText(int code);
    // The name of an AddMeas status ("BUFFER_ERROR_UNKNOWN" from 12 on).
    static const wchar_t* StatusName(std::int32_t status);
    // Folder and name of the project path, split at its last "/"; false when
    // either part is empty.
    static bool SplitProjectPath(const CString& path, CString& folder, CString& name);

    CString recordPath;
    CString projectPath;
    std::uint32_t id;
    int errorCode = 0;
    bool endOfRecord = false;
    // The measurements whose reading SaveData wrote into the project.
    int savedReadings = 0;
    // Destroyed in reverse order: the engine (closing a run still open),
    // then the run's online interface (it holds the buffers' cells), then
    // the workspace the run measures into.
    k2210::AnalyzerWorkspace workspace;
    // Made by the end of initialisation when "online.cfg" asks for it
    // (clients then see the run as they see the station's); released when
    // the run ends.
    std::unique_ptr<OnlineInterface> online;
    MeasEngine engine;
};
