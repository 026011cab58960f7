// The colour scale of the colour-map views: 256 colours from black through
// dark blue, purple and orange to yellow and white, index 0 at the bottom of
// the scale. Its 256 pens and 256 brushes are made on first use and shared by
// every cell of every colour-map paint, so a paint creates no GDI objects.
//
// The flat window's colour map and colour bar are drawn in signal_window_colour_map.cpp.
#pragma once

#include <array>
#include <vector>

#include "host/cstring.h"
#include "host/ui/dc.h"

namespace colour_scale {

inline constexpr int kSize = 256;

// The colour of entry `index`, clamped to 0 .. 255.
COLORREF colour(int index);
const std::array<COLORREF, kSize>& table();

// Pen i (solid, width 1) and brush i (solid) in colour i, index clamped; null until
// create_colour_scale_tools made them.
CPen* pen(int index);
CBrush* brush(int index);
bool tools_made();

// The index of a level in decibels within the shown range [dbMin, dbMax]: 0 at or below dbMin,
// 255 at or above dbMax; an empty or inverted range, a missing value or a NaN gives 0.
int index_of(double db, double dbMin, double dbMax);

// A level labelled beside a colour bar: its text and the pixel row of its box's top.
struct BarLabel {
    double db;
    int top;
    CString text;
};
// The labels of a bar whose rows run from `bottom` - 1 (dbMin) up to `top` (dbMax), each
// `textHeight` high: both ends (the top one hanging from the bar's top, the bottom one standing
// on its bottom), and between them the multiples of a 1-2-5 step centred on their rows, at least
// half a text line apart from each other and from the ends, so that a level in between can be
// read off as on an axis. Nothing for an empty or inverted range or a bar lower than two lines.
std::vector<BarLabel> bar_labels(double dbMin, double dbMax, int top, int bottom, int textHeight);
// Draws bar_labels left-aligned at x in the DC's font, colour and background mode.
void draw_bar_labels(CDC& dc, int x, int top, int bottom, double dbMin, double dbMax);

}  // namespace colour_scale

// Makes the 256 pens and brushes of the colour scale once; later calls do nothing.
void create_colour_scale_tools();
