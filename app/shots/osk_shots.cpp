// The touch keyboard over the bottom of the content area of the large layout:
// the lower page, the upper page locked, the symbols page, the numeric pad and
// a long press showing a key's alternatives.
#include <memory>

#include "app/shots/shot_registry.h"
#include "gui/framework/osk_window.h"
#include "gui/framework/ui_theme.h"

namespace {

const std::vector<shots::ScreenSize>& touch_sizes() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}, {1125, 800, 2, false}};
    return sizes;
}

void background(shots::ShotContext& c) {
    CRect client;
    c.main.GetClientRect(&client);
    c.Paint(client, [](CDC& dc, const CRect& r) {
        dc.FillSolidRect(&r, theme::screenColor);
        const CRect work(theme::workArea);
        dc.FillRect(&work, &theme::screenBackgroundBrush);
    });
}

// The keyboard is kept by the shot, not opened as the program's one keyboard.
MyOsk2& keyboard(shots::ShotContext& c, bool numeric, bool colon, int shift, int symbols) {
    background(c);
    MyOsk2& osk = c.Keep(std::make_unique<MyOsk2>(numeric, colon));
    osk.SetState(shift, symbols);
    osk.Open(&c.main);
    osk.Repaint();
    return osk;
}

void popup(shots::ShotContext& c) {
    MyOsk2& osk = keyboard(c, false, false, 0, 0);
    for (const auto& k : osk.CurrentPage())
        if (auto* s = dynamic_cast<MyOskSymbolsKey*>(k.get()); s && s->symbols.GetAt(0) == L'e') {
            s->OnPress(osk);
            s->OnHold(osk);
            break;
        }
    osk.StopHoldTimer();
}

}  // namespace

K2_SHOT("osk_lower", touch_sizes(), [](shots::ShotContext& c) { keyboard(c, false, false, 0, 0); });
K2_SHOT("osk_upper_locked", touch_sizes(), [](shots::ShotContext& c) { keyboard(c, false, false, 2, 0); });
K2_SHOT("osk_symbols", touch_sizes(), [](shots::ShotContext& c) { keyboard(c, false, false, 0, 1); });
K2_SHOT("osk_pad", touch_sizes(), [](shots::ShotContext& c) { keyboard(c, true, false, 0, 1); });
K2_SHOT("osk_pad_colon", touch_sizes(), [](shots::ShotContext& c) { keyboard(c, true, true, 0, 1); });
K2_SHOT("osk_popup", touch_sizes(), popup);
