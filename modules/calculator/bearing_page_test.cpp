#include "modules/calculator/bearing_page.h"

#include <gtest/gtest.h>

namespace {

k2210::BearingGeometry typed(std::uint8_t rotOut) {
    k2210::BearingData d;
    d.Nb = 9;
    d.Bd = 7.94;
    d.Pd = 39.04;
    d.Ca = 0;
    k2210::BearingGeometry b;
    b.SetFrom(&d);
    b.rotOut = rotOut;
    return b;
}

TEST(BearingFormulas, TheFiveFrequenciesOfATypedGeometryFollowTheRotatingRace) {
    const auto inner = calculator::bearing_frequencies(typed(0), 1800);
    EXPECT_NEAR(inner.bpfo, 6452.6, 0.05);
    EXPECT_NEAR(inner.bpfi, 9747.4, 0.05);
    EXPECT_NEAR(inner.bsf, 4242.1, 0.05);
    EXPECT_NEAR(inner.bsf2, 8484.3, 0.05);
    EXPECT_NEAR(inner.ftf, 717.0, 0.05);
    const auto outer = calculator::bearing_frequencies(typed(1), 1800);
    EXPECT_NEAR(outer.ftf, 1083.0, 0.05);
    EXPECT_DOUBLE_EQ(outer.bpfo, inner.bpfo);
    EXPECT_DOUBLE_EQ(outer.bsf, inner.bsf);
}

TEST(BearingFormulas, StoredFactorsNeedNoRaceAndNoBearingComputesNothing) {
    k2210::BearingGeometry none;
    none.SetNone();
    EXPECT_FALSE(calculator::bearing_ready(none, true));
    EXPECT_FALSE(calculator::bearing_ready(typed(0), false));
    EXPECT_TRUE(calculator::bearing_ready(typed(0), true));

    k2210::BearingData d;
    d.SetType(L"6205");
    d.flags = 1;
    d.BPFO = 3.5;
    d.BPFI = 5.5;
    d.BSF = 2.25;
    d.FTF = 0.4;
    k2210::BearingGeometry stored;
    stored.SetFromData(&d);
    EXPECT_TRUE(calculator::bearing_ready(stored, false));
    const auto f = calculator::bearing_frequencies(stored, 100);
    EXPECT_DOUBLE_EQ(f.bpfo, 350);
    EXPECT_DOUBLE_EQ(f.bpfi, 550);
    EXPECT_DOUBLE_EQ(f.bsf, 225);
    EXPECT_DOUBLE_EQ(f.bsf2, 450);
    EXPECT_DOUBLE_EQ(f.ftf, 40);
}

}  // namespace
