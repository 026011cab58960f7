// A busy indicator: "Loading" with dots that run while the caller waits.
#pragma once

#include "host/cstring.h"
#include "host/ui/types.h"
#include "host/win_types.h"

class CDC;
class CFont;

class BusyDots {
public:
    void Start();
    // "", ".", "..", "..." by half seconds since the start, repeating.
    CString Text() const;
    static CString TextAt(DWORD elapsed_ms);

private:
    DWORD start_ = 0;
};

// The theme values BusyDots paints with (the caller's theme supplies them).
struct BusyDotsStyle {
    COLORREF background = 0;
    COLORREF text = 0;
    CFont* font = nullptr;  // none: the DC's font
};

// Fills the rectangle and draws the "Loading" text centred in one line, with
// the running dots left-aligned one pixel right of it.
void paint_busy_dots(CDC& dc, const RECT& rect, const BusyDotsStyle& style, const CString& dots);
