// Axes, grids, cursors and markers of the signal windows. Every drawing takes
// its pens and fonts by role from the theme and puts the DC's objects back.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/signal_window.h"
#include "platform/format/frequency_text.h"
#include "platform/format/number_format.h"
#include "services/ui/pictures.h"

namespace {

// The DC state an axis drawing changes: font, pen, background mode, alignment.
struct AxisState {
    CDC& dc;
    CFont* font;
    CPen* pen;
    int bk;
    UINT align;
    AxisState(CDC& d, UINT a)
        : dc(d),
          font(d.SelectObject(&theme::fontSmall)),
          pen(d.SelectObject(&graph_colors().axesPen)),
          bk(d.SetBkMode(TRANSPARENT)),
          align(d.SetTextAlign(a)) {}
    ~AxisState() {
        dc.SetTextAlign(align);
        dc.SetBkMode(bk);
        if (pen != nullptr) dc.SelectObject(pen);
        if (font != nullptr) dc.SelectObject(font);
    }
};

struct PenScope {
    CDC& dc;
    CPen* old;
    PenScope(CDC& d, CPen* p) : dc(d), old(p != nullptr ? d.SelectObject(p) : nullptr) {}
    ~PenScope() {
        if (old != nullptr) dc.SelectObject(old);
    }
};

// Pixels kept free between the top-left note and a cursor label beside it.
constexpr int kNoteGap = 3;

struct BkScope {
    CDC& dc;
    int old;
    BkScope(CDC& d, int mode) : dc(d), old(d.SetBkMode(mode)) {}
    ~BkScope() { dc.SetBkMode(old); }
};

}  // namespace

// --- axes

void SignalWindowProporcional::DrawXAxis(CDC& dc, const CRect& rect) {
    CFont* old = dc.SelectObject(&theme::fontSmall);
    xAxis.UpdateTicks(dc);
    DrawXAxisTicks(dc, xAxis, rect.bottom + 1);
    dc.SelectObject(old);
}

void SignalWindowDynamic::DrawYAxis(CDC& dc, const CRect& rect) {
    CFont* old = dc.SelectObject(&theme::fontSmall);
    yAxis.UpdateTicks(dc);
    DrawYAxisTicks(dc, yAxis, rect.left - 1);
    dc.SelectObject(old);
}

void SignalWindowDynamic::DrawClockTimeXAxis(CDC& dc, const CRect& rect, std::int64_t origin) {
    CFont* old = dc.SelectObject(&theme::fontSmall);
    xAxis.UpdateDateTicksIfChanged(dc, origin);
    DrawXAxisTicks(dc, xAxis, rect.bottom + 1);
    dc.SelectObject(old);
}

void SignalWindowDynamic::DrawElapsedTimeXAxis(CDC& dc, const CRect& rect) {
    CFont* old = dc.SelectObject(&theme::fontSmall);
    xAxis.UpdateTimeTicksIfChanged(dc);
    DrawXAxisTicks(dc, xAxis, rect.bottom + 1);
    dc.SelectObject(old);
}

void SignalWindowDynamic::DrawClockTimeYAxis(CDC& dc, const CRect& rect, std::int64_t origin) {
    CFont* old = dc.SelectObject(&theme::fontSmall);
    yAxis.UpdateDateTicksIfChanged(dc, origin);
    DrawYAxisTicks(dc, yAxis, rect.left - 1);
    dc.SelectObject(old);
}

void SignalWindowDynamic::DrawXAxisTicks(CDC& dc, const GraphAxis& axis, int y) const {
    AxisState s(dc, TA_LEFT | TA_TOP);
    dc.MoveTo(axis.GetPixelStart() + axis.GetPixelShift(), y);
    dc.LineTo(axis.GetPixelEnd() + axis.GetPixelShift(), y);
    for (const TickLabel& t : axis.Ticks().GetLabels()) {
        dc.MoveTo(t.pixel, y);
        dc.LineTo(t.pixel, y + 5);
        dc.TextOut(t.pos, y + 5, t.text);
    }
}

void SignalWindowDynamic::DrawYAxisTicks(CDC& dc, const GraphAxis& axis, int x) const {
    AxisState s(dc, TA_RIGHT | TA_TOP);
    dc.MoveTo(x, axis.GetPixelStart() + axis.GetPixelShift());
    dc.LineTo(x, axis.GetPixelEnd() + axis.GetPixelShift());
    for (const TickLabel& t : axis.Ticks().GetLabels()) {
        dc.MoveTo(x, t.pixel);
        dc.LineTo(x - 5, t.pixel);
        dc.TextOut(x - 5, t.pos, t.text);
    }
}

void SignalWindowDynamic::DrawTickLabelsAt(CDC& dc, const std::vector<TickLabel>& ticks, int y) const {
    const UINT align = dc.SetTextAlign(TA_LEFT | TA_TOP);
    BkScope bk(dc, TRANSPARENT);
    for (const TickLabel& t : ticks) {
        dc.MoveTo(t.pixel, y);
        dc.LineTo(t.pixel, y + 5);
        dc.TextOut(t.pos, y + 5, t.text);
    }
    dc.SetTextAlign(align);
}

