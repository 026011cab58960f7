// The preview record of a recording: one record of 32-bit floats per data
// block, in the order tacho (the speed at the block's end), the DC values of
// DC channels 1 to 4, then minimum and maximum of AC channels 1 to 4, each
// only for a channel that is switched on. Build once from the source of the
// values, Fill after every block.
//
// Two sources give those values: a raw frame decoder (its current decoded
// block) and a record buffer (the slots the record writer keeps for the
// screens, whose used flags say which channels are switched on).
#pragma once

#include <cstdint>
#include <vector>

class RawFrameDecoder;

namespace k2210 {
class DataBufferRecord;
}

class PreviewRecordBuilder {
public:
    // The record's layout from the decoder's channels.
    void Build(const RawFrameDecoder& decoder);
    // The record's layout from the buffer's used slots.
    void Build(const k2210::DataBufferRecord& buffer);
    // The source's values of its current block into the record.
    void Fill();

    const std::vector<float>& Record() const { return record_; }
    // The record as it is written: the floats' bytes, little-endian.
    const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(record_.data()); }
    std::uint32_t FloatCount() const { return static_cast<std::uint32_t>(record_.size()); }
    std::uint32_t ByteCount() const { return 4 * FloatCount(); }

private:
    enum Kind { kTacho, kDc, kAcMinMax };
    struct Field {
        Kind kind;
        int channel;
    };
    void FillFromDecoder();
    void FillFromBuffer();

    const RawFrameDecoder* decoder_ = nullptr;
    const k2210::DataBufferRecord* buffer_ = nullptr;
    std::vector<Field> fields_;
    std::vector<float> record_;
};
