#include "host/ui/controls.h"

#include <algorithm>
#include <cwctype>

namespace {
CFont* default_font() {
    static CFont* f = [] {
        auto* font = new CFont();
        font->CreateStockObject(DEFAULT_GUI_FONT);
        return font;
    }();
    return f;
}
}  // namespace

// --- CStatic

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(L"Static", text, style, rect, parent, id);
}

void CStatic::SetColors(COLORREF text, COLORREF background) {
    text_color_ = text;
    background_ = background;
    Invalidate();
}

LRESULT CStatic::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT r = CWnd::WindowProc(msg, wp, lp);
    if (msg == WM_SETTEXT) Invalidate();
    return r;
}

void CStatic::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, background_);
    dc.SelectObject(GetFont() ? GetFont() : default_font());
    dc.SetTextColor(text_color_);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(window_text(), &rc, TextFormat());
}

UINT CStatic::TextFormat() const {
    const DWORD st = GetStyle();
    UINT fmt = DT_NOPREFIX;
    if ((st & 0x3) == SS_CENTER) fmt |= DT_CENTER;
    else if ((st & 0x3) == SS_RIGHT) fmt |= DT_RIGHT;
    if (st & SS_CENTERIMAGE) fmt |= DT_SINGLELINE | DT_VCENTER;
    else if ((st & 0x1F) == SS_LEFTNOWORDWRAP) fmt |= DT_SINGLELINE;
    else fmt |= DT_WORDBREAK;
    return fmt;
}

// --- CEdit

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(L"Edit", L"", style, rect, parent, id);
}

void CEdit::SetSel(int start, int end, BOOL) {
    const int n = GetWindowTextLength();
    if (start == -1) {  // no selection, caret kept at the current end
        sel_start_ = sel_end_;
    } else {
        if (end < 0) end = n;
        sel_start_ = std::clamp(std::min(start, end), 0, n);
        sel_end_ = std::clamp(std::max(start, end), 0, n);
    }
    Invalidate();
}

void CEdit::GetSel(int& start, int& end) const {
    start = sel_start_;
    end = sel_end_;
}

DWORD CEdit::GetSel() const {
    return static_cast<DWORD>((sel_start_ & 0xFFFF) | ((sel_end_ & 0xFFFF) << 16));
}

void CEdit::ReplaceSel(LPCTSTR text, BOOL) {
    CString t = window_text();
    std::wstring ins = text ? text : L"";
    const int room = static_cast<int>(limit_) - (t.GetLength() - (sel_end_ - sel_start_));
    if (room < static_cast<int>(ins.size())) ins.resize(static_cast<std::size_t>(std::max(room, 0)));
    t.Delete(sel_start_, sel_end_ - sel_start_);
    t.Insert(sel_start_, ins.c_str());
    CWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.GetString()));
    sel_start_ += static_cast<int>(ins.size());
    sel_end_ = sel_start_;
    changed();
}

void CEdit::Clear() {
    if (sel_start_ == sel_end_) return;
    ReplaceSel(L"");
}

void CEdit::SetLimitText(UINT max) { limit_ = max ? max : 0x7FFFFFFE; }

BOOL CEdit::SetReadOnly(BOOL ro) {
    ModifyStyle(ro ? 0 : ES_READONLY, ro ? ES_READONLY : 0);
    Invalidate();
    return TRUE;
}

void CEdit::notify(UINT code) {
    if (CWnd* p = GetParent())
        p->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), static_cast<int>(code)), reinterpret_cast<LPARAM>(m_hWnd));
}

void CEdit::changed() {
    Invalidate();
    notify(EN_CHANGE);
}

LRESULT CEdit::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SETTEXT) {
        CWnd::DefWindowProc(msg, wp, lp);
        sel_start_ = sel_end_ = 0;
        Invalidate();
        notify(EN_CHANGE);
        return TRUE;
    }
    return CWnd::WindowProc(msg, wp, lp);
}

void CEdit::OnChar(UINT ch, UINT, UINT) {
    if (GetStyle() & ES_READONLY) return;
    if (ch == VK_BACK) {
        if (sel_start_ == sel_end_ && sel_start_ > 0) --sel_start_;
        Clear();
        return;
    }
    if (ch < 32 || ch == 127) return;
    if ((GetStyle() & ES_NUMBER) && !(ch >= L'0' && ch <= L'9')) return;
    wchar_t c = static_cast<wchar_t>(ch);
    if (GetStyle() & ES_UPPERCASE) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    const wchar_t s[2] = {c, 0};
    ReplaceSel(s);
}

void CEdit::OnKeyDown(UINT vk, UINT, UINT) {
    const int n = GetWindowTextLength();
    switch (vk) {
        case VK_LEFT: sel_start_ = sel_end_ = std::max(0, (sel_start_ == sel_end_ ? sel_start_ - 1 : sel_start_)); break;
        case VK_RIGHT: sel_start_ = sel_end_ = std::min(n, (sel_start_ == sel_end_ ? sel_end_ + 1 : sel_end_)); break;
        case VK_HOME: sel_start_ = sel_end_ = 0; break;
        case VK_END: sel_start_ = sel_end_ = n; break;
        case VK_DELETE:
            if (GetStyle() & ES_READONLY) return;
            if (sel_start_ == sel_end_ && sel_end_ < n) ++sel_end_;
            Clear();
            return;
        default: Default(); return;
    }
    Invalidate();
}

void CEdit::OnSetFocus(CWnd*) {
    Invalidate();
    notify(EN_SETFOCUS);
}

void CEdit::OnKillFocus(CWnd*) {
    Invalidate();
    notify(EN_KILLFOCUS);
}

void CEdit::OnLButtonDown(UINT, CPoint) { SetFocus(); }

void CEdit::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const bool ro = (GetStyle() & ES_READONLY) || !IsWindowEnabled();
    dc.FillSolidRect(&rc, ro ? RGB(240, 240, 240) : RGB(255, 255, 255));
    dc.SelectObject(GetFont() ? GetFont() : default_font());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(IsWindowEnabled() ? RGB(0, 0, 0) : RGB(109, 109, 109));
    CString shown = window_text();
    if (GetStyle() & ES_PASSWORD) shown = CString(L'*', shown.GetLength());
    CRect tr = rc;
    tr.DeflateRect(2, 0);
    UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if ((GetStyle() & 0x3) == ES_CENTER) fmt |= DT_CENTER;
    else if ((GetStyle() & 0x3) == ES_RIGHT) fmt |= DT_RIGHT;
    dc.DrawText(shown, &tr, fmt);
    if (CWnd::GetFocus() == this) {
        // The caret: a thin line after the selection's end.
        const int w = shown.IsEmpty() ? 0 : dc.GetTextExtent(shown.Left(sel_end_)).cx;
        const int total = shown.IsEmpty() ? 0 : dc.GetTextExtent(shown).cx;
        int x0 = tr.left;
        if (fmt & DT_CENTER) x0 = tr.left + (tr.Width() - total) / 2;
        else if (fmt & DT_RIGHT) x0 = tr.right - total;
        dc.FillSolidRect(x0 + w, rc.top + 2, 1, rc.Height() - 4, RGB(0, 0, 0));
    }
}
