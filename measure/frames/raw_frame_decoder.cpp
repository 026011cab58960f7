#include "measure/frames/raw_frame_decoder.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "host/simd.h"
#include "measure/sources/frame_format.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

void UnitTemperature::Set(std::uint16_t value) {
    raw = value;
    celsius = value * 0.02 - 273.15;
    error = value >= 0x8000;
    i2cError = value == 0xE12C;
    otherError = error && !i2cError;
}

void UnitSupplyVoltage::Set(std::uint16_t value) {
    raw = value;
    volts = value * 8.55 / 65536.0;
}

CString format_supply_voltage(const UnitSupplyVoltage& v) {
    CString s;
    s.Format(L"%.2f V", v.volts);
    return s;
}

CString format_unit_temperature(const UnitTemperature& t) {
    CString s;
    if (t.i2cError) s.Format(L"error I2C (0x%x)", static_cast<unsigned>(t.raw));
    else if (t.otherError) s.Format(L"error (0x%x)", static_cast<unsigned>(t.raw));
    else s.Format(L"%.1f \u00B0C", t.celsius);
    return s;
}

void BitDelayLine::SetLength(std::uint32_t length) {
    line_.assign(length, 0);
    at_ = 0;
}

void BitDelayLine::Clear() {
    std::fill(line_.begin(), line_.end(), 0);
    at_ = 0;
}

std::uint8_t BitDelayLine::Push(std::uint8_t bit) {
    if (line_.empty()) return bit;
    const std::uint8_t out = line_[at_];
    line_[at_] = bit;
    if (++at_ == line_.size()) at_ = 0;
    return out;
}

namespace {

// Byte k of entry b is bit k of b (0 or 1): the binary input's ticks of one group.
constexpr auto kBitsToBytes = [] {
    std::array<std::array<std::uint8_t, 8>, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k) t[b][k] = static_cast<std::uint8_t>((b >> k) & 1);
    return t;
}();

// Decodes `groups` groups of a full board (four channels, 12 bytes a tick,
// reading 16 bytes at each tick): out[q] and scale[q] belong to the q-th
// channel in the frame's order; over[q] is set when one of its codes has an
// overload top byte. Each value is the code times the scale, as in the plain
// loop.
using DecodeFour = void (*)(const std::uint8_t* data, std::uint32_t groups, std::uint32_t groupSize,
                            const double* scale, double* const* out, bool* over);

// The plain version: code by code.
void decode_four_generic(const std::uint8_t* data, std::uint32_t groups, std::uint32_t groupSize,
                         const double* scale, double* const* out, bool* over) {
    for (std::uint32_t g = 0; g < groups; ++g) {
        const std::uint8_t* p = data + static_cast<std::size_t>(g) * groupSize;
        for (int k = 0; k < 8; ++k)
            for (int q = 0; q < 4; ++q, p += 3) {
                const std::int32_t code =
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) << 8) >> 8;
                out[q][8 * static_cast<std::size_t>(g) + static_cast<std::size_t>(k)] = code * scale[q];
                if (frames::is_overload_top_byte(p[2])) over[q] = true;
            }
    }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void decode_four_avx2(const std::uint8_t* data, std::uint32_t groups,
                                                      std::uint32_t groupSize, const double* scale, double* const* out,
                                                      bool* over) {
    // Each code's three bytes into the top of a 32-bit lane (the lowest byte
    // zero), so that a shift right brings its sign along.
    const __m128i spread = _mm_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11);
    const __m128i overloadLow = _mm_set1_epi32(0x7E);
    const __m128i overloadSpan = _mm_set1_epi32(4);
    const __m256d s = _mm256_loadu_pd(scale);
    __m128i flags = _mm_setzero_si128();
    for (std::uint32_t g = 0; g < groups; ++g) {
        const std::uint8_t* p = data + static_cast<std::size_t>(g) * groupSize;
        for (int half = 0; half < 2; ++half) {
            __m256d v[4];
            for (int t = 0; t < 4; ++t) {
                const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12 * (4 * half + t)));
                const __m128i x = _mm_shuffle_epi8(raw, spread);
                const __m128i top = _mm_sub_epi32(_mm_srli_epi32(x, 24), overloadLow);  // 0..4: an overload
                flags = _mm_or_si128(flags, _mm_cmpeq_epi32(_mm_min_epu32(top, overloadSpan), top));
                v[t] = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_srai_epi32(x, 8)), s);
            }
            // Ticks by channel into channels by tick.
            const __m256d a = _mm256_unpacklo_pd(v[0], v[1]);
            const __m256d b = _mm256_unpackhi_pd(v[0], v[1]);
            const __m256d c = _mm256_unpacklo_pd(v[2], v[3]);
            const __m256d d = _mm256_unpackhi_pd(v[2], v[3]);
            const std::size_t at = 8 * static_cast<std::size_t>(g) + 4 * static_cast<std::size_t>(half);
            _mm256_storeu_pd(out[0] + at, _mm256_permute2f128_pd(a, c, 0x20));
            _mm256_storeu_pd(out[1] + at, _mm256_permute2f128_pd(b, d, 0x20));
            _mm256_storeu_pd(out[2] + at, _mm256_permute2f128_pd(a, c, 0x31));
            _mm256_storeu_pd(out[3] + at, _mm256_permute2f128_pd(b, d, 0x31));
        }
    }
    alignas(16) std::int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), flags);
    for (int q = 0; q < 4; ++q) over[q] = over[q] || lanes[q] != 0;
}

