#include "host/simd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace sh = host::simd;

int wide() { return 512; }
int middle() { return 256; }
int plain() { return 0; }

using Fn = int (*)();
constexpr sh::Variant<Fn> kList[] = {
    {"avx512", sh::kAvx512f | sh::kAvx512bw | sh::kFma, wide},
    {"avx2", sh::kAvx2 | sh::kFma, middle},
    {"generic", 0, plain},
};

TEST(Simd, PicksTheWidestVariantAllowedAndThePlainOneLast) {
    const sh::Kernel<Fn> k{kList};
    EXPECT_EQ(k.Pick(0).fn, plain);
    EXPECT_EQ(k.Pick(sh::kAvx2).fn, plain) << "a variant runs only with all it needs";
    EXPECT_EQ(k.Pick(sh::kAvx2 | sh::kFma).fn, middle);
    EXPECT_EQ(k.Pick(sh::level_features(sh::Level::kAvx512)).fn, wide);
    EXPECT_EQ(k.Plain(), plain);
}

TEST(Simd, AForcedLevelHoldsOnItsThreadAndEndsWithItsScope) {
    const sh::Kernel<Fn> k{kList};
    const std::string before = k.Chosen().name;
    for (sh::Level level : sh::offered_levels()) {
        const sh::ScopedLevel forced(level);
        EXPECT_EQ(sh::allowed_features(), sh::cpu_features() & sh::level_features(level));
        EXPECT_EQ(std::string(k.Chosen().name), sh::level_name(level));
        {
            const sh::ScopedLevel inner(sh::Level::kGeneric);
            EXPECT_EQ(k.Get(), plain);
        }
        EXPECT_EQ(std::string(k.Chosen().name), sh::level_name(level)) << "the outer level is back";
    }
    EXPECT_EQ(std::string(k.Chosen().name), before);
}

TEST(Simd, OfferedLevelsStartWithThePlainOneAndStayWithinTheProcessor) {
    const auto levels = sh::offered_levels();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front(), sh::Level::kGeneric);
    EXPECT_EQ(levels.back(), sh::widest_level());
    for (sh::Level level : levels)
        EXPECT_EQ(sh::level_features(level) & ~sh::cpu_features(), 0u) << sh::level_name(level);
}

}  // namespace
