// The analysis module screens' tests: a themed main window with the instrument
// keys, one math board (its sensors of 100 mV per g), the paths in the test's
// folder, and the screen created in the host with its settings dialog
// answered by the test; runs use the engine test's computed sine source.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "core/defs/value_history.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/msg_dlg.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "measure/sources/frame_format.h"
#include "measure/sources/signal_source_demo.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/screens/screen_test_util.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace analysis_testing {

namespace ht = host::ui::testing;

inline std::string U(const CString& s) { return host::to_utf8(s.GetString()); }

// The math board's sine whose amplitude the test changes while the run measures (a factor
// of the RMS in millivolts given at the start).
class SteppedSineSource : public ComputedSignalSource {
public:
    SteppedSineSource(double frequency, double rmsMillivolts, std::shared_ptr<std::atomic<double>> factor)
        : ComputedSignalSource({.name = L"SINE", .rate = 65536, .acChannels = 0x0F}),
          frequency_(frequency),
          peak_(rmsMillivolts * std::sqrt(2.0)),
          factor_(std::move(factor)) {}
    ~SteppedSineSource() override { StopReading(); }
    bool Connect() override { return true; }
    bool StartTransfer(std::uint32_t) override {
        StopReading();
        BeginTransfer();
        phase_ = 0.0;
        return AllocAndRead();
    }
    bool OnReadingStart() override { return true; }
    bool FillBlock(std::uint8_t* block, std::uint32_t len) override {
        std::uint32_t w = 0;
        const auto& ac = setup_.format.acChannels;
        const double step = frequency_ * 6.283185307179586 / fs_;
        const double peak = peak_ * factor_->load();
        for (std::uint32_t g = 0; g < setup_.blockLength; ++g) {
            for (int k = 0; k < 8; ++k) {
                const std::int32_t code = computed_sample_code(peak * std::sin(phase_));
                for (int c = 0; c < 4; ++c) {
                    if (!ac[c]) continue;
                    if (w + 3 > len) return false;
                    frames::put_sample24(block + w, code);
                    w += 3;
                }
                phase_ += step;
                if (phase_ >= 6.283185307179586) phase_ -= 6.283185307179586;
            }
            if (w >= len) return false;
            block[w++] = 0;
        }
        return FinishFrame(block, w, len);
    }

private:
    double frequency_;
    double peak_;
    std::shared_ptr<std::atomic<double>> factor_;
    double phase_ = 0.0;
};

using screen_analyser_testing::SpeedAnswers;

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
        app_settings().ResetForTests();
        settings_records().pelto = PeltoSettings{};
        settings_records().mavel = MavelSettings{};
        settings_records().mca = McaSettings::Defaults();
        ScreenTest::TearDown();
    }
    // A fresh settings store on "QM7.cfg" of the test's folder, as the program opens it at
    // its start (called again, it reads back what was saved).
    void UseSettingsFile() {
        app_settings().ResetForTests();
        app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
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
    // The same with the amplitude stepped by the test through `factor`.
    static std::function<std::unique_ptr<MeasEngine>()> SteppedEngines(double hz, double rmsMv,
                                                                       std::shared_ptr<std::atomic<double>> factor) {
        return [hz, rmsMv, factor] {
            auto e = std::make_unique<MeasEngine>();
            e->SetCoefFolder(engine_testing::coef_folder());
            e->SetSourceMaker([hz, rmsMv, factor](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
                return std::make_unique<SteppedSineSource>(hz, rmsMv, factor);
            });
            return e;
        };
    }
    // Ticks of the virtual clock (with real time for the engine's threads) until `done`, at
    // most `seconds` of real time.
    static bool TickUntil(const std::function<bool()>& done, double seconds = 20.0) {
        return screen_analyser_testing::tick_until(done, seconds);
    }

    std::vector<std::string> boxes;
    board_table_testing::SavedBoardTable table_;
};

}  // namespace analysis_testing
