#include "host/ui/controls.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

namespace {
constexpr int kScrollBarWidth = 6;

bool is_break(const CString& t, int i) {
    return t[i] == L'\n' || (t[i] == L'\r' && i + 1 < t.GetLength() && t[i + 1] == L'\n');
}

int extent(CDC& dc, const CString& t, int start, int count) {
    return count <= 0 ? 0 : static_cast<int>(dc.GetTextExtent(t.GetString() + start, count).cx);
}

// How many characters of t from `from` (at most to - from) fit in width.
int fit_count(CDC& dc, const CString& t, int from, int to, int width) {
    if (to <= from || extent(dc, t, from, to - from) <= width) return std::max(0, to - from);
    int lo = 0, hi = to - from;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (extent(dc, t, from, mid) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// Breaks [start, end) of t into lines no wider than width: after the last space that fits (the
// spaces stay at the line's end), else after as many characters as fit, at least one.
void wrap_line(CDC& dc, const CString& t, int start, int end, int width, std::vector<CEdit::Line>& out) {
    int s = start;
    while (true) {
        if (end - s <= 0 || extent(dc, t, s, end - s) <= width) {
            out.push_back({s, end});
            return;
        }
        int lo = 1, hi = end - s, fit = 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (extent(dc, t, s, mid) <= width) {
                fit = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        int brk = s + fit;
        if (t[brk] == L' ') {
            while (brk < end && t[brk] == L' ') ++brk;
        } else {
            int k = brk;
            while (k > s && t[k - 1] != L' ') --k;
            if (k > s) brk = k;
        }
        if (brk >= end) {
            out.push_back({s, end});
            return;
        }
        out.push_back({s, brk});
        s = brk;
    }
}
}  // namespace

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(L"Edit", L"", style, rect, parent, id);
}

CString CEdit::shown_text() const {
    const CString& t = window_text();
    return (GetStyle() & ES_PASSWORD) ? CString(L'*', t.GetLength()) : t;
}

CRect CEdit::text_rect() const {
    CRect r;
    GetClientRect(&r);
    r.DeflateRect(2, multiline() ? 1 : 0);
    if (multiline() && (GetStyle() & WS_VSCROLL)) r.right -= kScrollBarWidth;
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

void CEdit::select_font(CDC& dc) const { dc.SelectObject(GetFont() ? GetFont() : default_font()); }

int CEdit::line_height(CDC& dc) const {
    TEXTMETRICW tm{};
    dc.GetTextMetrics(&tm);
    return std::max<int>(1, tm.tmHeight);
}

int CEdit::visible_lines(CDC& dc) const { return std::max(1, text_rect().Height() / line_height(dc)); }

std::vector<CEdit::Line> CEdit::layout(CDC& dc, const CString& t) const {
    std::vector<Line> out;
    const int n = t.GetLength();
    if (!multiline()) {
        out.push_back({0, n});
        return out;
    }
    const bool wrap = !(GetStyle() & ES_AUTOHSCROLL);
    const int width = text_rect().Width();
    int i = 0;
    while (true) {
        int e = i;
        while (e < n && !is_break(t, e)) ++e;
        if (wrap && width > 0)
            wrap_line(dc, t, i, e, width, out);
        else
            out.push_back({i, e});
        if (e >= n) break;
        i = e + (t[e] == L'\r' ? 2 : 1);
    }
    return out;
}

std::vector<CEdit::Line> CEdit::Lines() const {
    if (!m_hWnd) return {Line{0, GetWindowTextLength()}};
    CClientDC dc(const_cast<CEdit*>(this));
    select_font(dc);
    return layout(dc, shown_text());
}

int CEdit::line_of(const std::vector<Line>& lines, int pos) const {
    int l = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].start <= pos) l = static_cast<int>(i);
    return l;
}

int CEdit::x_in_line(CDC& dc, const CString& t, const Line& line, int pos) const {
    return extent(dc, t, line.start, std::clamp(pos, line.start, line.end) - line.start);
}

int CEdit::pos_at_x(CDC& dc, const CString& t, const Line& line, int x) const {
    int best = line.start, bestDist = std::abs(x);
    for (int k = line.start + 1; k <= line.end; ++k) {
        const int d = std::abs(extent(dc, t, line.start, k - line.start) - x);
        if (d < bestDist) {
            best = k;
            bestDist = d;
        }
    }
    return best;
}

int CEdit::GetLineCount() const { return static_cast<int>(Lines().size()); }

int CEdit::LineFromChar(int index) const {
    const int n = GetWindowTextLength();
    return line_of(Lines(), index < 0 ? sel_start_ : std::min(index, n));
}

int CEdit::LineIndex(int line) const {
    const auto lines = Lines();
    if (line < 0) line = line_of(lines, sel_end_);
    return line < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(line)].start : -1;
}

