#include "platform/ui/rect_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace utils {

std::vector<CRect> row_of_rects(int left, int top, int right, int width, int height, int count) {
    std::vector<CRect> out;
    if (count <= 0) return out;
    const int step = count > 1 ? (right - left - width) / (count - 1) : 0;
    for (int i = 0; i < count; ++i) out.emplace_back(left + i * step, top, left + i * step + width, top + height);
    return out;
}

CRect bounding_rect(const std::vector<POINT>& pts) {
    if (pts.empty()) return CRect(0, 0, 0, 0);
    CRect r(pts[0].x, pts[0].y, pts[0].x, pts[0].y);
    for (const POINT& p : pts) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

CRect lower_half(const RECT& r) { return CRect(r.left, (r.top + r.bottom) / 2, r.right, r.bottom); }
CRect upper_half(const RECT& r) { return CRect(r.left, r.top, r.right, (r.top + r.bottom) / 2); }
int centre_x(const RECT& r) { return r.left + (r.right - r.left) / 2; }
int centre_y(const RECT& r) { return r.top + (r.bottom - r.top) / 2; }
CPoint rect_centre(const RECT& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
CPoint right_middle(const RECT& r) { return CPoint(r.right, (r.top + r.bottom) / 2); }

CRect centred_rect(const RECT& o, SIZE s) {
    const int l = (o.left + o.right) / 2 - s.cx / 2, t = (o.top + o.bottom) / 2 - s.cy / 2;
    return CRect(l, t, l + s.cx, t + s.cy);
}

CRect rect_around(POINT p, SIZE s) {
    return CRect(p.x - s.cx / 2, p.y - s.cy / 2, p.x + s.cx - s.cx / 2, p.y + s.cy - s.cy / 2);
}

CRect rect_right_of(POINT p, SIZE s) { return CRect(p.x, p.y - s.cy / 2, p.x + s.cx, p.y + s.cy - s.cy / 2); }

void move_centre_to(RECT& r, POINT p) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    r.left = p.x - w / 2;
    r.top = p.y - h / 2;
    r.right = r.left + w;
    r.bottom = r.top + h;
}

CRect inner_square(const RECT& r) {
    CRect o(r);
    const int w = o.Width(), h = o.Height();
    if (w > h) {
        o.left += (w - h) / 2;
        o.right = o.left + h;
    } else {
        o.top += (h - w) / 2;
        o.bottom = o.top + w;
    }
    return o;
}

CRect outer_square(const RECT& r) {
    CRect o(r);
    const int w = o.Width(), h = o.Height();
    if (w > h) {
        o.top -= (w - h) / 2;
        o.bottom = o.top + w;
    } else {
        o.left -= (h - w) / 2;
        o.right = o.left + h;
    }
    return o;
}

std::pair<CRect, CRect> split_top(const RECT& r, int height) {
    return {CRect(r.left, r.top, r.right, r.top + height), CRect(r.left, r.top + height, r.right, r.bottom)};
}

CRect fit_box(int w, int h, const RECT& area, bool always_scale, bool bottom_right) {
    const int W = area.right - area.left, H = area.bottom - area.top;
    int cw = 0, ch = 0;
    if (w > 0 && h > 0) {
        if (!always_scale && w < W && h < H) {
            cw = w;
            ch = h;
        } else {
            cw = W;
            ch = static_cast<int>(static_cast<std::int64_t>(h) * W / w);
            if (ch > H) {
                ch = H;
                cw = static_cast<int>(static_cast<std::int64_t>(w) * H / h);
            }
        }
    }
    if (bottom_right) return CRect(area.right - cw, area.bottom - ch, area.right, area.bottom);
    const int l = (area.left + area.right) / 2 - cw / 2, t = (area.top + area.bottom) / 2 - ch / 2;
    return CRect(l, t, l + cw, t + ch);
}

bool rect_inside(const RECT& in, const RECT& out) {
    return in.left >= out.left && in.top >= out.top && in.right <= out.right && in.bottom <= out.bottom;
}

bool ranges_overlap2d(int ax1, int ax2, int ay1, int ay2, int bx1, int bx2, int by1, int by2) {
    auto axis = [](std::int64_t a1, std::int64_t a2, std::int64_t b1, std::int64_t b2) {
        return std::llabs((a1 + a2) - (b1 + b2)) <= std::llabs(a2 - a1) + std::llabs(b2 - b1);
    };
    return axis(ax1, ax2, bx1, bx2) && axis(ay1, ay2, by1, by2);
}

bool rects_overlap(const RECT& a, const RECT& b) {
    return ranges_overlap2d(a.left, a.right, a.top, a.bottom, b.left, b.right, b.top, b.bottom);
}

bool overlaps_any(const RECT& r, const std::vector<CRect>& list) {
    return std::any_of(list.begin(), list.end(), [&](const CRect& o) { return rects_overlap(r, o); });
}

bool points_differ(POINT p, POINT q, int tol) {
    return std::abs(p.x - q.x) > tol || std::abs(p.y - q.y) > tol;
}

void snap_point(POINT& p, POINT& q) {
    if (std::abs(p.x - q.x) <= 5 && std::abs(p.y - q.y) <= 5)
        p = q;
    else
        q = p;
}

CRect client_rect(const CWnd* w) {
    CRect r;
    if (w) w->GetClientRect(&r);
    return r;
}
int client_width(const CWnd* w) { return client_rect(w).Width(); }
int client_height(const CWnd* w) { return client_rect(w).Height(); }
CRect client_rect_on_screen(const CWnd* w) {
    CRect r = client_rect(w);
    if (w) w->ClientToScreen(&r);
    return r;
}

CRect normal_window_rect(const CWnd* w) {
    WINDOWPLACEMENT wp;
    if (!w || !w->GetWindowPlacement(&wp)) return CRect();
    return wp.rcNormalPosition;
}
int normal_left(const CWnd* w) { return normal_window_rect(w).left; }
int normal_top(const CWnd* w) { return normal_window_rect(w).top; }
int normal_right(const CWnd* w) { return normal_window_rect(w).right; }
int normal_bottom(const CWnd* w) { return normal_window_rect(w).bottom; }
CPoint normal_top_left(const CWnd* w) { return normal_window_rect(w).TopLeft(); }

void copy_normal_position(const CWnd* from, CWnd* to) {
    if (!from || !to) return;
    const CRect r = normal_window_rect(from);
    to->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

CString window_text(const CWnd* w) {
    CString t;
    if (w) w->GetWindowText(t);
    return t;
}

CSize window_text_size(const CWnd* w) {
    if (!w) return CSize(0, 0);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    if (CFont* f = w->GetFont()) dc.SelectObject(f);
    else dc.SelectStockObject(DEFAULT_GUI_FONT);
    return dc.GetTextExtent(window_text(w));
}

int window_text_width(const CWnd* w, int margin) { return window_text_size(w).cx + margin; }

void bring_to_top(CWnd* w) {
    if (w) w->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void force_focus(CWnd* w) {
    if (!w || CWnd::GetFocus() == w) return;
    w->SetFocus();
    if (CWnd::GetFocus() == w) return;
    CWnd* parent = w->GetParent();
    if (parent && !parent->IsWindowEnabled()) {
        parent->EnableWindow(TRUE);
        w->SetFocus();
        parent->EnableWindow(FALSE);
    }
}

CWnd* find_child_by_text(const CWnd* parent, const CString& text) {
    if (!parent) return nullptr;
    for (CWnd* c : parent->children()) {
        if (window_text(c) == text) return c;
        if (CWnd* found = find_child_by_text(c, text)) return found;
    }
    return nullptr;
}

std::vector<CWnd*> list_child_windows(const CWnd* parent, const CString& class_name, const CString& window_name,
                                      bool visible_only) {
    std::vector<CWnd*> out;
    if (!parent) return out;
    for (CWnd* c : parent->children()) {
        if (!class_name.IsEmpty() && c->class_name() != class_name) continue;
        if (!window_name.IsEmpty() && window_text(c) != window_name) continue;
        if (visible_only && !(c->GetStyle() & WS_VISIBLE)) continue;
        out.push_back(c);
    }
    return out;
}

bool window_before(const CWnd* a, const CWnd* b) {
    CRect ra, rb;
    a->GetWindowRect(&ra);
    b->GetWindowRect(&rb);
    return ra.top < rb.top || (ra.top == rb.top && ra.left < rb.left);
}

}  // namespace utils
