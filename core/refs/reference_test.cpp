#include "core/refs/reference.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "core/defs/definition_builders.h"
#include "core/io/block.h"
#include "testsupport/byte_mutator.h"
#include "core/io/stream.h"
#include "core/refs/reference_file.h"
#include "core/sensors/sensor.h"
#include "testsupport/source_dir.h"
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
    // More values than the definition counts is no record of it either.
    s.error = NoError;
    const std::vector<double> tooMany = ramp(d.GetValueCount() + 1);
    const std::vector<float> floatsTooMany(tooMany.begin(), tooMany.end());
    EXPECT_FALSE(write_reference_spectrum(s, tooMany, kTime, 0.0, &d));
    EXPECT_FALSE(write_reference_spectrum_floats(s, floatsTooMany, kTime, 0.0, &d));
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
        EXPECT_EQ(s.error, CorruptedData) << c.count;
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

// Counts that no file of this size can hold fail with CorruptedData before
// anything is sized, read from a real file as the project reads them.
TEST_F(ReferencesFile, HugeCountsInASmallFileFailAtOnce) {
    const DataCellTypeParam d = spectrum();
    for (std::int32_t count : {-1, INT32_MAX}) {
        RecordHeader h;
        h.SetValueCount(count);
        std::vector<std::uint8_t> bytes = crafted(h, &d, 0, 0, {});
        ASSERT_LT(bytes.size(), 300u);
        bytes.resize(300, 0x41);
        Put("record", std::string(bytes.begin(), bytes.end()));
        for (bool floats : {false, true}) {
            StreamFileBuffered f;
            ASSERT_TRUE(f.OpenRead(P(L"record").c_str()));
            ReferenceSpectrum r;
            EXPECT_FALSE(floats ? r.LoadFloats(f, nullptr) : r.Load(f, nullptr)) << count;
            EXPECT_EQ(f.error, CorruptedData) << count;
            EXPECT_EQ(r.values.capacity(), 0u) << count;
        }
    }
}

TEST_F(ReferencesFile, NoRecordsIsEightBytesHoldingEight) {
    ReferenceFile f;
    ASSERT_TRUE(f.Create(Path().c_str()));
    ASSERT_TRUE(f.Finish());
    const std::string bytes = Read("references");
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(block_detail::Decode<std::int64_t>(reinterpret_cast<const std::uint8_t*>(bytes.data())), 8);
    ASSERT_TRUE(f.Open(Path().c_str()));
    EXPECT_TRUE(f.GetIndex().empty());
    Stream* s = nullptr;
    EXPECT_FALSE(f.FindRecord(0, s));
}

// The independent reader in testdata/ decodes a references file of three
// spectra written by keys 7, 2, 5. It runs where python3 is installed (CI has
// it) and is skipped elsewhere.
class ReferencesStructCheck : public ReferencesFile {
protected:
    void SetUp() override {
        ReferencesFile::SetUp();
        if (std::system("python3 -c 'import json, struct' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "python3 with json and struct is not installed";
        tool_ = testsupport::source_dir() / "core/refs/testdata/references_struct.py";
        ASSERT_TRUE(std::filesystem::exists(tool_)) << tool_;
    }
    bool Dump(Json::Value& out) {
        const std::string command = "python3 '" + tool_.string() + "' dump '" + N("references").string() + "'";
        std::FILE* p = ::popen(command.c_str(), "r");
        if (p == nullptr) return false;
        std::string text;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
        if (::pclose(p) != 0) return false;
        return Json::Reader().parse(text, out);
    }
    std::filesystem::path tool_;
};

namespace {
std::string bits_hex(double x) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(x)));
    return text;
}
}  // namespace

