// Drawing aids the graphs share: the legend box (a framed, right-aligned
// table of short texts drawn over a plot: peak lists, statistics, orders) and
// the title counter (" T:  7s/60s" while a long measurement runs). The
// off-screen paint DC is gui/framework/double_buf_paint_dc.h.
#pragma once

#include <vector>

#include "host/cstring.h"
#include "host/ui/dc.h"

class LegendBox {
public:
    LegendBox() = default;
    LegendBox(const LegendBox&) = delete;
    LegendBox& operator=(const LegendBox&) = delete;

    // Empty texts, every column 40 pixels wide.
    void Init(int rows, int columns, CFont* font);
    // More rows than ever allocated empties every cell; fewer keeps the texts beyond.
    void SetRowCount(int rows);
    // Out of range nothing is stored; growWidth never narrows a column (text width + 5,
    // measured once here so that drawing measures nothing).
    void SetCell(const CString& text, int row, int column, bool growWidth);
    void SetAllColumnWidths(int width);
    void SetColumnWidth(int column, int width);
    // Draws the box right-aligned in rect with the caller's pen and brush for the frame; returns
    // the rows that fit (nothing is drawn when that is one or none).
    int Draw(CDC& dc, const CRect& rect);
    void Clear();

    int GetRowCount() const { return rowCount_; }
    int GetColumnCount() const { return columns_; }
    int GetColumnWidth(int column) const;
    const CString& GetCell(int row, int column) const;
    int GetLineHeight() const { return lineHeight_; }
    const CRect& GetBoxRect() const { return box_; }

private:
    void Allocate(int rows);

    int allocatedRows_ = 0;
    int rowCount_ = 0;
    int columns_ = 0;
    std::vector<int> widths_;
    int lineHeight_ = 0;
    std::vector<CString> cells_;
    CRect box_;
    CFont* font_ = nullptr;
};

class TitleCounterText {
public:
    // seconds <= 0: no period, every text empty.
    // The period text has the "precision params" digits.
    void SetPeriod(double seconds);
    void Reset();
    // False when the count did not change; the caller repaints the title only on true.
    bool Accept(int value);
    const CString& GetShownText() const { return shown_; }
    const CString& GetBaseText() const { return base_; }

private:
    CString period_;
    CString base_;
    int countWidth_ = 0;
    CString shown_;
    int last_ = -1;
};

// 1 for n <= 0, else the count of decimal digits of n.
int decimal_digits(int n);
