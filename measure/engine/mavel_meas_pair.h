// The greasing module's two measurements of one channel (an overall value and
// a spectrum, both of acceleration in g with the module's fixed settings),
// their buffers, and what the result window shows of the overall value: the
// last value against the first positive value since the start.
#pragma once

#include <cstdint>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/records/cell_record.h"

class MavelMeasPair {
public:
    MavelMeasPair() = default;
    MavelMeasPair(const MavelMeasPair&) = delete;
    MavelMeasPair& operator=(const MavelMeasPair&) = delete;
    ~MavelMeasPair();

    // Makes both measurements and their buffers for the channel, then Restart.
    void Build(std::uint8_t channel);
    // Before every start: forgets the values and empties both buffers.
    void Restart();
    // The overall buffer, then the spectrum buffer: the engine takes them in this order.
    void GetBuffers(std::vector<k2210::DataBuffer*>& out) const;
    // Takes a newer overall value when the buffer has one; an empty buffer
    // clears the reference, so the next positive value becomes it.
    void Poll();
    bool IsChannel(std::uint8_t channel) const { return channel_ == channel; }

    std::uint8_t Channel() const { return channel_; }
    bool HasNewValue() const { return newValue_; }
    void ClearNewValue() { newValue_ = false; }
    bool HasValue() const { return hasValue_; }
    double Reference() const { return reference_; }
    double Current() const { return current_; }
    k2210::DataBuffer* OverallBuffer() const { return overall_.Get(); }
    k2210::DataBuffer* SpectrumBuffer() const { return spectrum_.Get(); }

    // The two measurement nodes of a channel, as Build makes them.
    static k2210::CellRecord OverallNode(std::uint8_t channel);
    static k2210::CellRecord SpectrumNode(std::uint8_t channel);

private:
    std::uint8_t channel_ = 0;
    k2210::DataBufferHolder overall_;
    k2210::DataBufferHolder spectrum_;
    std::uint64_t lastRecordTime_ = 0;  // FILETIME of the newest overall record taken
    bool newValue_ = false;
    bool hasValue_ = false;
    double reference_ = 0.0;
    double current_ = 0.0;
};
