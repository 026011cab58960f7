#include "host/simd.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

// test.sh runs this suite again under K2_SIMD=generic and K2_SIMD=avx2: the
// named level then holds every kernel chosen in the process.
TEST(Simd, K2SimdHoldsTheWholeProcessToItsLevel) {
    const sh::Kernel<Fn> k{kList};
    const char* v = std::getenv("K2_SIMD");
    const std::string named = v ? v : "";
    for (sh::Level level : {sh::Level::kGeneric, sh::Level::kAvx2, sh::Level::kAvx512}) {
        if (named != sh::level_name(level)) continue;
        EXPECT_EQ(sh::allowed_features(), sh::cpu_features() & sh::level_features(level));
        EXPECT_EQ(k.Chosen().fn, k.Pick(sh::cpu_features() & sh::level_features(level)).fn);
        return;
    }
    // Unset or unknown (reported on stderr): the processor's own features.
    EXPECT_EQ(sh::allowed_features(), sh::cpu_features());
    EXPECT_EQ(std::string(k.Chosen().name), sh::level_name(sh::widest_level()));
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
