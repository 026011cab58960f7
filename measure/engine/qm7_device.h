// The per-board device of a measurement run: owns the board's signal source,
// shares its board status, embeds the frame assembler and runs the module
// thread: connect, set up, settle, start the transfer, drop the pre-roll,
// then hand every complete step to the step handler until the data stop or
// a stop is requested.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/sync.h"
#include "host/thread.h"
#include "host/win_types.h"
#include "measure/engine/board_watchdog.h"
#include "measure/frames/frame_assembler.h"
#include "measure/instrument/instrument_status.h"
#include "measure/sources/signal_source.h"

// Makes a source for a board entry in place of the registered kinds (tests
// and hosts that bring their own sources); null falls back to the kind the
// source registry lists for the board type.
using SignalSourceMaker = std::function<std::unique_ptr<SignalSource>(k2210::SignalSourceSettings& entry)>;

// Per-module settings handed to the frame assembly and the source.
struct DeviceModuleContext {
    std::uint8_t trigLevel = 0;    // `trig` 1
    std::uint8_t trigExternal = 0; // `trig` 4
    std::uint8_t trigInject = 0;   // `trig` 2 or 5: the start request marks the step
    std::uint8_t trigChannel = 0;  // `trig` 3
    PulseSourceSettings pulse;
    SignalSource::TimingRecord timing;
    std::int32_t boardIndex = 0;
    std::uint32_t preRollSteps = 0;
    std::uint32_t settleSeconds = 0;
    bool multiplexerProbe = false;
};

// Seconds a run drops at its start before its data are processed (0: none);
// the service test pages set it for their calibration runs.
int& min_settling_time();

// The steps a run drops before processing: its own pre-roll, lengthened to
// the board's settling prolongation and to the minimum settling time (each
// in whole seconds, rounded up to whole steps of `step` 100 ns units).
std::uint32_t pre_roll_steps(std::int64_t step, std::uint32_t preRollSteps, std::uint32_t prolongationSeconds,
                             int minSettlingSeconds);

class QM7Device {
public:
    QM7Device();
    virtual ~QM7Device();
    QM7Device(const QM7Device&) = delete;
    QM7Device& operator=(const QM7Device&) = delete;

    virtual bool IsRequestMode() { return false; }
    virtual void OnLoopBegin() {}
    virtual void Setup() {}
    virtual void OnDataStopped(bool /*endOfData*/) {}
    virtual void Step() {}
    virtual void DropStep() {}
    virtual void OnTransferStarted() {}
    virtual void OnDataLoopBegin() {}
    virtual void OnLoopEnd() {}

    // Status 9 "Signal source error" (no source for the kind, or settings
    // refused) or 10 "Undefined sensor serial number" (networked unit without serial).
    bool CreateSignalSource(k2210::SignalSourceSettings* entry, bool networked, std::uint32_t serial, bool probe,
                            std::int32_t& status, std::vector<CString>& errors);
    CWinThread* StartMeasLoop();
    void StopMeasLoop();
    bool RequestStop(bool byUser);
    void RequestReading();
    void SetStartTime(std::uint64_t time, std::int32_t bias);
    std::uint64_t StartTime();
    // The time of the current block (FILETIME) and its time-zone bias.
    std::uint64_t StepTime() const { return stepTime_.load(std::memory_order_relaxed); }
    std::int32_t StepBias() const { return stepBias_; }
    void AddChannelListener(std::shared_ptr<FrameListener> l) { assembler_.AddChannelListener(std::move(l)); }
    void AddDcListener(std::shared_ptr<FrameListener> l) { assembler_.AddDcListener(std::move(l)); }
    void AddPulseListener(std::shared_ptr<FrameListener> l) { assembler_.AddPulseListener(std::move(l)); }
    unsigned StepsFor(double seconds) const;

    void SetSourceMaker(SignalSourceMaker maker) { maker_ = std::move(maker); }
    SignalSource* Source() const { return source_.get(); }
    k2210::SignalSourceSettings* Entry() const { return entry_; }
    const std::shared_ptr<InstrumentStatus>& Status() const { return status_; }
    FrameAssembler& Assembler() { return assembler_; }
    bool Running() const { return running_; }
    bool LoopAlive() const { return loopAlive_; }
    CWinThread* Thread() const { return thread_; }
    BoardWatchdog* Watchdog() const { return watchdog_.get(); }
    // Cooperative pause: the module loop stops taking blocks until resumed.
    void SetPaused(bool on) { paused_ = on; }
    bool Paused() const { return paused_; }
    bool restartAllowed = true;
    bool singlePosition = true;

protected:
    static UINT ThreadEntry(void* self);
    void MeasLoop();
    bool Connect();
    bool SetupDevice();
    bool PreRoll();
    bool StartTransfer();
    bool InitLoop();
    void DataProcessing();
    void ReportDataStop();
    void ResetAfterError();
    void SleepWhileRunning(int n);
    void AdvanceStepTime() { stepTime_.fetch_add(static_cast<std::uint64_t>(stepDuration_), std::memory_order_relaxed); }
    void StampStepTime();
    bool CheckFrameHeader();
    bool HandleFrames(bool dropping, std::uint32_t& dropped, std::uint64_t& fadeIndex, std::uint64_t fadeLength);
    // A copy taken under the status's lock: the loop thread of the calibration engine names the
    // board while the user-interface thread may log a stop.
    CString BoardName() const {
        CSingleLock g(&status_->Lock(), true);
        return status_->Name();
    }
    // Puts a source in place (null: none) under the device lock; the old one goes after it.
    void SetSource(std::unique_ptr<SignalSource> source);
    void KickWatchdog();
    void RestartWatchdog();
    void StopWatchdog();

    DeviceModuleContext context_;
    std::unique_ptr<SignalSource> source_;
    k2210::SignalSourceSettings* entry_ = nullptr;
    std::shared_ptr<InstrumentStatus> status_;
    FrameAssembler assembler_;
    std::int64_t stepDuration_ = 0;
    std::atomic<std::uint64_t> stepTime_{0};  // read by other threads while the loop runs
    std::int32_t stepBias_ = 0;
    std::uint64_t secondTime_ = 0;
    std::int32_t secondBias_ = 0;
    std::uint64_t runStart_ = 0;
    std::int32_t runBias_ = 0;
    CCriticalSection deviceLock_;
    std::atomic<bool> loopAlive_{false}, running_{false}, restart_{false}, draining_{false};
    std::atomic<bool> injectTrigger_{false}, startRequested_{false}, paused_{false};
    // Set by a stop request until the next start: no new pass follows it,
    // even when the request came before the pass had begun.
    std::atomic<bool> stopRequested_{false};
    bool restartOverride_ = false;
    bool transferStartedOnce_ = false;
    std::uint8_t expected_ = 0;
    bool synced_ = false;
    const std::uint8_t* block_ = nullptr;
    std::uint32_t blockLength_ = 0;
    // The pre-roll ended inside a block: its remaining bytes belong to the data loop.
    bool leftover_ = false;
    CWinThread* thread_ = nullptr;
    SignalSourceMaker maker_;
    // The watchdog of a live board; runs only during a pass.
    std::unique_ptr<BoardWatchdog> watchdog_;
    std::vector<std::uint8_t> triggerMarks_;
};
