#include "core/datafile/record_info.h"

#include <gtest/gtest.h>

#include "core/defs/definition_builders.h"
#include "core/io/block.h"
#include "core/io/stream.h"

using namespace k2210;

namespace {

RecordHeader header_at(std::int32_t owner, std::uint64_t time, std::int32_t dataSize) {
    RecordHeader h;
    h.SetCellId(owner);
    h.SetTime(time);
    h.SetDataSize(dataSize);
    return h;
}

struct MemFile {
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    MemFile() { s.AttachVector(&bytes); }
    void Data(std::int32_t n, std::uint8_t fill = 0x5a) {
        std::vector<std::uint8_t> d(static_cast<std::size_t>(n), fill);
        ASSERT_TRUE(s.Write(d.data(), static_cast<std::uint32_t>(d.size())));
    }
    void Doubles(std::initializer_list<double> v) {
        for (double x : v) {
            std::uint8_t b[8];
            block_detail::Encode(x, b);
            ASSERT_TRUE(s.Write(b, 8));
        }
    }
};

}  // namespace

TEST(DatafileRecordInfo, FullHeadThenHeaderOnlyAndReload) {
    const DataCellTypeParam def = make_definition(3);  // two AC channels
    std::vector<Sensor> sensors(2);
    sensors[1].sensitivity = 42.0f;
    MemFile f;
    RecordHeader h1 = header_at(7, 100, 16);
    h1.SetAverages(300);
    const std::int32_t n1 = write_record_head(f.s, h1, def, sensors, {}, nullptr);
    DataCellTypeParam copy = def;
    EXPECT_EQ(n1, static_cast<std::int32_t>(131 + copy.GetStoredSize() + sensors[0].GetStoredSize() +
                                             sensors[1].GetStoredSize()));
    EXPECT_EQ(h1.GetAveragesByte(), 255);
    EXPECT_EQ(h1.GetDefinitionFollows(), 1);
    EXPECT_EQ(h1.GetSensorFollows(1), 1);
    EXPECT_EQ(h1.GetSensorFollows(2), 1);
    f.Data(16, 1);

    RecordInfo first;
    first.definition = def;
    first.sensors = sensors;
    RecordHeader h2 = header_at(7, 200, 16);
    EXPECT_EQ(write_record_head(f.s, h2, def, sensors, {}, &first), 131);
    f.Data(16, 2);
    // A changed second sensor alone is written again.
    std::vector<Sensor> changed = sensors;
    changed[1].sensitivity = 1.0f;
    RecordHeader h3 = header_at(7, 300, 16);
    EXPECT_EQ(write_record_head(f.s, h3, def, changed, {}, &first),
              static_cast<std::int32_t>(131 + changed[1].GetStoredSize()));
    EXPECT_EQ(h3.GetSensorFollows(1), 0);
    f.Data(16, 3);

    f.s.Rewind();
    RecordInfoList list;
    ASSERT_TRUE(list.Load(f.s, make_definition(3), {}, {}, 7));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.records[0].header.GetAverages(), 300);
    EXPECT_EQ(list.records[0].headerPos, 0);
    EXPECT_EQ(list.records[1].sensors.size(), 2u);
    EXPECT_EQ(list.records[1].sensors[1].sensitivity, 42.0f);
    EXPECT_EQ(list.records[2].sensors[1].sensitivity, 1.0f);
    RecordDataReader reader;
    ASSERT_TRUE(reader.Read(&list.records[1], f.s));
    EXPECT_EQ(reader.size, 16);
    EXPECT_EQ(reader.GetData()[0], 2);
    EXPECT_EQ(reader.GetData()[15], 2);
    EXPECT_FALSE(reader.Read(nullptr, f.s));

    f.s.Rewind();
    RecordHeader head;
    DataCellTypeParam got;
    EXPECT_TRUE(read_first_record_head(f.s, head, got));
    EXPECT_EQ(got.type, 3);
}

