#include "core/talon/talon_values.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <sstream>

#include "core/io/block.h"
#include "testsupport/byte_mutator.h"
#include "core/io/stream.h"

using namespace k2210;

namespace {

template <class T>
std::vector<std::uint8_t> bytes_of(const T& t) {
    std::vector<std::uint8_t> v;
    StreamMem s;
    s.AttachVector(&v);
    EXPECT_TRUE(t.Write(s));
    return v;
}

template <class T>
bool load(T& t, std::vector<std::uint8_t> v) {
    StreamMem s;
    s.AttachVector(&v);
    return t.Load(s);
}

void put_u32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<std::uint8_t>(x >> (8 * i));
}

SeverityLimits limits(double warning, double danger, double ref100) {
    SeverityLimits s;
    s.warning = warning;
    s.danger = danger;
    s.ref100 = ref100;
    return s;
}

}  // namespace

TEST(TalonValues, StoredSizesAreTheTableLengths) {
    EXPECT_EQ(bytes_of(TalonAverage()).size(), 57u);
    EXPECT_EQ(bytes_of(TalonLiveValue()).size(), 45u);
    EXPECT_EQ(bytes_of(TalonFastChange()).size(), 32u);
    EXPECT_EQ(bytes_of(SeverityLimits()).size(), 40u);
    EXPECT_EQ(bytes_of(TalonHeaderEntry()).size(), 28u);
    EXPECT_EQ(bytes_of(TalonValueRecord()).size(), 354u);
    const std::vector<std::uint8_t> block = bytes_of(TalonValueBlock());
    ASSERT_EQ(block.size(), 2244u);
    // The nested lengths sit at the table's offsets.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(block[at] | block[at + 1] << 8 | block[at + 2] << 16 | block[at + 3] << 24);
    };
    EXPECT_EQ(u32(0), 2244u);
    EXPECT_EQ(u32(88), 28u);
    EXPECT_EQ(u32(116), 354u);
    EXPECT_EQ(u32(116 + 176), 57u);
    EXPECT_EQ(u32(116 + 233), 45u);
    EXPECT_EQ(u32(116 + 278), 32u);
    EXPECT_EQ(u32(116 + 314), 40u);
    EXPECT_EQ(u32(1886), 354u);
    EXPECT_EQ(TalonValueBlock().ToBytes(), block);
}

TEST(TalonValues, NewRecordAndBlockDefaults) {
    const TalonValueBlock b;
    for (const TalonHeaderEntry& e : b.header) {
        EXPECT_EQ(e.value, DBL_MAX);
        EXPECT_EQ(e.status, 0x2000u);
    }
    for (const TalonValueRecord& r : b.records) {
        EXPECT_EQ(r.point_id, 0);
        EXPECT_EQ(r.severity.warning, 0.0);
        EXPECT_EQ(r.severity.ref100, 0.0);
        EXPECT_EQ(r.live.status, 0x2000u);
        EXPECT_EQ(r.avg[0].minimum, std::numeric_limits<double>::infinity());
        EXPECT_EQ(r.fastChange.danger, 4.0);
    }
    EXPECT_EQ(b.status, 0);
}

// A record that ends after two windows keeps the defaults of the rest and an
// all-zero severity; a severity block of 8 bytes keeps its value defaults.
TEST(TalonValues, ShortBlocksKeepDefaults) {
    TalonValueRecord full;
    full.used = 1;
    full.avg[0].cnt = 7;
    full.avg[1].avg = 2.5;
    full.avg[2].cnt = 9;
    full.live.live = 4.0;
    full.point_id = 12;
    full.severity = limits(1, 2, 3);
    std::vector<std::uint8_t> v = bytes_of(full);
    v.resize(4 + 1 + 2 * 57);
    put_u32(v, 0, static_cast<std::uint32_t>(v.size()));
    TalonValueRecord r;
    ASSERT_TRUE(load(r, v));
    EXPECT_EQ(r.used, 1);
    EXPECT_EQ(r.avg[0].cnt, 7u);
    EXPECT_EQ(r.avg[1].avg, 2.5);
    EXPECT_EQ(r.avg[2], TalonAverage());
    EXPECT_EQ(r.avg[3], TalonAverage());
    EXPECT_EQ(r.live, TalonLiveValue());
    EXPECT_EQ(r.fastChange, TalonFastChange());
    EXPECT_EQ(r.point_id, 0);
    EXPECT_EQ(r.severity.warning, 0.0);
    EXPECT_EQ(r.severity.ref100, 0.0);
    EXPECT_EQ(r.severity.multiplier, 0.0);

    // A whole record gets its severity back.
    TalonValueRecord back;
    ASSERT_TRUE(load(back, bytes_of(full)));
    EXPECT_EQ(back, full);
    EXPECT_EQ(back.severity, full.severity);

    SeverityLimits s = limits(5, 6, 7);
    s.type = 1;
    std::vector<std::uint8_t> sv = bytes_of(s);
    sv.resize(8);
    put_u32(sv, 0, 8);
    SeverityLimits t = limits(9, 9, 9);
    ASSERT_TRUE(load(t, sv));
    EXPECT_EQ(t.type, 1);
    EXPECT_EQ(t.warning, 1.0);
    EXPECT_EQ(t.danger, 2.0);
    EXPECT_EQ(t.ref100, 3.0);
    EXPECT_EQ(t.multiplier, 1.0);
}

