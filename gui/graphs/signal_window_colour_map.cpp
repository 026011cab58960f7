// The colour-map view of a flat cascade: every value a cell in the colour of
// its level, every cell drawn with the shared pens and brushes of the colour
// scale (a one-pixel cell as a pixel, a one-pixel-thin cell as a line).
#include <algorithm>

#include "gui/framework/ui_theme.h"
#include "gui/graphs/colour_scale.h"
#include "gui/graphs/signal_window.h"

namespace {

void fill_cell(CDC& dc, int left, int top, int right, int bottom, int index) {
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0) return;
    if (w == 1 && h == 1) {
        dc.SetPixel(left, top, colour_scale::colour(index));
    } else if (w == 1 || h == 1) {
        CPen* old = dc.SelectObject(colour_scale::pen(index));
        dc.MoveTo(left, top);
        if (w == 1)
            dc.LineTo(left, bottom);
        else
            dc.LineTo(right, top);
        dc.SelectObject(old);
    } else {
        const CRect r(left, top, right, bottom);
        dc.FillRect(&r, colour_scale::brush(index));
    }
}

}  // namespace

void SignalWindowFlat::DrawColourMap(CDC& dc, const std::vector<CascadeLine>& lines, int first, int last, double dbMin,
                                     double dbMax) {
    create_colour_scale_tools();
    first = std::max(first, 0);  // no index before a line's first value
    InstallCascadeMapper(std::make_unique<Pt2Cursor2Flat>(*this, lines, first, last));
    if (lines.empty() || last < first) return;
    SelectClip(dc);
    const std::size_t n = lines.size();
    for (std::size_t k = 0; k < n; ++k) {
        const CascadeLine& line = lines[k];
        if (line.values == nullptr) continue;
        // A row reaches half way to its neighbours; the outer rows as far on the other side.
        const double d = line.depthValue;
        const double below = k > 0 ? (d - lines[k - 1].depthValue) / 2 : (n > 1 ? (lines[1].depthValue - d) / 2 : 0.5);
        const double above = k + 1 < n ? (lines[k + 1].depthValue - d) / 2 : below;
        int y0 = YPixel(d - below), y1 = YPixel(d + above);
        if (y0 > y1) std::swap(y0, y1);
        if (y1 == y0) ++y1;
        // Columns: index i spans i - 0.5 .. i + 0.5; indices that share a pixel column merge.
        int left = XPixel(first - 0.5);
        double level = -DBL_MAX;
        bool any = false;
        for (int i = first; i <= last; ++i) {
            const double v = line.values[i];
            if (!is_missing_sample(v)) {
                level = std::max(level, v);
                any = true;
            }
            const int right = XPixel(i + 0.5);
            if (right <= left && i < last) continue;
            const int r = std::max(right, left + 1);
            if (any) fill_cell(dc, left, y0, r, y1, colour_scale::index_of(level, dbMin, dbMax));
            left = r;
            level = -DBL_MAX;
            any = false;
        }
    }
    ClearClip(dc);
}

CRect SignalWindowFlat::ColourBarRect() const {
    const int left = plotRect.left - theme::axisLabelWidth - theme::axisShortLabelWidth - colourBarWidth;
    return CRect(left + 2, plotRect.top, left + std::max(colourBarWidth - 2, 3), plotRect.bottom);
}

void SignalWindowFlat::DrawColourBar(CDC& dc, double dbMin, double dbMax) const {
    create_colour_scale_tools();
    const CRect bar = ColourBarRect();
    const int h = bar.Height();
    if (h <= 0 || bar.Width() <= 0) return;
    int row = bar.bottom;
    for (int y = bar.bottom - 1; y >= bar.top; --y) {
        // Every index gets an equal share of the rows, 0 at the bottom and 255 at the top.
        const int index = (bar.bottom - 1 - y) * colour_scale::kSize / h;
        const int next = y > bar.top ? (bar.bottom - y) * colour_scale::kSize / h : -1;
        if (next == index) continue;  // the band of this index goes on upwards
        fill_cell(dc, bar.left, y, bar.right, row, index);
        row = y;
    }
    CFont* oldFont = dc.SelectObject(&theme::fontSmall);
    const int oldBk = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(graph_colors().textNotSelected);
    // Both ends and round levels between them, as an axis labels its range.
    colour_scale::draw_bar_labels(dc, bar.right + 3, bar.top, bar.bottom, dbMin, dbMax);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldBk);
    dc.SelectObject(oldFont);
}
