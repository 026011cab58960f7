// PCM sample coding: samples travel as little-endian signed integer codes of
// 1 to 4 bytes, each format with a full-scale value (the physical value of
// the largest positive code). Encoders turn values into codes and back,
// reporting clipping on the way in and overload on the way out; converters
// take one sample from one code format to another. The boards deliver 3-byte
// codes at full scale 13800, so WAV playback and the networked units convert
// into that format and the measuring road sees one sample format.
#pragma once

#include <cstdint>
#include <memory>

namespace k2210 {

// The boards' sample format.
constexpr double kBoardFullScale = 13800.0;
constexpr int kBoardSampleBytes = 3;

// Flags are only ever set, never cleared: the caller clears them before a run
// of samples and reads them after it.
class SampleEncoder {
public:
    virtual ~SampleEncoder() = default;
    virtual int GetBytesPerSample() const = 0;
    // The largest positive code for true, 0 for false.
    virtual void EncodeBool(bool value, std::uint8_t* dst) const = 0;
    virtual void EncodeFloat(float value, std::uint8_t* dst, bool& clipped) const = 0;
    virtual void EncodeDouble(double value, std::uint8_t* dst, bool& clipped) const = 0;
    // True when the code is not 0.
    virtual void DecodeBool(const std::uint8_t* src, bool& value) const = 0;
    virtual void DecodeFloat(const std::uint8_t* src, float& value, bool& overload) const = 0;
    virtual void DecodeDouble(const std::uint8_t* src, double& value, bool& overload) const = 0;
};

class SampleEncoderPcm final : public SampleEncoder {
public:
    // `bytes` must be 1 to 4; anything else throws std::invalid_argument.
    SampleEncoderPcm(double fullScale, int bytes);

    int GetBytesPerSample() const override { return bytes_; }
    void EncodeBool(bool value, std::uint8_t* dst) const override;
    void EncodeFloat(float value, std::uint8_t* dst, bool& clipped) const override;
    // A NaN has no code: it is written as 0 and counts as clipped.
    void EncodeDouble(double value, std::uint8_t* dst, bool& clipped) const override;
    void DecodeBool(const std::uint8_t* src, bool& value) const override;
    void DecodeFloat(const std::uint8_t* src, float& value, bool& overload) const override;
    void DecodeDouble(const std::uint8_t* src, double& value, bool& overload) const override;

    // The code read from `bytes_` little-endian bytes, sign-extended.
    std::int32_t ReadCode(const std::uint8_t* src) const;

    double FullScale() const { return fullScale_; }
    std::int32_t MaxCode() const { return maxCode_; }
    std::int32_t MinCode() const { return minCode_; }
    std::int32_t OverloadHigh() const { return overloadHigh_; }
    std::int32_t OverloadLow() const { return overloadLow_; }
    double Step() const { return step_; }

private:
    void WriteCode(std::int32_t code, std::uint8_t* dst) const;

    double fullScale_;
    int bytes_;
    std::int32_t maxCode_;
    std::int32_t minCode_;
    std::int32_t overloadHigh_;
    std::int32_t overloadLow_;
    std::uint32_t signBit_;
    std::uint32_t signExtension_;
    double step_;
};

class SampleConverter {
public:
    virtual ~SampleConverter() = default;
    // Converts one sample, moves both pointers past it and returns the
    // destination width.
    virtual int Convert(const std::uint8_t*& src, std::uint8_t*& dst) const = 0;
};

// Equal full scales: only the width changes, the code kept aligned at its
// most significant end.
class SampleConverterPcm final : public SampleConverter {
public:
    // Widths must be 1 to 4; anything else throws std::invalid_argument.
    SampleConverterPcm(int sourceBytes, int destinationBytes);
    int Convert(const std::uint8_t*& src, std::uint8_t*& dst) const override;

private:
    int sourceBytes_;
    int destinationBytes_;
};

// Different full scales: decode, then encode with rounding and clipping at the
// destination's limits; the flags of this conversion are not reported.
class SampleConverterGeneral final : public SampleConverter {
public:
    SampleConverterGeneral(std::shared_ptr<SampleEncoder> source, std::shared_ptr<SampleEncoder> destination);
    int Convert(const std::uint8_t*& src, std::uint8_t*& dst) const override;

private:
    std::shared_ptr<SampleEncoder> source_;
    std::shared_ptr<SampleEncoder> destination_;
};

// A width-only converter when the full scales are exactly equal, else a
// general one over two PCM encoders.
std::unique_ptr<SampleConverter> make_sample_converter(double sourceFullScale, int sourceBytes,
                                                       double destinationFullScale, int destinationBytes);

// 8, 16, 24 and 32.
bool is_pcm_bit_depth(int bits);
// The 13 sampling rates of the boards: 32 to 65536 Hz in powers of two, and 196608 Hz.
bool is_supported_sample_rate(std::int64_t rate);

// The value of one code (sign-extended from `bytes`, times full scale / max
// code), without overload detection. `bytes` must be 1 to 4.
double decode_pcm_sample(const std::uint8_t* src, double fullScale, int bytes);
// The physical value of the boards' overload-high code 0x7E0000 (13584.3766...).
double board_overload_level();

}  // namespace k2210