// The same a group (eight ticks) at a time: the codes of four ticks per
// register, then channels by tick through one two-register permutation.
// (g++ 12 takes the intrinsics' undefined pass-through operands for
// uninitialised variables.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
__attribute__((target("avx512f,avx512bw"))) void decode_four_avx512(const std::uint8_t* data, std::uint32_t groups,
                                                                    std::uint32_t groupSize, const double* scale,
                                                                    double* const* out, bool* over) {
    const __m512i spread = _mm512_broadcast_i32x4(_mm_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11));
    const __m512i overloadLow = _mm512_set1_epi32(0x7E);
    const __m512i overloadSpan = _mm512_set1_epi32(4);
    // Lane 4 t + q of the first register is tick t of channel q, of the
    // second (16 +) tick 4 + t: the first result holds channels 0 and 1, the
    // second channels 2 and 3, eight ticks each.
    const __m512i channels01 = _mm512_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28, 1, 5, 9, 13, 17, 21, 25, 29);
    const __m512i channels23 = _mm512_setr_epi32(2, 6, 10, 14, 18, 22, 26, 30, 3, 7, 11, 15, 19, 23, 27, 31);
    const __m512d s0 = _mm512_set1_pd(scale[0]), s1 = _mm512_set1_pd(scale[1]);
    const __m512d s2 = _mm512_set1_pd(scale[2]), s3 = _mm512_set1_pd(scale[3]);
    __mmask16 flags = 0;
    for (std::uint32_t g = 0; g < groups; ++g) {
        const std::uint8_t* p = data + static_cast<std::size_t>(g) * groupSize;
        __m512i codes[2];
        for (int half = 0; half < 2; ++half) {
            const std::uint8_t* q = p + 48 * half;
            __m512i raw = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)));
            raw = _mm512_inserti32x4(raw, _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 12)), 1);
            raw = _mm512_inserti32x4(raw, _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 24)), 2);
            raw = _mm512_inserti32x4(raw, _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 36)), 3);
            const __m512i x = _mm512_shuffle_epi8(raw, spread);
            const __m512i top = _mm512_sub_epi32(_mm512_srli_epi32(x, 24), overloadLow);  // 0..4: an overload
            flags = static_cast<__mmask16>(flags | _mm512_cmple_epu32_mask(top, overloadSpan));
            codes[half] = _mm512_srai_epi32(x, 8);
        }
        const __m512i a = _mm512_permutex2var_epi32(codes[0], channels01, codes[1]);
        const __m512i b = _mm512_permutex2var_epi32(codes[0], channels23, codes[1]);
        const std::size_t at = 8 * static_cast<std::size_t>(g);
        _mm512_storeu_pd(out[0] + at, _mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_castsi512_si256(a)), s0));
        _mm512_storeu_pd(out[1] + at, _mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(a, 1)), s1));
        _mm512_storeu_pd(out[2] + at, _mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_castsi512_si256(b)), s2));
        _mm512_storeu_pd(out[3] + at, _mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(b, 1)), s3));
    }
    for (int q = 0; q < 4; ++q) over[q] = over[q] || (flags & (0x1111u << q)) != 0;
}
#pragma GCC diagnostic pop
#endif

