#include "gui/framework/display_grid.h"

#include <algorithm>

std::vector<std::pair<int, int>> DisplayGrid::Divide(int start, int end, int n, int gap) {
    std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(std::max(n, 0)), {0, 0});
    if (n <= 0) return spans;
    if (end <= start) {
        std::fill(spans.begin(), spans.end(), std::make_pair(start, start));
        return spans;
    }
    const int q = (end - start) / n;
    int r = (end - start) % n;
    const int cell = q > gap ? q - gap : q;
    const int g = q > gap ? gap : 0;
    int pos = start;
    for (auto& span : spans) {
        int e = pos + cell;
        if (r > 0) {
            ++e;
            --r;
        }
        e = std::min(e, end);
        span = {pos, e};
        pos = e + g;
    }
    spans.back().second = end;
    return spans;
}

void DisplayGrid::Split(int rows, int columns, int columnGap, int rowGap) {
    Clear();
    columns_ = Divide(rect_.left, rect_.right, columns, columnGap);
    rows_ = Divide(rect_.top, rect_.bottom, rows, rowGap);
}

CRect DisplayGrid::CellRect(int row, int column) const {
    if (row < 0 || column < 0 || row >= Rows() || column >= Columns()) return rect_;
    const auto& c = columns_[static_cast<std::size_t>(column)];
    const auto& r = rows_[static_cast<std::size_t>(row)];
    return CRect(c.first, r.first, c.second, r.second);
}

void DisplayGrid::Clear() {
    columns_.clear();
    rows_.clear();
}
