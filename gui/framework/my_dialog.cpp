#include "gui/framework/my_dialog.h"

#include <algorithm>
#include <vector>

#include "gui/framework/key_theme.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/ui_helpers.h"
#include "platform/base/product_identity.h"

namespace {

bool is_hardware_key(UINT vk) { return vk >= VK_F13 && vk <= VK_F24; }

// The dialogs in their modal loops, the innermost last.
std::vector<MyDialog*>& running_dialogs() {
    static std::vector<MyDialog*> running;
    return running;
}

}  // namespace

bool is_edit_window(HWND h) { return h != nullptr && is_edit_control(h); }

bool pass_keypad_key_to_main(const MSG* msg) {
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST || msg->message == WM_CHAR) return false;
    if (!is_hardware_key(static_cast<UINT>(msg->wParam))) return false;
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd() || msg->hwnd == main->m_hWnd) return false;
    main->SendMessage(msg->message, msg->wParam, msg->lParam);
    return true;
}

MyDialog::MyDialog()
    : backgroundBrush(key_theme::dialog_background()),
      framePen(key_theme::frame_pen()),
      textColour(key_theme::dialog_text_colour()),
      font(key_theme::title_font()) {}

MyDialog::~MyDialog() {
    std::erase(running_dialogs(), this);
    if (GetSafeHwnd()) DestroyWindow();
}

MyDialog* MyDialog::innermost_running() {
    return running_dialogs().empty() ? nullptr : running_dialogs().back();
}

bool MyDialog::OnInitDialog() { return true; }
void MyDialog::OnOK() {}
void MyDialog::OnSetFocusChild() {}

int MyDialog::RunModal() {
    show_arrow_hints(false);
    BtnKeyboardSwitcher switcher;
    switcher.Activate();
    const bool panel = key_panel_shown();
    if (panel) keyboard_panel_keys().Push();
    int result = 2;

    // A dialog under this one is given its focus back at the end, or it would hear no more keys.
    const HWND focusBefore = ::GetFocus();
    CMyButton* first = dialog_bar().windows() ? dialog_bar().windows()->Button(0) : nullptr;
    CWnd* owner = first && first->GetParent() ? first->GetParent() : AfxGetMainWnd();
    if (owner && Create(nullptr, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP, CRect(20, 20, 100, 100), owner, 1)) {
        HWND self = m_hWnd;
        inLoop_ = true;
        const bool ownerWasDisabled = !owner->IsWindowEnabled();
        if (ownerWasDisabled) owner->EnableWindow(TRUE);
        if (OnInitDialog()) SetFocus();
        SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ShowWindow(SW_SHOW);
        if (blinkOnMs != 0 && blinkOffMs != 0) SetTimer(kBlinkTimer, static_cast<UINT>(blinkOnMs));

        // The rest of the owner is disabled for the run, in tab order from the dialog on.
        std::vector<HWND> disabled;
        for (CWnd* w = owner->GetNextDlgTabItem(this, FALSE); w && w != this; w = owner->GetNextDlgTabItem(w, FALSE)) {
            if (std::find(disabled.begin(), disabled.end(), w->m_hWnd) != disabled.end()) break;
            w->EnableWindow(FALSE);
            disabled.push_back(w->m_hWnd);
        }

        CWnd* main = AfxGetMainWnd();
        CMenu* menu = main ? main->GetSystemMenu(FALSE) : nullptr;
        const UINT menuState = menu ? menu->EnableMenuItem(SC_CLOSE, MF_GRAYED) : 0;
        running_dialogs().push_back(this);
        result = RunModalLoop(0);
        std::erase(running_dialogs(), this);
        if (menu && AfxGetMainWnd() == main) menu->EnableMenuItem(SC_CLOSE, menuState);

        inLoop_ = false;
        for (HWND h : disabled) ::EnableWindow(h, TRUE);
        if (ownerWasDisabled && IsWindow(owner->m_hWnd)) owner->EnableWindow(FALSE);
        if (IsWindow(self)) DestroyWindow();
        if (focusBefore && focusBefore != self && ::IsWindow(focusBefore) && ::IsWindowEnabled(focusBefore))
            ::SetFocus(focusBefore);
        else if (IsWindow(owner->m_hWnd))
            owner->SetFocus();
    }
    switcher.Restore();
    if (owner && IsWindow(owner->m_hWnd)) owner->UpdateWindow();
    if (panel) keyboard_panel_keys().Pop();
    return result;
}

void MyDialog::EndModal(int code) {
    if (inLoop_) EndModalLoop(code);
}

void MyDialog::DrawFrame(CDC& dc, const RECT& r) {
    if (!framePen) return;
    CPen* oldPen = dc.SelectObject(framePen);
    CBrush* oldBrush = dc.GetCurrentBrush();
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&r);
    dc.SelectObject(oldPen);
    if (oldBrush) dc.SelectObject(oldBrush);
}

BOOL MyDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return CWnd::PreTranslateMessage(msg);
    if (pass_keypad_key_to_main(msg)) return TRUE;
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        const UINT vk = static_cast<UINT>(msg->wParam);
        if (is_hardware_key(vk)) return CWnd::PreTranslateMessage(msg);
        if (key_panel_shown()) {
            KeyboardPanelKeys& keys = keyboard_panel_keys();
            if (!keys.IsKeyEnabled(vk)) return TRUE;
            if (keys.HandleKey(vk, msg->lParam)) return TRUE;
            if (vk == VK_RETURN) {
                OnOK();
                EndModal(1);
                return TRUE;
            }
            if (vk == VK_ESCAPE || vk == VK_HOME) {
                EndModal(2);
                return TRUE;
            }
        } else {
            if (vk == VK_RETURN) {
                OnOK();
                EndModal(1);
                return TRUE;
            }
            if (vk == VK_ESCAPE) {
                EndModal(2);
                return TRUE;
            }
            if (vk == VK_F10) {
                active_bar().NextPage();
                return TRUE;
            }
        }
    }
    if (is_edit_window(msg->hwnd)) return CWnd::PreTranslateMessage(msg);
    return TRUE;
}

int MyDialog::OnCreate(LPCREATESTRUCT cs) {
    const int r = CWnd::OnCreate(cs);
    // Only the interactive program takes touch input.
    if (r == 0 && !engine_build()) RegisterTouchWindow(m_hWnd, TWF_WANTPALM);
    return r;
}

void MyDialog::OnPaint() {
    CPaintDC dc(this);
    if (!paintBackground) return;
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, backgroundBrush);
    DrawFrame(dc, client);
}

void MyDialog::OnSetFocus(CWnd* old) {
    CWnd::OnSetFocus(old);
    OnSetFocusChild();
}

void MyDialog::OnTimer(UINT_PTR id) {
    if (id != kBlinkTimer) return CWnd::OnTimer(id);
    if (IsWindowVisible()) {
        ShowWindow(SW_HIDE);
        SetTimer(kBlinkTimer, static_cast<UINT>(blinkOffMs));
    } else {
        ShowWindow(SW_SHOW);
        SetTimer(kBlinkTimer, static_cast<UINT>(blinkOnMs));
    }
}