int CEdit::GetFirstVisibleLine() const { return multiline() ? first_line_ : first_char_; }

void CEdit::ScrollCaret() {
    if (!m_hWnd) return;
    CClientDC dc(this);
    select_font(dc);
    const CString t = shown_text();
    if (multiline()) {
        const auto lines = layout(dc, t);
        const int count = static_cast<int>(lines.size());
        const int shown = visible_lines(dc);
        const int caret = line_of(lines, sel_end_);
        if (caret < first_line_) first_line_ = caret;
        if (caret >= first_line_ + shown) first_line_ = caret - shown + 1;
        // No empty lines below the text while there is text above the view.
        first_line_ = std::clamp(first_line_, 0, std::max(0, count - shown));
    } else if ((GetStyle() & 0x3) == ES_LEFT) {
        // Whole characters slide out on the left, as few as keep the caret in view.
        const int width = text_rect().Width() - 1;
        const int n = t.GetLength();
        first_char_ = std::clamp(first_char_, 0, n);
        if (sel_end_ < first_char_) first_char_ = sel_end_;
        while (first_char_ < sel_end_ && extent(dc, t, first_char_, sel_end_ - first_char_) > width) ++first_char_;
        while (first_char_ > 0 && extent(dc, t, first_char_ - 1, n - first_char_ + 1) <= width) --first_char_;
    }
    Invalidate();
}

void CEdit::SetSelectionColors(COLORREF text, COLORREF background) {
    sel_text_ = text;
    sel_back_ = background;
    Invalidate();
}

void CEdit::set_sel(int start, int end) {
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

void CEdit::SetSel(int start, int end, BOOL no_scroll) {
    set_sel(start, end);
    if (!no_scroll) ScrollCaret();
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
    if (room < static_cast<int>(ins.size())) {
        const bool splitsBreak = room > 0 && ins[static_cast<std::size_t>(room) - 1] == L'\r' &&
                                 ins[static_cast<std::size_t>(room)] == L'\n';
        // A line break is never cut in half by the limit.
        ins.resize(static_cast<std::size_t>(std::max(room - (splitsBreak ? 1 : 0), 0)));
    }
    t.Delete(sel_start_, sel_end_ - sel_start_);
    t.Insert(sel_start_, ins.c_str());
    CWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.GetString()));
    sel_start_ += static_cast<int>(ins.size());
    sel_end_ = sel_start_;
    ScrollCaret();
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
    const int iwp = static_cast<int>(static_cast<std::intptr_t>(wp));
    switch (msg) {
        case WM_SETTEXT:
            CWnd::DefWindowProc(msg, wp, lp);
            sel_start_ = sel_end_ = 0;
            first_line_ = first_char_ = 0;
            Invalidate();
            notify(EN_CHANGE);
            return TRUE;
        case EM_GETSEL:
            if (wp) *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(sel_start_);
            if (lp) *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(sel_end_);
            return static_cast<LRESULT>(GetSel());
        case EM_SETSEL: set_sel(iwp, static_cast<int>(lp)); return 0;
        case EM_SCROLLCARET: ScrollCaret(); return TRUE;
        case EM_REPLACESEL: ReplaceSel(reinterpret_cast<LPCTSTR>(lp), static_cast<BOOL>(wp)); return 0;
        case EM_LIMITTEXT: SetLimitText(static_cast<UINT>(wp)); return 0;
        case EM_GETLIMITTEXT: return static_cast<LRESULT>(limit_);
        case EM_GETLINECOUNT: return GetLineCount();
        case EM_LINEFROMCHAR: return LineFromChar(iwp);
        case EM_LINEINDEX: return LineIndex(iwp);
        case EM_GETFIRSTVISIBLELINE: return GetFirstVisibleLine();
        case EM_SETREADONLY: return SetReadOnly(static_cast<BOOL>(wp));
        default: break;
    }
    return CWnd::WindowProc(msg, wp, lp);
}

int CEdit::step_left(int pos) const {
    const CString& t = window_text();
    if (pos <= 0) return 0;
    return pos >= 2 && t[pos - 1] == L'\n' && t[pos - 2] == L'\r' ? pos - 2 : pos - 1;
}

int CEdit::step_right(int pos) const {
    const CString& t = window_text();
    const int n = t.GetLength();
    if (pos >= n) return n;
    return pos + 1 < n && t[pos] == L'\r' && t[pos + 1] == L'\n' ? pos + 2 : pos + 1;
}

