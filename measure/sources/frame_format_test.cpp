#include "measure/sources/frame_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace frames;

namespace {
std::array<std::uint8_t, 16> header(std::uint8_t number = 7) {
    std::array<std::uint8_t, 16> h{};
    const std::uint16_t w[4] = {1359, 2719, 4079, 5438};
    build_header(h.data(), number, 0x80, w);
    return h;
}
}  // namespace

TEST(FrameFormat, HeaderLayoutAndChecks) {
    auto h = header();
    EXPECT_EQ(h[0], 'Q');
    EXPECT_EQ(h[3], 7);
    EXPECT_EQ(h[6], 0x80);
    EXPECT_EQ(h[7], 1359 >> 8);
    EXPECT_EQ(h[8], 1359 & 0xFF);
    EXPECT_EQ(check_frame_header(h.data()), 0);
    auto bad = h;
    bad[1] = 'X';
    EXPECT_EQ(check_frame_header(bad.data()), 1);
    for (int byte = 3; byte < 15; ++byte) {  // one flipped bit in bytes 3-14: checksum
        bad = h;
        bad[byte] ^= 0x10;
        EXPECT_EQ(check_frame_header(bad.data()), 2) << byte;
    }
}

TEST(FrameFormat, HeaderPositionOfAFrame) {
    std::vector<std::uint8_t> frame(64, 0);
    auto h = header();
    std::copy(h.begin(), h.end(), frame.end() - 16);
    EXPECT_FALSE(is_header_first(frame.data(), frame.size()));
    std::fill(frame.begin(), frame.end(), 0);
    std::copy(h.begin(), h.end(), frame.begin());
    EXPECT_TRUE(is_header_first(frame.data(), frame.size()));
    std::fill(frame.begin(), frame.end(), 0);
    EXPECT_FALSE(is_header_first(frame.data(), frame.size()));
    EXPECT_FALSE(is_header_first(frame.data(), 8));  // shorter than a header
}

TEST(FrameFormat, SampleCodesAndOverloadBytes) {
    struct Case {
        double value;
        std::array<std::uint8_t, 3> bytes;
    } cases[] = {{1.0e12, {0xFF, 0xFF, 0x7F}}, {-1.0e12, {0x01, 0x00, 0x80}}, {2.9, {0x02, 0x00, 0x00}},
                 {-2.9, {0xFE, 0xFF, 0xFF}}};
    for (const Case& c : cases) {
        std::uint8_t out[3];
        encode_sample24(c.value, 1.0, out);
        EXPECT_EQ(out[0], c.bytes[0]) << c.value;
        EXPECT_EQ(out[1], c.bytes[1]) << c.value;
        EXPECT_EQ(out[2], c.bytes[2]) << c.value;
    }
    std::uint8_t s[3];
    put_sample24(s, -5);
    EXPECT_EQ(get_sample24(s), -5);
    EXPECT_FALSE(is_overload_top_byte(0x7D));
    EXPECT_TRUE(is_overload_top_byte(0x7E));
    EXPECT_TRUE(is_overload_top_byte(0x82));
    EXPECT_FALSE(is_overload_top_byte(0x83));
}

TEST(FrameFormat, DcWordsClampToOverloadInsteadOfWrapping) {
    bool over = false;
    EXPECT_DOUBLE_EQ(decode_dc_word(0x8000, &over), -32768 * 0.7354736328125);
    EXPECT_FALSE(over);
    decode_dc_word(0x7FFE, &over);
    EXPECT_FALSE(over);
    decode_dc_word(0x7FFF, &over);
    EXPECT_TRUE(over);
    // Beyond the word's range: the overload word, never a wrapped negative.
    EXPECT_EQ(encode_dc_word(30000.0), 0x7FFF);
    EXPECT_EQ(encode_dc_word(1.0e9), 0x7FFF);
    EXPECT_EQ(encode_dc_word(std::nan("")), 0x7FFF);
    EXPECT_EQ(encode_dc_word(-1.0e9), 0x8000);
    EXPECT_EQ(encode_dc_word(1000.0), 1360);
    EXPECT_EQ(frame_size(2, 1024), 49u * 1024 + 16);
}
