#include "modules/startup/engine_runner.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/records/cell_record.h"
#include "core/ret.h"
#include "host/codepage.h"
#include "measure/admin/stop_signals.h"
#include "measure/instrument/instrument_status.h"
#include "measure/instrument/run_preparation.h"
#include "measure/online/online_interface.h"
#include "measure/online/online_run.h"
#include "measure/sources/playback/board_playback.h"
#include "modules/startup/command_line_info.h"
#include "project/recorder/record_file.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {

CString join_lines(const std::vector<CString>& lines) {
    std::wstring out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += L'\n';
        out += lines[i].GetString();
    }
    return CString(out.c_str());
}

CString meas_name(const k2210::DataBuffer& buffer) {
    const k2210::CellRecord& node = buffer.GetNode();
    std::string bytes(node.name, strnlen(node.name, sizeof node.name));
    std::wstring text;
    if (!host::from_code_page(node.nameCodePage, bytes, text)) text = host::from_utf8(bytes);
    return CString(text.c_str());
}

const char* program_name() { return engine_build() ? "stationcore" : "lumendeck"; }

std::string utf8(const CString& text) { return host::to_utf8(text.str()); }

CString quoted(const CString& text) { return CString(L"\"") + text + CString(L"\""); }

}  // namespace

EngineRunner::EngineRunner(const CString& recordPath_, const CString& projectPath_, std::uint32_t id_)
    : recordPath(recordPath_), projectPath(projectPath_), id(id_) {}

EngineRunner::~EngineRunner() = default;

const wchar_t* EngineRunner::ErrorText(int code) {
    static const wchar_t* const texts[] = {L"No error",
                                           L"Record path empty",
                                           L"Record could not be opened",
                                           L"Project path empty",
                                           L"Project could not be opened",
                                           L"Set could not be loaded",
                                           L"Meas engine begin init error",
                                           L"Nothing to measure",
                                           L"Meas engine end init error",
                                           L"Measuring could not be started",
                                           L"Data could not be saved",
                                           L"Meas loop error",
                                           L"Stopped by a signal"};
    if (code < 0 || code > kStopped) return L"Unknown error";
    return texts[code];
}

const wchar_t* EngineRunner::StatusName(std::int32_t status) {
    static const wchar_t* const names[] = {L"BUFFER_ERROR_OK",
                                           L"BUFFER_ERROR_UNKNOWN_DATA_TYPE",
                                           L"BUFFER_ERROR_MEAS_SETTINGS",
                                           L"BUFFER_ERROR_CHANNELS_SETTINGS",
                                           L"BUFFER_ERROR_SENSOR_SETTINGS",
                                           L"BUFFER_ERROR_SENSOR_ANGLES",
                                           L"BUFFER_ERROR_TRIGGER_SETTINGS",
                                           L"BUFFER_ERROR_IMPROPER_FREQ_RANGES",
                                           L"BUFFER_ERROR_MORE_CHANNELS_OR_IMPROPER_FREQ_RANGES",
                                           L"BUFFER_ERROR_SIGNAL_SOURCE",
                                           L"BUFFER_ERROR_SENSOR_SN",
                                           L"BUFFER_ERROR_SENSOR_TYPE"};
    if (status < 0 || status >= 12) return L"BUFFER_ERROR_UNKNOWN";
    return names[status];
}

bool EngineRunner::SplitProjectPath(const CString& path, CString& folder, CString& name) {
    const std::wstring text = path.GetString();
    const std::size_t cut = text.rfind(L'/');
    if (cut == std::wstring::npos) return false;
    folder = CString(text.substr(0, cut).c_str());
    name = CString(text.substr(cut + 1).c_str());
    return !folder.IsEmpty() && !name.IsEmpty();
}

void EngineRunner::Error(int code) { Error(code, CString()); }

