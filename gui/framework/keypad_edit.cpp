#include "gui/framework/keypad_edit.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cwchar>
#include <vector>

#include "gui/framework/app_messages.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/ui_theme.h"

// --- the key sources

void KeyboardInterfaceNew::NextSet() { keyboard_panel_keys().NextLayout(); }
int KeyboardInterfaceNew::LastSetIndex() const { return keyboard_panel_keys().layout_count() - 1; }
int KeyboardInterfaceNew::CurrentSet() const { return keyboard_panel_keys().current_layout(); }
const k2210::KeyText* KeyboardInterfaceNew::SetTable(int set) const {
    const auto* texts = keyboard_panel_keys().key_texts_of(set);
    return texts && texts->size() >= 10 ? texts->data() : nullptr;
}
int KeyboardInterfaceNew::KeyIndex(UINT code) const { return KeyboardPanelKeys::KeyIndexOf(code); }
UINT KeyboardInterfaceNew::SwitchKeyCode() const { return keyboard_panel_keys().layout_count() > 1 ? VK_TAB : 0; }
bool KeyboardInterfaceNew::IsKeyEnabled(UINT code) const { return keyboard_panel_keys().IsKeyEnabled(code); }
bool KeyboardInterfaceNew::IsNumberSet(int set) const { return set >= keyboard_panel_keys().layout_count(); }
UINT KeyboardInterfaceNew::TranslateKey(int, UINT code) const { return code; }

void KeyboardInterfaceOld::NextSet() {
    SoftButtonBar& bar = active_bar();
    if (bar.page_count() < 2) return;
    bar.SetCurrentPage((bar.current_page() + 1) % bar.page_count());
}
int KeyboardInterfaceOld::LastSetIndex() const { return active_bar().page_count() - 1; }
int KeyboardInterfaceOld::CurrentSet() const { return active_bar().current_page(); }
const k2210::KeyText* KeyboardInterfaceOld::SetTable(int set) const {
    return set == 1 ? active_bar().upper_key_texts() : active_bar().lower_key_texts();
}
int KeyboardInterfaceOld::KeyIndex(UINT code) const { return digit_of_soft_key(code); }
UINT KeyboardInterfaceOld::SwitchKeyCode() const { return VK_F10; }
bool KeyboardInterfaceOld::IsKeyEnabled(UINT code) const { return IsSoftKeyEnabled(active_bar(), code); }
bool KeyboardInterfaceOld::IsNumberSet(int set) const { return set == LastSetIndex(); }
UINT KeyboardInterfaceOld::TranslateKey(int set, UINT code) const {
    if (code == VK_UP) return VK_BACK;  // the BackSp soft key
    if (set == LastSetIndex()) {
        if (code == VK_DOWN) return VK_DELETE;
        if (code == VK_F2) return VK_UP;
        if (code == VK_F3) return VK_DOWN;
    }
    return code;
}

// --- the edit

MyDisplay::~MyDisplay() {
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL MyDisplay::Create(CWnd* parent, CFont* f, COLORREF text, CBrush* focus, CBrush* normal, DWORD extraStyle,
                       int maxLen, int x, int y, int width, int height, bool multi, bool selectAll) {
    if (key_panel_shown())
        keyboard = std::make_unique<KeyboardInterfaceNew>();
    else
        keyboard = std::make_unique<KeyboardInterfaceOld>();
    font = f;
    textColour = text;
    focusBrush = focus;
    normalBrush = normal;
    maxLength = maxLen;
    multiline = multi;
    selectAllOnFocus = selectAll;
    pendingKey = -1;
    keyHeld = false;
    modified = false;
    const DWORD style = multi ? extraStyle | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_VSCROLL | WS_TABSTOP |
                                    ES_MULTILINE | ES_AUTOVSCROLL
                              : extraStyle | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_AUTOHSCROLL;
    if (!CEdit::Create(style, CRect(x, y, x + width, y + height), parent, 1)) return FALSE;
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxLen < 0 ? 0 : maxLen));
    SetFont(font, TRUE);
    // A multi-tap candidate shows on the list highlight, in the text colour.
    SetSelectionColors(textColour, theme::listHighlight[0]);
    return TRUE;
}

double MyDisplay::GetDouble() {
    modified = false;
    CString t;
    GetWindowText(t);
    const wchar_t* s = t.GetString();
    wchar_t* end = nullptr;
    errno = 0;
    const double v = std::wcstod(s, &end);
    // Underflow also sets ERANGE, but a tiny number is a number: only a too large one is out of range.
    if (end == s || (errno == ERANGE && std::fabs(v) >= 1.0) || !std::isfinite(v)) return DBL_MAX;
    return v;
}

float MyDisplay::GetFloat() {
    modified = false;
    CString t;
    GetWindowText(t);
    const wchar_t* s = t.GetString();
    wchar_t* end = nullptr;
    errno = 0;
    const float v = std::wcstof(s, &end);
    if (end == s || (errno == ERANGE && std::fabs(v) >= 1.0f) || !std::isfinite(v)) return FLT_MAX;
    return v;
}

bool MyDisplay::GetInt(int& out) {
    modified = false;
    CString t;
    GetWindowText(t);
    const wchar_t* s = t.GetString();
    wchar_t* end = nullptr;
    errno = 0;
    const long long v = std::wcstoll(s, &end, 10);
    if (end == s || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

void MyDisplay::SetText(const CString& text) {
    CString now;
    GetWindowText(now);
    if (now != text) SetWindowText(text);
}

void MyDisplay::SelectAll() {
    SendMessage(EM_SETSEL, 0, GetWindowTextLength());
    SendMessage(EM_SCROLLCARET);
}

void MyDisplay::CaretToEnd() {
    const int n = GetWindowTextLength();
    SendMessage(EM_SETSEL, static_cast<WPARAM>(n), n);
    SendMessage(EM_SCROLLCARET);
}

void MyDisplay::ScrollCaret() { SendMessage(EM_SCROLLCARET); }

void MyDisplay::AppendLine(const CString& text) {
    if (!multiline) return;
    CaretToEnd();
    const CString line = GetWindowTextLength() > 0 ? CString(L"\r\n") + text : text;
    SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.GetString()));
}

