// The screens of the instrument keys: the test main window with its soft keys
// (dialog bar, text and numeric keypads, hints) or its key panel (pair
// labels), message boxes, a dialog over a dialog and the status bars.
#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/ui_theme.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"

namespace {

// The keys stay until the next screen installs its own (the picture is taken after the build).

// The small layouts with soft keys, the large one with the key panel.
const std::vector<shots::ScreenSize>& soft_key_sizes() {
    static const std::vector<shots::ScreenSize> sizes = {{800, 600, 0, false}, {1140, 800, 1, false}};
    return sizes;
}
const std::vector<shots::ScreenSize>& panel_sizes() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}, {1125, 800, 2, false}};
    return sizes;
}

// Runs `run` (a modal box) and takes the picture while it is open.
class CaptureSoon : public CWnd {
public:
    explicit CaptureSoon(shots::ShotContext& c) : context_(c) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 40);
    }

protected:
    void OnTimer(UINT_PTR) override {
        KillTimer(1);
        context_.Capture();
        if (auto* box = dynamic_cast<MyDialog*>(CWnd::GetFocus())) box->EndModal(0);
    }

private:
    shots::ShotContext& context_;
};

void capture_during(shots::ShotContext& c, const std::function<void()>& run) {
    CaptureSoon capture(c);
    run();
    remove_instrument_keys();
}

void dialog_bar_keys(shots::ShotContext& c) {
    shots::start_main_window(c);
    SoftButtonBar& bar = screen_bar();
    bar.SetDefaultButtons(true, true, true, true);
    bar.SetButtonText(0, nullptr, L"Menu", true);
    bar.SetButtonText(1, nullptr, L"Next\ngraph", true);
    bar.SetButtonText(3, nullptr, L"Save", true);
    bar.SetButtonText(4, nullptr, L"Statistics", true);  // too wide for the key font: the small one
    bar.SetButtonText(5, nullptr, L"Graph", true);
    bar.SetButtonText(6, nullptr, L"Zoom", false);
    bar.SetButtonText(7, &soft_key_images().powerOff, L"", true);
    set_left_right_hints(L"prev", L"next");
    set_up_down_hint(L"scroll");
}

void text_keypad(shots::ShotContext& c) {
    shots::start_main_window(c);
    screen_bar().SetTextKeyboard(true, L"", true, true);
}

void numeric_keypad(shots::ShotContext& c) {
    shots::start_main_window(c);
    screen_bar().SetNumericKeyboard(false, true);
    set_up_down_hint(L"value");
}

Ftion& no_command() {
    static Ftion f([] { return true; });
    return f;
}

void key_panel(shots::ShotContext& c) {
    shots::start_main_window(c);
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    keys.SetKeyPair(0, L"Range", true, &no_command(), true, &no_command());
    keys.SetKeyPairAlt(1, L"Zoom", true, &no_command(), true, &no_command());
    keys.SetKeyText(4, L"Menu", true, nullptr, &no_command());
    keys.SetKeyText(5, L"Save", false, nullptr, nullptr);
    keys.SetKeyPair(3, L"Page", true, &no_command(), true, &no_command());
    keys.SetKeyText(8, L"Graph", true, nullptr, &no_command());
    for (int i = 10; i < KeyboardPanelKeys::kKeys; ++i) keys.SetKey(i, nullptr, true, nullptr, &no_command());
}

void key_panel_text_entry(shots::ShotContext& c) {
    shots::start_main_window(c);
    keyboard_panel_keys().SetTextLayouts(L"", true, true, false, false, false);
}

void box(shots::ShotContext& c, const CString& caption, unsigned flags, const CString& text) {
    shots::start_main_window(c);
    capture_during(c, [&] {
        CMsgDlg box(caption, flags, 0, text);
        box.leftLabel = &k2210::buttons_texts().No;
        box.rightLabel = &k2210::buttons_texts().Skip;
        box.RunModal();
    });
}

void blocking_box(shots::ShotContext& c) {
    shots::start_main_window(c);
    capture_during(c, [&] { BlockingWnd(k2210::messages_texts().DisconnectUsbCable, true).RunModal(); });
}

void countdown_box(shots::ShotContext& c) {
    shots::start_main_window(c);
    capture_during(c, [&] { BlockingWndWithCountDown(L"Measurement starts in", [] { return 3600000u; }).RunModal(); });
}

