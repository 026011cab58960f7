#include "measure/instrument/run_preparation.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/settings/module_settings.h"

namespace {
class BoardRunPreparation : public ::testing::Test {
protected:
    void SetUp() override {
        reset_settings_records();
        table_ = Instrument();
    }
    void TearDown() override { reset_settings_records(); }
    Instrument table_;
};
}  // namespace

TEST_F(BoardRunPreparation, PlaceReference) {
    table_.InitCnt(1, 2);
    const std::uint32_t words[4] = {1, 2, 3, 4};
    RunPreparation(table_).SetPlaceReference(words);
    EXPECT_EQ(table_.boards[1].placeReference[3], 4u);
    std::uint64_t bits = 0x1122334455667788ull;
    std::memcpy(&table_.boards[1].measPlace.placeValue, &bits, sizeof bits);
    RunPreparation(table_).ResetPlaceReference();
    EXPECT_EQ(table_.boards[1].placeReference[0], 0x55667788u);
    EXPECT_EQ(table_.boards[1].placeReference[1], 0x11223344u);
    EXPECT_EQ(table_.boards[1].placeReference[2], 0u);
    EXPECT_EQ(table_.boards[1].placeReference[3], 0u);
    EXPECT_EQ(table_.boards[0].placeReference[0], 0u);
}

TEST_F(BoardRunPreparation, TriggersAndRunModes) {
    table_.InitCnt(1, 2);
    table_.boards[1].measPlace.trigger.trig = 3;
    RunPreparation(table_).UpdateBoards();
    EXPECT_EQ(table_.boards[1].working.trig, 0);  // no level trigger with two boards
    EXPECT_EQ(table_.boards[1].measPlace.trigger.trig, 0u);
    RunPreparation(table_).SetLevelTrigger(0.5, 6);
    EXPECT_EQ(table_.boards[1].working.trig, 3);
    EXPECT_EQ(table_.boards[1].working.thresholdChannel, 2);
    EXPECT_EQ(table_.boards[0].working.trig, 0);
    Instrument one;
    one.InitCnt(1, 1);
    one.boards[0].measPlace.trigger.trig = 3;
    RunPreparation(one).UpdateBoards();
    EXPECT_EQ(one.boards[0].working.trig, 3);  // kept with one board
    const struct {
        int runup, mode;
    } runups[] = {{0, 2}, {1, 5}, {2, 4}, {3, 3}, {4, 7}, {5, 1}, {6, 2}};
    for (const auto& r : runups) {
        one.boards[0].measPlace.trigger.runupMode = static_cast<std::uint32_t>(r.runup);
        RunPreparation(one).RunModeFromRunup();
        EXPECT_EQ(one.boards[0].runMode, r.mode) << r.runup;
    }
}