TEST(TalonValues, EvaluateScalesToPercent) {
    TalonValueRecord r;
    r.severity = limits(1.0, 2.0, 3.0);
    r.avg[0].avg = r.avg[0].minimum = r.avg[0].maximum = 1.5;
    r.avg[0].num_samples = 1;
    r.avg[1].avg = 7.0;  // no samples: stays, status 0
    r.live.live = 3.0;
    r.Evaluate(true);
    EXPECT_NEAR(r.severity.warning, 33.3333, 1e-3);
    EXPECT_NEAR(r.severity.danger, 66.6667, 1e-3);
    EXPECT_DOUBLE_EQ(r.avg[0].avg, 50.0);
    EXPECT_EQ(r.avg[0].semaphore_status, SemaphoreWarning);
    EXPECT_EQ(r.avg[1].avg, 7.0);
    EXPECT_EQ(r.avg[1].semaphore_status, 0);
    EXPECT_DOUBLE_EQ(r.live.live, 100.0);
    EXPECT_EQ(r.live.semaphore_status, SemaphoreDanger);
    EXPECT_EQ(r.live.minimum, DBL_MAX);  // no value stays

    TalonValueRecord off = TalonValueRecord();
    off.severity = limits(1.0, 2.0, 3.0);
    off.live.live = 3.0;
    off.Evaluate(false);
    EXPECT_EQ(off.live.live, 0.0);
    EXPECT_EQ(off.live.semaphore_status, 0);
}

TEST(TalonValues, FastChangeRatio) {
    struct Case {
        double avg1, avg2, expected;
        std::int32_t status;
    };
    for (const Case& c : {Case{90.0, 10.0, 9.0, 3}, Case{90.0, 0.01, 1000.0, 3}, Case{90.0, 30.0, 3.0, 2},
                          Case{20.0, 1.0, 0.0, 0}}) {
        TalonValueRecord r;
        r.severity = limits(33.0, 66.0, 100.0);
        r.avg[0].avg = c.avg1;
        r.avg[0].num_samples = 1;
        r.avg[1].avg = c.avg2;
        r.avg[1].num_samples = 1;
        r.Evaluate(true);
        EXPECT_NEAR(r.fastChange.ratio, c.expected, 1e-9) << c.avg1 << " " << c.avg2;
        EXPECT_EQ(r.fastChange.semaphore_status, c.status) << c.avg1 << " " << c.avg2;
    }
}

TEST(TalonValues, RefreshStatusAndFaultGroup) {
    TalonValueBlock b;
    b.SetSeverity(limits(1, 2, 100), limits(1, 2, 100));
    b.records[0].live.time = FILETIME{77, 1};
    b.records[0].live.live = 1.5;  // 1.5 % of ref100 100: warning
    b.records[3].used = 1;
    b.records[3].live.status = 0x80;
    b.records[3].severity = limits(5, 6, 50);
    b.Refresh();
    for (const TalonHeaderEntry& e : b.header) EXPECT_EQ(e.time.dwLowDateTime, 77u);
    EXPECT_EQ(b.status, SemaphoreWarning);
    // The unused members of the fault group copy the last used one.
    EXPECT_EQ(b.records[2].live.status, 0x80u);
    EXPECT_EQ(b.records[4].live.status, 0x80u);
    EXPECT_EQ(b.records[2].severity.ref100, 50.0);
    EXPECT_EQ(b.records[5].live.status, 0x2000u);
}

