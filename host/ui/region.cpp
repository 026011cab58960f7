#include "host/ui/region.h"

#include <cairo.h>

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
bool Region::operator==(const Region& o) const { return cairo_region_equal(r_, o.r_); }

}  // namespace host::ui
