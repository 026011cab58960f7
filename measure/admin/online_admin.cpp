#include "measure/admin/online_admin.h"

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/data_buffer.h"
#include "core/defs/params_conditions.h"
#include "core/info/info_record.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/file_modes.h"
#include "host/last_error.h"
#include "host/process.h"
#include "host/shared_memory.h"
#include "host/system_load.h"
#include "measure/admin/stop_signals.h"
#include "measure/engine/board_watchdog.h"
#include "measure/instrument/meas_setup.h"
#include "measure/instrument/run_preparation.h"
#include "measure/online/online_interface.h"
#include "measure/online/online_run.h"
#include "measure/sources/signal_source_list.h"
#include "platform/base/error_texts.h"
#include "platform/base/logger.h"
#include "platform/format/module_text.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/config_access.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/system/ports/freezing_detector.h"
#include "platform/system/process/process.h"
#include "platform/threads/task.h"

namespace {

// ------------------------------------------------------------ script reader

std::mutex g_script_maker_lock;
OnlineAdminScriptMaker g_script_maker;

// ------------------------------------------------------------ settings

constexpr const wchar_t* kStationSection = L"STATION";
constexpr const wchar_t* kSysAliveFile = L"K1630_SysAlive.exe";

std::wstring setting_text(const wchar_t* section, const wchar_t* key, const std::wstring& def) {
    const std::wstring& file = app_paths().settings_file_path;
    if (file.empty()) return def;
    std::wstring value;
    read_profile_string(value, section, key, def.c_str(), file.c_str());
    return value.empty() ? def : value;
}

// The outside watchdog program: [STATION] "sys alive program", by default
// the file "K1630_SysAlive.exe" in the parent folder of the program folder.
// `configured` tells whether the settings file named it.
std::wstring sys_alive_program(bool& configured) {
    const std::wstring configuredPath = setting_text(kStationSection, L"sys alive program", L"");
    configured = !configuredPath.empty();
    return configured ? configuredPath : join_path(app_paths().program_parent_dir, kSysAliveFile);
}

// The watchdog program this station started, as "pid start-ticks": it lives
// on when the station ends, and only that very process is ever ended.
std::string sys_alive_record_path() { return host::native_path(join_path(app_paths().data_dir, L"sysalive.pid")); }

struct StartedProgram {
    pid_t pid = 0;
    unsigned long long startTicks = 0;
    // Still the process that was started (not a later one under its pid).
    bool Running() const { return pid > 0 && startTicks != 0 && host::process_start_ticks(pid) == startTicks; }
};

StartedProgram read_sys_alive_record() {
    StartedProgram p;
    std::ifstream in(sys_alive_record_path());
    long long pid = 0;
    unsigned long long ticks = 0;
    if (in >> pid >> ticks && pid > 0 && pid <= INT32_MAX) p = {static_cast<pid_t>(pid), ticks};
    return p;
}

void write_sys_alive_record(const StartedProgram& p) {
    const std::string path = sys_alive_record_path();
    std::ofstream out(path, std::ios::trunc);
    out << p.pid << " " << p.startTicks << "\n";
}

// ------------------------------------------------------------ texts

CString cell_text(const k2210::CellRecord& cell) { return format_name_opcname(&cell); }
CString cell_text(const k2210::DataBuffer& buffer) { return format_name_opcname(&buffer.GetNode()); }

CString joined(const std::vector<CString>& texts) {
    CString out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += L"\n";
        out += texts[i];
    }
    return out;
}

const wchar_t* buffer_error_name(std::int32_t code) {
    static const wchar_t* const kNames[] = {
        L"BUFFER_ERROR_OK",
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
        L"BUFFER_ERROR_SENSOR_TYPE",
        L"BUFFER_ERROR_UNKNOWN",
    };
    constexpr std::int32_t kLast = static_cast<std::int32_t>(std::size(kNames)) - 1;
    return kNames[std::clamp(code, 0, kLast)];
}

Logger& app_log() { return main_log(); }

