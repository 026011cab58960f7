// The set-up the user-interface benchmarks share: a main window on a 1 280 x 800 desktop in
// a screen layout with the shipped skin, and keys queued outside the clock.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "gui/framework/instrument_keys.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "modules/screens/screen.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"
#include "testsupport/source_dir.h"

namespace ui_bench {

// The main dialog's part: every key-down goes to the current screen.
class ScreenHost : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN)
            if (Screen* s = current_screen()) {
                s->HandleKey(static_cast<UINT>(msg->wParam), msg->lParam);
                return TRUE;
            }
        return CWnd::PreTranslateMessage(msg);
    }
};

// Settings reset, layout `style` (with the key panel and as a PC window when `keyPanel`),
// `main` created as the main window with the skin, theme and instrument keys, focused when
// `focus`; drawing is not recorded. The caller runs the queue once its own windows are up.
inline void open_main_window(CWnd& main, int style, bool keyPanel, bool focus) {
    reset_settings_records();
    instrument_globals().virtualUseWindow = keyPanel;
    settings_records().screen.SetStyle(style, keyPanel);
    main.Create(nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
    host::ui::set_main_window(&main);
    window_geometry().ApplyWindowPlacement();
    const std::wstring skin = host::from_utf8(testsupport::source_dir().string()) + L"/skin/Bmp";
    LoadScreenLayout(skin.c_str(), skin.c_str());
    init_ui_theme();
    install_instrument_keys(&main, keyPanel);
    if (focus) main.SetFocus();
    host::ui::set_draw_recording(false);
}

inline void close_main_window() {
    remove_instrument_keys();
    host::ui::set_main_window(nullptr);
}

// Queues a key's press and release without the clock running.
inline void queue_key(benchmark::State& state, UINT vk) {
    state.PauseTiming();
    host::ui::testing::key(vk);
    state.ResumeTiming();
}

}  // namespace ui_bench
