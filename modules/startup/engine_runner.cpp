#include "modules/startup/engine_runner.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/records/cell_record.h"
#include "core/ret.h"
#include "host/codepage.h"
#include "measure/instrument/instrument_status.h"
#include "measure/instrument/run_preparation.h"
#include "measure/online/online_interface.h"
#include "measure/online/online_run.h"
#include "measure/sources/playback/board_playback.h"
#include "project/recorder/record_file.h"
#include "platform/base/logger.h"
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
                                           L"Meas loop error"};
    if (code < 0 || code > kMeasFailed) return L"Unknown error";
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

void EngineRunner::Error(int code) {
    errorCode = code;
    main_log().Log(0, L"Engine error: %s", ErrorText(code));
}

void EngineRunner::Run() {
    main_log().Log(0, L"Engine started (rec: %s; proj: %s; id: %u)", recordPath, projectPath, id);
    // Record boards open their records as record files.
    install_record_file_opener();
    using Step = void (EngineRunner::*)();
    static constexpr Step steps[] = {&EngineRunner::OpenRecord,     &EngineRunner::OpenProject,
                                     &EngineRunner::LoadSet,        &EngineRunner::SetEnvironment,
                                     &EngineRunner::InitMeasEngine, &EngineRunner::StartMeasuring,
                                     &EngineRunner::MeasLoop,       &EngineRunner::SaveData};
    for (Step step : steps) {
        (this->*step)();
        if (errorCode != 0) return;
    }
}

void EngineRunner::OpenRecord() {
    if (recordPath.IsEmpty()) return Error(kRecordPathEmpty);
    if (!BoardPlayback(instrument()).OpenRecordSource(app_paths().recorder_projects_dir, recordPath.GetString(), false))
        return Error(kRecordNotOpened);
    main_log().Log(0, L"OpenRecord OK");
}

void EngineRunner::OpenProject() {
    CString folder, name;
    if (projectPath.IsEmpty() || !SplitProjectPath(projectPath, folder, name)) return Error(kProjectPathEmpty);
    k2210::Ret code{};
    k2210::AnalyzerWorkspace::ErrorList messages;
    if (!workspace.OpenProject(folder.GetString(), name.GetString(), code, messages)) return Error(kProjectNotOpened);
    main_log().Log(0, L"OpenProject OK");
}

void EngineRunner::LoadSet() {
    if (!workspace.OpenSet(id)) return Error(kSetNotLoaded);
    main_log().Log(0, L"LoadSet OK");
}

void EngineRunner::SetEnvironment() {
    k2210::CellRecord* point = workspace.GetActualPoint();
    if (!point) return Error(kSetNotLoaded);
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
    if (!engine.Open(errors, CString(workspace.GetTreeName().c_str()))) return Error(kEngineBeginInit);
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
    if (!engine.HasModulProcessors()) return Error(kNothingToMeasure);
    // The online side as in the station: the interface, its cells and both
    // listeners when the online configuration asks for them.
    if (!end_initialisation_online(engine, errors, workspace.GetTreeName(), false, online))
        return Error(kEngineEndInit);
    main_log().Log(0, L"InitMeasEngine OK");
}

void EngineRunner::StartMeasuring() {
    if (!engine.Start()) return Error(kNotStarted);
    main_log().Log(0, L"StartMeasuring OK");
}

void EngineRunner::MeasLoop() {
    // No time-out: the engine ends its run by itself (end of record or all
    // measurements complete).
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (engine.IsRunning());
    endOfRecord = engine.IsEndOfRecord();
    // A source that failed (a record it cannot decode, filters it cannot load)
    // ends the run as the end of data does: only its board's status tells.
    bool failed = false;
    for (const auto& status : engine.GetModulStatuses())
        if (status && status->ErrorCode() != 0 && status->Fatal()) failed = true;
    engine.Close();
    online.reset();
    if (failed) return Error(kMeasFailed);
    main_log().Log(0, L"MeasLoop OK");
    if (endOfRecord) main_log().Log(0, L"END OF RECORD!!!");
}

void EngineRunner::SaveData() {
    if (!workspace.SaveSet()) return Error(kNotSaved);
    main_log().Log(0, L"SaveData OK");
}