// A rotating log of this loop in the log folder: 100000 lines a file, 2 files.
bool open_side_log(Logger& log, const wchar_t* fileName, const char* name) {
    try {
        log.Open(CString(join_path(app_paths().log_dir, fileName).c_str()), 100000, 2, 0, CStringA(name));
        return true;
    } catch (...) {
        app_log().Log(0, L"Cannot open the log %s", fileName);
        return false;
    }
}

// ------------------------------------------------------------ resetter

// The resetter's last answer as text (its status 3: an unexpected answer).
std::string answer_text(const char* text) { return text ? std::string(text) : std::string(); }

constexpr int kResetterUnexpectedAnswer = 3;

// ------------------------------------------------------------ stop signals

// A stop signal is an operator's deliberate stop, as request 1 is: the
// resetter's watchdog is switched off too, so that a station stopped on
// purpose does not have the machine reset later.
constexpr std::int32_t kSignalStopRequest = 1;
constexpr DWORD kSignalPollMs = 100;

// ------------------------------------------------------------ load

std::uint64_t filetime_units(const FILETIME& ft) {
    return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// The largest processor load seen between two reports, from the system's
// idle, kernel (idle included) and user times.
class ProcessorLoad {
public:
    void Sample() {
        FILETIME idle, kernel, user;
        if (!GetSystemTimes(&idle, &kernel, &user)) return;
        const std::uint64_t i = filetime_units(idle), k = filetime_units(kernel), u = filetime_units(user);
        if (idle_ != 0 && kernel_ != 0 && user_ != 0) {
            const double busy = static_cast<double>(k - kernel_) + static_cast<double>(u - user_);
            if (busy > 0.0) {
                const double load = (1.0 - static_cast<double>(i - idle_) / busy) * 100.0;
                largest_ = std::max(largest_, load);
            }
        }
        idle_ = i;
        kernel_ = k;
        user_ = u;
    }
    // The statistics text; the largest load starts again from 0.
    CString Report() {
        CString text;
        MEMORYSTATUSEX memory;
        if (GlobalMemoryStatusEx(&memory))
            text.Format(L"total memory load: %d%%;", static_cast<int>(memory.dwMemoryLoad));
        else
            text.Format(L"total memory load: NA (err %d);", static_cast<int>(GetLastError()));
        text.AppendFormat(L"cpu usage: %d%%;", static_cast<int>(largest_));
        largest_ = 0.0;
        return text;
    }

private:
    std::uint64_t idle_ = 0, kernel_ = 0, user_ = 0;
    double largest_ = 0.0;
};

void put_le32(std::uint8_t* p, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::int32_t get_le32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

// Marks a phase of the loop on the freezing detector for its lifetime.
class Phase {
public:
    Phase(FreezingDetector& detector, const wchar_t* name, int timeoutMs) : detector_(detector) {
        detector_.BeginNamed(CString(name), timeoutMs);
    }
    ~Phase() { detector_.Finish(); }
    Phase(const Phase&) = delete;
    Phase& operator=(const Phase&) = delete;

private:
    FreezingDetector& detector_;
};

}  // namespace

// ------------------------------------------------------------ script reader

void set_online_admin_script_maker(OnlineAdminScriptMaker maker) {
    std::lock_guard g(g_script_maker_lock);
    g_script_maker = std::move(maker);
}

std::unique_ptr<OnlineAdminScript> make_online_admin_script() {
    OnlineAdminScriptMaker maker;
    {
        std::lock_guard g(g_script_maker_lock);
        maker = g_script_maker;
    }
    return maker ? maker() : make_station_script_reader();
}

// ------------------------------------------------------------ life

OnlineAdmin::OnlineAdmin() : OnlineAdmin(OnlineAdminOptions()) {}

OnlineAdmin::OnlineAdmin(OnlineAdminOptions options)
    : script_(options.script ? std::move(options.script) : make_online_admin_script()),
      watchdogBlock_(kWatchdogBlockName + options.blockSuffix),
      stopBlock_(kStopBlockName + options.blockSuffix),
      globalBlock_(kGlobalBlockName + options.blockSuffix),
      reportPeriodMs_(options.reportPeriodMs),
      startFailed_(std::move(options.startFailed)) {
    // Its objects get the station's shared-memory group where one is set
    // ([STATION] "shared memory group", applied with the settings).
    if (!watchdogBlock_.Create(kBlockCapacity)) app_log().Log(0, L"Cannot create the shared memory %S", watchdogBlock_.MappingName().c_str());
}

OnlineAdmin::~OnlineAdmin() {
    engine_.Close();
    // The online interface holds the buffers' cells: it goes before them.
    online_.reset();
    DeleteBuffers();
    globalBlock_.Close();
    stopBlock_.Close();
    watchdogBlock_.Close();
}

void OnlineAdmin::DeleteBuffers() {
    conditions_.clear();
    databufs_.clear();
    conditionLimits_.clear();
}

void OnlineAdmin::Run() {
    OnlineAdminStartFailure failure;
    if (!Start(failure) && startFailed_) startFailed_(failure);
    {
        Task alive;
        if (settings_records().log.logAlive) alive.Start([this, &alive] { AliveLoop(alive); });
        MeasLoop();
        // Cleared while still held, so that readers who mapped the block
        // see it even when this was its last handle.
        globalBlock_.Invalidate();
        globalBlock_.Close();
    }
}

// ------------------------------------------------------------ start

bool OnlineAdmin::Start(OnlineAdminStartFailure& failure) {
    StartSysAlive();
    engine_.Close();
    online_.reset();
    DeleteBuffers();
    UpdateWatchdog();
    if (!globalBlock_.Create(kBlockCapacity)) app_log().Log(0, L"Cannot create the shared memory %S", globalBlock_.MappingName().c_str());
    app_log().Log(0, L"Starting meas...");
    if (!script_) {
        app_log().Log(0, L"No station script reader");
        failure.kind = OnlineAdminStartFailure::kNoScriptReader;
        return false;
    }
    {
        std::vector<CString> errors;
        if (!script_->Load(&errors, true)) {
            failure.kind = OnlineAdminStartFailure::kScriptNotLoaded;
            failure.detail = joined(errors);
            return false;
        }
    }

    // The instrument description beside the data; a failure changes nothing.
    {
        k2210::InfoRecord info;
        fill_description(instrument(), info);
        k2210::write_info_file(app_paths().data_dir, info);
    }
    app_settings().SaveAll();
    app_log().Log(0, L"Meas interval: %d", static_cast<int>(script_->IsLoaded() ? script_->MeasInterval() : 0));
    // What feeds each board, as the settings name it (a record named on the
    // command line first); the result changes nothing here.
    load_signal_sources(instrument());
    CreateConditions();
    if (!CreateDatabufs()) {
        failure.kind = OnlineAdminStartFailure::kNoMeasurements;
        return false;
    }

    if (globalBlock_.EnsureWritable()) {
        std::uint8_t record[kBlockCapacity];
        put_le32(record, kGlobalRecordTag);
        put_le32(record + 4, static_cast<std::int32_t>(instrument().boardCount));
        globalBlock_.Write(record, kBlockCapacity);
    }
    std::vector<CString> errors;
    if (StartMeasurement(errors)) return true;
    failure.kind = OnlineAdminStartFailure::kNotStarted;
    failure.detail = joined(errors);
    return false;
}

void OnlineAdmin::StartSysAlive() {
    bool configured = false;
    const std::wstring program = sys_alive_program(configured);
    const StartedProgram started = read_sys_alive_record();
    if (!settings_records().log.logAlive) {
        app_log().Log(0, L"Log alive off");
        // Only the watchdog program this station started is ended, never
        // another process that happens to have its name.
        if (started.Running()) {
            ::kill(-started.pid, SIGKILL);
            ::kill(started.pid, SIGKILL);
            app_log().Log(0, L"K1630_SysAlive (%d) ended.", static_cast<int>(started.pid));
        }
        std::remove(sys_alive_record_path().c_str());
        return;
    }
    app_log().Log(0, L"Starting K1630_SysAlive...");
    if (started.Running()) {
        app_log().Log(0, L"K1630_SysAlive is already running.");
        return;
    }
    // Runs only what the administrator put there: a settings file that names
    // the program and the program itself are this account's (or root's, for
    // the program) and nobody else may write them.
    std::string why;
    const std::string settings = host::native_path(app_paths().settings_file_path);
    if (configured && !host::is_trusted_file(settings, false, &why)) {
        app_log().Log(0, L"K1630_SysAlive not started: settings file %hs %hs", settings.c_str(), why.c_str());
        return;
    }
    const std::string path = host::native_path(program);
    if (path.empty() || path[0] != '/' || !host::is_trusted_file(path, true, &why)) {
        if (why.empty()) why = "not an absolute path";
        app_log().Log(0, L"K1630_SysAlive not started: %hs %hs", path.c_str(), why.c_str());
        return;
    }
    // Started by its path from the settings, without arguments; it lives on
    // when this program ends.
    if (const auto child = host::ChildProcess::Spawn({path})) {
        write_sys_alive_record({child->Pid(), host::process_start_ticks(child->Pid())});
        app_log().Log(0, L"K1630_SysAlive started.");
    } else {
        const DWORD error = GetLastError();
        app_log().Log(0, L"Error while starting K1630_SysAlive: %d %s", static_cast<int>(error),
                      win32_error_text(error));
    }
}

void OnlineAdmin::UpdateWatchdog() {
    GetSystemTimeAsFileTime(&watchdogTime_);
    if (!watchdogBlock_.EnsureWritable()) return;
    std::uint8_t stamp[kBlockCapacity];
    put_le32(stamp, static_cast<std::int32_t>(watchdogTime_.dwLowDateTime));
    put_le32(stamp + 4, static_cast<std::int32_t>(watchdogTime_.dwHighDateTime));
    watchdogBlock_.Write(stamp, kBlockCapacity);
}

void OnlineAdmin::CreateConditions() {
    auto setup = fill_meas_setup<k2210::DataCellTypeParam::ParamsConditions>(instrument(), instrument_globals(), false);
    for (k2210::ConditionCell& entry : script_->Conditions()) {
        const CString text = cell_text(entry.cell);
        std::vector<CString> errors;
        if (!entry.cell.payload.measurement.definition.CheckParamsInPlace(*setup, &errors)) {
            app_log().Log(0, L"Condition %s not created. %s", text, joined(errors));
            continue;
        }
        std::unique_ptr<k2210::DataBuffer> buffer = k2210::create_cell_buffer(&entry.cell, nullptr);
        if (!buffer) {
            app_log().Log(0, L"Condition %s not created.", text);
            continue;
        }
        auto limits = std::make_unique<k2210::ValueLimits>();
        limits->kind = static_cast<std::int32_t>(entry.condition.type);
        limits->first = entry.condition.low;
        limits->second = entry.condition.high;
        // Only the single-value buffers (aps, smax, binary, static) take a condition.
        if (!buffer->SetAlarmLimits(limits.get())) {
            app_log().Log(0, L"Condition %s not created.\nunacceptable data type", text);
            continue;
        }
        app_log().Log(0, L"Condition %s: %g, %g, %d", CString(entry.condition.name.c_str()), entry.condition.low,
                      entry.condition.high, static_cast<int>(entry.condition.type));
        conditions_.push_back(std::move(buffer));
        conditionLimits_.push_back(std::move(limits));
    }
}

bool OnlineAdmin::CreateDatabufs() {
    std::vector<k2210::CellRecord>& cells = script_->Cells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!script_->IsLoaded()) {
            app_log().Log(0, L"Databuf %d not created.", static_cast<int>(i));
            continue;
        }
        const k2210::CellRecord& cell = cells[i];
        std::unique_ptr<k2210::DataBuffer> buffer = k2210::create_cell_buffer(&cell, nullptr);
        if (!buffer) {
            app_log().Log(0, L"Databuf %s not created.", cell_text(cell));
            continue;
        }
        const OnlineAdminScript::MeasFields fields = script_->Fields(cell);
        app_log().Log(0, L"Databuf %s created succesfully. Ctrlbutton = %d. Treshold = %g, Treshold id = %d",
                      cell_text(cell), static_cast<int>(fields.controlButtons), fields.threshold,
                      static_cast<int>(fields.thresholdId));
        BindCondition(buffer.get());
        databufs_.push_back(std::move(buffer));
    }
    if (databufs_.empty()) {
        app_log().Log(0, L"No databufs created.");
        return false;
    }
    app_log().Log(0, L"Databuffs created succesfuly (%d meases).", static_cast<int>(databufs_.size()));
    return true;
}

