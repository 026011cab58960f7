// Next runs once per sample and channel on the reading thread: it must not
// allocate. Counted through the sanitizer's allocation hooks, so the check
// runs in the sanitizer builds (CI runs one) and is skipped elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "measure/generator/generator_test_util.h"
#include "testsupport/allocation_watch.h"

TEST(GeneratorAllocation, NextAllocatesNothing) {
    if (!testsupport::allocation_watch_available()) GTEST_SKIP() << "allocations are counted in the sanitizer builds";
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("k2_generator_alloc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "g.json") << R"({"type":"sine","ampl":1,"freq":3})";
    std::ofstream(dir / "s.txt") << "f;A;phi\nHz;V;deg\n5;1;0\n7;2;90\n";
    const std::string files = R"({"type":"from file","path":")" + (dir / "g.json").string() + R"("},)" +
                              R"({"type":"sines","path":")" + (dir / "s.txt").string() + R"("},)" +
                              R"({"type":"sines fft","path":")" + (dir / "s.txt").string() + R"("})";
    const GeneratorPtr g = generator_testing::make(
        R"({"type":"sum","generators":[)" + files + R"(,
            {"type":"dc","value":1},{"type":"sine","ampl":1,"freq":50,"integrations":1},{"type":"cosine","ampl":1,"freq":5},
            {"type":"square","ampl":1,"freq":5},{"type":"needle","ampl":1,"freq":5},
            {"type":"pulse","high":1,"freq":5,"rising":10,"rised":20,"falling":30,"falled":40},
            {"type":"shocks","ampl":1,"freq":5,"inner freq":50},
            {"type":"mul","generators":[{"type":"dc","value":2},{"type":"uniform","ampl":1}]},
            {"type":"cascade","generators":[{"type":"dc","value":1},{"type":"normal","ampl":1}],"lengths":[1,1]},
            {"type":"variable sine","ampl":1,"freq":5,"ampl variability generator":{"type":"sine","ampl":0.1,"freq":1}},
            {"type":"steps","steps":[{"length":0.5,"end value":1},{"length":0,"end value":3}]}]})");
    // The hooks see allocations at all.
    ASSERT_GT(testsupport::allocations_during([] { std::vector<int>(10).swap(*std::make_unique<std::vector<int>>()); }), 0);

    g->Prepare(100, nullptr);
    g->Next();  // the files load on the first sample
    double sum = 0.0;
    const long allocations = testsupport::allocations_during([&] {
        for (int i = 0; i < 1000; ++i) sum += g->Next();  // several file checks among them
    });
    EXPECT_EQ(allocations, 0) << sum;
    std::filesystem::remove_all(dir);
}
