#include "core/num/freq_range.h"

#include <gtest/gtest.h>

#include <climits>

namespace k2210 {
namespace {

TEST(FreqRange, Lookups) {
    EXPECT_EQ(fmax_ceiling(12.5f), 12.5f);
    EXPECT_EQ(fmax_ceiling(13.0f), 25.0f);
    EXPECT_EQ(fmax_ceiling(25600.0f), 25600.0f);
    EXPECT_EQ(fmax_ceiling(25601.0f), 90000.0f);
    EXPECT_EQ(fmax_ceiling(0.0f), 0.0f);
    EXPECT_EQ(fmax_to_fs(400.0f), 1024);
    EXPECT_EQ(fmax_to_fs(401.0f), 2048);
    EXPECT_EQ(fmax_to_fs(30000.0f), 196608);
    EXPECT_EQ(fmax_for_fs(32), 12);
    EXPECT_EQ(fmax_for_fs(196608), 90000);
    EXPECT_EQ(fmax_for_fs(196609), 0);
    EXPECT_EQ(fs_ratio(65536.0f, 400.0f), 64);
    EXPECT_EQ(fs_ratio(1000.0f, 0.0f), 1);
    EXPECT_EQ(fs_ratio(1e30f, 400.0f), 1);
    EXPECT_EQ(effective_fs(0.0f, 25600.0f), 65536.0f);
    EXPECT_EQ(effective_fs(48000.0f, 5.0f), 48000.0f);
    EXPECT_TRUE(same_effective_fs(0.0f, 400.0f, 1024.0f, 3.0f));
    EXPECT_TRUE(is_top_fs(196608));

    float fmax = -1;
    std::int32_t fs = -1;
    const std::int32_t rate = 100;
    EXPECT_TRUE(round_fs(&rate, &fmax, &fs));
    EXPECT_EQ(fmax, 50.0f);
    EXPECT_EQ(fs, 128);
    const std::int32_t too_high = 196609;
    EXPECT_FALSE(round_fs(&too_high, &fmax, &fs));
    EXPECT_FALSE(round_fs(nullptr));
    const float big = 30000.0f;
    EXPECT_TRUE(round_fmax(&big, &fmax, &fs));
    EXPECT_EQ(fmax, 90000.0f);
    EXPECT_EQ(fs, 196608);
    EXPECT_FALSE(round_fmax(nullptr));
}

TEST(FreqRange, TwoThreeMultiples) {
    std::vector<int> f;
    EXPECT_TRUE(factor_2_3(3072, 512, f));
    EXPECT_EQ(f, (std::vector<int>{3, 2}));
    EXPECT_FALSE(is_2_3_multiple(5120, 1024));
    EXPECT_FALSE(is_2_3_multiple(512, 0));
    EXPECT_TRUE(is_2_3_multiple(7, 7));
    EXPECT_FALSE(is_2_3_multiple(0, 7));
    EXPECT_TRUE(is_2_3_multiple(INT_MIN, -1));  // 2^31, computed without overflow
}

TEST(FreqRange, SignatureBlocks) {
    auto make_block = [](std::uint8_t* b) {
        b[0] = 'Q';
        b[1] = 'M';
        b[2] = '7';
        std::uint8_t x = 0;
        for (int i = 0; i < 15; ++i) {
            if (i >= 3) b[i] = static_cast<std::uint8_t>(i * 7);
            x ^= b[i];
        }
        b[15] = x;
    };
    std::uint8_t buf[32] = {};
    make_block(buf);
    EXPECT_TRUE(has_product_signature(buf, sizeof buf));
    make_block(buf + 16);
    EXPECT_FALSE(has_product_signature(buf, sizeof buf));
    buf[15] ^= 1;  // broken check byte at the start, valid block at the end
    EXPECT_FALSE(has_product_signature(buf, sizeof buf));
    EXPECT_FALSE(has_product_signature(buf, 15));
    EXPECT_FALSE(has_product_signature(nullptr, 64));
}

}  // namespace
}  // namespace k2210
