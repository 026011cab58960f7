// The battery gauge and the clock in the main window of every layout: a
// charged battery on the mains and a low one, the bar in layout type 0 and
// the pictures in the larger layouts.
#include <memory>

#include "app/shots/shot_registry.h"
#include "gui/framework/battery_bar.h"
#include "gui/framework/clock_bar.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/ui_theme.h"
#include "host/codepage.h"
#include "host/time.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"

namespace {

bool large() { return window_geometry().layoutType >= 2; }

// The main window as it starts: screen colour, work area and keys.
void start_main_window(shots::ShotContext& c) {
    if (large() && !instrument_globals().virtualUseWindow) {
        settings_records().screen.SetStyle(2, true);
        window_geometry().ApplyWindowPlacement();
        init_ui_theme();
    }
    CRect client;
    c.main.GetClientRect(&client);
    CWnd& background = c.Paint(client, [](CDC& dc, const CRect& r) {
        dc.FillSolidRect(&r, theme::screenColor);
        const CRect work(theme::workArea);
        dc.FillRect(&work, &theme::screenBackgroundBrush);
    });
    install_instrument_keys(&c.main, large());
    background.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// 19 December 2026, 14:05 local time.
FILETIME shot_time() {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 19;
    t.wHour = 14;
    t.wMinute = 5;
    FILETIME local{}, utc{};
    SystemTimeToFileTime(&t, &local);
    LocalFileTimeToFileTime(&local, &utc);
    return utc;
}

void bars(shots::ShotContext& c, const PowerStatus& status) {
    start_main_window(c);
    auto power = std::make_shared<ScriptedPowerSource>();
    power->status = status;
    const std::shared_ptr<PowerSource> before = set_power_source(power);
    const FILETIME at = shot_time();
    host::set_wall_clock([at] { return at; });

    auto& gauge = c.Keep(std::make_unique<BatteryChecker>());
    gauge.SetPictureRoot(host::from_utf8(K2_SHIPPED_SKIN_DIR));
    gauge.Create(&c.main);
    auto& clock = c.Keep(std::make_unique<ClockBar>());
    clock.Create(&c.main);
    // Children made later go below the older ones: both over the background.
    gauge.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    clock.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    host::set_wall_clock({});
    set_power_source(before);
}

K2_SHOT("battery_clock", shots::all_sizes(), [](shots::ShotContext& c) { bars(c, {80, false, true, true}); });
K2_SHOT("battery_low", shots::all_sizes(), [](shots::ShotContext& c) { bars(c, {5, false, false, true}); });
K2_SHOT("battery_unknown", (std::vector<shots::ScreenSize>{{800, 600, 0, false}}),
        [](shots::ShotContext& c) { bars(c, {PowerStatus::kUnknownLevel, false, true, false}); });

}  // namespace