// A framed dialog of its own keys with a box opened over it.
class OuterDialog : public MyDialog {
public:
    explicit OuterDialog(shots::ShotContext& c) : context_(c) {}

protected:
    bool OnInitDialog() override {
        const CRect w(content_rect());
        MoveWindow(w.left + 20, w.top + 20, w.Width() - 40, w.Height() - 40);
        title_.CreateLabel(L"Settings", this, font, textColour, backgroundBrush, 10, 10, 300, 30, SS_LEFT, true);
        // A few of its rows, changed: what the question is about shows behind it.
        static const wchar_t* const kRows[3][2] = {{L"Unit", L"mm/s"}, {L"Averages", L"8"}, {L"Window", L"Hanning"}};
        // The rows in a settings list's ink and fonts, as such a dialog shows them: only the
        // question in front speaks in the message's colour.
        for (int i = 0; i < 3; ++i) {
            rows_[i][0].CreateLabel(kRows[i][0], this, theme::listFont, theme::listText[0], backgroundBrush, 10,
                                    50 + 36 * i, 200, 30, SS_LEFT, true);
            rows_[i][1].CreateLabel(kRows[i][1], this, theme::valueFont, theme::listText[0], backgroundBrush, 220,
                                    50 + 36 * i, 200, 30, SS_LEFT, true);
        }
        if (key_panel_shown()) {
            keyboard_panel_keys().SetKeyPair(0, L"Value", true, &no_command(), true, &no_command());
            keyboard_panel_keys().SetKey(15, nullptr, true, nullptr, nullptr);
        } else {
            dialog_bar().SetDefaultButtons(false, false, true, true);
        }
        PostMessage(WM_APP + 1);
        return true;
    }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg != WM_APP + 1) return MyDialog::WindowProc(msg, wp, lp);
        {
            CaptureSoon capture(context_);
            question_box(L"Keep the changes?", L"The settings were changed.");
        }
        EndModal(1);
        return 0;
    }

private:
    shots::ShotContext& context_;
    MyStaticDisplay title_;
    MyStaticDisplay rows_[3][2];
};

void dialog_over_dialog(shots::ShotContext& c) {
    shots::start_main_window(c);
    OuterDialog outer(c);
    outer.RunModal();
    remove_instrument_keys();
}

void status_bars(shots::ShotContext& c) {
    shots::start_main_window(c);
    const CRect w(content_rect());
    auto& message = c.Keep(std::make_unique<CMyStatusBar>());
    auto& bar = c.Keep(std::make_unique<CMyStatusBar>());
    message.Create(&c.main, key_theme::status_first_row_font(), key_theme::status_row_font(), 2, w.left, w.top,
                   w.Width());
    message.SetBottomLine(false);
    message.SetLargeOnly(true);
    bar.Create(&c.main, key_theme::status_first_row_font(), key_theme::status_row_font(), 3, w.left, w.top, w.Width());
    for (CWnd* w : {static_cast<CWnd*>(&bar), static_cast<CWnd*>(&message)})
        w->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    main_status_bar() = &bar;
    message_status_bar() = &message;
    bar.SetItemText(L"Analyser", 0, CMyStatusBar::kCentre);
    bar.UpdateItem(L"plant/line2/pump/meas", 1, CMyStatusBar::kLeft);
    bar.SetItemText(L"Measuring", 1, CMyStatusBar::kRight);
    bar.SetLastRight(L"12:34");
    show_status_message(L"Saving the\nproject");
    if (shots::large_layout()) {
        // On the large layout the message bar sits in the bar's place; the rows show below it here,
        // well apart (a narrow strip of ground between the two read as an empty bar of its own).
        CRect r;
        message.GetWindowRect(&r);
        bar.MoveWindow(w.left, w.top + r.Height() + 40, w.Width(), r.Height() + font_height(key_theme::status_row_font()));
    }
    main_status_bar() = nullptr;
    message_status_bar() = nullptr;
}

}  // namespace

K2_SHOT("keys_dialog_bar", soft_key_sizes(), dialog_bar_keys);
K2_SHOT("keys_text_keypad", soft_key_sizes(), text_keypad);
K2_SHOT("keys_numeric_keypad", soft_key_sizes(), numeric_keypad);
K2_SHOT("keys_panel", panel_sizes(), key_panel);
K2_SHOT("keys_panel_text_entry", panel_sizes(), key_panel_text_entry);
K2_SHOT("msgbox_ok", shots::all_sizes(), [](shots::ShotContext& c) { box(c, L"Measurement saved", 0x20, L"The project was written to the data disk."); });
K2_SHOT("msgbox_yes_no", shots::all_sizes(), [](shots::ShotContext& c) { box(c, L"Delete route.rte?", 0x08 | 0x04, L""); });
K2_SHOT("msgbox_yes_no_cancel", shots::all_sizes(), [](shots::ShotContext& c) {
    box(c, L"Save the changes?", 0x08 | 0x01 | 0x80000 | 0x40000, L"The settings of the measurement were changed.\nThey are lost unless saved.");
});
K2_SHOT("msgbox_blocking", shots::all_sizes(), blocking_box);
K2_SHOT("msgbox_countdown", shots::all_sizes(), countdown_box);
K2_SHOT("dialog_over_dialog", shots::all_sizes(), dialog_over_dialog);
K2_SHOT("status_bars", shots::all_sizes(), status_bars);