constexpr host::simd::Variant<DecodeFour> kDecodeFour[] = {
#if defined(__x86_64__)
    {"avx512", host::simd::kAvx512f | host::simd::kAvx512bw, decode_four_avx512},
    {"avx2", host::simd::kAvx2, decode_four_avx2},
#endif
    {"generic", 0, decode_four_generic},
};
const host::simd::Kernel<DecodeFour> decodeFour{kDecodeFour};

}  // namespace

void hold_flag(bool raw, std::int32_t hold, std::int32_t& counter, bool& held) {
    if (raw) {
        counter = hold;
        held = true;
    } else if (counter > 0) {
        --counter;
        held = counter > 0;
    } else {
        held = false;
    }
}

RawFrameDecoder::RawFrameDecoder() = default;

bool RawFrameDecoder::Setup(const k2210::raw::RecordingSetup& setup, bool headerFirst, bool processPulses,
                            bool allowTripleBlock) {
    binary_.clear();
    pulses_.clear();
    speed_.clear();
    for (auto& c : channels_) c.clear();
    setup_ = setup;
    blockLength_ = 0;
    position_ = 0;
    frameSize_ = 0;

    // Refuse what cannot be decoded without reading outside the frame.
    const std::uint32_t g = setup.blockLength;
    if (g == 0 || g > (1u << 20) || setup.blockHeaderBytes < frames::kHeaderSize ||
        setup.blockHeaderBytes > (1u << 16) || setup.format.rate == 0)
        return false;
    bool seen[4] = {};
    for (int p = 0; p < 4; ++p) {
        const std::int32_t c = setup.channelOrder[p];
        if (c < 0 || c > 3 || seen[c]) return false;
        seen[c] = true;
        order_[p] = c;
    }

    processPulses_ = processPulses && !speedSource_;
    const std::uint32_t samplesPerFrame = 8 * g;
    multiplier_ = (allowTripleBlock && setup.format.rate == 196608 && samplesPerFrame % 3 != 0) ? 3 : 1;
    blockLength_ = samplesPerFrame * multiplier_;
    position_ = blockLength_;

    for (FrameListener* l : allListeners_) l->Configure(setup_);

    binary_.assign(blockLength_, 0);
    pulses_.assign(blockLength_, 0);
    speed_.assign(blockLength_, 0.0);
    int n = 0;
    for (int c = 0; c < 4; ++c) {
        icpCounter_[c] = acCounter_[c] = 0;
        heldIcp_[c] = heldAc_[c] = false;
        rawAc_[c] = rawIcp_[c] = 0;
        enabled_[c] = setup.format.acChannels[c] != 0;
        if (enabled_[c]) ++n;
        icpOn_[c] = setup.sensors[c].GetIcpFlag() != 0;
        double sens = setup.sensors[c].GetSensitivityMv();
        // A sensor without a usable sensitivity reads in millivolts rather
        // than turning every sample into infinity.
        if (!(sens > 0.0) || !std::isfinite(sens)) sens = 1.0;
        scale_[c] = static_cast<double>(setup.channelFactors[c]) * frames::kAcMvPerCount / sens;
        channels_[c].assign(blockLength_, 0.0);
        dc_[c] = 0.0;
        rawDcOverload_[c] = 0;
        dcCounter_[c] = 0;
        heldDc_[c] = false;
    }
    groups_ = g;
    groupSize_ = 24u * static_cast<std::uint32_t>(n) + 1u;
    dataSize_ = g * groupSize_;
    headerOffset_ = headerFirst ? 0 : dataSize_;
    dataOffset_ = headerFirst ? setup.blockHeaderBytes : 0;
    frameSize_ = dataSize_ + setup.blockHeaderBytes;

    delay_.SetLength(setup.rateCode <= 4096 ? setup.rateCode : 0);
    minSpeed_ = setup.tachoSensor.minSpeedHz;
    tacho_.Configure(static_cast<float>(setup.format.rate), setup.tachoSensor.pulsesPerRotation, minSpeed_, 8, 10);
    runningTime_ = 0.0;
    frameDuration_ = static_cast<double>(samplesPerFrame) / setup.format.rate;
    return true;
}

int RawFrameDecoder::CheckHeader(const std::uint8_t* frame) const {
    return frames::check_frame_header(frame + headerOffset_);
}

