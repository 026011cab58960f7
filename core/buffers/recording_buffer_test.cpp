#include "core/buffers/recording_buffer.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/buffers/interval_timer.h"
#include "core/buffers/result_record_test_util.h"
#include "core/defs/definition_builders.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;
using namespace result_record_testing;

class RecordingFiles : public testsupport::TempDirTest {};

TEST_F(RecordingFiles, LiveStateIsKeptAndNeverStored) {
    CellRecord node = cell(2, make_definition(DataTypeRecord));
    auto buffer = create_cell_buffer(&node, nullptr);
    auto* b = dynamic_cast<DataBufferRecord*>(buffer.get());
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->IsStorable());
    EXPECT_EQ(b->project, nullptr);
    EXPECT_EQ(b->startByte, 0);

    b->ac[0].used = b->ac[2].used = 1;
    b->ac[2].channel = 3;
    b->ac[2].samples = {1.0, -2.0};
    b->ac[2].unit = Unit{8, 4};
    b->ac[2].SetFlags(1, 0);
    b->ac[2].SetFlags(0, 0);
    EXPECT_EQ(b->ac[2].flags[0], 0);
    EXPECT_EQ(b->ac[2].latched[0], 1);  // seen once, kept
    b->dc[1].used = 1;
    b->dc[1].value = 4.5;
    b->dc[1].SetFlag(2);
    b->tacho.used = 1;
    b->recordedAmount = 4096;
    EXPECT_EQ(b->CountUsedAc(), 2);
    EXPECT_EQ(b->CountUsedDc(), 1);
    EXPECT_TRUE(b->IsTachoUsed());

    // Never in the data file: a record is taken without a write and without
    // a write error, and an export writes nothing.
    std::filesystem::create_directories(N("data"));
    ASSERT_TRUE(b->OpenDataFileForAppend(P(L"data")));
    save_trigger().SetWriteError(false);
    EXPECT_TRUE(b->BeginRecord(reading(2, 100, 1), true, true));
    EXPECT_TRUE(b->SaveRecord(true));
    EXPECT_FALSE(save_trigger().HasWriteError());
    b->CloseDataFile();
    EXPECT_EQ(std::filesystem::file_size(N("data/Data_00002.bin")), 0u);
    EXPECT_TRUE(b->BeginRecord(reading(2, 101, 1), true, true));
    EXPECT_TRUE(b->ExportToFile(P(L"data"), 101, P()));
    EXPECT_FALSE(b->IsExportPending());
    EXPECT_EQ(std::filesystem::file_size(N("data/Data_00002.bin")), 0u);
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    EXPECT_EQ(b->WriteValues(s), 0);
    EXPECT_TRUE(b->ReadRecord(0));

    b->ClearUsedFlags();
    EXPECT_EQ(b->CountUsedAc() + b->CountUsedDc(), 0);
    EXPECT_FALSE(b->IsTachoUsed());
    EXPECT_FALSE(b->HasValue());
    EXPECT_TRUE(b->IsChanged());
    EXPECT_EQ(b->ac[2].samples.size(), 2u);  // only the flags went

    b->Reset();
    EXPECT_TRUE(b->ac[2].samples.empty());
    EXPECT_EQ(b->ac[2].channel, 0);
    EXPECT_EQ(b->ac[2].latched[0], 0);
    EXPECT_TRUE(b->ac[2].unit.IsEmpty());
    EXPECT_EQ(b->dc[1].value, 0.0);
    EXPECT_EQ(b->dc[1].latched, 0);
    EXPECT_EQ(b->recordedAmount, 0);
}
