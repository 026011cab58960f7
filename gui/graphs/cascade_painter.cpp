// Cascades of stored spectra: the 3-D silhouettes with their XOR slice at the
// cursor, and the flat colour rows with their colour bar. Both reduce a line
// to one point or one cell per pixel column, so the cost follows the plot size
// and not the line length.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gui/framework/ui_helpers.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/axis_ticks.h"
#include "gui/graphs/colour_scale.h"
#include "gui/graphs/signal_window.h"
#include "host/simd_extremes.h"
#include "platform/format/date_format.h"

namespace {

TRIVERTEX vertex(LONG x, LONG y, COLORREF c) {
    TRIVERTEX v;
    v.x = x;
    v.y = y;
    v.Red = static_cast<COLOR16>(GetRValue(c) << 8);
    v.Green = static_cast<COLOR16>(GetGValue(c) << 8);
    v.Blue = static_cast<COLOR16>(GetBValue(c) << 8);
    return v;
}

// Six vertical gradient bands (band k from colours[k] at y[k] to colours[k + 1] at y[k + 1])
// filled inside `box` and only inside the polygon, taken by the winding rule.
void gradient_fill_in_polygon(CDC& dc, const POINT* pts, int n, const CRect& box, const int* y,
                              const COLORREF* colours) {
    if (box.Width() <= 0 || box.Height() <= 0 || n < 3) return;
    std::array<TRIVERTEX, 12> vertices;
    std::array<GRADIENT_RECT, 6> bands;
    for (int k = 0; k < 6; ++k) {
        vertices[2 * k] = vertex(box.left, y[k], colours[k]);
        vertices[2 * k + 1] = vertex(box.right, y[k + 1], colours[k + 1]);
        bands[k].UpperLeft = static_cast<ULONG>(2 * k);
        bands[k].LowerRight = static_cast<ULONG>(2 * k + 1);
    }
    dc.GradientFillInPolygon(pts, n, WINDING, vertices.data(), static_cast<ULONG>(vertices.size()), bands.data(),
                             static_cast<ULONG>(bands.size()));
}

// The slice's wash: a quarter of the cursor colour over what lies behind it.
constexpr BYTE kSliceWashAlpha = 64;

bool in_range(int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// The largest of v[begin, end) that is no missing sample (-DBL_MAX when there is none), as
// std::max over the samples that is_missing_sample lets pass. Long columns go through vector
// lanes (one holding a value at or above the float maximum is walked again one by one); the
// short ones of a line per pixel or two are a plain loop, cheaper than a kernel's call.
double column_largest(const double* v, int begin, int end) {
    auto plain = [&] {
        double largest = -DBL_MAX;
        for (int i = begin; i < end; ++i) {
            const double x = v[i];
            if (!(x >= DBL_MAX || x == static_cast<double>(FLT_MAX))) largest = std::max(largest, x);
        }
        return largest;
    };
    if (end - begin < 16) return plain();
    const double largest = host::simd::max_of(v, begin, end, -DBL_MAX);
    return largest < static_cast<double>(FLT_MAX) ? largest : plain();
}

}  // namespace

// --- 3-D

void SignalWindow3D::PolygonReserve(std::size_t capacity) {
    if (polygon_.size() < capacity) polygon_.assign(capacity, POINT{0, 0});
    polygonCount_ = 0;
}

void SignalWindow3D::DrawCascadeLine(CDC& dc, COLORREF colour, const double* values, int first, int last,
                                     double depth) {
    if (values == nullptr || last < first) return;
    const int z = zAxis.ValueToPixel(depth);
    const int zs = zAxis.GetPixelStart() + zAxis.GetPixelShift(), ze = zAxis.GetPixelEnd() + zAxis.GetPixelShift();
    if (!in_range(z, zs, ze)) return;
    const int sx = static_cast<int>(z * depthStepX), sy = static_cast<int>(z * depthStepY);
    xAxis.SetPixelShift(sx);
    yAxis.SetPixelShift(sy);

    const int left = std::max(xAxis.GetPixelStart() + sx, static_cast<int>(plotRect.left));
    const int right = std::min(static_cast<int>(plotRect.right), xAxis.GetPixelEnd() + sx) + 1;
    const int top = std::max(yAxis.GetPixelEnd() + sy, static_cast<int>(plotRect.top));
    const int bottom = std::min(static_cast<int>(plotRect.bottom) + 1, yAxis.GetPixelStart() + sy + 1);
    if (right <= left || bottom <= top) return;

    PolygonReserve(static_cast<std::size_t>(last - first) + 10);
    auto add = [&](int x, int y) { PolygonAppend(POINT{x, std::clamp(y, top, bottom)}); };
    add(left, bottom);
    if (!lineColumns_.empty() && columnsFirst_ == first && columnsLast_ == last) {
        for (const ColumnRun& r : lineColumns_) {
            const double largest = column_largest(values, r.begin, r.end);
            add(r.x + sx, largest == -DBL_MAX ? bottom : YPixel(largest));
        }
    } else {
        int column = XPixel(first);
        double largest = -DBL_MAX;
        for (int i = first; i <= last; ++i) {
            const int x = XPixel(i);
            if (x > column) {
                add(column, largest == -DBL_MAX ? bottom : YPixel(largest));
                column = x;
                largest = -DBL_MAX;
            }
            if (!is_missing_sample(values[i])) largest = std::max(largest, values[i]);
        }
        add(column, largest == -DBL_MAX ? bottom : YPixel(largest));
    }
    add(right, bottom);

    std::array<COLORREF, 7> c;
    if (colour != 0)
        c.fill(colour);
    else
        c = graph_colors().cascade;
    // Six bands fixed to the face's box: high parts of a line show the top colours.
    const double s = static_cast<double>((bottom - top) / 6);
    int y[7];
    y[0] = top;
    for (int k = 0; k < 5; ++k) y[k + 1] = static_cast<int>(y[k] + s);
    y[6] = bottom;
    gradient_fill_in_polygon(dc, polygon_.data(), static_cast<int>(polygonCount_), CRect(left, top, right, bottom), y,
                             c.data());
}

void SignalWindow3D::BuildLineColumns(int first, int last) {
    lineColumns_.clear();
    columnsFirst_ = first;
    columnsLast_ = last;
    if (last < first) return;
    const int shift = xAxis.GetPixelShift();
    xAxis.SetPixelShift(0);
    // Runs as the silhouette's walk makes them: a line opens a new column only right of the
    // current one.
    ColumnRun run{XPixel(first), first, first};
    for (int i = first; i <= last; ++i) {
        const int x = XPixel(i);
        if (x > run.x) {
            run.end = i;
            lineColumns_.push_back(run);
            run = ColumnRun{x, i, i};
        }
    }
    run.end = last + 1;
    lineColumns_.push_back(run);
    xAxis.SetPixelShift(shift);
}

POINT SignalWindow3D::SlicePoint(int cursor, double value, int z) const {
    const int sx = static_cast<int>(z * depthStepX), sy = static_cast<int>(z * depthStepY);
    const int x = XPixel(cursor) - xAxis.GetPixelShift() + sx;
    int y = YPixel(value) - yAxis.GetPixelShift() + sy;
    const int faceTop = yAxis.GetPixelEnd() + sy, faceBottom = yAxis.GetPixelStart() + sy;
    y = std::clamp(y, std::min(faceTop, faceBottom), std::max(faceTop, faceBottom));
    return POINT{x, y};
}

void SignalWindow3D::DrawSlicePolygon(CDC& dc) {
    if (polygonCount_ < 3) return;
    GraphColors& gc = graph_colors();
    const POINT* pts = polygon_.data();
    const int n = static_cast<int>(polygonCount_);
    CRect box(pts[0].x, pts[0].y, pts[0].x + 1, pts[0].y + 1);
    for (int i = 1; i < n; ++i) {
        box.left = std::min<LONG>(box.left, pts[i].x);
        box.top = std::min<LONG>(box.top, pts[i].y);
        box.right = std::max<LONG>(box.right, pts[i].x + 1);
        box.bottom = std::max<LONG>(box.bottom, pts[i].y + 1);
    }
    // A light wash of the cursor colour inside the slice, within the plot: the lines behind
    // it stay readable (a full fill, or an exclusive-or one, hid them under a large block of
    // colour); its outline in the cursor pen shows the level's path along the depth.
    CRgn slice, inPlot;
    if (slice.CreatePolygonRgn(pts, n, WINDING) && inPlot.CreateRectRgn(0, 0, 0, 0) &&
        inPlot.CombineRgn(&slice, &plotRegion, RGN_AND) != ERROR) {
        CDC wash;
        CBitmap colour;
        const COLORREF c = gc.cascadeCursor;
        const std::uint32_t word = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        if (wash.CreateCompatibleDC(&dc) && colour.CreateBitmap(1, 1, 1, 32, &word)) {
            CBitmap* oldBitmap = wash.SelectObject(&colour);
            const int saved = dc.SaveDC();
            dc.SelectClipRgn(&inPlot);
            BLENDFUNCTION blend;
            blend.SourceConstantAlpha = kSliceWashAlpha;
            dc.AlphaBlend(box.left, box.top, box.Width(), box.Height(), &wash, 0, 0, 1, 1, blend);
            dc.RestoreDC(saved);
            wash.SelectObject(oldBitmap);
        }
    }
    CPen* oldPen = dc.SelectObject(&gc.cascadeCursorPenObj);
    dc.Polyline(pts, n);
    dc.MoveTo(pts[n - 1].x, pts[n - 1].y);
    dc.LineTo(pts[0].x, pts[0].y);  // the floor under the slice
    dc.SelectObject(oldPen);
}

void SignalWindow3D::DrawSliceWithLive(CDC& dc, int cursor, double liveValue, double liveDepth, const double* values,
                                       const double* depths, int count) {
    const double xa = xAxis.GetVisibleMin(), xb = xAxis.GetVisibleMax();
    if (cursor < std::min(xa, xb) || cursor > std::max(xa, xb)) return;
    if (count < 0 || (count > 0 && (values == nullptr || depths == nullptr))) return;
    PolygonReserve(static_cast<std::size_t>(count) + 3);
    const int zs = zAxis.GetPixelStart(), ze = zAxis.GetPixelEnd();
    const bool increasing = zAxis.GetVisibleMax() >= zAxis.GetVisibleMin();
    const int nearZ = increasing ? zs : ze, farZ = increasing ? ze : zs;
    PolygonAppend(SlicePoint(cursor, 0.0, nearZ));
    auto stored = [&](int i) {
        const int z = zAxis.ValueToPixel(depths[i]);
        if (in_range(z, zs, ze)) PolygonAppend(SlicePoint(cursor, values[i], z));
    };
    int i = 0;
    for (; i < count && depths[i] < liveDepth; ++i) stored(i);
    const double za = zAxis.GetVisibleMin(), zb = zAxis.GetVisibleMax();
    if (liveDepth >= std::min(za, zb) && liveDepth <= std::max(za, zb)) {
        PolygonAppend(SlicePoint(cursor, liveValue, zAxis.ValueToPixel(liveDepth)));
        if (i < count && depths[i] == liveDepth) ++i;
    }
    for (; i < count; ++i) stored(i);
    PolygonAppend(SlicePoint(cursor, 0.0, farZ));
    DrawSlicePolygon(dc);
}

void SignalWindow3D::DrawSlice(CDC& dc, int cursor, const double* values, const double* depths, int count) {
    const double xa = xAxis.GetVisibleMin(), xb = xAxis.GetVisibleMax();
    if (cursor < std::min(xa, xb) || cursor > std::max(xa, xb)) return;
    if (count < 0 || (count > 0 && (values == nullptr || depths == nullptr))) return;
    PolygonReserve(static_cast<std::size_t>(count) + 2);
    const int zs = zAxis.GetPixelStart(), ze = zAxis.GetPixelEnd();
    const bool increasing = zAxis.GetVisibleMax() >= zAxis.GetVisibleMin();
    PolygonAppend(SlicePoint(cursor, 0.0, increasing ? zs : ze));
    for (int i = 0; i < count; ++i) {
        const int z = zAxis.ValueToPixel(depths[i]);
        if (in_range(z, zs, ze)) PolygonAppend(SlicePoint(cursor, values[i], z));
    }
    PolygonAppend(SlicePoint(cursor, 0.0, increasing ? ze : zs));
    DrawSlicePolygon(dc);
}

void SignalWindow3D::InstallCascadeMapper(const std::vector<CascadeLine>& lines, const double* live, double liveDepth,
                                          int first, int last) {
    InstallCascadeMapper(std::make_unique<Pt2Cursor2Cascade>(*this, lines, live, liveDepth, first, last));
}

namespace {

// The widest depth label the layout keeps room for: a clock time or a speed.
int depth_label_room() {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&theme::fontSmall);
    const int w = std::max(static_cast<int>(dc.GetTextExtent(format_time(23, 59, 59)).cx),
                           static_cast<int>(dc.GetTextExtent(CString(L"88888.8")).cx));
    dc.SelectObject(old);
    return w;
}

// Clock steps a person counts in: seconds, minutes, hours.
double clock_step(double raw) {
    static constexpr double kSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600,
                                        43200, 86400};
    for (double s : kSteps)
        if (s >= raw) return s;
    return 86400.0 * std::ceil(raw / 86400.0);
}

