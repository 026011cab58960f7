// The live status of one board during a run: the first error, per-channel
// ICP fault and AC/DC overload, the real-time state, the loop phase with its
// progress and a few module values for the display. Every change of a
// channel state, the error or the real-time state is logged once. A 33-byte
// status record can be published into a named shared-memory block.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "host/cstring.h"
#include "host/sync.h"

class SharedMemoryBlock;
struct MeasSettingsBlock;
namespace k2210 {
struct Sensor;
}

class InstrumentStatus {
public:
    static constexpr int kRecordSize = 33;
    // The engine build's block name, followed by the board's index.
    static constexpr const char* kBlockName = "K1600_CARD";
    enum State : std::int32_t { kIdle = 0, kCountdown = 1, kMeasuring = 2, kDraining = 3, kStopping = 4, kFinishing = 5 };

    InstrumentStatus();
    ~InstrumentStatus();
    InstrumentStatus(const InstrumentStatus&) = delete;
    InstrumentStatus& operator=(const InstrumentStatus&) = delete;

    void Reset(bool live, std::int32_t boardNumber, const CString& serialText, const CString& boardName);
    void ResetStatus();

    void ReportError(std::int32_t code, bool fatal, const CString& text);
    void ReportOk();
    // Module thread; under the lock, as the display reads them.
    void ReportIcp(int channel, bool fault);
    void ReportAcOverload(int channel, bool overload);
    void ReportDcOverload(int channel, bool overload);
    void ReportRealTime(bool notRealTime);

    void SetIdle();
    void StartCountdown(std::int64_t time);
    void AdvanceCountdown(std::int64_t elapsed);
    void SetWaiting();
    void SetFilling(std::int64_t value);
    void SetStopping();
    void SetFinished();
    void SetState(std::int32_t state);

    void SetStatusBit(bool on);
    void SetProcessorsBusy(bool on);
    void SetSpeedOutOfRange(bool on);
    void SetStepFlag(bool on);
    void SetConditionWait(bool on, std::int32_t a = 0, std::int32_t b = 0);
    void SetUnitState(std::int32_t batteryLevel);
    void SetMeasurementCount(std::int32_t count) { measurementCount_ = count; }

    // The caller holds the lock.
    bool TakeChanged();
    void GetProgress(std::int32_t& state, std::int64_t& current, std::int64_t& initial, std::int64_t& countdown);
    bool IsWaiting();
    bool HasIcpError();
    bool HasAcOverload();
    bool HasDcOverload();

    // Takes ownership; the block is opened on the next publication.
    void AttachBlock(std::unique_ptr<SharedMemoryBlock> block);
    void Publish();
    // The record as it would be published (the time field as last published).
    std::array<std::uint8_t, kRecordSize> RecordBytes();

    CCriticalSection& Lock() { return lock_; }

    // Read by the loop and the display.
    std::int32_t ErrorCode();
    bool EndOfData() const { return endOfData_; }
    void SetEndOfData(bool on) { endOfData_ = on; }
    bool Stopped() const { return stopped_; }
    bool ResetMark() const { return resetMark_; }
    bool NotRealTime();
    // Under the lock: the reports may come from another thread than the reader's.
    bool IcpFault(int channel) const { return Flag(icp_, channel); }
    bool AcOverload(int channel) const { return Flag(ac_, channel); }
    bool DcOverload(int channel) const { return Flag(dc_, channel); }
    bool Live() const { return live_; }
    bool Fatal() const { return fatal_; }
    const CString& ErrorText() const { return errorText_; }
    const CString& Name() const { return name_; }
    const CString& SerialText() const { return serial_; }
    std::int32_t BoardNumber() const { return boardNumber_; }
    std::int32_t BatteryLevel() const { return battery_; }
    std::int32_t MeasurementCount() const { return measurementCount_; }
    std::uint32_t StatusWord() const { return statusWord_; }
    // The module values the display shows (the caller holds the lock).
    bool ProcessorsBusy() const { return processorsBusy_; }
    bool SpeedOutOfRange() const { return speedOutOfRange_; }
    bool ConditionWait() const { return conditionWait_; }
    // The two values given with the condition wait: the low and high halves of the time
    // left until the next reading, in 100 ns units.
    std::int64_t ConditionWaitTime() const {
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(conditionB_)) << 32) |
                                         static_cast<std::uint32_t>(conditionA_));
    }
    bool StepFlag() const { return stepFlag_; }

    // What the display reads of the board's settings during the run (set by
    // the module, cleared at reset): the working measurement settings, the
    // run mode and the sensor of the threshold channel.
    void SetDisplayReferences(const MeasSettingsBlock* settings, const std::int32_t* runMode,
                              const k2210::Sensor* thresholdChannel);
    const MeasSettingsBlock* MeasSettings() const { return measSettings_; }
    const std::int32_t* RunMode() const { return runMode_; }
    const k2210::Sensor* ThresholdChannel() const { return thresholdChannel_; }

private:
    static bool ok(int c) { return c >= 0 && c < 4; }
    bool Flag(const std::uint8_t* flags, int channel) const {
        if (!ok(channel)) return false;
        CSingleLock guard(&lock_, true);
        return flags[channel] != 0;
    }
    void DropBlock();
    void ChannelReport(std::uint8_t* flags, int channel, bool on, const wchar_t* setText, const wchar_t* clearText);

    CString name_;
    CString serial_;
    bool live_ = false;
    bool fatal_ = false;
    CString errorText_;
    bool changed_ = false;
    mutable CCriticalSection lock_;
    std::unique_ptr<SharedMemoryBlock> block_;
    std::int32_t boardNumber_ = 0;
    bool resetMark_ = false;
    bool stopped_ = false;
    std::atomic<bool> endOfData_{false};

    std::uint64_t publishTime_ = 0;
    std::int32_t error_ = 0;
    std::uint8_t icp_[4] = {};
    std::uint32_t statusWord_ = 0;
    std::uint8_t ac_[4] = {};
    std::uint8_t dc_[4] = {};
    std::uint8_t notRealTime_ = 0;

    bool speedOutOfRange_ = false;
    bool conditionWait_ = false;
    std::int32_t conditionA_ = 0, conditionB_ = 0;
    bool stepFlag_ = false;
    bool processorsBusy_ = false;
    std::int32_t battery_ = -1;
    std::atomic<std::int32_t> measurementCount_{0};  // set by the module thread, shown by the display

    std::int32_t state_ = kIdle;
    std::int64_t progressCurrent_ = 0;
    std::int64_t progressInitial_ = 0;
    std::int64_t countdown_ = 0;

    const MeasSettingsBlock* measSettings_ = nullptr;
    const std::int32_t* runMode_ = nullptr;
    const k2210::Sensor* thresholdChannel_ = nullptr;
};
