#include "gui/dialogs/my_dialog_notices.h"

#include <algorithm>

#include "core/files/paths.h"
#include "core/files/utf8_line_file.h"
#include "gui/framework/app_messages.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/osk_window.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/theme_basics.h"
#include "gui/framework/ui_theme.h"
#include "host/codepage.h"
#include "platform/base/stream_file_text.h"
#include "platform/files/data_disk.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/window_geometry.h"

MyDialogNotices::MyDialogNotices(const CString& text, const CString& caption, const CString& subtitle,
                                 bool loadUserNotices)
    : caption_(caption), subtitle_(subtitle), text_(text), startText_(text) {
    if (loadUserNotices) LoadUserNotices();
    if (!userNotices_.empty()) {
        hasUserNotices_ = true;
        listKind_ = kUserList;
    }
}

MyDialogNotices::~MyDialogNotices() { HideOnScreenKeyboard(); }

void MyDialogNotices::LoadUserNotices() {
    userNotices_.clear();
    // The data disk's list in the language of the interface; the wait may show its blocking box.
    const std::wstring disk = k2210::wait_for_data_disk();
    if (!disk.empty()) {
        const std::wstring name = L"notes." + instrument_globals().language + L".txt";
        std::vector<CString> lines;
        if (k2210::read_text_lines(k2210::join_path3(disk, L"notes", name).c_str(), lines) == 0) {
            // A file written on a PC ends its lines with CR LF: the CR is no part of the notice.
            for (CString& l : lines)
                if (!l.IsEmpty() && l[l.GetLength() - 1] == L'\r') l = l.Left(l.GetLength() - 1);
            // An editor's UTF-8 mark is no part of the first notice either.
            if (!lines.empty() && !lines.front().IsEmpty() && lines.front()[0] == L'\xFEFF')
                lines.front() = lines.front().Mid(1);
            userNotices_ = lines;
        }
    }
    if (!userNotices_.empty()) return;
    // Else the program's own file, in the code page of the language.
    StreamFileText file;
    std::vector<std::wstring> lines;
    if (!file.OpenRead(app_paths().user_notices_file.c_str(), static_cast<int>(GetACP())) || !file.ReadLines(lines))
        return;
    for (const std::wstring& l : lines) userNotices_.push_back(CString(l.c_str()));
}

bool MyDialogNotices::OnInitDialog() {
    MyDialog::OnInitDialog();
    framePen = &theme::accentFramePen;
    const CRect c(content_rect());
    const int W = c.Width() * 3 / 4;
    const int H = (c.bottom - 2) * 3 / 4;
    // A fixed top margin of 2 above every dialog.
    SetWindowPos(nullptr, c.left + (c.Width() - W) / 2, 2, W, H, SWP_NOZORDER);

    CFont* textFont = &theme::fontText;
    const int line = font_height(textFont);
    CString caption = caption_;
    const CSize sc = measure_wrapped_with_font(font, caption, W - 16, false);
    captionLabel_.CreateLabel(caption_, this, font, theme_basics::black(), backgroundBrush, 8, 8, W - 16, sc.cy,
                              SS_LEFT, true);
    subtitleLabel_.CreateLabel(compact_path_with_font(subtitle_, W - 16, textFont), this, textFont,
                               theme_basics::black(), backgroundBrush, 8, sc.cy + 8, W - 16, line, SS_LEFT, true);
    const int f = sc.cy + line + 8;
    const int h = std::max(line, (H - line - f - 16) / 2);
    editor_.Create(this, textFont, theme::ink, &theme::paperBrush, &theme::paperBrush, 0, 0, 8, f, W - 16, h, true,
                   false);
    editor_.SetWindowText(text_);
    editor_.CaretToEnd();
    // A touch on the text takes it to text mode (its focus report switches the keys).
    editor_.clickWhenUnfocused = true;
    listKindLabel_.CreateLabel(CString(), this, textFont, theme_basics::black(), backgroundBrush, 8, f + h + 8, W - 16,
                               line, SS_LEFT, true);
    const int top = f + h + line + 8;
    list_.Create(8, W - 8, top, top + h, 8, W - 8, top, top + h, this, this, kListId);
    list_.SetFonts(&theme::fontText, &theme::fontTextBold);
    FillList();

    startEmpty_ = text_.IsEmpty();
    EnterListMode(rememberedIndex_);
    ShowListKind();
    return false;
}

