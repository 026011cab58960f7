// The time waveform graph on a computed 25 Hz machine signal with a tacho
// pulse every revolution: the linear view, the circular view (one turn per
// revolution) and the linear view labelled in degrees.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "app/shots/shot_registry.h"
#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_time.h"

namespace {

// Buffers outlive the shots' windows.
std::vector<std::unique_ptr<k2210::DataBuffer>>& buffers() {
    static std::vector<std::unique_ptr<k2210::DataBuffer>> all;
    return all;
}

k2210::DataBuffer* tacho_buffer(int view, int axisUnit) {
    DemoBufferSpec s;
    s.type = 2;
    s.count = 1024;
    s.speed = 25.0;
    buffers().push_back(make_demo_buffer(s));
    k2210::DataBuffer* b = buffers().back().get();
    std::lock_guard g(b->GetLock());
    if (std::uint8_t* flags = b->GetFirstArray()) {
        const double perTurn = 1.0 / (25.0 * b->GetView().step);
        for (double p = 0; p < s.count; p += perTurn) flags[static_cast<int>(p)] = 1;
    }
    b->Refresh();
    b->GetMeasRecord().graphProperties.timeView = view;
    b->GetMeasRecord().graphProperties.timeAxisUnit = axisUnit;
    return b;
}

CRect full(shots::ShotContext& c) {
    CRect client, desktop;
    c.main.GetClientRect(&client);
    CWnd::FromHandle(GetDesktopWindow())->GetClientRect(&desktop);
    c.main.ScreenToClient(&desktop);
    client &= desktop;
    return client;
}

void show(shots::ShotContext& c, int view, int axisUnit) {
    CGraphTime& g = c.Keep(std::make_unique<CGraphTime>());
    g.AttachBuffer(&c.main, tacho_buffer(view, axisUnit));
    g.SetGraphNumber(0, full(c));
    g.SetActiveSelected(true, true);
    g.Refresh();
    g.MoveCursorTo(300);  // the first refresh put it on the trigger, at 0
}

// Four time graphs stacked under a user scale that holds the block's whole swing, each cursor on
// its highest crest near the plot's top: the cursor's label stands beside its line, and no swing
// is cut (a scale at the crest of the block's first sixteenth cut the deeper troughs flat).
void show_stacked(shots::ShotContext& c) {
    const CRect all = full(c);
    for (int k = 0; k < 4; ++k) {
        k2210::DataBuffer* b = tacho_buffer(0, 0);
        int crest = 0;
        {
            std::lock_guard g(b->GetLock());
            const double* v = b->GetArray(0);
            double reach = 0.0;
            for (int i = 0; i < b->GetValueCount(); ++i) {
                if (v[i] > v[crest]) crest = i;
                reach = std::max(reach, std::fabs(v[i]));
            }
            b->GetMeasRecord().graphProperties.scaleMode = 2;
            b->GetMeasRecord().graphProperties.scaleValue = reach;
        }
        CGraphTime& g = c.Keep(std::make_unique<CGraphTime>());
        g.AttachBuffer(&c.main, b);
        const int h = all.Height() / 4;
        g.SetGraphNumber(k, CRect(all.left, all.top + k * h, all.right, all.top + (k + 1) * h));
        g.SetActiveSelected(k == 0, true);
        g.Refresh();
        g.MoveCursorTo(crest);
    }
}

}  // namespace

K2_SHOT("time_graph_stacked_cursor_on_crest", shots::all_sizes(), show_stacked);
K2_SHOT("time_graph_linear", {shots::all_sizes().front()}, [](shots::ShotContext& c) { show(c, 0, 0); });
K2_SHOT("time_graph_circular", {shots::all_sizes().front()}, [](shots::ShotContext& c) { show(c, 1, 0); });
K2_SHOT("time_graph_degrees", {shots::all_sizes().front()}, [](shots::ShotContext& c) { show(c, 0, 1); });
