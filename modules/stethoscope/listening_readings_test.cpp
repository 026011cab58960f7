// The stethoscope and ultrasound screens on each source kind the board table
// names, playing a known sine: the stethoscope's meters read its peak, the
// ultrasound screen's level and band signal read a 40 kHz sine, and a band
// with almost nothing in it (a 100 Hz sine) still reads with its digits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/app_messages.h"
#include "gui/graphs/graph_time.h"
#include "gui/graphs/graph_ultrasound.h"
#include "gui/graphs/graph_values.h"
#include "measure/engine/engine_sources_test_util.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine_stethoscope.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/screens/screen_test_util.h"
#include "modules/stethoscope/stethoscope_screen.h"
#include "modules/stethoscope/ultrasound_screen.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace {

namespace ht = host::ui::testing;
using engine_testing::KnownSine;
using engine_testing::SineKind;
using screen_analyser_testing::U;

class ListeningReadings : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        table_.Save();
        setenv("K2_SHM_NAMESPACE", ("k2listen" + std::to_string(getpid())).c_str(), 1);
        // A sound card that takes the samples and plays nothing.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        instrument_globals().virtualUseWindow = true;
        MeasEngineGuiUtils::SetMessageRunner([](const CString&, unsigned, const CString&) {});
        app_settings().ResetForTests();
        settings_records().stethoscope = StethoscopeSettings{};
        settings_records().ultrasound = UltrasoundSettings{};
    }
    void TearDown() override {
        others.clear();
        MeasEngineGuiUtils::Delete();
        MeasEngineGuiUtils::SetMessageRunner(nullptr);
        ::unsetenv("SDL_AUDIODRIVER");
        unsetenv("K2_SHM_NAMESPACE");
        instrument().boards.clear();
        table_.Restore();
        app_settings().ResetForTests();
        settings_records().stethoscope = StethoscopeSettings{};
        settings_records().ultrasound = UltrasoundSettings{};
        ScreenTest::TearDown();
    }
    void Run(double seconds, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end && !done()) {
            ht::advance(25);
            ht::run_until_idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    template <class S>
    void Stop(S& s) {
        main_->messages.clear();
        s.RequestStop();
        Run(20.0, [&] { return main_->Got(WM_MEASUREMENT_END); });
        s.StopMeasurement();
        ht::run_until_idle();
    }
    static std::unique_ptr<MeasEngineStethoscope> Listener(bool ultrasound) {
        auto e = std::make_unique<MeasEngineStethoscope>(ultrasound);
        e->SetCoefFolder(engine_testing::coef_folder());
        return e;
    }
    board_table_testing::SavedBoardTable table_;
};

// Sensors of 100 mV per mm/s: the meter of the sine's channel reads its peak (RMS x sqrt 2).
TEST_F(ListeningReadings, StethoscopeMetersReadEachKindsSine) {
    const KnownSine cases[] = {
        {.kind = SineKind::UsbUnit, .hz = 100.0, .rmsMv = 100.0},
        {.kind = SineKind::UsbUnit, .hz = 440.0, .rmsMv = 700.0, .channel = 2},
        {.kind = SineKind::Demo, .hz = 100.0, .rmsMv = 100.0},
        engine_testing::math_sine(3),
    };
    for (const KnownSine& c : cases) {
        SCOPED_TRACE(c.Name());
        engine_testing::KnownSineBoard board;
        board.Play(c);
        StartHost(2, 1280, 800, false);
        ScreenModulStethoscope& s = CreateScreen<ScreenModulStethoscope>();
        s.listenerMaker = Listener;
        Press(VK_RETURN);
        ASSERT_NE(s.listener, nullptr);
        const double peak = c.rmsMv / 100.0 * std::sqrt(2.0);
        Run(30.0, [&] { return s.levels[c.channel].value > 0.0; });
        EXPECT_NEAR(s.levels[c.channel].value, peak, 0.005 * peak) << "the first read";
        Run(0.5, [] { return false; });
        EXPECT_NEAR(s.levels[c.channel].value, peak, 0.005 * peak) << "a later one";
        ASSERT_NE(s.levelDisplay, nullptr);
        const ChannelValue& shown = s.levelDisplay->Meter(static_cast<unsigned>(c.channel)).Reading();
        EXPECT_NEAR(shown.value, peak, 0.005 * peak) << "the meter";
        // The dial: 16 log10(volts / 12 uV) - 48.
        EXPECT_NEAR(ValueMeter::LevelOf(shown), 16.0 * std::log10(peak * 0.1 / 12e-6) - 48.0, 0.05);
        Stop(s);
        others.clear();
    }
}

