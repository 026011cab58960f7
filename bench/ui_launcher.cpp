// The launcher and the main menu against one 16 ms frame at 1 280 x 800: an
// arrow key on the launcher (the focus moves to the next icon, both icons and
// the keys are repainted) and a key in the main menu (the selection moves and
// the menu is repainted). The key is queued before the clock starts; the clock
// covers its handling and every paint it causes.
//
// What it measures, with its goal and the figures measured so far:
// at 1 280 × 800, layout 2 with the key panel: an arrow key on the launcher (the focus moved to the
// next icon, both icons and the keys repainted) and Down or Up in the main menu (selection moved,
// repainted), each against one 16 ms frame; the key is queued before the clock, which covers its
// handling and every paint it causes (a key that moves nothing fails the run). Release build
// (`-DCMAKE_BUILD_TYPE=Release -DK2_SANITIZE=OFF -DK2_TESTS=OFF -DK2_BENCH=ON`, only this target),
// three runs at load 8–10 on 16 cores: launcher 0.87 / 1.02 / 0.90 ms, main menu 0.038 / 0.039 /
// 0.032 ms (wall time)
#include <benchmark/benchmark.h>

#include <vector>

#include "host/ui/testing.h"
#include "modules/screens/main_menu_dialog.h"
#include "modules/screens/screen_launcher.h"
#include "ui_bench_util.h"

namespace {

namespace ht = host::ui::testing;

// Layout type 2 on a 1 280 x 800 desktop with the key panel, as a PC window.
struct MainWindow {
    ht::UiTestScope ui{1280, 800};
    ui_bench::ScreenHost main;
    MainWindow() {
        ui_bench::open_main_window(main, 2, true, true);
        ht::run_until_idle();
    }
    ~MainWindow() { ui_bench::close_main_window(); }
};

void BM_LauncherArrowAnsweredAndPainted(benchmark::State& state) {
    MainWindow w;
    ScreenLauncher launcher;
    launcher.CreateWindowIn(&w.main);
    ht::run_until_idle();
    if (launcher.icons().size() < 2) state.SkipWithError("the launcher has too few icons");
    const int start = launcher.FocusedIndex();
    ht::key(VK_RIGHT);
    ht::run_until_idle();
    if (launcher.FocusedIndex() == start) state.SkipWithError("Right did not move the focus");
    ht::key(VK_LEFT);
    ht::run_until_idle();
    bool right = true;
    for (auto _ : state) {
        ui_bench::queue_key(state, right ? VK_RIGHT : VK_LEFT);
        ht::run_until_idle();
        right = !right;
    }
    if (launcher.FocusedIndex() < 0) state.SkipWithError("no icon has the focus");
}
BENCHMARK(BM_LauncherArrowAnsweredAndPainted)->Unit(benchmark::kMillisecond);

void BM_MainMenuKeyAnsweredAndPainted(benchmark::State& state) {
    MainWindow w;
    ScreenLauncher launcher;  // the screen the menu is opened from
    launcher.CreateWindowIn(&w.main);
    std::vector<SettingsItem> items;
    launcher.ListSettingsItems(items, true);
    MainMenuDialog menu(items);
    menu.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &w.main, 1);
    menu.SetFocus();
    ht::run_until_idle();
    const int first = menu.menuBox.GetSelectedIndex();
    ht::key(VK_DOWN);
    ht::run_until_idle();
    if (menu.menuBox.GetSelectedIndex() == first) state.SkipWithError("Down did not move the selection");
    ht::key(VK_UP);
    ht::run_until_idle();
    bool down = true;
    for (auto _ : state) {
        ui_bench::queue_key(state, down ? VK_DOWN : VK_UP);
        ht::run_until_idle();
        down = !down;
    }
    if (first < 0) state.SkipWithError("the menu has no selection");
    menu.DestroyWindow();
}
BENCHMARK(BM_MainMenuKeyAnsweredAndPainted)->Unit(benchmark::kMillisecond);

}  // namespace
