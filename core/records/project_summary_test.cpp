#include "core/records/project_summary.h"

#include <gtest/gtest.h>

#include "core/files/file_time.h"
#include "core/records/cell_record.h"
#include "core/records/record_test_util.h"

namespace k2210 {
namespace {

using namespace record_testing;

class ProjectSummaryTest : public ::testing::Test {
protected:
    void TearDown() override { host::set_wall_clock({}); }
};

TEST_F(ProjectSummaryTest, RoundTripStampsTheTime) {
    std::uint64_t now = 132000000000000000ull;
    host::set_wall_clock([&] { return host::u64_to_filetime(now); });
    ProjectSummary s;
    s.flags = 5;
    s.kind = 1;
    Bytes b;
    {
        StreamMem m;
        m.AttachVector(&b);
        ASSERT_TRUE(s.Write(m));
    }
    ASSERT_EQ(b.size(), 17u);
    EXPECT_EQ(get_u32(b, 0), 17u);
    ProjectSummary back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back, s);

    now += 10000000;  // a second later
    Bytes b2 = to_bytes(s);
    ProjectSummary back2;
    ASSERT_TRUE(from_bytes(b2, back2));
    EXPECT_NE(back2.time, back.time);
}

TEST_F(ProjectSummaryTest, ShortBlockKeepsDefaults) {
    ProjectSummary s;
    s.flags = 2;
    s.kind = 3;
    ProjectSummary back;
    ASSERT_TRUE(from_bytes(cut_block(to_bytes(s), 5), back));
    EXPECT_EQ(back.flags, 2);
    EXPECT_EQ(back.kind, 0u);
    EXPECT_TRUE(host::filetime_to_u64(back.time) == 0);
}

TEST(ProjectSummaryFlags, MeasurementStatusBits) {
    auto meas = [](std::uint8_t flags) {
        CellRecord c;
        MakeDefaultMeasCell(c);
        c.payload.measurement.flags = flags;
        return c;
    };
    CellRecord machine;
    machine.payload.kind = Machine;
    machine.payload.measurement.flags = 3;  // not a measurement: ignored
    struct Case {
        std::vector<std::uint8_t> measurements;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {{}, 0}, {{1, 1}, 1}, {{1, 0}, 4}, {{0, 0}, 0}, {{2}, 2}, {{3, 1}, 3}, {{0, 3}, 6},
    };
    for (const Case& c : cases) {
        ProjectSummaryFlags f;
        f.Add(machine);
        for (std::uint8_t m : c.measurements) f.Add(meas(m));
        EXPECT_EQ(f.Get(), c.expected) << c.measurements.size();
    }
}

TEST(RecordHelpers, UpgradeCountAndClampToByte) {
    std::uint32_t count = 0;
    std::uint8_t old = 8;
    UpgradeCount(count, old);
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(old, 1);
    count = 5;
    old = 8;
    UpgradeCount(count, old);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(old, 8);
    EXPECT_EQ(ClampToByte(300), 255);
    EXPECT_EQ(ClampToByte(256), 255);
    EXPECT_EQ(ClampToByte(255), 255);
    EXPECT_EQ(ClampToByte(7), 7);
}

}  // namespace
}  // namespace k2210
