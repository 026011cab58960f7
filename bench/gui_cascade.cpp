// The spectrum views graph against a frame of 16 ms: the redraw of a built
// cascade of 128 (and 64) stored spectra of 3 200 lines at 1 280 x 800 (the
// history is saved by the trend saving and the cascade built before the clock
// starts; each frame paints the silhouettes, the live line and the slice),
// and the spectrograph of the same entries. Arguments: recorded (1: the
// drawing recorded, as tests and shots record it), spectra.
//
// What it measures, with its goal and the figures measured so far:
// the spectrum views graph at 1 280 x 800 against the 16 ms frame: the redraw of a built cascade of
// 128 (and 64) stored spectra of 3 200 lines (history saved by the trend saving and cascade built
// before the clock; a redraw that reads stored records again fails the run), and the spectrograph
// of the same entries; arguments `recorded` (1: the drawing recorded, as tests and shots record it)
// and `spectra` (first measured: 39 ms and 41 ms in a Release build, over the goal; 464 ms and 520
// ms in the sanitizer build). Now, Release build (`-DCMAKE_BUILD_TYPE=Release -DK2_TESTS=OFF
// -DK2_BENCH=ON`, only this target), three runs at load 20–23 on 16 cores: cascade 9.6 / 12.6 /
// 12.7 ms (recorded 9.6 / 12.6 / 15.6 ms), spectrograph 7.1 / 5.9 / 8.3 ms (recorded 7.6 / 7.3 /
// 7.9 ms), about 8 ms and 5 ms in a quieter moment; sanitizer build at load 11: cascade 209 ms
// (recorded 190 ms), spectrograph 58 ms (59 ms). Most of the time had been Cairo building a clip of
// the silhouette's many rectangles for each of the six gradient bands, sorting every row's
// crossings in `Region::polygon`, an XOR pass over the whole plot for the slice, and one DC call
// per colour cell (each looking up its pen's wrapper in a list of hundreds); now fills write the
// clip's spans directly, the active edges stay ordered from row to row, the XOR pass covers the
// slice's bounds, a spectrograph row is one strip stretched to its height, and the drawing record
// is indexed by tiles. What is left of the cascade is mostly the scan conversion of the 65
// silhouettes and the value-to-pixel maps of 3 200 lines per silhouette. With 128 spectra (Release,
// `taskset` on one core, medians of five repetitions, three interleaved pairs against the build
// before, load 20–25 on 16 cores): cascade 12.0–17.9 → 10.0–15.4 ms, spectrograph 6.8–12.1 →
// 4.8–7.7 ms; unpinned at load 5–8: cascade 12.7–13.7 → 11.8–16.2 ms, spectrograph 8.6–11.4 →
// 6.5–8.9 ms. Now a cascade maps its lines' columns once for all its silhouettes (each silhouette
// shifts them by its whole pixels, as its slice point is shifted) and a spectrograph once for all
// its rows, and a long column's largest sample is taken in vector lanes. What is left of the
// cascade is the scan conversion of 129 overlapping silhouettes (`Region::polygon`) and their
// gradient fill, pixels that nearer silhouettes cover again; a floating horizon (front to back,
// each silhouette only above the ones before it) would draw each pixel once: the cascade of 128
// stays near or above its 16 ms on a loaded machine. On 30 December 2026 (Release, pinned, three
// interleaved pairs at load 3–4): cascade 17.2–18.7 → 14.9–17.0 ms, spectrograph 7.8–9.5 ms either
// way: a silhouette's rows now go straight to the gradient fill as its clip
// (`CDC::GradientFillInPolygon`) instead of a region built, selected and read back per line; with
// the scan conversion's edges moved to each row in one pass, at load 4.3–4.6: 14.9–18.4 → 13.5–13.7
// ms; left: the scan conversion (about 28 %), the fills (19 %), Cairo's dotted grid and the texts
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "gui/graphs/graph_spectrum_views.h"
#include "gui/graphs/graph_test_util.h"
#include "gui/graphs/spectrum_history_test_util.h"
#include "host/codepage.h"
#include "platform/settings/instrument_globals.h"

namespace {

struct Scene {
    graph_testing::ThemedCanvas canvas;
    std::filesystem::path folder;
    std::unique_ptr<spectrum_history::History> history;
    std::unique_ptr<CGraphSpectrumViews> graph;
    Scene(int view, bool recording, int spectra) {
        host::ui::set_draw_recording(recording);
        std::error_code ec;
        folder = std::filesystem::temp_directory_path(ec) / ("k2_bench_cascade_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        history = spectrum_history::make_history(host::from_utf8(folder.string()), spectra, 3201);
        if (history == nullptr) return;
        instrument_globals().cascadeSpectra = spectra;
        spectrum_history::enter_history(*history);
        history->spectrum->GetNode().payload.measurement.graphProperties.spectrumView = view;
        graph = std::make_unique<CGraphSpectrumViews>();
        graph->AttachBuffer(&canvas.main, history->spectrum);
        graph->SetGraphNumber(0, CRect(0, 0, 1280, 800));
        graph->UpdateForReferenceTime(true);
        graph->Refresh();
    }
    ~Scene() {
        graph.reset();
        history.reset();
        reset_history_time();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void run(benchmark::State& state, int view) {
    const int spectra = static_cast<int>(state.range(1));
    Scene scene(view, state.range(0) != 0, spectra);
    if (scene.graph == nullptr || scene.graph->Entries().size() != static_cast<std::size_t>(spectra)) {
        state.SkipWithError("no cascade of the stored spectra");
        return;
    }
    const int read = scene.graph->RecordsRead();
    for (auto _ : state) {
        std::lock_guard g(scene.history->spectrum->GetLock());
        scene.graph->Redraw();
    }
    if (scene.graph->RecordsRead() != read) state.SkipWithError("a redraw read stored records again");
    state.SetLabel(std::to_string(spectra) + " spectra of 3 200 lines; budget 16 ms");
}

void BM_CascadeRedraw(benchmark::State& state) { run(state, 1); }
BENCHMARK(BM_CascadeRedraw)->ArgNames({"recorded", "spectra"})->Args({0, 64})->Args({0, 128})->Args({1, 128})
    ->Unit(benchmark::kMillisecond);

void BM_SpectrographRedraw(benchmark::State& state) { run(state, 2); }
BENCHMARK(BM_SpectrographRedraw)->ArgNames({"recorded", "spectra"})->Args({0, 64})->Args({0, 128})->Args({1, 128})
    ->Unit(benchmark::kMillisecond);

}  // namespace
