#include "core/wav/wav_header.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "core/io/stream.h"
#include "core/pcm/sample_coding.h"

namespace k2210 {

const std::uint8_t kWavPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                           0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

namespace {

// Little-endian fields, one at a time: the file's layout, whatever the host's.
class LeWriter {
public:
    explicit LeWriter(Stream& s) : s_(s) {}
    void U16(std::uint16_t v) { Bytes(v, 2); }
    void U32(std::uint32_t v) { Bytes(v, 4); }
    void F64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        Bytes(bits, 8);
    }
    void Raw(const void* p, std::uint32_t n) { ok_ = ok_ && s_.Write(p, n); }
    bool Ok() const { return ok_; }

private:
    void Bytes(std::uint64_t v, int n) {
        std::uint8_t b[8];
        for (int i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
        Raw(b, static_cast<std::uint32_t>(n));
    }
    Stream& s_;
    bool ok_ = true;
};

class LeReader {
public:
    explicit LeReader(Stream& s) : s_(s) {}
    std::uint16_t U16() { return static_cast<std::uint16_t>(Bytes(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Bytes(4)); }
    double F64() {
        const std::uint64_t bits = Bytes(8);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    void Raw(void* p, std::uint32_t n) {
        if (ok_ && !s_.Read(p, n)) ok_ = false;
        if (!ok_) std::memset(p, 0, n);
    }
    bool Ok() const { return ok_; }

private:
    std::uint64_t Bytes(int n) {
        std::uint8_t b[8] = {};
        Raw(b, static_cast<std::uint32_t>(n));
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(b[i]) << (8 * i);
        return v;
    }
    Stream& s_;
    bool ok_ = true;
};

}  // namespace

// --------------------------------------------------------------- channel info

WavChannelInfo::WavChannelInfo() { SetUnitText(L"mV"); }

WavChannelInfo::WavChannelInfo(double scaleValue, double sensitivityValue, const Unit& unitValue)
    : scale(scaleValue), sensitivity(sensitivityValue) {
    SetUnitText(unitValue.ToText().c_str());
}

WavChannelInfo::WavChannelInfo(double scaleValue, double sensitivityValue, const wchar_t* unitText)
    : scale(scaleValue), sensitivity(sensitivityValue) {
    SetUnitText(unitText);
}

void WavChannelInfo::SetUnitText(const wchar_t* text) {
    std::memset(unit, 0, sizeof unit);
    if (!text) return;
    // UTF-16 code units; a character beyond the basic plane takes two.
    std::uint32_t n = 0;
    for (const wchar_t* p = text; *p; ++p) {
        const std::uint32_t c = static_cast<std::uint32_t>(*p);
        if (c > 0xFFFF) {
            if (n + 2 > kUnitChars - 1) break;
            unit[n++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            unit[n++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            if (n + 1 > kUnitChars - 1) break;
            unit[n++] = static_cast<char16_t>(c);
        }
    }
}

std::wstring WavChannelInfo::UnitText() const {
    std::wstring out;
    for (std::uint32_t i = 0; i < kUnitChars && unit[i]; ++i) {
        const std::uint32_t c = unit[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < kUnitChars && unit[i + 1] >= 0xDC00 && unit[i + 1] < 0xE000) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (unit[i + 1] - 0xDC00)));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

// --------------------------------------------------------------------- header

std::uint32_t WavHeader::Build(std::uint32_t rate, std::uint32_t size, const std::vector<WavChannelInfo>& list,
                               const WavSampleCoder& coder) {
    const auto n = static_cast<std::uint32_t>(list.size());
    chunkId = Id("RIFF");
    format = Id("WAVE");
    fmtId = Id("fmt ");
    fmtSize = 40;
    formatTag = kFormatExtensible;
    channels = static_cast<std::uint16_t>(n);
    samplesPerSec = rate;
    bitsPerSample = static_cast<std::uint16_t>(coder.BitsPerSample());
    validBitsPerSample = bitsPerSample;
    blockAlign = static_cast<std::uint16_t>(n * static_cast<std::uint32_t>(coder.BytesPerSample()));
    avgBytesPerSec = rate * blockAlign;
    extensionSize = 22;
    channelMask = 0;
    std::memcpy(subFormat, kWavPcmSubFormat, sizeof subFormat);
    chInfoId = Id("tqch");
    chInfoSize = WavChannelInfo::kStoredSize * n;
    chInfo = list;
    dataId = Id("data");
    dataSize = size;
    chunkSize = WavChannelInfo::kStoredSize * n + size + 40 + 28;
    return chunkSize;
}

bool WavHeader::Write(Stream& stream) const {
    LeWriter w(stream);
    w.U32(chunkId);
    w.U32(chunkSize);
    w.U32(format);
    w.U32(fmtId);
    w.U32(fmtSize);
    w.U16(formatTag);
    w.U16(channels);
    w.U32(samplesPerSec);
    w.U32(avgBytesPerSec);
    w.U16(blockAlign);
    w.U16(bitsPerSample);
    w.U16(extensionSize);
    w.U16(validBitsPerSample);
    w.U32(channelMask);
    w.Raw(subFormat, sizeof subFormat);
    w.U32(chInfoId);
    w.U32(chInfoSize);
    for (const WavChannelInfo& c : chInfo) {
        w.F64(c.scale);
        w.F64(c.sensitivity);
        for (char16_t u : c.unit) w.U16(static_cast<std::uint16_t>(u));
    }
    w.U32(dataId);
    w.U32(dataSize);
    return w.Ok();
}

int WavHeader::Read(Stream& stream) {
    LeReader r(stream);
    chunkId = r.U32();
    if (chunkId != Id("RIFF")) return kNoRiff;
    chunkSize = r.U32();
    format = r.U32();
    if (format != Id("WAVE")) return kNoWave;
    fmtId = r.U32();
    if (fmtId != Id("fmt ")) return kNoFmt;
    fmtSize = r.U32();
    formatTag = r.U16();
    channels = r.U16();
    samplesPerSec = r.U32();
    avgBytesPerSec = r.U32();
    blockAlign = r.U16();
    bitsPerSample = r.U16();
    // The rest of the format chunk is read by its size: the 24-byte
    // extension when it is there, and whatever else the chunk holds is
    // skipped, so the next chunk id is read where it really starts.
    std::uint32_t rest = fmtSize > 16 ? fmtSize - 16 : 0;
    if (rest >= 24) {
        extensionSize = r.U16();
        validBitsPerSample = r.U16();
        channelMask = r.U32();
        r.Raw(subFormat, sizeof subFormat);
        rest -= 24;
    } else {
        extensionSize = 0;
        validBitsPerSample = bitsPerSample;
        channelMask = 0;
        std::memset(subFormat, 0, sizeof subFormat);
    }
    while (rest > 0 && r.Ok()) {
        std::uint8_t skip[64];
        const std::uint32_t n = rest < sizeof skip ? rest : static_cast<std::uint32_t>(sizeof skip);
        r.Raw(skip, n);
        rest -= n;
    }
    // RIFF chunks are padded to an even length.
    if (fmtSize % 2 != 0 && r.Ok()) {
        std::uint8_t pad;
        r.Raw(&pad, 1);
    }
    chInfo.clear();
    std::uint32_t id = r.U32();
    if (id == Id("tqch")) {
        chInfoId = id;
        chInfoSize = r.U32();
        chInfo.resize(channels);
        for (WavChannelInfo& c : chInfo) {
            if (!r.Ok()) break;
            c.scale = r.F64();
            c.sensitivity = r.F64();
            for (char16_t& u : c.unit) u = static_cast<char16_t>(r.U16());
            c.unit[WavChannelInfo::kUnitChars - 1] = 0;
        }
        id = r.U32();
    } else {
        chInfoId = 0;
        chInfoSize = 0;
    }
    dataId = id;
    if (dataId != Id("data")) return kNoData;
    dataSize = r.U32();
    return kValid;
}

bool WavHeader::HasValidBits() const { return is_pcm_bit_depth(bitsPerSample); }
bool WavHeader::HasValidRate() const { return is_supported_sample_rate(samplesPerSec); }

int WavHeader::GetFormatCode() const {
    if (bitsPerSample == 24) return 0;
    if (bitsPerSample == 16) return 1;
    return 2;
}

std::uint64_t WavHeader::GetDuration() const {
    if (samplesPerSec == 0) return 0;
    return static_cast<std::uint64_t>(GetFrameCount()) * 10000000ull / samplesPerSec;
}

void WavHeader::Compare(const WavHeader& expected, std::ostream& out) {
    auto line = [&out](const char* name, auto mine, auto theirs) {
        out << name << " = " << mine << " (" << theirs << " expected) " << (mine == theirs ? "OK" : "ERR") << '\n';
    };
    chInfo.resize(channels);
    line("chunkID", chunkId, expected.chunkId);
    line("chunkSize", chunkSize, expected.chunkSize);
    line("format", format, expected.format);
    line("subchunk1ID", fmtId, expected.fmtId);
    line("subchunk1Size", fmtSize, expected.fmtSize);
    line("wfx.Format.wFormatTag", formatTag, expected.formatTag);
    line("wfx.Format.nChannels", channels, expected.channels);
    line("wfx.Format.nSamplesPerSec", samplesPerSec, expected.samplesPerSec);
    line("wfx.Format.nAvgBytesPerSec", avgBytesPerSec, expected.avgBytesPerSec);
    line("wfx.Format.nBlockAlign", blockAlign, expected.blockAlign);
    line("wfx.Format.wBitsPerSample", bitsPerSample, expected.bitsPerSample);
    line("wfx.Format.cbSize", extensionSize, expected.extensionSize);
    line("wfx.Samples.wValidBitsPerSample", validBitsPerSample, expected.validBitsPerSample);
    line("wfx.dwChannelMask", channelMask, expected.channelMask);
    line("subchunkChInfoID", chInfoId, expected.chInfoId);
    line("subchunkChInfoSize", chInfoSize, expected.chInfoSize);
    for (std::size_t i = 0; i < chInfo.size(); ++i) {
        // The expected header must hold the records; a missing one reads as the default.
        const WavChannelInfo other = i < expected.chInfo.size() ? expected.chInfo[i] : WavChannelInfo();
        line("chInfo[i].scale", chInfo[i].scale, other.scale);
        line("chInfo[i].sensitivity", chInfo[i].sensitivity, other.sensitivity);
    }
    line("subchunk2ID", dataId, expected.dataId);
    line("subchunk2Size", dataSize, expected.dataSize);
}

// ---------------------------------------------------------------------- coder

WavSampleCoder::WavSampleCoder(double fullScale, int formatCode) : fullScale_(fullScale), boardScale_(fullScale == 13800.0) {
    if (formatCode == 0) {
        maxCode_ = 0x7fffff;
        minCode_ = -0x800000;
        signBit_ = 0x800000;
        signExtension_ = 0xff000000u;
        bytes_ = 3;
    } else if (formatCode == 1) {
        maxCode_ = 0x7fff;
        minCode_ = -0x8000;
        signBit_ = 0x8000;
        signExtension_ = 0xffff0000u;
        bytes_ = 2;
    } else {
        throw std::invalid_argument("WAV sample format code must be 0 (24-bit) or 1 (16-bit)");
    }
    step_ = fullScale_ / maxCode_;
}

void WavSampleCoder::Encode(double value, std::uint8_t* out, bool& clipped) const { EncodeRaw(value / step_, out, clipped); }

void WavSampleCoder::EncodeRaw(double v, std::uint8_t* out, bool& clipped) const {
    std::int32_t code;
    if (v >= maxCode_) {
        code = maxCode_;
        clipped = true;
    } else if (v <= minCode_) {
        code = minCode_;
        clipped = true;
    } else if (std::isnan(v)) {
        // No code stands for a missing value: silence, reported as clipped.
        code = 0;
        clipped = true;
    } else {
        code = static_cast<std::int32_t>(std::round(v));
    }
    const auto u = static_cast<std::uint32_t>(code);
    for (int i = 0; i < bytes_; ++i) out[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

void WavSampleCoder::WriteMark(bool mark, std::uint8_t* out) const {
    const auto u = static_cast<std::uint32_t>(mark ? maxCode_ : 0);
    for (int i = 0; i < bytes_; ++i) out[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t WavSampleCoder::DecodeRaw(const std::uint8_t* in) const {
    std::uint32_t u = 0;
    for (int i = 0; i < bytes_; ++i) u |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    if (u & static_cast<std::uint32_t>(signBit_)) u |= signExtension_;
    return static_cast<std::int32_t>(u);
}

}  // namespace k2210
