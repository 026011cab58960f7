#include "gui/dialogs/dlg_find.h"

#include <algorithm>
#include <string_view>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/osk_window.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "host/case_fold.h"
#include "platform/localisation/text_sections.h"

namespace {

constexpr int kMargin = 8;
// The key panel's keys of the dialog besides the text layout: Enter, Escape, Up, Down, Left, Right.
constexpr int kPanelKeys[] = {15, 10, 11, 14, 12, 13};

bool is_navigation_key(UINT vk) {
    switch (vk) {
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_UP:
        case VK_DOWN:
        case VK_HOME:
        case VK_F2:
        case VK_F3: return true;
        default: return false;
    }
}

bool begins_with_folded(const CString& label, const CString& text) {
    if (label.GetLength() < text.GetLength()) return false;
    return host::equal_folded(std::wstring_view(label.GetString(), static_cast<std::size_t>(text.GetLength())),
                              std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
}

}  // namespace

DlgFind::DlgFind() : caption(k2210::buttons_texts().Find_) {}

DlgFind::~DlgFind() {
    HideOnScreenKeyboard();
    if (GetSafeHwnd()) DestroyWindow();
}

bool DlgFind::SelectPrefix(const CString& text) {
    if (text.IsEmpty()) return true;
    for (int i = 0; i < list.GetCount(); ++i) {
        if (begins_with_folded(list.GetCellText(i), text)) {
            list.Select(i, true);
            return true;
        }
    }
    return false;
}

bool DlgFind::OnInitDialog() {
    PrepareOpen();
    MyDialog::OnInitDialog();

    CRect work(theme::workArea);
    CWnd* main = AfxGetMainWnd();
    CWnd* parent = GetParent();
    if (main && parent && main != parent) main->MapWindowPoints(parent, &work);
    const int top = std::max(static_cast<int>(work.top), screen_dialog_top());
    const int W = work.Width() * 3 / 4;
    const int H = std::max(1, (static_cast<int>(work.bottom) - top) / 2);
    SetWindowPos(nullptr, work.left + (work.Width() - W) / 2, top, W, H, SWP_NOZORDER);

    const int line = std::max(1, font_height(theme::valueFont));
    CString shown = caption;
    const CSize cs = measure_wrapped_with_font(font, shown, std::max(1, W - 2 * kMargin), true);
    const int captionHeight = std::max(static_cast<int>(cs.cy), font_height(font));
    captionLabel.CreateLabel(shown, this, font, textColour, backgroundBrush, kMargin, kMargin, cs.cx, captionHeight,
                             SS_LEFT, true);
    const int notFoundLeft = static_cast<int>(cs.cx) + 9;
    notFoundLabel.CreateLabel(k2210::dlg_find_texts().ItemNotExists, this, font, theme::statusAlarm, backgroundBrush,
                              notFoundLeft, kMargin, std::max(1, W - 16 - notFoundLeft), captionHeight, SS_RIGHT, true);
    edit.Create(this, theme::valueFont, theme::ink, &theme::paperBrush, &theme::paperBrush, 0, 0, kMargin,
                captionHeight + kMargin, W - 2 * kMargin, line + 6, false, false);
    edit.SetDlgCtrlID(static_cast<int>(kEditId));
    const int listTop = captionHeight + line + 16;
    list.Create(kMargin, W - kMargin, listTop, H - kMargin, kMargin, W - kMargin, listTop, H - kMargin, this, this,
                kListId);
    // The rows span the dialog whatever their labels' widths.
    list.SetFixedLabelWidth(std::max(1, W - 2 * kMargin - theme::scrollBarWidth - 2 * (theme::cellPadding + theme::textMargin)));

    FillList();
    list.FitWindow(true);
    list.SetWindowPos(nullptr, kMargin, listTop, std::max(1, W - 2 * kMargin), std::max(1, H - kMargin - listTop),
                      SWP_NOZORDER);
    found = true;
    SelectCurrent();
    list.EnsureSelectionVisible();
    notFoundLabel.Show(false);

    edit.SetWindowText(CString());
    busy.reset();  // drains what was queued meanwhile, key and mouse input dropped
    edit.SetFocus();
    SetKeys();
    ShowOnScreenKeyboardForEdit(false, true, false);
    return false;
}

void DlgFind::SetKeys() {
    if (key_panel_shown()) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        keys.SetTextLayouts(CString(), true, true, true, false, false);
        for (int k : kPanelKeys) keys.SetKey(k, nullptr, true, nullptr, nullptr);
    } else {
        active_bar().SetTextKeyboard(false, CString(), true, false);  // Up and Down on page 1
    }
}

void DlgFind::OnSetFocusChild() {
    if (edit.GetSafeHwnd()) edit.SetFocus();
}

void DlgFind::OnTextChanged() {
    CString text;
    edit.GetWindowText(text);
    found = SelectPrefix(text);
    notFoundLabel.Show(!found);
}

BOOL DlgFind::OnCommand(WPARAM wp, LPARAM lp) {
    if (HIWORD(wp) == EN_CHANGE && edit.GetSafeHwnd() && reinterpret_cast<HWND>(lp) == edit.m_hWnd) {
        OnTextChanged();
        return TRUE;
    }
    return MyDialog::OnCommand(wp, lp);
}

void DlgFind::Confirm() {
    if (!found) {
        notFoundLabel.Show(true);
        message_box(k2210::dlg_find_texts().ItemNotExists, CString());
        if (edit.GetSafeHwnd()) edit.SetFocus();
        return;
    }
    const int sel = list.GetSelectedIndex();
    result = sel >= 0 ? list.GetCellText(sel) : CString();
    EndModal(1);
}

BOOL DlgFind::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        const UINT vk = static_cast<UINT>(msg->wParam);
        if (vk >= VK_F13 && vk <= VK_F24) return MyDialog::PreTranslateMessage(msg);
        const bool panel = key_panel_shown();
        if (is_navigation_key(vk)) {
            const bool offered = panel ? keyboard_panel_keys().IsKeyEnabled(vk) : IsSoftKeyEnabled(active_bar(), vk);
            if (!offered) return TRUE;
        }
        if (vk == VK_RETURN) {
            Confirm();
            return TRUE;
        }
        // Up and Down browse the list; with the soft keys only on their typing page 1.
        if ((vk == VK_UP || vk == VK_DOWN) && (panel || active_bar().current_page() == 1)) {
            edit.SetWindowText(CString());
            if (vk == VK_UP)
                list.OnKeyUp();
            else
                list.OnKeyDown();
            found = true;
            notFoundLabel.Show(false);
            return TRUE;
        }
    }
    return MyDialog::PreTranslateMessage(msg);
}

LRESULT DlgFind::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == cellbox::kMessage && static_cast<UINT>(lp) == kListId) {
        // A row confirmed in the list itself is taken as it is.
        if (wp == cellbox::kEnter) {
            const int sel = list.GetSelectedIndex();
            result = sel >= 0 ? list.GetCellText(sel) : CString();
            EndModal(1);
        }
        return 0;
    }
    return MyDialog::WindowProc(msg, wp, lp);
}

// --- the rows of another list

void DlgFindFromSelect::FillList() {
    for (int i = 0; i < source_->GetCount(); ++i) list.AddItem(source_->GetCellText(i), static_cast<unsigned>(i));
}

void DlgFindFromSelect::SelectCurrent() {
    const int sel = source_->GetSelectedIndex();
    if (sel >= 0) SelectPrefix(source_->GetCellText(sel));
}
