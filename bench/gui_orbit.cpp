// The orbit graph in its X-Y view against a frame of 16 ms at 1 280 x 800:
// `Refresh` of an orbit of 8 192 samples (two probes 90 degrees apart reading
// a shaft's path of 100 Hz with its second and third harmonics and a little
// noise, computed by the orbit processor before the clock), axes, grid,
// keyphasor marks, probes and readout included; each frame paints every one
// of the samples' slanted segments. Argument 1 records the drawing as tests
// and shots record it.
//
// What it measures, with its goal and the figures measured so far:
// the orbit graph in its X-Y view at 1 280 x 800 against the 16 ms frame: `Refresh` of an orbit of
// 8 192 samples (two probes 90° apart, a 100 Hz path with its second and third harmonics and a
// little noise, computed by the orbit processor before the clock), axes, grid, keyphasor marks,
// probes and readout; argument 1 records the drawing. Release, three interleaved pairs against the
// build before, load 5–8 on 16 cores: 21.6–23.8 → 11.1–13.7 ms (recorded 15.8–23.5 → 10.0–13.0 ms);
// at load 23: 21.5–22.2 → 9.9–10.1 ms. The X-Y view and the polar curve now stroke their points in
// one `Polyline` instead of a `LineTo` per segment, each of which made, stroked and destroyed a
// Cairo context; what is left is Cairo's stroke of the 8 000 slanted segments. Since then slanted
// 1-pixel segments are written straight into the pixels, and now a polyline's columns are written
// together at its end: on 30 December 2026 (Release, pinned, two interleaved pairs at load 3–4)
// 12.1–14.8 → 10.3–10.6 ms (recorded 12.3–16.4 → 9.5–11.6 ms)
#include <benchmark/benchmark.h>

#include <cmath>
#include <mutex>

#include "core/buffers/orbit_buffers.h"
#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_orbit.h"
#include "gui/graphs/graph_test_util.h"
#include "measure/processors/processor_orbit.h"
#include "measure/processors/processor_test_util.h"

namespace {

constexpr int kSamples = 8192;

struct Orbit {
    Orbit() {
        rig.table.boards[0].measPlace.trigger.trigMode = 0;
        auto& s = rig.table.boards[0].measPlace.sensors;
        for (int c = 0; c < 2; ++c) {
            s[c].unit = k2210::units::Um;
            s[c].sensitivity = 1.0f;
        }
        s[0].angle = 45.0f;
        s[1].angle = 135.0f;
        rig.signal = [](int c, double t) {
            const double d = (c == 0 ? 45.0 : 135.0) * M_PI / 180.0, w = 2.0 * M_PI * 100.0 * t;
            return 40.0 * std::cos(w - d) + 9.0 * std::cos(2.0 * w - 2.0 * d + 0.4) + 4.0 * std::cos(3.0 * w - 3.0 * d) +
                   0.7 * std::sin(2.0 * M_PI * 1733.0 * t + c);
        };
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOrbit);
        d.params.orbit.unit = k2210::units::Um;
        d.params.orbit.samples = kSamples;
        if (!rig.Bind(p, d)) return;
        rig.Run({&p}, 0.1);
        p.BeginReading(&rig.modul);
        for (int i = 0; i < 30 && !Buffer()->HasValue(); ++i) rig.Run({&p}, 1.0);
        ok = Buffer()->HasValue();
    }
    k2210::DataBufferOrbit* Buffer() { return dynamic_cast<k2210::DataBufferOrbit*>(p.GetBuffer()); }
    processor_testing::Rig rig;
    DataProcessorOrbit p;
    bool ok = false;
};

void BM_OrbitXYRefresh(benchmark::State& state) {
    host::ui::set_draw_recording(state.range(0) != 0);
    Orbit orbit;
    if (!orbit.ok) {
        state.SkipWithError("no orbit of 8 192 samples");
        return;
    }
    {
        std::lock_guard g(orbit.Buffer()->GetLock());
        orbit.Buffer()->GetMeasRecord().graphProperties.orbitView = 0;
    }
    graph_testing::ThemedCanvas canvas;
    CGraphOrbit graph;
    graph.AttachBuffer(&canvas.main, orbit.Buffer());
    graph.SetGraphNumber(0, CRect(0, 0, 1280, 800));
    graph.SetActiveSelected(true, true);
    graph.Refresh();
    for (auto _ : state) {
        {
            std::lock_guard g(orbit.Buffer()->GetLock());
            orbit.Buffer()->MarkChanged();
        }
        graph.Refresh();
    }
    state.SetLabel("8 192 samples; budget 16 ms");
    host::ui::set_draw_recording(false);
}
BENCHMARK(BM_OrbitXYRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