constexpr int kDepthTick = 4, kDepthGap = 3;

int text_line_height() {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&theme::fontSmall);
    const int h = static_cast<int>(dc.GetTextExtent(CString(L"8")).cy);
    dc.SelectObject(old);
    return std::max(1, h);
}

}  // namespace

int SignalWindow3D::DepthLabelOffset(int lineHeight) const {
    // The edge climbs |depthStepY| / depthStepX pixels a pixel to the right; a label centred on
    // its tick starts where the edge has risen above the label's top, clear of the faces.
    const double rise = depthStepX > 0.0 ? std::fabs(depthStepY) / depthStepX : 1.0;
    const int clear = rise > 0.0 ? static_cast<int>(std::ceil((lineHeight / 2 + 1) / rise)) : 40;
    return std::clamp(clear, kDepthTick + kDepthGap, 40);
}

void SignalWindow3D::LayoutCascade(const CRect& rect, int labelLines, bool axesMargins) {
    Layout3D(rect, labelLines, axesMargins);
    CRect box = rect;
    box.right -= DepthLabelOffset(text_line_height()) + depth_label_room();
    Layout3D(box, labelLines, axesMargins);
    // Captions, labels and the window's region keep the whole rectangle.
    captionRect = rect;
    labelRect = rect;
    windowRegion.DeleteObject();
    windowRegion.CreateRectRgnIndirect(&rect);
}

