#include "host/ui/region.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace host::ui {

namespace {
cairo_rectangle_int_t to_cairo(const RECT& r) {
    cairo_rectangle_int_t c{r.left, r.top, r.right - r.left, r.bottom - r.top};
    if (c.width < 0) c.width = 0;
    if (c.height < 0) c.height = 0;
    return c;
}
cairo_region_t* checked(cairo_region_t* r) {
    if (!r || cairo_region_status(r) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
    return r;
}
}  // namespace

Region::Region() : r_(checked(cairo_region_create())) {}
Region::Region(const RECT& r) {
    auto c = to_cairo(r);
    r_ = checked(cairo_region_create_rectangle(&c));
}
Region::Region(const Region& o) : r_(checked(cairo_region_copy(o.r_))) {}
Region& Region::operator=(const Region& o) {
    if (this != &o) {
        cairo_region_t* n = checked(cairo_region_copy(o.r_));
        cairo_region_destroy(r_);
        r_ = n;
    }
    return *this;
}
Region::Region(Region&& o) noexcept : r_(o.r_) { o.r_ = cairo_region_create(); }
Region& Region::operator=(Region&& o) noexcept {
    std::swap(r_, o.r_);
    return *this;
}
Region::~Region() { cairo_region_destroy(r_); }

bool Region::empty() const { return cairo_region_is_empty(r_); }
CRect Region::extents() const {
    cairo_rectangle_int_t c;
    cairo_region_get_extents(r_, &c);
    return CRect(c.x, c.y, c.x + c.width, c.y + c.height);
}
std::vector<CRect> Region::rects() const {
    std::vector<CRect> out;
    const int n = cairo_region_num_rectangles(r_);
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t c;
        cairo_region_get_rectangle(r_, i, &c);
        out.emplace_back(c.x, c.y, c.x + c.width, c.y + c.height);
    }
    return out;
}
bool Region::contains(POINT p) const { return cairo_region_contains_point(r_, p.x, p.y); }
bool Region::overlaps(const RECT& r) const {
    auto c = to_cairo(r);
    return cairo_region_contains_rectangle(r_, &c) != CAIRO_REGION_OVERLAP_OUT;
}
bool Region::contains_rect(const RECT& r) const {
    auto c = to_cairo(r);
    return cairo_region_contains_rectangle(r_, &c) == CAIRO_REGION_OVERLAP_IN;
}
void Region::set(const RECT& r) { *this = Region(r); }
void Region::clear() { *this = Region(); }
void Region::unite(const RECT& r) { auto c = to_cairo(r); cairo_region_union_rectangle(r_, &c); }
void Region::unite(const Region& o) { cairo_region_union(r_, o.r_); }
void Region::intersect(const RECT& r) { auto c = to_cairo(r); cairo_region_intersect_rectangle(r_, &c); }
void Region::intersect(const Region& o) { cairo_region_intersect(r_, o.r_); }
void Region::subtract(const RECT& r) { auto c = to_cairo(r); cairo_region_subtract_rectangle(r_, &c); }
void Region::subtract(const Region& o) { cairo_region_subtract(r_, o.r_); }
void Region::exclusive_or(const Region& o) { cairo_region_xor(r_, o.r_); }
void Region::offset(int dx, int dy) { cairo_region_translate(r_, dx, dy); }
Region Region::from_rects(const std::vector<CRect>& rects) {
    std::vector<cairo_rectangle_int_t> c;
    c.reserve(rects.size());
    for (const CRect& r : rects)
        if (r.right > r.left && r.bottom > r.top) c.push_back(to_cairo(r));
    Region out;
    cairo_region_destroy(out.r_);
    out.r_ = checked(cairo_region_create_rectangles(c.data(), static_cast<int>(c.size())));
    return out;
}

Region Region::polygon(const POINT* pts, int count, bool winding) {
    std::vector<CRect> rects;
    polygon_rects(pts, count, winding, rects);
    return rects.empty() ? Region() : from_rects(rects);
}

