// A block of text columns drawn in the top-right corner of a rectangle (the
// shape animation's value read-out). Unlike Tools::Table (text_table.h),
// whose cells carry their own fonts and grow from the left, every text here
// is drawn in the DC's font, rows are one "M" high, and the columns are laid
// from the right edge leftwards, each at least its minimum width in "M"s.
#pragma once

#include <vector>

#include "host/cstring.h"
#include "host/ui/dc.h"

class CornerTextTable {
public:
    void AddRow(const CString& a, const CString& b, const CString& c) { rows_.push_back({a, b, c}); }
    void AddRow(std::vector<CString> texts) { rows_.push_back(std::move(texts)); }
    // DrawText formats per column; DT_SINGLELINE is always added.
    void SetColumnFormats(int a, int b, int c) { formats_ = {a, b, c}; }
    void SetColumnFormats(std::vector<int> formats) { formats_ = std::move(formats); }
    // Minimum widths in widths of "M".
    void SetColumnWidths(unsigned a, unsigned b, unsigned c) { widths_ = {a, b, c}; }
    void SetColumnWidths(std::vector<unsigned> widths) { widths_ = std::move(widths); }
    void Clear() { rows_.clear(); }

    // The width of each column in the DC's font.
    std::vector<int> ColumnWidths(CDC& dc) const;
    void Draw(CDC& dc, const RECT& rect) const;

    const std::vector<std::vector<CString>>& rows() const { return rows_; }

private:
    std::size_t ColumnCount() const;

    std::vector<std::vector<CString>> rows_;
    std::vector<int> formats_;
    std::vector<unsigned> widths_;
};
