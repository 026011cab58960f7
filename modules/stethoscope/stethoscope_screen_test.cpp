// The stethoscope screen on a generator board whose four channels play
// sines of their own frequencies, the sound going to SDL's "disk" driver:
// the stereo switch saved, the ear keys choosing what each ear hears (read
// back from the played file), the volume keys, the channel keys of a
// two-channel instrument, and the levels on the 25 ms refresh.
#include "modules/stethoscope/stethoscope_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/app_messages.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/graphs/graph_values.h"
#include "gui/graphs/record_preview_wnd.h"
#include "measure/engine/meas_engine_stethoscope.h"
#include "measure/sources/sound/audio_out.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/screens/screen_key_layouts.h"
#include "modules/screens/screen_test_util.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "testsupport/wait_until.h"

namespace {

namespace ht = host::ui::testing;
using screen_analyser_testing::U;

constexpr double kTwoPi = 6.283185307179586;
constexpr double kTones[4] = {300.0, 500.0, 700.0, 900.0};

// The played stereo file's magnitude at a frequency (channel 0 left, 1 right).
double tone(const std::vector<std::int16_t>& stereo, int channel, double f, double rate) {
    double re = 0.0, im = 0.0;
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        re += stereo[2 * i + channel] * std::cos(kTwoPi * f * i / rate);
        im += stereo[2 * i + channel] * std::sin(kTwoPi * f * i / rate);
    }
    return frames > 0 ? std::hypot(re, im) / static_cast<double>(frames) : 0.0;
}

class StethoscopeScreenTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        table_.Save();
        setenv("K2_SHM_NAMESPACE", ("k2steth" + std::to_string(getpid())).c_str(), 1);
        work_ = std::filesystem::path(::testing::TempDir()) / ("k2_stethoscope_" + std::to_string(getpid()));
        std::filesystem::remove_all(work_);
        std::filesystem::create_directories(work_);
        init_paths(work_.wstring());
        sound_ = (work_ / "played.raw").string();
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", sound_.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "1", 1);
        instrument_globals().recPlaySpeed = 0;
        // Generator boards play without the unit's library.
        instrument_globals().virtualUseWindow = true;
        Instrument& t = instrument();
        t.InitCnt(1, 1);
        t.InitChannelsCnt(4, 4);
        BoardEntry& b = t.boards[0];
        b.runMode = 0;
        b.working = MeasSettingsBlock{};
        for (k2210::Sensor& s : b.measPlace.sensors) {
            s.unit = k2210::units::MmPerS;
            s.sensitivity = 100.0f;
            s.icp = 0;
        }
        std::filesystem::create_directories(std::filesystem::path(generator_dir()));
        std::ofstream json(std::filesystem::path(generator_dir()) / "tones.json");
        json << "{";
        for (int c = 0; c < 4; ++c)
            json << (c ? "," : "") << "\"AC" << c + 1 << "\":{\"type\":\"sine\",\"ampl\":300,\"freq\":" << kTones[c] << "}";
        json << "}";
        json.close();
        b.SetGenerator(L"tones.json");
        MeasEngineGuiUtils::SetMessageRunner([](const CString&, unsigned, const CString&) {});
        app_settings().ResetForTests();
        cfg_ = work_ / "QM7.cfg";
        std::ofstream(cfg_) << "[STETHOSCOPE]\r\nstereo=0\r\n";
        app_settings().SetPaths(cfg_.wstring(), (work_ / "Profiles").wstring());
        settings_records().stethoscope = StethoscopeSettings{};
        audio_volume().SetLevel(0);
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
        settings_records().stethoscope = StethoscopeSettings{};
        audio_volume().SetLevel(0);
        ScreenTest::TearDown();
        std::filesystem::remove_all(work_);
    }

    ScreenModulStethoscope& Screen(bool keyPanel = false) {
        StartHost(2, 1280, 800, keyPanel);
        ScreenModulStethoscope& s = CreateScreen<ScreenModulStethoscope>();
        s.settingsDialog = [this](StethoscopeSettings& edited, double& speed) {
            if (edit) edit(edited, speed);
            return true;
        };
        s.RefreshKeys();
        ht::run_until_idle();
        return s;
    }
    // The test clock runs on while the board's threads run in real time, until `done` holds.
    void Run(double seconds, const std::function<bool()>& done = nullptr) {
        testsupport::wait_until(
            [&] {
                ht::advance(25);
                ht::run_until_idle();
                return done && done();
            },
            seconds);
    }
    // The main dialog's part: the engine's end message ends the run.
    void Stop(ScreenModulStethoscope& s) {
        main_->messages.clear();
        s.RequestStop();
        Run(20.0, [&] { return main_->Got(WM_MEASUREMENT_END); });
        s.StopMeasurement();
        ht::run_until_idle();
    }
    // The stereo samples played since `from` bytes into the sound card's file, from the first
    // sound on. Each call reads only what the file grew by since the one before: the file grows
    // all the time, and reading it whole at every poll outran a slow build.
    class Playback {
    public:
        Playback(const std::string& path, std::size_t from) : in_(path, std::ios::binary) {
            in_.seekg(static_cast<std::streamoff>(from));
        }
        const std::vector<std::int16_t>& Samples() {
            char chunk[1 << 16];
            for (;;) {
                in_.clear();
                in_.read(chunk, sizeof chunk);
                const std::streamsize n = in_.gcount();
                if (n <= 0) break;
                pending_.insert(pending_.end(), chunk, chunk + n);
            }
            std::size_t at = 0;
            for (; pending_.size() - at >= 4; at += 4) {
                std::int16_t frame[2];
                std::memcpy(frame, pending_.data() + at, sizeof frame);
                if (samples_.empty() && frame[0] == 0 && frame[1] == 0) continue;  // silence before the sound
                samples_.insert(samples_.end(), frame, frame + 2);
            }
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
            return samples_;
        }

    private:
        std::ifstream in_;
        std::vector<char> pending_;
        std::vector<std::int16_t> samples_;
    };
    std::size_t FileSize() const {
        std::error_code ec;
        const auto n = std::filesystem::file_size(sound_, ec);
        return ec ? 0 : static_cast<std::size_t>(n);
    }
    static std::string StatusRight(ScreenModulStethoscope& s) {
        return s.statusBar.rows().empty() ? std::string() : U(s.statusBar.rows().back().right);
    }

    std::function<void(StethoscopeSettings&, double&)> edit;
    board_table_testing::SavedBoardTable table_;
    std::filesystem::path work_, cfg_;
    std::string sound_;
};

