#include "core/buffers/amp_phase_buffers.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>

#include "core/buffers/result_record_test_util.h"
#include "core/defs/definition_builders.h"

using namespace k2210;
using namespace result_record_testing;

namespace {

std::unique_ptr<DataBuffer> make(std::int32_t type, DataCellTypeParam* out = nullptr) {
    const DataCellTypeParam d = make_definition(type);
    if (out != nullptr) *out = d;
    CellRecord node = cell(3, d);
    return create_cell_buffer(&node, nullptr);
}

DataBufferAps& aps(const std::unique_ptr<DataBuffer>& b) { return dynamic_cast<DataBufferAps&>(*b); }

}  // namespace

TEST(ApsBuffers, FactoryShapeAndPolarToComplex) {
    auto a = make(10);
    auto s = make(33);
    ASSERT_NE(dynamic_cast<DataBufferAps*>(a.get()), nullptr);
    ASSERT_NE(dynamic_cast<DataBufferSmax*>(s.get()), nullptr);
    EXPECT_EQ(dynamic_cast<DataBufferSmax*>(a.get()), nullptr);
    for (auto* b : {a.get(), s.get()}) {
        EXPECT_EQ(b->GetKind(), AxisNone);
        EXPECT_EQ(b->GetComponentIds(), (std::vector<std::uint32_t>{7, 9, 10, 11, 12}));
        EXPECT_EQ(b->GetArrays().size(), 2u);
        EXPECT_EQ(b->GetScalarCount(), 4u);
        EXPECT_TRUE(b->HasSingleValue());
        EXPECT_TRUE(b->IsApsLike());
        for (std::int64_t n : {0, 1, 500, 1 << 30}) EXPECT_EQ(b->GetByteSize(n), 16);
    }
    double x, y;
    aps(a).PolarToComplex(2.0, 90.0, x, y);
    EXPECT_NEAR(x, 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(y, 2.0);
    aps(s).PolarToComplex(2.0, 90.0, x, y);
    EXPECT_DOUBLE_EQ(x, 2.0);
    EXPECT_NEAR(y, 0.0, 1e-15);
    for (auto [amp, ph] : {std::pair{DBL_MAX, 10.0}, std::pair{1.0, DBL_MAX}}) {
        aps(a).PolarToComplex(amp, ph, x, y);
        EXPECT_EQ(x, DBL_MAX);
        EXPECT_EQ(y, DBL_MAX);
    }
}

TEST(ApsBuffers, ResetStatisticsAndRange) {
    auto b = make(10);
    DataBufferAps& a = aps(b);
    a.SetAmplitudePhase(3.0, 45.0);
    a.Resize(500);  // nothing changes
    EXPECT_EQ(a.GetAmplitude(), 3.0);
    a.Reset();
    for (double v : {a.GetAmplitude(), a.GetPhase(), a.GetMinimum(), a.GetMaximum()}) EXPECT_EQ(v, DBL_MAX);
    b->ResetStatistics(1, 8, 0);
    ASSERT_NE(b->GetStatistics(), nullptr);
    b->UpdateStatistics();
    const StatAccumulator::Row* row = b->GetStatistics()->GetRow(0);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->values.size(), 4u);
    for (double v : row->values) EXPECT_EQ(v, DBL_MAX);

    // Minimum and maximum restart with the first average.
    RecordHeader h = reading(3, 1, 1);
    h.SetAverages(1);
    b->BeginRecord(h, false, false);
    a.UpdateMinMax(5.0);
    h.SetAverages(2);
    b->BeginRecord(h, false, false);
    a.UpdateMinMax(2.0);
    a.UpdateMinMax(7.0);
    EXPECT_EQ(a.GetMinimum(), 2.0);
    EXPECT_EQ(a.GetMaximum(), 7.0);
    h.SetAverages(1);
    b->BeginRecord(h, false, false);
    a.UpdateMinMax(4.0);
    EXPECT_EQ(a.GetMinimum(), 4.0);
    EXPECT_EQ(a.GetMaximum(), 4.0);
}

TEST(ApsBuffers, AlarmsTestTheAmplitude) {
    auto b = make(10);
    DataBufferAps& a = aps(b);
    std::uint32_t status = 0;
    EXPECT_TRUE(b->CheckAlarms(false, false, &status));  // none attached
    ValueLimits off{0, 1.0, 0.0};
    EXPECT_TRUE(b->SetAlarmLimits(&off));
    EXPECT_TRUE(b->CheckAlarms(false, false, &status));
    EXPECT_EQ(status, 0u);
    ValueLimits upper{1, 5.0, 0.0};
    b->SetAlarmLimits(&upper);
    EXPECT_FALSE(b->CheckAlarms(false, false, &status));  // no current result
    EXPECT_EQ(status, status_bits::kNoValidValue);
    b->BeginRecord(reading(3, 1, 1), false, false);
    a.SetAmplitudePhase(4.0, 170.0);
    status = 0;
    EXPECT_TRUE(b->CheckAlarms(false, false, &status));
    a.SetAmplitudePhase(6.0, 0.0);
    EXPECT_FALSE(b->CheckAlarms(false, false, &status));
    EXPECT_EQ(status, status_bits::kOutsideLimits);
    RecordHeader h = reading(3, 2, 1);
    h.SetStatus(0x4);  // a sensor-supply error
    b->BeginRecord(h, false, false);
    status = 0;
    EXPECT_FALSE(b->CheckAlarms(false, false, &status));
    EXPECT_EQ(status, status_bits::kHoldsErrors);
}

