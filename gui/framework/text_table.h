// Small grids of text for the screens (value tables of static graphs, the
// information block of a graph, the route preview). Each cell measures
// itself in its font and draws into the rectangle the grid gives it; a
// column is as wide as its widest single-column cell, and a spanning cell
// widens only the last column it spans. A table is itself a cell, so tables
// nest.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "host/cstring.h"
#include "host/ui/dc.h"

namespace Tools {

class TableCell {
public:
    virtual ~TableCell() = default;
    // Width and height in pixels.
    virtual CSize Measure() = 0;
    virtual void Draw(CDC& dc, int left, int top, int right, int bottom) = 0;
};

// One text in its font, format flags and colour.
class TableStrCell : public TableCell {
public:
    TableStrCell(CString text, CFont* font, UINT format, COLORREF color)
        : text_(std::move(text)), font_(font), format_(format), color_(color) {}
    CSize Measure() override;
    void Draw(CDC& dc, int left, int top, int right, int bottom) override;

private:
    CString text_;
    CFont* font_;
    UINT format_;
    COLORREF color_;
};

// Two texts in one rectangle, each with its own font, flags and colour (for
// example one left-, one right-aligned).
class TableStr2Cell : public TableCell {
public:
    TableStr2Cell(CString text, CFont* font, UINT format, COLORREF color, CString text2, CFont* font2, UINT format2,
                  COLORREF color2)
        : text_(std::move(text)), font_(font), format_(format), color_(color), text2_(std::move(text2)),
          font2_(font2), format2_(format2), color2_(color2) {}
    CSize Measure() override;
    void Draw(CDC& dc, int left, int top, int right, int bottom) override;

private:
    CString text_;
    CFont* font_;
    UINT format_;
    COLORREF color_;
    CString text2_;
    CFont* font2_;
    UINT format2_;
    COLORREF color2_;
};

// Room without ink: the text's width and a percentage of its height.
class TableSpaceCell : public TableCell {
public:
    TableSpaceCell(CString text, CFont* font, int heightPercent)
        : text_(std::move(text)), font_(font), percent_(heightPercent) {}
    CSize Measure() override;
    void Draw(CDC&, int, int, int, int) override {}

private:
    CString text_;
    CFont* font_;
    int percent_;
};

class Table : public TableCell {
public:
    // Adds the cell over [column, endColumn) x [row, endRow); without a cell
    // only the counts and the cursor change. The cursor moves to (endColumn, row).
    void Place(std::shared_ptr<TableCell> cell, int column, int row, int endColumn, int endRow);
    void PlaceAt(std::shared_ptr<TableCell> cell, int column, int row) {
        Place(std::move(cell), column, row, column + 1, row + 1);
    }
    void Add(std::shared_ptr<TableCell> cell) { PlaceAt(std::move(cell), column_, row_); }
    void AddSpan(std::shared_ptr<TableCell> cell, int columnSpan, int rowSpan) {
        Place(std::move(cell), column_, row_, column_ + columnSpan, row_ + rowSpan);
    }
    void NewRow() {
        column_ = 0;
        ++row_;
    }
    void Clear();
    bool IsEmpty() const { return placements_.empty(); }
    int GetColumnCount() const { return columns_; }
    int GetRowCount() const { return rows_; }

    // Column and row positions from the cells' sizes; after the last change,
    // before Measure or Draw.
    void Layout();
    CSize Measure() override;
    // Uses the left and top corner only.
    void Draw(CDC& dc, int left, int top, int right, int bottom) override;

    const std::vector<int>& ColumnPositions() const { return columnPos_; }
    const std::vector<int>& RowPositions() const { return rowPos_; }

private:
    struct Placement {
        int column, row, endColumn, endRow;
        std::shared_ptr<TableCell> cell;
    };
    std::vector<Placement> placements_;
    std::vector<int> columnPos_, rowPos_;
    int columns_ = 0, rows_ = 0;
    int column_ = 0, row_ = 0;
};

}  // namespace Tools
