// Damaged test inputs of the advanced balancer ("vtools\input.txt", put there
// by the user): the reading takes what it can into the project and the
// comparison harness without a crash or an overrun (the sanitizers watch),
// sends the harness each of the runs' values once, and leaves every stored
// reading a finite number or no value.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modules/balancing/adv_balancer_report.h"
#include "modules/balancing/vtool_comparison.h"
#include "testsupport/byte_mutator.h"
#include "testsupport/temp_dir_test.h"

namespace {

using namespace balancing;
using k2210::fuzzing::Bytes;

// The other program as a table of texts.
struct Other : ExternalBalancer {
    std::vector<std::string> inputs = std::vector<std::string>(64);
    std::size_t InputCount() const override { return inputs.size(); }
    void SetInput(std::size_t i, const std::string& t) override { inputs[i] = t; }
    std::size_t OutputCount() const override { return 0; }
    std::string GetOutput(std::size_t) const override { return std::string(); }
    std::size_t ResidualCount() const override { return 0; }
    std::string GetResidual(std::size_t) const override { return std::string(); }
};

class AdvBalancerTestInputFuzz : public testsupport::TempDirTest {};

TEST_F(AdvBalancerTestInputFuzz, DamagedInputsFillTheRunsSoundly) {
    const std::string seed = "1.5, 10,\n2,20, 3,30,4,40, 100,45,\n5,50,6,60,200,90,7";
    const std::string odd = "1e308,-1e308, nan, inf,,, 0x10, -0,\r\n 9999999999999999999999,";
    const std::wstring path = P(L"input.txt");
    const long runs = k2210::fuzzing::run_mutations({Bytes(seed.begin(), seed.end()), Bytes(odd.begin(), odd.end())},
                                                    [&](const Bytes& input) {
        Put("input.txt", std::string(input.begin(), input.end()));
        AdvBalancerSettings s;
        s.planeCount = 2;
        s.pointCount = 2;
        s.Normalize();
        AdvBalancerProject p(s);
        Other other;
        VtoolComparison harness(2, 2, &other, P());
        read_adv_balancer_test_input(p, path, &harness);
        // Every reading and trial weight of the three runs goes once: 3 x 2 x 2 + 2 x 2 values.
        EXPECT_LE(harness.GetCurrentCase().inputs.size(), 16u);
        for (std::size_t run = 0; run < p.GetRunCount(); ++run)
            for (std::size_t point = 0; point < 2; ++point) {
                const auto r = p.GetRawReading(run, point);
                EXPECT_TRUE(std::isfinite(r.amplitude));
                EXPECT_TRUE(std::isfinite(r.phase));
            }
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
