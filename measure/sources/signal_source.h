// Base of every source of measured data. One source belongs to each board of
// a run and delivers the board's raw byte stream in the measuring unit's
// frame format, in fixed-size blocks from a ring that the source's own
// reading thread fills (producer) and the board's module thread empties
// (consumer, ReadRingBlock).
//
// Ring invariant: the producer never runs more than block count - 1 blocks
// ahead, so the block handed out last stays untouched until the next read.
//
// The ring is the base's own: its one reading loop takes the next free block,
// has the kind fill it (FillBlock) and commits it; no kind writes the ring.
// The reading thread calls the kind's FillBlock: every kind stops reading in
// its own destructor, before its members go.
//
// A kind is what it does (connect, set up, start, stop, read, fill a block:
// the virtual operations, most with a shared default here) and what it is
// (its `SourceFacts`, one value it hands to this base when it is made). Kinds
// are made by board type through the source registry (source_registry.h).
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

// What a source kind is, fixed when the source is made. The member defaults
// are the shared defaults every kind starts from.
struct SourceFacts {
    CString name = L"LIVE";  // the kind's name in the log
    CString serialText{};    // the board status's serial text; empty: the name
    CString boardText{};     // the board status's board text; empty: the name
    bool hardware = false;   // a measuring board: the sensors' linearisation filters apply
    bool live = false;       // measures now (no recording, no computation)
    bool networked = false;  // a networked unit, known by its serial number
    std::uint32_t networkSerial = 0;
    bool playback = true;        // the data can be played again: the module loop restarts
    bool needsSettling = false;  // the inputs settle for at least 4 s before a transfer
    bool headerFirst = false;    // frames carry their header before the data
    std::uint32_t rate = 32768;  // the sampling rate a run starts from
    // Rates a processor may raise the run to.
    std::vector<std::uint32_t> acceptedRates = {32768, 65536, 196608};
    // Rates the timing may ask for; empty: any.
    std::vector<std::uint32_t> derivableRates{};
    // One bit per channel: the inputs the kind can measure, and the channels
    // whose DC part a blocker removes when the unit mode asks for it.
    std::uint8_t acChannels = 0x0F;
    std::uint8_t dcChannels = 0x0F;
    bool markerChannel = true;
    std::uint8_t highPassChannels = 0;

    const CString& SerialText() const { return serialText.IsEmpty() ? name : serialText; }
    const CString& BoardText() const { return boardText.IsEmpty() ? name : boardText; }
    bool AcceptsRate(std::uint32_t rate) const;
    bool CanDeriveRate(std::uint32_t rate) const;
    bool AcChannelUsable(int channel) const { return HasBit(acChannels, channel); }
    bool DcChannelUsable(int channel) const { return HasBit(dcChannels, channel); }
    bool WantsHighPass(int channel) const { return HasBit(highPassChannels, channel); }

private:
    static bool HasBit(std::uint8_t mask, int channel) { return channel >= 0 && channel < 8 && (mask >> channel) & 1; }
};

class SignalSource {
public:
    using TimingRecord = k2210::raw::RecordFormat;

    explicit SignalSource(SourceFacts facts = {});
    virtual ~SignalSource();
    SignalSource(const SignalSource&) = delete;
    SignalSource& operator=(const SignalSource&) = delete;

    const SourceFacts& Facts() const { return facts_; }
    // (true, serial number) of a networked unit's source, else (false, 0).
    std::pair<bool, std::uint32_t> SourceIdentity() const {
        return facts_.networked ? std::pair<bool, std::uint32_t>{true, facts_.networkSerial}
                                : std::pair<bool, std::uint32_t>{false, 0};
    }
    // The inputs settle for at least 4 s before a transfer; a kind whose
    // need depends on its set-up answers from it.
    virtual bool NeedsSettling() const { return facts_.needsSettling; }
    // A connect still under way (the kind sets it): the device waits instead
    // of counting a failed connect.
    bool IsPending() const { return pending_; }

