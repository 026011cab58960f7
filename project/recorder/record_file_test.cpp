#include "project/recorder/record_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testsupport/byte_mutator.h"
#include "measure/instrument/instrument_status.h"
#include "measure/sources/playback/board_playback.h"
#include "measure/sources/source_registry.h"
#include "project/recorder/record_file_test_util.h"
#include "platform/settings/board_table.h"
#include "testsupport/allocation_watch.h"
#include "testsupport/temp_dir_test.h"

namespace {

using record_playback_testing::MemoryRecord;

class RecordFileTest : public testsupport::TempDirTest {};

std::int32_t first_code(const std::uint8_t* block, bool headerFirst) {
    const std::uint8_t* p = block + (headerFirst ? 16 : 0);
    return p[0] | p[1] << 8 | p[2] << 16;
}

TEST_F(RecordFileTest, PlaysTheSameValuesThroughTheRecordSource) {
    for (const bool headerFirst : {false, true}) {
        MemoryRecord model(10, 65536, 2, 16);
        model.headerFirst = headerFirst;
        ASSERT_TRUE(record_file_testing::write_record(P(), L"rec", model, 10));
        install_record_file_opener();
        Instrument table;
        table.InitCnt(1, 1);
        ASSERT_TRUE(BoardPlayback(table).OpenRecordSource(P(), L"rec", false));
        auto* file = dynamic_cast<RecordFile*>(table.boards[0].recordReader.get());
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->HeaderFirst(), headerFirst);
        EXPECT_EQ(table.boards[0].recordName, L"rec");

        auto source = find_source_kind(BoardEntry::kRecord)(SourceRequest{table.boards[0]});
        auto status = std::make_shared<InstrumentStatus>();
        source->SetStatus(status);
        ASSERT_TRUE(source->SetSettings(&table.boards[0]));
        EXPECT_EQ(source->Facts().headerFirst, headerFirst);
        ASSERT_TRUE(source->Connect());
        for (const bool repeat : {false, true}) {
            source->repeat = repeat;
            file->SetPosition(0);
            status->SetEndOfData(false);
            ASSERT_TRUE(source->StartTransfer(0));
            std::vector<std::int32_t> codes;
            const std::uint8_t* data = nullptr;
            std::uint32_t length = 0;
            while (codes.size() < 25 && source->ReadBlock(data, length)) {
                ASSERT_EQ(length, model.FrameBytes());
                EXPECT_EQ(std::vector<std::uint8_t>(data, data + length), model.Frame(static_cast<std::uint32_t>(codes.size() % 10)));
                codes.push_back(first_code(data, headerFirst));
            }
            EXPECT_EQ(codes.size(), repeat ? 25u : 10u);
            EXPECT_EQ(status->EndOfData(), !repeat);
            source->StopTransfer();
            source->Disconnect();
        }
        set_record_opener(nullptr);
        std::filesystem::remove_all(N("rec"));
    }
}

TEST_F(RecordFileTest, PlaybackPositions) {
    MemoryRecord model(6);
    ASSERT_TRUE(record_file_testing::write_record(P(), L"rec", model, 6));
    RecordFile f;
    ASSERT_TRUE(f.Open(P(), L"rec", false));
    EXPECT_TRUE(f.IsAtStart());
    EXPECT_EQ(f.GetDuration(), 6 * model.PlaybackSetup().GetBlockDurationTicks());
    std::vector<std::uint8_t> block(model.FrameBytes());

    // From an explicit position, 2 blocks of pre-roll earlier.
    f.SetPosition(4);
    ASSERT_TRUE(f.StartReading(2));
    EXPECT_EQ(f.GetPosition(), 2u);
    ASSERT_TRUE(f.ReadFrame(block.data(), static_cast<std::uint32_t>(block.size())));
    EXPECT_EQ(first_code(block.data(), false), 3);
    f.SetPosition(0);  // not while playing
    EXPECT_EQ(f.GetPosition(), 2u);
    f.StopReading();
    // Start mode 2: again where the last playback started, minus the pre-roll.
    f.SetStartMode(RecordFile::kFromLastStart);
    ASSERT_TRUE(f.StartReading(1));
    EXPECT_EQ(f.GetPosition(), 3u);
    f.StopReading();
    // The last block starts at block 0; NextBlock wraps after the last block.
    f.SetPosition(99);
    EXPECT_EQ(f.GetPosition(), 5u);
    ASSERT_TRUE(f.StartReading(0));
    EXPECT_EQ(f.GetPosition(), 0u);
    for (int i = 0; i < 6; ++i) f.NextBlock();
    EXPECT_EQ(f.GetPosition(), 0u);
    f.StopReading();
    EXPECT_FALSE(f.Open(P(), L"missing", false));
}

