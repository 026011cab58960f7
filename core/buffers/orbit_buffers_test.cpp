#include "core/buffers/orbit_buffers.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <random>
#include <tuple>

#include <json/json.h>

#include <gtest/gtest.h>

#include "core/buffers/result_record_test_util.h"
#include "core/defs/definition_builders.h"
#include "testsupport/byte_mutator.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;
using namespace result_record_testing;

namespace {

Sensor probe_at(float angle) {
    Sensor s;
    s.angle = angle;
    return s;
}

// An orbit buffer of `n` samples with the probes at angles a and b.
std::unique_ptr<DataBuffer> orbit(std::int32_t n, float a, float b) {
    CellRecord node = cell(1, make_definition(DataTypeOrbit));
    auto buffer = create_cell_buffer(&node, nullptr);
    buffer->SetSensor(0, probe_at(a));
    buffer->SetSensor(1, probe_at(b));
    buffer->GetHeader().SetValueCount(n);
    buffer->Resize(static_cast<std::uint32_t>(n));
    return buffer;
}

class OrbitFiles : public testsupport::TempDirTest {};

void fill_forbit(DataBufferFOrbit& f, double base) {
    for (int i = 0; i < DataBufferFOrbit::kOrders; ++i) {
        f.GetAmplitude1()[i] = base + i;
        f.GetPhase1()[i] = 10.0 * i;
        f.GetAmplitude2()[i] = base + 100 + i;
        f.GetPhase2()[i] = -10.0 * i;
    }
}

}  // namespace

TEST(OrbitBuffer, CorrectedAxesFollowTheCurrentProbeAngles) {
    auto buffer = orbit(2, 0.0f, 90.0f);
    ASSERT_EQ(buffer->GetSensor(1).GetAngle(), 90.0f) << "the orbit definition has two probe channels";
    auto* o = dynamic_cast<DataBufferOrbit*>(buffer.get());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetComponentIds(), (std::vector<std::uint32_t>{4, 5, 2, 3}));
    EXPECT_EQ(o->GetKind(), AxisTime);
    o->GetChannel1()[0] = 1.0;
    o->GetChannel2()[0] = 0.0;
    o->GetChannel1()[1] = DBL_MAX;  // a missing sample
    o->GetChannel2()[1] = 0.5;
    o->Refresh();
    EXPECT_NEAR(o->GetX()[0], 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(o->GetY()[0], -1.0);
    EXPECT_EQ(o->GetX()[1], DBL_MAX);
    EXPECT_EQ(o->GetY()[1], DBL_MAX);
    EXPECT_EQ(o->GetData(), o->GetX());
    EXPECT_EQ(o->GetMax(), DBL_MAX);  // the markers count as they are
    EXPECT_DOUBLE_EQ(o->GetMin(), -1.0);
    EXPECT_EQ(o->GetAxisLength(), 2);
    EXPECT_EQ(o->GetArrayCount(true), 4u);  // two channels, then X and Y

    // Both probes at 45 degrees: no geometry, every corrected sample no value.
    o->SetSensor(1, probe_at(45.0f));
    o->SetSensor(0, probe_at(45.0f));
    o->GetChannel1()[1] = 2.0;
    o->Refresh();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(o->GetX()[i], DBL_MAX);
    EXPECT_EQ(o->GetMax(), DBL_MAX);
    // An angle outside -360..360 and a probe without an angle are no geometry either.
    for (const float bad : {400.0f, FLT_MAX}) {
        o->SetSensor(0, probe_at(bad));
        o->SetSensor(1, probe_at(90.0f));
        o->Refresh();
        EXPECT_EQ(o->GetY()[0], DBL_MAX) << bad;
    }
}

