// Base of every source of measured data. One source belongs to each board of
// a run and delivers the board's raw byte stream in the measuring unit's
// frame format, in fixed-size blocks from a ring that the source's own
// reading thread fills (producer) and the board's module thread empties
// (consumer, ReadRingBlock).
//
// Ring invariant: the producer never runs more than block count - 1 blocks
// ahead, so the block handed out last stays untouched until the next read.
//
// The reading thread calls the kind's FillBlock: every kind stops reading in
// its own destructor, before its members go.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "core/datafile/raw_record.h"
#include "host/cstring.h"
#include "host/event.h"
#include "host/sync.h"
#include "host/thread.h"
#include "host/time.h"
#include "platform/settings/board_table.h"

class InstrumentStatus;

// A configuration the source cannot serve, with its board-status code.
struct SignalSourceError {
    std::int32_t code = 0;
};

class SignalSource {
public:
    using TimingRecord = k2210::raw::RecordFormat;

    SignalSource();
    virtual ~SignalSource();
    SignalSource(const SignalSource&) = delete;
    SignalSource& operator=(const SignalSource&) = delete;

    virtual std::pair<bool, std::uint32_t> SourceIdentity() const { return {false, 0}; }
    virtual bool IsHardware() const { return false; }
    virtual bool IsLive() const { return false; }
    virtual bool IsNetworked() const { return false; }
    virtual bool IsPlayback() const { return true; }
    virtual bool NeedsSettling() const { return false; }
    virtual bool IsHeaderFirst() const { return false; }
    virtual CString Name() const { return L"LIVE"; }
    virtual CString SerialText() const { return Name(); }
    virtual CString BoardText() const { return Name(); }
    virtual void StartTimes(FILETIME& dataTime, int& dataBias, FILETIME& clockTime, int& clockBias);
    virtual bool WantsHighPass(int /*channel*/) const { return false; }
    virtual bool AcChannelUsable(int /*channel*/) const { return true; }
    virtual bool DcChannelUsable(int /*channel*/) const { return true; }
    virtual bool MarkerChannelUsable(int /*channel*/) const { return true; }
    virtual bool CanDeriveRate(std::uint32_t /*rate*/) const { return true; }
    virtual bool AcceptsRate(std::uint32_t rate) const { return rate == 32768 || rate == 65536 || rate == 196608; }
    virtual std::uint32_t Rate() const { return 32768; }
    virtual bool SetSettings(k2210::SignalSourceSettings* entry);
    virtual bool Connect() = 0;
    virtual bool IsPending() const { return false; }
    virtual bool Disconnect() = 0;
    virtual bool SetTiming(const TimingRecord& timing) = 0;
    virtual bool Setup() = 0;
    virtual bool StartTransfer(std::uint32_t frameCount) = 0;
    virtual bool StopTransfer() = 0;
    virtual bool ReadBlock(const std::uint8_t*& data, std::uint32_t& length) = 0;
    virtual std::uint32_t Backlog() const { return 0; }
    virtual void ReadingThread();
    virtual bool FillBlock(std::uint8_t* block, std::uint32_t length) = 0;
    virtual bool OnReadingStart() = 0;
    virtual bool OnReadingStop() = 0;
    virtual bool OnBufferFull() = 0;

    void SetStatus(std::shared_ptr<InstrumentStatus> status) { status_ = std::move(status); }
    const std::shared_ptr<InstrumentStatus>& Status() const { return status_; }
    void Alloc(std::uint32_t blockLength, std::uint32_t total, std::uint32_t rtmin, std::uint32_t rtmax);
    bool StartReading();
    void StopReading();
    // The consumer side shared by every kind's ReadBlock.
    bool ReadRingBlock(const std::uint8_t*& data, std::uint32_t& length);
    bool CheckTiming(const TimingRecord& timing) const;
    void OpenDump();
    void CloseDump();
    void FreeRing();

    // State for the device and the tests.
    bool repeat = false;
    bool settle = false;
    const CString& LogName() const { return name_; }
    const k2210::raw::RecordingSetup& Settings() const { return setup_; }
    k2210::raw::RecordingSetup& Settings() { return setup_; }
    const TimingRecord& GivenTiming() const { return givenTiming_; }
    k2210::SignalSourceSettings* Entry() const { return entry_; }
    std::uint32_t BlockCount() const { return blockCount_; }
    std::uint32_t BlockLength() const { return blockLength_; }
    std::uint32_t RtMin() const { return rtmin_; }
    std::uint32_t RtMax() const { return rtmax_; }
    std::uint32_t Filled();
    bool NotRealTime() const { return notRealTime_; }
    bool ReadingActive() const { return readingActive_; }
    bool EndOfData() const { return endOfData_; }
    const CString& DumpPath() const { return dumpPath_; }
    // Blocks of the ring, for tests of the ring's memory reuse.
    const std::uint8_t* BlockAt(std::uint32_t i) const { return i < blocks_.size() ? blocks_[i].data() : nullptr; }

protected:
    // The consumer's backlog limits without a thread (tests of the hysteresis).
    void UpdateRealTime(std::uint32_t backlog);

    k2210::SignalSourceSettings* entry_ = nullptr;
    std::shared_ptr<InstrumentStatus> status_;
    CString name_;
    k2210::raw::RecordingSetup setup_;
    TimingRecord givenTiming_;

    std::atomic<bool> run_{false};
    std::atomic<bool> readingActive_{false};
    std::atomic<bool> stopRequest_{true};
    std::atomic<bool> endOfData_{false};
    std::atomic<bool> error_{false};

    std::uint32_t rtmin_ = 0, rtmax_ = 0;
    bool notRealTime_ = false;
    std::uint32_t blockCount_ = 0;
    std::uint32_t fullMark_ = 0;
    std::uint32_t blockLength_ = 0;
    std::vector<std::vector<std::uint8_t>> blocks_;
    std::uint32_t writeIndex_ = 0, readIndex_ = 0;
    std::uint32_t filled_ = 0;
    std::uint32_t backlog_ = 0;
    HANDLE dataReady_ = nullptr;
    HANDLE spaceFree_ = nullptr;
    CCriticalSection ringLock_;
    bool dumpOpen_ = false;
    std::FILE* dump_ = nullptr;
    CString dumpPath_;

private:
    static UINT ThreadEntry(void* self);
    void ThreadBody();
    void JoinThread();
    CWinThread* thread_ = nullptr;
};

// Frame codes of the computed sources, in millivolts: beyond +-12000 mV the
// code is the positive maximum (an overload) or the code of -12000 mV.
std::int32_t computed_sample_code(double millivolts);
