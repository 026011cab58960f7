#include "measure/processors/processor_compound.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/defs/definition_builders.h"
#include "measure/processors/processor_test_util.h"

namespace {

using processor_testing::Rig;

std::function<std::uint8_t(long long)> tacho(double f) {
    return [f](long long s) {
        const double a = std::floor(s * f / Rig::kRate), b = std::floor((s - 1) * f / Rig::kRate);
        return static_cast<std::uint8_t>(s > 0 && a != b ? 1 : 0);
    };
}

// Counts the merges.
class CountingFOrbit : public DataProcessorFOrbit {
public:
    using DataProcessorCompound::MergeWhenReady;
    void Compute() override {
        ++merges;
        DataProcessorFOrbit::Compute();
    }
    int merges = 0;
};

k2210::DataCellTypeParam forbit(std::uint8_t orders, bool half = false) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeForbit);
    d.params.forbit.unit = k2210::units::MmPerS;
    d.params.forbit.orders.highestOrder = orders;
    d.params.forbit.orders.halfOrder = half ? 1 : 0;
    d.params.forbit.channel = 0;
    d.params.forbit.channel2 = 1;
    return d;
}

struct Fixture {
    Rig rig;
    CountingFOrbit p;
    Fixture() {
        rig.table.boards[0].measPlace.trigger.trigMode = 0;
        rig.table.boards[0].measPlace.sensors[0].angle = 0.0f;
        rig.table.boards[0].measPlace.sensors[1].angle = 90.0f;
        // Channel 1: orders 1 and 2; channel 2: order 3.
        rig.signal = [](int c, double t) {
            const double th = 2.0 * M_PI * 25.0 * t;
            return c == 0 ? 2.0 * std::cos(th) + 1.0 * std::cos(2.0 * th) : 0.5 * std::cos(3.0 * th);
        };
        rig.trigger = tacho(25.0);
    }
};

// One pass: both channels' order records merge into one record; the result
// pair holds the norms over orders 1..N (N = 3, no half order).
TEST(FOrbitProcessor, MergesBothChannelsOfOnePass) {
    Fixture fx;
    ASSERT_TRUE(fx.rig.Bind(fx.p, forbit(3))) << (fx.rig.errors.empty() ? CString() : fx.rig.errors.back()).GetString();
    fx.rig.Run({&fx.p}, 0.2);
    fx.p.BeginReading(&fx.rig.modul);
    fx.rig.Run({&fx.p}, 1.0);
    auto* buf = dynamic_cast<k2210::DataBufferFOrbit*>(fx.p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    EXPECT_GE(fx.p.merges, 1);
    const double s = fx.p.AcScales()[0] / std::sqrt(2.0);
    EXPECT_NEAR(buf->GetAmplitude1()[1], 2.0 * s, 2.0 * s * 5e-3);
    EXPECT_NEAR(buf->GetAmplitude1()[2], 1.0 * s, 1.0 * s * 5e-3);
    EXPECT_NEAR(buf->GetAmplitude2()[3], 0.5 * s, 0.5 * s * 5e-3);
    EXPECT_LT(buf->GetAmplitude2()[1], 1e-2 * s);
    EXPECT_NEAR(buf->GetHeader().GetSpeed(), 25.0, 0.05);
    fx.p.Results().assign(1, ResultValue{});
    fx.p.StoreResult();
    const double* a1 = buf->GetAmplitude1();
    const double* a2 = buf->GetAmplitude2();
    EXPECT_NEAR(fx.p.Results()[0].re, std::sqrt(a1[1] * a1[1] + a1[2] * a1[2] + a1[3] * a1[3]), 1e-12);
    EXPECT_NEAR(fx.p.Results()[0].im, std::sqrt(a2[1] * a2[1] + a2[2] * a2[2] + a2[3] * a2[3]), 1e-12);
}

// A pass with a new record of channel 1 only merges nothing; once both
// have one, one merge ORs both status words into the record.
TEST(FOrbitProcessor, MergesOnlyWhenBothHaveANewRecord) {
    Fixture fx;
    ASSERT_TRUE(fx.rig.Bind(fx.p, forbit(3)));
    fx.rig.Run({&fx.p}, 0.2);
    fx.p.BeginReading(&fx.rig.modul);
    fx.rig.Run({&fx.p}, 1.0);
    ASSERT_GE(fx.p.merges, 1);
    const int before = fx.p.merges;
    k2210::DataBuffer* b1 = fx.p.SubBuffer(0);
    k2210::DataBuffer* b2 = fx.p.SubBuffer(1);
    b1->ClearChanged();
    b2->ClearChanged();
    b1->GetOwnHeader().SetStatus(0x1);
    b1->MarkNewRecord();
    fx.p.MergeWhenReady();
    EXPECT_EQ(fx.p.merges, before);
    b2->GetOwnHeader().SetStatus(0x100);
    b2->MarkNewRecord();
    fx.p.MergeWhenReady();
    EXPECT_EQ(fx.p.merges, before + 1);
    EXPECT_EQ(fx.p.GetBuffer()->GetHeader().GetStatus() & 0x101u, 0x101u);
    EXPECT_FALSE(b1->IsChanged());
}

}  // namespace
