// The frequency-response graph in its eight views over the response of a
// damped 300 Hz resonance, and the cepstrum of a 50 Hz harmonic series in
// its three cursor modes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "app/shots/shot_registry.h"
#include "gui/graphs/graph_cepstrum.h"
#include "gui/graphs/graph_frf.h"
#include "gui/graphs/graph_frf_demo.h"

namespace {

// Buffers outlive the shots' windows.
std::vector<std::unique_ptr<k2210::DataBuffer>>& buffers() {
    static std::vector<std::unique_ptr<k2210::DataBuffer>> all;
    return all;
}

CRect full(shots::ShotContext& c) {
    CRect client, desktop;
    c.main.GetClientRect(&client);
    CWnd::FromHandle(GetDesktopWindow())->GetClientRect(&desktop);
    c.main.ScreenToClient(&desktop);
    client &= desktop;
    return client;
}

void frf(shots::ShotContext& c, int view) {
    buffers().push_back(make_frf_demo_buffer());
    k2210::DataBuffer* b = buffers().back().get();
    {
        std::lock_guard g(b->GetLock());
        b->GetMeasRecord().graphProperties.frfView = view;
    }
    CGraphFresp& g = c.Keep(std::make_unique<CGraphFresp>());
    g.AttachBuffer(&c.main, b);
    g.SetGraphNumber(0, full(c));
    g.SetActiveSelected(true, true);
    g.Refresh();
    // The time view's own cursor on the ringing of the response, clear of the y labels.
    if (k2210::ViewBuffer* t = view == 6 ? g.TimeView() : nullptr) {
        {
            std::lock_guard lock(b->GetLock());
            t->cursor = std::min(t->maximum, t->first + (t->last - t->first) / 16);
            g.ClampSecondCursor();
        }
        g.Refresh();
    }
}

void cepstrum(shots::ShotContext& c, int mode) {
    buffers().push_back(make_cepstrum_demo_buffer());
    k2210::DataBuffer* b = buffers().back().get();
    {
        std::lock_guard g(b->GetLock());
        b->GetMeasRecord().graphProperties.timeCursorType = mode;
        // The band of the multi-cursor modes: one 20 ms period.
        b->GetView().spacing = static_cast<int>(std::lround(0.02 / b->GetView().step));
    }
    CGraphCepstrum& g = c.Keep(std::make_unique<CGraphCepstrum>());
    g.AttachBuffer(&c.main, b);
    g.SetGraphNumber(0, full(c));
    g.SetActiveSelected(true, true);
    g.Refresh();
    g.MoveCursorTo(mode == 0 ? b->GetView().spacing : 3 * b->GetView().spacing);
}

const std::vector<shots::ScreenSize> kSize = {shots::all_sizes().front()};

}  // namespace

K2_SHOT("frf_graph_view0", kSize, [](shots::ShotContext& c) { frf(c, 0); });
K2_SHOT("frf_graph_view1", kSize, [](shots::ShotContext& c) { frf(c, 1); });
K2_SHOT("frf_graph_view2", kSize, [](shots::ShotContext& c) { frf(c, 2); });
K2_SHOT("frf_graph_view3", kSize, [](shots::ShotContext& c) { frf(c, 3); });
K2_SHOT("frf_graph_view4", kSize, [](shots::ShotContext& c) { frf(c, 4); });
K2_SHOT("frf_graph_view5", kSize, [](shots::ShotContext& c) { frf(c, 5); });
K2_SHOT("frf_graph_view6", kSize, [](shots::ShotContext& c) { frf(c, 6); });
K2_SHOT("frf_graph_view7", kSize, [](shots::ShotContext& c) { frf(c, 7); });
K2_SHOT("cepstrum_graph_single", kSize, [](shots::ShotContext& c) { cepstrum(c, 0); });
K2_SHOT("cepstrum_graph_periodic", kSize, [](shots::ShotContext& c) { cepstrum(c, 1); });
K2_SHOT("cepstrum_graph_second", kSize, [](shots::ShotContext& c) { cepstrum(c, 2); });
