#include "core/buffers/pelto_buffer.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include "core/buffers/result_record_test_util.h"
#include "core/buffers/single_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"

using namespace k2210;
using namespace result_record_testing;

namespace {

struct PeltoCell {
    DataCellTypeParam d = make_definition(23);
    std::unique_ptr<DataBuffer> b;
    PeltoCell() {
        CellRecord node = cell(4, d);
        b = create_cell_buffer(&node, nullptr);
    }
    DataBufferPelto& P() { return dynamic_cast<DataBufferPelto&>(*b); }
};

std::vector<std::uint8_t> block_of(DataBufferPelto& p) {
    return std::vector<std::uint8_t>(p.GetBlock(), p.GetBlock() + DataBufferPeltoVal::kBlockSize);
}

}  // namespace

TEST(PeltoBuffer, ShapePartsAndUnits) {
    PeltoCell c;
    DataBufferPelto& p = c.P();
    EXPECT_EQ(c.b->GetByteSize(0), 79);
    EXPECT_EQ(c.b->GetByteSize(4096), 79);
    ASSERT_EQ(c.b->GetResultBlocks().size(), 1u);
    EXPECT_EQ(c.b->GetResultBlocks()[0], p.GetBlock());
    EXPECT_EQ(p.GetBlockDouble(DataBufferPeltoVal::kNoValueSlot), DBL_MAX);
    EXPECT_EQ(*c.b->GetUnit(0), units::G);
    EXPECT_EQ(*c.b->GetUnit(3), units::MmPerS);

    ASSERT_NE(dynamic_cast<DataBufferStatic*>(p.GetPart(0)), nullptr);
    ASSERT_NE(dynamic_cast<DataBufferStatic*>(p.GetPart(1)), nullptr);
    ASSERT_NE(dynamic_cast<DataBufferSpec*>(p.GetPart(2)), nullptr);
    ASSERT_NE(p.GetPart(3), nullptr);
    EXPECT_TRUE(p.GetPart(3)->IsApsLike());
    EXPECT_EQ(p.GetPart(4), nullptr);
    const StatParams& vel = p.GetPart(0)->GetOwnDefinition().params.stat;
    EXPECT_EQ(vel.fmin, 10.0f);
    EXPECT_EQ(vel.fmax, 1000.0f);
    EXPECT_EQ(vel.samples, 4096u);
    EXPECT_EQ(vel.unit, units::MmPerS);
    const StatParams& acc = p.GetPart(1)->GetOwnDefinition().params.stat;
    EXPECT_EQ(acc.fmin, 500.0f);
    EXPECT_EQ(acc.fmax, 25600.0f);
    EXPECT_EQ(acc.samples, 65536u);
    EXPECT_EQ(acc.unit, units::G);
    const SpecParams& spec = p.GetPart(2)->GetOwnDefinition().params.spec;
    EXPECT_EQ(spec.fmax, 800.0f);
    EXPECT_EQ(spec.lines, 800u);
    const ApsParams& ap = p.GetPart(3)->GetOwnDefinition().params.aps;
    EXPECT_EQ(ap.unit, units::MmPerS);
    EXPECT_EQ(ap.order, 1.0f);
    EXPECT_EQ(ap.resolution, 8u);
    // Times come from the spectrum part.
    EXPECT_EQ(c.b->GetMeasurementTime(), p.GetPart(2)->GetOwnDefinition().GetMeasurementTime());
    EXPECT_EQ(c.b->GetTotalTime(0), p.GetPart(2)->GetOwnDefinition().GetTotalTime(0));
}

TEST(PeltoBuffer, FitToLines) {
    PeltoCell c;
    c.b->GetLines().assign(3, {0.0, 0.0});
    EXPECT_EQ(c.b->FitToLines({2, 5, 9}), (std::vector<double>{2, 5, 5}));
    EXPECT_EQ(c.b->FitToLines({7}), (std::vector<double>{7}));
    EXPECT_EQ(c.b->FitToLines({1, 2}), (std::vector<double>{1, 2, 2}));
    EXPECT_TRUE(c.b->FitToLines({}).empty());
    c.b->GetLines().clear();
    EXPECT_EQ(c.b->FitToLines({2, 5, 9}), (std::vector<double>{2}));
}

TEST(PeltoBuffer, ResetClearsThePartsAndTheirSpeed) {
    PeltoCell c;
    DataBufferPelto& p = c.P();
    for (int i = 0; i < 4; ++i) {
        p.GetPart(i)->BeginRecord(reading(0, 1, 1), false, false);
        p.GetPart(i)->SetFixedSpeed(true, 25.0);
    }
    p.SetBlockDouble(DataBufferPeltoVal::kVelocity, 3.5);
    c.b->Reset();
    EXPECT_EQ(p.GetBlockDouble(DataBufferPeltoVal::kVelocity), 0.0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(p.GetPart(i)->HasValue()) << i;
        EXPECT_EQ(p.GetPart(i)->GetSpeed(), 0.0) << i;
    }
}

