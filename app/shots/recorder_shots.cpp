// The recorder screen: its project list, a recording from a math board with
// the live graph and the running duration, the preview of a recording with a
// selection, and the WAV export settings opened from the project menu.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/graphs/record_overview_wnd.h"
#include "gui/graphs/record_preview_wnd_demo.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "measure/engine/meas_engine.h"
#include "modules/screens/screen_modul_recorder.h"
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

// A minute planned on four AC inputs of a math board, a second and a half into it.
void recording(shots::ShotContext& c) {
    ScreenModulRecorder& s = start(c, L"Pump");
    if (!s.ProjectOpen()) return finish(s, c);
    k2210::ProjectRecorder& p = s.m_project;
    for (int i = 0; i < 4; ++i) p.format.format.acChannels[i] = 1;
    p.format.format.extraChannel = 1;
    p.format.settings.recordLength = 1.0f;
    p.SaveHeader();
    // The screen put every board on hardware input; the picture's run is a math board's.
    Instrument& table = instrument();
    table.InitCnt(1, 1);
    for (BoardEntry& b : table.boards) {
        b.SetKind(BoardEntry::kMath);
        b.runMode = 0;
        b.working = MeasSettingsBlock{};
        b.measPlace.tacho.pulsesPerRotation = 1.0;
        for (k2210::Sensor& sensor : b.measPlace.sensors) {
            sensor.unit = k2210::units::MmPerS;
            sensor.sensitivity = 100.0f;
            sensor.icp = 0;
        }
    }
    s.OnOkKey();
    run(1.5, nullptr);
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