void MyDialogNotices::FillList() {
    list_.RemoveAllCells();
    if (listKind_ == kUserList) {
        for (const CString& t : userNotices_) list_.AddItem(t, 0);
    } else {
        for (const CString& t : k2210::predef_notes_texts().notes) list_.AddItem(t, 0);
    }
}

void MyDialogNotices::ShowListKind() {
    const k2210::NotesDlgTexts& n = k2210::notes_dlg_texts();
    listKindLabel_.SetText(listKind_ == kUserList ? n.UserNotesList : n.FactoryNotesList);
}

void MyDialogNotices::EnterListMode(int select) {
    listMode_ = true;
    list_.EnableWindow(TRUE);
    list_.SetFocus();
    list_.SelectClamped(select);
    const k2210::ButtonsTexts& b = k2210::buttons_texts();
    const k2210::NotesDlgTexts& n = k2210::notes_dlg_texts();
    if (key_panel_shown()) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        keys.Reset();
        for (int k : {15, 10, 11, 14, 18}) keys.SetKey(k, nullptr, true, nullptr, &keyCommand_);
        keys.SetKey(0, &n.Select, true, nullptr, &keyCommand_);
        keys.SetKey(1, &n.EditText, true, nullptr, &keyCommand_);
        keys.SetKey(4, &b.PageUp, true, nullptr, &keyCommand_);
        keys.SetKey(5, &b.PageDown, true, nullptr, &keyCommand_);
        if (hasUserNotices_) keys.SetKey(2, &n.UserFactory, true, nullptr, &keyCommand_);
    } else {
        SoftButtonBar& bar = dialog_bar();
        bar.SetDefaultButtons(false, false, true, true);
        bar.SetButton(12, &soft_key_images().start, &b.Save, true);
        bar.SetButton(0, nullptr, &b.PageUp, true);
        bar.SetButton(1, nullptr, &b.PageDown, true);
        bar.SetButton(5, nullptr, &n.Select, true);
        bar.SetButton(6, nullptr, &n.EditText, true);
        if (hasUserNotices_) bar.SetButton(7, nullptr, &n.UserFactory, true);
    }
    HideOnScreenKeyboard();
}

void MyDialogNotices::EnterTextMode() {
    if (listMode_ && CWnd::GetFocus() == &list_) rememberedIndex_ = std::max(0, list_.GetSelectedIndex());
    listMode_ = false;
    editor_.SetFocus();
    subtitleLabel_.Invalidate(FALSE);
    if (key_panel_shown()) {
        keyboard_panel_keys().SetTextLayouts(CString(), true, true, true, false, false);
    } else {
        const k2210::ButtonsTexts& b = k2210::buttons_texts();
        const k2210::NotesDlgTexts& n = k2210::notes_dlg_texts();
        SoftButtonBar& bar = dialog_bar();
        bar.SetTextKeyboard(false, CString(), true, true);
        for (int page : {0, 2}) bar.SetButton(12, &soft_key_images().start, &b.Save, true, page);
        bar.SetButton(1, nullptr, &b.DeleteAll, true, 2);
        bar.SetButton(6, nullptr, &n.NotesList, true, 2);
        bar.SetButton(7, nullptr, &n.NewLine, true, 2);
        bar.SetCurrentPage(2);
    }
    ShowOnScreenKeyboardForEdit(false, false, false);
}

void MyDialogNotices::Insert() {
    const int i = list_.GetSelectedIndex();
    if (i < 0) return;
    editor_.AppendLine(list_.GetCellText(i));
}

void MyDialogNotices::ToggleListKind() {
    if (!hasUserNotices_) return;
    listKind_ = listKind_ == kUserList ? kFactoryList : kUserList;
    list_.ShowWindow(SW_HIDE);
    FillList();
    list_.SelectClamped(0);
    list_.ShowWindow(SW_SHOW);
    // Hiding took the focus away from the list; the keys belong to it again.
    list_.SetFocus();
    ShowListKind();
}

