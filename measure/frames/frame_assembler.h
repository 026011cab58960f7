// The part of a board's device that turns the raw bytes of its signal
// source into frames: collects bytes into the current frame, has the header
// checked, hands the frame to the decoder and, at every block end, reports
// the channel states, runs the channel filters, writes the DC log line and
// builds the module's pulse signal.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/channel_filter.h"
#include "dsp/dc_blocker.h"
#include "dsp/edge_detector.h"
#include "dsp/tacho_counter.h"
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
    // Feed, but a frame that lies whole in `data` is read where it lies
    // instead of being copied: the data must stay in place until the frame
    // has been checked and decoded.
    bool FeedInPlace(const std::uint8_t*& data, std::uint32_t& length);
    int CheckHeader(bool checkNumber, std::uint8_t& expected, bool& synced) const;
    bool Decode();
    // The device's reaction to a header check: the log line of the result
    // (the OK line only while [LOG] "log data heads" is on) and, for a bad
    // header, error 17 to the board status and one more rejected frame.
    // True for a valid header.
    bool ReportHeader(const CString& board, int result, std::uint8_t expected);
    std::uint64_t RejectedFrames() const { return rejected_; }
    void Reset();
    // At the end of a pass: the frame and pulse arrays go until the next Setup.
    void FreeBuffers();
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
    // The last complete frame (in the frame buffer or, after FeedInPlace, in the caller's data).
    const std::uint8_t* Frame() const { return current_ ? current_ : frame_.data(); }
    const std::uint8_t* Header() const { return Frame() + decoder_.HeaderOffset(); }
    std::uint32_t FrameSize() const { return frameSize_; }
    std::uint32_t BlockLength() const { return blockLength_; }
    const std::uint8_t* ModulePulses() const { return modulePulses_.data(); }
    int DcBlockerCount() const { return dcBlockerCount_; }
    const DcLogger& DcLog() const { return dcLog_; }

    // Where the DC log and the sensor files are looked up (tests point them
    // at a temporary folder; empty means the installation's).
    std::wstring settingsFile, overrideFile, logFolder, sensorsFolder;

private:
    const SignalSource::TimingRecord* requested_ = nullptr;
    RawFrameDecoder decoder_;
    std::uint32_t fill_ = 0;
    std::uint32_t frameSize_ = 0;
    std::vector<std::uint8_t> frame_;
    const std::uint8_t* current_ = nullptr;  // the complete frame; null: frame_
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
    std::uint64_t rejected_ = 0;
};
