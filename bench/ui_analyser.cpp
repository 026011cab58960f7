// The analyser screen against one 16 ms frame at 1 280 x 800: a refresh tick
// (timer 2) with four graphs of a running demo-board measurement, the graphs
// that changed repainted; and a key in the list of a point with 200
// measurements (the selection moves, the list, the route preview and the
// keys are repainted). The key is queued before the clock starts.
//
// What it measures, with its goal and the figures measured so far:
// at 1 280 × 800, layout 2 with the key panel, the analyser screen in a work folder of its own: a
// refresh tick (timer 2) of a running demo-board measurement with four graphs (overall, two
// spectra, a waveform; 100 ticks 10 ms apart, the sleeps outside the clock) and Down or Up in the
// list of a route point with 200 measurements (the route preview and gallery beside it), each
// against one 16 ms frame (a run that does not start or a list without the 200 rows fails). Release
// build (`-DCMAKE_BUILD_TYPE=Release -DK2_TESTS=OFF -DK2_BENCH=ON`, only this target), one run at
// load 5–10 on 16 cores: tick 0.061 ms, key 0.73 ms (wall time)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/defs/definition_builders.h"
#include "core/files/filesystem.h"
#include "core/units/unit.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "measure/engine/meas_engine.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "project/analyser/project_analyser.h"
#include "testsupport/source_dir.h"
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
        work = fs::temp_directory_path(ec) / ("k2_bench_analyser_" + std::to_string(::getpid()));
        fs::remove_all(work, ec);
        init_paths(host::from_utf8(work.string()));
        ui_bench::open_main_window(main, 2, true, true);
        instrument_globals().askSaveData = false;
        if (instrument().boards.empty()) instrument().InitCnt(1, 1);
        ht::run_until_idle();
    }
    ~MainWindow() {
        ui_bench::close_main_window();
        std::error_code ec;
        fs::remove_all(work, ec);
    }
};

// A set project of `definitions` ("Set"), or a route "Route" whose one point holds them.
void make_project(const std::wstring& parent, const std::wstring& name, bool tree,
                  const std::vector<k2210::DataCellTypeParam>& definitions, std::uint32_t& point) {
    k2210::ProjectAnalyser p;
    k2210::CellRecord root = k2210::CellRecord::Default();
    if (!tree) k2210::MakeDefaultPlaceCell(root);
    root.SetName("Top", 65001);
    p.NewEmpty(root);
    p.parentFolder = parent;
    p.name = name;
    point = p.Root()->id;
    k2210::CellRecord* added = nullptr;
    if (tree) {
        p.AddItem(point, 0, "Machine", true, &added);
        p.AddItem(added->id, 0, "Point", true, &added);
        point = added->id;
    }
    int n = 0;
    for (const k2210::DataCellTypeParam& d : definitions) {
        p.AddItem(point, 0, ("Meas " + std::to_string(++n)).c_str(), true, &added);
        if (added == nullptr) continue;
        k2210::CellRecord copy(*added);
        copy.payload.measurement.definition = d;
        p.UpdateItem(copy, true);
    }
    k2210::create_dir_tree(p.ProjectFolder());
    p.SaveTo(parent, name);
}

std::unique_ptr<ScreenModulAnalyser> open_screen(MainWindow& w, int moduleId, const CString& project) {
    instrument().currentModuleId = moduleId;
    auto s = std::make_unique<ScreenModulAnalyser>();
    s->openArgument = project;
    s->engineMaker = [] {
        auto e = std::make_unique<MeasEngine>();
        e->SetCoefFolder(testsupport::coef_dir().wstring());
        return e;
    };
    s->CreateWindowIn(&w.main);
    s->AfterCreate();
    ht::run_until_idle();
    return s;
}

void BM_AnalyserRefreshTickFourGraphs(benchmark::State& state) {
    MainWindow w;
    fs::create_directories(fs::path(demo_dir()));
    std::ofstream(fs::path(demo_dir()) / "demo.txt") << "1000 25 1\n";
    Instrument& t = instrument();
    t.InitCnt(1, 1);
    t.InitChannelsCnt(4, 4);
    for (k2210::Sensor& sensor : t.boards[0].measPlace.sensors) {
        sensor.unit = k2210::units::MmPerS;
        sensor.sensitivity = 100.0f;
        sensor.icp = 0;
    }
    BoardEntry& board = t.boards[0];
    board.runMode = 0;
    board.measPlace.trigger.trigMode = 0;
    board.measPlace.tacho.pulsesPerRotation = 1.0;
    const BoardEntry saved = board;
    board.SetDemo(L"demo.txt");
    std::uint32_t point = 0;
    make_project(app_paths().analyser_projects_dir, L"Four", false,
                 {k2210::make_overall_definition(0), k2210::make_spectrum_definition(400, 200.0f, 0),
                  k2210::make_waveform_definition(2048, 1000.0f, 0), k2210::make_spectrum_definition(1600, 1000.0f, 0)},
                 point);
    std::unique_ptr<ScreenModulAnalyser> s = open_screen(w, 1, L"Four");
    s->StartMeasurement(false);
    if (!s->engine) {
        state.SkipWithError("the run did not start");
        board = saved;
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ::usleep(10000);  // the run fills its buffers between the ticks
        state.ResumeTiming();
        s->OnTimer(ScreenModul::kRefreshTimer);
        ht::run_until_idle();
    }
    s->RequestStop();
    for (int i = 0; i < 400 && s->engine; ++i) {
        ht::advance(125);
        ::usleep(5000);
    }
    s->Close(true);
    s->DestroyWindow();
    s.reset();
    board = saved;
}
BENCHMARK(BM_AnalyserRefreshTickFourGraphs)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_AnalyserKeyIn200MeasurementTree(benchmark::State& state) {
    MainWindow w;
    std::vector<k2210::DataCellTypeParam> definitions(200, k2210::make_overall_definition(0));
    std::uint32_t point = 0;
    make_project(app_paths().route_projects_dir, L"Route", true, definitions, point);
    std::unique_ptr<ScreenModulAnalyser> s = open_screen(w, 2, L"Route");
    k2210::CellRecord* machine = nullptr;
    for (k2210::CellRecord* child : s->m_workspace.GetCurrentChildren()) machine = child;
    if (machine == nullptr || s->m_workspace.EnterItem(machine->id) == nullptr ||
        s->m_workspace.EnterItem(point) == nullptr || !s->ShowTreeLevel() || !s->listPanel ||
        s->listPanel->GetCount() != 200) {
        state.SkipWithError("the point's 200 measurements are not listed");
        return;
    }
    ht::run_until_idle();
    bool down = true;
    for (auto _ : state) {
        ui_bench::queue_key(state, down ? VK_DOWN : VK_UP);
        ht::run_until_idle();
        down = !down;
    }
    s->Close(true);
    s->DestroyWindow();
}
BENCHMARK(BM_AnalyserKeyIn200MeasurementTree)->Unit(benchmark::kMillisecond);

}  // namespace
