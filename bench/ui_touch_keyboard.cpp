// The touch keyboard against one 16 ms frame at 1 280 x 800 (layout 2): a tap
// on a letter key (pressed face, the character posted to the focused window,
// the released face) repainted each time.
//
// What it measures, with its goal and the figures measured so far:
// at 1 280 × 800, layout 2: a tap on a touch-keyboard letter (pressed face, the character to the
// focused window, released face, each repainted) against one 16 ms frame (first measured in the
// sanitizer build: about 7 ms)
#include <benchmark/benchmark.h>

#include "gui/framework/osk_window.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"
#include "testsupport/source_dir.h"

namespace {

class Typed : public CWnd {
public:
    int chars = 0;

protected:
    void OnChar(UINT, UINT, UINT) override { ++chars; }
};

void BM_TouchKeyTapRepainted(benchmark::State& state) {
    host::ui::testing::UiTestScope ui{1280, 800};
    reset_settings_records();
    instrument_globals().virtualUseWindow = false;
    instrument_globals().enableTouchscreen = true;
    settings_records().screen.SetStyle(2, false);
    Typed main;
    main.Create(nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
    host::ui::set_main_window(&main);
    window_geometry().ApplyWindowPlacement();
    const std::wstring skin = host::from_utf8(testsupport::source_dir().string()) + L"/skin/Bmp";
    LoadScreenLayout(skin.c_str(), skin.c_str());
    init_ui_theme();
    main.SetFocus();
    host::ui::set_draw_recording(false);
    ShowOnScreenKeyboard(false, true);
    MyOsk2* osk = on_screen_keyboard();
    if (!osk) {
        state.SkipWithError("the keyboard did not open");
        host::ui::set_main_window(nullptr);
        return;
    }
    host::ui::testing::run_until_idle();
    const CPoint q = CRect(osk->CurrentPage().front()->rect).CenterPoint();
    for (auto _ : state) {
        host::ui::testing::click(osk, q);
        host::ui::testing::run_until_idle();
    }
    if (main.chars != static_cast<int>(state.iterations())) state.SkipWithError("a tap typed nothing");
    HideOnScreenKeyboard();
    host::ui::set_main_window(nullptr);
}
BENCHMARK(BM_TouchKeyTapRepainted)->Unit(benchmark::kMillisecond);

}  // namespace
