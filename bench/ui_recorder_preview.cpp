// The recorder screen against one 16 ms frame at 1 280 x 800: the preview of
// a recording of 1 000 blocks (four AC channels and the speed) redrawn whole,
// both of its layers, once its reader has loaded the envelopes.
//
// What it measures, with its goal and the figures measured so far:
// at 1 280 × 800, layout 2 with the key panel, the recorder screen opened on a recording of 1 000
// blocks (four AC channels and the speed, 200 samples a block at 1 kHz) in a work folder of its
// own: the preview redrawn whole (both layers) once its reader has loaded, against one 16 ms frame
// (a preview that is not shown or not of 1 000 blocks fails). Release build
// (`-DCMAKE_BUILD_TYPE=Release -DK2_TESTS=OFF -DK2_BENCH=ON`, only this target), one run at load 21
// on 16 cores: 16.4 ms wall, 15.7 ms CPU
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gui/graphs/record_overview_wnd.h"
#include "gui/graphs/record_preview_wnd_demo.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "modules/recorder_screen/screen_modul_recorder.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "ui_bench_util.h"

namespace {

namespace ht = host::ui::testing;
namespace fs = std::filesystem;

// Layout type 2 on a 1 280 x 800 desktop with the key panel, a work folder of its own.
struct MainWindow {
    ht::UiTestScope ui{1280, 800};
    ui_bench::ScreenHost main;
    fs::path work;
    MainWindow() {
        std::error_code ec;
        work = fs::temp_directory_path(ec) / ("k2_bench_recorder_" + std::to_string(::getpid()));
        fs::remove_all(work, ec);
        init_paths(host::from_utf8(work.string()));
        ui_bench::open_main_window(main, 2, true, true);
        if (instrument().boards.empty()) instrument().InitCnt(1, 1);
        ht::run_until_idle();
    }
    ~MainWindow() {
        ui_bench::close_main_window();
        std::error_code ec;
        fs::remove_all(work, ec);
    }
};

void BM_RecorderPreviewRedraw1000Blocks(benchmark::State& state) {
    MainWindow w;
    const std::wstring dir = app_paths().recorder_projects_dir;
    fs::create_directories(fs::path(host::to_utf8(dir)));
    DemoRecordSpec spec;
    spec.rate = 1000;
    spec.seconds = 200.0;  // 200 samples a block: 1 000 blocks
    if (!write_demo_record(dir, L"Long", spec)) {
        state.SkipWithError("the recording was not written");
        return;
    }
    auto s = std::make_unique<ScreenModulRecorder>();
    s->openArgument = L"Long";
    s->CreateWindowIn(&w.main);
    s->AfterCreate();
    ht::run_until_idle();
    if (!s->m_preview || s->m_recordFile.GetBlockCount() != 1000) {
        state.SkipWithError("the preview of 1 000 blocks is not shown");
        return;
    }
    s->m_recordFile.Reader().WaitIdle();
    ht::advance(150);
    ht::run_until_idle();
    for (auto _ : state) {
        s->m_preview->Rebuild();
        s->m_preview->UpdateWindow();
        ht::run_until_idle();
    }
    s->Close(true);
    s->DestroyWindow();
}
BENCHMARK(BM_RecorderPreviewRedraw1000Blocks)->Unit(benchmark::kMillisecond);

}  // namespace