void Region::polygon_rects(const POINT* pts, int count, bool winding, std::vector<CRect>& rects) {
    rects.clear();
    if (!pts || count < 3) return;
    // Scan conversion with an edge table and an active edge list: each row is sampled at its
    // pixel centres. The list is kept in crossing order from row to row: edges seldom swap
    // between two rows, so an insertion pass orders it again in about one step per edge.
    struct Edge {
        int ymin, ymax;      // rows ymin .. ymax - 1 whose centres the edge crosses
        double x0, y0, dxdy;
        int dir;
    };
    std::vector<Edge> edges;
    edges.reserve(static_cast<std::size_t>(count));
    int ylo = INT32_MAX, yhi = INT32_MIN;
    for (int i = 0; i < count; ++i) {
        const POINT a = pts[i], b = pts[(i + 1) % count];
        if (a.y == b.y) continue;
        const POINT lo = a.y < b.y ? a : b, hi = a.y < b.y ? b : a;
        // Row y's centre y + 0.5 lies in [lo.y, hi.y) for y in [lo.y, hi.y - 1].
        Edge e{lo.y, hi.y, static_cast<double>(lo.x), static_cast<double>(lo.y),
               static_cast<double>(hi.x - lo.x) / (hi.y - lo.y), a.y < b.y ? 1 : -1};
        edges.push_back(e);
        ylo = std::min(ylo, e.ymin);
        yhi = std::max(yhi, e.ymax);
    }
    if (edges.empty()) return;
    // The edge table: edges by their first row (a counting sort over the rows).
    const std::size_t rowsSpanned = static_cast<std::size_t>(static_cast<long long>(yhi) - ylo) + 1;
    std::vector<int> order(edges.size());
    if (rowsSpanned <= 4 * edges.size() + 4096) {
        std::vector<int> starts(rowsSpanned + 1, 0);
        for (const Edge& e : edges) ++starts[static_cast<std::size_t>(e.ymin - ylo) + 1];
        for (std::size_t r = 1; r < starts.size(); ++r) starts[r] += starts[r - 1];
        for (int k = 0; k < static_cast<int>(edges.size()); ++k)
            order[static_cast<std::size_t>(starts[static_cast<std::size_t>(edges[static_cast<std::size_t>(k)].ymin - ylo)]++)] = k;
    } else {
        for (int k = 0; k < static_cast<int>(order.size()); ++k) order[static_cast<std::size_t>(k)] = k;
        std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
            return edges[static_cast<std::size_t>(l)].ymin < edges[static_cast<std::size_t>(r)].ymin;
        });
    }

    // The edge's terms are copied in: the row loop reads nothing else.
    struct Active {
        double x;  // the crossing with this row's centre line
        int dir;
        int ymax;
        double x0, y0, dxdy;
    };
    auto before = [](const Active& l, const Active& r) { return l.x < r.x || (l.x == r.x && l.dir < r.dir); };
    std::vector<std::pair<int, int>> spans, previous;  // [left, right) of the row, and of the row above
    std::size_t open = 0;                               // rects of the previous row's spans start here
    std::vector<Active> active;
    std::size_t next = 0;
    for (int y = ylo; y < yhi; ++y) {
        // Edges that end above this row leave (the order of the rest stays), and the others'
        // crossings move to this row's centre line in the same pass.
        const double yc = y + 0.5;
        std::size_t kept = 0;
        for (std::size_t k = 0; k < active.size(); ++k) {
            Active& a = active[k];
            if (a.ymax <= y) continue;
            a.x = a.x0 + (yc - a.y0) * a.dxdy;
            if (kept != k) active[kept] = a;
            ++kept;
        }
        active.resize(kept);
        while (next < order.size() && edges[static_cast<std::size_t>(order[next])].ymin <= y) {
            const Edge* e = &edges[static_cast<std::size_t>(order[next++])];
            active.push_back(Active{e->x0 + (yc - e->y0) * e->dxdy, e->dir, e->ymax, e->x0, e->y0, e->dxdy});
        }
        if (active.empty()) {
            previous.clear();
            continue;
        }
        for (std::size_t k = 1; k < active.size(); ++k) {
            if (!before(active[k], active[k - 1])) continue;
            const Active moving = active[k];
            std::size_t j = k;
            do {
                active[j] = active[j - 1];
                --j;
            } while (j > 0 && before(moving, active[j - 1]));
            active[j] = moving;
        }
        spans.clear();
        int wind = 0;
        for (std::size_t k = 0; k + 1 < active.size(); ++k) {
            wind += winding ? active[k].dir : 1;
            const bool inside = winding ? wind != 0 : (wind & 1) != 0;
            if (!inside) continue;
            // Pixels whose centre x + 0.5 lies in [xa, xb).
            const int l = static_cast<int>(std::ceil(active[k].x - 0.5));
            const int r = static_cast<int>(std::ceil(active[k + 1].x - 0.5));
            if (r <= l) continue;
            if (!spans.empty() && spans.back().second >= l) spans.back().second = std::max(spans.back().second, r);
            else spans.emplace_back(l, r);
        }
        // Rows with the same spans as the row above grow its rectangles downwards.
        if (!spans.empty() && spans == previous) {
            for (std::size_t k = open; k < rects.size(); ++k) rects[k].bottom = y + 1;
        } else {
            open = rects.size();
            for (const auto& s : spans) rects.emplace_back(s.first, y, s.second, y + 1);
            previous = spans;
        }
        if (spans.empty()) previous.clear();
    }
}

bool Region::operator==(const Region& o) const { return cairo_region_equal(r_, o.r_); }

}  // namespace host::ui
