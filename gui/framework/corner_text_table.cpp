#include "gui/framework/corner_text_table.h"

#include <algorithm>

std::size_t CornerTextTable::ColumnCount() const {
    std::size_t n = std::max(formats_.size(), widths_.size());
    for (const auto& row : rows_) n = std::max(n, row.size());
    return n;
}

std::vector<int> CornerTextTable::ColumnWidths(CDC& dc) const {
    const CSize m = dc.GetTextExtent(CString(L"M"));
    std::vector<int> widths(ColumnCount(), 0);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i < widths_.size()) widths[i] = static_cast<int>(widths_[i]) * m.cx;
        for (const auto& row : rows_)
            if (i < row.size()) widths[i] = std::max(widths[i], static_cast<int>(dc.GetTextExtent(row[i]).cx));
    }
    return widths;
}

void CornerTextTable::Draw(CDC& dc, const RECT& rect) const {
    const CSize m = dc.GetTextExtent(CString(L"M"));
    const std::vector<int> widths = ColumnWidths(dc);
    int top = rect.top;
    for (const auto& row : rows_) {
        int right = rect.right;
        for (std::size_t i = widths.size(); i-- > 0;) {
            CRect cell(right - widths[i], top, right, top + m.cy);
            right = cell.left;
            if (i >= row.size()) continue;
            const UINT format = static_cast<UINT>(i < formats_.size() ? formats_[i] : 0) | DT_SINGLELINE;
            dc.DrawText(row[i], &cell, format);
        }
        top += m.cy;
    }
}
