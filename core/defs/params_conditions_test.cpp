#include "core/defs/params_conditions.h"

#include <gtest/gtest.h>

#include "core/defs/definition_builders.h"

namespace k2210 {
namespace {

using Conditions = DataCellTypeParam::ParamsConditions;

TEST(ParamsConditions, ChannelRangesFromTheInputs) {
    Conditions c;
    Sensor ac[6];
    for (const Sensor& s : ac) c.ac_sensors.push_back(&s);
    c.ac_per_board = 3;
    c.paired_channels = 0;
    const ChannelRange r = c.MakeChannelRange(1);
    EXPECT_EQ(r.channelKind, 1);
    EXPECT_EQ(r.maxIndex, 5);
    EXPECT_EQ(r.boardSize, 3);
    EXPECT_FALSE(r.paired);
    DcSensor dc[2];
    c.dc_inputs = {&dc[0], &dc[1]};
    EXPECT_EQ(c.MakeDcChannelRange(0).maxIndex, 1);
    EXPECT_EQ(c.MakeDcChannelRange(0).boardSize, 4);
}

TEST(ParamsConditions, UnitChoicesByTheirInputs) {
    Conditions c;
    c.units_system = 1;
    Sensor wired, own;
    wired.unit = units::G;
    own.unit = units::MPerS2;
    own.sourceType = SourceWireless;  // the unit's own sensor: no voltage
    c.ac_sensors = {&wired, &own, nullptr};
    const UnitDescriptor one = c.AcUnit(0, true, false);
    EXPECT_EQ(one.unitCategory, 1);
    EXPECT_EQ(one.inputUnits, (std::vector<Unit>{units::G}));
    EXPECT_EQ(one.voltageAccepted, 1);
    EXPECT_EQ(one.preferredDefault, units::Ips);
    EXPECT_EQ(one.unitSystem, 1);
    EXPECT_TRUE(c.AcUnit(0, false, false).preferredDefault.IsEmpty());
    EXPECT_EQ(c.AcUnit(1, true, false).voltageAccepted, 0);
    EXPECT_TRUE(c.AcUnit(2, true, false).inputUnits.empty());  // no sensor there
    EXPECT_TRUE(c.AcUnit(9, true, false).inputUnits.empty());  // beyond the list
    const UnitDescriptor pair = c.AcPairUnit(0, 1, true, false);
    EXPECT_EQ(pair.inputUnits.size(), 2u);
    EXPECT_EQ(pair.preferredDefault, units::Mil);
    EXPECT_EQ(c.AcDemodUnit(0).unitCategory, 5);
    EXPECT_EQ(c.AcAccelerationUnit(0, false).voltageAccepted, 0);
    EXPECT_EQ(c.DcUnit(0).preferredDefault, units::MV);
    EXPECT_EQ(c.NoInputUnit().unitCategory, 0);
    EXPECT_EQ(c.NoInputUnit().currentInputs, 0);
}

TEST(ParamsConditions, LowestSpeedFloor) {
    Conditions c;
    DataCellTypeParam ord = make_definition(29);
    EXPECT_EQ(c.LowestSpeedSource(ord)(), 0.5);  // no boards, no memory bound
    TachoSensor board;
    board.minSpeedHz = 2.0;
    c.board_speeds = {&board};
    EXPECT_EQ(c.LowestSpeedSource(ord)(), 2.0);
    c.memory_samples = 4194304;
    c.sample_bytes = 8;
    const double bound = c.LowestSpeedSource(ord)();
    EXPECT_DOUBLE_EQ(bound, ord.GetMinimumSpeedValue(2.0, 4194304.0, 8.0));
    EXPECT_GE(bound, 2.0);
}

}  // namespace
}  // namespace k2210
