// The small windows around the screens: the battery gauge and the clock in
// the main window of every layout (a charged battery on the mains and a low
// one, the bar in layout type 0 and the pictures in the larger layouts), a
// row of launcher icons, an information box and the ISO group legend.
#include <algorithm>
#include <array>
#include <memory>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/framework/battery_bar.h"
#include "gui/framework/clock_bar.h"
#include "gui/framework/helper_window.h"
#include "gui/framework/info_window.h"
#include "gui/framework/launcher_icon.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/ui_theme.h"
#include "host/codepage.h"
#include "host/time.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"

namespace {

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

const std::vector<shots::ScreenSize>& pc_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

// The main window's ground as the shots paint it: the screen colour, and the work area's ground
// unless `plain`.
void paint_ground(CDC& dc, const CRect& client, bool plain) {
    dc.FillSolidRect(&client, theme::screenColor);
    if (plain) return;
    const CRect work(theme::workArea);
    dc.FillRect(&work, &theme::screenBackgroundBrush);
}

// Launcher icons in a row across the work area (as many of the first five as fit), the
// second one focused; the tiles' rounded corners show the ground painted under them.
void add_icons(shots::ShotContext& c, bool plainGround) {
    const ScreenLayout& skin = screen_layout();
    static MemBitmap ground;
    CRect client;
    c.main.GetClientRect(&client);
    CDC* groundDC = ground.Create(client.Width(), client.Height()) ? ground.DrawingDC() : nullptr;
    if (groundDC) paint_ground(*groundDC, client, plainGround);
    static utils::Picture selected, plain;
    utils::load_picture(selected, skin.pictures[ScreenLayout::kIconSel]);
    utils::load_picture(plain, skin.pictures[ScreenLayout::kIconNsel]);
    static const std::array<CString, 5> names = {L"Analyzer", L"Route", L"Run-up", L"Recorder", L"Balancing"};
    const CRect work(theme::workArea);
    const int width = skin.iconWidth > 0 ? skin.iconWidth : 150;
    const int height = skin.iconHeight > 0 ? skin.iconHeight : 150;
    const int gap = skin.iconSpaceX > 0 ? skin.iconSpaceX : 20;
    const int count = std::clamp((work.Width() + gap) / (width + gap), 1, 5);
    const int left = work.left + (work.Width() - count * width - (count - 1) * gap) / 2;
    const int top = work.top + std::max(skin.iconTop, 10);
    Icon* second = nullptr;
    for (int i = 0; i < count; ++i) {
        Icon& icon = c.Keep(std::make_unique<Icon>());
        icon.SetFrames(groundDC ? &ground : nullptr, &selected, &plain);
        icon.SetText(&names[static_cast<std::size_t>(i)]);
        icon.LoadPictures({skin.pictures[static_cast<std::size_t>(ScreenLayout::kFirstModule + 2 * i)],
                           skin.pictures[static_cast<std::size_t>(ScreenLayout::kFirstModule + 2 * i + 1)]});
        const int x = left + i * (width + gap);
        create_child_window(icon, &c.main, CRect(x, top, x + width, top + height), 100 + i);
        icon.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        if (i == 1) second = &icon;
    }
    if (second) second->SetFocus();
}

void launcher_row(shots::ShotContext& c) {
    CRect client;
    c.main.GetClientRect(&client);
    c.Paint(client, [](CDC& dc, const CRect& r) { paint_ground(dc, r, true); });
    add_icons(c, true);
}

void bars(shots::ShotContext& c, const PowerStatus& status) {
    shots::start_main_window(c);
    add_icons(c, false);  // the launcher, where the gauge and the clock are seen first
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

void info_window(shots::ShotContext& c) {
    shots::start_main_window(c);
    const RECT& work = theme::workArea;
    auto& info = c.Keep(std::make_unique<InfoWnd>());
    info.Create(CRect(work.right - 360, work.bottom - 200, work.right - 10, work.bottom - 10));
    info.SetTextFont(&theme::fontText);
    info.SetTitleFont(&theme::fontTextBold);
    info.SetTitle(L"Measurement");
    info.SetLine1(L"Averaging 3 of 8");
    info.SetLine2(L"Trigger: free run, overlap 50 %");
    info.SetFooter(L"Press Enter to stop");
    info.Place(work.right - 10, work.bottom - 10);
    info.ShowWindow(SW_SHOW);
    info.Draw();
}

void iso_legend(shots::ShotContext& c) {
    shots::start_main_window(c);
    c.Keep(std::make_unique<HelperWindow>()).Show();
}

K2_SHOT("battery_clock", shots::all_sizes(), [](shots::ShotContext& c) { bars(c, {80, false, true, true}); });
K2_SHOT("battery_low", shots::all_sizes(), [](shots::ShotContext& c) { bars(c, {5, false, false, true}); });
K2_SHOT("battery_unknown", (std::vector<shots::ScreenSize>{{800, 600, 0, false}}),
        [](shots::ShotContext& c) { bars(c, {PowerStatus::kUnknownLevel, false, true, false}); });
K2_SHOT("launcher_row", pc_size(), launcher_row);
K2_SHOT("info_window", pc_size(), info_window);
K2_SHOT("iso_legend", pc_size(), iso_legend);

}  // namespace
