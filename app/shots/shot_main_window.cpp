#include "app/shots/shot_main_window.h"

#include "gui/framework/instrument_keys.h"
#include "gui/framework/ui_theme.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"

namespace shots {

bool large_layout() { return window_geometry().layoutType >= 2; }

CWnd& paint_screen_background(ShotContext& c) {
    CRect client;
    c.main.GetClientRect(&client);
    CWnd& back = c.Paint(client, [](CDC& dc, const CRect& r) {
        dc.FillSolidRect(&r, theme::screenColor);
        const CRect work(theme::workArea);
        dc.FillRect(&work, &theme::screenBackgroundBrush);
    });
    // Children made later go below the older ones: the background goes under all of them.
    back.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return back;
}

void paint_background_with_keys(ShotContext& c) {
    CWnd& back = paint_screen_background(c);
    install_instrument_keys(&c.main, large_layout());
    back.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void start_main_window(ShotContext& c) {
    if (large_layout() && !instrument_globals().virtualUseWindow) {
        // The navigation column needs the right-hand key column of the layout.
        settings_records().screen.SetStyle(2, true);
        window_geometry().ApplyWindowPlacement();
        init_ui_theme();
    }
    paint_background_with_keys(c);
}

}  // namespace shots
