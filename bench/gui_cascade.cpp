// The spectrum views graph against a frame of 16 ms: the redraw of a built
// cascade of 128 (and 64) stored spectra of 3 200 lines at 1 280 x 800 (the
// history is saved by the trend saving and the cascade built before the clock
// starts; each frame paints the silhouettes, the live line and the slice),
// and the spectrograph of the same entries. Arguments: recorded (1: the
// drawing recorded, as tests and shots record it), spectra.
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
