// The coordinate system of a graph. For now only what the cursor commands
// read: the x axis's start and end pixel, set when the window is laid out
// (either may be the larger), and the cursor step; the drawing, zooming and
// the other kinds come with the graphs.
#pragma once

#include <cstdint>

// The pixel range of an axis along the plot.
struct GraphAxis {
    std::int32_t pixelStart = 0;
    std::int32_t pixelEnd = 0;
    void SetPixelRange(std::int32_t start, std::int32_t end) {
        pixelStart = start;
        pixelEnd = end;
    }
};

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
