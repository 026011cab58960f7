// Percent grids of windows that lay themselves out in percent of their
// client area: the column and row edges as two ascending lists, and the
// rectangle of a cell, a block of cells or a range of edges taken from them
// (then handed to the window's PercentLayout). Single precision throughout.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// count + 1 edges from startMargin to length - endMargin in equal steps (count > 0).
std::vector<float> SplitEvenly(float length, float startMargin, float endMargin, std::uint32_t count);
// count + 1 edges from startMargin, each part as wide as its share of the weights (sum > 0).
std::vector<float> SplitByWeights(float length, float startMargin, float endMargin, const float* weights,
                                  std::uint32_t count);
// count + 1 edges from `from` to `to` in equal steps (count > 0): a cell split again.
std::vector<float> SplitRange(float from, float to, std::uint32_t count);

struct GridRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class LayoutGrid {
public:
    LayoutGrid(std::vector<float> columns, std::vector<float> rows)
        : columns_(std::move(columns)), rows_(std::move(rows)) {}

    // An edge index at or past the end of its list throws std::out_of_range and leaves `out`
    // untouched (the indices asked for are recorded all the same).
    void GetCellRect(std::uint32_t column, std::uint32_t row, GridRect& out);
    void GetSpanRect(std::uint32_t column, std::uint32_t row, std::uint32_t columnSpan, std::uint32_t rowSpan,
                     GridRect& out);
    void GetRangeRect(std::uint32_t column, std::uint32_t row, std::uint32_t endColumn, std::uint32_t endRow,
                      GridRect& out);
    // The cell right of the last one asked for, as many edges wide and high; past the last
    // column it wraps to column 0 below the last one. A cell that runs past the rows throws.
    void NextCell(GridRect& out);
    // A block under the last one asked for, as high, over columns `column` to `endColumn`
    // (edge indices): the first cell of a new row of keys.
    void NextRow(std::uint32_t column, std::uint32_t endColumn, GridRect& out);
    GridRect GetCellRect(std::uint32_t column, std::uint32_t row) {
        GridRect r;
        GetCellRect(column, row, r);
        return r;
    }

    const std::vector<float>& columns() const { return columns_; }
    const std::vector<float>& rows() const { return rows_; }
    std::uint32_t last_column() const { return lastColumn_; }
    std::uint32_t last_row() const { return lastRow_; }
    std::uint32_t last_column_end() const { return lastColumnEnd_; }
    std::uint32_t last_row_end() const { return lastRowEnd_; }
    // Cleared by every cell query; the caller sets it for its own bookkeeping.
    bool span = false;

private:
    void Query(std::uint32_t c0, std::uint32_t r0, std::uint32_t c1, std::uint32_t r1, GridRect& out);

    std::vector<float> columns_, rows_;
    std::uint32_t lastColumn_ = 0, lastRow_ = 0, lastColumnEnd_ = 0, lastRowEnd_ = 0;
};
