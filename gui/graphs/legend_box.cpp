#include "gui/graphs/legend_box.h"

#include <algorithm>
#include <cmath>

#include "gui/framework/text_fitting.h"
#include "platform/format/numeric_text.h"

namespace {
const CString kEmpty;
}

void LegendBox::Allocate(int rows) {
    allocatedRows_ = rowCount_ = std::max(0, rows);
    cells_.assign(static_cast<std::size_t>(allocatedRows_) * static_cast<std::size_t>(columns_), CString());
}

void LegendBox::Init(int rows, int columns, CFont* font) {
    columns_ = std::max(0, columns);
    font_ = font;
    Allocate(rows);
    widths_.assign(static_cast<std::size_t>(columns_), 40);
}

void LegendBox::SetRowCount(int rows) {
    if (rows > allocatedRows_)
        Allocate(rows);
    else
        rowCount_ = std::max(0, rows);
}

void LegendBox::SetCell(const CString& text, int row, int column, bool growWidth) {
    if (row < 0 || row >= rowCount_ || column < 0 || column >= columns_) return;
    cells_[static_cast<std::size_t>(row) * columns_ + column] = text;
    if (!growWidth) return;
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    if (font_ != nullptr) screen.SelectObject(font_);
    SIZE size{};
    GetTextExtentPoint32W(screen.GetSafeHdc(), text.GetString(), text.GetLength(), &size);
    widths_[column] = std::max<int>(widths_[column], size.cx + 5);
}

void LegendBox::SetAllColumnWidths(int width) { std::fill(widths_.begin(), widths_.end(), width); }

void LegendBox::SetColumnWidth(int column, int width) {
    if (column >= 0 && column < columns_) widths_[column] = width;
}

int LegendBox::GetColumnWidth(int column) const {
    return column >= 0 && column < columns_ ? widths_[column] : 0;
}

const CString& LegendBox::GetCell(int row, int column) const {
    if (row < 0 || row >= allocatedRows_ || column < 0 || column >= columns_) return kEmpty;
    return cells_[static_cast<std::size_t>(row) * columns_ + column];
}

int LegendBox::Draw(CDC& dc, const CRect& rect) {
    CFont* oldFont = font_ != nullptr ? dc.SelectObject(font_) : nullptr;
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    lineHeight_ = text_height(dc);
    int sum = 0;
    for (int w : widths_) sum += w;
    const int right = rect.right, left = right - sum;
    int rows = rowCount_;
    const int height = rect.bottom - rect.top;
    if (lineHeight_ > 0 && rows * lineHeight_ > height) rows = height / lineHeight_;
    if (rows > 1) {
        const int top = rect.top;
        box_ = CRect(left, top, right, top + rows * lineHeight_);
        dc.Rectangle(&box_);
        for (int i = 0; i < rows; ++i) {
            int x = left;
            for (int c = 0; c < columns_; ++c) {
                CRect cell(x, top + i * lineHeight_, x + widths_[c], top + (i + 1) * lineHeight_);
                dc.DrawText(cells_[static_cast<std::size_t>(i) * columns_ + c], &cell,
                            DT_CENTER | DT_VCENTER | DT_NOPREFIX);
                x = cell.right;
            }
        }
    }
    dc.SetBkMode(oldMode);
    if (oldFont != nullptr) dc.SelectObject(oldFont);
    return rows;
}

void LegendBox::Clear() {
    cells_.clear();
    widths_.clear();
    allocatedRows_ = rowCount_ = columns_ = 0;
}

int decimal_digits(int n) {
    if (n <= 0) return 1;
    return static_cast<int>(std::log10(static_cast<double>(n))) + 1;
}

void TitleCounterText::SetPeriod(double seconds) {
    if (!(seconds > 0.0)) {
        period_.Empty();
        base_.Empty();
        countWidth_ = 0;
    } else {
        period_ = format_param_value_fixed(&seconds);
        base_.Format(L" T:%ss", period_.GetString());
        const double whole = std::min(std::trunc(seconds), 2.0e9);
        countWidth_ = decimal_digits(static_cast<int>(whole));
    }
    Reset();
}

void TitleCounterText::Reset() {
    shown_ = base_;
    last_ = -1;
}

bool TitleCounterText::Accept(int value) {
    if (value == last_) return false;
    last_ = value;
    if (countWidth_ > 0)
        shown_.Format(L" T:%*ds/%ss", countWidth_, value, period_.GetString());
    else
        shown_.Empty();
    return true;
}
