#include "gui/framework/notify_wnd.h"

#include <algorithm>

#include "gui/framework/ui_theme.h"
#include "host/ui/wnd.h"
#include "platform/localisation/text_sections.h"
#include "services/jobs/progres_bar.h"
#include "services/ui/message_pump.h"

// --- CNotifyWnd

CNotifyWnd::CNotifyWnd(const CString& text, bool atCorner, bool withProgress) : text_(text) {
    CWnd* main = AfxGetMainWnd();
    create_window_styled(*this, main, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), 0);
    const int m = theme::textHeight;
    const int W = theme::workWidth;
    const RECT area = theme::workArea;
    int cx = 0;
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont* old = dc.SelectObject(&theme::fontText);
        // A popup filled in later gets room for the device messages.
        cx = dc.GetTextExtent(text_.IsEmpty() ? k2210::device_msg_texts().Init : text_).cx;
        dc.SelectObject(old);
    }
    const int h = withProgress ? 4 * m : 3 * m;
    const int w = std::min(std::max(5 * cx / 4, W / 5), W);
    int x = 0, y = 0;
    if (atCorner) {
        x = area.right - w;
        y = area.bottom - h;
    } else {
        x = area.left + (area.right - area.left) / 2 - w / 2;
        y = area.top + (area.bottom - area.top) / 2 - h / 2;
    }
    SetWindowPos(&CWnd::wndTop, x, y, w, h, 0);
    if (withProgress) {
        bar_ = std::make_unique<ProgresBar>();
        bar_->Create(this, 10, 2 * m + 5, w - 10, 2 * m + 5 + 3 * m / 4, &theme::progressBrush);
    }
    EnableWindow(FALSE);
    Paint();
}

CNotifyWnd::~CNotifyWnd() {
    if (bar_) bar_->DestroyWindow();
    bar_.reset();
    DestroyWindow();
}

void CNotifyWnd::SetProgress(int percent) {
    if (!bar_) return;
    CString text;
    text.Format(L"%d%%", percent);
    bar_->SetProgress(percent, text);
    bar_->RedrawWindow();
}

void CNotifyWnd::SetText(const CString& text) {
    if (text == text_) return;
    text_ = text;
    Paint();
}

void CNotifyWnd::SetSubText(const CString& text) {
    if (text == subText_) return;
    subText_ = text;
    Paint();
}

void CNotifyWnd::Paint() {
    ++paints_;
    CDC& dc = m_memDC;
    CBrush* old_brush = dc.SelectObject(&theme::dialogBackgroundBrush);
    CFont* old_font = dc.SelectObject(&theme::fontText);
    CPen* old_pen = dc.SelectObject(&theme::inkPen);
    dc.SetBkMode(TRANSPARENT);
    CRect r(0, 0, m_width, m_height);
    dc.Rectangle(&r);
    CRect line = r;
    line.top = theme::textHeight;
    dc.DrawText(text_, &line, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    if (!subText_.IsEmpty()) {
        dc.SelectObject(&theme::fontSmall);
        CRect sub = r;
        sub.bottom -= 5;
        dc.DrawText(subText_, &sub, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    }
    dc.SelectObject(old_pen);
    dc.SelectObject(old_font);
    dc.SelectObject(old_brush);
    PaintNow();
    // The copy covers the bar's place; the bar draws itself again over it.
    if (bar_) bar_->RedrawWindow();
}

CRect clear_place(CSize size, const CRect& area, const std::vector<CRect>& avoid) {
    const int freeX = area.Width() - size.cx, freeY = area.Height() - size.cy;
    if (freeX < 0 || freeY < 0) return CRect(area.TopLeft(), size);
    auto covered = [&](const CRect& box) {
        long long sum = 0;
        for (const CRect& a : avoid) {
            CRect both;
            if (both.IntersectRect(&box, &a)) sum += static_cast<long long>(both.Width()) * both.Height();
        }
        return sum;
    };
    // Every place on a grid of a few pixels, the middle's row and column and the area's edges,
    static constexpr int kStep = 4;
    const CPoint middle(area.left + freeX / 2, area.top + freeY / 2);
    CRect best(middle, size);
    long long bestCover = covered(best), bestDistance = 0;
    auto consider = [&](int x, int y) {
        const CRect box(CPoint(x, y), size);
        const long long cover = covered(box);
        const long long dx = x - middle.x, dy = y - middle.y, distance = dx * dx + dy * dy;
        if (cover < bestCover || (cover == bestCover && distance < bestDistance)) {
            best = box;
            bestCover = cover;
            bestDistance = distance;
        }
    };
    // and the places flush against each avoided rect, where a gap just the popup's size lies.
    auto offsets = [&](int free, int origin, int extent, bool across) {
        std::vector<int> out{free / 2};
        for (int v = 0;; v = std::min(v + kStep, free)) {
            out.push_back(v);
            if (v == free) break;
        }
        for (const CRect& a : avoid)
            for (int v : {across ? a.right : a.bottom, (across ? a.left : a.top) - extent})
                if (v - origin >= 0 && v - origin <= free) out.push_back(v - origin);
        return out;
    };
    const std::vector<int> xs = offsets(freeX, area.left, size.cx, true);
    const std::vector<int> ys = offsets(freeY, area.top, size.cy, false);
    for (int y : ys)
        for (int x : xs) consider(area.left + x, area.top + y);
    return best;
}

void CNotifyWnd::MoveClearOf(const std::vector<CRect>& avoid, const CRect* area) {
    if (!GetSafeHwnd()) return;
    const CRect place = clear_place(CSize(m_width, m_height), area != nullptr ? *area : CRect(theme::workArea), avoid);
    SetWindowPos(&CWnd::wndTop, place.left, place.top, m_width, m_height, 0);
    Paint();
}

void CNotifyWnd::AddAvoided(CWnd& child, const std::vector<CRect>& rects, std::vector<CRect>& avoid) {
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr || !child.GetSafeHwnd()) return;
    for (CRect r : rects) {
        child.MapWindowPoints(main, &r);
        avoid.push_back(r);
    }
}

// --- NotifyWndScope

NotifyWndScope::NotifyWndScope(const CString& text, bool atCorner, bool withProgress, int from, int to) {
    CWnd* main = AfxGetMainWnd();
    if (main) {
        savedEnabled_ = main->IsWindowEnabled();
        main->EnableWindow(FALSE);
    }
    if (!text.IsEmpty()) popup_ = std::make_unique<CNotifyWnd>(text, atCorner, withProgress);
    active_ = true;
    percent_ = 0;
    ticks_ = 0;
    step_ = (to - from) / 100;
    // Shows the disabled state and the popup before the work starts.
    if (main) main->UpdateWindow();
}

NotifyWndScope::~NotifyWndScope() {
    Close();
    pump_messages_drop_input();
}

void NotifyWndScope::Close() {
    popup_.reset();
    if (active_) {
        if (CWnd* main = AfxGetMainWnd()) main->EnableWindow(savedEnabled_);
        active_ = false;
    }
}

void NotifyWndScope::SetPercent(int percent) {
    if (popup_) popup_->SetProgress(percent);
}

void NotifyWndScope::Step() {
    if (!popup_) return;
    if (++ticks_ >= step_) {
        ++percent_;
        ticks_ = 0;
        popup_->SetProgress(percent_);
    }
}

void NotifyWndScope::SetText(const CString& text) {
    if (popup_) popup_->SetText(text);
}

void NotifyWndScope::SetSubText(const CString& text) {
    if (popup_) popup_->SetSubText(text);
}
