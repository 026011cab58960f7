#include "gui/framework/layout_grid.h"

std::vector<float> SplitEvenly(float length, float startMargin, float endMargin, std::uint32_t count) {
    const float parts = static_cast<float>(static_cast<double>(count));
    const float step = (length - (startMargin + endMargin)) / parts;
    std::vector<float> edges;
    edges.reserve(count + 1);
    for (std::uint32_t i = 0; i <= count; ++i) edges.push_back(static_cast<float>(i) * step + startMargin);
    return edges;
}

std::vector<float> SplitByWeights(float length, float startMargin, float endMargin, const float* weights,
                                  std::uint32_t count) {
    const float available = length - (startMargin + endMargin);
    float total = 0;
    for (std::uint32_t i = 0; i < count; ++i) total += weights[i];
    std::vector<float> edges;
    edges.reserve(count + 1);
    edges.push_back(startMargin);
    for (std::uint32_t i = 0; i < count; ++i) edges.push_back(available * weights[i] / total + edges.back());
    return edges;
}

std::vector<float> SplitRange(float from, float to, std::uint32_t count) {
    const float step = (to - from) / static_cast<float>(count);
    std::vector<float> edges;
    edges.reserve(count + 1);
    for (std::uint32_t i = 0; i < count; ++i) edges.push_back(static_cast<float>(i) * step + from);
    edges.push_back(to);  // exactly the range's end, whatever the rounding of the steps
    return edges;
}

void LayoutGrid::Query(std::uint32_t c0, std::uint32_t r0, std::uint32_t c1, std::uint32_t r1, GridRect& out) {
    lastColumn_ = c0;
    lastRow_ = r0;
    lastColumnEnd_ = c1;
    lastRowEnd_ = r1;
    span = false;
    // Every edge is read before the output is written, so a bad index leaves it as it was.
    const GridRect r{columns_.at(c0), rows_.at(r0), columns_.at(c1), rows_.at(r1)};
    out = r;
}

void LayoutGrid::GetCellRect(std::uint32_t column, std::uint32_t row, GridRect& out) {
    Query(column, row, column + 1, row + 1, out);
}

void LayoutGrid::GetSpanRect(std::uint32_t column, std::uint32_t row, std::uint32_t columnSpan, std::uint32_t rowSpan,
                             GridRect& out) {
    Query(column, row, column + columnSpan, row + rowSpan, out);
}

void LayoutGrid::GetRangeRect(std::uint32_t column, std::uint32_t row, std::uint32_t endColumn, std::uint32_t endRow,
                              GridRect& out) {
    Query(column, row, endColumn, endRow, out);
}

void LayoutGrid::NextCell(GridRect& out) {
    const std::uint32_t width = lastColumnEnd_ - lastColumn_, height = lastRowEnd_ - lastRow_;
    std::uint32_t column = lastColumnEnd_, row = lastRow_;
    // The cell must end on an edge of the list; one that would not wraps to a new row.
    if (column + width >= columns_.size()) {
        column = 0;
        row = lastRowEnd_;
    }
    Query(column, row, column + width, row + height, out);
}

void LayoutGrid::NextRow(std::uint32_t column, std::uint32_t endColumn, GridRect& out) {
    const std::uint32_t height = lastRowEnd_ - lastRow_;
    Query(column, lastRowEnd_, endColumn, lastRowEnd_ + height, out);
}
