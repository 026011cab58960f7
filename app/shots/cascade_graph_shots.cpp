// The spectrum views graph over a history of 200 stored spectra saved by the
// trend saving over a run-up and a coast-down with a pause in the saving: the
// 3-D cascade with the depth by time, speed and record in either order, and the
// spectrograph.
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/shots/shot_registry.h"
#include "gui/graphs/graph_spectrum_views.h"
#include "gui/graphs/spectrum_history_test_util.h"
#include "host/codepage.h"
#include "platform/settings/instrument_globals.h"

namespace {

// The machine runs up to 30 Hz by reading 120 and coasts down again; the saving
// paused for a minute after reading 60. By speed the coast-down's spectra sit
// between the run-up's, by record the pause leaves no gap.
double run_up_and_down(int k) { return 20.0 + 10.0 * (k <= 120 ? k / 120.0 : (200 - k) / 80.0); }
std::uint64_t with_pause(int k) { return static_cast<std::uint64_t>(k <= 60 ? k : k + 60); }

// One history for every shot, in a folder of this process that goes with it.
struct ShotHistory {
    std::filesystem::path folder;
    std::unique_ptr<spectrum_history::History> history;
    ShotHistory() {
        std::error_code ec;
        folder = std::filesystem::temp_directory_path(ec) / ("k2_shots_cascade_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        history = spectrum_history::make_history(host::from_utf8(folder.string()), 200, 400, false,
                                                 {run_up_and_down, with_pause});
    }
    ~ShotHistory() {
        history.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

spectrum_history::History* shot_history() {
    static ShotHistory h;
    return h.history.get();
}

const std::vector<shots::ScreenSize>& sizes() {
    static const std::vector<shots::ScreenSize> s = {{1280, 800, 2, true}};
    return s;
}

void views(shots::ShotContext& c, int view, int axisZ, int orderZ) {
    spectrum_history::History* h = shot_history();
    if (h == nullptr) return;
    instrument_globals().cascadeSpectra = 64;
    spectrum_history::enter_history(*h);
    // The history time on reading 150 of 200: the live line inside the cascade.
    history_time().cursor = static_cast<std::int64_t>(h->first + 150 * spectrum_history::kStep);
    k2210::GraphProperties& p = h->spectrum->GetNode().payload.measurement.graphProperties;
    p.spectrumView = view;
    p.axisZ = axisZ;
    p.orderZ = orderZ;
    p.rangeDb = 60.0;
    CRect client;
    c.main.GetClientRect(&client);
    CGraphSpectrumViews& g = c.Keep(std::make_unique<CGraphSpectrumViews>());
    g.AttachBuffer(&c.main, h->spectrum);
    g.SetGraphNumber(0, CRect(client.left + 10, client.top + 10, client.right - 10, client.bottom - 10));
    g.UpdateForReferenceTime(true);
    h->spectrum->GetView().cursor = 120;  // the slice through the peaks' path
    g.Refresh();
}

}  // namespace

K2_SHOT("cascade_time_first_in_front", sizes(), [](shots::ShotContext& c) { views(c, 1, 0, 0); });
K2_SHOT("cascade_time_last_in_front", sizes(), [](shots::ShotContext& c) { views(c, 1, 0, 1); });
K2_SHOT("cascade_speed", sizes(), [](shots::ShotContext& c) { views(c, 1, 1, 0); });
K2_SHOT("cascade_record", sizes(), [](shots::ShotContext& c) { views(c, 1, 2, 1); });
K2_SHOT("spectrograph_time", sizes(), [](shots::ShotContext& c) { views(c, 2, 0, 0); });
K2_SHOT("spectrograph_speed", sizes(), [](shots::ShotContext& c) { views(c, 2, 1, 0); });
