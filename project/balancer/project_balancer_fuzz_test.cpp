// Damaged balancer project files: a load fails with a code and leaves the
// project closed and empty, or gives whole runs within the file's bytes that
// every computation takes and that save and reload equal.
#include <gtest/gtest.h>

#include <complex>

#include "testsupport/byte_mutator.h"
#include "core/io/stream.h"
#include "project/balancer/project_balancer.h"

namespace k2210 {
namespace {

using fuzzing::Bytes;

// Where the job's sequence takes no measurement yet, the seed just has fewer runs.
void store(ProjectBalancer& p, int run, int plane, double amplitude, double phase) {
    (void)p.StoreMeasurement(run, plane, FILETIME{}, false, amplitude, phase, 1500.0);
}

Bytes image_of(ProjectBalancer& p) {
    Bytes bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    EXPECT_EQ(p.WriteTo(s), NoError);
    s.Detach();
    return bytes;
}

Ret load(const Bytes& input, ProjectBalancer& p) {
    Bytes copy = input;
    StreamMem s;
    s.AttachVector(&copy);
    const Ret r = p.Load(s);
    s.Detach();
    return r;
}

std::vector<Bytes> seeds() {
    std::vector<Bytes> out;
    for (std::uint32_t image : {0u, 2u}) {
        ProjectBalancer p;
        p.settings.image = image;
        p.settings.valueB = 100.0;
        p.settings.valueC = 150.0;
        p.settings.valueD = 6.3;
        p.SetPlaneMapSize(p.PlaneCount());
        p.AddRun();
        for (int plane = 0; plane < p.PlaneCount(); ++plane) {
            store(p, 0, plane, 4.0, 60.0 + plane);
            p.SetTrialWeight(plane, 20.0, 10.0 * plane);
            store(p, 1, plane, 4.5, 70.0);
        }
        p.SetBlockAngles(0, 0, {1.0, 2.0, 3.0});
        EXPECT_GE(p.records.size(), static_cast<std::size_t>(p.PlaneCount()));
        out.push_back(image_of(p));
        p.settings.correctionWeights = 2;  // sliding blocks: version 5
        out.push_back(image_of(p));
    }
    return out;
}

TEST(BalancerFileFuzz, DamagedFilesFailClosedOrReloadEqual) {
    const long runs = fuzzing::run_mutations(seeds(), [](const Bytes& input) {
        ProjectBalancer p;
        const Ret r = load(input, p);
        if (r != NoError) {
            EXPECT_FALSE(p.IsOpen());
            EXPECT_TRUE(p.records.empty()) << "a failed load keeps no runs";
            return !::testing::Test::HasFailure();
        }
        EXPECT_TRUE(p.IsOpen());
        EXPECT_EQ(p.records.size() % static_cast<std::size_t>(p.PlaneCount()), 0u) << "whole runs only";
        EXPECT_LE(p.records.size() * 275, input.size());
        for (const auto& record : p.records) EXPECT_LE(record.blockAngles.size() * 8, input.size());
        p.Recompute(true);
        ProjectBalancer again;
        EXPECT_EQ(load(image_of(p), again), NoError);
        EXPECT_EQ(again.records.size(), p.records.size());
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(fuzzing::largest_allocation(), fuzzing::kAllocationBound);
}

}  // namespace
}  // namespace k2210