void OnlineAdmin::BindCondition(k2210::DataBuffer* buffer) {
    const std::uint32_t id = script_->Fields(buffer->GetNode()).conditionId;
    if (id == 0) return;
    for (const auto& condition : conditions_) {
        if (condition->GetCellNumber() != id) continue;
        if (condition->GetMeasRecord().valid == 0) {
            app_log().Log(0, L"Condition unvalid: condition(%s); buf(%s)", cell_text(*condition), cell_text(*buffer));
        } else if (buffer->LinkSource(condition.get())) {
            app_log().Log(0, L"Condition valid: condition(%s); buf(%s)", cell_text(*condition), cell_text(*buffer));
        } else {
            app_log().Log(0, L"Condition error: condition(%s); buf(%s)", cell_text(*condition), cell_text(*buffer));
        }
        return;
    }
    app_log().Log(0, L"Condition error: buf(%s); could not find condition id %d", cell_text(*buffer),
                  static_cast<int>(id));
}

bool OnlineAdmin::StartMeasurement(std::vector<CString>& errors) {
    // Every board's place reference starts from its stored value.
    RunPreparation(instrument()).ResetPlaceReference();
    const CString name = script_->Name();
    // The run's point names (Talon points by cell id) go to the engine; the
    // run's name stands for every other cell.
    if (!engine_.Open(errors, name, script_->GetPointNames())) {
        app_log().Log(0, L"Error meas: \n%s", joined(errors));
        return false;
    }
    // Every board measures again as soon as a reading is done.
    RunPreparation(instrument()).SetRunMode(1);
    engine_.SetPeriod(std::max<std::int32_t>(1, script_->MeasInterval()));
    engine_.SetRelays(script_->Relays());
    engine_.SetLoops(script_->Loops());

    const auto add = [&](k2210::DataBuffer* buffer, bool isCondition, const wchar_t* warningFormat,
                         const wchar_t* errorFormat) {
        const OnlineAdminScript::MeasFields fields = script_->Fields(buffer->GetNode());
        CellReadingSettings cell;
        cell.conditionId = fields.conditionId;
        cell.thresholdId = fields.thresholdId;
        cell.controlButtons = fields.controlButtons;
        cell.isCondition = isCondition;
        std::vector<CString> measErrors, warnings;
        std::int32_t status = 0;
        if (!engine_.AddMeas(buffer, &status, measErrors, warnings, &cell))
            app_log().Log(0, errorFormat, cell_text(*buffer), buffer_error_name(status), joined(measErrors));
        else if (!warnings.empty())
            app_log().Log(0, warningFormat, cell_text(*buffer), buffer_error_name(status), joined(warnings));
    };
    for (const auto& b : conditions_)
        add(b.get(), true, L"Warning condition: %s (%s)\n%s", L"Error condition: %s (%s)\n%s");
    for (const auto& b : databufs_) add(b.get(), false, L"Warning meas: %s (%s)\n%s", L"Error meas: %s (%s)\n%s");

    engine_.SetTalonTree(script_->TalonTree());
    errors.clear();
    const bool initialised = end_initialisation_online(engine_, errors, std::wstring(name.GetString()),
                                                       script_->DataLogger(), online_);
    if (initialised && engine_.Start()) {
        app_log().Log(0, L"Meas loop started.");
        return true;
    }
    CString line = L"Meas loop not started. ";
    line += joined(errors);
    app_log().Log(0, line);
    return false;
}

