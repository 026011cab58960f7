// A picture of every kind of axis the graphs build (linear, logarithmic,
// orders, time of day, date and time, degrees, decibels), each horizontal and
// vertical, with its ticks and labels: for the screenshot program and for
// looking at the label packing with real fonts.
#pragma once

#include <vector>

#include "gui/graphs/axis_ticks.h"
#include "host/cstring.h"
#include "host/ui/types.h"

class CDC;

// Where one axis of the gallery was drawn: its caption, the pixel line it
// runs along (y of a horizontal axis, x of a vertical one), the side the
// labels stand on, and the labels as the builder placed them.
struct AxisGalleryEntry {
    CString caption;
    bool horizontal = true;
    int line = 0;       // y of a horizontal axis, x of a vertical one
    int labelSide = 0;  // top of a horizontal axis's labels, right edge of a vertical one's
    std::vector<TickLabel> labels;
};

// Draws the gallery into `area` (meant for 1280 x 800) in the DC's current
// font, in which the labels are measured; returns what it drew.
std::vector<AxisGalleryEntry> draw_axis_gallery(CDC& dc, const CRect& area);
