// The tables the program builds at start-up, checked together: the
// calibration unit conversion, an octave range caption and the overlap
// bounds. (The log folder's upkeep is the start-up's own, tested there.)
#include <gtest/gtest.h>

#include <memory>

#include "core/params/exceptions.h"
#include "core/params/octave_params.h"
#include "core/params/time_count_params.h"
#include "core/units/calibration_units.h"

namespace {

TEST(StartUpTables, UnitsOctavesAndOverlap) {
    double factor = 0.0;
    std::int32_t order = -9;
    ASSERT_TRUE(k2210::convert_units(L"mm/s", L"in/s", factor, order));
    EXPECT_DOUBLE_EQ(factor, 0.001 / 0.0254);
    EXPECT_EQ(order, 0);
    EXPECT_FALSE(k2210::convert_units(L"g", L"V", factor, order));

    auto unit = std::make_shared<k2210::FrequencyUnit>();
    unit->factor = 2.7;  // counts as 2
    std::int32_t range = 8;
    k2210::ParamDstOctRange octave(&range, unit);
    EXPECT_EQ(octave.GetValueText(), L"2-126");
    unit->factor = 1.0;
    EXPECT_EQ(octave.GetValueText(), L"1-63");

    unsigned char overlap = 0;
    k2210::ParamDstOverlap param(&overlap, true);
    EXPECT_THROW(param.Set(80), k2210::Exceptions::MustBeLessOrEq);
    EXPECT_EQ(overlap, 0);
    param.Set(30);  // between the bounds, though not in the list
    EXPECT_EQ(overlap, 30);
    param.Set(75);
    EXPECT_EQ(overlap, 75);
}

}  // namespace
