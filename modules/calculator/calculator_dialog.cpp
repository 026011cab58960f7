#include "modules/calculator/calculator_dialog.h"

#include "gui/framework/app_messages.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/ui_theme.h"
#include "platform/localisation/text_sections.h"

CalculatorDialog::CalculatorDialog(CalculatorLayer* p) : page(p) {
    ftCancel.Set(this, &CalculatorDialog::OnCancelKey);
    ftHome.Set(this, &CalculatorDialog::OnHomeKey);
    ftOk.Set(this, &CalculatorDialog::OnOkKey);
}

BOOL CalculatorDialog::Create(LPCTSTR class_name, LPCTSTR window_name, DWORD style, const RECT& rect, CWnd* parent,
                              UINT id, void* context) {
    (void)rect;
    CRect r(theme::workArea);
    if (parent) {
        // The work area is in the main window's client coordinates.
        CWnd* main = AfxGetMainWnd();
        if (main && main != parent) main->MapWindowPoints(parent, &r);
    }
    return MyDialog::Create(class_name, window_name, style, r, parent, id, context);
}

int CalculatorDialog::OnCreate(LPCREATESTRUCT cs) {
    if (MyDialog::OnCreate(cs) != 0) return -1;
    // A page that cannot be made leaves the dialog empty; it still runs and closes.
    if (page && !page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this, 1)) {
        page = nullptr;
    }
    if (key_panel_shown()) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        keys.SetKey(kEscapeKey, nullptr, true, nullptr, &ftCancel);
        keys.SetKey(kEnterKey, nullptr, true, nullptr, &ftOk);
        keys.SetKey(kHomeKey, nullptr, true, nullptr, &ftHome);
        if (page) page->BindKeys(keys);
    } else {
        SoftButtonBar& bar = dialog_bar();
        bar.SetDefaultButtons(false, false, false, false);
        bar.SetButton(2, &soft_key_images().stop, &k2210::buttons_texts().Cancel, true);
    }
    return 0;
}

void CalculatorDialog::OnSize(UINT type, int cx, int cy) {
    MyDialog::OnSize(type, cx, cy);
    if (page && page->GetSafeHwnd()) page->MoveWindow(0, 0, cx, cy, TRUE);
}

bool CalculatorDialog::OnInitDialog() {
    if (!page || !page->GetSafeHwnd()) return true;  // an empty dialog hears the keys itself
    page->SetFocus();
    return false;
}

BOOL CalculatorDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        const UINT vk = static_cast<UINT>(msg->wParam);
        keypadRan_ = key_panel_shown() && vk >= VK_NUMPAD0 && vk <= VK_DIVIDE;
    } else if (msg->message == WM_CHAR) {
        const bool ran = keypadRan_;
        keypadRan_ = false;
        if (!ran && page && page->GetSafeHwnd() && page->OnTypedChar(static_cast<wchar_t>(msg->wParam))) return TRUE;
    }
    return MyDialog::PreTranslateMessage(msg);
}

void CalculatorDialog::OnCancelKey() { EndModal(2); }

void CalculatorDialog::OnHomeKey() {
    EndModal(2);
    if (key_panel_shown())
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_SCREEN_UPDATE);
}

void CalculatorDialog::OnOkKey() { EndModal(1); }
