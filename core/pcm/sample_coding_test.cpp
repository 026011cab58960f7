#include "core/pcm/sample_coding.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

namespace k2210 {
namespace {

std::int32_t encode(const SampleEncoderPcm& e, double v, bool& clipped) {
    std::uint8_t b[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    e.EncodeDouble(v, b, clipped);
    return e.ReadCode(b);
}

TEST(SampleEncoderPcm, FieldsByWidth) {
    struct Case {
        int bytes;
        std::int32_t max, min, high;
    } cases[] = {{1, 127, -128, 126},
                 {2, 32767, -32768, 32256},
                 {3, 8388607, -8388608, 8257536},
                 {4, 2147483647, std::numeric_limits<std::int32_t>::min(), 2113929216}};
    for (const Case& c : cases) {
        const SampleEncoderPcm e(1.0, c.bytes);
        EXPECT_EQ(e.GetBytesPerSample(), c.bytes);
        EXPECT_EQ(e.MaxCode(), c.max);
        EXPECT_EQ(e.MinCode(), c.min);
        EXPECT_EQ(e.OverloadHigh(), c.high);
        EXPECT_EQ(e.OverloadLow(), -c.high);
    }
    EXPECT_THROW(SampleEncoderPcm(1.0, 0), std::invalid_argument);
    EXPECT_THROW(SampleEncoderPcm(1.0, 5), std::invalid_argument);
}

TEST(SampleEncoderPcm, EncodeClipsAtTheLimits) {
    const SampleEncoderPcm e(13800.0, 3);
    struct Case {
        double value;
        std::int32_t code;
        bool clipped;
    } cases[] = {{13800.0, 8388607, true},      {-13800.0, -8388607, false}, {-13800.01, -8388608, true},
                 {0.0, 0, false},               {1e300, 8388607, true},      {-1e300, -8388608, true},
                 {std::nan(""), 0, true}};
    for (const Case& c : cases) {
        bool clipped = false;
        EXPECT_EQ(encode(e, c.value, clipped), c.code) << c.value;
        EXPECT_EQ(clipped, c.clipped) << c.value;
    }
    // The low three bytes only: 13800 gives 0x7FFFFF and the fourth byte is untouched.
    std::uint8_t b[4] = {0, 0, 0, 0xAA};
    bool clipped = false;
    e.EncodeDouble(13800.0, b, clipped);
    EXPECT_EQ(b[0], 0xFF);
    EXPECT_EQ(b[1], 0xFF);
    EXPECT_EQ(b[2], 0x7F);
    EXPECT_EQ(b[3], 0xAA);
    // A flag is never cleared by a later sample.
    e.EncodeDouble(0.0, b, clipped);
    EXPECT_TRUE(clipped);
}

TEST(SampleEncoderPcm, RoundsHalfAwayFromZero) {
    const SampleEncoderPcm e(127.0, 1);  // step 1
    bool clipped = false;
    EXPECT_EQ(encode(e, 2.5, clipped), 3);
    EXPECT_EQ(encode(e, -2.5, clipped), -3);
    EXPECT_EQ(encode(e, 2.4, clipped), 2);
    EXPECT_FALSE(clipped);
    float f = 0.0f;
    std::uint8_t b[1];
    e.EncodeFloat(-1.5f, b, clipped);
    bool overload = false;
    e.DecodeFloat(b, f, overload);
    EXPECT_EQ(f, -2.0f);
    e.EncodeBool(true, b);
    EXPECT_EQ(b[0], 0x7F);
    bool on = false;
    e.DecodeBool(b, on);
    EXPECT_TRUE(on);
    e.EncodeBool(false, b);
    e.DecodeBool(b, on);
    EXPECT_FALSE(on);
}

TEST(SampleEncoderPcm, DecodeSignExtendsAndFlagsOverload) {
    const SampleEncoderPcm e3(13800.0, 3);
    struct Case {
        std::uint8_t bytes[3];
        std::int32_t code;
        bool overload;
    } cases[] = {{{0x01, 0x00, 0x7E}, 8257537, true},
                 {{0x00, 0x00, 0x7E}, 8257536, false},
                 {{0xFF, 0xFF, 0x81}, -8257537, true},
                 {{0x00, 0x00, 0x82}, -8257536, false}};
    for (const Case& c : cases) {
        double v = 0.0;
        bool overload = false;
        e3.DecodeDouble(c.bytes, v, overload);
        EXPECT_EQ(overload, c.overload) << c.code;
        EXPECT_DOUBLE_EQ(v, c.code * e3.Step());
    }
    const SampleEncoderPcm e2(1.0, 2);
    const std::uint8_t m1[2] = {0xFF, 0xFF};
    double v = 0.0;
    bool overload = false;
    e2.DecodeDouble(m1, v, overload);
    EXPECT_DOUBLE_EQ(v, -1.0 * e2.Step());
    const SampleEncoderPcm e4(1.0, 4);
    const std::uint8_t lowest[4] = {0, 0, 0, 0x80};
    e4.DecodeDouble(lowest, v, overload);
    EXPECT_DOUBLE_EQ(v, -2147483648.0 * e4.Step());
    EXPECT_TRUE(overload);
}

TEST(SampleConverter, WidthOnlyKeepsTheMostSignificantBytes) {
    auto up = make_sample_converter(13800.0, 2, 13800.0, 3);
    const std::uint8_t s16[2] = {0x34, 0x12};
    std::uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    const std::uint8_t* src = s16;
    std::uint8_t* dst = out;
    EXPECT_EQ(up->Convert(src, dst), 3);
    EXPECT_EQ(src, s16 + 2);
    EXPECT_EQ(dst, out + 3);
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0x34);
    EXPECT_EQ(out[2], 0x12);
    EXPECT_EQ(out[3], 0xEE);

    auto down = make_sample_converter(1.0, 3, 1.0, 2);
    const std::uint8_t s24[3] = {0x56, 0x34, 0x12};
    src = s24;
    dst = out;
    EXPECT_EQ(down->Convert(src, dst), 2);
    EXPECT_EQ(out[0], 0x34);
    EXPECT_EQ(out[1], 0x12);
    EXPECT_EQ(src, s24 + 3);
}

TEST(SampleConverter, DifferentFullScalesRoundAndClip) {
    // Source step 1, destination step 2: code 5 lands on 2.5 codes, -5 on -2.5.
    auto c = make_sample_converter(127.0, 1, 254.0, 1);
    const std::uint8_t in[4] = {5, static_cast<std::uint8_t>(-5), 0x7F, 0x80};
    std::uint8_t out[4] = {};
    const std::uint8_t* src = in;
    std::uint8_t* dst = out;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c->Convert(src, dst), 1);
    EXPECT_EQ(static_cast<std::int8_t>(out[0]), 3);
    EXPECT_EQ(static_cast<std::int8_t>(out[1]), -3);
    EXPECT_EQ(static_cast<std::int8_t>(out[2]), 64);  // 63.5 rounds away from zero
    EXPECT_EQ(static_cast<std::int8_t>(out[3]), -64);
    // Into a smaller full scale the largest codes clip.
    auto narrow = make_sample_converter(254.0, 1, 127.0, 1);
    src = in + 2;
    dst = out;
    narrow->Convert(src, dst);
    EXPECT_EQ(out[0], 0x7F);
}

TEST(SampleCoding, FormatChecksAndBoardLevel) {
    for (int bits : {8, 16, 24, 32}) EXPECT_TRUE(is_pcm_bit_depth(bits));
    for (int bits : {0, 12, 20, 64}) EXPECT_FALSE(is_pcm_bit_depth(bits));
    int supported = 0;
    for (std::int64_t r = 0; r <= 200000; ++r) supported += is_supported_sample_rate(r);
    EXPECT_EQ(supported, 13);
    EXPECT_TRUE(is_supported_sample_rate(196608));
    EXPECT_TRUE(is_supported_sample_rate(32));
    EXPECT_FALSE(is_supported_sample_rate(48000));
    EXPECT_FALSE(is_supported_sample_rate(131072));
    EXPECT_NEAR(board_overload_level(), 13584.3766, 1e-4);
    const std::uint8_t code[3] = {0x00, 0x00, 0x7E};
    EXPECT_DOUBLE_EQ(decode_pcm_sample(code, 13800.0, 3), board_overload_level());
}

}  // namespace
}  // namespace k2210