TEST(OrbitBuffer, CompactItemsHoldFlagAndSampleOfEachChannel) {
    auto buffer = orbit(3, 0.0f, 90.0f);
    auto* o = dynamic_cast<DataBufferOrbit*>(buffer.get());
    for (int i = 0; i < 3; ++i) {
        o->GetChannel1()[i] = 1.0 + i;
        o->GetChannel2()[i] = -1.0 - i;
        o->GetFlags()[i] = static_cast<std::uint8_t>(10 + i);
    }
    auto compact = create_old_data_buffer(DataTypeOrbit, 0);
    o->ExportValues(*compact);
    ASSERT_EQ(compact->GetByteSize(), 54u);
    const std::uint8_t* b = compact->GetData();
    EXPECT_EQ(b[9 * 1], 11);
    EXPECT_EQ(get_double(b + 9 * 1 + 1), 2.0);
    EXPECT_EQ(b[9 * 4], 11);
    EXPECT_EQ(get_double(b + 9 * 4 + 1), -2.0);

    auto other = orbit(1, 0.0f, 90.0f);
    other->ImportValues(*compact);
    EXPECT_EQ(other->GetValueCount(), 3);
    auto* p = dynamic_cast<DataBufferOrbit*>(other.get());
    EXPECT_EQ(p->GetChannel2()[2], -3.0);
    EXPECT_EQ(p->GetFlags()[2], 12);
}

TEST(OrbitBuffer, RecordsReadBackAndAShortRecordShowsNoValue) {
    MemRecords file(make_definition(DataTypeOrbit));
    auto* w = dynamic_cast<DataBufferOrbit*>(file.writer.get());
    w->Resize(4);
    for (int r = 0; r < 2; ++r) {
        for (int i = 0; i < 4; ++i) {
            w->GetChannel1()[i] = r * 10 + i;
            w->GetChannel2()[i] = -(r * 10 + i);
            w->GetFlags()[i] = static_cast<std::uint8_t>(r);
        }
        ASSERT_EQ(w->GetByteSize(4), 68);
        ASSERT_TRUE(w->BeginRecord(reading(1, 100 + r, 4), true, true));
    }
    auto reader = file.Reader();
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->GetRecordCount(), 2);
    auto* o = dynamic_cast<DataBufferOrbit*>(reader.get());
    ASSERT_TRUE(reader->SelectRecord(0));
    EXPECT_EQ(o->GetChannel2()[3], -3.0);
    ASSERT_TRUE(reader->SelectRecord(1));
    EXPECT_EQ(o->GetChannel1()[2], 12.0);
    EXPECT_EQ(o->GetFlags()[0], 1);
    ASSERT_TRUE(reader->SelectRecord(0));
    // The second record loses its last bytes: it reads as no value, never
    // as the record shown before.
    file.bytes.resize(file.bytes.size() - 3);
    EXPECT_FALSE(reader->SelectRecord(1));
    EXPECT_FALSE(reader->HasValue());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o->GetChannel1()[i], DBL_MAX);
    reader->AttachStream(nullptr);

    // Counts that their record's stored bytes cannot hold are damage (code
    // 20) before they size anything: 4 samples in 67 bytes, 11 orders in 351.
    for (const auto& [type, count, size] : {std::tuple{DataTypeOrbit, 4, 67}, std::tuple{DataTypeForbit, 11, 351}}) {
        const DataCellTypeParam d = make_definition(type);
        MemoryFile damaged;
        damaged.AddRaw(d, reading(1, 5, count), std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0));
        CellRecord node = cell(1, d);
        auto b = create_cell_buffer(&node, nullptr);
        ASSERT_TRUE(b->AttachStream(&damaged.s, true));
        ASSERT_EQ(b->GetRecordCount(), 1);
        EXPECT_FALSE(b->SelectRecord(0)) << type;
        EXPECT_EQ(damaged.s.error, StructSizeError) << type;
        b->AttachStream(nullptr);
    }
}