void MyDisplay::NewLine() {
    if (multiline) SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"\r\n"));
}

void MyDisplay::ResetPending() {
    KillTimer(kConfirmTimer);
    KillTimer(kHoldTimer);
    pendingKey = -1;
    keyHeld = false;
}

void MyDisplay::ConfirmCandidate() {
    int s = 0, e = 0;
    GetSel(s, e);
    SendMessage(EM_SETSEL, static_cast<WPARAM>(e), e);
    SendMessage(EM_SCROLLCARET);
}

BOOL MyDisplay::PreTranslateMessage(MSG* msg) {
    if (!keyboard || msg->hwnd != m_hWnd) return CEdit::PreTranslateMessage(msg);
    const UINT code = static_cast<UINT>(msg->wParam);
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        if (code >= VK_F13 && code <= VK_F24) return FALSE;  // command keys, not typing keys
        if (keyHeld) return TRUE;                             // the held multi-tap key repeats
        if (!keyboard->IsKeyEnabled(code)) return TRUE;
        if (code == keyboard->SwitchKeyCode()) {
            keyboard->NextSet();
            return TRUE;
        }
        const int set = keyboard->CurrentSet();
        const UINT translated = keyboard->TranslateKey(set, code);
        msg->wParam = translated;
        const int index = keyboard->KeyIndex(translated);
        if (set <= keyboard->LastSetIndex() && index >= 0 && index <= 9 && !keyboard->IsNumberSet(set)) {
            TypeKey(index, set);
            return TRUE;
        }
        ResetPending();
        return FALSE;
    }
    if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) {
        if (pendingKey >= 0 && keyboard->KeyIndex(code) == pendingKey) {
            KillTimer(kHoldTimer);
            keyHeld = false;
            SetTimer(kConfirmTimer, 1000);
            return TRUE;
        }
    }
    return FALSE;
}

void MyDisplay::TypeKey(int index, int set) {
    const k2210::KeyText* table = keyboard->SetTable(set);
    if (!table) return;
    if (index < 0 || index > 9) index = 0;
    const k2210::KeyText& entry = table[index];
    const int count = std::min(entry.characterCount, entry.characters.GetLength());
    if (count <= 0) return;
    modified = true;
    if (count == 1) {
        if (pendingKey >= 0) ConfirmCandidate();
        const CString one(entry.characters[0]);
        SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(one.GetString()));
        pendingKey = -1;
        return;
    }
    KillTimer(kConfirmTimer);
    if (index == pendingKey) {
        if (++tapCount >= count) tapCount = 0;
    } else {
        if (pendingKey >= 0) ConfirmCandidate();
        pendingKey = index;
        tapCount = 0;
    }
    const CString candidate(entry.characters[tapCount]);
    SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(candidate.GetString()));
    int s = 0, e = 0;
    GetSel(s, e);
    // The typed character stays selected as the candidate; a full control leaves nothing to select.
    if (e > 0) {
        SendMessage(EM_SETSEL, static_cast<WPARAM>(e - 1), e);
        SendMessage(EM_SCROLLCARET);
    }
    keyHeld = true;
    SetTimer(kHoldTimer, 2000);
}

void MyDisplay::OnTimer(UINT_PTR id) {
    if (id == kConfirmTimer) {
        pendingKey = -1;
        KillTimer(kConfirmTimer);
        ConfirmCandidate();
    } else if (id == kHoldTimer) {
        if (pendingKey >= 0 && keyboard) TypeKey(pendingKey, keyboard->CurrentSet());
        SetTimer(kHoldTimer, 500);
    }
}

void MyDisplay::OnSetFocus(CWnd* old) {
    CEdit::OnSetFocus(old);
    if (!multiline && selectAllOnFocus) SelectAll();
    if (CWnd* p = GetParent()) p->PostMessage(WM_DISPLAY_FOCUS, reinterpret_cast<WPARAM>(this), 0);
}

void MyDisplay::OnKillFocus(CWnd* next) {
    CEdit::OnKillFocus(next);
    RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    if (CWnd* p = GetParent()) p->PostMessage(WM_DISPLAY_FOCUS, reinterpret_cast<WPARAM>(this), 1);
}

void MyDisplay::OnLButtonDown(UINT flags, CPoint p) {
    if (CWnd::GetFocus() == this || clickWhenUnfocused) CEdit::OnLButtonDown(flags, p);
}

void MyDisplay::OnChar(UINT ch, UINT repeat, UINT flags) {
    modified = true;
    CEdit::OnChar(ch, repeat, flags);
}

void MyDisplay::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    // Backspace arrives as a key (the touch keyboard, the BackSp soft key), not as a character.
    if (vk == VK_BACK) {
        OnChar(VK_BACK, repeat, flags);
        return;
    }
    CEdit::OnKeyDown(vk, repeat, flags);
}

CBrush* MyDisplay::CtlColor(CDC* dc) {
    // While focused the focus brush, else the normal one; the text always in the text colour.
    CBrush* back = CWnd::GetFocus() == this ? focusBrush : normalBrush;
    dc->SetTextColor(textColour);
    if (back) {
        LOGBRUSH lb{};
        back->GetLogBrush(&lb);
        dc->SetBkColor(lb.lbColor);
    }
    return back;
}
