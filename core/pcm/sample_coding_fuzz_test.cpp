// Random sample bytes through every PCM width and converter, with the full
// scales a damaged file may declare (zero, negative, not finite, extreme):
// codes stay in their width's range, nothing is written past a sample, a
// value decoded without overload encodes back to its code, and a conversion
// gives a code of the destination width whatever the scales.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "core/pcm/sample_coding.h"
#include "testsupport/fuzz_rounds.h"

namespace k2210 {
namespace {

const double kScales[] = {kBoardFullScale, 1.0, 1e-300, 1e300, -5.0, 0.0,
                          std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::denorm_min()};

std::int32_t code_of(const std::uint8_t* p, int bytes) { return SampleEncoderPcm(1.0, bytes).ReadCode(p); }

TEST(SampleCodingFuzz, RandomCodesAndScalesStayInTheirWidth) {
    std::mt19937 rng(7);
    const int rounds = testsupport::fuzz_rounds(20000);
    for (int round = 0; round < rounds; ++round) {
        const int from = 1 + static_cast<int>(rng() % 4);
        const int to = 1 + static_cast<int>(rng() % 4);
        const double fromScale = kScales[rng() % std::size(kScales)];
        const double toScale = kScales[rng() % std::size(kScales)];
        std::uint8_t src[8];
        for (auto& b : src) b = static_cast<std::uint8_t>(rng());
        std::uint8_t dst[8];
        std::memset(dst, 0xA5, sizeof dst);

        const SampleEncoderPcm enc(fromScale, from);
        const std::int32_t code = enc.ReadCode(src);
        ASSERT_GE(code, enc.MinCode());
        ASSERT_LE(code, enc.MaxCode());
        double v = 0.0;
        bool overload = false;
        enc.DecodeDouble(src, v, overload);
        ASSERT_EQ(overload, code > enc.OverloadHigh() || code < enc.OverloadLow());
        bool clipped = false;
        enc.EncodeDouble(v, dst, clipped);
        if (std::isfinite(fromScale) && fromScale > 0 && enc.Step() > 0 && std::isfinite(v)) {
            // The limit codes themselves count as clipped.
            ASSERT_EQ(clipped, code == enc.MinCode() || code == enc.MaxCode())
                << "code " << code << " width " << from << " scale " << fromScale;
            ASSERT_EQ(code_of(dst, from), code);
        }
        for (int i = from; i < 8; ++i) ASSERT_EQ(dst[i], 0xA5) << "written past the sample";

        std::memset(dst, 0xA5, sizeof dst);
        const auto converter = make_sample_converter(fromScale, from, toScale, to);
        const std::uint8_t* in = src;
        std::uint8_t* out = dst;
        ASSERT_EQ(converter->Convert(in, out), to);
        ASSERT_EQ(in, src + from);
        ASSERT_EQ(out, dst + to);
        for (int i = to; i < 8; ++i) ASSERT_EQ(dst[i], 0xA5) << "written past the sample";
        const SampleEncoderPcm dest(toScale, to);
        const std::int32_t converted = dest.ReadCode(dst);
        ASSERT_GE(converted, dest.MinCode());
        ASSERT_LE(converted, dest.MaxCode());
        const double plain = decode_pcm_sample(src, fromScale, from);
        const double expected = code * enc.Step();
        ASSERT_TRUE(plain == expected || (std::isnan(plain) && std::isnan(expected)));
    }
}

}  // namespace
}  // namespace k2210
