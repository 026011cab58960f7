#include "core/defs/definition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/defs/definition_builders.h"
#include "core/io/stream.h"

namespace k2210 {
namespace {

// A little-endian packer written from the stored-form tables, independent of
// the definition code.
struct Bytes {
    std::vector<std::uint8_t> v;
    Bytes& u8(std::uint8_t x) { v.push_back(x); return *this; }
    Bytes& u32(std::uint32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
        return *this;
    }
    Bytes& i32(std::int32_t x) { return u32(static_cast<std::uint32_t>(x)); }
    Bytes& f32(float f) {
        std::uint32_t x;
        std::memcpy(&x, &f, 4);
        return u32(x);
    }
    Bytes& unit(std::int32_t id, std::int32_t prefix) {
        u32(36).i32(id).i32(prefix);
        for (int i = 0; i < 20; ++i) u8(0);
        return i32(0);
    }
    Bytes& block(const Bytes& inner) {
        u32(static_cast<std::uint32_t>(inner.v.size() + 4));
        v.insert(v.end(), inner.v.begin(), inner.v.end());
        return *this;
    }
};

// Writes `d` itself, so its legacy fields are refreshed as stored.
std::vector<std::uint8_t> write_in_place(DataCellTypeParam& d) {
    std::vector<std::uint8_t> out;
    StreamMem s;
    s.AttachVector(&out);
    EXPECT_TRUE(d.Write(s)) << "type " << d.type << " error " << s.error;
    return out;
}

std::vector<std::uint8_t> write(DataCellTypeParam d) {
    std::vector<std::uint8_t> out;
    StreamMem s;
    s.AttachVector(&out);
    EXPECT_TRUE(d.Write(s)) << "type " << d.type << " error " << s.error;
    return out;
}

bool load(const std::vector<std::uint8_t>& bytes, DataCellTypeParam& d, Ret* error = nullptr) {
    std::vector<std::uint8_t> copy = bytes;
    StreamMem s;
    s.AttachVector(&copy);
    const bool ok = d.Load(s);
    if (error) *error = s.error;
    return ok;
}

TEST(DefinitionRecord, Defaults) {
    const DataCellTypeParam& d = default_definition;
    EXPECT_EQ(d.type, 1);
    EXPECT_EQ(d.subtype, 0);
    EXPECT_EQ(d.base_type, 1);
    EXPECT_EQ(d.params.stat.detect, 0);
    EXPECT_EQ(d.params.stat.fmin, 10.0f);
    EXPECT_EQ(d.params.stat.fmax, 1000.0f);
    EXPECT_EQ(d.params.stat.samples, 4096u);
    EXPECT_EQ(d.params.stat.avgnum, 1u);
    EXPECT_EQ(d.params.stat.unit, units::MmPerS);
    EXPECT_EQ(d.duration, 3600u);
    EXPECT_EQ(d.density_interval, 2);
    EXPECT_EQ(d.bands_per_interval, 5u);
    EXPECT_EQ(make_definition(15).params.speed_dc.unit, units::MV);
    EXPECT_EQ(make_definition(52).params.talon.acc_spec.lines, 6400u);
}

TEST(DefinitionStoredForm, BlockSizesOfEveryType) {
    const std::pair<int, std::uint32_t> sizes[] = {
        {1, 79},  {2, 67},  {3, 68},  {4, 114}, {54, 114}, {5, 80},  {6, 54},  {15, 54},  {7, 57},  {8, 54},
        {9, 64},  {10, 75}, {11, 64}, {12, 74}, {13, 91},  {14, 53}, {47, 53}, {16, 47},  {17, 76}, {33, 76},
        {18, 5},  {19, 62}, {20, 62}, {21, 62}, {22, 79},  {23, 25}, {24, 32}, {25, 67},  {28, 57}, {29, 84},
        {30, 4},  {31, 4},  {32, 20}, {48, 82}, {49, 82},  {50, 65}, {51, 65}, {52, 345}, {53, 57}, {26, 0},
        {27, 0},
    };
    for (auto [type, size] : sizes) {
        EXPECT_EQ(param_block_stored_size(type), size) << type;
        DataCellTypeParam d = make_definition(type);
        const auto bytes = write(d);
        EXPECT_EQ(bytes.size(), 12 + size) << type;
        EXPECT_EQ(d.GetStoredSize(), 12 + size) << type;
    }
}

TEST(DefinitionStoredForm, ExampleSizes) {
    EXPECT_EQ(write(default_definition).size(), 91u);
    EXPECT_EQ(write(make_definition(34, 1)).size(), 111u);
    EXPECT_EQ(write(make_definition(35, 4)).size(), 138u);
    EXPECT_EQ(write(make_definition(52)).size(), 357u);
    EXPECT_EQ(write(make_definition(34, 26)).size(), 32u);
}

TEST(DefinitionStoredForm, OverallBytesMatchTheTable) {
    DataCellTypeParam d;
    d.params.stat.channel = 5;
    d.params.stat.avgnum = 3;
    d.params.stat.unit = units::G;
    Bytes block;
    block.i32(0).f32(10).f32(1000).u8(5).u32(4096).u8(3).unit(8, 4).u8(0).u32(4).i32(0).u32(3).f32(0).f32(1000);
    Bytes def;
    def.i32(1).i32(0).block(block);
    Bytes outer;
    outer.block(def);
    EXPECT_EQ(write(d), outer.v);
}

TEST(DefinitionStoredForm, EveryTypeRoundTripsByteExact) {
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                     27, 28, 29, 30, 31, 32, 33, 47, 48, 49, 50, 51, 52, 53, 54}) {
        DataCellTypeParam d = make_definition(type);
        d.subtype = 7;
        if (std::uint8_t* c = d.GetChannel1()) *c = 9;
        if (std::uint32_t* a = d.GetNumAvg()) *a = 6;
        if (Unit* u = d.GetUnit()) *u = units::Ips;
        if (WindowParam* w = d.GetTrigger()) {
            w->type = 3;
            w->length_ms = 55.5f;
        }
        if (type == 52) {
            d.params.talon.bearing_severity.danger = 7.25;
            d.params.talon.acc_spec.fcenter = 123.0f;
            d.params.talon.vel_th = 2.5f;
        }
        if (type == 25) d.params.record.tacho.pretriggerUnit = 77;
        const auto first = write_in_place(d);
        DataCellTypeParam back;
        Ret error = NoError;
        ASSERT_TRUE(load(first, back, &error)) << type << " error " << error;
        EXPECT_TRUE(back.IsSameMeasurement(d)) << type;
        EXPECT_EQ(write(back), first) << type;
    }
}

