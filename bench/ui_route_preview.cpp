// The route preview against one 16 ms frame at 1 280 x 800: a list panel of
// 200 measurements (one reading pair each, the first with a reference) with
// the preview beside it; Down moves the selection to the next measurement
// (round at the end), the preview rebuilds its tables from the cached
// summary and every window it touches repaints. Every row is selected once
// before the clock starts, so the summaries are cached. The key is queued
// before the clock, which covers its handling and every paint it causes.
//
// What it measures, with its goal and the figures measured so far:
// at 1 280 × 800, layout 2 with the key panel: a list panel of 200 single-value measurements (two
// readings each) with the route preview beside it, every summary cached first; Down moves the
// selection to the next measurement (round at the end), the preview rebuilds its tables and
// everything repaints, against one 16 ms frame; the key is queued before the clock (a key that
// moves nothing or an empty preview fails the run). Release build (`-DCMAKE_BUILD_TYPE=Release
// -DK2_TESTS=OFF -DK2_BENCH=ON`, only this target), three runs at load 7–9 on 16 cores: 0.83 / 0.83
// / 0.81 ms (wall time)
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "gui/framework/screen_layout.h"
#include "gui/framework/selection_panel.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "modules/analyser_screen/route_preview_wnd.h"
#include "modules/analyser_screen/route_preview_wnd_test_util.h"
#include "ui_bench_util.h"

namespace {

namespace ht = host::ui::testing;
namespace rt = route_preview_testing;

// Layout type 2 on a 1 280 x 800 desktop with the key panel, as a PC window.
struct MainWindow {
    ht::UiTestScope ui{1280, 800};
    CWnd main;
    MainWindow() {
        ui_bench::open_main_window(main, 2, true, false);
        ht::run_until_idle();
    }
    ~MainWindow() { ui_bench::close_main_window(); }
};

// A folder of this process for the route, gone with the benchmark.
struct RouteFolder {
    std::filesystem::path path;
    RouteFolder() {
        std::error_code ec;
        path = std::filesystem::temp_directory_path(ec) / ("k2_bench_route_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path, ec);
        std::filesystem::create_directories(path, ec);
    }
    ~RouteFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void BM_RoutePreviewFollowsTheSelection(benchmark::State& state) {
    RouteFolder folder;
    MainWindow w;
    rt::Route route = rt::make_route(host::from_utf8(folder.path.string()), 200);
    const CRect area(content_rect());
    MySelectDlg list;
    list.Create(area.left, area.right, area.top, area.bottom, area.left, area.right, area.top, area.bottom, &w.main,
                &w.main, 5);
    for (std::uint32_t id : route.measurements) {
        const k2210::CellRecord* c = route.project->Find(id);
        list.AddItem(CString(host::from_utf8(std::string_view(c->name, strnlen(c->name, sizeof c->name))).c_str()), id);
    }
    list.FitWindow(false);
    list.Select(0, true);
    list.SetFocus();
    RoutePreviewWnd preview(list, *route.project);
    ht::run_until_idle();
    if (list.GetAreaRight().Width() < 100) state.SkipWithError("no room beside the list");
    for (int i = 0; i < list.GetCount(); ++i) list.Select(i, true);  // every summary cached
    list.Select(0, true);
    ht::run_until_idle();
    ht::key(VK_DOWN);
    ht::run_until_idle();
    if (list.GetSelectedIndex() != 1) state.SkipWithError("Down did not move the selection");
    if (preview.LeftTable().IsEmpty()) state.SkipWithError("the preview shows nothing");
    for (auto _ : state) {
        ui_bench::queue_key(state, VK_DOWN);
        ht::run_until_idle();
    }
    if (preview.LeftTable().IsEmpty()) state.SkipWithError("the preview shows nothing");
    preview.DestroyWindow();
    list.DestroyWindow();
}
BENCHMARK(BM_RoutePreviewFollowsTheSelection)->Unit(benchmark::kMillisecond);

}  // namespace