// Records keep amplitude and phase in the record index; a record with one
// value reads its phase as 0 and its entry then holds two values.
TEST(ApsBuffers, StoredRecordsSummaryAndDecoder) {
    DataCellTypeParam d;
    auto b = make(33, &d);
    MemoryFile f;
    ASSERT_TRUE(b->AttachStream(&f.s));
    aps(b).SetAmplitudePhase(2.0, 90.0);
    ASSERT_TRUE(b->BeginRecord(reading(3, 10, 1), true, false));
    b->AttachStream(nullptr);
    // The index keeps these values, not their place: the block ends the file.
    ASSERT_GE(f.mem.size(), 16u);
    const std::vector<std::uint8_t> block(f.mem.end() - 16, f.mem.end());
    f.AddRaw(d, reading(3, 20, 1), std::vector<std::uint8_t>(8, 0));  // amplitude 0 alone
    ASSERT_TRUE(b->AttachStream(&f.s, true));
    ASSERT_EQ(b->GetRecordCount(), 2);
    ASSERT_TRUE(b->SelectRecord(0));
    EXPECT_EQ(aps(b).GetAmplitude(), 2.0);
    EXPECT_EQ(aps(b).GetPhase(), 90.0);
    EXPECT_EQ(aps(b).GetMinimum(), DBL_MAX);
    ASSERT_TRUE(b->SelectRecord(1));
    EXPECT_EQ(aps(b).GetPhase(), 0.0);
    EXPECT_EQ(b->GetRecords().records[1].values.size(), 2u);
    RecordSummary entry;
    b->InitSummaryFromRecord(entry, b->GetRecords().records[1]);
    EXPECT_EQ(entry.values[1], 0.0);
    EXPECT_EQ(entry.values[2], DBL_MAX);

    // The summary: amplitude, phase and the Smax components (sine first).
    b->ResetSummary(0);
    ASSERT_EQ(b->GetSummaryCount(), 2u);
    const StatAccumulator::Row* row = b->GetSummary();
    ASSERT_EQ(row->values.size(), 4u);
    EXPECT_EQ(row->values[0], 2.0);
    EXPECT_DOUBLE_EQ(row->values[2], 2.0);
    EXPECT_NEAR(row->values[3], 0.0, 1e-15);
    b->AttachStream(nullptr);

    const BlockDecoder decoder;
    if (!decoder.Available()) GTEST_SKIP() << "python3 is not installed";
    std::string text;
    ASSERT_TRUE(decoder.Decode("aps", block, "", text)) << text;
    Json::Value j;
    ASSERT_TRUE(Json::Reader().parse(text, j)) << text;
    EXPECT_EQ(j["amplitude"].asDouble(), 2.0);
    EXPECT_EQ(j["phase"].asDouble(), 90.0);
}

TEST(ApsBuffers, SummaryConvertsToTheBufferUnit) {
    DataCellTypeParam d = make_definition(10);
    *d.UnitField() = units::MmPerS;
    CellRecord node = cell(3, d);
    auto b = create_cell_buffer(&node, nullptr);
    DataCellTypeParam stored = d;
    *stored.UnitField() = units::MPerS;
    MemoryFile f;
    std::vector<std::uint8_t> bytes(16);
    put_double(bytes.data(), 0.002);
    put_double(bytes.data() + 8, 180.0);
    f.AddRaw(stored, reading(3, 5, 1), bytes);
    ASSERT_TRUE(b->AttachStream(&f.s, true));
    b->ResetSummary(0);
    ASSERT_EQ(b->GetSummaryCount(), 1u);
    const StatAccumulator::Row* row = b->GetSummary();
    EXPECT_NEAR(row->values[0], 2.0, 1e-12);
    EXPECT_NEAR(row->values[2], -2.0, 1e-12);  // cosine first for the order component
    EXPECT_NEAR(row->values[3], 0.0, 1e-12);
    b->AttachStream(nullptr);
}

TEST(ApsBuffers, CompactBlock) {
    for (std::int32_t type : {10, 33}) {
        auto b = make(type);
        aps(b).SetAmplitudePhase(1.5, -30.0);
        auto compact = create_old_data_buffer(type, 0);
        ASSERT_NE(compact, nullptr);
        b->ExportValues(*compact);
        EXPECT_EQ(get_double(compact->GetData()), 1.5);
        EXPECT_EQ(get_double(compact->GetData() + 8), -30.0);
        auto other = make(type);
        other->ImportValues(*compact);
        EXPECT_EQ(aps(other).GetAmplitude(), 1.5);
        EXPECT_EQ(aps(other).GetPhase(), -30.0);
    }
}
