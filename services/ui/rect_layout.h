// Layout arithmetic on rectangles and points, and hit tests. Integer
// divisions round toward zero.
#pragma once

#include <utility>
#include <vector>

#include "host/ui/types.h"

namespace utils {

// --- rectangles and points
std::vector<CRect> row_of_rects(int area_left, int area_top, int area_right, int width, int height, int count);
CRect bounding_rect(const std::vector<POINT>& points);
CRect lower_half(const RECT& r);
CRect upper_half(const RECT& r);
int centre_x(const RECT& r);
int centre_y(const RECT& r);
CPoint rect_centre(const RECT& r);
CPoint right_middle(const RECT& r);
CRect centred_rect(const RECT& outer, SIZE size);
CRect rect_around(POINT p, SIZE size);
CRect rect_right_of(POINT p, SIZE size);
void move_centre_to(RECT& r, POINT p);
CRect inner_square(const RECT& r);
CRect outer_square(const RECT& r);
std::pair<CRect, CRect> split_top(const RECT& r, int height);
// A box of w x h placed in the area: at its own size when smaller and not always scaled, else
// scaled to fit keeping its aspect; centred or on the bottom-right corner. A box with no area
// gives an empty rectangle at the same place.
CRect fit_box(int w, int h, const RECT& area, bool always_scale, bool bottom_right);

// --- hit tests (touching edges count as overlapping)
bool rect_inside(const RECT& inner, const RECT& outer);
bool rects_overlap(const RECT& a, const RECT& b);
bool ranges_overlap2d(int ax1, int ax2, int ay1, int ay2, int bx1, int bx2, int by1, int by2);
bool overlaps_any(const RECT& r, const std::vector<CRect>& list);
bool points_differ(POINT p, POINT q, int tolerance);
// Within 5 in both x and y: p takes q's value; otherwise q takes p's.
void snap_point(POINT& p, POINT& q);

}  // namespace utils
