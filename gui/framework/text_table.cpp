#include "gui/framework/text_table.h"

#include <algorithm>

namespace Tools {

namespace {

// The size of a text in a font, measured as on the screen.
CSize text_size(const CString& text, CFont* font) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const CSize size = dc.GetTextExtent(text);
    if (old) dc.SelectObject(old);
    return size;
}

// Draws a text with its font and colour on a transparent background and
// restores the DC's font, colour and background mode.
void draw_text(CDC& dc, const CString& text, CFont* font, UINT format, COLORREF color, int left, int top, int right,
               int bottom) {
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const COLORREF oldColor = dc.SetTextColor(color);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CRect r(left, top, right, bottom);
    dc.DrawText(text, &r, format);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
    if (old) dc.SelectObject(old);
}

}  // namespace

CSize TableStrCell::Measure() { return text_size(text_, font_); }

void TableStrCell::Draw(CDC& dc, int left, int top, int right, int bottom) {
    draw_text(dc, text_, font_, format_, color_, left, top, right, bottom);
}

CSize TableStr2Cell::Measure() {
    CSize size = text_size(text_, font_);
    if (!text2_.IsEmpty()) {
        const CSize second = text_size(text2_, font2_);
        size.cx += second.cx + text_size(CString(L" "), font_).cx + 5;
        size.cy = std::max(size.cy, second.cy);
    }
    return size;
}

void TableStr2Cell::Draw(CDC& dc, int left, int top, int right, int bottom) {
    draw_text(dc, text_, font_, format_, color_, left, top, right, bottom);
    draw_text(dc, text2_, font2_, format2_, color2_, left, top, right, bottom);
}

CSize TableSpaceCell::Measure() {
    const CSize size = text_size(text_, font_);
    return CSize(size.cx, percent_ * size.cy / 100);
}

void Table::Place(std::shared_ptr<TableCell> cell, int column, int row, int endColumn, int endRow) {
    if (cell) placements_.push_back({column, row, endColumn, endRow, std::move(cell)});
    columns_ = std::max(columns_, endColumn);
    rows_ = std::max(rows_, endRow);
    column_ = endColumn;
    row_ = row;
}

void Table::Clear() {
    placements_.clear();
    columnPos_.clear();
    rowPos_.clear();
    columns_ = rows_ = column_ = row_ = 0;
}

void Table::Layout() {
    // Cells grouped by their end column and end row: (first, size).
    std::vector<std::vector<std::pair<int, int>>> byColumn(static_cast<std::size_t>(columns_) + 1),
        byRow(static_cast<std::size_t>(rows_) + 1);
    for (const Placement& p : placements_) {
        const CSize size = p.cell->Measure();
        if (p.endColumn > 0 && p.column >= 0 && p.column < p.endColumn)
            byColumn[static_cast<std::size_t>(p.endColumn)].push_back({p.column, size.cx});
        if (p.endRow > 0 && p.row >= 0 && p.row < p.endRow)
            byRow[static_cast<std::size_t>(p.endRow)].push_back({p.row, size.cy});
    }
    const auto positions = [](const std::vector<std::vector<std::pair<int, int>>>& ends, int count) {
        std::vector<int> pos(static_cast<std::size_t>(count) + 1, 0);
        for (int i = 1; i <= count; ++i) {
            int p = pos[static_cast<std::size_t>(i) - 1];
            for (const auto& [first, size] : ends[static_cast<std::size_t>(i)])
                p = std::max(p, pos[static_cast<std::size_t>(first)] + size);
            pos[static_cast<std::size_t>(i)] = p;
        }
        return pos;
    };
    columnPos_ = positions(byColumn, columns_);
    rowPos_ = positions(byRow, rows_);
}

CSize Table::Measure() {
    return CSize(columnPos_.empty() ? 0 : columnPos_.back(), rowPos_.empty() ? 0 : rowPos_.back());
}

void Table::Draw(CDC& dc, int left, int top, int, int) {
    // A grid placed after the last Layout draws within the positions it has.
    const auto at = [](const std::vector<int>& pos, int i) {
        return pos.empty() ? 0 : pos[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(pos.size()) - 1))];
    };
    const auto col = [&](int i) { return at(columnPos_, i); };
    const auto row = [&](int i) { return at(rowPos_, i); };
    for (const Placement& p : placements_)
        p.cell->Draw(dc, left + col(p.column), top + row(p.row), left + col(p.endColumn), top + row(p.endRow));
}

}  // namespace Tools
