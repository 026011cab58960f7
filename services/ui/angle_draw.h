// Angles in degrees and small drawing helpers for phasor and polar displays,
// the sensor-angle window, shape animations and background painting.
// Screen coordinates: y grows downwards.
#pragma once

#include <vector>

#include "host/cstring.h"
#include "host/ui/dc.h"

namespace utils {

// +1 or -1: the shorter way from a to b (see the rule in the .cpp).
int angle_direction(double a, double b);
// Into (-180, 180]: k2210::normalize_angle_180 (core/units/angle_wrap.h).
// The remainder by 360, sign kept.
double wrap_angle_360(double angle);
// In [0, 360) by k2210::normalize_angle_360, in float; the no-value marker
// (FLT_MAX and above), NaN and -inf pass unchanged.
float normalize_angle_360(float angle);
// The point at radius r and angle a (degrees, counter-clockwise on the screen), truncated.
CPoint polar_point(double r, double a);
// Degrees of the direction from p1 to p2 (x mirrored, as the displays count).
float vector_angle(POINT p1, POINT p2);
// Nearest integer (halves away from zero), limited to -10000..10000.
int clamp_round(double v);

// A label next to an anchor, on the side the angle points to.
void draw_text_at_angle(CDC& dc, const CString& text, POINT anchor, float angle);
// The box draw_text_at_angle puts a text of that extent in.
CRect text_box_at_angle(POINT anchor, float angle, CSize extent);
// The same with the text's extent known (a caller drawing many labels measures once).
void draw_text_at_angle(CDC& dc, const CString& text, POINT anchor, float angle, CSize extent);
// The text centred in the rectangle, the suffix left-aligned just right of it.
void draw_text_with_suffix(CDC& dc, const RECT& rect, const CString& text, const CString& suffix);
// The lines as a block centred vertically on the rectangle; the rectangle becomes the block.
void draw_text_lines_centered(CDC& dc, RECT& rect, const std::vector<CString>& lines);
// The line and n copies shifted up and n shifted down.
void draw_thick_line_vertical(CDC& dc, int x1, int y1, int x2, int y2, int n);
// The line and n copies shifted left and n shifted right.
void draw_thick_line_horizontal(CDC& dc, int x1, int y1, int x2, int y2, int n);
// Fills the DC's clip box with the brush (the previous brush is selected again).
void fill_clip_box(CDC& dc, CBrush* brush);
COLORREF pen_color(CDC& dc);
COLORREF pen_object_color(CPen* pen);

}  // namespace utils
