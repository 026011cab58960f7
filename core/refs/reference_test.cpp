#include "core/refs/reference.h"

#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/defs/definition_builders.h"
#include "core/io/block.h"
#include "core/io/stream.h"
#include "core/refs/reference_file.h"
#include "core/sensors/sensor.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;

namespace {

// A spectrum definition with a small value count.
DataCellTypeParam spectrum() {
    DataCellTypeParam d = make_definition(4);
    if (auto* lines = d.LinesField()) *lines = 100;
    return d;
}

std::vector<double> ramp(std::int32_t n, double scale = 1.0) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = scale * (i + 0.25);
    return v;
}

const FILETIME kTime = host::u64_to_filetime(0x01d9000012345678ull);

// A record written by hand: a header with the given flags, an optional
// definition block, sensor blocks and raw value bytes.
std::vector<std::uint8_t> crafted(RecordHeader h, const DataCellTypeParam* d, int acSensors, int dcSensors,
                                  const std::vector<std::uint8_t>& tail) {
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    h.bytes[RecordHeader::kDefinitionFollows] = d != nullptr ? 1 : 0;
    for (int i = 0; i < acSensors + dcSensors; ++i) h.bytes[RecordHeader::kSensorFollows1 + i] = 1;
    EXPECT_TRUE(h.Write(s));
    if (d != nullptr) {
        DataCellTypeParam copy = *d;
        EXPECT_TRUE(copy.Write(s));
    }
    for (int i = 0; i < acSensors; ++i) EXPECT_TRUE(Sensor{}.Save(s));
    for (int i = 0; i < dcSensors; ++i) EXPECT_TRUE(DcSensor{}.Save(s));
    EXPECT_TRUE(s.Write(tail.data(), static_cast<std::uint32_t>(tail.size())));
    return bytes;
}

std::vector<std::uint8_t> doubles(const std::vector<double>& v) {
    std::vector<std::uint8_t> out(v.size() * 8);
    for (std::size_t i = 0; i < v.size(); ++i) block_detail::Encode(v[i], out.data() + 8 * i);
    return out;
}

}  // namespace