TEST(FOrbitBuffer, ValuesScalarsAndLargestAmplitude) {
    CellRecord node = cell(1, make_definition(DataTypeForbit));
    auto buffer = create_cell_buffer(&node, nullptr);
    auto* f = dynamic_cast<DataBufferFOrbit*>(buffer.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetComponentIds(), (std::vector<std::uint32_t>{7, 9, 7, 9}));
    EXPECT_EQ(f->GetKind(), AxisOrder);
    EXPECT_EQ(f->GetValueCount(), 11);
    EXPECT_EQ(f->GetByteSize(11), 352);
    EXPECT_EQ(f->GetScalarCount(), 88u);
    EXPECT_EQ(f->GetAxisLength(), 0);
    // Reset state: all no value, and then the largest amplitude is 1.
    EXPECT_EQ(f->GetPhase2()[10], DBL_MAX);
    f->Refresh();
    EXPECT_EQ(f->GetLargestAmplitude(), 1.0);
    for (int i = 0; i < 11; ++i) f->GetAmplitude1()[i] = 0.0;
    f->Refresh();
    EXPECT_EQ(f->GetLargestAmplitude(), 1.0);
    f->GetAmplitude2()[4] = 7.5;
    f->Refresh();
    EXPECT_EQ(f->GetLargestAmplitude(), 7.5);

    // Statistics: eight columns per order slot; slot 1 in 8..15.
    fill_forbit(*f, 1.0);
    f->GetPhase2()[3] = DBL_MAX;
    f->ResetStatistics(1, 10, 0);
    f->UpdateStatistics();
    const StatAccumulator::Row* row = f->GetStatistics()->GetRow(0);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->values.size(), 88u);
    EXPECT_EQ(row->values[8], 2.0);
    EXPECT_EQ(row->values[9], 10.0);
    EXPECT_DOUBLE_EQ(row->values[10], 2.0 * std::cos(10.0 * M_PI / 180));
    EXPECT_DOUBLE_EQ(row->values[11], 2.0 * std::sin(10.0 * M_PI / 180));
    EXPECT_EQ(row->values[12], 102.0);
    EXPECT_DOUBLE_EQ(row->values[15], 102.0 * std::sin(-10.0 * M_PI / 180));
    EXPECT_EQ(row->values[8 * 3 + 6], DBL_MAX);  // phase no value: no real part
    EXPECT_EQ(row->values[8 * 3 + 7], DBL_MAX);

    // Compact: 11 groups of amplitude 1, phase 1, amplitude 2, phase 2.
    auto compact = create_old_data_buffer(DataTypeForbit, 0);
    f->ExportValues(*compact);
    EXPECT_EQ(get_double(compact->GetData() + 32 * 2 + 16), 103.0);
    auto other = create_cell_buffer(&node, nullptr);
    other->ImportValues(*compact);
    EXPECT_EQ(dynamic_cast<DataBufferFOrbit*>(other.get())->GetPhase1()[5], 50.0);
}

TEST(FOrbitBuffer, RecordsSummaryAndUnreadableRecords) {
    MemRecords file(make_definition(DataTypeForbit));
    auto* w = dynamic_cast<DataBufferFOrbit*>(file.writer.get());
    for (int r = 0; r < 3; ++r) {
        fill_forbit(*w, 1000.0 * r);
        ASSERT_TRUE(w->BeginRecord(reading(1, 100 + r, 11), true, true));
    }
    auto reader = file.Reader();
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->GetRecordCount(), 3);
    auto* f = dynamic_cast<DataBufferFOrbit*>(reader.get());
    ASSERT_TRUE(reader->SelectRecord(2));
    EXPECT_EQ(f->GetAmplitude1()[0], 2000.0);
    EXPECT_EQ(f->GetPhase2()[10], -100.0);
    reader->ResetSummary(0);
    EXPECT_EQ(reader->GetSummaryCount(), 3u);
    EXPECT_EQ(reader->GetSummaryColumn(8 * 10 + 4)[1], 1110.0);

    // The last record cut short: no value shown, and the summary leaves it out.
    file.bytes.resize(file.bytes.size() - 8);
    EXPECT_FALSE(reader->SelectRecord(2));
    EXPECT_EQ(f->GetAmplitude1()[0], DBL_MAX);
    reader->ResetSummary(0);
    EXPECT_EQ(reader->GetSummaryCount(), 2u);
    reader->AttachStream(nullptr);
}