// ------------------------------------------------------------ loops

void OnlineAdmin::MeasLoop() {
    Resetator resetter(L"Resetator (meas loop)");
    bool resetterActive = resetter.IsPortConfigured();
    int failures = 0;
    Logger rdyLog;
    if (resetterActive) {
        open_side_log(rdyLog, L"rdy.log", "rdy");
        resetter.ArmWatchdog();
    }
    std::int32_t request = 0;
    {
        FreezingDetector detector(L"OnlineAdmin::MeasLoop", 2000);
        ProcessorLoad load;
        DWORD lastReport = 0;
        for (;;) {
            {
                Phase phase(detector, L"OnlineAdmin::MeasLoop: UpdateWatchdog", 2000);
                UpdateWatchdog();
            }
            {
                Phase phase(detector, L"OnlineAdmin::MeasLoop: SleepWhileRunning", 3000);
                request = SleepWhileRunning(1000);
            }
            if (request > 0) break;
            if (!resetterActive) continue;
            Phase phase(detector, L"OnlineAdmin::MeasLoop: Resetator Rdy", 18000);
            load.Sample();
            const DWORD now = GetTickCount();
            if (now - lastReport < reportPeriodMs_) continue;
            lastReport = now;
            const CString statistics = load.Report();
            // Every exchange reserves the port afresh, so a failed one needs
            // no reopening of its own.
            const bool ok = resetter.Ready(false);
            std::string line;
            if (ok) {
                line = answer_text(resetter.Answer());
                failures = -1;
            } else {
                line = static_cast<int>(resetter.Status()) == kResetterUnexpectedAnswer ? answer_text(resetter.Answer()) : "COM ERROR";
                if (++failures >= 2) resetterActive = false;
            }
            line += host::to_utf8(statistics.GetString());
            rdyLog.WriteLine(line.c_str());
        }

        app_log().Log(0, L"Meas engine stopping...");
        engine_.Stop(0, false);
        if ((request == 1 || instrument_globals().alwaysDisableWd) && resetter.IsPortConfigured()) {
            app_log().Log(0, L"DisableWd");
            resetter.DisableWatchdog();
        }
        for (int sleeps = 0; engine_.IsThreadAlive();) {
            Sleep(100);
            if (++sleeps == 50) {
                app_log().Log(0, L"Meas engine stopping: timeout error");
                break;
            }
        }
        // Cleared while still held (see Run).
        watchdogBlock_.Invalidate();
        watchdogBlock_.Close();
        app_log().Log(0, L"Meas loop stopped");
    }
    rdyLog.Close();
    resetter.Return();
}