// A recording definition stores the raw recording's own two records: the
// definition and the records read the same bytes to the same values, and
// write them back alike.
TEST(DefinitionStoredForm, RecordBlockReadsLikeTheRawRecords) {
    auto saved = [](auto record) {
        std::vector<std::uint8_t> out;
        StreamMem s;
        s.AttachVector(&out);
        EXPECT_TRUE(record.Save(s));
        return out;
    };
    auto loaded = [](auto& record, std::vector<std::uint8_t> bytes) {
        StreamMem s;
        s.AttachVector(&bytes);
        EXPECT_TRUE(record.Load(s));
    };
    raw::RecordFormat f;
    f.rate = 196608;
    f.unitMode = 7;
    f.acChannels[0] = 0;
    f.acChannels[2] = 1;
    f.dcChannels[3] = 1;
    f.extraChannel = 1;
    f.group = 3;
    std::vector<std::uint8_t> format = saved(f);
    ASSERT_EQ(format.size(), 34u);
    format[9] = 9;  // fixed words other than 4, 4, 1 are read as they are
    format[13] = 8;
    format[17] = 7;
    const raw::RecordSettings start{2.5f, 2, 0.75f, 3, 0.5f, 1, 5};
    const std::vector<std::uint8_t> settings = saved(start);
    ASSERT_EQ(settings.size(), 29u);

    Bytes params;
    params.v = format;
    params.v.insert(params.v.end(), settings.begin(), settings.end());
    Bytes def;
    def.i32(25).i32(0).block(params);
    Bytes outer;
    outer.block(def);
    DataCellTypeParam d;
    ASSERT_TRUE(load(outer.v, d));
    raw::RecordFormat rawFormat;
    raw::RecordSettings rawStart;
    loaded(rawFormat, format);
    loaded(rawStart, settings);
    EXPECT_EQ(rawFormat.fixedWordC, 7u);
    EXPECT_EQ(rawFormat.unitMode, 7);
    EXPECT_EQ(d.params.record.format, rawFormat);
    EXPECT_EQ(rawStart, start);
    EXPECT_EQ(d.params.record.tacho, rawStart);
    EXPECT_EQ(make_definition(25).params.record.tacho.pretriggerUnit, 8);  // the definition's own default

    std::vector<std::uint8_t> expected = saved(rawFormat);  // stores 4, 4, 1 again
    const std::vector<std::uint8_t> again = saved(rawStart);
    expected.insert(expected.end(), again.begin(), again.end());
    const auto written = write(d);
    ASSERT_EQ(written.size(), 16 + expected.size());
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin() + 16, written.end()), expected);
}

