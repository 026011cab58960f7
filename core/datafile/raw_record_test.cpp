#include "core/datafile/raw_record.h"

#include <cstring>

#include <gtest/gtest.h>

#include "core/io/block.h"
#include "core/io/stream.h"

using namespace k2210;
using namespace k2210::raw;

namespace {
struct Mem {
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    Mem() { s.AttachVector(&bytes); }
    explicit Mem(std::vector<std::uint8_t> b) : bytes(std::move(b)) { s.AttachVector(&bytes); }
};
template <class T>
void put(std::vector<std::uint8_t>& b, std::size_t at, T v) {
    block_detail::Encode(v, b.data() + at);
}
}  // namespace

TEST(DatafileRawRecord, FormatBlockBytesAndLenientLoad) {
    RecordFormat f;
    f.fixedWordA = f.fixedWordB = f.fixedWordC = 0;
    Mem m;
    ASSERT_TRUE(f.Save(m.s));
    const std::vector<std::uint8_t> expected = {0x22, 0, 0, 0, 0, 0, 1, 0, 1, 4, 0, 0, 0, 4, 0, 0, 0,
                                                1,    0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(m.bytes, expected);
    EXPECT_EQ(f.fixedWordA, 4u);
    EXPECT_EQ(f.fixedWordC, 1u);

    Mem shortBlock({8, 0, 0, 0, 0x00, 0x80, 0, 0});  // rate 32768 only
    RecordFormat g;
    g.group = 9;
    ASSERT_TRUE(g.Load(shortBlock.s));
    EXPECT_EQ(g.rate, 32768u);
    EXPECT_EQ(g.unitMode, 1);
    EXPECT_EQ(g.group, 0u);

    std::vector<std::uint8_t> longer = expected;
    longer[0] = 40;
    put<std::uint32_t>(longer, 30, 3);
    longer.insert(longer.end(), {9, 9, 9, 9, 9, 9, 7});
    Mem lm(longer);
    RecordFormat h;
    ASSERT_TRUE(h.Load(lm.s));
    EXPECT_EQ(h.group, 3u);
    std::uint8_t next = 0;
    ASSERT_TRUE(lm.s.Read(&next, 1));
    EXPECT_EQ(next, 7);

    Mem truncated(std::vector<std::uint8_t>(expected.begin(), expected.begin() + 20));
    RecordFormat t;
    EXPECT_FALSE(t.Load(truncated.s));
    EXPECT_EQ(truncated.s.error, StructSizeError);
}

TEST(DatafileRawRecord, SettingsBlockBytesRoundTrip) {
    RecordSettings rs;
    rs.recordLength = 1.5f;
    rs.startOfRecord = 2;
    rs.trigChannel = 3;
    rs.pretrigger = 0.25f;
    rs.recordLengthUnit = 1;
    rs.pretriggerUnit = 2;
    Mem m;
    ASSERT_TRUE(rs.Save(m.s));
    const std::vector<std::uint8_t> expected = {0x1d, 0, 0, 0, 0, 0, 0xc0, 0x3f, 2, 0, 0, 0, 0, 0, 0x80,
                                                0x3f, 3, 0, 0, 0x80, 0x3e, 1, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(m.bytes, expected);
    m.s.Rewind();
    RecordSettings back;
    ASSERT_TRUE(back.Load(m.s));
    EXPECT_EQ(back, rs);
}

TEST(DatafileRawRecord, SizesAndTiming) {
    RecordingSetup s = default_recording_setup();
    s.format.acChannels[1] = 1;
    EXPECT_EQ(s.GetBitsPerFrame(), 49u);
    EXPECT_EQ(s.GetSamplesPerBlock(), 8192u);
    EXPECT_EQ(s.GetBlockFrameBytes(), 50176u);
    EXPECT_EQ(s.GetBlockBytes(), 50192u);
    EXPECT_EQ(s.GetBlockDurationTicks(), 1250000u);
    // Ten days of sampling no longer wraps.
    EXPECT_EQ(s.GetBlockCountFor(864000), 864000ull * 65536 / 8192);
    s.format.dcChannels[0] = 1;
    s.format.extraChannel = 1;
    EXPECT_EQ(s.GetPreviewValueCount(), 6);
    EXPECT_EQ(s.GetPreviewRecordBytes(), 24);
    EXPECT_FALSE(s.GetAcFlag(4));
    EXPECT_FALSE(s.GetExtraFlag(1));
    EXPECT_TRUE(s.GetExtraFlag(0));
    s.format.rate = 0;
    EXPECT_EQ(s.GetBlockDurationTicks(), 0u);
    s.blockLength = 0;
    EXPECT_EQ(s.GetBlockCountFor(10), 0u);
    EXPECT_EQ(samples_to_ticks(0, 5), 0u);
    EXPECT_EQ(minutes_to_ticks(1.5), 900000000u);
    EXPECT_EQ(minutes_to_ticks(-1), 0u);
    RecordSettings rs;
    rs.recordLength = 1.5f;
    EXPECT_EQ(rs.GetRecordLengthTicks(), 900000000);
    RecordFormat f;
    f.acChannels[1] = 1;  // 65536 Hz, two AC channels
    EXPECT_EQ(f.EstimateBytesPerSecond(), 65536 / 8 + (4 * 4 + 131) * 8 + 3 * 65536 * 2);
}

TEST(DatafileRawRecord, HeaderSettingsAndTailRoundTrip) {
    RecorderHeader h;
    EXPECT_EQ(h.format.extraChannel, 1);
    h.setup.sensors[2].sensitivity = 12.5f;
    h.setup.dcSensors[1].offset = 3.0f;
    h.setup.tachoSensor.trigThreshold = 0.25f;
    h.setup.timeZoneBias = -60;
    h.settings.recordLength = 2.0f;
    h.startSettings.trigChannel = 3;
    Mem m;
    ASSERT_TRUE(h.Save(m.s));
    EXPECT_EQ(m.bytes.size(), h.GetStoredSize());
    m.s.Rewind();
    RecorderHeader back;
    ASSERT_TRUE(back.Load(m.s));
    EXPECT_EQ(back.setup.sensors[2].sensitivity, 12.5f);
    EXPECT_EQ(back.setup.dcSensors[1].offset, 3.0f);
    EXPECT_EQ(back.setup.tachoSensor.trigThreshold, 0.25f);
    EXPECT_EQ(back.setup.timeZoneBias, -60);
    EXPECT_EQ(back.setup.startTime, h.setup.startTime);
    EXPECT_EQ(back.settings, h.settings);
    EXPECT_EQ(back.startSettings, h.startSettings);

    RecordTail tail;
    tail.status = 2;
    tail.dcStatus[3] = 9;
    Mem t;
    ASSERT_TRUE(tail.Save(t.s));
    EXPECT_EQ(t.bytes.size(), 29u);
    t.s.Rewind();
    RecordTail tb;
    ASSERT_TRUE(tb.Load(t.s));
    EXPECT_EQ(tb, tail);
}

TEST(DatafileRawRecord, OlderHeaderLayouts) {
    std::vector<std::uint8_t> v2(262, 0);
    put<std::uint32_t>(v2, 0, 2);
    v2[40] = 1;
    v2[41] = 1;
    v2[44] = 1;
    put<float>(v2, 45, 3.0f);
    put<float>(v2, 53, 0.5f);
    v2[57] = 2;
    put<float>(v2, 62 + 21 + 5, 50.0f);  // sensitivity of sensor 1
    put<std::int32_t>(v2, 62 + 21 + 9, 8);
    put<double>(v2, 146, 0.75);
    put<float>(v2, 8, 2.0f);
    put<double>(v2, 24, 1.25);
    RecorderHeader h;
    ASSERT_TRUE(recorder_header_from_v2(v2.data(), v2.size(), h));
    EXPECT_EQ(h.setup.channelOrder[1], 2);
    EXPECT_EQ(h.setup.channelOrder[2], 1);
    EXPECT_EQ(h.setup.rateCode, 9u);
    EXPECT_EQ(h.setup.format.rate, 65536u);
    EXPECT_EQ(h.setup.formatCode, 2u);
    EXPECT_EQ(h.setup.format.unitMode, 0);
    EXPECT_EQ(h.setup.format.GetAcChannelCount(), 2);
    EXPECT_EQ(h.format, h.setup.format);
    EXPECT_EQ(h.settings, h.startSettings);
    EXPECT_EQ(h.settings.recordLength, 3.0f);
    EXPECT_EQ(h.settings.trigChannel, 2);
    EXPECT_EQ(h.setup.sensors[1].sensitivity, 50.0f);
    EXPECT_EQ(h.setup.sensors[1].unit.id, 8);
    EXPECT_EQ(h.setup.sensors[1].angle, 90.0f);
    EXPECT_EQ(h.setup.sensors[2].angle, 0.0f);
    EXPECT_EQ(h.setup.tachoSensor.trigThreshold, 0.75f);
    EXPECT_EQ(h.setup.channelFactors[0], 2.0f);
    EXPECT_EQ(h.setup.auxFactor1, 1.25f);

    std::vector<std::uint8_t> v4(2048, 0);
    put<std::uint32_t>(v4, 1072, 5);
    put<float>(v4, 414 + 4, 45.0f);
    put<std::uint64_t>(v4, 1112, 123456789ull);
    ASSERT_TRUE(recorder_header_from_v4(v4.data(), v4.size(), h));
    EXPECT_EQ(h.setup.formatCode, 5u);
    EXPECT_EQ(h.setup.sensors[1].angle, 45.0f);
    EXPECT_EQ(h.setup.startTime, 123456789ull);
    std::vector<std::uint8_t> v3(1024, 0);
    put<std::uint64_t>(v3, 512, 77ull);
    ASSERT_TRUE(recorder_header_from_v3(v3.data(), v3.size(), h));
    EXPECT_EQ(h.setup.startTime, 77ull);
    // Too short a buffer is refused instead of read past.
    EXPECT_FALSE(recorder_header_from_v4(v4.data(), 1000, h));
    EXPECT_FALSE(recorder_header_from_v2(nullptr, 0, h));
}
