// Turns measuring-unit frames into blocks of engineering values: one sample
// array per analogue channel, the binary input with processed pulses and a
// running speed, the DC values, per-channel fault flags with hold times, the
// unit's temperatures and supply voltage, and the running time. At the end of
// every block the listeners and the module speed source get the block.
#pragma once

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/datafile/raw_record.h"
#include "dsp/tacho_counter.h"
#include "host/cstring.h"
#include "host/sync.h"

// What the speed sources implement to be fed by a board's decoder.
class FrameListener {
public:
    virtual ~FrameListener() = default;
    virtual void Configure(const k2210::raw::RecordingSetup& setup) = 0;
    virtual void Stop() {}
    virtual void OnBlock(const double* /*samples*/, int /*length*/) {}
    virtual void OnDcValue(double /*value*/) {}
    virtual void OnPulseBlock(const double* /*speed*/, const std::uint8_t* /*pulses*/, int /*length*/) {}
    std::int32_t channel = 0;
};

// The module speed source's block call.
class ModuleSpeedSource {
public:
    virtual ~ModuleSpeedSource() = default;
    virtual void OnDecodedBlock(int kind, const double* speed, const std::uint8_t* pulses, int length,
                                bool& updated) = 0;
};

// A channel source of the temperature board: its value under its own lock;
// FLT_MAX (no value) until the board has answered.
class TemperatureSource {
public:
    virtual ~TemperatureSource() = default;
    float Read() {
        CSingleLock guard(&lock_, true);
        return value_;
    }
    void Set(float v) {
        CSingleLock guard(&lock_, true);
        value_ = v;
    }

private:
    CCriticalSection lock_;
    float value_ = FLT_MAX;
};

struct UnitTemperature {
    std::uint16_t raw = 0;
    double celsius = -273.15;
    bool error = false;
    bool i2cError = false;
    bool otherError = false;
    void Set(std::uint16_t value);
};

struct UnitSupplyVoltage {
    std::uint16_t raw = 0;
    double volts = 0.0;
    void Set(std::uint16_t value);
};

CString format_supply_voltage(const UnitSupplyVoltage& v);
CString format_unit_temperature(const UnitTemperature& t);

// The binary input delayed by a number of samples.
class BitDelayLine {
public:
    void SetLength(std::uint32_t length);
    void Clear();
    // The bit of `length` samples ago (0 before the line has filled).
    std::uint8_t Push(std::uint8_t bit);
    // Length 0: Push answers the bit it is given.
    bool Empty() const { return line_.empty(); }

private:
    std::vector<std::uint8_t> line_;
    std::size_t at_ = 0;
};

// held/counter update of one fault flag (hold in blocks).
void hold_flag(bool raw, std::int32_t hold, std::int32_t& counter, bool& held);

class RawFrameDecoder {
public:
    RawFrameDecoder();

    // False (nothing decodable) for settings whose frame cannot be read safely:
    // no groups, a header shorter than 16 bytes, a channel order table that is
    // not a permutation of 0-3, or a rate of 0.
    bool Setup(const k2210::raw::RecordingSetup& setup, bool headerFirst, bool processPulses, bool allowTripleBlock);
    // `frame` holds FrameSize() bytes.
    void DecodeFrame(const std::uint8_t* frame);
    // 0 valid, 1 wrong magic, 2 wrong checksum, for the header of a whole frame.
    int CheckHeader(const std::uint8_t* frame) const;

    void AddChannelListener(std::shared_ptr<FrameListener> l);
    void AddDcListener(std::shared_ptr<FrameListener> l);
    void AddPulseListener(std::shared_ptr<FrameListener> l);
    bool HasChannelListener(int channel) const;
    void StopListeners();
    void Reset();
    void SetHoldBlocks(std::int32_t n);
    void SetTemperatureSource(int channel, TemperatureSource* source);
    void SetSpeedSource(std::shared_ptr<ModuleSpeedSource> source);
    void EncodeSample(int channel, double value, std::uint8_t* out) const;

