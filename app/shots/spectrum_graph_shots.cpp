// The spectrum graph on a computed machine spectrum of 3 200 lines (25 Hz
// running speed with harmonics and a bearing tone): the amplitude view with
// each cursor type, the peak list with its leader lines, the synchronous
// table, the bearing fault markers; the phase and time views.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "app/shots/shot_registry.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/records/bearing.h"
#include "core/records/graph_properties.h"
#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_spectrum.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {

std::vector<std::unique_ptr<k2210::DataBuffer>>& buffers() {
    static std::vector<std::unique_ptr<k2210::DataBuffer>> all;
    return all;
}

const std::vector<shots::ScreenSize>& pc_size() {
    static const std::vector<shots::ScreenSize> sizes{shots::all_sizes()[0]};
    return sizes;
}

// A spectrum with its phase and the time block it came from, set up by `props`.
k2210::DataBuffer* spectrum_buffer(void (*props)(k2210::GraphProperties&)) {
    DemoBufferSpec s;
    s.span = 800.0;
    buffers().push_back(make_demo_buffer(s));
    k2210::DataBuffer* b = buffers().back().get();
    auto* spec = dynamic_cast<k2210::DataBufferSpec*>(b);
    std::lock_guard g(b->GetLock());
    if (spec != nullptr) {
        const int n = b->GetValueCount();
        for (int i = 0; i < n; ++i) spec->GetPhase()[i] = std::fmod(i * 0.45, 360.0) - 180.0;
        const double dt = b->GetDefinition().GetSamplePeriod();
        for (int i = 0; i < spec->GetSampleBlockLength(); ++i) {
            const double t = i * dt;
            spec->GetSampleBlock()[i] = 1.41 * std::sin(2 * M_PI * 100 * t) + 0.7 * std::sin(2 * M_PI * 300 * t + 0.4);
        }
    }
    props(b->GetMeasRecord().graphProperties);
    return b;
}

CGraphSpectrum& show(shots::ShotContext& c, void (*props)(k2210::GraphProperties&)) {
    k2210::DataBuffer* b = spectrum_buffer(props);
    CGraphSpectrum& g = c.Keep(std::make_unique<CGraphSpectrum>());
    g.SetPending();
    g.AttachBuffer(&c.main, b);
    CRect client;
    c.main.GetClientRect(&client);
    g.SetGraphNumber(0, client);
    g.SetActiveSelected(true, true);
    g.Refresh();
    return g;
}

// A bearing on the first channel for the fault markers.
void with_bearing(k2210::GraphProperties& p) {
    p.bearingFaults = 1;
    if (k2210::BearingGeometry* g = instrument().ChannelItem(0)) {
        g->source = 1;
        g->data.Nb = 9;
        g->data.Bd = 7.94;
        g->data.Pd = 39.04;
        g->data.Ca = 0;
    }
}

void sideband(shots::ShotContext& c) {
    // A gear mesh at 500 Hz modulated by the 25 Hz shaft: the cursor on the mesh line, its
    // sidebands 25 Hz apart (around the running speed they fell on its harmonics and looked like
    // the harmonic cursor).
    k2210::DataBuffer* b = spectrum_buffer([](k2210::GraphProperties& p) { p.spectrumCursorType = CGraphSpectrum::CursorSideband; });
    {
        std::lock_guard g(b->GetLock());
        const double step = b->GetView().step;
        double* v = b->GetData();
        const int n = b->GetValueCount();
        if (v != nullptr && step > 0.0) {
            const auto line = [&](double f, double a) {
                const int i = static_cast<int>(std::lround(f / step));
                if (i > 0 && i + 1 < n) v[i] = std::max(v[i], a), v[i - 1] = std::max(v[i - 1], a / 3), v[i + 1] = std::max(v[i + 1], a / 3);
            };
            line(500.0, 0.62);
            for (int k = 1; k <= 4; ++k) {
                line(500.0 - 25.0 * k, 0.32 / k);
                line(500.0 + 25.0 * k, 0.26 / k);
            }
        }
    }
    CGraphSpectrum& g = c.Keep(std::make_unique<CGraphSpectrum>());
    // The user has moved the cursor: no first peak search.

    g.AttachBuffer(&c.main, b);
    CRect client;
    c.main.GetClientRect(&client);
    g.SetGraphNumber(0, client);
    g.SetActiveSelected(true, true);
    {
        // As the user leaves it: on the mesh line, the sidebands widened to the shaft's 25 Hz.
        std::lock_guard lock(b->GetLock());
        const double step = b->GetView().step;
        if (step > 0.0) {
            b->GetView().cursor = static_cast<std::int32_t>(std::lround(500.0 / step));
            b->GetView().spacing = static_cast<std::int32_t>(std::lround(25.0 / step));
        }
    }
    g.Refresh();
}

}  // namespace

K2_SHOT("spectrum_graph_single", pc_size(), [](shots::ShotContext& c) { show(c, [](k2210::GraphProperties&) {}); });
K2_SHOT("spectrum_graph_harmonic", pc_size(), [](shots::ShotContext& c) {
    show(c, [](k2210::GraphProperties& p) { p.spectrumCursorType = CGraphSpectrum::CursorHarmonic; });
});
K2_SHOT("spectrum_graph_sideband", pc_size(), sideband);
K2_SHOT("spectrum_graph_delta", pc_size(), [](shots::ShotContext& c) {
    show(c, [](k2210::GraphProperties& p) { p.spectrumCursorType = CGraphSpectrum::CursorDelta; });
});
K2_SHOT("spectrum_graph_peak_list", pc_size(),
        [](shots::ShotContext& c) { show(c, [](k2210::GraphProperties& p) { p.peaksList = 1; }); });
K2_SHOT("spectrum_graph_synch_table", pc_size(), [](shots::ShotContext& c) {
    // A 50 Hz mains: the electrical row has its value too.
    const double utility = instrument_globals().utilityFreq;
    instrument_globals().utilityFreq = 50.0;
    show(c, [](k2210::GraphProperties& p) { p.synchTable = 1; });
    instrument_globals().utilityFreq = utility;
});
K2_SHOT("spectrum_graph_bearing_markers", pc_size(), [](shots::ShotContext& c) { show(c, with_bearing); });
K2_SHOT("spectrum_graph_phase", pc_size(),
        [](shots::ShotContext& c) { show(c, [](k2210::GraphProperties& p) { p.signalView = 2; }); });
K2_SHOT("spectrum_graph_time", pc_size(), [](shots::ShotContext& c) {
    CGraphSpectrum& g = show(c, [](k2210::GraphProperties& p) { p.signalView = 1; });
    // The first 50 ms, the cursor on a crest of the 100 Hz sine.
    auto* spec = dynamic_cast<k2210::DataBufferSpec*>(g.GetBuffer());
    if (spec == nullptr) return;
    {
        std::lock_guard lock(spec->GetLock());
        k2210::ViewBuffer& t = spec->GetSecondView();
        t.first = 0;
        const double dt = spec->GetDefinition().GetSamplePeriod();
        t.last = std::min(t.maximum, static_cast<int>(0.05 / dt));
        t.cursor = static_cast<int>(0.0025 / dt);
    }
    g.Refresh();
});
