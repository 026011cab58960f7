#include "core/records/balancer_records.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/files/file_time.h"
#include "core/records/record_test_util.h"

namespace k2210 {
namespace {

using namespace record_testing;

// Offset of `averages` in a stored settings block (the last three words).
constexpr std::size_t kAveragesAt = 316 - 12;
constexpr std::size_t kAveragesByteAt = 4 + 4 * 5 + 1 + 8 + 1;

TEST(BalancerSettings, RoundTripIs316Bytes) {
    BalancerSettings s;
    s.image = 3;
    s.valueE = std::nan("");
    s.SetDefaultUnits(true);
    s.averages = 300;
    Bytes b = to_bytes(s);
    ASSERT_EQ(b.size(), 316u);
    EXPECT_EQ(get_u32(b, 0), 316u);
    EXPECT_EQ(b[kAveragesByteAt], 255);
    EXPECT_EQ(get_u32(b, kAveragesAt), 300u);
    BalancerSettings back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back.averages, 300u);
    EXPECT_EQ(back.averagesByte, 255);
    EXPECT_EQ(back.amplitudeUnit, Unit(6, 4));
    EXPECT_TRUE(std::isnan(back.valueE));
    EXPECT_FALSE(host::filetime_to_u64(back.time) == 0);  // stamped on write
}

TEST(BalancerSettings, OldBytesAndOutOfRangeChoices) {
    BalancerSettings s;
    Bytes b = to_bytes(s);
    b[kAveragesByteAt] = 8;
    put_u32(b, 8, 7);   // rotation
    put_u32(b, 12, 5);  // look
    // An older block ends before `averages`.
    Bytes old = cut_block(b, kAveragesAt);
    struct Owner : BalancerSettingsOwner {
        std::uint32_t GetDefaultDetection() const override { return 2; }
    } owner;
    BalancerSettings back(&owner);
    ASSERT_TRUE(from_bytes(old, back));
    EXPECT_EQ(back.averages, 8u);
    EXPECT_EQ(back.averagesByte, 1);
    EXPECT_EQ(back.rotation, 0u);
    EXPECT_EQ(back.look, 0u);
    EXPECT_EQ(back.owner, &owner);
    EXPECT_EQ(back.GetDetection(), 2u);
    back.owner = nullptr;
    EXPECT_EQ(back.GetDetection(), 3u);
}

TEST(BalancerSettings, ImagesAndUnits) {
    for (std::uint32_t image : {0u, 1u, 4u}) EXPECT_EQ(balancer_plane_count(image), 1) << image;
    for (std::uint32_t image : {2u, 3u, 5u, 6u}) EXPECT_EQ(balancer_plane_count(image), 2) << image;
    EXPECT_TRUE(balancer_has_look_direction(6));
    EXPECT_FALSE(balancer_has_look_direction(4));

    BalancerSettings s;
    s.ClearUnits();
    EXPECT_TRUE(s.amplitudeUnit.IsEmpty());
    EXPECT_TRUE(s.speedUnit.IsEmpty());
    EXPECT_EQ(s.unbalanceUnit, Unit(110, 4));
    s.SetDefaultUnits(false);
    EXPECT_EQ(s, BalancerSettings::Default());
}

TEST(BalancerRunRecord, StoredFormAndDamagedAngleCount) {
    BalancerRunRecord run;
    EXPECT_EQ(to_bytes(run).size(), 275u);
    run.blockAngles = {10.0, 20.0};
    run.results[6] = 1.0;  // not compared
    run.SetReading(1.5, std::nan(""));
    Bytes b = to_bytes(run);
    ASSERT_EQ(b.size(), 291u);
    BalancerRunRecord back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back, run);
    EXPECT_EQ(back.results[6], 1.0);

    put_u32(b, 275 - 4, 1000000);  // count far beyond the block
    Ret err = NoError;
    EXPECT_FALSE(from_bytes(b, back, &err));
    EXPECT_EQ(err, StructSizeError);
    EXPECT_EQ(back.blockAngles.size(), 2u);

    Bytes none;
    EXPECT_FALSE(from_bytes(none, back, &err));
    EXPECT_EQ(err, Eof);
}

TEST(BalancerRunRecord, ClearingOperations) {
    BalancerRunRecord run;
    for (double& x : run.results) x = 1.0;
    run.valueD = run.valueE = 2.0;
    run.byteC = run.byteD = 1;
    run.flags = 1;
    run.pendingFlags = 6;
    run.CommitPendingFlags();
    EXPECT_EQ(run.flags, 7);
    EXPECT_EQ(run.pendingFlags, 0);
    EXPECT_EQ(run.results[2], 1.0);
    EXPECT_EQ(run.results[3], BalancerRunRecord::Default().results[3]);
    EXPECT_EQ(run.byteC, 0);

    run.blockAngles = {1.0};
    run.traces[0] = {1.0};
    run.traceCount = 1;
    run.ResetResults(true, false);
    EXPECT_EQ(run.flags, 0);
    EXPECT_EQ(run.blockAngles.size(), 1u);
    EXPECT_TRUE(run.traces[0].empty());
    EXPECT_EQ(run.results[5], 1.0);
    run.ResetResults(false, true);
    EXPECT_TRUE(run.blockAngles.empty());

    run.SetReading(3, 4);
    EXPECT_EQ(run.GetReading(), std::make_pair(3.0, 4.0));
    run.ClearReading();
    EXPECT_EQ(run.GetReading().first, BalancerReading::Default().first);
}

TEST(BalancerRunRecord, BlocksVector) {
    BalancerRunRecord run;
    run.blockAngles = {0.0, 180.0};
    std::complex<double> v = run.GetBlocksVector(run.weightUnit);
    EXPECT_NEAR(v.real(), 0.0, 1e-12);
    EXPECT_NEAR(v.imag(), 0.0, 1e-12);
    run.blockAngles = {0.0, 90.0};
    v = run.GetBlocksVector(run.weightUnit);
    EXPECT_NEAR(v.real(), 1.0, 1e-12);
    EXPECT_NEAR(v.imag(), 1.0, 1e-12);
    v = run.GetBlocksVector(units::Kg);  // grams to kilograms
    EXPECT_NEAR(v.real(), 1e-3, 1e-15);
    v = run.GetBlocksVector(units::Hz);  // not convertible: unchanged
    EXPECT_NEAR(v.imag(), 1.0, 1e-12);
}

TEST(BalancerPolarPoints, PlanesAndMagnitude) {
    BalancerPolarPoints p;
    p.Add(0, {3, 4});
    EXPECT_EQ(p.MaxMagnitude(), 0.0);
    p.Init(2, units::MmPerS, 3);
    p.Add(0, {3, 4});
    p.Add(1, {0, -6});
    p.Add(2, {100, 0});
    p.Add(-1, {100, 0});
    EXPECT_EQ(p.MaxMagnitude(), 6.0);
    EXPECT_EQ(p.GetPlane(0).size(), 1u);
}

TEST(BalancerPlane, RoundTrip) {
    BalancerPlane plane;
    plane.pointChannel = 3;
    Bytes b = to_bytes(plane);
    ASSERT_EQ(b.size(), 5u);
    BalancerPlane back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back.pointChannel, 3);
}

}  // namespace
}  // namespace k2210
