// Text panels: CGraphDisplay shows one text fitted to its box (big readings,
// captions and status lines beside the graphs of module screens and result
// windows); LabelValueUnitRow puts three of them side by side as one row of
// a result table (label, value, unit).
#pragma once

#include "gui/framework/wnd_double_buffer.h"
#include "host/cstring.h"
#include "host/ui/dc.h"

class CGraphDisplay : public CWndDoubleBuffer {
public:
    CGraphDisplay();

    void SetText(const CString& newText) { text = newText; }
    void SetTextAndRedraw(const CString& newText);
    // Repaints only when the text differs from the stored one.
    void SetTextIfChanged(const CString& newText);
    // n lines of the panel's font plus the frame's room (12 pixels).
    int GetHeightForLines(int n) const;
    // What the last drawing showed ("-" when the text fitted no font).
    const CString& ShownText() const { return shown_; }

    void OnSizeChanged(int cx, int cy) override;
    void Draw(CDC& dc) override;

    // Set directly by the owning screen.
    CString text;
    // A text too large for the box takes the largest font of the font table it fits in (else
    // "-"); without it, the text wraps and falls back to the small font.
    bool fitByFontTable = false;
    // A 3-pixel frame, the text 6 pixels inside it.
    bool framed = true;
    COLORREF textColour;
    CFont* font;
    CBrush* background = nullptr;  // null: the graph background
    UINT format = DT_VCENTER;

private:
    CString shown_;
};

class LabelValueUnitRow {
public:
    // The three panels as unframed children of `parent` with empty rectangles: label and value
    // right-aligned, the value fitted by the font table, the unit after a space.
    BOOL Create(CWnd* parent, const CString& labelText, const CString& unitText);

    // Sizes in the DC's current font; the value's room for n digits is n "0"s and a ".".
    CSize MeasureLabel(CDC& dc) const;
    CSize MeasureUnit(CDC& dc) const;
    static CSize MeasureValue(CDC& dc, int digits);

    // label over [x0, x1), value over [x1, x2), unit over [x2, x3), without repainting.
    void Move(int x0, int x1, int x2, int x3, int top, int bottom);

    void SetValue(const CString& text);
    void SetValueIfChanged(const CString& text) { value.SetTextIfChanged(text); }
    void SetTextColour(COLORREF colour);
    void SetFont(CFont* font);

    CGraphDisplay label, value, unit;
};
