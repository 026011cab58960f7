#include "gui/framework/clock_bar.h"

#include <algorithm>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/date_format.h"
#include "platform/settings/window_geometry.h"

ClockBar::~ClockBar() { DestroyWindow(); }

BOOL ClockBar::Create(CWnd* parent) {
    CRect client;
    parent->GetClientRect(&client);
    font_ = &theme::fontClock;
    textColour_ = theme::keyboardTextColor;
    background_ = &theme::keyFaceBrush;
    CClientDC dc(parent);
    // The widest texts the clock shows: a 12-hour time and a date with two-digit fields.
    const CString widestTime(L"88:88 p.m.");
    const CString widestDate = format_date(2028, 12, 28);
    auto measure = [&](CFont* font) {
        CFont* old = dc.SelectObject(font);
        const CSize time = dc.GetTextExtent(widestTime);
        const CSize date = dc.GetTextExtent(widestDate);
        dc.SelectObject(old);
        return CSize(std::max(time.cx, date.cx), std::max(time.cy, date.cy));  // cy: the height DrawText gives a line
    };
    lineHeight_ = measure(font_).cy;
    const RECT& leftKey = theme::softKeysLeft[4];
    const RECT& bottomKey = theme::softKeysBottom[0];
    CRect rect;
    switch (window_geometry().layoutType) {
    case 1: {
        format_ = DT_RIGHT | DT_BOTTOM | DT_SINGLELINE;
        const int top = std::max(leftKey.bottom, bottomKey.top);
        rect = CRect(client.left, top, leftKey.right - 10, (top + client.bottom) / 2 + lineHeight_);
        break;
    }
    case 2:
        format_ = DT_CENTER | DT_BOTTOM | DT_SINGLELINE;
        rect = window_geometry().ClockRect();
        break;
    default:
        format_ = DT_LEFT | DT_BOTTOM | DT_SINGLELINE;
        rect = CRect(client.left + 1, std::max(leftKey.bottom, bottomKey.top), bottomKey.left, client.bottom - 1);
        break;
    }
    if (rect.Height() > 1 && (2 * lineHeight_ > rect.Height() || measure(font_).cx > rect.Width())) {
        // A key row lower than two lines of the clock font, or narrower than its texts: the
        // largest font of the theme's face in which both fit.
        for (int height = std::min(lineHeight_, rect.Height() / 2); height > 1; --height) {
            create_font(smallFont_, theme::faceName, height, true);
            const CSize size = measure(&smallFont_);
            font_ = &smallFont_;
            lineHeight_ = size.cy;
            if (2 * size.cy <= rect.Height() && size.cx <= rect.Width()) break;
        }
    }
    if (!create_child_window(*this, parent, rect, 0)) return FALSE;
    Refresh();
    SetTimer(kTimer, kPeriodMs);
    return TRUE;
}

void ClockBar::OnSizeChanged(int, int) {}

void ClockBar::Refresh() {
    GetLocalTime(&shown_);
    date_ = format_date(shown_.wYear, shown_.wMonth, shown_.wDay);
    time_ = format_hour_minute(shown_.wHour, shown_.wMinute);
    Paint();
}

void ClockBar::OnTimer(UINT_PTR) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const bool dayChanged = now.wYear != shown_.wYear || now.wMonth != shown_.wMonth || now.wDay != shown_.wDay;
    const bool minuteChanged = now.wHour != shown_.wHour || now.wMinute != shown_.wMinute;
    if (dayChanged) date_ = format_date(now.wYear, now.wMonth, now.wDay);
    if (minuteChanged) time_ = format_hour_minute(now.wHour, now.wMinute);
    if (!dayChanged && !minuteChanged) return;
    Paint();
    shown_ = now;
}

void ClockBar::Paint() {
    if (!GetSafeHwnd() || !font_) return;
    CDC& dc = m_memDC;
    const int saved = dc.SaveDC();
    dc.SelectObject(font_);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(textColour_);
    CRect rect(0, 0, m_width, m_height);
    dc.FillRect(&rect, background_);
    dc.DrawText(date_, &rect, format_);
    rect.bottom -= lineHeight_;  // the time stands above the date
    dc.DrawText(time_, &rect, format_);
    dc.RestoreDC(saved);
    ++paints_;
    PaintNow();
}

ClockBar& clock_bar() {
    // Never destroyed: its window goes with the main window, and nothing may run after the
    // window layer has gone at exit.
    static ClockBar* clock = new ClockBar;
    return *clock;
}
