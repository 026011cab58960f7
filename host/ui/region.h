// A set of pixels made of rectangles (the clip and update regions), over cairo's region type.
// Region::polygon scan-converts a polygon at the pixel centres, keeping its active edges in
// crossing order from row to row with an insertion pass.
#pragma once

#include <vector>

#include "host/ui/types.h"

typedef struct _cairo_region cairo_region_t;

namespace host::ui {

class Region {
public:
    Region();
    explicit Region(const RECT& r);
    Region(const Region& o);
    Region& operator=(const Region& o);
    Region(Region&& o) noexcept;
    Region& operator=(Region&& o) noexcept;
    ~Region();

    bool empty() const;
    CRect extents() const;
    std::vector<CRect> rects() const;
    bool contains(POINT p) const;
    bool overlaps(const RECT& r) const;
    bool contains_rect(const RECT& r) const;

    void set(const RECT& r);
    void clear();
    void unite(const RECT& r);
    void unite(const Region& o);
    void intersect(const RECT& r);
    void intersect(const Region& o);
    void subtract(const RECT& r);
    void subtract(const Region& o);
    void exclusive_or(const Region& o);
    void offset(int dx, int dy);
    bool operator==(const Region& o) const;

    cairo_region_t* raw() const { return r_; }

    // The pixels of a polygon (closed from the last point to the first): a pixel belongs to it
    // when its centre lies inside, by the winding rule (non-zero winding number) or, with
    // `winding` false, the alternate rule (odd crossings). Fewer than three points: empty.
    static Region polygon(const POINT* pts, int count, bool winding);
    // The same pixels as disjoint rectangles, row by row from the top (`rects` is replaced):
    // for a caller that only paints them, without building the region.
    static void polygon_rects(const POINT* pts, int count, bool winding, std::vector<CRect>& rects);
    // The union of the rectangles, built in one pass.
    static Region from_rects(const std::vector<CRect>& rects);

private:
    cairo_region_t* r_;
};

}  // namespace host::ui