TEST(DatafileRecordInfo, ScalarValuesOlderAveragesAndOrder) {
    const DataCellTypeParam def = make_definition(27);  // two values, one channel
    MemFile f;
    RecordHeader h = header_at(1, 10, 16);
    write_record_head(f.s, h, def, {}, {}, nullptr);
    f.Doubles({1.5, 2.5});
    RecordInfo prev;
    prev.definition = def;
    prev.sensors.resize(1, zero_sensor());
    h = header_at(1, 10, 8);  // a short record: its second value reads as 0
    write_record_head(f.s, h, def, {}, {}, &prev);
    f.Doubles({3.5});
    h = header_at(1, 5, 16);
    h.bytes[RecordHeader::kAveragesByte] = 7;
    ASSERT_TRUE(h.Write(f.s));  // an older header: averages 0, byte 7
    f.Doubles({4.5, 5.5});
    f.Data(60);  // a truncated header at the end is no error

    f.s.Rewind();
    RecordInfoList list;
    ASSERT_TRUE(list.Load(f.s, def, {}, {}, 1));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.records[0].GetTime(), 5u);
    EXPECT_EQ(list.records[0].header.GetAverages(), 7);
    EXPECT_EQ(list.records[0].values, (std::vector<double>{4.5, 5.5}));
    EXPECT_EQ(list.records[1].GetTime(), 10u);
    EXPECT_EQ(list.records[2].GetTime(), 11u);
    const std::vector<double>& shortOne =
        list.records[1].values[0] == 3.5 ? list.records[1].values : list.records[2].values;
    EXPECT_EQ(shortOne, (std::vector<double>{3.5, 0.0}));

    list.Find(10);
    EXPECT_EQ(list.found, 1);
    list.Find(7);
    EXPECT_EQ(list.found, 0);
    EXPECT_EQ(list.before, 0);
    EXPECT_EQ(list.after, 1);
    EXPECT_EQ(list.IndexAfter(11), -1);
    EXPECT_EQ(list.IndexAfter(10), 2);
    EXPECT_EQ(list.IndexBefore(5), -1);
    EXPECT_EQ(list.IndexBefore(11), 1);
    std::uint64_t next = ~0ull, prevT = 0, first = ~0ull, last = 0;
    list.NextTime(5, next);
    list.PrevTime(11, prevT);
    list.GetTimeRange(first, last);
    EXPECT_EQ(next, 10u);
    EXPECT_EQ(prevT, 10u);
    EXPECT_EQ(first, 5u);
    EXPECT_EQ(last, 11u);
}

TEST(DatafileRecordInfo, DamagedRecordsStopTheLoad) {
    const DataCellTypeParam def = make_definition(2);
    struct Case {
        const char* what;
        std::int32_t owner, dataSize, written;
        Ret code;
        bool cutShort;  // the file ends inside the record, as after a killed write
    } cases[] = {
        {"negative size", 4, -8, 8, CorruptedData, false},
        {"size beyond the file", 4, 0x7fffffff, 8, CorruptedData, true},
        {"data cut short", 4, 8, 5, CorruptedData, true},
        {"other owner", 5, 8, 8, CorruptedData, false},
    };
    for (const auto& c : cases) {
        MemFile f;
        RecordHeader ok = header_at(4, 1, 8);
        write_record_head(f.s, ok, def, {}, {}, nullptr);
        f.Data(8);
        RecordHeader bad = header_at(c.owner, 2, c.dataSize);
        bad.Write(f.s);
        f.Data(c.written);
        f.s.Rewind();
        RecordInfoList list;
        EXPECT_FALSE(list.Load(f.s, def, {}, {}, 4)) << c.what;
        EXPECT_EQ(f.s.error, c.code) << c.what;
        EXPECT_EQ(list.Count(), 1) << c.what;
        EXPECT_EQ(list.cutShort, c.cutShort) << c.what;
        EXPECT_EQ(list.wholeEnd, list.records[0].dataPos + 8) << c.what;
    }
    // Another data type in the definition block.
    MemFile f;
    RecordHeader h = header_at(4, 1, 0);
    write_record_head(f.s, h, make_definition(4), {}, {}, nullptr);
    f.s.Rewind();
    RecordInfoList list;
    EXPECT_FALSE(list.Load(f.s, def, {}, {}, 4));
    // A reader refuses a size past the stream.
    RecordInfo r;
    r.header.SetDataSize(1000);
    RecordDataReader reader;
    EXPECT_FALSE(reader.Read(&r, f.s));
    r.header.SetDataSize(-1);
    EXPECT_FALSE(reader.Read(&r, f.s));
}

// Random damage to an index of scalar records with DC sensor blocks: the load
// stops cleanly and every entry it keeps can be read within the stream.
TEST(DatafileRecordInfo, FuzzedIndexLoadsCleanly) {
    const DataCellTypeParam def = make_definition(16);
    MemFile f;
    RecordInfo prev;
    for (int r = 0; r < 3; ++r) {
        std::vector<DcSensor> dcs(2);
        dcs[1].angle = 10.0f * r;
        RecordHeader h = header_at(3, 100 + r, 16);
        write_record_head(f.s, h, def, {}, dcs, r == 0 ? nullptr : &prev);
        f.Doubles({1.0 * r, 2.0 * r});
        prev.definition = def;
        prev.dcSensors = dcs;
    }
    const std::vector<std::uint8_t> original = f.bytes;
    std::uint32_t seed = 99;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 500; ++round) {
        std::vector<std::uint8_t> bytes = original;
        for (int e = 0, edits = 1 + static_cast<int>(next() % 6); e < edits && !bytes.empty(); ++e) {
            const std::size_t at = next() % bytes.size();
            if (next() % 5 == 0) bytes.resize(at);
            else bytes[at] = static_cast<std::uint8_t>(next() >> 24);
        }
        StreamMem s;
        if (bytes.empty()) continue;
        s.Attach(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        RecordInfoList list;
        (void)list.Load(s, def, {}, {}, 3);
        RecordDataReader reader;
        for (const RecordInfo& r : list.records) {
            EXPECT_EQ(r.values.size(), 2u);
            (void)reader.Read(&r, s);
        }
    }
}