TEST(References, WrittenRecordsReadBackWithTheirHeader) {
    const DataCellTypeParam d = spectrum();
    const std::int32_t n = d.GetValueCount();
    ASSERT_GT(n, 0);
    const std::vector<double> values = ramp(n);
    std::vector<float> floats(values.begin(), values.end());

    std::vector<std::uint8_t> bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    ASSERT_TRUE(write_reference_spectrum(s, values, kTime, 24.5, &d));
    const std::int64_t afterDoubles = s.GetPosition();
    ASSERT_TRUE(write_reference_spectrum_floats(s, floats, kTime, 24.5, &d));
    const std::int64_t afterFloats = s.GetPosition();
    ASSERT_TRUE(write_reference_value(s, 3.5, kTime, -1.0, &d));
    const std::int64_t afterValue = s.GetPosition();
    ASSERT_TRUE(write_reference_head(s, kTime, 0.0, &d));
    EXPECT_EQ(afterFloats - afterDoubles, afterDoubles - 4 * n);  // same head, half the value bytes
    EXPECT_EQ(static_cast<std::int64_t>(bytes.size()) - afterValue, afterValue - afterFloats - 8);

    s.Seek(0);
    ReferenceSpectrum a, b;
    ReferenceValue v;
    ASSERT_TRUE(a.Load(s, nullptr));
    ASSERT_TRUE(b.LoadFloats(s, nullptr));
    ASSERT_TRUE(v.Load(s, nullptr));
    EXPECT_EQ(a.values, values);
    ASSERT_EQ(b.GetLineCount(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(b.values[i], static_cast<double>(floats[i]));
    EXPECT_EQ(v.value, 3.5);
    for (const Reference* r : {static_cast<const Reference*>(&a), static_cast<const Reference*>(&v)}) {
        EXPECT_EQ(r->header.GetDefinitionFollows(), 1);
        EXPECT_EQ(r->header.GetValueCount(), n);
        EXPECT_EQ(r->header.GetTime(), host::filetime_to_u64(kTime));
        EXPECT_EQ(r->header.GetSecondTime(), host::filetime_to_u64(kTime));
        EXPECT_EQ(r->header.GetValueFormat(), 1);
        EXPECT_TRUE(r->definition.IsSameMeasurement(d));
    }
    EXPECT_EQ(a.header.GetSpeed(), 24.5);
    EXPECT_EQ(v.header.GetSpeed(), -1.0);
}

TEST(References, WritersRefuseMissingInputAndWriteNothing) {
    const DataCellTypeParam d = spectrum();
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    const std::vector<double> tooFew = ramp(d.GetValueCount() - 1);
    EXPECT_FALSE(write_reference_spectrum(s, tooFew, kTime, 0.0, &d));
    EXPECT_FALSE(write_reference_spectrum(s, ramp(d.GetValueCount()), kTime, 0.0, nullptr));
    EXPECT_FALSE(write_reference_value(s, 1.0, kTime, 0.0, nullptr));
    EXPECT_FALSE(write_reference_head(s, kTime, 0.0, nullptr));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(s.error, BadArg);
}

TEST(References, RecordWithoutDefinitionTakesTheDefault) {
    const DataCellTypeParam d = make_definition(1);
    RecordHeader h;
    h.SetValueCount(1);
    const std::vector<std::uint8_t> bytes = crafted(h, nullptr, 0, 0, doubles({7.25}));
    StreamMem s;
    s.Attach(const_cast<std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
    ReferenceValue v;
    EXPECT_FALSE(v.Load(s, nullptr));
    EXPECT_EQ(s.error, NoData);
    s.Seek(0);
    ASSERT_TRUE(v.Load(s, &d));
    EXPECT_EQ(v.value, 7.25);
    EXPECT_TRUE(v.definition.IsSameMeasurement(d));
}

TEST(References, EmptySpectrumAndSensorBlocks) {
    // valueCount 0: an empty value array.
    const DataCellTypeParam ac = spectrum();
    RecordHeader h;
    h.SetValueCount(0);
    {
        const std::vector<std::uint8_t> bytes = crafted(h, &ac, 0, 0, {});
        StreamMem s;
        s.Attach(const_cast<std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
        ReferenceSpectrum r;
        ASSERT_TRUE(r.Load(s, nullptr));
        EXPECT_EQ(r.GetLineCount(), 0u);
        EXPECT_EQ(r.GetValues(), nullptr);
    }
    // Sensor blocks of the record's kind are skipped; a definition that is
    // neither AC nor DC cannot carry them.
    DataCellTypeParam neither;
    bool found = false;
    for (std::int32_t t : {18, 6, 26, 25, 52}) {
        neither = make_definition(t);
        if (!neither.IsAcType() && !neither.IsDc()) {
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found);
    const DataCellTypeParam dc = make_definition(15);
    ASSERT_TRUE(dc.IsDc());
    h.SetValueCount(2);
    struct Case {
        const DataCellTypeParam* d;
        int ac, dcCount;
        bool ok;
    } cases[] = {{&ac, 2, 0, true}, {&dc, 0, 2, true}, {&neither, 1, 0, false}};
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = crafted(h, c.d, c.ac, c.dcCount, doubles({1.5, -2.5}));
        StreamMem s;
        s.Attach(const_cast<std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
        ReferenceSpectrum r;
        EXPECT_EQ(r.Load(s, nullptr), c.ok) << c.d->type;
        if (c.ok) EXPECT_EQ(r.values, (std::vector<double>{1.5, -2.5}));
        else EXPECT_EQ(r.GetLineCount(), 0u);
    }
}

TEST(References, CountsBeyondTheDataFailWithoutAllocating) {
    const DataCellTypeParam d = spectrum();
    struct Case {
        std::int32_t count;
        std::size_t valueBytes;
    } cases[] = {{-1, 0}, {INT32_MAX, 64}, {9, 64}, {8, 63}};
    for (const Case& c : cases) {
        RecordHeader h;
        h.SetValueCount(c.count);
        const std::vector<std::uint8_t> bytes = crafted(h, &d, 0, 0, std::vector<std::uint8_t>(c.valueBytes, 0x40));
        StreamMem s;
        s.Attach(const_cast<std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
        ReferenceSpectrum r;
        EXPECT_FALSE(r.Load(s, nullptr)) << c.count;
        EXPECT_EQ(r.GetLineCount(), 0u);
        EXPECT_NE(s.error, NoError);
    }
    // A value record cut inside its value.
    RecordHeader h;
    const std::vector<std::uint8_t> bytes = crafted(h, &d, 0, 0, {1, 2, 3});
    StreamMem s;
    s.Attach(const_cast<std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
    ReferenceValue v;
    EXPECT_FALSE(v.Load(s, nullptr));
}

// --- the references file

class ReferencesFile : public testsupport::TempDirTest {
protected:
    std::wstring Path() const { return P(L"references"); }

    // Records of keys 7, 2, 5 (values = key) written in that order.
    std::vector<std::int64_t> WriteThree() {
        const DataCellTypeParam d = make_definition(1);
        ReferenceFile f;
        EXPECT_TRUE(f.Create(Path().c_str()));
        std::vector<std::int64_t> offsets;
        for (std::int32_t key : {7, 2, 5}) {
            Stream* s = nullptr;
            EXPECT_TRUE(f.BeginRecord(key, s));
            offsets.push_back(s->GetPosition());
            EXPECT_TRUE(write_reference_value(*s, key, kTime, 0.0, &d));
        }
        EXPECT_TRUE(f.Finish());
        return offsets;
    }
};

TEST_F(ReferencesFile, IndexInKeyOrderAfterTheRecords) {
    const std::vector<std::int64_t> offsets = WriteThree();
    const std::string bytes = Read("references");
    ASSERT_GE(bytes.size(), 8u + 36u);
    const std::int64_t p = block_detail::Decode<std::int64_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()));
    EXPECT_EQ(p, static_cast<std::int64_t>(bytes.size()) - 36);
    const std::int32_t keys[] = {2, 5, 7};
    const std::int64_t expected[] = {offsets[1], offsets[2], offsets[0]};
    for (int i = 0; i < 3; ++i) {
        const auto* e = reinterpret_cast<const std::uint8_t*>(bytes.data() + p + 12 * i);
        EXPECT_EQ(block_detail::Decode<std::int32_t>(e), keys[i]);
        EXPECT_EQ(block_detail::Decode<std::int64_t>(e + 4), expected[i]);
    }

    ReferenceFile f;
    ASSERT_TRUE(f.Open(Path().c_str()));
    EXPECT_EQ(f.GetIndex().size(), 3u);
    for (std::int32_t key : {5, 7, 2}) {
        Stream* s = nullptr;
        ASSERT_TRUE(f.FindRecord(key, s));
        ReferenceValue v;
        ASSERT_TRUE(v.Load(*s, nullptr));
        EXPECT_EQ(v.value, key);
    }
    Stream* s = nullptr;
    EXPECT_FALSE(f.FindRecord(3, s));
    f.Close();
    EXPECT_FALSE(f.FindRecord(5, s));
}

TEST_F(ReferencesFile, DuplicateKeysAndClosedFiles) {
    ReferenceFile f;
    Stream* s = nullptr;
    EXPECT_FALSE(f.BeginRecord(1, s));  // not open
    ASSERT_TRUE(f.Create(Path().c_str()));
    ASSERT_TRUE(f.BeginRecord(1, s));
    ASSERT_TRUE(write_reference_value(*s, 1.0, kTime, 0.0, &default_definition));
    const auto before = f.GetIndex();
    EXPECT_FALSE(f.BeginRecord(1, s));
    EXPECT_EQ(f.GetIndex(), before);
    EXPECT_FALSE(f.FindRecord(1, s));  // open for writing, not for reading
    ASSERT_TRUE(f.Finish());
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.Create(P(L"missing/references").c_str()));
    EXPECT_FALSE(f.Open(P(L"nothing").c_str()));
}

TEST_F(ReferencesFile, EmptyAndDamagedIndexes) {
    auto le64 = [](std::int64_t v) {
        std::string s(8, '\0');
        block_detail::Encode(v, reinterpret_cast<std::uint8_t*>(s.data()));
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"no records", le64(8), true},
        {"short head", std::string(5, '\0'), false},
        {"never finished", le64(0) + std::string(40, 'x'), false},
        {"index past the end", le64(9), false},
        {"negative index", le64(-8), false},
        {"entry cut short", le64(8) + std::string(13, '\0'), false},
    };
    for (const Case& c : cases) {
        Put("references", c.bytes);
        ReferenceFile f;
        EXPECT_EQ(f.Open(Path().c_str()), c.ok) << c.what;
        EXPECT_TRUE(f.GetIndex().empty()) << c.what;
        EXPECT_EQ(f.IsOpen(), c.ok) << c.what;
    }
    // A later entry of a key replaces an earlier one; an offset outside the
    // records is refused when the record is asked for.
    std::string twice = le64(8 + 8);
    twice += std::string(8, '\0');
    for (std::int64_t offset : {8, 99}) {
        std::string e(12, '\0');
        block_detail::Encode(std::int32_t{4}, reinterpret_cast<std::uint8_t*>(e.data()));
        block_detail::Encode(offset, reinterpret_cast<std::uint8_t*>(e.data() + 4));
        twice += e;
    }
    Put("references", twice);
    ReferenceFile f;
    ASSERT_TRUE(f.Open(Path().c_str()));
    ASSERT_EQ(f.GetIndex().size(), 1u);
    EXPECT_EQ(f.GetIndex().at(4), 99);
    Stream* s = nullptr;
    EXPECT_FALSE(f.FindRecord(4, s));
    EXPECT_EQ(f.GetError(), CorruptedData);
}

TEST_F(ReferencesFile, RandomDamageNeverBreaksTheReader) {
    WriteThree();
    const std::string good = Read("references");
    std::mt19937 rng(20261217);
    for (int round = 0; round < 400; ++round) {
        std::string bytes = good;
        const int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = rng() % bytes.size();
            switch (rng() % 4) {
                case 0: bytes[at] = static_cast<char>(rng()); break;
                case 1: bytes[at] = static_cast<char>(0xff); break;
                case 2: bytes.resize(at); break;
                default: bytes.insert(at, 1, static_cast<char>(rng())); break;
            }
            if (bytes.empty()) bytes.push_back('\0');
        }
        Put("references", bytes);
        ReferenceFile f;
        if (!f.Open(Path().c_str())) continue;
        for (const auto& [key, offset] : std::map<std::int32_t, std::int64_t>(f.GetIndex())) {
            Stream* s = nullptr;
            if (!f.FindRecord(key, s)) continue;
            ReferenceValue v;
            (void)v.Load(*s, &default_definition);
            ReferenceSpectrum r;
            if (f.FindRecord(key, s)) (void)r.Load(*s, &default_definition);
        }
    }
}
