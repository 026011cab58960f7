// The body of the headless station program: loads the station script, makes
// one result buffer per measurement and per condition, starts one endless
// measurement run on them, and then loops until another process asks it to
// stop through shared memory. While it loops it stamps a watchdog block about
// once a second, keeps the board resetter's watchdog fed, logs memory and
// processor load, and writes a line into "alive.log" every minute.
//
// Shared memory (each a SharedMemoryBlock; payloads little-endian):
//   "K1600_WATCHDOG"  made here, 8 bytes: FILETIME (UTC) of the loop's last
//                     pass; invalidated when the loop stops
//   "K1600_STOP_RQ"   made by a controlling process, only read here: int32
//                     stop request, > 0 stops, 1 also switches the
//                     resetter's watchdog off; fewer than 4 bytes are no
//                     request
// SIGTERM and SIGINT, while a StopSignalGuard (stop_signals.h) is active,
// stop the station as request 1 does.
//   "K1600_GLOBAL"    made here, 8 bytes: int32 8, int32 number of boards;
//                     invalidated when Run ends
// The objects made here are opened to the group that [ONLINE] "shared
// memory group" names (mode 0660), never to every account; without a group
// they stay the owner's alone (0600). [STATION] "sys alive program" is the
// path of the outside watchdog program; it is started only when that
// settings file and the program are this account's and nobody else may
// write them, and its pid is kept in "sysalive.pid" of the data folder, so
// that "log alive" off ends that process and never another of its name.
//
// This folder sits above measure/engine, measure/online and measure/station,
// which never include it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/cstring.h"
#include "host/time.h"
#include "host/win_types.h"
#include "measure/engine/meas_engine.h"
#include "measure/admin/online_admin_script.h"
#include "platform/settings/shared_memory_block.h"

class OnlineInterface;
class Task;
namespace k2210 {
class DataBuffer;
struct ValueLimits;
}  // namespace k2210

// Why the station's start left it measuring nothing; the loop that waits
// for the stop request runs all the same.
struct OnlineAdminStartFailure {
    enum Kind { kNoScriptReader, kScriptNotLoaded, kNoMeasurements, kNotStarted };
    Kind kind = kScriptNotLoaded;
    // The error texts of the failed step, one a line (may be empty).
    CString detail;
};

struct OnlineAdminOptions {
    // Null: the station's script reader (make_online_admin_script).
    std::unique_ptr<OnlineAdminScript> script;
    // Appended to the three block names: keeps test processes that run at
    // the same time apart. Empty in the station.
    std::string blockSuffix;
    // How often the load statistics go to the resetter and "rdy.log".
    DWORD reportPeriodMs = 60000;
    // Told once, on the thread of Run, when the start failed: the program
    // explains it to its user (the log has the details).
    std::function<void(const OnlineAdminStartFailure&)> startFailed;
};

class OnlineAdmin {
public:
    static constexpr const char* kWatchdogBlockName = "K1600_WATCHDOG";
    static constexpr const char* kStopBlockName = "K1600_STOP_RQ";
    static constexpr const char* kGlobalBlockName = "K1600_GLOBAL";
    static constexpr std::int32_t kBlockCapacity = 8;
    static constexpr std::int32_t kGlobalRecordTag = 8;

    OnlineAdmin();
    explicit OnlineAdmin(OnlineAdminOptions options);
    ~OnlineAdmin();
    OnlineAdmin(const OnlineAdmin&) = delete;
    OnlineAdmin& operator=(const OnlineAdmin&) = delete;

    // The whole life of the station; returns once a stop request was served.
    void Run();

    // The run's engine (tests bring their sources and filter coefficients).
    MeasEngine& Engine() { return engine_; }

private:
    bool Start(OnlineAdminStartFailure& failure);
    void StartSysAlive();
    void UpdateWatchdog();
    void CreateConditions();
    bool CreateDatabufs();
    void BindCondition(k2210::DataBuffer* buffer);
    bool StartMeasurement(std::vector<CString>& errors);
    void MeasLoop();
    std::int32_t SleepWhileRunning(DWORD ms);
    void AliveLoop(Task& task);

    void DeleteBuffers();

    std::unique_ptr<OnlineAdminScript> script_;
    std::vector<std::unique_ptr<k2210::DataBuffer>> databufs_;
    std::vector<std::unique_ptr<k2210::DataBuffer>> conditions_;
    // The condition tails the condition buffers point to.
    std::vector<std::unique_ptr<k2210::ValueLimits>> conditionLimits_;
    MeasEngine engine_;
    std::unique_ptr<OnlineInterface> online_;
    FILETIME watchdogTime_{};
    SharedMemoryBlock watchdogBlock_;
    SharedMemoryBlock stopBlock_;
    SharedMemoryBlock globalBlock_;
    DWORD reportPeriodMs_;
    std::function<void(const OnlineAdminStartFailure&)> startFailed_;
};