TEST(TalonValues, MergeWorstChildWins) {
    TalonValueBlock a, b;
    a.header[0].value = 10.0;
    b.header[0].value = 11.0;
    a.header[1].value = 2.0;
    a.header[1].status = 0x1;
    b.header[1].value = 3.0;
    b.header[1].status = 0x4;
    b.records[0].used = 1;
    b.records[0].live.live = 0.5;
    a.records[1].used = 1;
    a.records[1].live.live = 9.0;
    b.records[1].used = 1;
    b.records[1].live.live = 4.0;
    b.status = 3;
    a.Merge(b);
    EXPECT_EQ(a.header[0].value, DBL_MAX);
    EXPECT_EQ(a.header[0].status, 0x2000u);
    EXPECT_EQ(a.header[1].value, 3.0);
    EXPECT_EQ(a.header[1].status, 0x5u);
    // A used record goes whole into an unused one, even when lower.
    EXPECT_EQ(a.records[0].used, 1);
    EXPECT_EQ(a.records[0].live.live, 0.5);
    EXPECT_EQ(a.records[1].live.live, 9.0);
    EXPECT_EQ(a.status, 3);

    TalonValueBlock same1, same2;
    same1.header[0].value = same2.header[0].value = 25.0;
    same1.Merge(same2);
    EXPECT_EQ(same1.header[0].value, 25.0);
}

TEST(TalonValues, DisplayCopy) {
    TalonValueBlock b;
    b.records[0].live.live = 0.0;
    b.records[0].live.valid = 1;
    b.records[0].live.status = 0;
    b.records[1] = b.records[0];
    b.records[1].live.status = 0x800000;
    b.records[2].avg[0].avg = 0.0;
    const TalonValueBlock shown = TalonValueBlock::DisplayCopy(b);
    EXPECT_EQ(shown.records[0].live.live, 0.000123);
    EXPECT_EQ(shown.records[1].live.live, 0.0);
    EXPECT_EQ(shown.records[2].avg[0].avg, 0.000123);
    EXPECT_EQ(shown.records[3].avg[0].avg, 0.0);  // no value shows as 0
    EXPECT_EQ(shown.records[3].avg[0].minimum, 0.0);
    EXPECT_EQ(b.records[0].live.live, 0.0);  // the source is untouched
}

TEST(TalonValues, JsonRoundTripAndPrint) {
    TalonValueRecord r;
    r.used = 1;
    r.avg[2].cnt = 5;
    r.avg[2].avg = 1.25;
    r.avg[2].begin = FILETIME{1, 2};
    r.live.live = 3.5;
    r.live.valid = 1;
    r.fastChange.ratio = 2.5;
    r.point_id = 42;
    r.severity = limits(1, 2, 3);
    Json::Value j;
    r.ToJson(j);
    EXPECT_TRUE(j.isMember("fast_change"));
    EXPECT_EQ(j["fast_change"]["live"].asDouble(), 2.5);
    TalonValueRecord back;
    back.FromJson(j);
    EXPECT_EQ(back, r);
    EXPECT_EQ(back.severity, r.severity);

    std::ostringstream os;
    r.Print(os);
    const std::string text = os.str();
    EXPECT_EQ(text.rfind("used: 1\navg 1: uncompleted, ", 0), 0u) << text;
    EXPECT_NE(text.find("fast change:        2.5,        2.0,        4.0\n"), std::string::npos) << text;
}

TEST(TalonValues, BlockRoundTripAndFuzzedLoads) {
    TalonValueBlock b;
    b.SetPointId(9);
    b.SetSeverity(limits(1, 2, 3), limits(4, 5, 6));
    b.records[4].used = 1;
    b.records[4].avg[3].num_samples = 8;
    b.header[2].value = 0.25;
    b.status = 2;
    const std::vector<std::uint8_t> image = b.ToBytes();
    TalonValueBlock back;
    ASSERT_TRUE(back.FromBytes(image.data(), static_cast<std::uint32_t>(image.size())));
    EXPECT_EQ(back, b);
    EXPECT_EQ(back.records[1].severity.warning, 4.0);

    fuzzing::run_mutations({image}, [](const fuzzing::Bytes& input) {
        TalonValueBlock t;
        t.FromBytes(input.data(), static_cast<std::uint32_t>(input.size()));
        return true;
    });
}
