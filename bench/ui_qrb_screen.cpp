// The QRB screen against one 16 ms frame at 1 280 x 800: display mode 1 (the
// machine model over the graph of the current direction, the model holding
// the keys) in the rotate navigation mode, a rotate key and everything it
// repaints (the model view, the soft keys, the status line). The key is
// queued before the clock starts.
//
// What it measures, with its goal and the figures measured so far:
// at 1 280 × 800, layout 2 with the key panel, the QRB screen in a work folder of its own over an
// amplitude-and-phase project on the machine model with twelve directions measured, display mode 1
// (the model over the graph, the model holding the keys) in the rotate navigation mode: Left or
// Right (queued before the clock starts) and everything it repaints (the model view, keys, status
// line) against one 16 ms frame (a project that does not open fails the run). Release build
// (`-DCMAKE_BUILD_TYPE=Release -DK2_TESTS=OFF -DK2_BENCH=ON`, only this target), one run at load 16
// on 16 cores: 5.7 ms (wall time)
#include <benchmark/benchmark.h>
#include <json/json.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/paths.h"
#include "gui/graphs/graph_wnd.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "modules/qrb_screen/screen_modul_qrb.h"
#include "modules/shape/qrb_record.h"
#include "modules/shape/qrb_window.h"
#include "modules/shape/shape_fixture_test_util.h"
#include "modules/shape/shape_model.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "ui_bench_util.h"

namespace {

namespace ht = host::ui::testing;
namespace fs = std::filesystem;

// An amplitude-and-phase project on the machine model with twelve directions measured.
void make_project(const std::wstring& folder) {
    fs::create_directories(fs::path(host::native_path(folder)));
    Json::StreamWriterBuilder writer;
    std::ofstream(fs::path(host::native_path(k2210::join_path(folder, L"mesh"))))
        << Json::writeString(writer, WriteModelJson(shape_fixture::MachineModel()));
    qrb::QrbProject p;
    p.Create(folder);
    p.Open(folder);
    k2210::MeasRecord m = k2210::MeasRecord::Default();
    m.MakeNewMeasurement();
    m.definition.ChangeType(ScreenModulQRB::kTypeAmplitudePhase, 0, true);
    p.SetMeasurement(m, p.header);
    const std::size_t n = static_cast<std::size_t>(p.Measurement().definition.GetValueCount());
    for (std::uint32_t d = 1; d <= 12; ++d) {
        qrb::RecordOrda r(1, 2, n);
        r.definition = p.Measurement().definition;
        r.header.SetCellId(static_cast<std::int32_t>(p.measCell.id));
        r.header.SetValueCount(static_cast<std::int32_t>(n));
        for (auto& s : r.sensors) s = k2210::Sensor();
        for (std::size_t i = 0; i < n; ++i) {
            r.arrays[0][i] = 1.0 + 0.1 * d;
            r.arrays[1][i] = 10.0 * d;
        }
        p.StoreRecord(d, r, nullptr, k2210::MeasPlaceRecord());
    }
}

void BM_QrbRotateKeyInDisplayModeOne(benchmark::State& state) {
    ht::UiTestScope ui{1280, 800};
    ui_bench::ScreenHost main;
    std::error_code ec;
    const fs::path work = fs::temp_directory_path(ec) / ("k2_bench_qrb_" + std::to_string(::getpid()));
    fs::remove_all(work, ec);
    init_paths(host::from_utf8(work.string()));
    ui_bench::open_main_window(main, 2, true, true);
    if (instrument().boards.empty()) instrument().InitCnt(1, 1);
    instrument().currentModuleId = 12;
    make_project(k2210::join_path(k2210::join_path(app_paths().data_dir, ScreenModulQRB::kFolder), L"Pump"));
    {
        ScreenModulQRB s;
        s.openArgument = L"Pump";
        s.CreateWindowIn(&main);
        s.AfterCreate();
        ht::run_until_idle();
        if (!s.ProjectOpen() || !s.modelWindow) {
            state.SkipWithError("the project did not open");
        } else {
            // The graph window of the current direction (the screen's own once it makes one).
            if (!s.binder) s.binder = qrb::make_binder(s.project.measCell);
            if (!s.graphWnd && s.binder) {
                RECT rect;
                s.GetWorkRect(rect);
                s.graphWnd = CGraphWnd::ForBuffers(&s, rect, &s.statusBar, {&s.binder->Buffer()});
            }
            s.SetDisplayMode(1);
            s.navigationMode = ScreenModulQRB::kNavRotate;
            s.RefreshKeys();
            ht::run_until_idle();
            bool left = true;
            for (auto _ : state) {
                ui_bench::queue_key(state, left ? VK_LEFT : VK_RIGHT);
                ht::run_until_idle();
                left = !left;
            }
            state.counters["azimuth"] = s.modelWindow->View().azimuth;
        }
        s.Close(true);
        s.DestroyWindow();
    }
    ui_bench::close_main_window();
    fs::remove_all(work, ec);
}
BENCHMARK(BM_QrbRotateKeyInDisplayModeOne)->Unit(benchmark::kMillisecond);

}  // namespace
