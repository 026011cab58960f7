// For tests that reshape the process-wide board table (the boards' count and
// kinds, their channels, sensors and run modes, the brand, the open module,
// the unit's generation, diagnostics and serial number, the virtual unit, the
// playback speed): the table is put back as it was before the test in
// TearDown, also when an assertion ended the body early. `BoardTableTest` is the fixture; a fixture with
// another base keeps a `SavedBoardTable` and calls Save and Restore itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace board_table_testing {

class SavedBoardTable {
public:
    void Save() {
        boards_ = instrument().boardCount;
        groups_ = instrument().groupCount;
        entries_ = instrument().boards;
        acChannels_ = instrument().acChannelsPerBoard;
        dcChannels_ = instrument().dcChannelsPerBoard;
        brand_ = instrument().brand;
        unitDiagnostics_ = instrument().unitDiagnostics;
        currentModuleId_ = instrument().currentModuleId;
        serialNumber_ = instrument().serialNumber;
        unitGeneration_ = instrument().unitGeneration;
        virtualUnit_ = instrument().virtualUnit;
        playSpeed_ = instrument_globals().recPlaySpeed;
    }
    void Restore() {
        Instrument& table = instrument();
        table.InitCnt(groups_ > 0 ? groups_ : 1, boards_ > 0 ? boards_ : 1);
        if (table.acChannelsPerBoard != acChannels_ || table.dcChannelsPerBoard != dcChannels_)
            table.InitChannelsCnt(acChannels_, dcChannels_);
        // The entries as they were; a table that had none keeps the fresh one.
        if (entries_.size() == table.boards.size()) table.boards = entries_;
        entries_.clear();
        table.brand = brand_;
        table.unitDiagnostics = unitDiagnostics_;
        table.currentModuleId = currentModuleId_;
        table.serialNumber = serialNumber_;
        table.unitGeneration = unitGeneration_;
        table.virtualUnit = virtualUnit_;
        instrument_globals().recPlaySpeed = playSpeed_;
    }

private:
    int boards_ = 1, groups_ = 1;
    std::vector<BoardEntry> entries_;
    int acChannels_ = 4, dcChannels_ = 4;
    std::uint8_t brand_ = 0, unitDiagnostics_ = 0;
    std::int32_t currentModuleId_ = 0;
    std::string serialNumber_;
    std::uint8_t unitGeneration_ = 1;
    bool virtualUnit_ = false;
    std::int32_t playSpeed_ = 0;
};

class BoardTableTest : public ::testing::Test {
protected:
    void SetUp() override { savedTable_.Save(); }
    void TearDown() override { savedTable_.Restore(); }

private:
    SavedBoardTable savedTable_;
};

}  // namespace board_table_testing
