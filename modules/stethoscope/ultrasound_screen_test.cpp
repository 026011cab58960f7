// The ultrasound screen: a 40 kHz tone on a generator board sampled at
// 196 608 Hz, heard through SDL's "disk" driver (doubling the tone raises the
// level by 6 dB); the band signal's scale (first block at three times its
// peak, later ones at their own, "Auto Scale" back to three times, a block of
// zeros keeping the range); and the module's sensor on channel 1.
#include "modules/stethoscope/ultrasound_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/app_messages.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/graphs/graph_time.h"
#include "gui/graphs/graph_ultrasound.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine_stethoscope.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/screens/screen_test_util.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"

namespace {

namespace ht = host::ui::testing;
using screen_analyser_testing::U;

class UltrasoundScreenTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        table_.Save();
        setenv("K2_SHM_NAMESPACE", ("k2ultra" + std::to_string(getpid())).c_str(), 1);
        work_ = std::filesystem::path(::testing::TempDir()) / ("k2_ultrasound_" + std::to_string(getpid()));
        std::filesystem::remove_all(work_);
        std::filesystem::create_directories(work_);
        init_paths(work_.wstring());
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", (work_ / "played.raw").c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "1", 1);
        instrument_globals().recPlaySpeed = 0;
        instrument_globals().virtualUseWindow = true;
        Instrument& t = instrument();
        t.InitCnt(1, 1);
        t.InitChannelsCnt(4, 4);
        BoardEntry& b = t.boards[0];
        b.runMode = 0;
        b.working = MeasSettingsBlock{};
        for (k2210::Sensor& s : b.measPlace.sensors) {
            s.unit = k2210::units::G;
            s.sensitivity = 100.0f;
            s.icp = 0;
        }
        MeasEngineGuiUtils::SetMessageRunner([](const CString&, unsigned, const CString&) {});
        app_settings().ResetForTests();
        cfg_ = work_ / "QM7.cfg";
        std::ofstream(cfg_) << "[ULTRASOUND]\r\ndb min=0\r\n";
        app_settings().SetPaths(cfg_.wstring(), (work_ / "Profiles").wstring());
        app_settings().LoadUltrasound(true);
    }
    void TearDown() override {
        others.clear();
        MeasEngineGuiUtils::Delete();
        MeasEngineGuiUtils::SetMessageRunner(nullptr);
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        ::unsetenv("SDL_DISKAUDIODELAY");
        unsetenv("K2_SHM_NAMESPACE");
        instrument().boards.clear();
        table_.Restore();
        app_settings().ResetForTests();
        settings_records().ultrasound = UltrasoundSettings{};
        ScreenTest::TearDown();
        std::filesystem::remove_all(work_);
    }
    // Channel 1 plays a 40 kHz sine of `millivolts` peak.
    void Tone(double millivolts) {
        std::filesystem::create_directories(std::filesystem::path(generator_dir()));
        std::ofstream(std::filesystem::path(generator_dir()) / "tone.json")
            << R"({"AC1":{"type":"sine","ampl":)" << millivolts << R"(,"freq":40000}})";
        instrument().boards[0].SetGenerator(L"tone.json");
    }
    ScreenModulUltrasound& Screen() {
        StartHost(2, 1280, 800, false);
        ScreenModulUltrasound& s = CreateScreen<ScreenModulUltrasound>();
        s.listenerMaker = [](bool ultrasound) {
            auto e = std::make_unique<MeasEngineStethoscope>(ultrasound);
            e->SetCoefFolder(engine_testing::coef_folder());
            return e;
        };
        return s;
    }
    void Run(double seconds, const std::function<bool()>& done = nullptr) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            ht::advance(25);
            ht::run_until_idle();
            if (done && done()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void Stop(ScreenModulUltrasound& s) {
        main_->messages.clear();
        s.RequestStop();
        Run(20.0, [&] { return main_->Got(WM_MEASUREMENT_END); });
        s.StopMeasurement();
        ht::run_until_idle();
    }
    // The level in dB after the engine has settled on the tone.
    double MeasuredDb(double millivolts) {
        Tone(millivolts);
        ScreenModulUltrasound& s = Screen();
        Press(VK_RETURN);
        EXPECT_NE(s.listener, nullptr);
        if (!s.listener) return 0.0;
        EXPECT_EQ(MeasEngineGuiUtils::Current()->refresh_ms(), 125u);
        double db = 0.0;
        // The filters settle within the first periods; the level then holds.
        Run(60.0, [&] { return s.values.level > 0.0; });
        EXPECT_GT(s.values.level, 0.0);
        Run(2.0);
        CGraphUltrasound::LevelText(s.values.level, s.values.reference, &db);
        Stop(s);
        others.clear();
        return db;
    }

    board_table_testing::SavedBoardTable table_;
    std::filesystem::path work_, cfg_;
};

