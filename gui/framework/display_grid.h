// A rectangle cut into rows and columns of cells with gaps between them: the
// layout of widget sheets and of graphs with windows one above the other.
//
// Divide gives the spans of one direction; the remainder goes to the first spans and
// the last one always ends on the edge.
#pragma once

#include <utility>
#include <vector>

#include "host/ui/types.h"

// A rectangle cut into rows and columns of cells.
class DisplayGrid {
public:
    DisplayGrid() = default;
    explicit DisplayGrid(const RECT& r) : rect_(r) {}
    DisplayGrid(int left, int top, int right, int bottom) : rect_(left, top, right, bottom) {}
    DisplayGrid(POINT origin, SIZE size) : rect_(origin.x, origin.y, origin.x + size.cx, origin.y + size.cy) {}

    void SetRect(const RECT& r) { rect_ = r; }
    const CRect& Rect() const { return rect_; }
    void Split(int rows, int columns, int columnGap, int rowGap);
    // The cell, or the whole rectangle for an index outside the split.
    CRect CellRect(int row, int column) const;
    void Clear();
    int Rows() const { return static_cast<int>(rows_.size()); }
    int Columns() const { return static_cast<int>(columns_.size()); }

    // (start, end) of n spans over [start, end) with the gap between them.
    static std::vector<std::pair<int, int>> Divide(int start, int end, int n, int gap);

private:
    CRect rect_;
    std::vector<std::pair<int, int>> columns_;
    std::vector<std::pair<int, int>> rows_;
};
