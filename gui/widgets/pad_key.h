// One touch key of a key pad that a page draws itself (the standard and
// scientific calculator pages): a label, a place in percent of the page, a
// command, a font, an enabled state and a few look flags. The page keeps the
// keys, lays them out on every size change, paints them, hit-tests the mouse
// and runs their commands.
#pragma once

#include "gui/framework/ftion.h"
#include "host/cstring.h"
#include "host/ui/dc.h"
#include "host/ui/wnd.h"

class PadKey {
public:
    static constexpr int kLargeFont = 0x1;  // the page gives the key its own font
    static constexpr int kNoFrame = 0x2;
    static constexpr int kFilled = 0x4;     // drawn on the key background

    struct PercentRect {
        float left, top, right, bottom;
    };

    PadKey(const CString& text, PercentRect percent, Ftion* command, int flags);

    // Each edge is its percentage of the page size, rounded half away from zero.
    void Layout(int cx, int cy);
    const RECT& Rect() const { return rect; }
    const CString& GetText() const { return text; }
    void SetFont(CFont* f) { font = f; }
    bool IsLargeFont() const { return (flags & kLargeFont) != 0; }
    // A disabled key is never hit.
    bool HitTest(POINT point) const;
    bool IsRepeatable() const { return command != nullptr && command->repeatable; }
    void Execute();
    // A change repaints the key in the window it was last painted into.
    void SetEnabled(bool on);
    bool IsEnabled() const { return enabled; }
    void Paint(CDC& dc, bool pressed);

    CString text;
    CFont* font = nullptr;
    PercentRect percentRect;
    RECT rect{0, 0, 0, 0};
    Ftion* command = nullptr;
    int flags = 0;
    bool enabled = true;
    CWnd* window = nullptr;
};