void SignalWindow3D::DrawDepthAxis(CDC& dc, const CString& unit, double factor, const std::int64_t* clockOrigin) const {
    if (clockOrigin != nullptr || !(factor > 0.0) || !std::isfinite(factor)) factor = 1.0;
    // Ticks are chosen in the labels' units; a label's depth is its value over the factor.
    const double lo = std::min(zAxis.GetVisibleMin(), zAxis.GetVisibleMax()) * factor;
    const double hi = std::max(zAxis.GetVisibleMin(), zAxis.GetVisibleMax()) * factor;
    if (!std::isfinite(lo) || !std::isfinite(hi)) return;
    const int zs = zAxis.GetPixelStart(), ze = zAxis.GetPixelEnd();
    auto edgePoint = [&](int z) {
        return POINT{frontRect.right + static_cast<int>(z * depthStepX), frontRect.bottom + static_cast<int>(z * depthStepY)};
    };
    GraphColors& gc = graph_colors();
    CPen* oldPen = dc.SelectObject(&gc.axesPen);
    const POINT near = edgePoint(std::min(zs, ze)), far = edgePoint(std::max(zs, ze));
    dc.MoveTo(near.x, near.y);
    dc.LineTo(far.x, far.y);

    const int h = std::max(1, static_cast<int>(dc.GetTextExtent(CString(L"8")).cy));
    const int offset = DepthLabelOffset(h);
    const int rise = std::abs(far.y - near.y);
    // Labels one and a half lines apart up the edge.
    const int slots = std::max(1, rise / (h * 3 / 2));
    double step = 0.0;
    const double span = hi - lo;
    if (clockOrigin != nullptr)
        step = clock_step(std::max(span / slots, 1.0));
    else
        step = span > 0.0 ? nice_step_125(span / slots) : 1.0;
    if (!(step > 0.0)) return;
    // Clock labels fall on whole steps of the time of day, the others on whole steps of the value.
    const double originSeconds =
        clockOrigin != nullptr ? static_cast<double>(*clockOrigin) / static_cast<double>(k2210::kFileTimeSecond) : 0.0;
    const double firstValue = std::ceil((originSeconds + lo) / step - 1e-9) * step - originSeconds;
    const int decimals = EffectiveDecimals(step, 6);

    const UINT oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    const int oldBk = dc.SetBkMode(TRANSPARENT);
    const int rightLimit = captionRect.right;
    // The front's frequency labels stand in a row under the box's bottom edge, as DrawXAxisTicks
    // puts them: a depth label near the corner on that row read as the row's next frequency
    // ("1500  20 Hz"), so it gives way as to a crowded label of its own.
    const std::vector<TickLabel>& frontTicks = xAxis.Ticks().GetLabels();
    const int frontTop = frontRect.bottom + 1 + 5;
    auto meetsFront = [&](const CRect& box) {
        if (frontTicks.empty()) return false;
        return box.top < frontTop + h + kDepthGap && box.bottom > frontTop - kDepthGap;
    };
    int lastY = INT32_MAX;  // the y of the label drawn last, walking up the edge
    const int count = span > 0.0 ? static_cast<int>(std::floor(span / step + 1e-9)) + 1 : 1;
    // Walk from the front end up the edge so that a crowded label gives way to the nearer one.
    for (int k = 0; k < count; ++k) {
        const bool forward = zAxis.ValueToPixel(lo / factor) <= zAxis.ValueToPixel(hi / factor);
        const int i = forward ? k : count - 1 - k;
        const double v = span > 0.0 ? firstValue + i * step : lo;
        if (v > hi + step * 1e-9) continue;
        const POINT p = edgePoint(zAxis.ValueToPixel(v / factor));
        CString text;
        if (clockOrigin != nullptr) {
            const auto t = static_cast<std::uint64_t>(std::llround((originSeconds + v) * static_cast<double>(k2210::kFileTimeSecond)));
            FILETIME ft;
            ft.dwLowDateTime = static_cast<DWORD>(t & 0xFFFFFFFFu);
            ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
            text = format_filetime_time(ft);
        } else {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v) < step * 1e-9 ? 0.0 : v);
            text = CString(std::wstring(buf, buf + std::strlen(buf)).c_str());
        }
        const int x = p.x + offset, y = p.y - h / 2;
        if (x + static_cast<int>(dc.GetTextExtent(text).cx) > rightLimit || lastY - y < h) continue;
        const bool withUnit = lastY == INT32_MAX && !unit.IsEmpty();
        const CString written = withUnit ? text + L" " + unit : text;
        if (meetsFront(CRect(x, y, x + static_cast<int>(dc.GetTextExtent(written).cx), y + h))) continue;
        dc.MoveTo(p.x, p.y);
        dc.LineTo(p.x + kDepthTick + 1, p.y);
        dc.TextOut(x, y, text);
        // The unit follows the nearest label, where the faces leave the most room.
        if (lastY == INT32_MAX && !unit.IsEmpty()) {
            const int ux = x + static_cast<int>(dc.GetTextExtent(text + L" ").cx);
            if (ux + static_cast<int>(dc.GetTextExtent(unit).cx) <= rightLimit) dc.TextOut(ux, y, unit);
        }
        lastY = y;
    }
    dc.SetBkMode(oldBk);
    dc.SetTextAlign(oldAlign);
    dc.SelectObject(oldPen);
}

