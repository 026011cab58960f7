#include "measure/sources/playback/board_playback.h"

#include <gtest/gtest.h>

#include "core/datafile/record_playback_test_util.h"
#include "platform/settings/module_settings.h"

namespace {
class BoardPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_settings_records();
        table_ = Instrument();
    }
    void TearDown() override { reset_settings_records(); }
    Instrument table_;
};
}  // namespace

namespace {
// Records for the opener, by name: "long" has data and was made on board 1,
// "far" was made on board 3, "empty" has no data; other names do not open.
std::shared_ptr<k2210::RecordPlayback> test_opener(const std::wstring&, const std::wstring& name, bool) {
    if (name == L"empty") return std::make_shared<record_playback_testing::MemoryRecord>(0);
    if (name != L"long" && name != L"far") return nullptr;
    auto r = std::make_shared<record_playback_testing::MemoryRecord>(4);
    r->name = name;
    r->boardIndex = name == L"far" ? 3 : 1;
    return r;
}
}  // namespace


TEST_F(BoardPlaybackTest, RecordAndWavBoardsReadTheirFile) {
    set_record_opener(test_opener);
    table_.InitCnt(1, 2);
    EXPECT_TRUE(BoardPlayback(table_).OpenRecordSource(L"dir", L"long", false));
    EXPECT_EQ(table_.boards[0].type, BoardEntry::kRecord);
    EXPECT_EQ(table_.boards[0].recordReader, nullptr);
    BoardEntry& e = table_.boards[1];
    ASSERT_NE(e.recordReader, nullptr);
    EXPECT_EQ(e.recordName, L"long");
    EXPECT_EQ(table_.FirstRecordReader(), e.recordReader.get());
    // The channels are the record's: present as recorded, edits go into it.
    EXPECT_TRUE(e.ChannelPresent(1));
    EXPECT_FALSE(e.ChannelPresent(2));
    EXPECT_TRUE(e.ChannelFlagB(1));
    EXPECT_FALSE(e.ChannelFlagB(0));
    EXPECT_FALSE(table_.boards[0].ChannelPresent(0));  // no reader
    EXPECT_EQ(table_.boards[0].Channel(0), nullptr);
    k2210::Sensor s;
    s.sensitivity = 9.0f;
    s.icp = 1;
    e.SetChannel(1, &s);
    EXPECT_EQ(e.recordReader->GetSensor(1)->sensitivity, 9.0f);
    EXPECT_EQ(e.Channel(1), e.recordReader->GetSensor(1));
    EXPECT_NE(e.measPlace.sensors[1].sensitivity, 9.0f);
    std::uint8_t icp[4];
    e.IcpFlags(icp);
    EXPECT_EQ(icp[1], 1);
    k2210::TachoSensor t;
    t.pulsesPerRotation = 1.5;
    e.SetTacho(0, &t);
    EXPECT_TRUE(e.TachoPprInvalid());

    // A record of a board beyond the table, an empty one or none: every board live.
    for (const wchar_t* name : {L"far", L"empty", L"missing"}) {
        EXPECT_FALSE(BoardPlayback(table_).OpenRecordSource(L"dir", name, false)) << name;
        EXPECT_EQ(table_.boards[0].type, BoardEntry::kHardware);
        EXPECT_EQ(table_.boards[1].type, BoardEntry::kHardware);
        EXPECT_EQ(table_.FirstRecordReader(), nullptr);
    }
    // With one board the record plays on it whatever board it was made on.
    table_.InitCnt(1, 1);
    EXPECT_TRUE(BoardPlayback(table_).OpenRecordSource(L"dir", L"far", false));
    EXPECT_NE(table_.boards[0].recordReader, nullptr);

    table_.InitCnt(1, 2);
    EXPECT_FALSE(BoardPlayback(table_).OpenWavSource(nullptr));
    auto wav = std::make_shared<record_playback_testing::MemoryRecord>(2);
    EXPECT_TRUE(BoardPlayback(table_).OpenWavSource(wav));
    EXPECT_EQ(table_.boards[0].type, BoardEntry::kWav);
    EXPECT_EQ(table_.boards[0].SourceFile(), wav.get());
    EXPECT_EQ(table_.boards[1].type, BoardEntry::kRecord);
    EXPECT_EQ(table_.boards[0].Channel(0), wav->GetSensor(0));
    table_.boards[0].SetHardware();  // the kind's file is released
    EXPECT_EQ(wav.use_count(), 1);
    set_record_opener(nullptr);
    EXPECT_FALSE(BoardPlayback(table_).OpenRecordSource(L"dir", L"long", false));
}