void RawFrameDecoder::DecodeFrame(const std::uint8_t* frame) {
    if (blockLength_ == 0) return;
    const std::uint8_t* h = frame + headerOffset_;
    runningTime_ += frameDuration_;

    if (position_ < blockLength_) {
        for (int c = 0; c < 4; ++c) rawIcp_[c] |= (icpOn_[c] && (h[6] & (0x80 >> c))) ? 1 : 0;
    } else {
        position_ = 0;
        for (int c = 0; c < 4; ++c) {
            rawIcp_[c] = (icpOn_[c] && (h[6] & (0x80 >> c))) ? 1 : 0;
            rawAc_[c] = 0;
        }
    }

    std::uint16_t w[4];
    for (int i = 0; i < 4; ++i) w[i] = static_cast<std::uint16_t>((h[7 + 2 * i] << 8) | h[8 + 2 * i]);
    if (instrument().unitDiagnostics && (h[3] & 1)) {
        std::copy(w, w + 4, statusWords_);
        supply_.Set(w[0]);
        temperatures_[0].Set(w[1]);
        temperatures_[1].Set(w[2]);
    } else {
        std::copy(w, w + 4, dcWords_);
        for (int c = 0; c < 4; ++c) {
            if (temperatureSources_[c]) {
                const float v = temperatureSources_[c]->Read();
                dc_[c] = v;
                rawDcOverload_[c] = v >= FLT_MAX ? 1 : 0;
            } else {
                bool over = false;
                dc_[c] = frames::decode_dc_word(w[c], &over);
                rawDcOverload_[c] = over ? 1 : 0;
            }
        }
        for (auto& l : dcListeners_)
            if (l->channel >= 0 && l->channel < 4) l->OnDcValue(dc_[l->channel]);
    }

    // The samples: a group holds 8 ticks of `used` 24-bit codes each, then
    // the binary byte. A full board's groups go four channels at a time where
    // the vector kernels can (all but the last: their last tick's read would
    // pass the group's end); the rest channel by channel.
    const std::uint8_t* data = frame + dataOffset_;
    const std::uint32_t start = position_;
    const int used = static_cast<int>((groupSize_ - 1) / 24);
    std::uint32_t first = 0;
    if (used == 4 && groups_ > 1) {
        double scale[4];
        double* out[4];
        bool over[4] = {};
        for (int q = 0; q < 4; ++q) {
            scale[q] = scale_[order_[q]];
            out[q] = channels_[order_[q]].data() + start;
        }
        decodeFour.Get()(data, groups_ - 1, groupSize_, scale, out, over);
        for (int q = 0; q < 4; ++q)
            if (over[q]) rawAc_[order_[q]] = 1;
        first = groups_ - 1;
    }
    for (int pos = 0, q = 0; pos < 4; ++pos) {
        const int c = order_[pos];
        if (!enabled_[c]) continue;
        const double scale = scale_[c];
        double* out = channels_[c].data() + start;
        bool over = false;
        // Codes of a run of groups first, then their conversion in one
        // vectorisable pass.
        constexpr std::uint32_t kRun = 64;
        std::int32_t codes[8 * kRun];
        for (std::uint32_t g0 = first; g0 < groups_; g0 += kRun) {
            const std::uint32_t run = std::min(kRun, groups_ - g0);
            for (std::uint32_t g = 0; g < run; ++g) {
                const std::uint8_t* p = data + static_cast<std::size_t>(g0 + g) * groupSize_ + 3 * q;
                for (int k = 0; k < 8; ++k, p += 3 * used) {
                    // Four bytes hold the code and one more (a later code or
                    // the group's binary byte): the same value as get_sample24.
                    std::uint32_t word;
                    std::memcpy(&word, p, sizeof word);
                    codes[8 * g + k] = static_cast<std::int32_t>(word << 8) >> 8;
                    over |= frames::is_overload_top_byte(static_cast<std::uint8_t>(word >> 16));
                }
            }
            double* o = out + 8 * g0;
            for (std::uint32_t i = 0; i < 8 * run; ++i) o[i] = codes[i] * scale;
        }
        if (over) rawAc_[c] = 1;
        ++q;
    }
    // The binary input: one bit per tick (the arrays through local pointers:
    // their byte stores could otherwise alias every member).
    std::uint8_t* binary = binary_.data() + start;
    std::uint8_t* pulses = pulses_.data() + start;
    double* speed = speed_.data() + start;
    const bool delayed = !delay_.Empty();
    if (!delayed && !processPulses_) {
        // The common case: each byte spreads to its eight ticks at once.
        for (std::uint32_t g = 0; g < groups_; ++g) {
            const std::uint8_t bits = data[static_cast<std::size_t>(g) * groupSize_ + groupSize_ - 1];
            std::memcpy(binary + 8 * g, kBitsToBytes[bits].data(), 8);
            std::memcpy(pulses + 8 * g, kBitsToBytes[bits].data(), 8);
        }
    }
    for (std::uint32_t g = 0; (delayed || processPulses_) && g < groups_; ++g) {
        const std::uint8_t bits = data[static_cast<std::size_t>(g) * groupSize_ + groupSize_ - 1];
        for (int k = 0; k < 8; ++k) {
            std::uint8_t bit = (bits >> k) & 1;
            if (delayed) bit = delay_.Push(bit);
            binary[8 * g + k] = bit;
            if (processPulses_) {
                bool pulse = false;
                tacho_.Step(bit != 0, &pulse);
                pulses[8 * g + k] = pulse ? 1 : 0;
                speed[8 * g + k] = tacho_.Rate();
            } else {
                pulses[8 * g + k] = bit;
            }
        }
    }
    position_ = start + 8 * groups_;

    if (position_ < blockLength_) return;
    const int len = static_cast<int>(blockLength_);
    for (auto& l : channelListeners_)
        if (l->channel >= 0 && l->channel < 4) l->OnBlock(channels_[l->channel].data(), len);
    for (auto& l : pulseListeners_) l->OnPulseBlock(speed_.data(), pulses_.data(), len);
    if (speedSource_) {
        bool updated = speedUpdated_;
        speedSource_->OnDecodedBlock(1, speed_.data(), pulses_.data(), len, updated);
        speedUpdated_ = updated;
    } else {
        speedUpdated_ = tacho_.Changed();
        tacho_.ClearChanged();
    }
    for (int c = 0; c < 4; ++c) {
        hold_flag(rawIcp_[c] != 0, icpHold_, icpCounter_[c], heldIcp_[c]);
        hold_flag(rawAc_[c] != 0, overloadHold_, acCounter_[c], heldAc_[c]);
        hold_flag(rawDcOverload_[c] != 0, overloadHold_, dcCounter_[c], heldDc_[c]);
    }
}

