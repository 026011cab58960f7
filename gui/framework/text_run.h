// A line of text pieces side by side, each in its own size of the theme's
// normal font table (entries 0 to 8): a value with a smaller unit, a caption
// with an emphasised part.
#pragma once

#include <vector>

#include "host/cstring.h"
#include "host/ui/dc.h"

class TextRun {
public:
    struct Piece {
        CString text;
        int sizeStep = 0;
        CFont* font = nullptr;  // none until SetFonts
    };

    void Add(const CString& text, int sizeStep);
    // Entry sizeStep + offset of the normal table, clamped to 0..8.
    void SetFonts(int offset);
    // The sum of the widths and the largest height.
    CSize Measure() const;
    // From the rectangle's left edge, each piece on one line centred vertically.
    void Draw(CDC& dc, const RECT& rect) const;

    std::vector<Piece> pieces;
};
