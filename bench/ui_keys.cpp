// The instrument keys against one 16 ms frame at 1 280 x 800: a click on a
// soft key answered (the key reaches the focused window, which relabels a key,
// and everything is repainted), and a message box opened, painted and closed
// with Enter.
//
// What it measures, with its goal and the figures measured so far:
// at 1 280 × 800: a soft-key click answered (the key reaches the focused window, which relabels a
// key, everything repainted) and a message box opened, painted and closed with Enter, both against
// one 16 ms frame (first measured in the sanitizer build: about 0.4 ms and 4 ms)
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "gui/framework/msg_dlg.h"
#include "gui/framework/soft_button_bar.h"
#include "host/ui/testing.h"
#include "ui_bench_util.h"

namespace {

// A screen that answers F2 by relabelling the key, as screens do.
class Screen : public CWnd {
public:
    int answered = 0;

protected:
    void OnKeyDown(UINT vk, UINT, UINT) override {
        if (vk != VK_F2) return;
        ++answered;
        screen_bar().SetButtonText(3, nullptr, answered % 2 ? L"Stop" : L"Start", true);
    }
};

// The main window of layout 1 on a 1 280 x 800 desktop with its soft keys.
struct MainWindow {
    host::ui::testing::UiTestScope ui{1280, 800};
    Screen main;
    MainWindow() {
        ui_bench::open_main_window(main, 1, false, true);
        host::ui::testing::run_until_idle();
    }
    ~MainWindow() { ui_bench::close_main_window(); }
};

void BM_SoftKeyClickAnswered(benchmark::State& state) {
    MainWindow w;
    CMyButton* key = btn_windows().Button(3);
    const CPoint centre(10, 10);
    for (auto _ : state) {
        host::ui::testing::click(key, centre);
        host::ui::testing::run_until_idle();
    }
    if (w.main.answered != static_cast<int>(state.iterations())) state.SkipWithError("a click was not answered");
}
BENCHMARK(BM_SoftKeyClickAnswered)->Unit(benchmark::kMillisecond);

// Presses Enter once the box is up and painted.
class PressEnter : public CWnd {
public:
    PressEnter() { Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0); }
    void Arm() { SetTimer(1, 1); }

protected:
    void OnTimer(UINT_PTR) override {
        KillTimer(1);
        host::ui::testing::key(VK_RETURN);
    }
};

void BM_MessageBoxOpenedAndClosedWithEnter(benchmark::State& state) {
    MainWindow w;
    PressEnter enter;
    for (auto _ : state) {
        enter.Arm();
        CMsgDlg box(L"Measurement saved", msg_flags::kOk, 0, L"The project was written to the data disk.");
        if (box.RunModal() != static_cast<int>(msg_flags::kOk)) state.SkipWithError("the box did not close with OK");
        host::ui::testing::run_until_idle();
    }
}
BENCHMARK(BM_MessageBoxOpenedAndClosedWithEnter)->Unit(benchmark::kMillisecond);

}  // namespace