void RawFrameDecoder::AddChannelListener(std::shared_ptr<FrameListener> l) {
    if (!l) return;
    allListeners_.push_back(l.get());
    channelListeners_.push_back(std::move(l));
}

void RawFrameDecoder::AddDcListener(std::shared_ptr<FrameListener> l) {
    if (!l) return;
    allListeners_.push_back(l.get());
    dcListeners_.push_back(std::move(l));
}

void RawFrameDecoder::AddPulseListener(std::shared_ptr<FrameListener> l) {
    if (!l) return;
    allListeners_.push_back(l.get());
    pulseListeners_.push_back(std::move(l));
}

bool RawFrameDecoder::HasChannelListener(int channel) const {
    return std::any_of(channelListeners_.begin(), channelListeners_.end(),
                       [channel](const auto& l) { return l->channel == channel; });
}

void RawFrameDecoder::StopListeners() {
    for (FrameListener* l : allListeners_) l->Stop();
}

void RawFrameDecoder::Reset() {
    runningTime_ = 0.0;
    delay_.Clear();
    tacho_.Reset();
}

void RawFrameDecoder::SetHoldBlocks(std::int32_t n) {
    icpHold_ = instrument_globals().saveIcpValues ? 0 : n;
    overloadHold_ = n;
}

void RawFrameDecoder::SetTemperatureSource(int channel, TemperatureSource* source) {
    if (channel >= 0 && channel < 4) temperatureSources_[channel] = source;
}

void RawFrameDecoder::SetSpeedSource(std::shared_ptr<ModuleSpeedSource> source) { speedSource_ = std::move(source); }

void RawFrameDecoder::EncodeSample(int channel, double value, std::uint8_t* out) const {
    frames::encode_sample24(value, scale_[channel & 3], out);
}
