// The recorder screen: its project list, a recording from a math board with
// the live graph and the running duration, the preview of a recording with a
// selection, and the WAV export settings opened from the project menu.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/graphs/record_overview_wnd.h"
#include "gui/graphs/record_preview_wnd_demo.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "measure/engine/meas_engine.h"
#include "measure/sources/frame_format.h"
#include "measure/sources/signal_source_demo.h"
#include "modules/recorder_screen/screen_modul_recorder.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "project/recorder/project_recorder.h"
#include "project/recorder/recorder_link.h"

namespace {

std::wstring work_folder() { return shots::process_work_folder("recorder"); }

void demo(const std::wstring& name, double seconds, std::uint32_t rate) {
    DemoRecordSpec spec;
    spec.seconds = seconds;
    spec.rate = rate;
    write_demo_record(app_paths().recorder_projects_dir, name, spec);
}

// "Recorder01" with a minute of four channels and the speed, "Fan" with notices, "Pump"
// without data yet.
void make_projects() {
    init_paths(work_folder());
    const std::wstring dir = app_paths().recorder_projects_dir;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(host::to_utf8(dir)), ec);
    demo(L"Recorder01", 60.0, 1000);
    demo(L"Fan", 12.0, 1000);
    std::ofstream(std::filesystem::path(host::to_utf8(k2210::notices_path(dir, L"Fan")))) << "bearing side";
    k2210::create_recording(dir, L"Pump");
}

// The virtual clock runs the screen's timers while real time passes, until `done` or `seconds`.
void run(double seconds, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end && !(done && done())) {
        host::ui::testing::advance(25);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A computed board for the recording's picture: four machine-like AC inputs (a 25 Hz
// running speed with harmonics, more of them on the later channels) and a tacho mark on
// every turn.
class MachineSource : public ComputedSignalSource {
public:
    MachineSource() : ComputedSignalSource({.name = L"MACHINE", .rate = 65536, .acChannels = 0x0F}) {}
    ~MachineSource() override { StopReading(); }
    bool Connect() override { return true; }
    bool StartTransfer(std::uint32_t) override {
        StopReading();
        BeginTransfer();
        phase_ = 0.0;
        return AllocAndRead();
    }
    bool OnReadingStart() override { return true; }
    bool FillBlock(std::uint8_t* block, std::uint32_t len) override {
        constexpr double kTurn = 6.283185307179586;
        std::uint32_t w = 0;
        const auto& ac = setup_.format.acChannels;
        const double step = 25.0 * kTurn / fs_;
        for (std::uint32_t g = 0; g < setup_.blockLength; ++g) {
            std::uint8_t marks = 0;
            for (int k = 0; k < 8; ++k) {
                for (int c = 0; c < 4; ++c) {
                    if (!ac[c]) continue;
                    if (w + 3 > len) return false;
                    const double mv = 400.0 * (c + 1) * std::sin(phase_ + c) + 150.0 * std::sin(3.0 * phase_) +
                                      60.0 * c * std::sin(11.0 * phase_);
                    frames::put_sample24(block + w, computed_sample_code(mv));
                    w += 3;
                }
                phase_ += step;
                if (phase_ >= kTurn) {
                    phase_ -= kTurn;
                    marks |= static_cast<std::uint8_t>(1u << k);
                }
            }
            if (w >= len) return false;
            block[w++] = marks;
        }
        return FinishFrame(block, w, len);
    }

private:
    double phase_ = 0.0;
};

ScreenModulRecorder& start(shots::ShotContext& c, const CString& project) {
    make_projects();
    k2210::set_data_disk_wait_window(nullptr);
    k2210::install_recorder_project();
    shots::start_main_window(c);
    if (instrument().boards.empty()) instrument().InitCnt(1, 1);
    auto made = std::make_unique<ScreenModulRecorder>();
    made->openArgument = project;
    made->engineMaker = [] {
        auto e = std::make_unique<MeasEngine>();
        e->SetCoefFolder(host::from_utf8(K2_DEFAULT_COEF_DIR));
        e->SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
            return std::make_unique<MachineSource>();
        });
        return e;
    };
    ScreenModulRecorder& s = c.Keep(std::move(made));
    s.CreateWindowIn(&c.main);
    s.AfterCreate();
    return s;
}

void finish(ScreenModulRecorder& s, shots::ShotContext& c) {
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

void list(shots::ShotContext& c) {
    ScreenModulRecorder& s = start(c, CString());
    if (s.listPanel) s.listPanel->SelectByTextIfFound(L"Fan");
    finish(s, c);
}

// A minute planned on four AC inputs and the speed, a second into it.
void recording(shots::ShotContext& c) {
    ScreenModulRecorder& s = start(c, CString());
    // Opened from the list, so that the settings of a recording without data stay closed.
    if (!s.OpenProjectByName(L"Pump")) return finish(s, c);
    s.CloseListPanel(true);
    k2210::ProjectRecorder& p = s.m_project;
    for (int i = 0; i < 4; ++i) p.format.format.acChannels[i] = 1;
    p.format.format.extraChannel = 1;
    p.format.settings.recordLength = 1.0f;
    p.SaveHeader();
    // The screen put every board on hardware input; the picture's run is a computed board's.
    for (BoardEntry& b : instrument().boards) {
        b.SetKind(BoardEntry::kMath);
        b.runMode = 0;
        b.measPlace.tacho.pulsesPerRotation = 1.0;
        for (k2210::Sensor& sensor : b.measPlace.sensors) {
            sensor.unit = k2210::units::MmPerS;
            sensor.sensitivity = 100.0f;
            sensor.icp = 0;
        }
    }
    s.OnOkKey();
    // Until a second is recorded (at most five seconds of real time), then a tick more.
    const auto recorded = [&s] {
        auto* r = dynamic_cast<k2210::DataBufferRecord*>(s.m_recordBuffer.Get());
        if (!r) return true;
        std::lock_guard g(r->GetLock());
        return r->recordedAmount >= 10000000;
    };
    for (int i = 0; i < 100 && s.engine && !recorded(); ++i) {
        host::ui::testing::advance(125);
        host::ui::testing::run_until_idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    host::ui::testing::advance(125);
    host::ui::testing::run_until_idle();
    finish(s, c);
}

// The minute of "Recorder01" with the seconds 20 to 35 selected.
void preview(shots::ShotContext& c) {
    ScreenModulRecorder& s = start(c, L"Recorder01");
    if (s.m_preview) {
        s.m_recordFile.Reader().WaitIdle();
        run(0.2, nullptr);
        s.m_preview->SelectSamples(20000, 35000);
    }
    finish(s, c);
}

// Takes the picture once the modal dialog runs, then leaves it with Escape.
class Capturer : public CWnd {
public:
    explicit Capturer(shots::ShotContext& c) : context_(c) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 40);
    }

protected:
    void OnTimer(UINT_PTR) override {
        KillTimer(1);
        context_.main.UpdateWindow();
        context_.Capture();
        host::ui::testing::key(VK_ESCAPE);
    }

private:
    shots::ShotContext& context_;
};

void wav_settings(shots::ShotContext& c) {
    ScreenModulRecorder& s = start(c, CString());
    finish(s, c);
    Capturer capture(c);
    s.RunSidePanel1Item(0, ScreenModulRecorder::MenuId::kWavSettings, nullptr);
}

}  // namespace

K2_SHOT("recorder_list", shots::pc_window_size(), list);
K2_SHOT("recorder_recording", shots::pc_window_size(), recording);
K2_SHOT("recorder_preview", shots::pc_window_size(), preview);
K2_SHOT("recorder_wav_settings", shots::pc_window_size(), wav_settings);