// Record length and pretrigger are float minutes: 1.5 survives a round trip,
// and 0 is stored as the same four zero bytes a whole number 0 was.
TEST(DefinitionStoredForm, RecordSpansAreFloatMinutes) {
    DataCellTypeParam d = make_definition(25);
    d.params.record.tacho.recordLength = 1.5f;
    d.params.record.tacho.pretrigger = 1.5f;
    DataCellTypeParam back;
    ASSERT_TRUE(load(write(d), back));
    EXPECT_EQ(back.params.record.tacho.recordLength, 1.5f);
    EXPECT_EQ(back.params.record.tacho.pretrigger, 1.5f);

    const auto zero = write(make_definition(25));
    // After the 16 bytes of header and the 34-byte format: the settings block's length, then the length.
    const std::size_t length = 16 + 34 + 4, pretrigger = length + 4 + 4 + 4 + 1;
    ASSERT_GE(zero.size(), pretrigger + 4);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(zero[length + i], 0u);
        EXPECT_EQ(zero[pretrigger + i], 0u);
    }
    const auto half = write(d);
    const std::vector<std::uint8_t> onePointFive{0x00, 0x00, 0xC0, 0x3F};
    EXPECT_EQ(std::vector<std::uint8_t>(half.begin() + length, half.begin() + length + 4), onePointFive);
    EXPECT_EQ(std::vector<std::uint8_t>(half.begin() + pretrigger, half.begin() + pretrigger + 4), onePointFive);
}

TEST(DefinitionStoredForm, WrapperRoundTrip) {
    DataCellTypeParam d = make_definition(34, 1);
    d.duration = 600;
    d.density_interval = 3;
    d.bands_per_interval = 10;
    DataCellTypeParam back;
    ASSERT_TRUE(load(write(d), back));
    EXPECT_EQ(back.type, 34);
    EXPECT_EQ(back.base_type, 1);
    EXPECT_EQ(back.duration, 600u);
    EXPECT_EQ(back.density_interval, 3);
    EXPECT_EQ(back.bands_per_interval, 10u);
}

TEST(DefinitionLoad, ShortOuterBlockKeepsTheDefaultBlock) {
    Bytes def;
    def.i32(4);
    Bytes outer;
    outer.block(def);
    DataCellTypeParam d;
    ASSERT_TRUE(load(outer.v, d));
    EXPECT_EQ(d.type, 4);
    EXPECT_EQ(d.subtype, 0);
    EXPECT_EQ(d.params.stat.samples, 4096u);  // type 1's block, not the spectrum defaults
}

TEST(DefinitionLoad, OldOverallBlockFoldsLegacyFields) {
    Bytes block;
    block.i32(0).f32(10).f32(2000).u8(0).u32(4096).u8(8);
    Bytes def;
    def.i32(1).i32(0).block(block);
    Bytes outer;
    outer.block(def);
    DataCellTypeParam d;
    ASSERT_TRUE(load(outer.v, d));
    EXPECT_EQ(d.params.stat.avgnum, 8u);
    EXPECT_EQ(d.params.stat.old_avgnum, 1);
    EXPECT_EQ(d.params.stat.fmax, 2000.0f);
}

TEST(DefinitionLoad, UnknownTailIsSkippedAndTheNextDefinitionLoads) {
    DataCellTypeParam a;
    auto first = write(a);
    // Widen the parameter block and the outer block by 20 unknown bytes.
    std::vector<std::uint8_t> grown(first.begin(), first.end());
    grown.insert(grown.end(), 20, 0xAB);
    grown[0] += 20;
    grown[12] += 20;
    DataCellTypeParam b = make_definition(4);
    b.params.spec.lines = 800;
    const auto second = write(b);
    grown.insert(grown.end(), second.begin(), second.end());
    StreamMem s;
    s.AttachVector(&grown);
    DataCellTypeParam x, y;
    ASSERT_TRUE(x.Load(s));
    ASSERT_TRUE(y.Load(s));
    EXPECT_EQ(y.type, 4);
    EXPECT_EQ(y.params.spec.lines, 800u);
}

TEST(DefinitionLoad, BoundedEnumerationsAndOldResolution) {
    Bytes oct;
    oct.u8(0).i32(0).i32(12).i32(0).i32(0);
    Bytes def;
    def.i32(19).i32(0).block(oct);
    Bytes outer;
    outer.block(def);
    DataCellTypeParam d;
    ASSERT_TRUE(load(outer.v, d));
    EXPECT_EQ(d.params.octave.octrange, 0);

    Bytes aps;
    aps.i32(3).u8(0).u8(1).unit(8, 4).u8(3).i32(0).u32(1).f32(1).u32(0);
    Bytes def2;
    def2.i32(10).i32(0).block(aps);
    Bytes outer2;
    outer2.block(def2);
    ASSERT_TRUE(load(outer2.v, d));
    EXPECT_EQ(d.params.aps.resolution, 32u);
}

