#include "services/ui/mcsa_channel_note.h"

#include <gtest/gtest.h>

#include "core/defs/definition_builders.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"

namespace {

// The test reshapes the board table: it comes back in TearDown.
class McsaChannelNote : public board_table_testing::BoardTableTest {};

TEST_F(McsaChannelNote, OnlyCurrentSignatureChannelsGetANote) {
    instrument().InitCnt(1, 1);
    instrument().InitChannelsCnt(4, 4);
    instrument().boards[0].SetHardware();
    const k2210::DataCellTypeParam mcsa = k2210::make_definition(k2210::DataTypeMcsa);
    const k2210::DataCellTypeParam overall = k2210::make_definition(k2210::DataTypeStat);

    k2210::Sensor clamp;
    clamp.unit = k2210::units::MA;  // a current, in another prefix
    instrument().SetChannelSettings(1, &clamp);
    EXPECT_EQ(mcsa_channel_note(1, mcsa), L"");
    EXPECT_EQ(mcsa_channel_note(0, mcsa), L"Improper sensor");  // the default sensor measures g
    EXPECT_EQ(mcsa_channel_note(0, overall), L"");
    EXPECT_EQ(mcsa_channel_note(40, mcsa), L"INVALID");
    EXPECT_EQ(mcsa_channel_note(-1, mcsa), L"INVALID");
    EXPECT_EQ(mcsa_channel_note(40, overall), L"");

    // A record board whose file is not open has no channel settings.
    instrument().boards[0].SetRecord(L"missing.rec");
    EXPECT_EQ(mcsa_channel_note(1, mcsa), L"INVALID");
}

}  // namespace
