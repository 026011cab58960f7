#include "core/units/calibration_units.h"

#include <gtest/gtest.h>

namespace k2210 {
namespace {

TEST(CalibrationUnits, ConversionsWithinAFamily) {
    const struct {
        const wchar_t* from;
        const wchar_t* to;
        double factor;
        std::int32_t order;
    } cases[] = {
        {L"mm/s", L"in/s", 0.001 / 0.0254, 0},
        {L"g", L"mm/s", 9.81 / 0.001, 1},        // acceleration to velocity: one integration
        {L"um", L"g", 0.000001 / 9.81, -2},
        {L"\u00B5m", L"mil", 0.000001 / 0.0000254, 0},
        {L"mV", L"V", 0.001, 0},
        {L" mV\t", L"V ", 0.001, 0},             // trimmed
        {L"what", L" what ", 1.0, 0},            // equal names, even outside the table
        {L"???", L"???", 1.0, 0},
    };
    for (const auto& c : cases) {
        double factor = -1.0;
        std::int32_t order = 99;
        ASSERT_TRUE(convert_units(c.from, c.to, factor, order)) << c.from << " " << c.to;
        EXPECT_DOUBLE_EQ(factor, c.factor) << c.from << " " << c.to;
        EXPECT_EQ(order, c.order) << c.from << " " << c.to;
    }
}

TEST(CalibrationUnits, RefusedPairsLeaveTheOutputs) {
    const struct {
        const wchar_t* from;
        const wchar_t* to;
    } cases[] = {{L"g", L"V"}, {L"mV", L"m/s2"}, {L"MV", L"V"}, {L"G", L"g "}, {L"mm/s", L""}, {L"???", L"V"}};
    for (const auto& c : cases) {
        double factor = -1.0;
        std::int32_t order = 99;
        EXPECT_FALSE(convert_units(c.from, c.to, factor, order)) << c.from << " " << c.to;
        EXPECT_EQ(factor, -1.0);
        EXPECT_EQ(order, 99);
    }
}

}  // namespace
}  // namespace k2210