TEST_F(RecordFileTest, PreviewPointsFromRawDataOrPreviewRecords) {
    // 1200 blocks of 8 samples, one AC and one DC channel: 3 floats per preview record.
    MemoryRecord model(1200, 32768, 1, 1);
    ASSERT_TRUE(record_file_testing::write_record(P(), L"full", model, 1200));
    ASSERT_TRUE(record_file_testing::write_record(P(), L"part", model, 1200, 1000));
    RecordFile f;
    ASSERT_TRUE(f.Open(P(), L"full", true));
    RecordPreviewReader& r = f.Reader();
    ASSERT_EQ(r.EntryCount(), 2u);
    EXPECT_EQ(r.GetEntry(0)->kind, ChannelEntry::kDc);
    EXPECT_EQ(f.GetChannel(), r.GetEntry(1));  // the first AC entry
    EXPECT_TRUE(r.FromPreview());
    r.WaitIdle();
    EXPECT_EQ(r.CopyToDisplay(), 1000);
    // Point p of the whole record holds the records of blocks 1.2 p ...
    EXPECT_EQ(f.GetChannel()->shownMax[999], 1199.0);
    EXPECT_EQ(f.GetChannel()->shownMin[0], 0.0);

    // A few samples: as many points as samples, from the raw data.
    r.SetRange(80, 89);
    r.WaitIdle();
    EXPECT_FALSE(r.FromPreview());
    EXPECT_EQ(r.PointCount(), 10);
    EXPECT_EQ(r.CopyToDisplay(), 10);
    const double perCount = 0.00164508819580078125 / (model.PlaybackSetup().sensors[0].GetSensitivityMv());
    EXPECT_NEAR(f.GetChannel()->shownMax[0], 11 * perCount, 1e-12);  // block 10 carries code 11
    // A reversed span shows the whole record.
    r.SetRange(500, 100);
    r.WaitIdle();
    EXPECT_EQ(r.PointCount(), 1000);

    // An incomplete preview file: the raw data serves the long span.
    ASSERT_TRUE(f.Open(P(), L"part", true));
    f.LoadPreviewIfEmpty();
    EXPECT_FALSE(f.Reader().FromPreview());
    f.Reader().WaitIdle();
    EXPECT_EQ(f.Reader().CopyToDisplay(), 1000);

    // The selected channel moves within the entries; its scale follows the setup copy.
    f.PreviousChannel();
    EXPECT_EQ(f.GetChannel()->kind, ChannelEntry::kDc);
    f.PreviousChannel();
    EXPECT_EQ(f.GetChannel(), f.GetChannelAt(0));
    f.NextChannel();
    f.NextChannel();
    EXPECT_EQ(f.GetChannel()->kind, ChannelEntry::kAc);
    k2210::Sensor edited = *f.GetSensor(0);
    edited.sensitivity *= 4.0f;
    f.SetSensor(0, edited);
    double factor = 0.0, offset = 1.0;
    std::wstring unit;
    ASSERT_TRUE(f.GetChannelScale(factor, offset, unit));
    EXPECT_DOUBLE_EQ(factor, 0.25);
    EXPECT_EQ(offset, 0.0);
    EXPECT_EQ(unit, edited.unit.ToText());

    // No channel at all.
    MemoryRecord none(4, 32768, 0, 1);
    none.MutableSetup().format.dcChannels[1] = 0;
    ASSERT_TRUE(record_file_testing::write_record(P(), L"none", none, 4));
    RecordFile empty;
    ASSERT_TRUE(empty.Open(P(), L"none", true));
    EXPECT_EQ(empty.Reader().ErrorText(), L"no measurements in preview");
    EXPECT_EQ(empty.Reader().EntryCount(), 0u);
}

TEST_F(RecordFileTest, TachoMarks) {
    MemoryRecord model(2, 32768, 1, 4);  // 32 samples per block
    ASSERT_TRUE(record_file_testing::write_record(P(), L"rec", model, 2));
    RecordFile f;
    ASSERT_TRUE(f.Open(P(), L"rec", false));
    // 32768 / 4096 Hz: a mark every 8 samples, the first sample of each group.
    EXPECT_EQ(f.WriteTachoMarks(4096.0), k2210::NoError);
    EXPECT_EQ(f.SetTachoMark(9, true), k2210::NoError);
    EXPECT_EQ(f.SetTachoMark(64, true), k2210::ValidityError);  // beyond the data
    // Faster than one mark per sample never ends: refused, nothing written.
    EXPECT_EQ(f.WriteTachoMarks(65536.0), k2210::ValidityError);
    EXPECT_EQ(f.WriteTachoMarks(0.0), k2210::ValidityError);
    const std::string data = Read("rec/data");
    ASSERT_EQ(data.size(), 2u * model.FrameBytes());
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 4; ++g) {
            const std::uint8_t marker = static_cast<std::uint8_t>(data[b * model.FrameBytes() + (g + 1) * 25 - 1]);
            EXPECT_EQ(marker, (b == 0 && g == 1) ? 0x03 : 0x01) << b << " " << g;
        }
}