    // --- set-up
    virtual bool SetSettings(k2210::SignalSourceSettings* entry);
    virtual bool Connect() = 0;
    // Stops the reading thread.
    virtual bool Disconnect();
    virtual bool SetTiming(const TimingRecord& timing) = 0;
    virtual bool Setup() = 0;
    // --- start and stop
    virtual bool StartTransfer(std::uint32_t frameCount) = 0;
    // The times of the first sample and of the clock; now in local time by default.
    virtual void StartTimes(FILETIME& dataTime, int& dataBias, FILETIME& clockTime, int& clockBias);
    // Ends the reading thread's loop and the consumer's wait.
    virtual bool StopTransfer();
    // --- read: the ring's next block by default
    virtual bool ReadBlock(const std::uint8_t*& data, std::uint32_t& length) { return ReadRingBlock(data, length); }
    // Bytes still waiting in the device while the engine drains it.
    virtual std::uint32_t Backlog() const { return 0; }
    // --- the reading thread's hooks; the base's loop fills ring blocks until it is stopped
    // One block of the stream into `block`; false ends the reading loop.
    virtual bool FillBlock(std::uint8_t* block, std::uint32_t length) = 0;
    // Before the first block; false ends the thread without reading.
    virtual bool OnReadingStart() { return true; }
    // After the last block, when OnReadingStart succeeded.
    virtual bool OnReadingStop() { return true; }
    // The ring is full: true waits for the consumer, false ends the thread.
    virtual bool OnBufferFull() { return true; }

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
    std::uint32_t BlockCount() const { return ring_.count; }
    std::uint32_t BlockLength() const { return ring_.length; }
    std::uint32_t RtMin() const { return rtmin_; }
    std::uint32_t RtMax() const { return rtmax_; }
    std::uint32_t Filled();
    bool NotRealTime() const { return notRealTime_; }
    bool ReadingActive() const { return readingActive_; }
    bool EndOfData() const { return endOfData_; }
    const CString& DumpPath() const { return dumpPath_; }
    // Blocks of the ring, for tests of the ring's memory reuse.
    const std::uint8_t* BlockAt(std::uint32_t i) const {
        return i < ring_.blocks.size() ? ring_.blocks[i].data() : nullptr;
    }

protected:
    // The consumer's backlog limits without a thread (tests of the hysteresis).
    void UpdateRealTime(std::uint32_t backlog);
    // Bytes the consumer left in the ring at its last read.
    std::uint32_t RingBacklog() const { return backlog_; }
    // Bytes the reading thread received outside the ring's blocks, into the data dump.
    void WriteDump(const std::uint8_t* bytes, std::uint32_t n);

    const SourceFacts facts_;
    std::atomic<bool> pending_{false};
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

private:
    // The block ring. The reading loop is its one producer (NextFreeBlock,
    // CommitBlock), ReadRingBlock its one consumer.
    struct Ring {
        std::vector<std::vector<std::uint8_t>> blocks;
        std::uint32_t count = 0;
        std::uint32_t length = 0;
        std::uint32_t fullMark = 0;
        std::uint32_t writeIndex = 0, readIndex = 0;
        std::uint32_t filled = 0;  // under lock
        HANDLE dataReady = nullptr;
        HANDLE spaceFree = nullptr;
        CCriticalSection lock;
    };

    static UINT ThreadEntry(void* self);
    void ThreadBody();
    // The one producer loop: fill, commit, wait while the ring is full.
    void ReadingLoop();
    std::uint8_t* NextFreeBlock() { return ring_.blocks[ring_.writeIndex].data(); }
    // Hands the filled block to the consumer; true when the ring is now full.
    bool CommitBlock();
    void JoinThread();

    Ring ring_;
    std::uint32_t rtmin_ = 0, rtmax_ = 0;
    bool notRealTime_ = false;
    std::uint32_t backlog_ = 0;
    bool dumpOpen_ = false;
    std::FILE* dump_ = nullptr;
    CString dumpPath_;
    CWinThread* thread_ = nullptr;
};
