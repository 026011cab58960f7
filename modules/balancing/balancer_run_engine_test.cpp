// The run controller's buffers measured by the engine on a math board: a
// 25 Hz sine of 10 mm/s RMS with its tacho pulse once per period.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/ui/testing.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/instrument/run_preparation.h"
#include "modules/balancing/balancer_meas_wnd.h"
#include "modules/balancing/balancer_run.h"
#include "modules/balancing/balancer_run_test_util.h"
#include "platform/format/numeric_text.h"
#include "services/ui/window_ops.h"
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

// A board as it starts: its place keeps the external trigger ("TrigMode" 1),
// under which the engine refuses the amplitude-and-phase measurement; the
// balancing run's board settings let it start, and the window shows the
// live values while the engine measures.
TEST_F(BalancerRunEngineTest, InitialRunOnAMathBoardReadsTenMillimetresPerSecondAt25Hz) {
    Prepare(1);
    ASSERT_EQ(instrument().boards[0].measPlace.trigger.trigMode, 1u);
    BalancerRun run;
    ASSERT_TRUE(balancer_run_testing::open_new(run, folder.wstring(), L"job.bal", balancer_run_testing::make_setup(1)));
    CWnd top;
    top.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1280, 800), nullptr, 0);
    BalancerMeasWnd window;
    ASSERT_TRUE(window.Create(&top, &run, CRect(0, 0, 1280, 760), BalancerMeasWnd::kRunView));
    host::ui::testing::run_until_idle();
    auto e = std::make_unique<MeasEngine>();
    e->SetCoefFolder(engine_testing::coef_folder());
    e->SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
        return std::make_unique<engine_testing::SineSource>(25.0, 1000.0);
    });
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"test"));
    // As the screen does: the engine opened, then the boards set for the run.
    run.ConfigureBoards(instrument());
    EXPECT_EQ(instrument().boards[0].measPlace.trigger.trigMode, 1u) << "the place's own setting stays";
    std::vector<k2210::DataBuffer*> engine;
    run.BuildRunRecords(engine);
    window.Refresh();
    window.ResetPolarScale();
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
    // The screen's refresh tick: the live values in graph precision.
    window.OnTimerStep();
    BalancerMeasWnd::Panel& panel = *window.GetPanel(0);
    const std::wstring live = utils::window_text(&panel.amplitude.value).GetString();
    EXPECT_EQ(live, std::wstring(format_graph_value_untrimmed(a).GetString()));
    EXPECT_NEAR(std::stod(live), 10.0, 0.05);
    EXPECT_EQ(std::wstring(utils::window_text(&panel.speed.value).GetString()), std::wstring(L"25"));
    EXPECT_DOUBLE_EQ(window.PolarScale(), 10.0);
    EXPECT_EQ(window.StatusLabel().text(), CString());
    ASSERT_TRUE(run.GetPointValues(0, a, p, s, st, done, wanted));
    EXPECT_NEAR(a, 10.0, 0.1);
    EXPECT_NEAR(s, 25.0, 0.05);
    EXPECT_FALSE(st.HasStatus()) << st.Text().GetString();
    run.StoreMeasurement();
    ASSERT_TRUE(run.GetRunValues(0, a, p, s));
    EXPECT_NEAR(a, 10.0, 0.1);
    EXPECT_NEAR(s, 25.0, 0.05);
    EXPECT_TRUE(run.Project().IsRunComplete(0));
    window.Refresh();
    EXPECT_EQ(std::wstring(utils::window_text(&panel.amplitude.value).GetString()), live) << "the stored value";
    EXPECT_EQ(std::wstring(utils::window_text(&panel.speed.value).GetString()), std::wstring(L"25"));
}

// Without the balancing run's board settings the place's external trigger
// refuses the measurement: the reason the run sets its own trigger mode.
TEST_F(BalancerRunEngineTest, ThePlacesExternalTriggerRefusesTheMeasurementWithoutTheRunsBoardSettings) {
    Prepare(1);
    BalancerRun run;
    ASSERT_TRUE(balancer_run_testing::open_new(run, folder.wstring(), L"job.bal", balancer_run_testing::make_setup(1)));
    const auto adds = [&](bool configure) {
        auto e = std::make_unique<MeasEngine>();
        e->SetCoefFolder(engine_testing::coef_folder());
        e->SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
            return std::make_unique<engine_testing::SineSource>(25.0, 1000.0);
        });
        std::vector<CString> errors;
        if (!e->Open(errors, L"test")) return false;
        if (configure) run.ConfigureBoards(instrument());
        std::vector<k2210::DataBuffer*> engine;
        run.BuildRunRecords(engine);
        std::int32_t status = -1;
        const bool added = engine.size() == 1 && e->AddMeas(engine[0], &status, errors);
        e->Close();
        return added;
    };
    EXPECT_FALSE(adds(false));
    EXPECT_TRUE(adds(true));
    EXPECT_EQ(instrument().boards[0].modeValue, 4);
    EXPECT_EQ(instrument().boards[0].runMode, BoardEntry::kRunSingle) << "Meas Mode single";
    // "online meter": reading after reading; a refresh of the boards gives
    // every later run the place's own trigger mode again.
    run.Project().settings.measMode = 0;
    run.ConfigureBoards(instrument());
    EXPECT_EQ(instrument().boards[0].runMode, BoardEntry::kRunRetrigger);
    RunPreparation(instrument()).UpdateBoards();
    EXPECT_EQ(instrument().boards[0].modeValue, -1);
}

}  // namespace
