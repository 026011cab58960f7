#include "core/defs/default_unit.h"

#include <gtest/gtest.h>

namespace k2210 {
namespace {

TEST(DefaultUnit, FixedAndSystemDefaults) {
    const std::vector<Unit> none;
    struct Case {
        std::int32_t type, system;
        Unit expected;
    } cases[] = {
        {6, SystemImperial, units::RPM}, {13, SystemMetric, units::G},     {53, SystemImperial, units::G},
        {20, SystemMetric, units::Pa},   {1, SystemMetric, units::MmPerS}, {1, SystemImperial, units::Ips},
        {3, SystemMetric, units::Um},    {33, SystemImperial, units::Mil}, {4, SystemBoth, units::MmPerS},
    };
    for (const Case& c : cases) EXPECT_EQ(default_unit_for_type(c.type, none, c.system), c.expected) << c.type;
}

TEST(DefaultUnit, InputsThatCannotGiveTheDefault) {
    // An accelerometer integrates to velocity and displacement: the defaults stand.
    EXPECT_EQ(default_unit_for_type(17, {units::G}, SystemMetric), units::Um);
    EXPECT_EQ(default_unit_for_type(1, {units::G, units::G}, SystemMetric), units::MmPerS);
    // A pressure input cannot give velocity: its own unit.
    EXPECT_EQ(default_unit_for_type(1, {units::Pa}, SystemMetric), units::Pa);
    // Two inputs of different quantities accept neither's unit: the voltage.
    EXPECT_EQ(default_unit_for_type(1, {units::Pa, units::N}, SystemMetric), units::MV);
    // A speed input takes RPM whatever it says.
    EXPECT_EQ(default_unit_for_type(6, {units::Pa}, SystemMetric), units::RPM);
}

}  // namespace
}  // namespace k2210
