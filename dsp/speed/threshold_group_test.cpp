#include "dsp/speed/threshold_group.h"

#include <gtest/gtest.h>

#include "core/buffers/buffer_factory.h"

namespace {

using SignalAnalysis::TresholdGroup;

struct Member {
    explicit Member(double threshold) : holder(k2210::DataCellTypeParam{}) {
        holder.Get()->GetMeasRecord().threshold = threshold;
    }
    k2210::DataBuffer* Buffer() { return holder.Get(); }
    void Store(std::uint32_t status, std::int32_t averages = 1) {
        k2210::RecordHeader h;
        h.SetStatus(status);
        h.SetAverages(averages);
        Buffer()->BeginRecord(h, true, false);
    }
    k2210::DataBufferHolder holder;
};

TEST(ThresholdGroup, MemberWithoutThresholdDisablesTheGroup) {
    Member none(0.0), blocked(1.0);
    blocked.Store(0x20000);
    TresholdGroup g(3, false);
    g.Add(none.Buffer());
    g.Add(blocked.Buffer());
    EXPECT_TRUE(g.IsDisabled());
    EXPECT_EQ(g.MemberCount(), 0u);
    g.BeginStep();
    EXPECT_EQ(g.Status(false), 0u);
    EXPECT_EQ(g.MachineId(), 3);
}

TEST(ThresholdGroup, StatusOfTheMembersInOrder) {
    struct Case {
        std::uint32_t status;
        std::int32_t averages;
        bool stored;
        std::uint32_t want;
    } cases[] = {
        {0x20000, 1, true, 0x20000},   // blocked by its threshold
        {0, 1, true, 0},               // above its threshold
        {0, 1, false, 0x2000},         // no data yet
        {0x20000, 0, true, 0x400000},  // a record without a reading
        {0x20001, 1, true, 0x400000},  // an overload
        {0x40000 | 0x20000, 1, true, 0x20000},  // state bits do not count as faults
    };
    for (const Case& c : cases) {
        Member m(1.0);
        if (c.stored) m.Store(c.status, c.averages);
        TresholdGroup g(1, true);
        g.Add(m.Buffer());
        EXPECT_EQ(g.Status(false), c.want) << std::hex << c.status;
    }
    // An empty group (every member skipped) is blocked.
    Member skipped(DBL_MAX);
    TresholdGroup g(1, true);
    g.Add(skipped.Buffer());
    EXPECT_EQ(g.Status(false), 0x20000u);
}

TEST(ThresholdGroup, FirstMemberAboveDecidesAndCachingHoldsForAStep) {
    Member above(1.0), empty(1.0);
    above.Store(0);
    TresholdGroup engine(1, false);
    // The set orders by address: put the member that answers first in front.
    k2210::DataBuffer* first = std::min(above.Buffer(), empty.Buffer());
    engine.Add(above.Buffer());
    engine.Add(empty.Buffer());
    EXPECT_EQ(engine.Status(false), first == above.Buffer() ? 0u : 0x2000u);

    Member m(1.0);
    m.Store(0x20000);
    TresholdGroup cached(1, false), own(1, true);
    cached.Add(m.Buffer());
    own.Add(m.Buffer());
    EXPECT_EQ(cached.Status(false), 0x20000u);
    EXPECT_EQ(own.Status(false), 0x20000u);
    m.Store(0);
    EXPECT_EQ(cached.Status(false), 0x20000u);  // computed once per step
    EXPECT_EQ(own.Status(false), 0u);           // recomputed on every call
    cached.BeginStep();
    EXPECT_EQ(cached.Status(false), 0u);
}

}  // namespace
