// One value shown as a row of three child windows: a label on the left, the
// value in a right-aligned edit (it can also be typed) and the unit in
// brackets. Rows are collected in alignment groups: the rows of a group share
// one font, their values end at one x and their units start there, and the
// group lowers the font until every row fits. The balancing windows build
// columns of rows and chain their groups, a second column starting right of
// the units of the first.
#pragma once

#include <vector>

#include "gui/framework/keypad_edit.h"
#include "gui/framework/static_display.h"
#include "host/cstring.h"
#include "host/ui/wnd.h"

class Display3Group;

class Display3 {
public:
    Display3() = default;
    virtual ~Display3() = default;
    Display3(const Display3&) = delete;
    Display3& operator=(const Display3&) = delete;

    // The three windows on `parent`; with a group, the row joins its rows.
    BOOL Create(Display3Group* group, CWnd* parent, CFont* valueFont, CFont* labelFont, COLORREF textColour,
                CBrush* focusBrush, CBrush* normalBrush, const CString& labelText);

    // Each lays out the group chain when its text no longer fits its window.
    void SetLabel(const CString& text);
    void SetValue(const CString& text);
    // An empty text stays empty, any other is shown as "[text]".
    void SetUnit(const CString& text);
    void SetAll(const CString& label, const CString& value, const CString& unit);
    void Clear();
    // "label value unit"; with trimColon the label loses its trailing ':'.
    CString GetText(bool trimColon) const;
    void Enable(bool on);
    void Show(int showCommand);
    void SetColours(COLORREF textColour, CBrush* background);

    // The row's area; label and value collapse to its left edge until a layout.
    int PlaceBelow(int left, int right, int top, int height);
    int PlaceAbove(int left, int right, int bottom, int height);
    void SetLeft(int x);
    int Left() const { return rect.left; }
    int Top() const { return rect.top; }
    int Right() const { return rect.right; }
    int Bottom() const { return rect.bottom; }

    // The width the value needs: its text and one digit, at least six digits
    // while minSixDigits is set.
    int ValueColumnWidth() const;
    // Label at the left edge, value ending at left + width, unit from there,
    // each text centred on the row.
    void Position(int width);
    // Label and value to x with no width, the unit over the rest of the row.
    void Collapse(int x);

    MyStaticDisplay label;
    MyDisplay value;
    MyStaticDisplay unit;
    Display3Group* group = nullptr;
    RECT rect{0, 0, 0, 0};
    bool minSixDigits = true;

private:
    void LayoutChain();
};

class Display3Group {
public:
    static constexpr int kLargestFont = 29;

    Display3Group() = default;
    Display3Group(const Display3Group&) = delete;
    Display3Group& operator=(const Display3Group&) = delete;

    void Reset();
    void SetNext(Display3Group* group) { next = group; }
    void SetAlignWith(const std::vector<Display3*>& column) { alignWith = column; }
    // The common font and column of the rows, then their positions.
    void Layout();
    // This group and every group reached through `next` (each once).
    void LayoutChain();

    std::vector<Display3*> rows;
    std::vector<Display3*> extraRows;
    int fontIndex = kLargestFont;
    int maxWidth = 0;
    std::vector<Display3*> alignWith;
    Display3Group* next = nullptr;
};