void CEdit::move_caret(int pos) {
    sel_start_ = sel_end_ = pos;
    ScrollCaret();
}

void CEdit::OnChar(UINT ch, UINT, UINT) {
    if (GetStyle() & ES_READONLY) return;
    if (ch == VK_BACK) {
        if (sel_start_ == sel_end_) sel_start_ = step_left(sel_start_);
        Clear();
        return;
    }
    if (ch == L'\r' && multiline() && (GetStyle() & ES_WANTRETURN)) {
        ReplaceSel(L"\r\n");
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
    const bool empty = sel_start_ == sel_end_;
    if (multiline() && (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_HOME ||
                        vk == VK_END)) {
        CClientDC dc(this);
        select_font(dc);
        const CString t = shown_text();
        const auto lines = layout(dc, t);
        const int count = static_cast<int>(lines.size());
        const int line = line_of(lines, sel_end_);
        const Line& here = lines[static_cast<std::size_t>(line)];
        if (vk == VK_HOME) {
            move_caret(here.start);
            return;
        }
        if (vk == VK_END) {
            // The end of a wrapped line is the start of the next one: stop before its last space.
            const bool wrapped = line + 1 < count && lines[static_cast<std::size_t>(line) + 1].start == here.end;
            move_caret(wrapped && here.end > here.start ? here.end - 1 : here.end);
            return;
        }
        const int step = (vk == VK_UP || vk == VK_DOWN) ? 1 : visible_lines(dc);
        const int target = std::clamp(line + ((vk == VK_UP || vk == VK_PRIOR) ? -step : step), 0, count - 1);
        if (target == line) return;
        const int x = x_in_line(dc, t, here, sel_end_);
        move_caret(pos_at_x(dc, t, lines[static_cast<std::size_t>(target)], x));
        return;
    }
    switch (vk) {
        case VK_LEFT: move_caret(empty ? step_left(sel_start_) : sel_start_); return;
        case VK_RIGHT: move_caret(empty ? step_right(sel_end_) : sel_end_); return;
        case VK_HOME: move_caret(0); return;
        case VK_END: move_caret(n); return;
        case VK_DELETE:
            if (GetStyle() & ES_READONLY) return;
            if (empty) sel_end_ = step_right(sel_end_);
            Clear();
            return;
        default: Default(); return;
    }
}

void CEdit::OnSetFocus(CWnd*) {
    Invalidate();
    notify(EN_SETFOCUS);
}

void CEdit::OnKillFocus(CWnd*) {
    Invalidate();
    notify(EN_KILLFOCUS);
}

void CEdit::OnLButtonDown(UINT, CPoint p) {
    SetFocus();
    // The caret goes to the character boundary nearest the point.
    CClientDC dc(this);
    select_font(dc);
    const CString t = shown_text();
    const CRect tr = text_rect();
    if (multiline()) {
        const auto lines = layout(dc, t);
        const int row = (p.y - tr.top) / line_height(dc);
        const int line = std::clamp(first_line_ + row, 0, static_cast<int>(lines.size()) - 1);
        move_caret(pos_at_x(dc, t, lines[static_cast<std::size_t>(line)], p.x - tr.left));
    } else {
        const Line shown = single_line_shown(dc, t);
        move_caret(pos_at_x(dc, t, shown, p.x - single_line_x(dc, t, shown)));
    }
}

void CEdit::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    ScrollCaret();
}

CBrush* CEdit::CtlColor(CDC*) { return nullptr; }

CEdit::Line CEdit::single_line_shown(CDC& dc, const CString& t) const {
    const int n = t.GetLength();
    const int from = (GetStyle() & 0x3) == ES_LEFT ? std::clamp(first_char_, 0, n) : 0;
    return Line{from, from + fit_count(dc, t, from, n, text_rect().Width())};
}

int CEdit::single_line_x(CDC& dc, const CString& t, const Line& shown) const {
    const CRect tr = text_rect();
    const int w = extent(dc, t, shown.start, shown.end - shown.start);
    if ((GetStyle() & 0x3) == ES_CENTER) return tr.left + (tr.Width() - w) / 2;
    if ((GetStyle() & 0x3) == ES_RIGHT) return tr.right - w;
    return tr.left;
}