    bool IsBlockComplete() const { return position_ >= blockLength_; }
    std::uint32_t FrameSize() const { return frameSize_; }
    std::uint32_t HeaderOffset() const { return headerOffset_; }

    // Results.
    const k2210::raw::RecordingSetup& Settings() const { return setup_; }
    std::uint32_t blockLength() const { return blockLength_; }
    std::uint32_t position() const { return position_; }
    std::uint32_t multiplier() const { return multiplier_; }
    const std::uint8_t* binary() const { return binary_.data(); }
    const std::uint8_t* pulses() const { return pulses_.data(); }
    const double* speed() const { return speed_.data(); }
    double* channelData(int c) { return channels_[c].data(); }
    const double* channelData(int c) const { return channels_[c].data(); }
    bool rawAcOverload(int c) const { return rawAc_[c] != 0; }
    bool rawIcpFault(int c) const { return rawIcp_[c] != 0; }
    double dcValue(int c) const { return dc_[c]; }
    bool rawDcOverload(int c) const { return rawDcOverload_[c] != 0; }
    bool heldIcp(int c) const { return heldIcp_[c]; }
    bool heldAc(int c) const { return heldAc_[c]; }
    bool heldDc(int c) const { return heldDc_[c]; }
    double scale(int c) const { return scale_[c]; }
    bool speedUpdated() const { return speedUpdated_; }
    void SetSpeedUpdated(bool on) { speedUpdated_ = on; }
    double runningTime() const { return runningTime_; }
    const UnitTemperature& temperature(int i) const { return temperatures_[i & 1]; }
    const UnitSupplyVoltage& supplyVoltage() const { return supply_; }
    const std::uint16_t* lastDcWords() const { return dcWords_; }
    const std::uint16_t* lastStatusWords() const { return statusWords_; }

private:
    friend class FrameAssembler;  // writes the analogue pulse path into the block arrays
    bool processPulses_ = false;
    k2210::raw::RecordingSetup setup_;
    std::uint32_t multiplier_ = 1;
    std::uint32_t position_ = 0;
    TachoCounter tacho_;
    BitDelayLine delay_;
    std::shared_ptr<ModuleSpeedSource> speedSource_;
    double minSpeed_ = 0.0;
    std::vector<std::shared_ptr<FrameListener>> channelListeners_, dcListeners_, pulseListeners_;
    std::vector<FrameListener*> allListeners_;
    TemperatureSource* temperatureSources_[4] = {};
    std::uint32_t headerOffset_ = 0, dataOffset_ = 0, dataSize_ = 0, groupSize_ = 0, blockLength_ = 0;
    std::uint32_t frameSize_ = 0;
    std::uint32_t groups_ = 0;
    bool enabled_[4] = {};
    int order_[4] = {0, 1, 2, 3};
    bool icpOn_[4] = {};
    double scale_[4] = {1, 1, 1, 1};
    std::uint16_t dcWords_[4] = {};
    std::uint16_t statusWords_[4] = {};
    std::int32_t icpHold_ = 0, overloadHold_ = 0;
    bool speedUpdated_ = false;
    std::vector<std::uint8_t> binary_, pulses_;
    std::vector<double> speed_;
    std::vector<double> channels_[4];
    std::uint8_t rawAc_[4] = {}, rawIcp_[4] = {};
    double dc_[4] = {};
    std::uint8_t rawDcOverload_[4] = {};
    bool heldIcp_[4] = {}, heldAc_[4] = {}, heldDc_[4] = {};
    std::int32_t icpCounter_[4] = {}, acCounter_[4] = {}, dcCounter_[4] = {};
    UnitTemperature temperatures_[2];
    UnitSupplyVoltage supply_;
    double runningTime_ = 0.0;
    double frameDuration_ = 0.0;
};
