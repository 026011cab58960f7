#include "core/pcm/sample_coding.h"

#include <cmath>
#include <stdexcept>

namespace k2210 {
namespace {

void check_width(int bytes) {
    if (bytes < 1 || bytes > 4) throw std::invalid_argument("PCM sample width must be 1 to 4 bytes");
}

}  // namespace

SampleEncoderPcm::SampleEncoderPcm(double fullScale, int bytes) : fullScale_(fullScale), bytes_(bytes) {
    check_width(bytes);
    const int shift = 32 - 8 * bytes;
    maxCode_ = static_cast<std::int32_t>(0x7FFFFFFFu >> shift);
    minCode_ = -maxCode_ - 1;
    overloadHigh_ = static_cast<std::int32_t>(0x7E000000u >> shift);  // positive, so the shift is arithmetic too
    overloadLow_ = -overloadHigh_;
    signBit_ = 0x80000000u >> shift;
    signExtension_ = bytes == 4 ? 0u : (0xFFFFFFFFu << (8 * bytes));
    step_ = fullScale / maxCode_;
}

void SampleEncoderPcm::WriteCode(std::int32_t code, std::uint8_t* dst) const {
    const auto bits = static_cast<std::uint32_t>(code);
    for (int i = 0; i < bytes_; ++i) dst[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int32_t SampleEncoderPcm::ReadCode(const std::uint8_t* src) const {
    std::uint32_t bits = 0;
    for (int i = 0; i < bytes_; ++i) bits |= static_cast<std::uint32_t>(src[i]) << (8 * i);
    if (bits & signBit_) bits |= signExtension_;
    return static_cast<std::int32_t>(bits);
}

void SampleEncoderPcm::EncodeBool(bool value, std::uint8_t* dst) const { WriteCode(value ? maxCode_ : 0, dst); }

void SampleEncoderPcm::EncodeFloat(float value, std::uint8_t* dst, bool& clipped) const {
    EncodeDouble(static_cast<double>(value), dst, clipped);
}

void SampleEncoderPcm::EncodeDouble(double value, std::uint8_t* dst, bool& clipped) const {
    const double q = value / step_;
    std::int32_t code;
    if (std::isnan(q)) {
        code = 0;
        clipped = true;
    } else if (q >= maxCode_) {
        code = maxCode_;
        clipped = true;
    } else if (q <= minCode_) {
        code = minCode_;
        clipped = true;
    } else {
        code = static_cast<std::int32_t>(std::round(q));  // half away from zero
    }
    WriteCode(code, dst);
}

void SampleEncoderPcm::DecodeBool(const std::uint8_t* src, bool& value) const { value = ReadCode(src) != 0; }

void SampleEncoderPcm::DecodeFloat(const std::uint8_t* src, float& value, bool& overload) const {
    double v = 0.0;
    DecodeDouble(src, v, overload);
    value = static_cast<float>(v);
}

void SampleEncoderPcm::DecodeDouble(const std::uint8_t* src, double& value, bool& overload) const {
    const std::int32_t code = ReadCode(src);
    if (code > overloadHigh_ || code < overloadLow_) overload = true;
    value = code * step_;
}

SampleConverterPcm::SampleConverterPcm(int sourceBytes, int destinationBytes)
    : sourceBytes_(sourceBytes), destinationBytes_(destinationBytes) {
    check_width(sourceBytes);
    check_width(destinationBytes);
}

int SampleConverterPcm::Convert(const std::uint8_t*& src, std::uint8_t*& dst) const {
    if (destinationBytes_ > sourceBytes_) {
        const int pad = destinationBytes_ - sourceBytes_;
        for (int i = 0; i < pad; ++i) dst[i] = 0;
        for (int i = 0; i < sourceBytes_; ++i) dst[pad + i] = src[i];
    } else {
        const int drop = sourceBytes_ - destinationBytes_;
        for (int i = 0; i < destinationBytes_; ++i) dst[i] = src[drop + i];
    }
    src += sourceBytes_;
    dst += destinationBytes_;
    return destinationBytes_;
}

SampleConverterGeneral::SampleConverterGeneral(std::shared_ptr<SampleEncoder> source,
                                               std::shared_ptr<SampleEncoder> destination)
    : source_(std::move(source)), destination_(std::move(destination)) {
    if (!source_ || !destination_) throw std::invalid_argument("sample converter needs two encoders");
}

int SampleConverterGeneral::Convert(const std::uint8_t*& src, std::uint8_t*& dst) const {
    double value = 0.0;
    bool overload = false, clipped = false;
    source_->DecodeDouble(src, value, overload);
    destination_->EncodeDouble(value, dst, clipped);
    src += source_->GetBytesPerSample();
    const int width = destination_->GetBytesPerSample();
    dst += width;
    return width;
}

std::unique_ptr<SampleConverter> make_sample_converter(double sourceFullScale, int sourceBytes,
                                                       double destinationFullScale, int destinationBytes) {
    if (sourceFullScale == destinationFullScale)
        return std::make_unique<SampleConverterPcm>(sourceBytes, destinationBytes);
    return std::make_unique<SampleConverterGeneral>(std::make_shared<SampleEncoderPcm>(sourceFullScale, sourceBytes),
                                                    std::make_shared<SampleEncoderPcm>(destinationFullScale,
                                                                                       destinationBytes));
}

bool is_pcm_bit_depth(int bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

bool is_supported_sample_rate(std::int64_t rate) {
    if (rate == 196608) return true;
    for (std::int64_t r = 32; r <= 65536; r *= 2)
        if (rate == r) return true;
    return false;
}

double decode_pcm_sample(const std::uint8_t* src, double fullScale, int bytes) {
    const SampleEncoderPcm encoder(fullScale, bytes);
    return encoder.ReadCode(src) * encoder.Step();
}

double board_overload_level() {
    static const double level = [] {
        const std::uint8_t code[3] = {0x00, 0x00, 0x7E};
        return decode_pcm_sample(code, kBoardFullScale, kBoardSampleBytes);
    }();
    return level;
}

}  // namespace k2210