// Emphasised ticks (zero, reference marks) are the major grid lines; the others are drawn only
// with the minor grid on.
void SignalWindowDynamic::DrawXGrid(CDC& dc, const CRect& rect, bool minor) const {
    GraphColors& gc = graph_colors();
    dc.SelectObject(&gc.gridDotPen);
    for (const TickLabel& t : xAxis.Ticks().GetLabels()) {
        if (t.pixel == rect.left) continue;
        if (t.emphasised) {
            dc.SelectObject(&gc.gridPen);
            dc.MoveTo(t.pixel, rect.bottom);
            dc.LineTo(t.pixel, rect.top);
            dc.SelectObject(&gc.gridDotPen);
        } else if (minor) {
            dc.MoveTo(t.pixel, rect.bottom);
            dc.LineTo(t.pixel, rect.top);
        }
    }
}

void SignalWindowDynamic::DrawYGrid(CDC& dc, const CRect& rect, bool minor) const {
    GraphColors& gc = graph_colors();
    dc.SelectObject(&gc.gridDotPen);
    for (const TickLabel& t : yAxis.Ticks().GetLabels()) {
        if (t.pixel == rect.bottom) continue;
        if (t.emphasised) {
            dc.SelectObject(&gc.gridPen);
            dc.MoveTo(rect.left - 1, t.pixel);
            dc.LineTo(rect.right, t.pixel);
            dc.SelectObject(&gc.gridDotPen);
        } else if (minor) {
            dc.MoveTo(rect.left - 1, t.pixel);
            dc.LineTo(rect.right, t.pixel);
        }
    }
}

void SignalWindow3D::DrawBoxGrid(CDC& dc, bool minor) const {
    GraphColors& gc = graph_colors();
    const int h = backRect.left - plotRect.left;
    const int d = backRect.bottom - frontRect.bottom;
    dc.SelectObject(&gc.axesPen);
    dc.MoveTo(backRect.right, backRect.bottom + 1);
    dc.LineTo(backRect.left - 1, backRect.bottom + 1);
    dc.LineTo(backRect.left - 1, backRect.top);
    dc.MoveTo(backRect.left - 1, backRect.bottom + 1);
    dc.LineTo(plotRect.left - 1, frontRect.bottom + 1);
    for (const TickLabel& t : xAxis.Ticks().GetLabels()) {
        if (t.pixel == plotRect.left || (!t.emphasised && !minor)) continue;
        dc.SelectObject(t.emphasised ? &gc.gridPen : &gc.gridDotPen);
        dc.MoveTo(t.pixel, frontRect.bottom);
        dc.LineTo(t.pixel + h, backRect.bottom);
        dc.LineTo(t.pixel + h, backRect.top);
    }
    for (const TickLabel& t : yAxis.Ticks().GetLabels()) {
        if (t.pixel == frontRect.bottom || (!t.emphasised && !minor)) continue;
        dc.SelectObject(t.emphasised ? &gc.gridPen : &gc.gridDotPen);
        dc.MoveTo(plotRect.left - 1, t.pixel);
        dc.LineTo(backRect.left - 1, t.pixel + d);
        dc.LineTo(backRect.right, t.pixel + d);
    }
    dc.SelectObject(&gc.gridDotPen);
}

