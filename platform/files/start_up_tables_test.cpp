// The tables the program builds at start-up, checked together: the
// calibration unit conversion, an octave range caption, the overlap bounds
// and the log folder's upkeep.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/params/exceptions.h"
#include "core/params/octave_params.h"
#include "core/params/time_count_params.h"
#include "core/units/calibration_units.h"
#include "platform/files/log_folder_upkeep.h"
#include "testsupport/temp_dir_test.h"

namespace {

class StartUpTables : public testsupport::TempDirTest {};

TEST_F(StartUpTables, UnitsOctavesOverlapAndLogUpkeep) {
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

    for (int i = 0; i < 600; ++i) Put("logs/" + std::to_string(i) + ".log", "line\n");
    utils::prune_log_folder(P(L"logs"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(N("logs")), std::filesystem::directory_iterator()),
              250);
}

}  // namespace
