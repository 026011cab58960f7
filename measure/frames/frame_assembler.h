// The part of a board's device that turns the raw bytes of its signal
// source into frames: collects bytes into the current frame, has the header
// checked, hands the frame to the decoder and, at every block end, reports
// the channel states, runs the channel filters, writes the DC log line and
// builds the module's pulse signal.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/channel_helpers.h"
#include "measure/frames/dc_logger.h"
#include "measure/frames/raw_frame_decoder.h"
#include "measure/sources/signal_source.h"

class InstrumentStatus;

// Where the module's pulse signal comes from (read, never written here).
struct PulseSourceSettings {
    bool useBinaryInput = false;
    bool useDecoderPulses = false;
    bool useAnalogChannel = false;
    std::uint8_t analogChannel = 0;
    double triggerLevel = 0.0;  // >= 0 rising crossings, < 0 falling
    bool useHysteresis = false;
    double hysteresisWidth = 0.0;
};

class FrameAssembler {
public:
    enum HeaderResult { kHeaderOk = 0, kHeaderMagic = 1, kHeaderChecksum = 2, kHeaderNumber = 3 };

    FrameAssembler();
    ~FrameAssembler();
    FrameAssembler(const FrameAssembler&) = delete;
    FrameAssembler& operator=(const FrameAssembler&) = delete;

    // Throws utils::UtilsError "Err initializing iir" when a sensor filter
    // file does not load, and std::invalid_argument for acquisition settings
    // whose frames cannot be decoded.
    void Setup(SignalSource& source, const PulseSourceSettings* pulse, bool allowTripleBlock);
    // True when a frame is complete; data and length then move past the bytes taken.
    bool Feed(const std::uint8_t*& data, std::uint32_t& length);
    int CheckHeader(bool checkNumber, std::uint8_t& expected, bool& synced) const;
    bool Decode();
    // The device's reaction to a header check: the log line of the result
    // (the OK line only while [LOG] "log data heads" is on) and, for a bad
    // header, error 17 to the board status and one more rejected frame.
    // True for a valid header.
    bool ReportHeader(const CString& board, int result, std::uint8_t expected);
    // After a bad header: the following bytes are searched for the next
    // valid header, and frames are counted off from there, so decoding
    // resumes at the next good frame even when bytes were lost. The caller
    // clears its frame-number sync.
    void Resynchronise();
    bool Searching() const { return searching_; }
    std::uint64_t RejectedFrames() const { return rejected_; }
    void Reset();
    void StopListeners() { decoder_.StopListeners(); }
    int SettleSeconds() const;

    void AddChannelListener(std::shared_ptr<FrameListener> l) { decoder_.AddChannelListener(std::move(l)); }
    void AddDcListener(std::shared_ptr<FrameListener> l) { decoder_.AddDcListener(std::move(l)); }
    void AddPulseListener(std::shared_ptr<FrameListener> l) { decoder_.AddPulseListener(std::move(l)); }
    void SetHoldBlocks(std::int32_t n) { decoder_.SetHoldBlocks(n); }
    void SetTemperatureSource(int channel, TemperatureSource* s) { decoder_.SetTemperatureSource(channel, s); }
    void SetSpeedSource(std::shared_ptr<ModuleSpeedSource> s) { decoder_.SetSpeedSource(std::move(s)); }
    void EncodeSample(int channel, double value, std::uint8_t* out) const { decoder_.EncodeSample(channel, value, out); }

    RawFrameDecoder& Decoder() { return decoder_; }
    const std::uint8_t* Frame() const { return frame_.data(); }
    const std::uint8_t* Header() const { return frame_.data() + decoder_.HeaderOffset(); }
    std::uint32_t FrameSize() const { return frameSize_; }
    std::uint32_t BlockLength() const { return blockLength_; }
    const std::uint8_t* ModulePulses() const { return modulePulses_.data(); }
    int DcBlockerCount() const { return dcBlockerCount_; }
    const DcLogger& DcLog() const { return dcLog_; }

    // Where the DC log and the sensor files are looked up (tests point them
    // at a temporary folder; empty means the installation's).
    std::wstring settingsFile, overrideFile, logFolder, sensorsFolder;

private:
    void FreeBuffers();

    const SignalSource::TimingRecord* requested_ = nullptr;
    RawFrameDecoder decoder_;
    std::uint32_t fill_ = 0;
    std::uint32_t frameSize_ = 0;
    std::vector<std::uint8_t> frame_;
    std::shared_ptr<InstrumentStatus> status_;
    const PulseSourceSettings* pulse_ = nullptr;
    bool icpOn_[4] = {};
    EdgeDetector single_;
    EdgeDetector hysteresis_;
    TachoCounter tacho_;
    int dcBlockerCount_ = 0;
    std::unique_ptr<DcBlocker> dcBlockers_[4];
    std::unique_ptr<ChannelFilter> sensorFilters_[4];
    DcLogger dcLog_;
    std::uint32_t blockLength_ = 0;
    std::vector<std::uint8_t> modulePulses_;
    bool headerFirst_ = false;
    bool searching_ = false;
    std::vector<std::uint8_t> searchRing_;  // the last frame-size bytes seen while searching
    std::uint64_t searchCount_ = 0;
    std::uint64_t rejected_ = 0;
};
