// Speed of the drawing layer on the paths a graph window takes every refresh:
// text in the back buffer, a polyline of a curve, and the paint's one copy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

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

}  // namespace