void SignalWindow3D::DrawPolarVector(CDC& dc, CPen* pen, double x, double y, double depth) {
    if (x >= DBL_MAX || y >= DBL_MAX) return;
    SetDepth(depth);
    dc.SelectObject(pen);
    dc.MoveTo(XPixel(0.0), YPixel(0.0));
    dc.LineTo(XPixel(x), YPixel(y));
}

// --- flat

int SignalWindowFlat::FlatColourIndex(double value, double reference, double rangeDb) {
    if (!(value > 0.0) || is_missing_sample(value) || !(reference > 0.0) || !(rangeDb > 0.0)) return 0;
    const double level = 20.0 * std::log10(value / reference);
    if (!std::isfinite(level)) return 0;
    const double index = 256.0 * (level + rangeDb) / rangeDb;
    if (!std::isfinite(index) || index <= 0.0) return 0;
    return index >= 255.0 ? 255 : static_cast<int>(index);
}

void SignalWindowFlat::DrawColourCell(CDC& dc, int x0, int x1, int y0, int y1, int index) {
    create_colour_scale_tools();  // made once; later calls return at once
    index = std::clamp(index, 0, colour_scale::kSize - 1);
    if (x0 == x1 && y0 == y1) {
        dc.SetPixel(x0, y0, colour_scale::colour(index));
    } else if (x0 == x1) {
        dc.SelectObject(colour_scale::pen(index));
        dc.MoveTo(x0, y0);
        dc.LineTo(x0, y1 + 1);
    } else if (y0 == y1) {
        dc.SelectObject(colour_scale::pen(index));
        dc.MoveTo(x0, y0);
        dc.LineTo(x1 + 1, y0);
    } else {
        const CRect r(x0, y0, x1 + 1, y1 + 1);
        dc.FillRect(&r, colour_scale::brush(index));
    }
}

