#include "core/num/condition_indicators.h"

#include <cmath>

#include <gtest/gtest.h>

namespace k2210 {
namespace {

TEST(ConditionIndicators, TarvelLimitCurves) {
    struct Case {
        double rpm;
        std::int32_t curve;
        double scale, limit;
    } cases[] = {{400, 0, 1, 0.15},   {401, 0, 1, 0.152027}, {2300, 0, 1, 2.4821}, {20000, 0, 1, 2.5},
                 {0, 0, 1, 0.15},     {7000, 1, 2, 2.992},   {7001, 1, 2, 3.0},    {1e9, 1, 1, 1.5},
                 {401, 5, 1, 0.152027}};
    for (const Case& c : cases) EXPECT_NEAR(tarvel_limit(c.rpm, c.curve, c.scale), c.limit, 1e-12) << c.rpm;
}

TEST(ConditionIndicators, Levels) {
    EXPECT_EQ(pelto_level(3.0, 1.0), 255);
    EXPECT_EQ(pelto_level(1.5, 1.0), 127);
    EXPECT_EQ(pelto_level(30.0, 1.0), 255);
    EXPECT_EQ(pelto_level(0.0, 1.0), 0);
    EXPECT_EQ(pelto_level(-1.0, 1.0), 0);
    EXPECT_EQ(pelto_level(1.0, 0.0), 255);
    EXPECT_EQ(pelto_level(0.0, 0.0), 0);
    EXPECT_EQ(pelto_level(std::nan(""), 1.0), 0);

    PeltoIndicators r;
    r.overall = 0.45;
    r.bearing = 0.225;
    r.unbalance = 0.15;
    r.misalignment = 0.3;
    pelto_update_levels(r, 400, 1.0, 1.0);  // both limits 0.15
    EXPECT_DOUBLE_EQ(r.vibrationLimit, 0.15);
    EXPECT_DOUBLE_EQ(r.bearingLimit, 0.15);
    EXPECT_EQ(r.overallLevel, 255);
    EXPECT_EQ(r.bearingLevel, 127);
    EXPECT_EQ(r.unbalanceLevel, 85);
    EXPECT_EQ(r.misalignmentLevel, 170);
    EXPECT_EQ(r.loosenessLevel, 0);
    r.vibrationLimit = 0.3;
    pelto_refresh_levels(r);
    EXPECT_EQ(r.overallLevel, 127);
}

TEST(ConditionIndicators, PowerSplit) {
    struct Case {
        double a, b, c, d;
        PeltoPowers p;
    } cases[] = {
        {9, 0.5, 0.4, 20, {9.9, 0, 0, 10.1}},
        {1, 2, 0, 3, {0, 3, 0, 0}},
        {9, 4.5, 0.0, 10, {9, 4.5, 13.5, 0}},             // b above a x 4/9 and a / 9 not above b + c
        {9, 5, -4.6, 20, {9 - 0.4 / 9, 0.4, 0, 10.6}},    // the third row needs a negative power
        {9, 3, 1, 20, {9, 0, 13, 7}},                     // looseness
        {9.0, 5.0, 0.0, 1.0, {9.0, 5.0, 14.0, 0.0}},      // b > 4a/9, a/9 <= b+c
    };
    for (const Case& k : cases) {
        const PeltoPowers p = pelto_split_power(k.a, k.b, k.c, k.d);
        EXPECT_NEAR(p.unbalance, k.p.unbalance, 1e-12) << k.a << " " << k.b;
        EXPECT_NEAR(p.misalignment, k.p.misalignment, 1e-12) << k.a << " " << k.b;
        EXPECT_NEAR(p.looseness, k.p.looseness, 1e-12) << k.a << " " << k.b;
        EXPECT_NEAR(p.other, k.p.other, 1e-12) << k.a << " " << k.b;
    }
}

TEST(ConditionIndicators, Shares) {
    PeltoIndicators r;
    r.unbalance = r.misalignment = r.looseness = r.other = 1.0;
    EXPECT_EQ(pelto_shares(r), (std::array<double, 4>{25, 25, 25, 25}));
    r.other = 0.0;
    const auto s = pelto_shares(r);
    EXPECT_NEAR(s[0] + s[1] + s[2] + s[3], 100.0, 1e-12);
    EXPECT_GE(s[3], 0.0);
    EXPECT_EQ(pelto_shares(PeltoIndicators{}), (std::array<double, 4>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace k2210
