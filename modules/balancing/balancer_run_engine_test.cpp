// The run controller's buffers measured by the engine on a math board: a
// 25 Hz sine of 10 mm/s RMS with its tacho pulse once per period.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "measure/engine/engine_fixture_test_util.h"
#include "modules/balancing/balancer_run.h"
#include "modules/balancing/balancer_run_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

class BalancerRunEngineTest : public engine_testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        folder = std::filesystem::path(::testing::TempDir()) / ("balancer_engine_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        EngineFixture::TearDown();
    }
    std::filesystem::path folder;
};

TEST_F(BalancerRunEngineTest, InitialRunOnAMathBoardReadsTenMillimetresPerSecondAt25Hz) {
    Prepare(1);
    // Free run: the tacho input is the speed reference, not a trigger.
    for (auto& b : instrument().boards) b.measPlace.trigger.trigMode = 0;
    BalancerRun run;
    ASSERT_TRUE(balancer_run_testing::open_new(run, folder.wstring(), L"job.bal", balancer_run_testing::make_setup(1)));
    auto e = std::make_unique<MeasEngine>();
    e->SetCoefFolder(engine_testing::coef_folder());
    e->SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
        return std::make_unique<engine_testing::SineSource>(25.0, 1000.0);
    });
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"test"));
    std::vector<k2210::DataBuffer*> engine;
    run.BuildRunRecords(engine);
    ASSERT_EQ(engine.size(), 1u);
    std::int32_t status = -1;
    ASSERT_TRUE(e->AddMeas(engine[0], &status, errors)) << status << " " << (errors.empty() ? CString() : errors.back()).GetString();
    ASSERT_TRUE(e->EndInitialisation(errors)) << (errors.empty() ? CString() : errors.back()).GetString();
    ASSERT_TRUE(e->Start());
    double a = 0, p = 0, s = 0;
    int done = 0, wanted = 0;
    MeasStatusCollector st;
    ASSERT_TRUE(engine_testing::run_until(*e, [&] { return run.GetPointValues(0, a, p, s, st, done, wanted); }, 60.0));
    WaitEnd(*e, 60.0);
    e.reset();
    ASSERT_TRUE(run.GetPointValues(0, a, p, s, st, done, wanted));
    EXPECT_NEAR(a, 10.0, 0.1);
    EXPECT_NEAR(s, 25.0, 0.05);
    EXPECT_FALSE(st.HasStatus()) << st.Text().GetString();
    run.StoreMeasurement();
    ASSERT_TRUE(run.GetRunValues(0, a, p, s));
    EXPECT_NEAR(a, 10.0, 0.1);
    EXPECT_NEAR(s, 25.0, 0.05);
    EXPECT_TRUE(run.Project().IsRunComplete(0));
}

}  // namespace
