// Speed of the drawing layer on the paths a graph window takes every refresh:
// text in the back buffer, a polyline of a curve, and the paint's one copy;
// a million samples reduced and drawn into 1 280 columns, and 100 labels fitted
// into their boxes. A graph redraw has 16 ms.
//
// What it measures, with its goal and the figures measured so far:
// the drawing paths of a graph refresh: text, a polyline curve, the back-buffer copy; a million
// samples reduced (`PolylineReducer`) and drawn into 1 280 columns, and 100 labels fitted with
// `draw_text_fitted` from the largest table size (both against a graph redraw's 16 ms; first
// measured in Release on a loaded machine: about 14 ms and 15 ms of CPU time, the labels' time
// almost all text shaping)
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "gui/framework/point_reduction.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "host/ui/dc.h"
#include "host/ui/testing.h"

namespace {

struct Buffer {
    CDC dc;
    CBitmap bmp;
    explicit Buffer(int w = 800, int h = 480) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, w, h);
        dc.SelectObject(&bmp);
    }
};

void BM_DrawTextLabel(benchmark::State& state) {
    host::ui::testing::UiTestScope ui(100, 100);
    host::ui::set_draw_recording(false);
    Buffer b;
    CFont f;
    f.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    b.dc.SelectObject(&f);
    CRect r(10, 10, 300, 40);
    const CString text(L"100.0 Hz  12.34 mm/s");
    for (auto _ : state) b.dc.DrawText(text, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}
BENCHMARK(BM_DrawTextLabel);

void BM_PolylineCurve(benchmark::State& state) {
    host::ui::testing::UiTestScope ui(100, 100);
    host::ui::set_draw_recording(false);
    Buffer b;
    std::vector<POINT> pts(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < pts.size(); ++i)
        pts[i] = POINT{static_cast<LONG>(i * 800 / pts.size()), static_cast<LONG>(240 + 200 * std::sin(i * 0.05))};
    CPen pen(PS_SOLID, 1, RGB(255, 255, 0));
    b.dc.SelectObject(&pen);
    for (auto _ : state) b.dc.Polyline(pts.data(), static_cast<int>(pts.size()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PolylineCurve)->Arg(800)->Arg(4096);

void BM_BackBufferCopy(benchmark::State& state) {
    host::ui::testing::UiTestScope ui(100, 100);
    host::ui::set_draw_recording(false);
    Buffer src, dst;
    for (auto _ : state) dst.dc.BitBlt(0, 0, 800, 480, &src.dc, 0, 0, SRCCOPY);
}
BENCHMARK(BM_BackBufferCopy);

// Every sample of a long record handed to the reducer, one anti-aliased polyline drawn
// (goal: well under 16 ms).
void BM_ReduceMillionPoints(benchmark::State& state) {
    host::ui::testing::UiTestScope ui(100, 100);
    host::ui::set_draw_recording(false);
    Buffer b(1280, 400);
    const int n = 1000000;
    std::vector<POINT> pts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        pts[static_cast<std::size_t>(i)] = POINT{static_cast<LONG>(t * 1280),
                                                 static_cast<LONG>(200 + 150 * std::sin(2 * M_PI * 40 * t) +
                                                                   30 * std::sin(i * 0.37))};
    }
    utils::SmoothPen pen;
    pen.colour = RGB(0, 170, 255);
    for (auto _ : state) {
        PolylineReducer r(b.dc, pen);
        for (const POINT& p : pts) r.AddPoint(p.x, p.y);
        r.Flush();
        benchmark::DoNotOptimize(r.lastDrawn().data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReduceMillionPoints)->Unit(benchmark::kMillisecond);

// A screen of 100 value labels, each fitted into its box from the largest table size down
// (goal: well under 16 ms).
void BM_FitHundredLabels(benchmark::State& state) {
    host::ui::testing::UiTestScope ui(100, 100);
    host::ui::set_draw_recording(false);
    Buffer b(1280, 800);
    build_font_table(theme::fontTable, L"Calibri", FW_NORMAL);
    std::vector<CString> texts;
    std::vector<CRect> boxes;
    for (int i = 0; i < 100; ++i) {
        CString t;
        t.Format(L"%d.%02d mm/s", 10 + i, i);
        texts.push_back(t);
        const int x = (i % 10) * 128, y = (i / 10) * 80;
        boxes.emplace_back(x, y, x + 120 - (i % 7) * 10, y + 20 + (i % 5) * 12);
    }
    for (auto _ : state)
        for (std::size_t i = 0; i < texts.size(); ++i)
            draw_text_fitted(b.dc, texts[i], boxes[i], font_from_table(theme::fontTable, 29), DT_CENTER | DT_VCENTER);
    state.SetItemsProcessed(state.iterations() * 100);
    destroy_font_table(theme::fontTable);
}
BENCHMARK(BM_FitHundredLabels)->Unit(benchmark::kMillisecond);

}  // namespace