void EngineRunner::Error(int code, const CString& reason) {
    errorCode = code;
    if (reason.IsEmpty())
        main_log().Log(0, L"Engine error: %s", ErrorText(code));
    else
        main_log().Log(0, L"Engine error: %s (%s)", ErrorText(code), reason);
    std::string line = std::string(program_name()) + ": Engine error: " + host::to_utf8(ErrorText(code));
    if (!reason.IsEmpty()) line += " (" + utf8(reason) + ")";
    line += " [exit code " + std::to_string(code) + "]\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void EngineRunner::Run() {
    // Both programs come here for a headless run: a signal stops it at the
    // next step or poll instead of ending the process halfway.
    StopSignalGuard stopSignals;
    main_log().Log(0, L"Engine started (rec: %s; proj: %s; id: %u)", recordPath, projectPath, id);
    // Record boards open their records as record files.
    install_record_file_opener();
    using Step = void (EngineRunner::*)();
    static constexpr Step steps[] = {&EngineRunner::OpenRecord,     &EngineRunner::OpenProject,
                                     &EngineRunner::LoadSet,        &EngineRunner::SetEnvironment,
                                     &EngineRunner::InitMeasEngine, &EngineRunner::StartMeasuring,
                                     &EngineRunner::MeasLoop,       &EngineRunner::SaveData};
    for (Step step : steps) {
        if (const int signal = stop_signal()) {
            main_log().Log(0, L"Stop requested by signal %hs", stop_signal_name(signal));
            engine.Close();
            online.reset();
            return Error(kStopped, CString((host::from_utf8(stop_signal_name(signal)) + L", nothing saved").c_str()));
        }
        (this->*step)();
        if (errorCode != 0) return;
    }
    std::printf("Measured place %u of %s from %s: %d reading%s saved\n", id, utf8(projectPath).c_str(),
                utf8(recordPath).c_str(), savedReadings, savedReadings == 1 ? "" : "s");
    std::fflush(stdout);
}

void EngineRunner::OpenRecord() {
    const std::wstring& folder = app_paths().recorder_projects_dir;
    if (recordPath.IsEmpty())
        return Error(kRecordPathEmpty, CString((L"give -record:NAME, a recording in " + folder).c_str()));
    if (!BoardPlayback(instrument()).OpenRecordSource(folder, recordPath.GetString(), false))
        return Error(kRecordNotOpened,
                     CString((L"no playable recording " + quoted(recordPath).str() + L" in " + folder).c_str()));
    main_log().Log(0, L"OpenRecord OK");
}

void EngineRunner::OpenProject() {
    CString folder, name;
    if (projectPath.IsEmpty() || !SplitProjectPath(projectPath, folder, name))
        return Error(kProjectPathEmpty, projectPath.IsEmpty()
                                            ? CString(L"give -proj:FOLDER/NAME, an analyser project")
                                            : quoted(projectPath) + CString(L" is not FOLDER/NAME"));
    k2210::Ret code{};
    k2210::AnalyzerWorkspace::ErrorList messages;
    if (!workspace.OpenProject(folder.GetString(), name.GetString(), code, messages))
        return Error(kProjectNotOpened,
                     CString(L"no analyser project ") + quoted(name) + CString(L" in ") + folder);
    main_log().Log(0, L"OpenProject OK");
}

void EngineRunner::LoadSet() {
    if (!workspace.OpenSet(id)) {
        if (id == QM7CCommandLineInfo::kNoId) return Error(kSetNotLoaded, L"give -id:N, the id of a measuring place");
        CString reason;
        reason.Format(L"no measuring place with id %u in %s", id, projectPath.GetString());
        return Error(kSetNotLoaded, reason);
    }
    main_log().Log(0, L"LoadSet OK");
}

void EngineRunner::SetEnvironment() {
    k2210::CellRecord* point = workspace.GetActualPoint();
    if (!point) return Error(kSetNotLoaded, L"the set has no measuring place");
    const k2210::MeasPlaceRecord& place = point->payload.place;
    Instrument& table = instrument();
    table.SetBoardEntry(0, place);
    for (int i = 0; i < 4; ++i) {
        table.SetChannelSettings(i, place.GetSensor(i));
        table.SetDcChannelSettings(i, place.GetDcSensor(i));
    }
    if (MeasSettingsBlock* working = table.WorkingSettingsOf(0)) *working = MeasSettingsBlock::From(place);
    instrument_globals().PrepareHeadless();
    main_log().Log(0, L"SetEnviroment OK");
}