// A span inside the record shows the speed from its first point: the pulses before the span
// are read too, else the row stood at 0 until the span's own pulses had come (a zoomed view
// that disagreed with the whole record's).
TEST_F(RecordFileTest, ASpanInsideTheRecordKnowsTheSpeedAtItsStart) {
    MemoryRecord model(100, 4096, 1, 16);  // 128 samples a block
    model.MutableSetup().format.extraChannel = 1;
    ASSERT_TRUE(record_file_testing::write_record(P(), L"rec", model, 100));
    {
        RecordFile marks;
        ASSERT_TRUE(marks.Open(P(), L"rec", false));
        ASSERT_EQ(marks.WriteTachoMarks(16.0), k2210::NoError);  // a pulse every 256 samples
    }
    RecordFile f;
    ASSERT_TRUE(f.Open(P(), L"rec", true));
    RecordPreviewReader& r = f.Reader();
    ASSERT_EQ(r.GetEntry(0)->kind, ChannelEntry::kTacho);
    for (const std::int64_t first : {6400, 6500, 12000}) {
        r.SetRange(first, first + 700);
        r.WaitIdle();
        ASSERT_FALSE(r.FromPreview());
        ASSERT_GT(r.CopyToDisplay(), 0);
        EXPECT_NEAR(r.GetEntry(0)->shownMin[0], 16.0, 0.01) << first;
    }
    // At the record's start nothing comes before: 0 until the pulses tell.
    r.SetRange(0, 700);
    r.WaitIdle();
    ASSERT_GT(r.CopyToDisplay(), 0);
    EXPECT_EQ(r.GetEntry(0)->shownMin[0], 0.0);
}

// A header declaring a huge block over an empty data file (one bad folder of
// the recorder folder, which the record list opens at start): it opens, and
// nothing is sized by the declaration.
TEST_F(RecordFileTest, AHugeDeclaredBlockOverEmptyDataSizesNothing) {
    if (!testsupport::allocation_watch_available()) GTEST_SKIP() << "allocations are watched in the address-sanitizer build";
    MemoryRecord model(1, 32768, 2, 2);
    ASSERT_TRUE(record_file_testing::write_record(P(), L"rec", model, 1));
    k2210::ProjectRecorder r;
    ASSERT_EQ(r.Open(P(), L"rec"), k2210::NoError);
    r.format.setup.blockLength = 1u << 24;  // about 1.6 GB a block
    ASSERT_EQ(r.SaveHeader(), k2210::NoError);
    r.Close();
    Put("rec/data", "");
    RecordFile f;
    bool opened = false;
    const std::size_t largest = testsupport::largest_allocation_during([&] { opened = f.Open(P(), L"rec", true); });
    EXPECT_TRUE(opened);
    EXPECT_FALSE(f.HeaderAtStart());
    EXPECT_EQ(f.GetBlockCount(), 0u);
    EXPECT_LT(largest, 1u << 20);
}

TEST_F(RecordFileTest, DamagedRecordsOpenOrFailCleanly) {
    MemoryRecord model(6, 32768, 2, 2);
    ASSERT_TRUE(record_file_testing::write_record(P(), L"rec", model, 6));
    const std::string header = Read("rec/header"), data = Read("rec/data"), preview = Read("rec/preview");
    const std::vector<k2210::fuzzing::Bytes> seeds = {k2210::fuzzing::Bytes(header.begin(), header.end()),
                                                       k2210::fuzzing::Bytes(data.begin(), data.end()),
                                                       k2210::fuzzing::Bytes(preview.begin(), preview.end())};
    long round = 0;
    const long runs = k2210::fuzzing::run_mutations(seeds, [&](const k2210::fuzzing::Bytes& input) {
        const char* file = round % 3 == 0 ? "rec/header" : (round % 3 == 1 ? "rec/data" : "rec/preview");
        ++round;
        Put("rec/header", header);
        Put("rec/data", data);
        Put("rec/preview", preview);
        Put(file, std::string(input.begin(), input.end()));
        RecordFile f;
        if (!f.Open(P(), L"rec", true)) return true;
        f.Reader().SetRange(3, 20);
        f.Reader().WaitIdle();
        f.Reader().CopyToDisplay();
        std::vector<std::uint8_t> block(f.PlaybackSetup().GetBlockBytes() < (1u << 20) ? f.PlaybackSetup().GetBlockBytes() : 0);
        if (!block.empty() && f.StartReading(0))
            while (f.ReadFrame(block.data(), static_cast<std::uint32_t>(block.size()))) {
            }
        f.StopReading();
        return true;
    });
    EXPECT_GT(runs, 0);
}

}  // namespace