void MyDialogNotices::OnOK() { editor_.GetWindowText(text_); }

void MyDialogNotices::CloseWithQuestion() {
    editor_.GetWindowText(text_);
    if (!startText_.IsEmpty() && text_ != startText_) {
        const unsigned answer = ask_yes_no_cancel(k2210::messages_texts().SaveChangesQuestion, CString());
        if (answer == msg_flags::kYes) EndModal(1);
        else if (answer == msg_flags::kCustomLeft) EndModal(2);
        return;  // Cancel: the dialog stays
    }
    EndModal(1);
}

void MyDialogNotices::AskDeleteAll() {
    if (question_box(k2210::messages_texts().DeleteNotices, CString()) == msg_flags::kYes) editor_.SetWindowText(L"");
}

void MyDialogNotices::OnDestroy() {
    HideOnScreenKeyboard();
    MyDialog::OnDestroy();
}

BOOL MyDialogNotices::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return MyDialog::PreTranslateMessage(msg);
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (vk >= VK_F13 && vk <= VK_F24) return MyDialog::PreTranslateMessage(msg);
    const bool panel = key_panel_shown();
    // An instrument key that is off does nothing; other keys (a keyboard's letters) type.
    const bool instrumentKey = panel ? KeyboardPanelKeys::KeyIndexOf(vk) >= 0 : BtnWindows::IndexOf(vk) >= 0;
    if (instrumentKey && (panel ? !keyboard_panel_keys().IsKeyEnabled(vk) : !IsSoftKeyEnabled(active_bar(), vk)))
        return TRUE;
    if (listMode_) {
        if (CWnd::GetFocus() != &list_) list_.SetFocus();
        switch (vk) {
            case VK_UP: list_.OnKeyUp(); return TRUE;
            case VK_DOWN: list_.OnKeyDown(); return TRUE;
            default: break;
        }
        if (panel) {
            switch (vk) {
                case VK_RETURN:
                case VK_F2: Insert(); return TRUE;
                case VK_ESCAPE:
                case VK_HOME: CloseWithQuestion(); return TRUE;
                case VK_F3: EnterTextMode(); return TRUE;
                case VK_F4: ToggleListKind(); return TRUE;
                case VK_F6: list_.OnPageUp(); return TRUE;
                case VK_F7: list_.OnPageDown(); return TRUE;
                default: break;
            }
        } else {
            switch (vk) {
                case VK_TAB: list_.OnPageDown(); return TRUE;
                case VK_F5: Insert(); return TRUE;
                case VK_F6: EnterTextMode(); return TRUE;
                case VK_F7: ToggleListKind(); return TRUE;
                case VK_F10: list_.OnPageUp(); return TRUE;
                default: break;
            }
        }
        return MyDialog::PreTranslateMessage(msg);
    }
    if (panel) {
        switch (vk) {
            case VK_RETURN: editor_.NewLine(); return TRUE;
            case VK_ESCAPE:
            case VK_HOME: EnterListMode(rememberedIndex_); return TRUE;
            default: break;
        }
    } else if (dialog_bar().current_page() == 2) {
        switch (vk) {
            case VK_TAB: AskDeleteAll(); return TRUE;
            case VK_F6: EnterListMode(rememberedIndex_); return TRUE;
            case VK_F7:
                editor_.NewLine();
                dialog_bar().SetCurrentPage(0);
                return TRUE;
            default: break;
        }
    }
    return MyDialog::PreTranslateMessage(msg);
}

LRESULT MyDialogNotices::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DISPLAY_FOCUS) {
        // Whoever has the focus now decides the mode.
        CWnd* focus = CWnd::GetFocus();
        if (focus == &editor_ && listMode_) EnterTextMode();
        else if (focus == &list_ && !listMode_) EnterListMode(list_.GetSelectedIndex());
        return 0;
    }
    if (msg == cellbox::kPanelMessage && wp == cellbox::kRight && static_cast<UINT>(lp) == kListId) {
        Insert();
        return 0;
    }
    return MyDialog::WindowProc(msg, wp, lp);
}