// "Stereo" yes saves [STETHOSCOPE] stereo=1 and reads "L: AC 1, R: AC 2"; the
// ear key then F2 give the right ear channel 4, and the headphones hear
// channel 1 on the left and channel 4 on the right.
TEST_F(StethoscopeScreenTest, StereoEarsPlayTheirChannels) {
    ScreenModulStethoscope& s = Screen();
    EXPECT_FALSE(s.Stereo());
    EXPECT_EQ(StatusRight(s), "AC 1");
    EXPECT_FALSE(screen_bar().record(5).enabled);  // the ear key is off in mono
    edit = [](StethoscopeSettings& e, double&) { e.stereo = true; };
    Press(VK_F7);
    EXPECT_TRUE(s.Stereo());
    app_settings().SetPaths(cfg_.wstring(), (work_ / "Profiles").wstring());
    EXPECT_EQ(app_settings().GetString(L"STETHOSCOPE", L"stereo"), L"1");
    EXPECT_EQ(StatusRight(s), "L: AC 1, R: AC 2");
    EXPECT_EQ(U(s.levelDisplay->message), "Left");

    // The left ear's channel is drawn chosen; START has the start key's face.
    EXPECT_EQ(screen_bar().record(0).picture, &soft_key_images().selectedLeft);
    EXPECT_EQ(screen_bar().record(1).picture, nullptr);
    EXPECT_EQ(screen_bar().record(12).picture, &soft_key_images().start);
    Press(VK_RETURN);
    ASSERT_NE(s.listener, nullptr);
    EXPECT_EQ(U(screen_bar().record(12).Label()), "STOP");
    EXPECT_EQ(screen_bar().record(12).picture, &soft_key_images().stopMirrored);
    Press(VK_F5);
    EXPECT_EQ(s.currentEar, 1);
    EXPECT_EQ(U(s.levelDisplay->message), "Right");
    EXPECT_EQ(screen_bar().record(1).picture, &soft_key_images().selectedLeft);  // the right ear plays AC 2
    EXPECT_EQ(screen_bar().record(0).picture, nullptr);
    Press(VK_F2);
    EXPECT_EQ(StatusRight(s), "L: AC 1, R: AC 4");
    EXPECT_EQ(screen_bar().record(3).picture, &soft_key_images().selectedLeft);
    EXPECT_EQ(screen_bar().record(1).picture, nullptr);
    EXPECT_EQ(s.earMap, (std::vector<std::uint8_t>{0, 3}));
    // What plays after the new map was taken.
    Run(20.0, [&] { return s.listener->EffectiveChannels() == std::vector<std::uint8_t>{0, 3}; });
    ASSERT_EQ(s.listener->EffectiveChannels(), (std::vector<std::uint8_t>{0, 3}));
    // The sound card plays at the board's own rate.
    ASSERT_NE(s.listener->Source(), nullptr);
    const double rate = s.listener->Source()->Settings().format.rate;
    Playback playback(sound_, FileSize());
    Run(120.0, [&] { return playback.Samples().size() >= 2 * 32768; });
    std::vector<std::int16_t> played = playback.Samples();
    ASSERT_GE(played.size(), 2u * 32768u);
    played.resize(2 * 32768);
    EXPECT_GT(tone(played, 0, kTones[0], rate), 10.0 * tone(played, 0, kTones[3], rate));
    EXPECT_GT(tone(played, 1, kTones[3], rate), 10.0 * tone(played, 1, kTones[0], rate));
    // The meters follow the channels on the fast refresh.
    EXPECT_GT(s.levels[0].value, 0.0);
    ASSERT_NE(MeasEngineGuiUtils::Current(), nullptr);
    EXPECT_EQ(MeasEngineGuiUtils::Current()->refresh_ms(), 25u);
    Stop(s);
    EXPECT_EQ(s.listener, nullptr);
    EXPECT_EQ(s.levels[0].value, 0.0);
    EXPECT_EQ(U(screen_bar().record(12).Label()), "START");
}

// Right lowers the volume and the key panel's volume key shows level + 50,
// stopping at 0; in mono the channel keys change the one ear; with two
// channels only "AC 1" and "AC 2" get buttons, while Escape and F2 still select 3 and 4.
TEST_F(StethoscopeScreenTest, VolumeAndChannelKeys) {
    ScreenModulStethoscope& s = Screen();
    for (int i = 0; i < 60; ++i) Press(VK_RIGHT);
    EXPECT_EQ(audio_volume().Level(), AudioVolume::kMinLevel);
    EXPECT_FALSE(screen_bar().record(10).enabled);
    EXPECT_TRUE(screen_bar().record(11).enabled);
    EXPECT_EQ(U(s.VolumeText()).substr(U(s.VolumeText()).size() - 2), " 0");
    Press(VK_LEFT);
    EXPECT_EQ(audio_volume().Level(), AudioVolume::kMinLevel + 1);

    Press(VK_TAB);
    EXPECT_EQ(s.earMap, std::vector<std::uint8_t>{1});
    EXPECT_EQ(StatusRight(s), "AC 2");
    Press(VK_F10);
    EXPECT_EQ(s.earMap, std::vector<std::uint8_t>{0});

    instrument().InitChannelsCnt(2, 4);
    s.RefreshKeys();
    EXPECT_EQ(U(screen_bar().record(0).Label()), "AC 1");
    EXPECT_EQ(U(screen_bar().record(1).Label()), "AC 2");
    EXPECT_TRUE(screen_bar().record(2).Label().IsEmpty());
    EXPECT_FALSE(screen_bar().record(3).enabled);
    Press(VK_ESCAPE);
    EXPECT_EQ(s.earMap, std::vector<std::uint8_t>{2});
    Press(VK_F2);
    EXPECT_EQ(s.earMap, std::vector<std::uint8_t>{3});
    EXPECT_EQ(StatusRight(s), "AC 4");
}