// The module's sensor of 200 mV per Pa on channel 1: a 40 kHz sine of 100 mV RMS is
// 0.5 Pa RMS, its level the peak of 0.707 Pa (57 dB over 1 mPa), and the band signal's
// read-out its RMS. A 100 Hz sine leaves the band almost empty: its few micro- or
// nanopascals read in that unit, not as 0.000 Pa.
TEST_F(ListeningReadings, UltrasoundReadsEachKindsSine) {
    const KnownSine cases[] = {
        {.kind = SineKind::UsbUnit, .hz = 40000.0, .rmsMv = 100.0},
        {.kind = SineKind::Demo, .hz = 40000.0, .rmsMv = 100.0},
        {.kind = SineKind::Demo, .hz = 100.0, .rmsMv = 100.0},
    };
    for (const KnownSine& c : cases) {
        SCOPED_TRACE(c.Name());
        engine_testing::KnownSineBoard board;
        board.Play(c);
        StartHost(2, 1280, 800, false);
        ScreenModulUltrasound& s = CreateScreen<ScreenModulUltrasound>();
        s.listenerMaker = Listener;
        Press(VK_RETURN);
        ASSERT_NE(s.listener, nullptr);
        // A later band hand-over: past the filters' start. A steady sine whose period
        // divides the block gives the same block each time: the first one seen again
        // seconds later is past the start as well.
        int blocks = 0;
        std::vector<double> last;
        std::chrono::steady_clock::time_point firstSeen;
        Run(60.0, [&] {
            if (!s.values.band.empty() && s.values.band != last) {
                last = s.values.band;
                if (++blocks == 1) firstSeen = std::chrono::steady_clock::now();
            }
            return blocks >= 2 ||
                   (blocks == 1 && std::chrono::steady_clock::now() - firstSeen > std::chrono::seconds(5));
        });
        ASSERT_GE(blocks, 1);
        ASSERT_NE(s.timeGraph, nullptr);
        s.timeGraph->Refresh();
        const std::string readout = U(s.timeGraph->ReadoutText());
        const auto at = readout.find("totRMS=");
        ASSERT_NE(at, std::string::npos) << readout;
        const double totRms = std::stod(readout.substr(at + 7));
        if (c.hz == 40000.0) {
            const double rms = c.rmsMv / 200.0, peak = rms * std::sqrt(2.0);
            EXPECT_NEAR(s.values.level, peak, 0.005 * peak);
            double db = 0.0;
            CGraphUltrasound::LevelText(s.values.level, s.values.reference, &db);
            EXPECT_NEAR(db, 20.0 * std::log10(peak / 0.001), 0.05);
            EXPECT_EQ(U(s.timeGraph->UnitText()).rfind("Pa", 0), 0u) << U(s.timeGraph->UnitText());
            EXPECT_NEAR(totRms, rms, 0.005 * rms) << readout;
        } else {
            EXPECT_GT(totRms, 0.0) << readout;
            const std::string unit = U(s.timeGraph->UnitText());
            EXPECT_TRUE(unit.rfind("\u00b5Pa", 0) == 0 || unit.rfind("nPa", 0) == 0 || unit.rfind("mPa", 0) == 0)
                << unit;
        }
        Stop(s);
        others.clear();
    }
}

}  // namespace
