#include "gui/dialogs/my_dialog_notes.h"

#include <algorithm>

#include "gui/dialogs/my_dialog_notices.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/theme_basics.h"
#include "gui/framework/ui_theme.h"
#include "host/codepage.h"
#include "platform/format/date_format.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/window_geometry.h"

namespace {

constexpr int kMargin = 8, kGap = 15;
constexpr int kListHeight = 150, kRowStep = 30;

k2210::DateTime to_date_time(const SYSTEMTIME& st) {
    k2210::DateTime t;
    t.year = st.wYear;
    t.month = st.wMonth;
    t.day = st.wDay;
    t.hour = st.wHour;
    t.minute = st.wMinute;
    t.second = st.wSecond;
    return t;
}

}  // namespace

MyDialogNotes::MyDialogNotes(const CString& title, const CString& subtitle, const std::vector<k2210::Note>* notes,
                             FILETIME newNoteTime)
    : title_(title), subtitle_(subtitle), newNoteTime_(newNoteTime), callerNotes_(notes) {
    if (notes) notes_ = *notes;
}

CString MyDialogNotes::EntryText(const k2210::Note& note) {
    const k2210::DateTime& t = note.time;
    CString text = format_datetime(t.year, t.month, t.day, t.hour, t.minute, t.second);
    text += L"\n";
    text += CString(host::from_utf8(note.text).c_str());
    return text;
}

bool MyDialogNotes::OnInitDialog() {
    MyDialog::OnInitDialog();
    deleted_ = false;
    startedEmpty_ = notes_.empty();
    framePen = &theme::accentFramePen;
    const k2210::ButtonsTexts& b = k2210::buttons_texts();
    const k2210::NotesDlgTexts& n = k2210::notes_dlg_texts();
    if (key_panel_shown()) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        for (int k : {15, 10, 18, 11, 14}) keys.SetKey(k, nullptr, true, nullptr, &keyCommand_);
        keys.SetKey(0, &n.Add_, true, nullptr, &keyCommand_);
    } else {
        SoftKeyImages& img = soft_key_images();
        SoftButtonBar& bar = dialog_bar();
        bar.SetPageCount(1);
        bar.SetButton(12, &img.start, &b.Ok, true);
        bar.SetButton(14, &img.up, nullptr, true);
        bar.SetButton(13, &img.down, nullptr, true);
        bar.SetButton(0, nullptr, &b.PageUp, false);
        bar.SetButton(1, nullptr, &b.PageDown, false);
        bar.SetButton(5, nullptr, &n.Add_, true);
    }

    const CRect c(content_rect());
    CFont* textFont = &theme::fontText;
    const int textWidth = std::max(1, c.Width() - 7 * kMargin);
    CString title = title_, subtitle = subtitle_;
    const CSize st = title.IsEmpty() ? CSize(0, 0) : measure_wrapped_with_font(font, title, textWidth, false);
    const CSize ss = subtitle.IsEmpty() ? CSize(0, 0) : measure_wrapped_with_font(textFont, subtitle, textWidth, false);
    // Below the fixed top margin of 2: the list keeps whole rows when the height runs short.
    int listHeight = kListHeight;
    const int left = c.bottom - 2 - 5 * kMargin - kGap - st.cy - ss.cy;
    if (left < kListHeight) listHeight = std::max(kRowStep, left / kRowStep * kRowStep);
    const int W = std::max({textWidth, static_cast<int>(st.cx), static_cast<int>(ss.cx)}) + 2 * kMargin;
    const int H = st.cy + ss.cy + listHeight + 2 * (kMargin + kGap);
    SetWindowPos(nullptr, c.left + (c.Width() - W) / 2, c.top + (c.Height() - H) / 2, W, H, SWP_NOZORDER);
    titleLabel_.CreateLabel(title_, this, font, theme_basics::black(), backgroundBrush, kMargin, kMargin,
                            W - 2 * kMargin, st.cy, SS_LEFT, true);
    subtitleLabel_.CreateLabel(subtitle_, this, textFont, theme_basics::black(), backgroundBrush, kMargin,
                               kMargin + st.cy, W - 2 * kMargin, ss.cy, SS_LEFT, true);
    const int x = (W - textWidth) / 2, y = kMargin + st.cy + kGap + ss.cy;
    list_.Create(x, x + textWidth, y, y + listHeight, x, x + textWidth, y, y + listHeight, this, this, kListId);
    list_.SetFonts(&theme::fontText, &theme::fontTextBold);
    FillList(0);
    list_.ShowWindow(SW_SHOW);
    list_.SetFocus();
    return false;
}

