// The system's WAV file: a RIFF "WAVE" file with the extensible format chunk
// (40 bytes), the channel-information chunk "tqch" (one 56-byte record per
// channel: scale, sensitivity, unit text) and the "data" chunk of interleaved
// little-endian 16- or 24-bit samples. Every writer and reader of WAV files
// uses these types; the sample coder turns physical values into codes.
//
// Read accepts a plain PCM file (16-byte format chunk, no "tqch") but skips no
// other chunk: anything else before "data" is refused.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "core/units/unit.h"

namespace k2210 {

class Stream;

struct WavChannelInfo {
    static constexpr std::uint32_t kUnitChars = 20;
    static constexpr std::uint32_t kStoredSize = 56;

    // Scale 13800.0, sensitivity 1.0, unit "mV".
    WavChannelInfo();
    // The unit's name, cut to 19 characters.
    WavChannelInfo(double scale, double sensitivity, const Unit& unit);
    WavChannelInfo(double scale, double sensitivity, const wchar_t* unitText);

    void SetUnitText(const wchar_t* text);
    std::wstring UnitText() const;

    double scale = 13800.0;  // the physical value of the largest positive code
    double sensitivity = 1.0;
    char16_t unit[kUnitChars] = {};  // zero-terminated, zero-padded
};

class WavSampleCoder;

struct WavHeader {
    // Read's results.
    enum ReadResult { kValid = 0, kNoRiff = 1, kNoWave = 2, kNoFmt = 3, kNoData = 4 };

    static constexpr std::uint32_t Id(const char (&s)[5]) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[0])) |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[1])) << 8 |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[2])) << 16 |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[3])) << 24;
    }
    static constexpr std::uint16_t kFormatExtensible = 0xFFFE;
    static constexpr std::uint16_t kFormatPcm = 1;

    // Fills every field for the rate, data size, channel list (its length is
    // the channel count) and the coder's sample width; the RIFF size.
    std::uint32_t Build(std::uint32_t rate, std::uint32_t dataSize, const std::vector<WavChannelInfo>& channels,
                        const WavSampleCoder& coder);
    bool Write(Stream& stream) const;
    // ReadResult; on kValid the stream stands at the first sample byte. A
    // short read leaves the stream's error set (and gives kValid or the code
    // of the identifier that did not match): the caller checks the stream.
    int Read(Stream& stream);

    bool HasValidBits() const;
    bool HasValidRate() const;
    // 0 for 24 bits per sample, 1 for 16, 2 otherwise.
    int GetFormatCode() const;
    std::uint32_t GetFrameCount() const { return blockAlign ? dataSize / blockAlign : 0; }
    // Length in 100-ns units; 0 without a rate.
    std::uint64_t GetDuration() const;
    // One line per field, "name = this (expected expected) OK|ERR".
    void Compare(const WavHeader& expected, std::ostream& out);

    std::uint32_t chunkId = Id("RIFF");
    std::uint32_t chunkSize = 0;
    std::uint32_t format = Id("WAVE");
    std::uint32_t fmtId = Id("fmt ");
    std::uint32_t fmtSize = 40;
    std::uint16_t formatTag = kFormatExtensible;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extensionSize = 22;
    std::uint16_t validBitsPerSample = 0;
    std::uint32_t channelMask = 0;
    std::uint8_t subFormat[16] = {};
    std::uint32_t chInfoId = Id("tqch");
    std::uint32_t chInfoSize = 0;
    std::vector<WavChannelInfo> chInfo;
    std::uint32_t dataId = Id("data");
    std::uint32_t dataSize = 0;
};

// The PCM sub-format GUID 00000001-0000-0010-8000-00AA00389B71 as stored.
extern const std::uint8_t kWavPcmSubFormat[16];

// Physical values to 16- or 24-bit codes and back.
class WavSampleCoder {
public:
    // 24-bit, full scale 13800.0.
    WavSampleCoder() : WavSampleCoder(13800.0, 0) {}
    // Format code 0 = 24-bit, 1 = 16-bit; any other throws std::invalid_argument.
    WavSampleCoder(double fullScale, int formatCode);

    // The code of a value (clipped to the code range, the flag then set),
    // written as the low bytes of the 32-bit code.
    void Encode(double value, std::uint8_t* out, bool& clipped) const;
    // The same for a value already in codes.
    void EncodeRaw(double code, std::uint8_t* out, bool& clipped) const;
    // The largest code for a mark, else 0.
    void WriteMark(bool mark, std::uint8_t* out) const;
    double Decode(const std::uint8_t* in) const { return DecodeRaw(in) * step_; }
    std::int32_t DecodeRaw(const std::uint8_t* in) const;

    int BytesPerSample() const { return bytes_; }
    int BitsPerSample() const { return 8 * bytes_; }
    std::int32_t MaxCode() const { return maxCode_; }
    double FullScale() const { return fullScale_; }
    bool IsBoardScale() const { return boardScale_; }

private:
    double fullScale_;
    bool boardScale_;
    std::int32_t maxCode_;
    std::int32_t minCode_;
    std::int32_t signBit_;
    std::uint32_t signExtension_;
    double step_;
    int bytes_;
};

}  // namespace k2210