void SignalWindowCircular::DrawRingGrid(CDC& dc) const {
    GraphColors& gc = graph_colors();
    // The dotted ring's pen and the null brush stay selected, as the grids leave theirs.
    dc.SelectObject(&gc.gridPen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.MoveTo(centreX, plotRect.top);
    dc.LineTo(centreX, plotRect.bottom);
    dc.MoveTo(plotRect.left, centreY);
    dc.LineTo(plotRect.right, centreY);
    for (int r : {innerRadius, outerRadius}) dc.Ellipse(centreX - r, centreY - r, centreX + r, centreY + r);
    dc.SelectObject(&gc.gridDotPen);
    dc.Ellipse(centreX - middleRadius, centreY - middleRadius, centreX + middleRadius, centreY + middleRadius);
}

void SignalWindow3DPolar::DrawPolarGrid(CDC& dc, double depth) {
    SetDepth(0.0);
    const int r0 = XPixel(0.0);
    SetDepth(depth);
    CRect face = frontRect;
    face.left += xAxis.GetPixelShift();
    face.right += xAxis.GetPixelShift();
    face.top += yAxis.GetPixelShift();
    face.bottom += yAxis.GetPixelShift();
    BkScope bk(dc, TRANSPARENT);
    dc.SelectObject(&graph_colors().gridDotPen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    const int g = XPixel(0.0), l = YPixel(0.0);
    dc.MoveTo(g, face.top);
    dc.LineTo(g, face.bottom);
    dc.MoveTo(face.left, l);
    dc.LineTo(face.right, l);
    xAxis.UpdateTicks(dc);
    for (const TickLabel& t : xAxis.Ticks().GetLabels()) {
        if (t.pixel <= r0) continue;
        const int r = t.pixel - r0;
        dc.Ellipse(g - r, l - r, g + r, l + r);
    }
    if (oldBrush != nullptr) dc.SelectObject(static_cast<CBrush*>(oldBrush));
}

// --- cursors and markers

void SignalWindowDynamic::DrawVerticalMarker(CDC& dc, double x) const {
    const int d = XPixel(x);
    if (!XInside(d)) return;
    BkScope bk(dc, TRANSPARENT);
    dc.MoveTo(d, plotRect.bottom);
    dc.LineTo(d, plotRect.top);
}

void SignalWindowDynamic::DrawMarkerWithPen(CDC& dc, CPen* pen, double x) const {
    PenScope p(dc, pen);
    DrawVerticalMarker(dc, x);
}

namespace {

// A pixel of the plot's own ground: the background, the grid, or a blend of the two (the
// smoothed edge of a grid line).
bool is_plot_ground(COLORREF c, COLORREF background, COLORREF grid) {
    constexpr int kTolerance = 3;
    const int b[3] = {GetRValue(background), GetGValue(background), GetBValue(background)};
    const int g[3] = {GetRValue(grid), GetGValue(grid), GetBValue(grid)};
    const int v[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    int widest = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(g[i] - b[i]) > std::abs(g[widest] - b[widest])) widest = i;
    const int span = g[widest] - b[widest];
    const double t = span == 0 ? 0.0 : std::clamp(double(v[widest] - b[widest]) / span, 0.0, 1.0);
    for (int i = 0; i < 3; ++i)
        if (std::abs(v[i] - (b[i] + t * (g[i] - b[i]))) > kTolerance) return false;
    return true;
}

// The pixels of a curve (or of anything else drawn on the plot) along the cursor's two lines,
// taken before the lines are drawn and put back after them: a cursor on a peak must not hide
// the peak's own column, or the curve looks lower than the read-out.
class CurvePixelsKept {
public:
    CurvePixelsKept(CDC& dc, const CRect& plot, int px, int py) : dc_(dc) {
        if (dc.GetROP2() != R2_COPYPEN || plot.IsRectEmpty()) return;
        const GraphColors& gc = graph_colors();
        auto take = [&](int x, int y) {
            const COLORREF c = dc.GetPixel(x, y);
            if (c != CLR_INVALID && !is_plot_ground(c, gc.background, gc.grid)) kept_.push_back({x, y, c});
        };
        // A band of three columns and rows: where a one-pixel line lands beside its coordinate
        // is the rasteriser's choice.
        for (int x = px - 1; x <= px + 1; ++x)
            if (x >= plot.left && x < plot.right)
                for (int y = plot.top; y < plot.bottom; ++y) take(x, y);
        for (int y = py - 1; y <= py + 1; ++y)
            if (y >= plot.top && y < plot.bottom)
                for (int x = plot.left; x < plot.right; ++x)
                    if (x < px - 1 || x > px + 1) take(x, y);
    }
    ~CurvePixelsKept() {
        for (const Kept& k : kept_)
            if (dc_.GetPixel(k.x, k.y) != k.colour) dc_.SetPixel(k.x, k.y, k.colour);
    }
    CurvePixelsKept(const CurvePixelsKept&) = delete;
    CurvePixelsKept& operator=(const CurvePixelsKept&) = delete;

private:
    struct Kept {
        int x, y;
        COLORREF colour;
    };
    CDC& dc_;
    std::vector<Kept> kept_;
};

// How many pixels inside `r` something other than the plot's ground has drawn on (a curve, a
// marker): the cost of standing an opaque label there.
// Counting stops once `enough` is passed: a place that already covers more than the best one
// found is out, however much more it covers.
int drawn_pixels_in(CDC& dc, const CRect& r, int enough = INT_MAX) {
    if (dc.GetROP2() != R2_COPYPEN) return 0;
    const GraphColors& gc = graph_colors();
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            if (c != CLR_INVALID && !is_plot_ground(c, gc.background, gc.grid) && ++n > enough) return n;
        }
    return n;
}

}  // namespace

int SignalWindow::TopLeftNoteShiftClearOfCurve(CDC& dc, const CRect& corner) const {
    if (dc.GetROP2() != R2_COPYPEN) return 0;
    const GraphColors& gc = graph_colors();
    // Free columns either side of the note, so that it does not touch the line it moved past.
    constexpr int kFree = 2;
    // Which columns of the note's band (with a pixel below it) something has drawn on.
    const int top = std::max<int>(corner.top, plotRect.top);
    const int bottom = std::min<int>(corner.bottom + 1, plotRect.bottom);
    const int from = std::max<int>(corner.left - kFree, plotRect.left), to = static_cast<int>(plotRect.right);
    if (to <= from || bottom <= top) return 0;
    // Whether something has drawn on column x of the band; read column by column as the search
    // walks right, so that a free corner costs only its own columns.
    const auto busy = [&](int x) {
        for (int y = top; y < bottom; ++y) {
            const COLORREF c = dc.GetPixel(x, y);
            if (c != CLR_INVALID && !is_plot_ground(c, gc.background, gc.grid)) return true;
        }
        return false;
    };
    // Further right than the middle it reads as a label of the curve rather than of the axis.
    const int width = static_cast<int>(corner.Width()) + 2 * kFree;
    const int last = static_cast<int>(plotRect.left + plotRect.Width() / 2 - corner.left);
    int run = 0;
    for (int x = from; x < to; ++x) {
        // The shift that puts the free run ending at x around the note.
        const int shift = x - width + 1 + kFree - corner.left;
        if (shift > last) break;
        run = busy(x) ? 0 : run + 1;
        if (run >= width && shift >= 0) return shift;
    }
    return 0;
}

void SignalWindow::DrawXUnitClearOfCurve(CDC& dc, const CString& text, const CRect& corner) const {
    if (text.IsEmpty()) return;
    const CSize s = dc.GetTextExtent(text);
    const int right = corner.right - 1;
    int bottom = corner.bottom - 1;
    // Up to the plot's middle: higher, a unit reads as a label of the curve rather than of the axis.
    const int highest = std::max<int>(plotRect.top + s.cy + 1, plotRect.top + plotRect.Height() / 2);
    for (int b = bottom; b >= highest; --b) {
        CRect around(right - s.cx - 1, b - s.cy - 1, right + 1, b + 1);
        CRect inside;
        inside.IntersectRect(&around, &plotRect);
        if (drawn_pixels_in(dc, inside) == 0) {
            bottom = b;
            break;
        }
    }
    const UINT old = dc.SetTextAlign(TA_BOTTOM | TA_RIGHT);
    dc.TextOut(right, bottom, text);
    dc.SetTextAlign(old);
}

void SignalWindowDynamic::DrawCursor(CDC& dc, CPen* pen, double x, double y, bool showX, bool showY) const {
    // The unit noted in the plot's top-left corner stays readable: the cursor's lines stop at its
    // box rather than run through its letters.
    CRect note = TopLeftNoteBox(dc);
    const int saved = note.IsRectEmpty() ? 0 : dc.SaveDC();
    if (saved != 0) {
        note.InflateRect(1, 1);
        dc.ExcludeClipRect(&note);
    }
    {
        const int py = YPixel(y);
        CurvePixelsKept keep(dc, plotRect, XPixel(x), py);
        PenScope p(dc, pen);
        DrawVerticalMarker(dc, x);
        BkScope bk(dc, TRANSPARENT);
        dc.MoveTo(plotRect.left, py);
        dc.LineTo(plotRect.right, py);
    }
    if (saved != 0) dc.RestoreDC(saved);
    DrawCursorLabel(dc, x, y, showX, showY);
}

void SignalWindowDynamic::DrawCursorLabel(CDC& dc, double x, double y, bool showX, bool showY) const {
    if (!showX && !showY) return;
    BkScope bk(dc, OPAQUE);
    const COLORREF oldColour = dc.SetTextColor(graph_colors().textSelected);
    CFont* oldFont = dc.SelectObject(&theme::fontDialog);
    const int px = XPixel(x), py = YPixel(y);
    CString t1, t2;
    // An axis with a value creator of its own (degrees from tacho marks) labels in its scale.
    const AxisTicks& ticks = xAxis.Ticks();
    if (showX)
        t1 = format_value_4(x >= FLT_MAX                  ? x
                            : ticks.GetCreator() != nullptr ? ticks.CreatorValue(x)
                                                            : xAxis.DisplayChain().Apply(x));
    if (showY) t2 = format_status_value(yAxis.DisplayChain().Apply(y));
    const CSize s1 = t1.IsEmpty() ? CSize(0, 0) : dc.GetTextExtent(t1);
    const CSize s2 = t2.IsEmpty() ? CSize(0, 0) : dc.GetTextExtent(t2);
    const int h1 = showX ? static_cast<int>(s1.cy) : 0, h2 = static_cast<int>(s2.cy);
    // The label stands in one of the quarters the two cursor lines make, a little apart from
    // both: right of the vertical line (left of it near the right edge), above the horizontal
    // one (below it near the top), so neither line runs through or along its texts.
    constexpr int kGap = 2;
    const int labelW = static_cast<int>(std::max(s1.cx, s2.cx)), labelH = h1 + (showY ? h2 : 0);
    // Of the quarters it fits in, it takes the one the curve leaves most free (right and above
    // first where they tie): an opaque label over the curve hides the very part the cursor is
    // on, a crest or a steep flank.
    bool right = plotRect.right >= px + 1 + kGap + labelW;
    int tx = right ? px + 1 + kGap : px - kGap;
    int t = py - kGap - labelH;
    if (t < plotRect.top) t = py + 1 + kGap;
    {
        // Where every corner covers some of it (a cursor on a crest at the plot's top leaves one
        // corner, on the flank down from it), the label slides away from the cursor along one
        // of its lines, in quarters of its size up to twice that, and stays beside that line.
        int best = -1;
        for (int slide = 0; slide <= 8 && best != 0; ++slide)
            for (const bool alongX : {true, false}) {
                if (slide == 0 && !alongX) continue;
                const int dx = alongX ? labelW * slide / 4 : 0, dy = alongX ? 0 : labelH * slide / 4;
                for (const bool r : {true, false})
                    for (const bool above : {true, false}) {
                        const int cx = r ? px + 1 + kGap + dx : px - kGap - dx;
                        const int ct = above ? py - kGap - labelH - dy : py + 1 + kGap + dy;
                        const CRect box =
                            r ? CRect(cx, ct, cx + labelW, ct + labelH) : CRect(cx - labelW, ct, cx, ct + labelH);
                        if (box.left < plotRect.left || box.right > plotRect.right || box.top < plotRect.top ||
                            box.bottom > plotRect.bottom)
                            continue;
                        CRect around = box;
                        around.InflateRect(1, 1);
                        CRect inside;
                        inside.IntersectRect(&around, &plotRect);
                        const int cost = drawn_pixels_in(dc, inside, best < 0 ? INT_MAX : best);
                        if (best < 0 || cost < best) {
                            best = cost;
                            right = r;
                            tx = cx;
                            t = ct;
                        }
                    }
            }
    }
    t = std::max<int>(plotRect.top, std::min<int>(t, plotRect.bottom - labelH));
    // The unit in the plot's top-left corner is drawn after the cursor, over a label there. A
    // label that would run into it goes just below it; where the plot is too low for that,
    // just right of it; where neither fits, as far below it as the plot allows.
    CRect keepOut = TopLeftNoteBox(dc);
    if (!keepOut.IsRectEmpty()) {
        keepOut.right += kNoteGap;
        const int w = static_cast<int>(std::max(s1.cx, s2.cx)), h = h1 + h2;
        const CRect label = right ? CRect(tx, t, tx + w, t + h) : CRect(tx - w, t, tx, t + h);
        CRect overlap;
        if (overlap.IntersectRect(&label, &keepOut)) {
            if (keepOut.bottom + h <= plotRect.bottom) {
                t = keepOut.bottom;
            } else if (keepOut.right + w <= plotRect.right) {
                right = true;
                tx = keepOut.right;
            } else {
                t = std::max<int>(plotRect.top, std::min<int>(keepOut.bottom, plotRect.bottom - h));
            }
        }
    }
    const UINT oldAlign = dc.SetTextAlign(right ? TA_LEFT | TA_TOP : TA_RIGHT | TA_TOP);
    if (!t1.IsEmpty()) dc.TextOut(tx, t, t1);
    if (!t2.IsEmpty()) dc.TextOut(tx, t + h1, t2);
    dc.SetTextAlign(oldAlign);
    dc.SelectObject(oldFont);
    dc.SetTextColor(oldColour);
}

void SignalWindowDynamic::DrawHarmonicLines(CDC& dc, CPen* pen, double base, double step, int count) const {
    PenScope p(dc, pen);
    {
        BkScope bk(dc, TRANSPARENT);
        for (int n = 1; n <= count; ++n) {
            const int d = XPixel(base + n * step);
            if (!XInside(d)) continue;
            dc.MoveTo(d, plotRect.bottom);
            dc.LineTo(d, plotRect.top);
        }
    }
    for (int n = 1; n <= count; ++n) DrawVerticalMarker(dc, base - n * step);
}

void SignalWindowDynamic::DrawHorizontalLine(CDC& dc, double y) const {
    BkScope bk(dc, TRANSPARENT);
    const int py = YPixel(y);
    dc.MoveTo(plotRect.left, py);
    dc.LineTo(plotRect.right, py);
}

void SignalWindowDynamic::DrawHorizontalLineWithPen(CDC& dc, CPen* pen, double y) const {
    PenScope p(dc, pen);
    DrawHorizontalLine(dc, y);
}

void SignalWindowDynamic::DrawLevelLineWithPen(CDC& dc, CPen* pen, double y) const {
    PenScope p(dc, pen);
    const int py = YPixel(y);
    dc.MoveTo(plotRect.left, py);
    dc.LineTo(plotRect.right, py);
}

void SignalWindowDynamic::DrawXorLevelLine(CDC& dc, double y, COLORREF colour) const {
    const COLORREF c = (colour ^ graph_colors().background) & 0xFFFFFF;
    CPen pen(PS_SOLID, 1, c);
    PenScope p(dc, &pen);
    const int rop = dc.SetROP2(R2_XORPEN);
    const int py = YPixel(y) - yAxis.GetPixelShift();
    dc.MoveTo(plotRect.left, py);
    dc.LineTo(plotRect.right, py);
    dc.SetROP2(rop);
}

void SignalWindowProporcional::DrawAxisLevelTick(CDC& dc, CPen* pen, double y) const {
    PenScope p(dc, pen);
    const int py = YPixel(y);
    dc.MoveTo(plotRect.left - 5, py);
    dc.LineTo(plotRect.left + 10, py);
}

void SignalWindowDynamic::DrawCrossLines(CDC& dc, double x, double y1, double y2) const {
    PenScope p(dc, &graph_colors().cursorPen);
    const int d = XPixel(x);
    dc.MoveTo(d, plotRect.bottom);
    dc.LineTo(d, plotRect.top);
    for (double y : {y1, y2}) {
        const int py = YPixel(y);
        dc.MoveTo(plotRect.left, py);
        dc.LineTo(plotRect.right, py);
    }
}

void SignalWindowDynamic::DrawMarkerLabel(CDC& dc, double x, const CString& name, bool showValue,
                                          bool belowFirstRow, int level) const {
    GraphColors& gc = graph_colors();
    const COLORREF oldColour = dc.SetTextColor(gc.faultFreqs);
    CPen* oldPen = dc.SelectObject(&gc.faultFreqsDotPen);
    CFont* oldFont = dc.SelectObject(&theme::fontSmall);
    // On the plot's own ground: a cursor or grid line drawn before runs behind the name, not through it.
    BkScope bk(dc, OPAQUE);
    const COLORREF oldBk = dc.SetBkColor(gc.background);
    const UINT oldAlign = dc.SetTextAlign(TA_CENTER | TA_TOP);
    const int g = XPixel(x);
    // A level holds a name and a value line.
    const int row = static_cast<int>(dc.GetTextExtent(CString(L"X")).cy);
    int h = plotRect.top + (belowFirstRow ? lineHeight : 0) + level * 2 * row;
    dc.TextOut(g, h, name);
    h += static_cast<int>(dc.GetTextExtent(name).cy);
    if (showValue) {
        CString v;
        v.Format(L"%.1f", xAxis.DisplayChain().Apply(x));
        dc.SelectObject(&theme::fontSmallBold);
        dc.TextOut(g, h, v);
        h += static_cast<int>(dc.GetTextExtent(v).cy);
    }
    utils::draw_line_with_pen(dc, utils::SmoothPen{gc.faultFreqs, 150, 1.0f, true}, POINT{g, plotRect.bottom},
                              POINT{g, h});
    dc.SetTextAlign(oldAlign);
    dc.SetBkColor(oldBk);
    dc.SelectObject(oldFont);
    dc.SelectObject(oldPen);
    dc.SetTextColor(oldColour);
}

void SignalWindowDynamic::DrawTriangleMarker(CDC& dc, double x) const {
    const int c = XPixel(static_cast<double>(static_cast<long long>(x + 0.5)));
    const POINT pts[3] = {{c - 3, plotRect.bottom + 7}, {c, plotRect.bottom + 2}, {c + 3, plotRect.bottom + 7}};
    dc.Polygon(pts, 3);
}

void SignalWindowDynamic::DrawTopTick(CDC& dc, int index) const {
    PenScope p(dc, &graph_colors().triggerPen);
    const int x = XPixel(index);
    dc.MoveTo(x, plotRect.top + 1);
    dc.LineTo(x, plotRect.top + 24);
}

void SignalWindowDynamic::DrawFlagTicks(CDC& dc, CPen* pen, const std::uint8_t* flags, int first, int last) const {
    if (flags == nullptr) return;
    PenScope p(dc, pen);
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    measure.SelectObject(&theme::fontSmall);
    const int y0 = plotRect.top + 1, y1 = plotRect.top + text_height(measure) * 3 / 2;
    int previous = INT32_MIN;
    for (int i = first; i <= last; ++i) {
        if (flags[i] != 1) continue;
        const int x = XPixel(i);
        if (x == previous) continue;
        previous = x;
        dc.MoveTo(x, y0);
        dc.LineTo(x, y1);
    }
}

void SignalWindowDynamic::DrawExponentialWindow(CDC& dc, double start, double decayPoint, double end) const {
    PenScope p(dc, &graph_colors().cursorPen);
    int i = XPixel(start);
    const int h = XPixel(decayPoint), e = XPixel(end);
    const int u = std::min(YPixel(0.0), static_cast<int>(plotRect.bottom));
    const int v = (plotRect.top - u) * 80 / 100;
    dc.MoveTo(i, u);
    dc.LineTo(i, u + v);
    if (u + v >= u || u + v <= 0) return;
    double w = -v;
    const double f = std::exp(std::log(0.05) / std::max(h - i, 1));
    while (i < e) {
        w *= f;
        ++i;
        dc.LineTo(i, u - static_cast<int>(w));
    }
}

void SignalWindowDynamic::DrawRectangularWindow(CDC& dc, double start, double end) const {
    PenScope p(dc, &graph_colors().cursorPen);
    const int q = XPixel(start), g = XPixel(end);
    const int m = std::min(YPixel(0.0), static_cast<int>(plotRect.bottom));
    const int o = m + (plotRect.top - m) * 80 / 100;
    dc.MoveTo(q, m);
    dc.LineTo(q, o);
    dc.LineTo(g, o);
    dc.LineTo(g, m);
    dc.LineTo(q, m);
}

void SignalWindowProporcional::DrawBandCursor(CDC& dc, int band, double level, int rightEnd) const {
    const double w = UnitPixelWidth(xAxis);
    const int left = XPixel(band), next = XPixel(static_cast<double>(band) + 1.0);
    const int top = YPixel(level), bottom = YBottomPixel() + 1;
    if (left < next - 1) {
        dc.Rectangle(left, top, next - 1, bottom);
    } else {
        dc.MoveTo(left, top);
        dc.LineTo(left, bottom);
    }
    const int cx = left + static_cast<int>(w) / 2;
    // As a spectrum's cursor on a peak: the bars its lines cross (the selected one's own column
    // and outline included) stay as drawn, the lines run over the ground and the grid only.
    const CRect lines(plotRect.left, plotRect.top, std::max<int>(plotRect.right, rightEnd), plotRect.bottom);
    CurvePixelsKept keep(dc, lines, cx, top);
    PenScope p(dc, &graph_colors().cursorPen);
    dc.MoveTo(xAxis.GetPixelStart() + xAxis.GetPixelShift(), top);
    dc.LineTo(rightEnd, top);
    dc.MoveTo(cx, bottom);
    dc.LineTo(cx, yAxis.GetPixelEnd() + yAxis.GetPixelShift());
}

void SignalWindowProporcional::DrawBandLevelCursor(CDC& dc, int cursorX, double level, int rightEnd) const {
    const int y = YPixel(level);
    const CRect lines(plotRect.left, plotRect.top, std::max<int>(plotRect.right, rightEnd), plotRect.bottom);
    CurvePixelsKept keep(dc, lines, cursorX, y);
    dc.MoveTo(xAxis.GetPixelStart() + xAxis.GetPixelShift(), y);
    dc.LineTo(rightEnd, y);
    dc.MoveTo(cursorX, YBottomPixel() + 1);
    dc.LineTo(cursorX, yAxis.GetPixelEnd());
}

void SignalWindow2D::DrawDot(CDC& dc, double x, double y, int radius, CPen* pen, CBrush* brush) const {
    if (pen != nullptr) dc.SelectObject(pen);
    if (brush != nullptr) dc.SelectObject(brush);
    const POINT p = ValueToPoint(x, y);
    dc.Ellipse(p.x - radius, p.y - radius, p.x + radius, p.y + radius);
}

void SignalWindow2D::DrawVector(CDC& dc, CPen* pen, double x, double y) const {
    if (x >= DBL_MAX || y >= DBL_MAX) return;
    PenScope p(dc, pen);
    dc.MoveTo(ValueToPoint(0.0, 0.0));
    dc.LineTo(ValueToPoint(x, y));
}

void SignalWindow2D::DrawRadialTicks(CDC& dc, CPen* pen, const double* xs, const double* ys,
                                     const std::uint8_t* flags, int first, int last) const {
    if (xs == nullptr || ys == nullptr || flags == nullptr) return;
    if (pen != nullptr) dc.SelectObject(pen);
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    measure.SelectObject(&theme::fontSmall);
    const double L = text_height(measure);
    for (int i = first; i <= last; ++i) {
        if ((flags[i] & 1) == 0) continue;
        const POINT p = ValueToPoint(xs[i], ys[i]);
        const double a = std::atan2(ys[i], xs[i]);
        POINT e{p.x + static_cast<int>(L * std::cos(a)), p.y - static_cast<int>(L * std::sin(a))};
        if (!plotRect.PtInRect(e)) e = POINT{p.x - static_cast<int>(L * std::cos(a)), p.y + static_cast<int>(L * std::sin(a))};
        dc.MoveTo(p);
        dc.LineTo(e);
    }
}

void SignalWindow2D::DrawDirectionArrow(CDC& dc, const double* xs, const double* ys, int count, double rangeMin,
                                        double rangeMax, int length, CPen* pen) const {
    if (xs == nullptr || ys == nullptr || count < 2) return;
    const double threshold = std::fabs(rangeMax - rangeMin) / 10.0;
    const double x0 = xs[0], y0 = ys[0];
    double dx = xs[count - 1] - x0, dy = ys[count - 1] - y0;
    for (int i = 1; i < count; ++i) {
        if (std::hypot(xs[i] - x0, ys[i] - y0) > threshold) {
            dx = xs[i] - x0;
            dy = ys[i] - y0;
            break;
        }
    }
    if (dx == 0.0 && dy == 0.0) return;
    const double a = std::atan2(dy, dx);
    const POINT p = ValueToPoint(x0, y0);
    const POINT tip{p.x + static_cast<int>(length * std::cos(a)), p.y - static_cast<int>(length * std::sin(a))};
    const int l2 = length - length / 5;
    auto barb = [&](double b) {
        return POINT{p.x + static_cast<int>(l2 * std::cos(b)), p.y - static_cast<int>(l2 * std::sin(b))};
    };
    if (pen != nullptr) dc.SelectObject(pen);
    dc.MoveTo(p);
    dc.LineTo(tip);
    dc.LineTo(barb(a - 0.2));
    dc.MoveTo(tip);
    dc.LineTo(barb(a + 0.2));
}

void SignalWindowCircular::DrawRadiusLine(CDC& dc, CPen* pen, double value, double angle) const {
    if (pen != nullptr) dc.SelectObject(pen);
    const double r = RawPixel(yAxis, value);
    dc.MoveTo(centreX, centreY);
    dc.LineTo(centreX + round_pixel(r * std::cos(angle)), centreY - round_pixel(r * std::sin(angle)));
}

void SignalWindowCircular::DrawRimTicks(CDC& dc, CPen* pen, const std::uint8_t* flags, const double* angles,
                                        int first, int last) const {
    if (flags == nullptr || angles == nullptr) return;
    if (pen != nullptr) dc.SelectObject(pen);
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    measure.SelectObject(&theme::fontSmall);
    const int inner = outerRadius - text_height(measure);
    for (int i = first; i <= last; ++i) {
        if ((flags[i] & 1) == 0) continue;
        const double c = std::cos(angles[i]), s = std::sin(angles[i]);
        dc.MoveTo(centreX + round_pixel(outerRadius * c), centreY - round_pixel(outerRadius * s));
        dc.LineTo(centreX + round_pixel(inner * c), centreY - round_pixel(inner * s));
    }
}

void SignalWindowFlat::DrawFlatCursorX(CDC& dc, int index) const {
    const int d = XPixel(index);
    if (!XInside(d)) return;
    static CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    PenScope p(dc, &black);
    dc.MoveTo(d, plotRect.top);
    dc.LineTo(d, plotRect.bottom);
}

void SignalWindowFlat::DrawFlatCursorY(CDC& dc, double depthValue) const {
    const int d = YPixel(depthValue);
    const int a = yAxis.GetPixelStart() + yAxis.GetPixelShift(), b = yAxis.GetPixelEnd() + yAxis.GetPixelShift();
    if (d < std::min(a, b) || d > std::max(a, b)) return;
    static CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    PenScope p(dc, &black);
    dc.MoveTo(plotRect.left, d);
    dc.LineTo(plotRect.right, d);
}

// --- octave band axis

void SignalWindowProporcional::MakeBandTicks(std::vector<TickLabel>& ticks, CDC& dc, const double* frequencies,
                                             int count, int first, int last, int fraction) const {
    ticks.clear();
    if (frequencies == nullptr || count <= 0) return;
    CFont* old = dc.SelectObject(&theme::fontSmall);
    const int half = static_cast<int>(UnitPixelWidth(xAxis)) / 2;
    const int digitWidth = static_cast<int>(dc.GetTextExtent(CString(L"888")).cx);
    const int n = digitWidth > 0 ? (xAxis.GetPixelEnd() - xAxis.GetPixelStart()) / digitWidth : 0;
    if (n > 0) {
        int step = GridCount(count / n, fraction);
        while (step < count) {
            int anchor = first;
            if (step != 1) {
                // The band nearest 1 kHz (the lower of two equally near), moved down by whole steps.
                const double* p = std::lower_bound(frequencies, frequencies + count, 1000.0);
                int k = static_cast<int>(p - frequencies);
                if (k >= count) k = count - 1;
                if (k > 0 && std::fabs(frequencies[k - 1] - 1000.0) <= std::fabs(frequencies[k] - 1000.0)) --k;
                anchor = k;
                while (anchor - step >= first) anchor -= step;
                while (anchor < first) anchor += step;
            }
            int previousRight = labelRect.left;
            const int limit = labelRect.right + 1;
            bool overlap = false;
            for (int k = anchor; k <= last && k < count; k += step) {
                const int x = XPixel(k) + half;
                const CString text = FormatBandCentre(frequencies[k], fraction);
                const int w = static_cast<int>(dc.GetTextExtent(text).cx);
                if (x - w / 2 < previousRight) {
                    overlap = true;
                    break;
                }
                previousRight = x + w / 2;
                if (x + w / 2 <= limit) ticks.push_back(TickLabel{text, x, x, false});
            }
            if (!overlap) break;
            ticks.clear();
            step = GridCount(step, fraction);
        }
    }
    if (old != nullptr) dc.SelectObject(old);
}

void SignalWindowProporcional::DrawBandXAxis(CDC& dc, const std::vector<TickLabel>& ticks, int rightEnd,
                                             const ExtraTick& extra1, const ExtraTick& extra2) const {
    AxisState s(dc, TA_CENTER | TA_TOP);
    const int b = plotRect.bottom + 1;
    dc.MoveTo(xAxis.GetPixelStart() + xAxis.GetPixelShift() - 2, b);
    dc.LineTo(rightEnd, b);
    for (const TickLabel& t : ticks) {
        dc.MoveTo(t.pixel, b);
        dc.LineTo(t.pixel, b + 5);
        dc.TextOut(t.pos, b + 5, t.text);
    }
    for (const ExtraTick* e : {&extra1, &extra2}) {
        if (e->x <= 0) continue;
        dc.MoveTo(e->x, b);
        dc.LineTo(e->x, b + 5);
        dc.TextOut(e->x, b + 5, e->text);
    }
}
