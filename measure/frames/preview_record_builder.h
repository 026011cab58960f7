// The preview record of a recording: one record of 32-bit floats per data
// block, in the order tacho (the speed at the block's end), the DC values of
// DC channels 1 to 4, then minimum and maximum of AC channels 1 to 4, each
// only for a channel the decoder has switched on. The record processor calls
// Build once and Fill after every decoded block.
#pragma once

#include <cstdint>
#include <vector>

class RawFrameDecoder;

class PreviewRecordBuilder {
public:
    // The record's layout from the decoder's channels.
    void Build(const RawFrameDecoder& decoder);
    // The decoder's results of its current block into the record.
    void Fill();

    const std::vector<float>& Record() const { return record_; }
    std::uint32_t FloatCount() const { return static_cast<std::uint32_t>(record_.size()); }
    std::uint32_t ByteCount() const { return 4 * FloatCount(); }

private:
    enum Kind { kTacho, kDc, kAcMinMax };
    struct Field {
        Kind kind;
        int channel;
    };
    const RawFrameDecoder* decoder_ = nullptr;
    std::vector<Field> fields_;
    std::vector<float> record_;
};