TEST(DefinitionLoad, WrapperOfAWrapperFailsWithoutRecursing) {
    Bytes def;
    def.i32(35).i32(0).i32(35).block(Bytes{});
    Bytes outer;
    outer.block(def);
    DataCellTypeParam d;
    Ret error = NoError;
    EXPECT_FALSE(load(outer.v, d, &error));
    EXPECT_EQ(error, UnknownDatacell);

    DataCellTypeParam density = make_definition(34, 4);
    density.params.spec.lines = 400;
    DataCellTypeParam back;
    ASSERT_TRUE(load(write(density), back));
    EXPECT_EQ(back.params.spec.lines, 400u);
    EXPECT_EQ(back.bands_per_interval, 5u);
}

TEST(DefinitionLoad, TruncatedAndUnknownInputFails) {
    auto bytes = write(make_definition(4));
    bytes.resize(bytes.size() - 10);
    DataCellTypeParam d;
    Ret error = NoError;
    EXPECT_FALSE(load(bytes, d, &error));
    EXPECT_EQ(error, StructSizeError);
    Bytes def;
    def.i32(40).i32(0).block(Bytes{});
    Bytes outer;
    outer.block(def);
    EXPECT_FALSE(load(outer.v, d, &error));
    EXPECT_EQ(error, UnknownDatacell);
    EXPECT_FALSE(load({}, d, &error));
}

TEST(DefinitionWrite, LegacyFieldsAreRefreshed) {
    struct Case {
        float fmax, fs, oldFmax;
    } cases[] = {{1600, 4096, 1600}, {1600, 8192, 0}, {1600, 0, 1600}, {1000, 4096, 1000}};
    for (const Case& c : cases) {
        DataCellTypeParam d;
        d.params.stat.fmax = c.fmax;
        d.params.stat.fs = c.fs;
        write_in_place(d);
        EXPECT_EQ(d.params.stat.old_fmax, c.oldFmax) << c.fs;
    }
    DataCellTypeParam d;
    d.params.stat.avgnum = 300;
    std::vector<std::uint8_t> out;
    StreamMem s;
    s.AttachVector(&out);
    ASSERT_TRUE(d.Write(s));
    EXPECT_EQ(d.params.stat.old_avgnum, 255);
    DataCellTypeParam back;
    ASSERT_TRUE(load(out, back));
    EXPECT_EQ(back.params.stat.avgnum, 300u);

    DataCellTypeParam aps = make_definition(10);
    for (auto [res, code] : {std::pair{64u, 4}, std::pair{4u, 0}, std::pair{8u, 1}, std::pair{12u, 1}}) {
        aps.params.aps.resolution = res;
        std::vector<std::uint8_t> o;
        StreamMem m;
        m.AttachVector(&o);
        ASSERT_TRUE(aps.Write(m));
        EXPECT_EQ(aps.params.aps.old_resolution, code) << res;
    }

    DataCellTypeParam oct = make_definition(19);
    oct.params.octave.octrange = 10;
    DataCellTypeParam octBack;
    ASSERT_TRUE(load(write(oct), octBack));
    EXPECT_EQ(octBack.params.octave.octrange, 0);
    EXPECT_EQ(oct.params.octave.octrange, 10);
}

TEST(DefinitionSame, LegacyAverageCountCountsOnlyOutsideSpectra) {
    DataCellTypeParam a = make_definition(4), b = make_definition(4);
    b.params.spec.old_avgnum = 9;
    EXPECT_TRUE(a.IsSameMeasurement(b));
    DataCellTypeParam c = make_definition(2), e = make_definition(2);
    e.params.time.old_avgnum = 9;
    EXPECT_FALSE(c.IsSameMeasurement(e));
    DataCellTypeParam f = make_definition(20), g = make_definition(20);
    g.params.octave.octrange = 3;
    EXPECT_TRUE(f.IsSameMeasurement(g));
    DataCellTypeParam h = make_definition(34, 1), i = make_definition(34, 1);
    i.duration = 5;
    EXPECT_FALSE(h.IsSameMeasurement(i));
    DataCellTypeParam j = make_definition(10), k = make_definition(10);
    j.params.aps.frequency = k.params.aps.frequency = std::nan("");
    EXPECT_TRUE(j.IsSameMeasurement(k));
    EXPECT_TRUE(make_definition(26).IsSameMeasurement(make_definition(26)));
}

}  // namespace
}  // namespace k2210