void EngineRunner::InitMeasEngine() {
    std::vector<CString> errors, warnings;
    if (!engine.Open(errors, CString(workspace.GetTreeName().c_str())))
        return Error(kEngineBeginInit, join_lines(errors));
    // Both per-board run modes cleared, as before any run.
    RunPreparation(instrument()).SetTriggerKind(0);
    RunPreparation(instrument()).SetRunMode(0);

    std::vector<k2210::DataBuffer*> cells;
    workspace.GetValidCells(cells);
    for (k2210::DataBuffer* buffer : cells) {
        // Each line shows the texts of its own measurement only.
        std::vector<CString> ownErrors, ownWarnings;
        std::int32_t status = 0;
        const bool added = engine.AddMeas(buffer, &status, ownErrors, ownWarnings, nullptr);
        const CString name = meas_name(*buffer);
        // Texts of an attached measurement are warnings too.
        if (added) ownWarnings.insert(ownWarnings.end(), ownErrors.begin(), ownErrors.end());
        if (!added) {
            main_log().Log(0, L"Error meas: %s (%s)\n%s", name, StatusName(status), join_lines(ownErrors));
            errors.insert(errors.end(), ownErrors.begin(), ownErrors.end());
        } else if (!ownWarnings.empty()) {
            main_log().Log(0, L"Warning meas: %s (%s)\n%s", name, StatusName(status), join_lines(ownWarnings));
            // A headless run has no screen: the warnings go to the console too.
            std::fprintf(stderr, "Warning meas: %s\n%s\n", host::to_utf8(name.str()).c_str(),
                         host::to_utf8(join_lines(ownWarnings).str()).c_str());
        } else {
            main_log().Log(0, L"Meas OK: %s", name);
        }
        warnings.insert(warnings.end(), ownWarnings.begin(), ownWarnings.end());
    }
    if (!engine.HasModulProcessors()) {
        CString reason;
        reason.Format(L"none of the %d valid measurements of place %u could be made; the log says why of each",
                      static_cast<int>(cells.size()), id);
        return Error(kNothingToMeasure, reason);
    }
    // The online side as in the station: the interface, its cells and both
    // listeners when the online configuration asks for them.
    if (!end_initialisation_online(engine, errors, workspace.GetTreeName(), false, online))
        return Error(kEngineEndInit, join_lines(errors));
    main_log().Log(0, L"InitMeasEngine OK");
}

void EngineRunner::StartMeasuring() {
    if (!engine.Start()) return Error(kNotStarted, L"the record's board did not start; the log says why");
    main_log().Log(0, L"StartMeasuring OK");
}

void EngineRunner::MeasLoop() {
    // No time-out: the engine ends its run by itself (end of record or all
    // measurements complete).
    int signal = 0;
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        signal = stop_signal();
    } while (engine.IsRunning() && signal == 0);
    if (signal != 0) {
        // As a stop by its user: the boards stop, the files close, and what
        // was measured up to here is not saved.
        main_log().Log(0, L"Stop requested by signal %hs", stop_signal_name(signal));
        engine.Stop(0, false);
        engine.Close();
        online.reset();
        return Error(kStopped, CString((host::from_utf8(stop_signal_name(signal)) + L", nothing saved").c_str()));
    }
    endOfRecord = engine.IsEndOfRecord();
    // A source that failed (a record it cannot decode, filters it cannot load)
    // ends the run as the end of data does: only its board's status tells.
    bool failed = false;
    for (const auto& status : engine.GetModulStatuses())
        if (status && status->ErrorCode() != 0 && status->Fatal()) failed = true;
    engine.Close();
    online.reset();
    if (failed) return Error(kMeasFailed, L"a board stopped on an error; the log says which");
    main_log().Log(0, L"MeasLoop OK");
    if (endOfRecord) main_log().Log(0, L"END OF RECORD!!!");
}

void EngineRunner::SaveData() {
    // What waits to be written: the measurements that took a reading.
    std::vector<k2210::DataBuffer*> cells, pending;
    workspace.GetValidCells(cells);
    for (k2210::DataBuffer* buffer : cells)
        if (buffer->HasValue() && buffer->IsExportPending()) pending.push_back(buffer);
    if (!workspace.SaveSet())
        return Error(kNotSaved, CString(L"the readings could not be written into ") + projectPath);
    savedReadings = 0;
    for (k2210::DataBuffer* buffer : pending)
        if (!buffer->IsExportPending()) ++savedReadings;
    main_log().Log(0, L"SaveData OK");
}