TEST(PeltoBuffer, SyncPartsTakesChannelAndEdges) {
    PeltoCell c;
    c.d.params.pelto.channel = 2;
    c.d.params.pelto.vel_fmin = 2.0f;
    c.d.params.pelto.acc_fmin = 1000.0f;
    c.b->GetMeasRecord().definition = c.d;
    DataBufferPelto& p = c.P();
    p.SyncParts();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(*p.GetPart(i)->GetOwnDefinition().GetChannel(0), 2) << i;
    EXPECT_EQ(p.GetPart(0)->GetOwnDefinition().params.stat.fmin, 2.0f);
    EXPECT_EQ(p.GetPart(1)->GetOwnDefinition().params.stat.fmin, 1000.0f);
    EXPECT_EQ(p.GetPart(2)->GetOwnDefinition().params.spec.fmin, 2.0f);
    ASSERT_NE(p.GetPart(3)->GetStatistics(), nullptr);
    EXPECT_EQ(p.GetPart(3)->GetStatistics()->GetColumns(), 4u);
}

TEST(PeltoBuffer, CompactBlockRoundTrip) {
    PeltoCell c;
    DataBufferPelto& p = c.P();
    for (std::uint32_t i = 0; i < 79; ++i) p.GetBlock()[i] = static_cast<std::uint8_t>(3 * i + 1);
    auto compact = create_old_data_buffer(23, 0);
    ASSERT_NE(compact, nullptr);
    c.b->ExportValues(*compact);
    PeltoCell other;
    other.b->ImportValues(*compact);
    EXPECT_EQ(block_of(other.P()), block_of(p));
}

// Stored records: whole, shorter than the block, and unreadable ones, which
// show the reset block instead of the record read before; the stored bytes
// decoded independently.
TEST(PeltoBuffer, StoredRecords) {
    PeltoCell c;
    DataBufferPelto& p = c.P();
    MemoryFile f;
    ASSERT_TRUE(c.b->AttachStream(&f.s));
    p.SetBlockDouble(DataBufferPeltoVal::kAcceleration, 1.25);
    p.SetBlockDouble(DataBufferPeltoVal::kVelocity, 4.5);
    p.GetBlock()[DataBufferPeltoVal::kLevels + 2] = 200;
    p.SetBlockDouble(DataBufferPeltoVal::kVelocityLimit, 7.1);
    p.SetBlockDouble(DataBufferPeltoVal::kShare4, 0.25);
    const std::vector<std::uint8_t> written = block_of(p);
    ASSERT_TRUE(c.b->BeginRecord(reading(4, 10, 1), true, false));
    c.b->AttachStream(nullptr);
    std::vector<std::uint8_t> full(79, 0x11);
    f.AddRaw(c.d, reading(4, 20, 1), std::vector<std::uint8_t>(full.begin(), full.begin() + 40));  // 40 stored bytes
    f.AddRaw(c.d, reading(4, 30, 1), full, 79);
    const std::size_t cut = f.mem.size() - 30;  // the last record loses its tail
    ASSERT_TRUE(c.b->AttachStream(&f.s, true));
    ASSERT_EQ(c.b->GetRecordCount(), 3);

    ASSERT_TRUE(c.b->SelectRecord(0));
    EXPECT_EQ(block_of(p), written);
    const std::vector<std::uint8_t> stored = stored_block(*c.b, 0);
    ASSERT_TRUE(c.b->SelectRecord(1));
    for (int i = 0; i < 40; ++i) ASSERT_EQ(p.GetBlock()[i], 0x11) << i;
    for (int i = 40; i < 70; ++i) ASSERT_EQ(p.GetBlock()[i], 0) << i;
    EXPECT_EQ(p.GetBlockDouble(DataBufferPeltoVal::kNoValueSlot), DBL_MAX);
    EXPECT_EQ(p.GetBlock()[78], 0);

    ASSERT_TRUE(c.b->SelectRecord(0));
    f.mem.resize(cut);  // the file is cut after indexing: a short read
    EXPECT_FALSE(c.b->SelectRecord(2));
    EXPECT_FALSE(c.b->HasValue());
    EXPECT_EQ(p.GetBlockDouble(DataBufferPeltoVal::kVelocity), 0.0);
    EXPECT_EQ(p.GetBlockDouble(DataBufferPeltoVal::kNoValueSlot), DBL_MAX);
    c.b->AttachStream(nullptr);

    const BlockDecoder decoder;
    if (!decoder.Available()) GTEST_SKIP() << "python3 is not installed";
    std::string text;
    ASSERT_TRUE(decoder.Decode("pelto", stored, "", text)) << text;
    Json::Value j;
    ASSERT_TRUE(Json::Reader().parse(text, j)) << text;
    EXPECT_EQ(j["acceleration"].asDouble(), 1.25);
    EXPECT_EQ(j["velocity"].asDouble(), 4.5);
    EXPECT_EQ(j["levels"][2].asInt(), 200);
    EXPECT_EQ(j["velocityLimit"].asDouble(), 7.1);
    EXPECT_EQ(j["share4"].asDouble(), 0.25);
    EXPECT_EQ(j["noValue"].asDouble(), DBL_MAX);
    EXPECT_EQ(j["last"].asInt(), 0);
}
