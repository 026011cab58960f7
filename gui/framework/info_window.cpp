#include "gui/framework/info_window.h"

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"

int font_line_height(CFont* font) { return font ? measure_text_with_font(font, CString(L"8")).cy : 0; }

InfoWnd::~InfoWnd() { DestroyWindow(); }

BOOL InfoWnd::Create(const RECT& rect) {
    if (!create_window_styled(*this, AfxGetMainWnd(), WS_CHILD | WS_CLIPSIBLINGS, rect, 0)) return FALSE;
    EnableWindow(FALSE);
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
    return TRUE;
}

void InfoWnd::Destroy() {
    Disarm();
    DestroyWindow();
}

void InfoWnd::Disarm() {
    if (GetSafeHwnd()) KillTimer(kTimeoutTimer);
    armed_ = false;
}

void InfoWnd::SetLine1(const CString& text) {
    Disarm();
    line1_ = text;
}

void InfoWnd::SetLine2(const CString& text) {
    Disarm();
    line2_ = text;
}

void InfoWnd::SetFooter(const CString& text) {
    Disarm();
    footer_ = text;
}

void InfoWnd::SetTimeout(int ms, std::function<void()> onTimeout) {
    if (ms < 1) {
        Disarm();
        return;
    }
    armed_ = true;
    onTimeout_ = std::move(onTimeout);
    SetTimer(kTimeoutTimer, static_cast<UINT>(ms));
}

void InfoWnd::OnTimer(UINT_PTR id) {
    if (id != kTimeoutTimer) return;
    KillTimer(kTimeoutTimer);
    if (!armed_) return;
    armed_ = false;
    if (onTimeout_) onTimeout_();
}

void InfoWnd::Place(int right, int bottom) {
    CRect rect;
    GetWindowRect(&rect);
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&rect);
    int height = 3 * font_line_height(textFont_) + 2 * kFramePadding;
    if (!title_.IsEmpty() && !line1_.IsEmpty() && !line2_.IsEmpty() && !footer_.IsEmpty())
        height += font_line_height(titleFont_);
    if (rect.right == right && rect.bottom == bottom && rect.Height() == height) return;
    MoveWindow(right - rect.Width(), bottom - height, rect.Width(), height);
}

void InfoWnd::OnSizeChanged(int, int) {}

void InfoWnd::Draw() {
    if (!GetSafeHwnd() || m_width < 1 || m_height < 1) return;
    CDC& dc = m_memDC;
    const int saved = dc.SaveDC();
    dc.SelectObject(&theme::paperBrush);
    dc.SelectObject(&theme::inkPen);
    if (textFont_) dc.SelectObject(textFont_);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(theme::ink);
    CRect rect(0, 0, m_width, m_height);
    dc.Rectangle(&rect);

    const int lineHeight = font_line_height(textFont_);
    rect.DeflateRect(0, kFramePadding);
    constexpr UINT kOneLine = DT_CENTER | DT_SINGLELINE | DT_NOPREFIX;
    if (!title_.IsEmpty() && titleFont_) {
        // The smaller title sits in the middle of the first line's band, so
        // that it keeps off the frame as the footer does.
        dc.SelectObject(titleFont_);
        CRect r(rect.left, rect.top, rect.right, rect.top + lineHeight);
        dc.DrawText(title_, &r, kOneLine | DT_VCENTER);
    }
    if (!title_.IsEmpty() || line1_.IsEmpty() || line2_.IsEmpty()) rect.top += lineHeight;
    for (const CString* line : {&line1_, &line2_}) {
        if (line->IsEmpty()) continue;
        if (textFont_) dc.SelectObject(textFont_);
        const CSize size = measure_text(dc, *line);
        if (size.cx > rect.Width() || size.cy > rect.Height()) {
            bool fits = false;
            if (CFont* fitted = fit_font(theme::fontTable, dc, rect.Width(), rect.Height(), *line, fits))
                dc.SelectObject(fitted);
        }
        CRect r = rect;
        dc.DrawText(*line, &r, kOneLine);
        rect.top += lineHeight;
    }
    if (!footer_.IsEmpty() && titleFont_) {
        dc.SelectObject(titleFont_);
        CRect r = rect;
        dc.DrawText(footer_, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    dc.RestoreDC(saved);
    PaintNow();
}