void SignalWindowFlat::InstallFlatMapper(const std::vector<CascadeLine>& lines, int first, int last) {
    InstallCascadeMapper(std::make_unique<Pt2Cursor2Flat>(*this, lines, first, last));
}

void SignalWindowFlat::DrawFlatCascade(CDC& dc, const std::vector<CascadeLine>& lines, const double* depths,
                                       double reference, double rangeDb, int first, int last) {
    create_colour_scale_tools();
    CPen* oldPen = dc.GetCurrentPen();
    CBrush* oldBrush = dc.GetCurrentBrush();

    const int j0 = std::max(first, 1);  // sample 0 of a line is never drawn
    const int n = static_cast<int>(lines.size());
    if (n > 0 && depths != nullptr && last >= j0 && plotRect.Width() > 0) {
        // Each row's cells are one colour from its top to its bottom, so a row is written as one
        // strip of pixels (a word per plot column, from the plot's left edge) stretched to the
        // row's height: the same pixels as cell by cell, in one copy per row.
        const bool oneDepth = depths[0] == depths[n - 1];
        const bool perColumn = plotRect.Width() < last - j0;
        // Up to the plot's right edge, or further where the DC's clip lets cells beyond it show.
        CRect clipBox;
        dc.GetClipBox(&clipBox);
        const int left = plotRect.left;
        const int width = std::max(static_cast<int>(plotRect.Width()) + 1, static_cast<int>(clipBox.right) - left);
        struct Row {
            int top, bottom, right;  // rows top .. bottom and columns left .. right - 1 are drawn
        };
        std::vector<Row> rows;
        rows.reserve(static_cast<std::size_t>(n));
        std::vector<std::uint32_t> strips;
        // Every row shares the x axis: the lines' columns are mapped once, not once per row.
        std::vector<int> xs(static_cast<std::size_t>(last - j0 + 1));
        for (int i = j0; i <= last; ++i) xs[static_cast<std::size_t>(i - j0)] = XPixel(i);
        auto xOf = [&](int i) { return xs[static_cast<std::size_t>(i - j0)]; };
        // Per column: the runs of lines that share one, as the walk below makes them (a line
        // opens a new column only right of the current one).
        struct Run {
            int x, begin, end;
        };
        std::vector<Run> runs;
        if (perColumn) {
            Run run{xOf(j0), j0, j0};
            for (int i = j0; i <= last; ++i) {
                if (xOf(i) > run.x) {
                    run.end = i;
                    runs.push_back(run);
                    run = Run{xOf(i), i, i};
                }
            }
            run.end = last + 1;
            runs.push_back(run);
        }
        int lower = plotRect.bottom;
        for (int k = 0; k < n; ++k) {
            const int upper = oneDepth ? static_cast<int>(plotRect.top) : YPixel(depths[k]);
            if (upper >= lower) continue;
            const int rowTop = upper, rowBottom = lower;
            lower = upper - 1;
            if (rowBottom < plotRect.top || rowTop > plotRect.bottom || lines[k].values == nullptr) continue;
            const double* v = lines[k].values;
            const std::size_t base = strips.size();
            strips.resize(base + static_cast<std::size_t>(width), 0u);
            std::uint32_t* strip = strips.data() + base;
            int prevEnd = left - 1;
            // Cells x0 .. x1; columns right of the strip are outside the clip.
            auto cell = [&](int x0, int x1, int index) {
                const COLORREF c = colour_scale::colour(index);
                const std::uint32_t word = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
                const int a = x0 - left, b = std::min(x1 - left, width - 1);
                if (a <= b) std::fill(strip + a, strip + b + 1, word);
            };
            if (perColumn) {
                for (const Run& r : runs) {
                    if (r.x <= prevEnd) continue;  // left of the strip: no cell
                    cell(prevEnd + 1, r.x, FlatColourIndex(column_largest(v, r.begin, r.end), reference, rangeDb));
                    prevEnd = r.x;
                }
            } else {
                for (int i = j0; i <= last; ++i) {
                    const int x = xOf(i);
                    if (x <= prevEnd) continue;
                    cell(prevEnd + 1, x, FlatColourIndex(v[i], reference, rangeDb));
                    prevEnd = x;
                }
            }
            const int right = std::min(prevEnd + 1, left + width);
            if (right <= left) {
                strips.resize(base);
                continue;
            }
            rows.push_back(Row{rowTop, rowBottom, right});
        }
        if (!rows.empty()) {
            CBitmap bitmap;
            CDC strip;
            if (bitmap.CreateBitmap(width, static_cast<int>(rows.size()), 1, 32, strips.data()) &&
                strip.CreateCompatibleDC(&dc)) {
                CBitmap* oldBitmap = strip.SelectObject(&bitmap);
                const int oldMode = dc.SetStretchBltMode(COLORONCOLOR);
                for (std::size_t k = 0; k < rows.size(); ++k) {
                    const Row& r = rows[k];
                    const int w = r.right - left;
                    dc.StretchBlt(left, r.top, w, r.bottom - r.top + 1, &strip, 0, static_cast<int>(k), w, 1, SRCCOPY);
                }
                dc.SetStretchBltMode(oldMode);
                strip.SelectObject(oldBitmap);
            }
        }
    }

    // The colour bar and its scale, outside the plot's clip; the caller's clip comes back after.
    ClearClip(dc);
    CFont* oldFont = dc.SelectObject(&theme::fontSmall);
    const int labelWidth = 5 + static_cast<int>(dc.GetTextExtent(CString(L"+8888.8")).cx);
    const int barHeight = std::max(0, std::min(static_cast<int>(plotRect.Height()) - 10, theme::workHeight / 2));
    const int barTop = rect_centre_y(plotRect) - barHeight / 2;
    const int barLeft = captionRect.left + labelWidth;
    flatBarRect = CRect(barLeft, barTop, barLeft + colourBarWidth, barTop + barHeight);
    if (barHeight > 0 && colourBarWidth > 0) {
        for (int j = 0; j < barHeight; ++j)
            DrawColourCell(dc, flatBarRect.left, flatBarRect.right - 1, barTop + j, barTop + j,
                           static_cast<int>(256.0 - 256.0 * j / barHeight));
        colourAxis.SetPixelRange(flatBarRect.bottom - 1, flatBarRect.top);
        colourAxis.SetRange(-rangeDb, 0.0);
        colourAxis.SetLabelStyle(4);
        colourAxis.UpdateTicks(dc);
        GraphColors& gc = graph_colors();
        dc.SelectObject(&gc.axesPen);
        const COLORREF oldText = dc.SetTextColor(gc.textNotSelected);
        const int oldBk = dc.SetBkMode(TRANSPARENT);
        DrawYAxisTicks(dc, colourAxis, flatBarRect.left);
        const UINT oldAlign = dc.SetTextAlign(TA_CENTER | TA_TOP);
        dc.TextOut(rect_centre_x(flatBarRect), flatBarRect.bottom + 2, CString(L"[dB]"));
        dc.SetTextAlign(oldAlign);
        dc.SetBkMode(oldBk);
        dc.SetTextColor(oldText);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&flatBarRect);
    }
    dc.SelectObject(oldFont);
    SelectClip(dc);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}
