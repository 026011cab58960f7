// Damaged advanced balancer projects with the shared byte mutator (counts
// set to edge values, bytes inserted and erased): a load fails with a code
// or gives counts within the file's bytes, and the project saves and
// reloads equal.
#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/byte_mutator.h"
#include "modules/balancing/adv_balancer_project.h"
#include "modules/balancing/adv_balancer_test_util.h"
#include "platform/base/log_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace balancing {
namespace {

using k2210::fuzzing::Bytes;

class AdvBalancerFuzz : public testsupport::TempDirTest {};

TEST_F(AdvBalancerFuzz, DamagedProjectsFailOrReloadEqual) {
    log_testing::MainLogCapture log;  // cut residuals are logged
    AdvBalancerSettings s;
    s.planeCount = 2;
    s.pointCount = 3;
    s.Normalize();
    s.pointChannels = {0, 1, 2};
    AdvBalancerProject seed(s);
    for (unsigned run = 0; run < 4; ++run)
        for (unsigned i = 0; i < 3; ++i)
            seed.SetReading(run, i, adv_balancer_testing::reading(1.5 + run + 0.25 * i, 10.0 * run, 25.0));
    seed.SetTrialWeightAt(0, 10.0, 45.0);
    seed.SetTrialWeightAt(1, 12.5, 90.0);
    const PolarValue w{0, 3.25, 120.0};
    const PolarValue r{0, 0.5, 200.0};
    ToleranceBand band;
    band.level = 5.0f;
    band.values = {0.1, 0.2, 0.3};
    BandSet set;
    set.bands = {band, band};
    seed.SetRunSolution(2, {{w, w}, {w, PolarValue{}}}, {{r, r, r}, {r, r, r}}, {set, set});
    ASSERT_EQ(seed.SaveAs(P(L"seed")), k2210::NoError);
    const std::string bytes = Read("seed/script");
    long loaded = 0;
    const long runs = k2210::fuzzing::run_mutations({Bytes(bytes.begin(), bytes.end())}, [&](const Bytes& input) {
        Put("job/script", std::string(input.begin(), input.end()));
        AdvBalancerProject p;
        if (p.Load(P(L"job")) != k2210::NoError) return true;
        ++loaded;
        EXPECT_LE(p.GetRunCount(), input.size() / 4);
        EXPECT_LE(p.GetPlaneCount() * p.GetPointCount(), input.size());
        for (unsigned run = 0; run < p.GetRunCount(); ++run) EXPECT_LE(p.GetSolutionCount(run), input.size());
        std::filesystem::remove_all(N("again"));
        EXPECT_EQ(p.SaveAs(P(L"again")), k2210::NoError);
        AdvBalancerProject q;
        EXPECT_EQ(q.Load(P(L"again")), k2210::NoError);
        EXPECT_TRUE(q == p);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
    EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace balancing
