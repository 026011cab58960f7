// The time waveform graph on a computed 25 Hz machine signal with a tacho
// pulse every revolution: the linear view, the circular view (one turn per
// revolution) and the linear view labelled in degrees.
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

// Four time graphs stacked, each cursor on the first crest, which the user scale puts at the top
// of the plot: the cursor's label stands in the top-left corner beside the unit.
void show_stacked(shots::ShotContext& c) {
    const CRect all = full(c);
    for (int k = 0; k < 4; ++k) {
        k2210::DataBuffer* b = tacho_buffer(0, 0);
        int crest = 0;
        {
            std::lock_guard g(b->GetLock());
            const double* v = b->GetArray(0);
            for (int i = 1; i < b->GetValueCount() / 16; ++i)
                if (v[i] > v[crest]) crest = i;
            b->GetMeasRecord().graphProperties.scaleMode = 2;
            b->GetMeasRecord().graphProperties.scaleValue = v[crest];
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