TEST_F(UltrasoundScreenTest, DoublingTheToneRaisesTheLevelBySixDecibels) {
    const double low = MeasuredDb(100.0);
    const double high = MeasuredDb(200.0);
    EXPECT_GT(low, 0.0);
    EXPECT_NEAR(high - low, 6.0, 0.1);
}

// The first block shows at three times its peak, later ones at their own;
// "Auto Scale" gives the factor three again; a block of zeros keeps the range.
TEST_F(UltrasoundScreenTest, BandSignalScale) {
    Tone(100.0);
    ScreenModulUltrasound& s = Screen();
    EXPECT_FALSE(screen_bar().record(3).enabled);  // no "Auto Scale" without data
    std::vector<double> block(1024);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = 2.0 * std::sin(0.3 * static_cast<double>(i));
    block[10] = -2.5;
    s.ShowBandBlock(block);
    EXPECT_NEAR(s.DisplayHalfRange(), 7.5, 1e-9);
    for (double& v : block) v *= 2.0;
    s.ShowBandBlock(block);
    EXPECT_NEAR(s.DisplayHalfRange(), 5.0, 1e-9);
    s.ShowBandBlock(std::vector<double>(1024, 0.0));
    EXPECT_NEAR(s.DisplayHalfRange(), 5.0, 1e-9);
    s.ShowBandBlock({});
    EXPECT_NEAR(s.DisplayHalfRange(), 5.0, 1e-9);
    s.RefreshKeys();
    EXPECT_TRUE(screen_bar().record(3).enabled);
    EXPECT_EQ(U(screen_bar().record(3).Label()), "Auto\nScale");
    Press(VK_F2);
    EXPECT_NEAR(s.DisplayHalfRange(), 15.0, 1e-9);
    // The graph shows the range the screen set.
    EXPECT_NEAR(s.timeGraph->LinearWindow().yAxis.GetFullMax(), 15.0, 1e-9);
    EXPECT_NEAR(s.timeGraph->LinearWindow().yAxis.GetFullMin(), -15.0, 1e-9);
    s.ShowBandBlock(block);
    EXPECT_NEAR(s.DisplayHalfRange(), 5.0, 1e-9);

    // A run: its first band block at three times its peak.
    Press(VK_RETURN);
    ASSERT_NE(s.listener, nullptr);
    EXPECT_FALSE(s.firstBlockScaled);
    Run(30.0, [&] { return s.firstBlockScaled; });
    ASSERT_TRUE(s.firstBlockScaled);
    k2210::DataBuffer* b = s.timeBuffer.Get();
    double peak = 0.0;
    {
        std::lock_guard g(b->GetLock());
        peak = std::max(std::fabs(b->GetMin()), std::fabs(b->GetMax()));
    }
    EXPECT_GT(peak, 0.0);
    EXPECT_NEAR(s.DisplayHalfRange(), 3.0 * peak, 1e-9 * peak);
    Stop(s);
    EXPECT_EQ(s.listener, nullptr);
}

// Channel 1 measures with "Ultrasound Sensor" while the module is open; an edit of it is
// stored there on leaving, and channel 1 has its own sensor again.
TEST_F(UltrasoundScreenTest, ModuleSensorOnChannelOne) {
    Tone(100.0);
    const k2210::Sensor own = *instrument().GetSensor(0);
    ScreenModulUltrasound& s = Screen();
    ASSERT_NE(instrument().GetSensor(0), nullptr);
    EXPECT_EQ(instrument().GetSensor(0)->sensitivity, 200.0f);  // the module's default
    k2210::Sensor edited = *instrument().GetSensor(0);
    edited.sensitivity = 321.0f;
    instrument().SetSensor(0, &edited);
    s.Close(false);
    EXPECT_EQ(ScreenModulUltrasound::Settings().sensor.sensitivity, 321.0f);
    EXPECT_EQ(instrument().GetSensor(0)->sensitivity, own.sensitivity);
    app_settings().SetPaths(cfg_.wstring(), (work_ / "Profiles").wstring());
    app_settings().LoadUltrasound(true);
    EXPECT_EQ(ScreenModulUltrasound::Settings().sensor.sensitivity, 321.0f);
}

}  // namespace