TEST_F(ReferencesStructCheck, TheToolReadsEveryFieldAndWeReadTheValuesBack) {
    const DataCellTypeParam d = spectrum();
    const std::int32_t n = d.GetValueCount();
    ASSERT_GE(n, 8);
    // Values that a lossy path would change: signed zero, a NaN payload, a
    // subnormal, infinities and the no-value marker.
    auto valuesOf = [n](std::int32_t key) {
        std::vector<double> v = ramp(n, key);
        v[0] = -0.0;
        v[1] = std::bit_cast<double>(0x7ff800000000abcdull);
        v[2] = std::numeric_limits<double>::denorm_min();
        v[3] = -std::numeric_limits<double>::infinity();
        v[4] = DBL_MAX;
        return v;
    };
    const std::int32_t keys[] = {7, 2, 5};
    std::map<std::int32_t, std::int64_t> offsets;
    {
        ReferenceFile f;
        ASSERT_TRUE(f.Create(Path().c_str()));
        for (std::int32_t key : keys) {
            Stream* s = nullptr;
            ASSERT_TRUE(f.BeginRecord(key, s));
            offsets[key] = s->GetPosition();
            const FILETIME t = host::u64_to_filetime(0x01d9000000000000ull + static_cast<std::uint64_t>(key));
            ASSERT_TRUE(write_reference_spectrum(*s, valuesOf(key), t, 100.0 + key, &d));
        }
        ASSERT_TRUE(f.Finish());
    }
    const std::string bytes = Read("references");
    const std::int64_t recordsEnd = offsets[5] + (offsets[5] - offsets[2]);  // three records of one size
    EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), recordsEnd + 36);

    Json::Value j;
    ASSERT_TRUE(Dump(j));
    EXPECT_EQ(j["size"].asInt64(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(j["indexPosition"].asInt64(), recordsEnd);
    ASSERT_EQ(j["index"].size(), 3u);
    ASSERT_EQ(j["records"].size(), 3u);
    const std::int32_t sorted[] = {2, 5, 7};
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        const std::int32_t key = sorted[i];
        EXPECT_EQ(j["index"][i]["key"].asInt(), key);
        EXPECT_EQ(j["index"][i]["offset"].asInt64(), offsets[key]);
        const Json::Value& r = j["records"][i];
        EXPECT_EQ(r["cellId"].asInt(), 0);
        EXPECT_EQ(r["time"].asUInt64(), 0x01d9000000000000ull + static_cast<std::uint64_t>(key));
        EXPECT_EQ(r["secondTime"].asUInt64(), r["time"].asUInt64());
        EXPECT_EQ(r["definitionFollows"].asInt(), 1);
        EXPECT_EQ(r["sensorFollows1"].asInt(), 0);
        EXPECT_EQ(r["sensorFollows2"].asInt(), 0);
        EXPECT_EQ(r["headerValue"].asDouble(), 100.0 + key);
        EXPECT_EQ(r["valueCount"].asInt(), n);
        EXPECT_EQ(r["valueFormat"].asInt(), 1);
        EXPECT_TRUE(r["otherHeaderBytesZero"].asBool());
        EXPECT_EQ(r["definitionLength"].asUInt(), DataCellTypeParam(d).GetStoredSize());
        EXPECT_EQ(r["definitionType"].asInt(), d.type);
        EXPECT_EQ(r["sensorBlocks"].size(), 0u);
        EXPECT_EQ(r["valueKind"].asString(), "doubles");
        const std::vector<double> v = valuesOf(key);
        ASSERT_EQ(r["values"].size(), v.size());
        for (Json::ArrayIndex k = 0; k < v.size(); ++k) EXPECT_EQ(r["values"][k].asString(), bits_hex(v[k])) << k;
    }

    ReferenceFile f;
    ASSERT_TRUE(f.Open(Path().c_str()));
    Stream* s = nullptr;
    ASSERT_TRUE(f.FindRecord(5, s));
    ReferenceSpectrum r;
    ASSERT_TRUE(r.Load(*s, nullptr));
    const std::vector<double> v = valuesOf(5);
    ASSERT_EQ(r.values.size(), v.size());
    EXPECT_EQ(std::memcmp(r.values.data(), v.data(), v.size() * sizeof(double)), 0);
    EXPECT_EQ(r.header.GetSpeed(), 105.0);
    f.Close();
    EXPECT_FALSE(f.IsOpen());
}

// Mutated files through Open, FindRecord and every loader. K2_FUZZ_SECONDS
// sets the time per run (a minute for a long check).
TEST_F(ReferencesFile, MutatedFilesThroughEveryReader) {
    const DataCellTypeParam d = spectrum();
    const DataCellTypeParam one = make_definition(1);
    {
        ReferenceFile f;
        ASSERT_TRUE(f.Create(Path().c_str()));
        Stream* s = nullptr;
        ASSERT_TRUE(f.BeginRecord(3, s) && write_reference_spectrum(*s, ramp(d.GetValueCount()), kTime, 1.0, &d));
        const std::vector<double> r = ramp(d.GetValueCount());
        const std::vector<float> floats(r.begin(), r.end());
        ASSERT_TRUE(f.BeginRecord(1, s) && write_reference_spectrum_floats(*s, floats, kTime, 1.0, &d));
        ASSERT_TRUE(f.BeginRecord(9, s) && write_reference_value(*s, 2.5, kTime, 1.0, &one));
        ASSERT_TRUE(f.Finish());
    }
    const std::string good = Read("references");
    const fuzzing::Bytes seed(good.begin(), good.end());
    const long runs = fuzzing::run_mutations({seed}, [&](const fuzzing::Bytes& b) {
        Put("references", std::string(b.begin(), b.end()));
        ReferenceFile f;
        if (!f.Open(Path().c_str())) return f.GetIndex().empty();
        for (const auto& entry : std::map<std::int32_t, std::int64_t>(f.GetIndex())) {
            Stream* s = nullptr;
            ReferenceSpectrum sp;
            if (f.FindRecord(entry.first, s) && sp.Load(*s, &d) && sp.values.size() * 8 > b.size()) return false;
            if (f.FindRecord(entry.first, s) && sp.LoadFloats(*s, nullptr) && sp.values.size() * 4 > b.size())
                return false;
            ReferenceValue value;
            if (f.FindRecord(entry.first, s)) (void)value.Load(*s, &one);
        }
        return true;
    });
    EXPECT_GT(runs, 0);
}
