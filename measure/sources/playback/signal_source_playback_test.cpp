#include "measure/sources/playback/signal_source_playback.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/datafile/record_playback_test_util.h"
#include "measure/instrument/instrument_status.h"
#include "measure/sources/source_registry.h"
#include "platform/settings/instrument_globals.h"

namespace {

using record_playback_testing::MemoryRecord;

struct Board {
    explicit Board(std::shared_ptr<MemoryRecord> file, std::int32_t type = BoardEntry::kRecord) : record(std::move(file)) {
        if (type == BoardEntry::kRecord) entry.SetRecord(record);
        else entry.SetWav(record);
        source = find_source_kind(type)(SourceRequest{entry});
        source->SetStatus(status);
    }
    // The first sample code of each block read until the source ends (at most `limit`).
    std::vector<std::int32_t> Play(int limit) {
        std::vector<std::int32_t> codes;
        const std::uint8_t* data = nullptr;
        std::uint32_t length = 0;
        const std::size_t first = record->HeaderFirst() ? 16 : 0;
        while (static_cast<int>(codes.size()) < limit && source->ReadBlock(data, length)) {
            EXPECT_EQ(length, record->FrameBytes());
            codes.push_back(data[first] | data[first + 1] << 8 | data[first + 2] << 16);
        }
        return codes;
    }
    std::shared_ptr<MemoryRecord> record;
    BoardEntry entry;
    std::shared_ptr<InstrumentStatus> status = std::make_shared<InstrumentStatus>();
    std::unique_ptr<SignalSource> source;
};

std::vector<std::int32_t> one_to(int n) {
    std::vector<std::int32_t> v;
    for (int i = 1; i <= n; ++i) v.push_back(i);
    return v;
}

TEST(PlaybackSource, TakesTheRecordingsRatesChannelsAndSettings) {
    auto record = std::make_shared<MemoryRecord>(10, 65536, 2);
    record->headerFirst = true;
    Board b(record);
    const SourceFacts& f = b.source->Facts();
    EXPECT_EQ(f.name, CString(L"Rec"));
    EXPECT_TRUE(f.playback);
    EXPECT_TRUE(f.headerFirst);
    EXPECT_EQ(f.rate, 65536u);
    EXPECT_TRUE(f.AcceptsRate(65536));
    EXPECT_FALSE(f.AcceptsRate(32768));
    EXPECT_TRUE(f.CanDeriveRate(32768));
    EXPECT_TRUE(f.CanDeriveRate(16384));
    EXPECT_FALSE(f.CanDeriveRate(21845));
    EXPECT_TRUE(f.AcChannelUsable(1));
    EXPECT_FALSE(f.AcChannelUsable(2));
    EXPECT_TRUE(f.DcChannelUsable(1));
    EXPECT_FALSE(f.DcChannelUsable(0));

    ASSERT_TRUE(b.source->SetSettings(&b.entry));
    EXPECT_EQ(b.source->LogName(), CString(L"Rec"));
    EXPECT_EQ(b.source->Settings().blockLength, 16u);
    SignalSource::TimingRecord t = record->PlaybackSetup().format;
    t.rate = 32768;
    EXPECT_TRUE(b.source->SetTiming(t));
    t.acChannels[2] = 1;  // not recorded
    EXPECT_FALSE(b.source->SetTiming(t));

    // A 196608 Hz recording derives a third of its rate too.
    Board fast(std::make_shared<MemoryRecord>(1, 196608));
    EXPECT_TRUE(fast.source->Facts().CanDeriveRate(65536));
    EXPECT_TRUE(fast.source->Facts().CanDeriveRate(196608));
    EXPECT_FALSE(fast.source->Facts().CanDeriveRate(44100));
}

TEST(PlaybackSource, EndsInEndOfDataOrRepeats) {
    for (const std::int32_t type : {BoardEntry::kRecord, BoardEntry::kWav}) {
        Board b(std::make_shared<MemoryRecord>(10), type);
        ASSERT_TRUE(b.source->SetSettings(&b.entry));
        ASSERT_TRUE(b.source->Connect());
        ASSERT_TRUE(b.source->StartTransfer(3));
        EXPECT_EQ(b.Play(100), one_to(10)) << type;
        EXPECT_TRUE(b.status->EndOfData());
        EXPECT_EQ(b.status->ErrorCode(), 0);

        // Again with the repeat flag: frames 1-10, then 1-10 again, no end of data.
        b.status->SetEndOfData(false);
        b.source->repeat = true;
        ASSERT_TRUE(b.source->StartTransfer(0));
        std::vector<std::int32_t> twice = one_to(10);
        twice.insert(twice.end(), twice.begin(), twice.end());
        EXPECT_EQ(b.Play(20), twice);
        EXPECT_FALSE(b.status->EndOfData());
        b.source->StopTransfer();
        b.source->Disconnect();
        EXPECT_GE(b.record->rewinds, 1);
    }
}

TEST(PlaybackSource, RecordPositionAndPrerollFollowTheBoard) {
    Board b(std::make_shared<MemoryRecord>(4));
    ASSERT_TRUE(b.source->SetSettings(&b.entry));
    ASSERT_TRUE(b.source->StartTransfer(5));
    EXPECT_EQ(b.record->lastPreroll, 5u);
    EXPECT_EQ(b.Play(100).size(), 4u);
    EXPECT_EQ(b.record->Position(), 4u);  // advanced as the consumer took each block

    FILETIME data{}, clock{};
    int dataBias = 0, clockBias = 0;
    b.source->StartTimes(data, dataBias, clock, clockBias);
    EXPECT_EQ(data.dwLowDateTime, 4u);  // the time of the record's position
    EXPECT_EQ(dataBias, 60);
    instrument_globals().currentTimeInRecords = true;
    b.source->StartTimes(data, dataBias, clock, clockBias);
    instrument_globals().currentTimeInRecords = false;
    EXPECT_EQ(host::filetime_to_u64(data), host::filetime_to_u64(clock));
    EXPECT_EQ(dataBias, clockBias);
}

TEST(PlaybackSource, MissingFileOrFailedStartAreBoardErrors) {
    BoardEntry entry;
    entry.SetRecord(std::shared_ptr<k2210::RecordPlayback>());
    auto source = find_source_kind(BoardEntry::kRecord)(SourceRequest{entry});
    auto status = std::make_shared<InstrumentStatus>();
    source->SetStatus(status);
    EXPECT_FALSE(source->SetSettings(&entry));
    EXPECT_FALSE(source->Connect());
    EXPECT_EQ(status->ErrorCode(), 1);

    Board b(std::make_shared<MemoryRecord>(4));
    b.record->startOk = false;
    ASSERT_TRUE(b.source->SetSettings(&b.entry));
    EXPECT_FALSE(b.source->StartTransfer(0));
    EXPECT_EQ(b.status->ErrorCode(), 10);

    // A header declaring a block of about 1.6 GB: refused, and never started.
    Board huge(std::make_shared<MemoryRecord>(4));
    huge.record->MutableSetup().blockLength = 1u << 24;
    huge.source->SetSettings(&huge.entry);
    EXPECT_FALSE(huge.source->StartTransfer(0));
    EXPECT_EQ(huge.status->ErrorCode(), 10);
    EXPECT_EQ(huge.record->starts, 0);
}

}  // namespace
