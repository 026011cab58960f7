// A fixed number of text lines stacked and centred as a block in a rectangle,
// each centred in its own line (caption, value and unit of a value cell).
#pragma once

#include <memory>

#include "host/cstring.h"
#include "host/ui/dc.h"

class TextLines {
public:
    struct Line {
        RECT rect{};
        CString text;
    };

    // n fresh lines (empty texts, zero rectangles); the old ones are released.
    void SetCount(int n);
    void Layout(const RECT& area, int lineHeight);
    // In the DC's current font, colour and background mode.
    void Draw(CDC& dc) const;

    int count = 0;
    std::unique_ptr<Line[]> lines;
};
