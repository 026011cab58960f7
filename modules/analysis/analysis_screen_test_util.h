// The analysis module screens' tests: a themed main window with the instrument
// keys, one math board (its sensors of 100 mV per g), the paths in the test's
// folder, and the screen created in the host with its settings dialog
// answered by the test; runs use the engine test's computed sine source.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/buffers/data_buffer.h"
#include "core/defs/value_history.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "modules/screens/screen_test_util.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"

namespace analysis_testing {

namespace ht = host::ui::testing;

inline std::string U(const CString& s) { return host::to_utf8(s.GetString()); }

class AnalysisScreenTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        table_.Save();
        setenv("K2_SHM_NAMESPACE", ("k2analysis" + std::to_string(getpid())).c_str(), 1);
        init_paths(P());
        instrument_globals().unitsType = 0;
        engine_testing::prepare_math_boards(1, 0, k2210::units::G);
        MeasEngineGuiUtils::SetMessageRunner([this](const CString& a, unsigned, const CString& b) {
            boxes.push_back(U(a) + "|" + U(b));
        });
    }
    void TearDown() override {
        others.clear();
        screen.reset();
        MeasEngineGuiUtils::SetMessageRunner({});
        MeasEngineGuiUtils::Delete();
        k2210::run_start_time().Clear();
        k2210::live_trend_window() = k2210::LiveTrendWindow{};
        unsetenv("K2_SHM_NAMESPACE");
        instrument().boards.clear();
        table_.Restore();
        ScreenTest::TearDown();
    }
    // The engines of the screen's runs: a sine of `hz` and `rmsMv` on every channel.
    static std::function<std::unique_ptr<MeasEngine>()> SineEngines(double hz, double rmsMv) {
        return [hz, rmsMv] {
            auto e = std::make_unique<MeasEngine>();
            e->SetCoefFolder(engine_testing::coef_folder());
            e->SetSourceMaker([hz, rmsMv](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
                return std::make_unique<engine_testing::SineSource>(hz, rmsMv);
            });
            return e;
        };
    }
    // Ticks of the virtual clock (with real time for the engine's threads) until `done`, at
    // most `seconds` of real time.
    static bool TickUntil(const std::function<bool()>& done, double seconds = 20.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ht::advance(25);
            ht::run_until_idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::vector<std::string> boxes;
    board_table_testing::SavedBoardTable table_;
};

}  // namespace analysis_testing
