// The popups and viewers over the measuring screens: the busy popup (with
// its bar), the long-operation progress dialog, the window-position dialog,
// the picture viewer, the help view and the balancing screens' bitmap player.
#include <memory>

#include "app/shots/shot_registry.h"
#include "gui/framework/notify_wnd.h"

namespace {

std::vector<shots::ScreenSize> pc_window() {
    for (const auto& s : shots::all_sizes())
        if (s.width == 1280 && s.height == 800) return {s};
    return {shots::all_sizes().front()};
}

}  // namespace

K2_SHOT("busy_popup", pc_window(), [](shots::ShotContext& c) {
    auto& w = c.Keep(std::make_unique<CNotifyWnd>(L"Saving project", false, true));
    w.SetProgress(50);
    auto& corner = c.Keep(std::make_unique<CNotifyWnd>(L"Automatic power off", true, false));
    corner.SetSubText(L"25 s");
});
