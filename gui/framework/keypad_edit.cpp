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
    // The panel hands out the texts of its current layout only, the one typing always uses.
    const auto& keys = keyboard_panel_keys();
    if (set != keys.current_layout() || keys.layout_count() == 0 || keys.key_texts().size() < 10) return nullptr;
    return keys.key_texts().data();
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
    SetLimitText(static_cast<UINT>(maxLen < 0 ? 0 : maxLen));
    SetFont(font, TRUE);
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

void MyDisplay::SelectAll() { SetSel(0, GetWindowTextLength()); }

void MyDisplay::CaretToEnd() {
    const int n = GetWindowTextLength();
    SetSel(n, n);
}

void MyDisplay::AppendLine(const CString& text) {
    if (!multiline) return;
    CaretToEnd();
    ReplaceSel(GetWindowTextLength() > 0 ? (CString(L"\r\n") + text).GetString() : text.GetString());
}

void MyDisplay::NewLine() {
    if (multiline) ReplaceSel(L"\r\n");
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
    SetSel(e, e);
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
        ReplaceSel(CString(entry.characters[0]));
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
    ReplaceSel(CString(entry.characters[tapCount]));
    int s = 0, e = 0;
    GetSel(s, e);
    // The typed character stays selected as the candidate; a full control leaves nothing to select.
    if (e > 0) SetSel(e - 1, e);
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

void MyDisplay::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const bool focused = CWnd::GetFocus() == this;
    CBrush* back = focused ? focusBrush : normalBrush;
    if (back)
        dc.FillRect(&rc, back);
    else
        dc.FillSolidRect(&rc, RGB(255, 255, 255));
    dc.SelectObject(font ? font : GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(textColour);
    CString text;
    GetWindowText(text);
    int s = 0, e = 0;
    GetSel(s, e);
    CRect tr = rc;
    tr.DeflateRect(3, 0);
    if (multiline) {
        PaintLines(dc, text, tr, focused && s == e ? e : -1);
        return;
    }
    // Keep the caret in view: the text scrolls left when the caret would pass the right edge.
    const int caretX = text.IsEmpty() ? 0 : dc.GetTextExtent(text.Left(e)).cx;
    const int shift = std::max(0, caretX - tr.Width() + 2);
    const int x0 = tr.left - shift;
    if (focused && s != e) {
        const int xs = x0 + dc.GetTextExtent(text.Left(s)).cx;
        CRect sel(xs, rc.top + 2, x0 + caretX, rc.bottom - 2);
        dc.FillRect(&sel, &theme::listHighlightBrushes[0]);
    }
    CRect shown(x0, tr.top, tr.right, tr.bottom);
    dc.DrawText(text, &shown, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (focused && s == e) dc.FillSolidRect(x0 + caretX, rc.top + 3, 2, rc.Height() - 6, textColour);
}

void MyDisplay::PaintLines(CDC& dc, const CString& text, const CRect& area, int caret) {
    // One row per line ("\r\n" or "\n"), from the top; the rows scroll up to keep the caret's in view.
    std::vector<CString> lines(1);
    int caretLine = 0, caretColumn = 0;
    for (int i = 0; i <= text.GetLength(); ++i) {
        if (i == caret) {
            caretLine = static_cast<int>(lines.size()) - 1;
            caretColumn = lines.back().GetLength();
        }
        if (i == text.GetLength()) break;
        const wchar_t ch = text[i];
        if (ch == L'\n') lines.emplace_back();
        else if (ch != L'\r') lines.back() += ch;
    }
    const int rowHeight = std::max(1, static_cast<int>(dc.GetTextExtent(CString(L"Ag")).cy));
    const int rows = std::max(1, (area.Height() - 4) / rowHeight);
    const int first = caret >= 0 ? std::max(0, caretLine - rows + 1) : 0;
    for (int i = first, y = area.top + 2; i < static_cast<int>(lines.size()) && y < area.bottom; ++i, y += rowHeight) {
        CRect row(area.left, y, area.right, y + rowHeight);
        dc.DrawText(lines[static_cast<std::size_t>(i)], &row, DT_SINGLELINE | DT_TOP | DT_NOPREFIX);
        if (i == caretLine && caret >= 0) {
            const CString before = lines[static_cast<std::size_t>(i)].Left(caretColumn);
            const int x = area.left + (before.IsEmpty() ? 0 : static_cast<int>(dc.GetTextExtent(before).cx));
            dc.FillSolidRect(x, y + 1, 2, rowHeight - 2, textColour);
        }
    }
}