// The key panel: the volume page's two-way key reads the volume text.
TEST_F(StethoscopeScreenTest, KeyPanelVolumePage) {
    ScreenModulStethoscope& s = Screen(true);
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    EXPECT_EQ(U(keys.record(1).Label()), "AC 1");
    EXPECT_EQ(U(keys.record(5).Label()), "Volume");
    s.SelectKeyPage(6);
    s.RefreshKeys();
    EXPECT_TRUE(keys.IsKeySet(2));
    EXPECT_EQ(U(keys.record(6).Label()), "Mute");
}

// Page 1, which the key "Record" opens while a recording plays, holds the
// preview's keys and the run keys; without them the page was left empty.
TEST_F(StethoscopeScreenTest, KeyPanelRecordPageHoldsThePreviewKeys) {
    ScreenModulStethoscope& s = Screen(true);
    s.recordPreview = std::make_unique<LayerWndRecPreview>();
    s.recordPreview->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 80), &s, 5);
    s.SelectKeyPage(1);
    s.RefreshKeys();
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    EXPECT_TRUE(s.previewKeysShown);
    // The preview's level pair is off in lumendeck (a pair with neither key on has no label).
    EXPECT_EQ(keys.pair_label(2), CString());
    EXPECT_FALSE(keys.IsKeyEnabled(VK_F6) || keys.IsKeyEnabled(VK_F7));
    EXPECT_EQ(U(keys.GetKeyText(6)), "Mute");
    EXPECT_TRUE(keys.IsKeySet(15));
    EXPECT_TRUE(keys.IsKeySet(10));
    s.recordPreview->DestroyWindow();
    s.recordPreview.reset();
}

// Escape while the run shows a notice popup stops the run instead of giving
// the ear channel 3; without a popup it selects channel 3.
TEST_F(StethoscopeScreenTest, EscapeDuringACountDownStopsListening) {
    ScreenModulStethoscope& s = Screen();
    Press(VK_RETURN);
    ASSERT_NE(s.listener, nullptr);
    MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current();
    ASSERT_NE(utils, nullptr);
    utils->ShowNotice(L"Starting in 3 s");
    ASSERT_TRUE(utils->HasPopup());
    main_->messages.clear();
    Press(VK_ESCAPE);
    EXPECT_EQ(s.earMap, std::vector<std::uint8_t>{0});
    EXPECT_FALSE(utils->HasPopup());
    Run(20.0, [&] { return main_->Got(WM_MEASUREMENT_END); });
    EXPECT_TRUE(main_->Got(WM_MEASUREMENT_END)) << "the run was not stopped";
    s.StopMeasurement();
    ht::run_until_idle();
    EXPECT_EQ(s.listener, nullptr);
    Press(VK_ESCAPE);
    EXPECT_EQ(s.earMap, std::vector<std::uint8_t>{2});
}

// A run whose sound card cannot be opened ends with the "Audio Error:" box,
// naming the output's error, then the engine is gone.
TEST_F(StethoscopeScreenTest, AnAudioErrorIsReportedAtTheRunsEnd) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ScreenModulStethoscope& s = Screen();
    screen_analyser_testing::Answers answers;
    Press(VK_RETURN);
    ASSERT_NE(s.listener, nullptr);
    Run(5.0, [&] { return s.listener->LastAudioError().code != 0; });
    ASSERT_NE(s.listener->LastAudioError().code, 0);
    Stop(s);
    EXPECT_EQ(s.listener, nullptr);
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0], "box |Audio Error:\nCannot connect audio device");
}

}  // namespace
