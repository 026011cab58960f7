#include "measure/engine/mavel_meas_pair.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "core/buffers/data_buffer.h"
#include "core/buffers/result_record_test_util.h"
#include "core/buffers/single_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"

using namespace k2210;

namespace {

struct MavelMeasPairTest : ::testing::Test {
    void SetUp() override { pair.Build(2); }

    // One overall value as the engine stores it, with its own record time.
    void Store(double value) {
        DataBuffer* b = pair.OverallBuffer();
        auto* stat = dynamic_cast<DataBufferStatic*>(b);
        ASSERT_NE(stat, nullptr);
        b->Lock();
        stat->SetValue(0, value);
        RecordHeader h = result_record_testing::reading(b->GetCellNumber(), ++time, 1);
        h.SetSecondTime(time);  // the block time, as the processors stamp it
        const bool ok = b->BeginRecord(h, true, true);
        b->Unlock();
        ASSERT_TRUE(ok);
    }

    MavelMeasPair pair;
    std::uint64_t time = 130000000000000000ull;
};

TEST(MavelMeasPair, TwoMeasurementsOfTheChannelInAccelerationWithTheModulesSettings) {
    const CellRecord overall = MavelMeasPair::OverallNode(3);
    EXPECT_EQ(overall.GetKind(), Measurement);
    EXPECT_EQ(overall.payload.measurement.valid, 1);
    const DataCellTypeParam& o = overall.payload.measurement.definition;
    EXPECT_EQ(o.type, DataTypeStat);
    EXPECT_EQ(o.subtype, 0);
    EXPECT_EQ(o.params.stat.size, 88u);
    EXPECT_EQ(o.params.stat.detect, 0);
    EXPECT_EQ(o.params.stat.fmin, 500.0f);
    EXPECT_EQ(o.params.stat.fmax, 25600.0f);
    EXPECT_EQ(o.params.stat.channel, 3);
    EXPECT_EQ(o.params.stat.samples, 65536u);
    EXPECT_EQ(o.params.stat.unit, units::G);
    EXPECT_EQ(o.params.stat.avgnum, 1u);

    const DataCellTypeParam& s = MavelMeasPair::SpectrumNode(3).payload.measurement.definition;
    EXPECT_EQ(s.type, DataTypeSpec);
    EXPECT_EQ(s.params.spec.size, 124u);
    EXPECT_EQ(s.params.spec.fmin, 10.0f);
    EXPECT_EQ(s.params.spec.fmax, 25600.0f);
    EXPECT_EQ(s.params.spec.lines, 25600u);
    EXPECT_EQ(s.params.spec.channel, 3);
    EXPECT_EQ(s.params.spec.unit, units::G);
    EXPECT_EQ(s.params.spec.avgnum, 1u);
    // What the module leaves alone keeps the type's defaults.
    EXPECT_EQ(s.params.spec.fcenter, make_definition(DataTypeSpec).params.spec.fcenter);
}

TEST_F(MavelMeasPairTest, BuffersInEngineOrderAndTheChannelTheyWereBuiltFor) {
    std::vector<DataBuffer*> buffers{nullptr};
    pair.GetBuffers(buffers);
    ASSERT_EQ(buffers.size(), 2u);
    EXPECT_EQ(buffers[0], pair.OverallBuffer());
    EXPECT_EQ(buffers[1], pair.SpectrumBuffer());
    EXPECT_NE(dynamic_cast<DataBufferStatic*>(buffers[0]), nullptr);
    EXPECT_NE(dynamic_cast<DataBufferSpec*>(buffers[1]), nullptr);
    EXPECT_TRUE(pair.IsChannel(2));
    EXPECT_FALSE(pair.IsChannel(0));
}

TEST_F(MavelMeasPairTest, TheFirstPositiveValueIsTheReference) {
    for (double v : {0.0, 0.0, 2.5, 3.0}) {
        Store(v);
        pair.ClearNewValue();
        pair.Poll();
        EXPECT_TRUE(pair.HasNewValue());
        EXPECT_TRUE(pair.HasValue());
        EXPECT_EQ(pair.Current(), v);
    }
    EXPECT_EQ(pair.Reference(), 2.5);
    EXPECT_EQ(pair.Current(), 3.0);

    // No newer record: nothing changes.
    pair.ClearNewValue();
    pair.Poll();
    EXPECT_FALSE(pair.HasNewValue());
    EXPECT_EQ(pair.Reference(), 2.5);
    EXPECT_EQ(pair.Current(), 3.0);

    // A restart forgets everything; the next positive value is the new reference.
    pair.Restart();
    EXPECT_EQ(pair.Reference(), 0.0);
    EXPECT_FALSE(pair.HasValue());
    Store(4.0);
    pair.Poll();
    Store(5.0);
    pair.Poll();
    EXPECT_EQ(pair.Reference(), 4.0);
    EXPECT_EQ(pair.Current(), 5.0);

    // A reading that carries the no-value mark is none: the next value becomes the reference.
    Store(DBL_MAX);
    pair.Poll();
    EXPECT_FALSE(pair.HasValue());
    EXPECT_EQ(pair.Reference(), 0.0);
    Store(6.0);
    pair.Poll();
    EXPECT_EQ(pair.Reference(), 6.0);
}

}  // namespace