void MyDialogNotes::FillList(int select) {
    list_.RemoveAllCells();
    for (const k2210::Note& note : notes_) list_.AddItem(EntryText(note), 0);
    if (!notes_.empty()) list_.SelectClamped(select);
    const bool any = !notes_.empty();
    const k2210::NotesDlgTexts& n = k2210::notes_dlg_texts();
    if (key_panel_shown()) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        keys.SetKey(15, nullptr, any, nullptr, &keyCommand_);
        keys.SetKey(1, &n.Edit, any, nullptr, &keyCommand_);
        keys.SetKey(2, &n.Delete, any, nullptr, &keyCommand_);
    } else {
        dialog_bar().SetButton(6, nullptr, &n.Edit, any);
        dialog_bar().SetButton(7, nullptr, &n.Delete, any);
    }
}

bool MyDialogNotes::EditText(std::string& text) {
    MyDialogNotices editor(CString(host::from_utf8(text).c_str()), k2210::notes_dlg_texts().EditNote, subtitle_, true);
    const int result = editor.RunModal();
    // The list gets the keys back from the editor.
    list_.SetFocus();
    if (result != 1) return false;
    text = host::to_utf8(editor.GetText().GetString());
    return true;
}

void MyDialogNotes::Add() {
    k2210::Note note;
    SYSTEMTIME st{};
    if (newNoteTime_.dwLowDateTime == 0 && newNoteTime_.dwHighDateTime == 0) GetLocalTime(&st);
    else FileTimeToSystemTime(&newNoteTime_, &st);
    note.time = to_date_time(st);
    // A new note whose text stays empty is dropped.
    if (!EditText(note.text) || note.text.empty()) return;
    notes_.push_back(std::move(note));
    FillList(static_cast<int>(notes_.size()) - 1);
}

void MyDialogNotes::Edit() {
    const int i = list_.GetSelectedIndex();
    if (i < 0 || i >= static_cast<int>(notes_.size())) return;
    std::string text = notes_[static_cast<std::size_t>(i)].text;
    if (!EditText(text)) return;
    notes_[static_cast<std::size_t>(i)].text = text;
    FillList(i);
}

void MyDialogNotes::Delete() {
    const int i = list_.GetSelectedIndex();
    if (i < 0 || i >= static_cast<int>(notes_.size())) return;
    deleted_ = true;
    notes_.erase(notes_.begin() + i);
    FillList(i);
}

void MyDialogNotes::Close() {
    const bool same = callerNotes_ && notes_ == *callerNotes_;
    if (!deleted_ || startedEmpty_ || same) {
        EndModal(1);
        return;
    }
    const unsigned answer = ask_yes_no_cancel(k2210::messages_texts().SaveChangesQuestion, CString());
    list_.SetFocus();
    if (answer == msg_flags::kYes) EndModal(1);
    else if (answer == msg_flags::kCustomLeft) EndModal(2);
}

BOOL MyDialogNotes::PreTranslateMessage(MSG* msg) {
    if (pass_keypad_key_to_main(msg)) return TRUE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return CWnd::PreTranslateMessage(msg);
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (vk >= VK_F13 && vk <= VK_F24) return CWnd::PreTranslateMessage(msg);
    switch (vk) {
        case VK_UP: list_.OnKeyUp(); return TRUE;
        case VK_DOWN: list_.OnKeyDown(); return TRUE;
        default: break;
    }
    if (key_panel_shown()) {
        switch (vk) {
            case VK_RETURN:
            case VK_F3: Edit(); break;
            case VK_F2: Add(); break;
            case VK_F4: Delete(); break;
            case VK_ESCAPE:
            case VK_HOME: Close(); break;
            default: break;
        }
    } else {
        switch (vk) {
            case VK_RETURN: EndModal(1); break;
            case VK_ESCAPE: EndModal(2); break;
            case VK_F5: Add(); break;
            case VK_F6: Edit(); break;
            case VK_F7: Delete(); break;
            default: break;
        }
    }
    return TRUE;
}

LRESULT MyDialogNotes::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == cellbox::kPanelMessage && wp == cellbox::kRight && static_cast<UINT>(lp) == kListId) {
        Edit();
        return 0;
    }
    return MyDialog::WindowProc(msg, wp, lp);
}
