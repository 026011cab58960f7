// The measuring modules' screens, each from a run on a generator board: the
// bump test's settings as it opens, its trigger setting while the hammer
// (decaying 120 Hz bursts once a second) strikes, and its spectrum after 4
// hits; the stethoscope in mono while it plays four tones, and in stereo
// with a hardware unit, whose delay warning it shows; the ultrasound level
// bars and band signal of a 40 kHz tone.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/instrument_keys.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "measure/engine/meas_engine.h"
#include "measure/engine/meas_engine_stethoscope.h"
#include "measure/engine/meas_engine_value.h"
#include "modules/bumptest/bump_test_dialog.h"
#include "modules/bumptest/bump_test_screen.h"
#include "modules/stethoscope/stethoscope_screen.h"
#include "modules/stethoscope/ultrasound_screen.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/module_settings.h"

namespace {

const std::vector<shots::ScreenSize>& pc_window() { return shots::pc_window_size(); }

// A work folder of this process with the hammer's generator file.
std::wstring work_folder() { return shots::process_work_folder("measuring"); }

// Board 1 plays the hammer on channel 1 (10 g bursts of 120 Hz dying out with 50 ms, one a
// second) through accelerometers of 100 mV/g, unpaced.
void hammer_board() {
    init_paths(work_folder());
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(generator_dir()), ec);
    std::ofstream(std::filesystem::path(generator_dir()) / "hammer.json")
        << R"({"AC1":{"type":"shocks","ampl":2000,"freq":1,"tau":0.05,"inner freq":120}})";
    Instrument& table = instrument();
    table.InitCnt(1, 1);
    BoardEntry& b = table.boards[0];
    b.runMode = 0;
    b.working = MeasSettingsBlock{};
    for (k2210::Sensor& s : b.measPlace.sensors) {
        s.unit = k2210::units::G;
        s.sensitivity = 100.0f;
        s.icp = 0;
    }
    b.SetGenerator(L"hammer.json");
    instrument_globals().recPlaySpeed = 0;
    settings_records().bumpTest = BumpTestSettings{};
}

// The virtual clock runs the screen's timers while real time passes, until `done` or `seconds`.
void run(double seconds, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end && !(done && done())) {
        host::ui::testing::advance(25);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Takes the picture while the settings dialog runs, then leaves it with OK.
class CapturedBumpTestDialog : public BumpTestDialog {
public:
    explicit CapturedBumpTestDialog(shots::ShotContext& c) : context_(c) {}

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) SetTimer(7, 40);
        if (msg == WM_TIMER && wp == 7) {
            KillTimer(7);
            UpdateWindow();
            context_.Capture();
            EndModalLoop(1);
            return 0;
        }
        return BumpTestDialog::WindowProc(msg, wp, lp);
    }

private:
    shots::ShotContext& context_;
};

ScreenModulBumpTest& bump_test(shots::ShotContext& c, bool captureSettings) {
    hammer_board();
    shots::start_main_window(c);
    auto made = std::make_unique<ScreenModulBumpTest>();
    made->engineMaker = [] {
        auto e = std::make_unique<MeasEngine>();
        e->SetCoefFolder(host::from_utf8(K2_DEFAULT_COEF_DIR));
        return e;
    };
    made->settingsDialog = [&c, captureSettings](BumpTestSettings& edited) {
        if (!captureSettings) return true;
        CapturedBumpTestDialog dialog(c);
        dialog.SetData(edited);
        dialog.RunModal(false);
        return true;
    };
    ScreenModulBumpTest& s = c.Keep(std::move(made));
    s.CreateWindowIn(&c.main);
    s.AfterCreate();
    return s;
}