// The value part of a filtered orbit as the decoder from the layout reads it,
// and the corrected orbit against numpy over random geometries.
TEST_F(OrbitFiles, ResultsMatchTheIndependentDecoder) {
    BlockDecoder structs(false);
    if (!structs.Available()) GTEST_SKIP() << "no python3";
    CellRecord node = cell(1, make_definition(DataTypeForbit));
    auto buffer = create_cell_buffer(&node, nullptr);
    auto* f = dynamic_cast<DataBufferFOrbit*>(buffer.get());
    fill_forbit(*f, 0.25);
    f->GetPhase1()[7] = DBL_MAX;
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    ASSERT_EQ(f->WriteValues(s), 352);
    s.Detach();
    Put("forbit.bin", std::string(bytes.begin(), bytes.end()));
    std::string text;
    ASSERT_TRUE(structs.Run("forbit '" + N("forbit.bin").string() + "'", text)) << text;
    Json::Value j;
    ASSERT_TRUE(Json::Reader().parse(text, j)) << text;
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(j["amplitude1"][i].asDouble(), f->GetAmplitude1()[i]);
        EXPECT_EQ(j["phase1"][i].asDouble(), f->GetPhase1()[i]);
        EXPECT_EQ(j["amplitude2"][i].asDouble(), f->GetAmplitude2()[i]);
        EXPECT_EQ(j["phase2"][i].asDouble(), f->GetPhase2()[i]);
    }

    BlockDecoder numpy(true);
    if (!numpy.Available()) GTEST_SKIP() << "no python3 with numpy";
    std::mt19937 rng(28);
    std::uniform_real_distribution<double> angle(-360.0, 360.0), sample(-5.0, 5.0);
    std::vector<double> rows;
    while (rows.size() < 6 * 400) {
        const float a = static_cast<float>(angle(rng)), b = static_cast<float>(angle(rng));
        if (std::fabs(std::sin((double{a} - b) * M_PI / 180)) < 0.5) continue;
        auto o = orbit(1, a, b);
        auto* ob = dynamic_cast<DataBufferOrbit*>(o.get());
        ob->GetChannel1()[0] = sample(rng);
        ob->GetChannel2()[0] = sample(rng);
        ob->Refresh();
        ASSERT_NE(ob->GetX()[0], DBL_MAX);
        for (double v :
             {double{a}, double{b}, ob->GetChannel1()[0], ob->GetChannel2()[0], ob->GetX()[0], ob->GetY()[0]})
            rows.push_back(v);
    }
    std::ofstream(N("orbit.bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(rows.data()), static_cast<std::streamsize>(8 * rows.size()));
    text.clear();
    ASSERT_TRUE(numpy.Run("orbit '" + N("orbit.bin").string() + "'", text)) << text;
    ASSERT_TRUE(Json::Reader().parse(text, j)) << text;
    EXPECT_EQ(j["rows"].asInt(), 400);
    EXPECT_GE(j["minAbsS"].asDouble(), 0.5);
    EXPECT_LE(j["maxDiff"].asDouble(), 1e-12);
}

// Damaged orbit and filtered-orbit data files: every read works or fails
// cleanly, never reading or allocating beyond the record.
TEST(OrbitBuffers, FuzzedRecordsFailCleanly) {
    for (const int type : {DataTypeOrbit, DataTypeForbit}) {
        MemRecords file(make_definition(type));
        file.writer->Resize(16);
        for (int r = 0; r < 3; ++r) {
            if (type == DataTypeForbit)
                fill_forbit(*dynamic_cast<DataBufferFOrbit*>(file.writer.get()), r);
            else
                for (int i = 0; i < 16; ++i) file.writer->GetArray(0)[i] = r + i;
            ASSERT_TRUE(
                file.writer->BeginRecord(reading(1, 10 + r, type == DataTypeForbit ? 11 : 16), true, true));
        }
        const fuzzing::Bytes seed = file.bytes;
        const long runs = fuzzing::run_mutations({seed}, [&](const fuzzing::Bytes& input) {
            file.bytes = input;
            file.stream.Rewind();
            auto reader = file.Reader();
            if (reader == nullptr) reader = create_cell_buffer(&file.node, nullptr);
            for (int i = 0; i <= reader->GetRecordCount(); ++i) (void)reader->SelectRecord(i);
            reader->ResetSummary(0);
            reader->AttachStream(nullptr);
            return true;
        });
        EXPECT_GT(runs, 0);
    }
}
