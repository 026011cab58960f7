// The launcher and the main menu against one 16 ms frame at 1 280 x 800: an
// arrow key on the launcher (the focus moves to the next icon, both icons and
// the keys are repainted) and a key in the main menu (the selection moves and
// the menu is repainted). The key is queued before the clock starts; the clock
// covers its handling and every paint it causes.
#include <benchmark/benchmark.h>

#include <vector>

#include "gui/framework/instrument_keys.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "modules/screens/main_menu_dialog.h"
#include "modules/screens/screen_launcher.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"
#include "testsupport/source_dir.h"

namespace {

namespace ht = host::ui::testing;

// The main dialog's part here: every key-down goes to the current screen.
class Host : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN)
            if (Screen* s = current_screen()) {
                s->HandleKey(static_cast<UINT>(msg->wParam), msg->lParam);
                return TRUE;
            }
        return CWnd::PreTranslateMessage(msg);
    }
};

// Layout type 2 on a 1 280 x 800 desktop with the key panel, as a PC window.
struct MainWindow {
    ht::UiTestScope ui{1280, 800};
    Host main;
    MainWindow() {
        reset_settings_records();
        instrument_globals().virtualUseWindow = true;
        settings_records().screen.SetStyle(2, true);
        main.Create(nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
        host::ui::set_main_window(&main);
        window_geometry().ApplyWindowPlacement();
        const std::wstring skin = host::from_utf8(testsupport::source_dir().string()) + L"/skin/Bmp";
        LoadScreenLayout(skin.c_str(), skin.c_str());
        init_ui_theme();
        install_instrument_keys(&main, true);
        main.SetFocus();
        host::ui::set_draw_recording(false);
        ht::run_until_idle();
    }
    ~MainWindow() {
        remove_instrument_keys();
        host::ui::set_main_window(nullptr);
    }
};

// Queues a key's press and release without the clock running.
void queue_key(benchmark::State& state, UINT vk) {
    state.PauseTiming();
    ht::key(vk);
    state.ResumeTiming();
}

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
        queue_key(state, right ? VK_RIGHT : VK_LEFT);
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
        queue_key(state, down ? VK_DOWN : VK_UP);
        ht::run_until_idle();
        down = !down;
    }
    if (first < 0) state.SkipWithError("the menu has no selection");
    menu.DestroyWindow();
}
BENCHMARK(BM_MainMenuKeyAnsweredAndPainted)->Unit(benchmark::kMillisecond);

}  // namespace
