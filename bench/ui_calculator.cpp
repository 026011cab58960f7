// The scientific calculator page at 1 280 x 800 against its two goals: a key
// press repainted within one 16 ms frame (the press and release are queued
// before the clock starts; the clock covers their handling, the displays'
// refresh and every paint they cause) and a resize that re-fits every key's and
// display's font within 50 ms (the move, the layout, the fitting and the
// paints).
//
// What it measures, with its goal and the figures measured so far:
// the scientific calculator page at 1 280 × 800, layout 2 with the key panel: a key pressed and
// released with the pointer (queued before the clock; the clock covers the key's action, the
// displays' refresh and every paint) against one 16 ms frame, and a resize between the full work
// area and three quarters of it (layout, every key's and display's font fitted again, repainted; a
// resize that keeps the key font fails the run) against 50 ms. Release build
// (`-DCMAKE_BUILD_TYPE=Release -DK2_TESTS=OFF -DK2_BENCH=ON`, only this target), three runs at load
// 8–10 on 16 cores: key 0.52 / 0.65 / 0.48 ms, resize 2.6 / 2.5 / 2.0 ms (wall time)
#include <benchmark/benchmark.h>

#include "gui/framework/ui_theme.h"
#include "host/ui/testing.h"
#include "modules/calculator/scien_calculator_layer.h"
#include "ui_bench_util.h"

namespace {

namespace ht = host::ui::testing;

// Layout type 2 on a 1 280 x 800 desktop with the key panel, as a PC window, and the page over
// the work area as its dialog places it.
struct Page {
    ht::UiTestScope ui{1280, 800};
    CWnd main;
    ScienCalculatorLayer page;
    Page() {
        ui_bench::open_main_window(main, 2, true, false);
        page.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(theme::workArea), &main, 1);
        page.SetFocus();
        ht::run_until_idle();
    }
    ~Page() {
        page.DestroyWindow();
        ui_bench::close_main_window();
    }
};

void BM_ScientificKeyPressRepainted(benchmark::State& state) {
    Page p;
    PadKey* seven = p.page.FindKey(L"7");
    PadKey* clear = p.page.FindKey(L"C");
    if (!seven || !clear) {
        state.SkipWithError("the page has no 7 or C key");
        return;
    }
    int presses = 0;
    for (auto _ : state) {
        // Seven digits, then a clear, so the line stays short.
        const CPoint at = CRect((++presses % 8 == 0 ? clear : seven)->rect).CenterPoint();
        state.PauseTiming();
        ht::mouse_down(&p.page, at);
        ht::mouse_up(&p.page, at);
        state.ResumeTiming();
        ht::run_until_idle();
    }
    if (p.page.expression.GetText().find('7') == std::string::npos && presses % 8 != 0)
        state.SkipWithError("the 7 key typed nothing");
}
BENCHMARK(BM_ScientificKeyPressRepainted)->Unit(benchmark::kMillisecond);

void BM_ScientificResizeRefitsFonts(benchmark::State& state) {
    Page p;
    const CRect full(theme::workArea);
    CFont* before = p.page.FindKey(L"7")->font;
    bool small = true;
    for (auto _ : state) {
        const int w = small ? full.Width() * 3 / 4 : full.Width(), h = small ? full.Height() * 3 / 4 : full.Height();
        p.page.MoveWindow(full.left, full.top, w, h, TRUE);
        ht::run_until_idle();
        small = !small;
    }
    p.page.MoveWindow(full.left, full.top, full.Width() * 3 / 4, full.Height() * 3 / 4, TRUE);
    ht::run_until_idle();
    if (p.page.FindKey(L"7")->font == before) state.SkipWithError("a smaller page kept the key font");
}
BENCHMARK(BM_ScientificResizeRefitsFonts)->Unit(benchmark::kMillisecond);

}  // namespace
