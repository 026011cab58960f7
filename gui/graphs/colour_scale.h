// The colour scale of the colour-map views: 256 colours from black through
// dark blue, purple and orange to yellow and white, index 0 at the bottom of
// the scale. Its 256 pens and 256 brushes are made on first use and shared by
// every cell of every colour-map paint, so a paint creates no GDI objects.
//
// The flat window's colour map and colour bar are drawn in signal_window_colour_map.cpp.
#pragma once

#include <array>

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

}  // namespace colour_scale

// Makes the 256 pens and brushes of the colour scale once; later calls do nothing.
void create_colour_scale_tools();