void CEdit::draw_line(CDC& dc, const CString& t, const Line& line, int x, const CRect& band, UINT format,
                      bool showSelection, COLORREF textColour) {
    // The line in up to three pieces: before, inside and after the selection.
    const int a = showSelection ? std::clamp(sel_start_, line.start, line.end) : line.end;
    const int b = showSelection ? std::clamp(sel_end_, line.start, line.end) : line.end;
    auto piece = [&](int from, int to, COLORREF colour) {
        if (to <= from) return;
        const int left = x + extent(dc, t, line.start, from - line.start);
        const int width = extent(dc, t, from, to - from);
        CRect r(left, band.top, left + width + 2, band.bottom);
        dc.SetTextColor(colour);
        dc.DrawText(t.GetString() + from, to - from, &r, format);
    };
    if (a < b) {
        const int xs = x + extent(dc, t, line.start, a - line.start);
        const int xe = x + extent(dc, t, line.start, b - line.start);
        dc.FillSolidRect(xs, band.top, xe - xs, band.Height(), sel_back_);
    }
    piece(line.start, a, textColour);
    piece(a, b, sel_text_);
    piece(b, line.end, textColour);
    dc.SetTextColor(textColour);
}

void CEdit::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const bool ro = (GetStyle() & ES_READONLY) || !IsWindowEnabled();
    select_font(dc);
    dc.SetTextColor(IsWindowEnabled() ? RGB(0, 0, 0) : RGB(109, 109, 109));
    dc.SetBkColor(ro ? RGB(240, 240, 240) : RGB(255, 255, 255));
    if (CBrush* back = CtlColor(&dc))
        dc.FillRect(&rc, back);
    else
        dc.FillSolidRect(&rc, dc.GetBkColor());
    dc.SetBkMode(TRANSPARENT);
    const COLORREF textColour = dc.GetTextColor();
    const bool focused = CWnd::GetFocus() == this;
    const bool showSelection = focused && sel_start_ != sel_end_;
    const CString t = shown_text();
    const CRect tr = text_rect();
    if (multiline()) {
        const auto lines = layout(dc, t);
        const int lh = line_height(dc);
        const int caretLine = line_of(lines, sel_end_);
        dc.IntersectClipRect(&tr);
        int y = tr.top;
        // Whole lines only, each cut to the characters that fit (what shows is what a test reads).
        // (A box lower than one line still shows its first line, cut.)
        for (int i = first_line_; i < static_cast<int>(lines.size()) && (y + lh <= tr.bottom + 1 || i == first_line_);
             ++i, y += lh) {
            const Line& full = lines[static_cast<std::size_t>(i)];
            const Line line{full.start, full.start + fit_count(dc, t, full.start, full.end, tr.Width())};
            draw_line(dc, t, line, tr.left, CRect(tr.left, y, tr.right, y + lh), DT_SINGLELINE | DT_NOPREFIX,
                      showSelection, textColour);
            if (focused && !showSelection && i == caretLine)
                dc.FillSolidRect(tr.left + x_in_line(dc, t, full, sel_end_), y, 1, lh, textColour);
        }
        dc.SelectClipRgn(nullptr);
        if (GetStyle() & WS_VSCROLL) {
            // A thin bar: the track, and a thumb where the view stands in the text.
            const CRect track(rc.right - kScrollBarWidth, rc.top, rc.right, rc.bottom);
            dc.FillSolidRect(&track, RGB(225, 225, 225));
            const int count = static_cast<int>(lines.size());
            const int shown = visible_lines(dc);
            if (count > shown && track.Height() > 0) {
                const int thumb = std::max(8, track.Height() * shown / count);
                const int top = track.top + (track.Height() - thumb) * first_line_ / std::max(1, count - shown);
                dc.FillSolidRect(track.left + 1, top, kScrollBarWidth - 2, thumb, RGB(130, 130, 130));
            }
        }
        return;
    }
    const Line shown = single_line_shown(dc, t);
    const int x0 = single_line_x(dc, t, shown);
    dc.IntersectClipRect(&rc);
    if (showSelection) {
        draw_line(dc, t, shown, x0, CRect(tr.left, rc.top + 2, tr.right, rc.bottom - 2),
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, true, textColour);
    } else if (shown.end > shown.start) {
        const int w = extent(dc, t, shown.start, shown.end - shown.start);
        CRect r(x0, tr.top, x0 + w + 1, tr.bottom);
        dc.DrawText(t.GetString() + shown.start, shown.end - shown.start, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    // The caret: a thin line after the selection's end.
    if (focused && !showSelection && sel_end_ >= shown.start)
        dc.FillSolidRect(x0 + extent(dc, t, shown.start, sel_end_ - shown.start), rc.top + 2, 1, rc.Height() - 4,
                         textColour);
}
