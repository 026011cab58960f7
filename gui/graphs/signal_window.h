// The coordinate system of a graph. For now only what the cursor commands
// read: the x axis (its start and end pixel are set when the window is laid
// out; either may be the larger) and the cursor step; the drawing, zooming
// and the other kinds come with the graphs.
#pragma once

#include <cstdint>

#include "gui/graphs/graph_axis.h"

class SignalWindow {
public:
    virtual ~SignalWindow() = default;

    // The index step of one cursor command: the data values per pixel (at
    // least 1), one unit more every five repeats after the tenth; with
    // fineStart the first ten repeats move by 1. An axis without extent
    // counts as one pixel.
    std::int32_t CursorStep(std::int32_t valueCount, std::int32_t repeats, bool fineStart) const;

    GraphAxis& XAxis() { return x_; }
    const GraphAxis& XAxis() const { return x_; }

protected:
    GraphAxis x_;
};
