#include "services/ui/rect_layout.h"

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

}  // namespace utils