void finish(Screen& s, shots::ShotContext& c) {
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

void bump_settings(shots::ShotContext& c) { bump_test(c, true); }

// Phase 1 a second and a half into the hits: the meter shows the last hit.
void bump_trigger_setting(shots::ShotContext& c) {
    ScreenModulBumpTest& s = bump_test(c, false);
    s.OnOkKey();
    run(1.5, nullptr);
    finish(s, c);
}

// Phase 1 stopped after two hits, then the spectrum of 4 hits at 25 % of that reference.
void bump_spectrum(shots::ShotContext& c) {
    ScreenModulBumpTest& s = bump_test(c, false);
    s.OnOkKey();
    run(2.2, nullptr);
    if (s.valueEngine) {
        s.RequestStop();
        MeasEngineValue* phase1 = s.valueEngine.get();
        run(10.0, [phase1] { return !phase1->LoopAlive(); });
        s.StopMeasurement();
    }
    run(60.0, [&s] { return s.engine == nullptr; });
    if (s.engine) s.RequestStop();
    run(5.0, [&s] { return s.engine == nullptr; });
    finish(s, c);
}

// Board 1 plays sines of 40, 25, 12 and 5 g peak (100 mV/g) on its four channels.
void tones_board() {
    hammer_board();
    std::ofstream(std::filesystem::path(generator_dir()) / "tones.json")
        << R"({"AC1":{"type":"sine","ampl":4000,"freq":300},"AC2":{"type":"sine","ampl":2500,"freq":500},)"
        << R"("AC3":{"type":"sine","ampl":1200,"freq":700},"AC4":{"type":"sine","ampl":500,"freq":900}})";
    instrument().boards[0].SetGenerator(L"tones.json");
    settings_records().stethoscope = StethoscopeSettings{};
}

ScreenModulStethoscope& stethoscope(shots::ShotContext& c) {
    shots::start_main_window(c);
    ScreenModulStethoscope& s = c.Keep(std::make_unique<ScreenModulStethoscope>());
    s.CreateWindowIn(&c.main);
    s.AfterCreate();
    return s;
}

// Mono on channel 1, the meters after a second of listening (the sound card is a file); the
// run ends with the screen, after the picture.
void stethoscope_mono(shots::ShotContext& c) {
    tones_board();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    const std::string sound = host::to_utf8(work_folder()) + "/played.raw";
    ::setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
    ScreenModulStethoscope& s = stethoscope(c);
    s.StartListening();
    run(1.0, nullptr);
    finish(s, c);
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
}

// Stereo, the right ear on channel 4, with a hardware unit: the headphones lag.
void stethoscope_stereo(shots::ShotContext& c) {
    tones_board();
    instrument().boards[0].SetKind(BoardEntry::kHardware);
    settings_records().stethoscope.stereo = true;
    ScreenModulStethoscope& s = stethoscope(c);
    s.settingsDialog = [](StethoscopeSettings& edited, double&) {
        edited.stereo = true;
        return true;
    };
    s.OpenPlaybackSettings();
    s.NextEar();
    s.SetEarChannel(4);
    finish(s, c);
}

// Channel 1 plays a 40 kHz tone of 0.1 V peak with a 1 kHz beat in its amplitude; the bars
// and the band signal after two seconds of listening.
void ultrasound(shots::ShotContext& c) {
    hammer_board();
    std::ofstream(std::filesystem::path(generator_dir()) / "ultrasound.json")
        << R"({"AC1":{"type":"sum","generators":[{"type":"sine","ampl":100,"freq":40000},)"
        << R"({"type":"sine","ampl":40,"freq":41000}]}})";
    instrument().boards[0].SetGenerator(L"ultrasound.json");
    settings_records().ultrasound = UltrasoundSettings{};
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    const std::string sound = host::to_utf8(work_folder()) + "/ultrasound.raw";
    ::setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
    shots::start_main_window(c);
    ScreenModulUltrasound& s = c.Keep(std::make_unique<ScreenModulUltrasound>());
    s.listenerMaker = [](bool on) {
        auto e = std::make_unique<MeasEngineStethoscope>(on);
        e->SetCoefFolder(host::from_utf8(K2_DEFAULT_COEF_DIR));
        return e;
    };
    s.CreateWindowIn(&c.main);
    s.AfterCreate();
    s.Start();
    run(2.0, nullptr);
    finish(s, c);
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace

K2_SHOT("bump_test_settings", pc_window(), bump_settings);
K2_SHOT("bump_test_trigger_setting", pc_window(), bump_trigger_setting);
K2_SHOT("bump_test_spectrum", pc_window(), bump_spectrum);
K2_SHOT("stethoscope_mono", pc_window(), stethoscope_mono);
K2_SHOT("stethoscope_stereo_delay_warning", pc_window(), stethoscope_stereo);
K2_SHOT("ultrasound_levels_and_band", pc_window(), ultrasound);
