#include "gui/framework/window_pos_dlg.h"

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/config/config.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/window_geometry.h"

namespace {
const CString kFactory = L"Factory";
}

bool WindowPosDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    const k2210::ButtonsTexts& b = k2210::buttons_texts();
    if (key_panel_shown()) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        for (int k : {15, 10, 12, 13, 11, 14}) keys.SetKey(k, nullptr, true, nullptr, &keyCommand_);
        keys.SetKey(0, &b.Shift, true, nullptr, &keyCommand_);
        keys.SetKeyText(5, kFactory, true, nullptr, &keyCommand_);
        shiftKey_ = VK_F2;
        factoryKey_ = VK_F7;
    } else {
        SoftKeyImages& img = soft_key_images();
        SoftButtonBar& bar = dialog_bar();
        bar.SetPageCount(1);
        bar.SetButton(12, &img.start, &b.Ok, true);
        bar.SetButton(2, &img.stop, &b.Close, true);
        bar.SetButton(14, &img.up, nullptr, true);
        bar.SetButton(13, &img.down, nullptr, true);
        bar.SetButton(11, &img.left, nullptr, true);
        bar.SetButton(10, &img.right, nullptr, true);
        bar.SetButton(0, nullptr, &b.Shift, true);
        bar.SetButtonText(4, nullptr, kFactory, true);
        shiftKey_ = VK_F10;
        factoryKey_ = VK_F3;
    }
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    if (CWnd* main = AfxGetMainWnd(); main && main->GetWindowPlacement(&wp)) rect_ = CRect(wp.rcNormalPosition);
    areaTop_ = theme::workArea.top;
    areaHeight_ = theme::workHeight;
    Place();
    return true;
}

void WindowPosDlg::Place() {
    CRect client(0, 0, 0, 0);
    if (CWnd* main = AfxGetMainWnd()) main->GetClientRect(&client);
    SetWindowPos(nullptr, 0, areaTop_ + areaHeight_ / 4, client.Width(), areaHeight_ / 2, SWP_NOZORDER);
}

void WindowPosDlg::Apply() {
    WindowGeometry& g = window_geometry();
    g.SetWindowRect(rect_.left, rect_.top, rect_.right, rect_.bottom);
    // The geometry keeps the placement in the store; it goes to the file now, so a step
    // survives an instrument switched off without closing the program.
    AppSettings& store = app_settings();
    if (store.WriteThrough() && !store.CurrentPath().empty() && store.GetConfig()) store.GetConfig()->Save();
    g.ApplyWindowPlacement();
    Place();
    Invalidate(FALSE);
}

CString WindowPosDlg::Text() const {
    const CRect f = window_geometry().LayoutRect();
    CString t;
    t.Format(L"x = %d (%d)\ny = %d (%d)\nw = %d (%d)\nh = %d (%d)\nshift = %d", rect_.left, f.left, rect_.top, f.top,
             rect_.Width(), f.Width(), rect_.Height(), f.Height(), shift_ ? 1 : 0);
    return t;
}

void WindowPosDlg::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, backgroundBrush);
    DrawFrame(dc, client);
    const CString text = Text();
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    CFont* old = dc.SelectObject(font_from_table(theme::fontTable, 5));
    CRect size(0, 0, client.Width(), client.Height());
    dc.DrawText(text, &size, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    const int x = client.left + (client.Width() - size.Width()) / 2;
    const int y = client.top + (client.Height() - size.Height()) / 2;
    CRect r(x, y, x + size.Width(), y + size.Height());
    dc.DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
    dc.SelectObject(old);
}

BOOL WindowPosDlg::PreTranslateMessage(MSG* msg) {
    if (pass_keypad_key_to_main(msg)) return TRUE;
    const UINT m = msg->message;
    const bool down = m == WM_KEYDOWN || m == WM_SYSKEYDOWN, up = m == WM_KEYUP || m == WM_SYSKEYUP;
    if (!down && !up) return MyDialog::PreTranslateMessage(msg);
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (vk >= VK_F13 && vk <= VK_F24) return CWnd::PreTranslateMessage(msg);
    if (up) {
        if (vk == VK_RETURN) EndModal(1);
        else if (vk == VK_ESCAPE) EndModal(2);
        return TRUE;
    }
    if (vk == shiftKey_) {
        shift_ = !shift_;
        Invalidate(FALSE);
        return TRUE;
    }
    if (vk == factoryKey_) {
        rect_ = window_geometry().LayoutRect();
        Apply();
        return TRUE;
    }
    LONG& horizontal = shift_ ? rect_.right : rect_.left;
    LONG& vertical = shift_ ? rect_.bottom : rect_.top;
    switch (vk) {
        case VK_LEFT: --horizontal; break;
        case VK_RIGHT: ++horizontal; break;
        case VK_UP: --vertical; break;
        case VK_DOWN: ++vertical; break;
        default: return TRUE;
    }
    Apply();
    return TRUE;
}
