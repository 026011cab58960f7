// The online I/O board's host side: its settings, the status record the
// station publishes, the handshake and the 4-20 mA current loops.
//
// A loop follows one measurement: its value maps linearly from [min, max]
// to [4, 20] mA, with fixed currents outside the range and for flagged
// statuses. A loop sends its command only when the text changes, and again
// after a failed send or a lost port.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/script/loop_output_record.h"
#include "core/script/reference_info.h"
#include "host/cstring.h"
#include "host/sync.h"
#include "measure/online/online_binary_processor.h"
#include "measure/station/online_io_board_status.h"
#include "measure/station/serial_port.h"

class InstrumentStatus;
class Logger;
class OnlineInterface;
class OnlineIoBoard;
class OnlineRelayList;
struct RunContext;
namespace k2210 {
class DataBuffer;
}

struct OnlineIoBoardSettings {
    std::int32_t wdt = 10000;
    bool keepVals = false;
    bool turnOffWhenICPError = true;

    // Missing or unparsable keys keep the current values.
    void Load(const CString& section, const CString& file);
    void Save(const CString& section, const CString& file) const;
    CString ToText() const;
};

// A loop of the online script: output number, the measurement that drives it,
// the values at 4 and 20 mA and the currents outside the range and on faults.
using CurrentLoopDefinition = k2210::LoopOutputRecord;

class CurrentLoop {
public:
    CurrentLoop(const CurrentLoopDefinition& definition, Logger* log);

    // The current for a reading, or false when no current is sent this cycle
    // (other status bits set, or a value that is not a number).
    bool CurrentFor(const LoopReading& reading, double& mA) const;
    std::string CommandFor(double mA) const;
    void Update(SerialChannel& channel, OnlineIoBoardStatus::LoopEntry& entry);

    void Bind(LoopSource source) { source_ = std::move(source); }
    bool IsBound() const { return static_cast<bool>(source_); }
    void Forget() { lastCommand_.clear(); }
    const CurrentLoopDefinition& Definition() const { return definition_; }
    const std::string& LastCommand() const { return lastCommand_; }

private:
    CurrentLoopDefinition definition_;
    Logger* log_;
    LoopSource source_;
    bool lastSendOk_ = true;
    std::string lastCommand_;
    double gain_;
    double offset_;
};

// The thread that drives a board while a run measures, as the board sees it;
// `SystemRelay` is the one kind (`make_online_io_board`).
class OnlineIoBoardWorker {
public:
    virtual ~OnlineIoBoardWorker() = default;
    virtual bool Start() = 0;
    virtual void RequestStop() = 0;
    virtual void Join() = 0;
    virtual bool Running() const = 0;
};

using OnlineIoBoardWorkerMaker =
    std::function<std::unique_ptr<OnlineIoBoardWorker>(OnlineIoBoard& board, OnlineRelayList& relays)>;

// One serial I/O board of the station: its channel and settings, the
// binary-input measurements, the relays (the first board's work) and the
// current loops (the second's), the published status record and the worker
// thread (`SystemRelay`) that drives it while a run measures.
class OnlineIoBoard {
public:
    static constexpr const char* kBoardName = "K1600_ONLINE_BOARD";

    // Without a worker maker the board has no thread (StartThread fails).
    OnlineIoBoard();
    explicit OnlineIoBoard(OnlineIoBoardWorkerMaker makeWorker);
    ~OnlineIoBoard();
    OnlineIoBoard(const OnlineIoBoard&) = delete;
    OnlineIoBoard& operator=(const OnlineIoBoard&) = delete;

    bool Init(int index, const SerialPortSettings& port, const OnlineIoBoardSettings& settings);
    bool AddRelays(const std::vector<k2210::ReferenceInfo>& definitions);
    bool AddLoops(const std::vector<CurrentLoopDefinition>& definitions, Logger* loopLog);
    // A binary-input measurement of this board: its relay alarms and its
    // processor; status 0 when added, 2 when its definition is refused.
    bool AddBinaryMeasurement(k2210::DataBuffer* buffer, std::int32_t& status, std::vector<CString>& errors,
                              std::uint32_t controlButtons = 0, bool conditionTail = false);
    // Any other measurement: its relay alarms, and the loops that follow its
    // id. `reader` reads it under its buffer's lock.
    void BindMeasurement(k2210::DataBuffer* buffer, std::int32_t measurementId, const LoopSource& reader);
    // Binds every loop that follows the measurement id to the source.
    void BindLoops(std::int32_t measurementId, const LoopSource& source);
    // Removes loops without a measurement or disabled.
    void RemoveUnusedLoops();
    // Relays without alarms and unused loops go, the binary inputs get their
    // online cells; the board then watches the measuring boards' statuses.
    void EndInitialisation(OnlineInterface* online, const RunContext* context,
                           std::vector<std::shared_ptr<InstrumentStatus>> boardStatuses);
    void UpdateLoops();
    void ForgetOutputs();

    bool Handshake(bool keep);
    bool ReserveAndHandshake(bool log, bool errorLog);

    // --- the worker
    // Starts the worker thread; false when one runs already, the board has
    // no worker maker or the thread could not start.
    bool StartThread();
    void RequestStop();
    // RequestStop, then waits for the worker to end.
    void StopThread();
    bool Running() const;
    void SetStartTime(std::uint64_t time, std::int32_t bias);
    void GetStartTime(std::uint64_t& time, std::int32_t& bias);
    // The next input reading is handed to every binary input (the first after a start).
    void SetRestartFlag() { restartFlag_ = true; }
    bool TakeRestartFlag() { return restartFlag_.exchange(false); }
    // True when the measuring board has an error, or an ICP fault while
    // "turn off when icp error" is set.
    bool IsBoardFaulty(InstrumentStatus& status) const;
    bool AnyBoardFaulty() const;
    // The low 16 input bits of a reading, to the binary inputs.
    void ProcessInputs(std::uint16_t bits, bool force, std::uint64_t time, std::int32_t bias);
    // Held for one input/output cycle, and by the engine while it reads results.
    std::recursive_mutex& CycleLock() { return cycleLock_; }

    const CString& BoardName() const { return boardName_; }
    int Index() const { return index_; }
    SerialChannel& Channel() { return channel_; }
    const OnlineIoBoardSettings& Settings() const { return settings_; }
    OnlineIoBoardStatus& Status() { return status_; }
    std::vector<CurrentLoop>& Loops() { return loops_; }
    OnlineRelayList& Relays() { return *relays_; }
    OnlineBinaryList& BinaryInputs() { return binaries_; }
    OnlineIoBoardWorker* Worker() const {
        CSingleLock g(&workerLock_, true);
        return worker_.get();
    }

private:
    bool SendLogged(const std::string& command);

    int index_ = 0;
    CString boardName_;
    SerialChannel channel_;
    OnlineIoBoardSettings settings_;
    OnlineBinaryList binaries_;
    std::unique_ptr<OnlineRelayList> relays_;
    std::vector<CurrentLoop> loops_;
    std::atomic<bool> restartFlag_{false};
    OnlineIoBoardWorkerMaker makeWorker_;
    std::unique_ptr<OnlineIoBoardWorker> worker_;
    mutable CCriticalSection workerLock_;
    CCriticalSection timeLock_;
    std::uint64_t startTime_ = 0;
    std::int32_t startBias_ = 0;
    std::recursive_mutex cycleLock_;
    OnlineIoBoardStatus status_;
    std::vector<std::shared_ptr<InstrumentStatus>> boardStatuses_;
};