std::int32_t OnlineAdmin::SleepWhileRunning(DWORD ms) {
    DWORD slices = ms / 1000, slice = 1000;
    if (slices < 1) {
        slices = 1;
        slice = ms;
    }
    for (DWORD n = 0; n < slices; ++n) {
        // A stop signal is seen within a tenth of a second; the stop block is
        // read once a slice, as before.
        for (DWORD slept = 0; slept < slice;) {
            const DWORD step = std::min<DWORD>(kSignalPollMs, slice - slept);
            Sleep(step);
            slept += step;
            if (const int signal = stop_signal()) {
                app_log().Log(0, L"Stop requested by signal %hs", stop_signal_name(signal));
                return kSignalStopRequest;
            }
        }
        const std::int32_t mode = stopBlock_.GetMode();
        if (mode == SharedMemoryBlock::kClosed && !stopBlock_.Exists()) {
            stopBlock_.Close();
            continue;
        }
        if (mode == SharedMemoryBlock::kClosed || mode == SharedMemoryBlock::kWrite) {
            stopBlock_.Close();
            if (!stopBlock_.Open(SharedMemoryBlock::kReadWrite, false) &&
                !stopBlock_.Open(SharedMemoryBlock::kRead, false))
                continue;
        }
        std::uint8_t bytes[4] = {};
        std::int32_t size = 4;
        if (!stopBlock_.Read(bytes, size)) {
            stopBlock_.Close();
            continue;
        }
        // Fewer than four bytes are no request.
        const std::int32_t request = size < 4 ? 0 : get_le32(bytes);
        if (request > 0) {
            app_log().Log(0, L"Stop request %d", static_cast<int>(request));
            return request;
        }
    }
    return 0;
}

void OnlineAdmin::AliveLoop(Task& task) {
    app_log().Log(0, L"AliveLoop started");
    Logger alive;
    open_side_log(alive, L"alive.log", "alive");
    while (task.ShouldRun()) {
        alive.WriteLine(".");
        task.WaitStop(60000);
    }
    app_log().Log(0, L"AliveLoop finished");
    alive.Close();
}
