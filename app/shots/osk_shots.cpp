// The touch keyboard over the bottom of the content area of the large layout:
// the lower page, the upper page locked, the symbols page, the numeric pad and
// a long press showing a key's alternatives; the text entry dialog in text and
// number mode (with the touch keyboard on the large layout).
#include <memory>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/osk_window.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/framework/ui_theme.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"

namespace {

const std::vector<shots::ScreenSize>& touch_sizes() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}, {1125, 800, 2, false}};
    return sizes;
}

// The keyboard is kept by the shot, not opened as the program's one keyboard.
MyOsk2& keyboard(shots::ShotContext& c, bool numeric, bool colon, int shift, int symbols) {
    shots::paint_screen_background(c);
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

// Takes the picture while the dialog runs, then ends it.
class CaptureDuring : public CWnd {
public:
    CaptureDuring(shots::ShotContext& c, MyDialog& dlg) : context_(c), dlg_(dlg) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 40);
    }

protected:
    void OnTimer(UINT_PTR) override {
        KillTimer(1);
        context_.Capture();
        dlg_.EndModal(2);
    }

private:
    shots::ShotContext& context_;
    MyDialog& dlg_;
};

void entry_dialog(shots::ShotContext& c, int mode) {
    const bool large = window_geometry().layoutType >= 2;
    if (large && !instrument_globals().virtualUseWindow) {
        settings_records().screen.SetStyle(2, true);
        window_geometry().ApplyWindowPlacement();
        init_ui_theme();
    }
    CWnd& back = shots::paint_screen_background(c);
    install_instrument_keys(&c.main, large);
    back.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    instrument_globals().enableTouchscreen = true;
    {
        CTextEditDlg dlg(mode == 0 ? L"Project name" : L"Upper limit", mode == 0 ? L"Pump station 4" : L"12.5",
                         0, nullptr, mode, mode == 0 ? L"" : L"mm/s, 0 to 100");
        CaptureDuring capture(c, dlg);
        dlg.RunModal();
    }
    remove_instrument_keys();
}

}  // namespace

K2_SHOT("entry_text", shots::all_sizes(), [](shots::ShotContext& c) { entry_dialog(c, 0); });
K2_SHOT("entry_number", shots::all_sizes(), [](shots::ShotContext& c) { entry_dialog(c, 1); });
K2_SHOT("osk_lower", touch_sizes(), [](shots::ShotContext& c) { keyboard(c, false, false, 0, 0); });
K2_SHOT("osk_upper_locked", touch_sizes(), [](shots::ShotContext& c) { keyboard(c, false, false, 2, 0); });
K2_SHOT("osk_symbols", touch_sizes(), [](shots::ShotContext& c) { keyboard(c, false, false, 0, 1); });
K2_SHOT("osk_pad", touch_sizes(), [](shots::ShotContext& c) { keyboard(c, true, false, 0, 1); });
K2_SHOT("osk_pad_colon", touch_sizes(), [](shots::ShotContext& c) { keyboard(c, true, true, 0, 1); });
K2_SHOT("osk_popup", touch_sizes(), popup);
