#include "gui/framework/text_entry_dialog.h"

#include <algorithm>
#include <cwchar>
#include <optional>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/osk_window.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/settings/window_geometry.h"

CTextEditDlg::CTextEditDlg(const CString& t, const CString& initial, int maxLen, const CString* excluded, int m,
                           const CString& p)
    : title(t), prompt(p), text(initial), excludedChars(excluded), mode(m >= 0 && m <= 2 ? m : 0), maxLength(maxLen) {}

CTextEditDlg::CTextEditDlg(const CString& t, const CString& initial, int maxLen, const CString* excluded, bool numeric,
                           const CString& p)
    : CTextEditDlg(t, initial, maxLen, excluded, numeric ? 1 : 0, p) {}

CTextEditDlg::~CTextEditDlg() { HideOnScreenKeyboard(); }

double CTextEditDlg::GetValue() const { return std::wcstod(text.GetString(), nullptr); }

namespace {

int edit_height() { return theme::textHeight + 10; }

std::optional<int> g_dialogTop;

}  // namespace

void set_screen_dialog_top(int y) { g_dialogTop = y; }
void reset_screen_dialog_top() { g_dialogTop.reset(); }
int screen_dialog_top() { return g_dialogTop ? *g_dialogTop : content_rect().top; }

bool CTextEditDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    const RECT& c = content_rect();
    const int contentWidth = c.right - c.left;
    const int w = std::max(1, contentWidth - 40);
    CSize titleSize, promptSize, hintSize(0, 0);
    {
        CClientDC dc(this);
        dc.SelectObject(&theme::fontText);
        titleSize = wrap_text(dc, title, w, true);
        if (prompt.IsEmpty()) {
            promptSize = CSize(0, 0);
        } else {
            dc.SelectObject(&theme::fontSmall);
            promptSize = wrap_text(dc, prompt, w, true);
        }
        if (!hint.IsEmpty()) {
            dc.SelectObject(&theme::fontSmall);
            hintSize = wrap_text(dc, hint, w, true);
        }
    }
    const int inner = std::max({contentWidth * 3 / 4, static_cast<int>(titleSize.cx), static_cast<int>(promptSize.cx),
                                static_cast<int>(hintSize.cx)});
    const int hintRoom = hint.IsEmpty() ? 0 : hintSize.cy + 3;
    const int eh = edit_height();
    framePen = &theme::accentFramePen;
    SetWindowPos(nullptr, c.left + contentWidth / 2 - (inner + 16) / 2, screen_dialog_top(), inner + 16,
                 titleSize.cy + promptSize.cy + eh + 19 + hintRoom, SWP_NOZORDER);
    titleLabel.CreateLabel(title, this, &theme::fontText, theme::keyboardTextColor, &theme::keyFaceBrush, 8, 8, inner,
                           titleSize.cy, 0, true);
    promptLabel.CreateLabel(prompt, this, &theme::fontSmall, theme::keyboardTextColor, &theme::keyFaceBrush, 8,
                            titleSize.cy + 8, inner, promptSize.cy, 0, true);
    edit.Create(this, &theme::fontText, theme::ink, &theme::paperBrush, &theme::paperBrush, 0, maxLength, 8,
                titleSize.cy + promptSize.cy + 11, inner, eh, false, false);
    if (!hint.IsEmpty())
        hintLabel.CreateLabel(hint, this, &theme::fontSmall, theme::keyboardTextColor, &theme::keyFaceBrush, 8,
                              titleSize.cy + promptSize.cy + 14 + eh, inner, hintSize.cy, 0, true);
    edit.SetWindowText(text);
    if (caretPos < 0 || caretPos > text.GetLength())
        edit.SelectAll();
    else
        edit.SetSel(caretPos, caretPos);
    edit.SetFocus();

    const bool numeric = mode == kNumber || mode == kNumberWithColon;
    const bool colon = mode == kNumberWithColon;
    const CString none;
    if (key_panel_shown())
        keyboard_panel_keys().SetTextLayouts(excludedChars ? *excludedChars : none, true, !numeric, !numeric, false,
                                             colon);
    else if (numeric)
        active_bar().SetNumericKeyboard(false, colon);
    else
        active_bar().SetTextKeyboard(false, excludedChars ? *excludedChars : none, false, true);
    ShowOnScreenKeyboardForEdit(numeric, true, colon);
    return false;
}

void CTextEditDlg::OnOK() {
    edit.GetWindowText(text);
    text.Trim();
    if (mode == kNumber || mode == kNumberWithColon) text.Replace(L',', L'.');
    HideOnScreenKeyboard();
}

void CTextEditDlg::OnDestroy() {
    HideOnScreenKeyboard();
    MyDialog::OnDestroy();
}

void CTextEditDlg::OnSetFocusChild() {
    if (edit.GetSafeHwnd()) edit.SetFocus();
}

BOOL CTextEditDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        const UINT vk = static_cast<UINT>(msg->wParam);
        if (vk >= VK_F13 && vk <= VK_F24) return FALSE;
        if (vk == VK_TAB) return TRUE;
    }
    return MyDialog::PreTranslateMessage(msg);
}
