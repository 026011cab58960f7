// The bump test run end to end on each source kind the board table names,
// playing a steady sine: the trigger setting's meter holds the sine's peak
// (the reference), and the triggered spectrum of four averages has its
// strongest line at the sine's frequency with its RMS there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/buffers/data_buffer.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/app_messages.h"
#include "gui/graphs/graph_values.h"
#include "measure/engine/engine_sources_test_util.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "modules/bumptest/bump_test_screen.h"
#include "modules/screens/screen_test_util.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace {

namespace ht = host::ui::testing;
using engine_testing::KnownSine;
using engine_testing::SineKind;

class BumpTestReadings : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        table_.Save();
        setenv("K2_SHM_NAMESPACE", ("k2bumpreadings" + std::to_string(getpid())).c_str(), 1);
        settings_records().bumpTest = BumpTestSettings{};
        instrument_globals().virtualUseWindow = true;
        instrument_globals().unitsType = 0;
        MeasEngineGuiUtils::SetMessageRunner([](const CString&, unsigned, const CString&) {});
        app_settings().ResetForTests();
    }
    void TearDown() override {
        others.clear();
        MeasEngineGuiUtils::Delete();
        MeasEngineGuiUtils::SetMessageRunner(nullptr);
        unsetenv("K2_SHM_NAMESPACE");
        instrument().boards.clear();
        table_.Restore();
        app_settings().ResetForTests();
        settings_records().bumpTest = BumpTestSettings{};
        ScreenTest::TearDown();
    }
    // The virtual clock runs the screen's timers while real time passes for the engines.
    void Run(double seconds, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end && !done()) {
            ht::advance(25);
            ht::run_until_idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    board_table_testing::SavedBoardTable table_;
};

// Sensors of 100 mV per mm/s, the spectrum in mm/s: 800 lines to 400 Hz.
TEST_F(BumpTestReadings, EachKindsSineReadsInBothPhases) {
    const KnownSine cases[] = {
        {.kind = SineKind::UsbUnit, .hz = 100.0, .rmsMv = 100.0},
        {.kind = SineKind::UsbUnit, .hz = 62.5, .rmsMv = 300.0, .channel = 1},
        {.kind = SineKind::Demo, .hz = 100.0, .rmsMv = 100.0},
        engine_testing::math_sine(3),
    };
    for (const KnownSine& c : cases) {
        SCOPED_TRACE(c.Name());
        engine_testing::KnownSineBoard board;
        board.Play(c);
        StartHost(2, 1280, 800, false);
        ScreenModulBumpTest& s = CreateScreen<ScreenModulBumpTest>();
        s.engineMaker = [] {
            auto e = std::make_unique<MeasEngine>();
            e->SetCoefFolder(engine_testing::coef_folder());
            return e;
        };
        s.settingsDialog = [&c](BumpTestSettings& e) {
            e.channel = static_cast<std::uint8_t>(c.channel);
            return true;
        };
        s.AfterCreate();
        ht::run_until_idle();
        // Phase 1: the meter holds the sine's peak.
        Press(VK_RETURN);
        ASSERT_NE(s.valueEngine, nullptr);
        Run(20.0, [&] { return s.reference.value > 0.0; });
        const double peak = c.rmsMv / 100.0 * std::sqrt(2.0);
        EXPECT_NEAR(s.reference.value, peak, 0.005 * peak);
        ASSERT_NE(s.valuesView, nullptr);
        EXPECT_NEAR(s.valuesView->Meter(0).Reading().value, peak, 0.005 * peak);
        // Escape ends it: the main dialog's part is the light engine's end message.
        Press(VK_ESCAPE);
        main_->messages.clear();
        Run(20.0, [&] { return main_->Got(WM_MEASUREMENT_END); });
        ASSERT_TRUE(main_->Got(WM_MEASUREMENT_END));
        s.StopMeasurement();
        ht::run_until_idle();
        EXPECT_NEAR(s.reference.value, peak, 0.005 * peak) << "the reference";
        // Phase 2 started by itself: four averages at a quarter of the reference.
        ASSERT_NE(s.engine, nullptr);
        Run(60.0, [&] { return s.engine == nullptr; });
        ASSERT_EQ(s.engine, nullptr) << "the run did not end";
        EXPECT_EQ(s.AveragesTaken(), 4);
        k2210::DataBuffer* b = s.result.Get();
        ASSERT_NE(b, nullptr);
        std::lock_guard g(b->GetLock());
        ASSERT_TRUE(b->HasValue());
        const double* v = b->GetData();
        const int n = b->GetHeader().GetValueCount();
        const double step = b->GetAbscissaStep();
        int at = 0;
        for (int i = 1; i < n; ++i)
            if (v[i] > v[at]) at = i;
        EXPECT_NEAR(b->GetAbscissaStart() + at * step, c.hz, step);
        // A sine on a line reads its RMS there (14.9 Hz falls between two).
        const double rms = c.rmsMv / 100.0;
        if (std::fmod(c.hz, step) == 0.0) {
            EXPECT_NEAR(v[at], rms, 0.005 * rms);
        }
        others.clear();
    }
}

}  // namespace
