#include "gui/framework/menu_dialog.h"

#include "gui/framework/app_messages.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/ui_theme.h"
#include "platform/localisation/text_sections.h"

namespace {

// The key panel's keys of the menu.
constexpr int kBackKey = 10, kUpKey = 11, kLeftKey = 12, kRightKey = 13, kDownKey = 14, kAcceptKey = 15,
              kHomeKey = 18;

}  // namespace

MenuDialog::MenuDialog() {
    ftBack.Set(this, &MenuDialog::OnBack);
    ftHome.Set(this, &MenuDialog::OnHome);
    ftAccept.Set(this, &MenuDialog::OnAccept);
}

BOOL MenuDialog::PreCreateWindow(CREATESTRUCT& cs) {
    CRect r(theme::workArea);
    // The work area is in the main window's client coordinates; the dialog sits in its parent's.
    CWnd* parent = CWnd::FromHandle(cs.hwndParent);
    CWnd* main = AfxGetMainWnd();
    if (parent != nullptr && main != nullptr && main != parent) main->MapWindowPoints(parent, &r);
    cs.x = r.left;
    cs.y = r.top;
    cs.cx = r.Width();
    cs.cy = r.Height();
    return MyDialog::PreCreateWindow(cs);
}

int MenuDialog::OnCreate(LPCREATESTRUCT cs) {
    if (MyDialog::OnCreate(cs) != 0) return -1;
    menuBox.defaultColumnWidth = theme::workWidth / 4;
    BuildMenu();
    CRect client;
    GetClientRect(&client);
    if (!menuBox.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, client, this, 0)) return -1;
    menuBox.Select(1, false);
    UpdateKeys();
    return 0;
}

void MenuDialog::OnSize(UINT type, int cx, int cy) {
    MyDialog::OnSize(type, cx, cy);
    if (menuBox.GetSafeHwnd()) menuBox.MoveWindow(0, 0, cx, cy, TRUE);
}

LRESULT MenuDialog::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == cellbox::kMessage) {
        if (wp == cellbox::kEnter) OnAccept();
        if (wp == cellbox::kSelectionChanged) UpdateKeys();
        return 0;
    }
    return MyDialog::WindowProc(msg, wp, lp);
}

BOOL MenuDialog::PreTranslateMessage(MSG* msg) {
    // With the soft keys the arrows and page keys move through the menu; the dialog base
    // takes Enter and Escape, the key panel its own keys.
    if (msg->message == WM_KEYDOWN && !key_panel_shown()) {
        switch (msg->wParam) {
            case VK_UP: menuBox.OnKeyUp(); return TRUE;
            case VK_DOWN: menuBox.OnKeyDown(); return TRUE;
            case VK_LEFT: menuBox.OnKeyLeft(); return TRUE;
            case VK_RIGHT: menuBox.OnKeyRight(); return TRUE;
            case VK_PRIOR: menuBox.OnPageUp(); return TRUE;
            case VK_NEXT: menuBox.OnPageDown(); return TRUE;
            default: break;
        }
    }
    return MyDialog::PreTranslateMessage(msg);
}

void MenuDialog::OnBack() { EndModal(2); }

void MenuDialog::OnHome() {
    EndModal(2);
    if (key_panel_shown())
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_SCREEN_UPDATE);
}

void MenuDialog::OnAccept() { EndModal(1); }

void MenuDialog::UpdateKeys() {
    if (key_panel_shown()) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        keys.SetKey(kBackKey, nullptr, true, nullptr, &ftBack);
        keys.SetKey(kAcceptKey, nullptr, true, nullptr, &ftAccept);
        keys.SetKey(kHomeKey, nullptr, true, nullptr, &ftHome);
        keys.SetKey(kUpKey, nullptr, menuBox.CanMoveUp(), nullptr, &menuBox.ftUp);
        keys.SetKey(kDownKey, nullptr, menuBox.CanMoveDown(), nullptr, &menuBox.ftDown);
        keys.SetKey(kLeftKey, nullptr, menuBox.CanMovePrev(), nullptr, &menuBox.ftLeft);
        keys.SetKey(kRightKey, nullptr, menuBox.CanMoveNext(), nullptr, &menuBox.ftRight);
    }
    SoftButtonBar& bar = dialog_bar();
    bar.SetDefaultButtons(false, false, false, false);
    bar.SetButton(2, &soft_key_images().stop, &k2210::buttons_texts().Cancel, true);
}
