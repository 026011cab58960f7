// For tests that reshape the process-wide board table (the boards' count and
// kinds, their sensors and run modes, the playback speed): the table is put
// back as it was before the test in TearDown, also when an assertion ended
// the body early. `BoardTableTest` is the fixture; a fixture with another
// base keeps a `SavedBoardTable` and calls Save and Restore itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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
        playSpeed_ = instrument_globals().recPlaySpeed;
    }
    void Restore() {
        Instrument& table = instrument();
        table.InitCnt(groups_ > 0 ? groups_ : 1, boards_ > 0 ? boards_ : 1);
        // The entries as they were; a table that had none keeps the fresh one.
        if (entries_.size() == table.boards.size()) table.boards = entries_;
        entries_.clear();
        instrument_globals().recPlaySpeed = playSpeed_;
    }

private:
    int boards_ = 1, groups_ = 1;
    std::vector<BoardEntry> entries_;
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
