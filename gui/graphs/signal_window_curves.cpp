// Curves and bars of the signal windows. Long signals are drawn column by
// column: a few line-tos per pixel column however many samples fall into it.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "gui/framework/point_reduction.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/limits_checker.h"
#include "gui/graphs/signal_window.h"
#include "host/simd_extremes.h"

namespace {

// Selects a pen and a brush for the scope of a drawing and puts the old ones back.
struct Selected {
    CDC& dc;
    CPen* oldPen = nullptr;
    CBrush* oldBrush = nullptr;
    bool pen = false, brush = false;
    Selected(CDC& d, CPen* p, CBrush* b) : dc(d) {
        if (p != nullptr) {
            oldPen = dc.SelectObject(p);
            pen = true;
        }
        if (b != nullptr) {
            oldBrush = dc.SelectObject(b);
            brush = true;
        }
    }
    ~Selected() {
        if (pen && oldPen != nullptr) dc.SelectObject(oldPen);
        if (brush && oldBrush != nullptr) dc.SelectObject(oldBrush);
    }
};

bool missing(double mapped) { return mapped == DBL_MAX; }

// The solid pen and brush of one colour, made once and kept (limit lines and zone dots).
ColourSet& colour_set_of(COLORREF c) {
    static std::map<COLORREF, std::unique_ptr<ColourSet>> sets;
    auto& s = sets[c];
    if (!s) s = std::make_unique<ColourSet>(c);
    return *s;
}

// The project writes alarm colours as colour values ("#0000FF" is red), as
// the alarm definitions of the value displays read them.
COLORREF alarm_colour(const k2210::ProjectAlarm* alarm) {
    if (alarm == nullptr) return graph_colors().reference;
    return static_cast<COLORREF>(alarm->color & 0xFFFFFFu);
}

// A polyline through points [first, last], skipping a point that maps to the
// pixel of the one before it. One Polyline call: a slanted line-to makes and
// strokes a Cairo context of its own, which an orbit of thousands of samples
// pays thousands of times. The current position ends at the last point, as
// line-tos leave it.
template <class PointOf>
void stroke_points(CDC& dc, int first, int last, PointOf point_of) {
    thread_local std::vector<POINT> points;
    points.clear();
    points.reserve(static_cast<std::size_t>(last - first) + 1);
    POINT prev = point_of(first);
    points.push_back(prev);
    for (int i = first + 1; i <= last; ++i) {
        const POINT p = point_of(i);
        if (p.x == prev.x && p.y == prev.y) continue;
        points.push_back(p);
        prev = p;
    }
    if (points.size() >= 2) dc.Polyline(points.data(), static_cast<int>(points.size()));
    dc.MoveTo(prev);
}

}  // namespace

// --- column reduction shared by the value curves and the dense trends

// The same curve as the sample-by-sample loop of DrawColumnReduced for values over a linear index
// axis: a pixel column's samples are found from the map and only its extreme values are mapped
// (rounding a linear map is monotonic, so the extreme pixels belong to the extreme values).
void SignalWindow2D::DrawColumnsLinear(CDC& dc, const AxisMap& mx, const AxisMap& my, const double* ys, int first,
                                       int last, bool startDot) {
    auto px = [&](int i) { return round_pixel(mx.offset + mx.factor * i); };
    auto py = [&](double v) { return round_pixel(my.offset + my.factor * v); };
    int i = first;
    while (i <= last) {
        while (i <= last && ys[i] == DBL_MAX) ++i;
        if (i > last) return;
        int cx = px(i);
        int y = py(ys[i]);
        if (startDot) dc.Ellipse(cx - 3, y - 3, cx + 3, y + 3);
        PolyStart(dc, cx, y);
        int firstY = y;
        bool runOpen = true;
        while (runOpen) {
            // The samples [i, j) of column cx: j estimated from the map, then settled exactly.
            const double edge = std::ceil((cx + 0.5 - mx.offset) / mx.factor);
            long long j = edge > last + 1.0 ? last + 1LL : edge < i + 1.0 ? i + 1LL : static_cast<long long>(edge);
            while (j > i + 1 && px(static_cast<int>(j - 1)) != cx) --j;
            while (j <= last && px(static_cast<int>(j)) == cx) ++j;
            // The column's extremes in lanes; only a column holding a missing sample (or an
            // infinite one) is walked one by one to find where its run ends.
            double vmax = host::simd::max_of(ys, i + 1, j, ys[i]);
            double vmin = ys[i];
            long long k = j;
            if (vmax >= DBL_MAX) {
                vmax = ys[i];
                for (k = i + 1; k < j; ++k) {
                    const double v = ys[k];
                    if (v == DBL_MAX) break;
                    vmin = std::min(vmin, v);
                    vmax = std::max(vmax, v);
                }
            } else {
                vmin = host::simd::min_of(ys, i + 1, j, ys[i]);
            }
            const int a = py(vmin), b = py(vmax);
            const int lo = std::min(a, b), hi = std::max(a, b);
            const int lastY = py(ys[k - 1]);
            if (lo != firstY) PolyTo(cx, lo);
            if (hi != lo) PolyTo(cx, hi);
            if (k < j || k > last || ys[k] == DBL_MAX) {
                // A missing sample or the end closes the run (the column's last value is not
                // revisited, as in the sample loop).
                PolyFlush(dc);
                i = static_cast<int>(k) + 1;
                runOpen = false;
                break;
            }
            if (lastY != hi) PolyTo(cx, lastY);
            i = static_cast<int>(k);
            cx = px(i);
            y = py(ys[i]);
            PolyTo(cx, y);
            firstY = y;
        }
    }
}

void SignalWindow2D::DrawColumnReduced(CDC& dc, const double* xs, const double* ys, int first, int last,
                                       bool startDot) {
    const AxisMap mx = MapOf(xAxis), my = MapOf(yAxis);
    if (xs == nullptr && mx.linear && my.linear && mx.factor > 0.0 && my.factor != 0.0) {
        DrawColumnsLinear(dc, mx, my, ys, first, last, startDot);
        return;
    }
    int i = first;
    while (i <= last) {
        // Open a run at the next valid sample.
        double rx = 0.0, ry = 0.0;
        for (; i <= last; ++i) {
            rx = mx(xs != nullptr ? xs[i] : static_cast<double>(i));
            ry = my(ys[i]);
            if (!missing(rx) && !missing(ry)) break;
        }
        if (i > last) return;
        int cx = round_pixel(rx), y = round_pixel(ry);
        int firstY = y, lo = y, hi = y, lastY = y;
        if (startDot) dc.Ellipse(cx - 3, y - 3, cx + 3, y + 3);
        PolyStart(dc, cx, y);
        for (++i; i <= last; ++i) {
            rx = mx(xs != nullptr ? xs[i] : static_cast<double>(i));
            ry = my(ys[i]);
            if (missing(rx) || missing(ry)) break;
            const int x = round_pixel(rx);
            y = round_pixel(ry);
            if (x == cx) {
                lo = std::min(lo, y);
                hi = std::max(hi, y);
                lastY = y;
                continue;
            }
            if (lo != firstY) PolyTo(cx, lo);
            if (hi != lo) PolyTo(cx, hi);
            if (lastY != hi) PolyTo(cx, lastY);
            PolyTo(x, y);
            cx = x;
            firstY = lo = hi = lastY = y;
        }
        if (lo != firstY) PolyTo(cx, lo);
        if (hi != lo) PolyTo(cx, hi);
        PolyFlush(dc);
        ++i;  // past the missing sample
    }
}

void SignalWindowProporcional::DrawValues(CDC& dc, CPen* pen, const double* values, int first, int last) {
    InstallCursorMapper(std::make_unique<Pt2Cursor1D>(*this, values, first, last));
    barsMode = false;
    if (values == nullptr) return;
    Selected s(dc, pen, nullptr);
    if (static_cast<long long>(last) - first > 4LL * plotRect.Width()) {
        DrawColumnReduced(dc, nullptr, values, first, last, false);
        return;
    }
    const AxisMap mx = MapOf(xAxis), my = MapOf(yAxis);
    bool open = false;
    for (int i = first; i <= last; ++i) {
        const double rx = mx(i), ry = my(values[i]);
        if (missing(rx) || missing(ry)) {
            if (open) PolyFlush(dc);
            open = false;
            continue;
        }
        if (open)
            PolyTo(round_pixel(rx), round_pixel(ry));
        else
            PolyStart(dc, round_pixel(rx), round_pixel(ry));
        open = true;
    }
    if (open) PolyFlush(dc);
}

void SignalWindowProporcional::DrawPeakEnvelope(CDC& dc, CPen* pen, const double* values, int first, int last) {
    const AxisMap mx = MapOf(xAxis), my = MapOf(yAxis);
    InstallCursorMapper(std::make_unique<Pt2Cursor1D>(*this, values, first, last));
    barsMode = false;
    if (values == nullptr) return;
    Selected s(dc, pen, nullptr);
    bool open = false;
    int cx = 0, top = 0;
    for (int i = first; i <= last; ++i) {
        const double rx = mx(i), ry = my(values[i]);
        if (missing(rx) || missing(ry)) {
            if (open) dc.LineTo(cx, top);
            open = false;
            continue;
        }
        const int x = round_pixel(rx), y = round_pixel(ry);
        if (!open) {
            dc.MoveTo(x, y);
            cx = x;
            top = y;
            open = true;
        } else if (x == cx) {
            top = std::min(top, y);
        } else {
            dc.LineTo(cx, top);
            cx = x;
            top = y;
        }
    }
    if (open) dc.LineTo(cx, top);
}

void SignalWindowProporcional::DrawStems(CDC& dc, CPen* pen, const double* values, int first, int last) {
    const AxisMap mx = MapOf(xAxis), my = MapOf(yAxis);
    InstallCursorMapper(std::make_unique<Pt2Cursor1D>(*this, values, first, last));
    barsMode = false;
    if (values == nullptr) return;
    Selected s(dc, pen, nullptr);
    const int base = plotRect.bottom;
    if (static_cast<long long>(last) - first > 4LL * plotRect.Width()) {
        bool open = false;
        int cx = 0, top = 0;
        for (int i = first; i <= last; ++i) {
            const double rx = mx(i), ry = my(values[i]);
            if (missing(rx) || missing(ry)) {
                if (open) dc.MoveTo(cx, base), dc.LineTo(cx, top);
                open = false;
                continue;
            }
            const int x = round_pixel(rx), y = round_pixel(ry);
            if (open && x == cx) {
                top = std::min(top, y);
                continue;
            }
            if (open) dc.MoveTo(cx, base), dc.LineTo(cx, top);
            cx = x;
            top = y;
            open = true;
        }
        if (open) dc.MoveTo(cx, base), dc.LineTo(cx, top);
        return;
    }
    for (int i = first; i <= last; ++i) {
        const double rx = mx(i), ry = my(values[i]);
        if (missing(rx) || missing(ry)) continue;
        dc.MoveTo(round_pixel(rx), base);
        dc.LineTo(round_pixel(rx), round_pixel(ry));
    }
}

void SignalWindowProporcional::DrawMinMaxBand(CDC& dc, CPen* pen, const double* mins, const double* maxs, int first,
                                              int last) {
    InstallCursorMapper(std::make_unique<Pt2CursorProporcional>(xAxis));
    barsMode = false;
    if (mins == nullptr || maxs == nullptr || last < first) return;
    Selected s(dc, pen, nullptr);
    const AxisMap mx = MapOf(xAxis), my = MapOf(yAxis);
    if (static_cast<long long>(last) - first > 2LL * plotRect.Width()) {
        DrawBandColumns(dc, mx, my, mins, maxs, first, last);
        return;
    }
    int px = round_pixel(mx(first));
    PolyStart(dc, px, round_pixel(my(mins[first])));
    PolyTo(px, round_pixel(my(maxs[first])));
    for (int i = first + 1; i <= last; ++i) {
        const int x = round_pixel(mx(i));
        PolyTo(x, round_pixel(my(mins[i])));
        PolyTo(x, round_pixel(my(maxs[i])));
    }
    PolyFlush(dc);
}

void SignalWindowProporcional::DrawBandColumns(CDC& dc, const AxisMap& mx, const AxisMap& my, const double* mins,
                                               const double* maxs, int first, int last) {
    // One vertical span per pixel column, from the column's lowest minimum to its highest
    // maximum (the few pixel writes of a column, where a zigzag polyline would stroke long
    // slanted lines); a span that would leave a gap to the column before reaches out to
    // meet it, as the zigzag's step between them would.
    // The spans go out as one PolyPolyline of two-point lines, so the DC writes the columns
    // together; the pen is left at the last span's end, as a line-to would leave it.
    bool prevOpen = false;
    int prevTop = 0, prevBottom = 0;
    poly_.clear();
    auto column = [&](int x, double lo, double hi) {
        const int a = round_pixel(my(lo)), b = round_pixel(my(hi));
        int top = std::min(a, b), bottom = std::max(a, b);
        if (prevOpen) {
            if (top > prevBottom + 1) top = prevBottom + 1;
            if (bottom < prevTop - 1) bottom = prevTop - 1;
        }
        poly_.push_back(POINT{x, top});
        poly_.push_back(POINT{x, bottom + 1});
        prevTop = top;
        prevBottom = bottom;
        prevOpen = true;
    };
    struct Out {
        CDC& dc;
        std::vector<POINT>& points;
        ~Out() {
            if (points.empty()) return;
            const std::vector<DWORD> counts(points.size() / 2, 2);
            dc.PolyPolyline(points.data(), counts.data(), static_cast<int>(counts.size()));
            dc.MoveTo(points.back());
            points.clear();
        }
    } out{dc, poly_};
    if (mx.linear && mx.factor > 0.0) {
        // Columns [i, j): j estimated from the map, then settled exactly (a rounded linear map
        // is monotonic). A later column starts from FLT_MAX and -FLT_MAX, as the sample loop does.
        auto px = [&](long long i) { return round_pixel(mx.offset + mx.factor * static_cast<double>(i)); };
        long long i = first;
        while (i <= last) {
            const int cx = px(i);
            const double edge = std::ceil((cx + 0.5 - mx.offset) / mx.factor);
            long long j = edge > last + 1.0 ? last + 1LL : edge < i + 1.0 ? i + 1LL : static_cast<long long>(edge);
            while (j > i + 1 && px(j - 1) != cx) --j;
            while (j <= last && px(j) == cx) ++j;
            const bool opening = i == first;
            const double lo = host::simd::min_of(mins, opening ? i + 1 : i, j, opening ? mins[i] : FLT_MAX);
            const double hi = host::simd::max_of(maxs, opening ? i + 1 : i, j, opening ? maxs[i] : -FLT_MAX);
            column(cx, lo, hi);
            i = j;
        }
        return;
    }
    int px = round_pixel(mx(first));
    double lo = mins[first], hi = maxs[first];
    for (int i = first + 1; i <= last; ++i) {
        const int x = round_pixel(mx(i));
        if (x > px) {
            column(px, lo, hi);
            lo = FLT_MAX;
            hi = -FLT_MAX;
            px = x;
        }
        lo = std::min(lo, mins[i]);
        hi = std::max(hi, maxs[i]);
    }
    column(px, lo, hi);
}

void SignalWindowProporcional::DrawValuesSmooth(CDC& dc, const utils::SmoothPen& pen, const double* values, int first,
                                                int last) const {
    const AxisMap mx = MapOf(xAxis), my = MapOf(yAxis);
    if (values == nullptr) return;
    PolylineReducer reducer(dc, pen);
    for (int i = first; i <= last; ++i) {
        const double rx = mx(i), ry = my(values[i]);
        if (std::fabs(values[i]) == DBL_MAX || missing(rx) || missing(ry)) {
            reducer.Flush();
            continue;
        }
        reducer.AddPoint(round_pixel(rx), round_pixel(ry));
    }
    reducer.Flush();
}

void SignalWindowProporcional::DrawStemsMasked(CDC& dc, const utils::SmoothPen& pen, const double* values,
                                               const std::uint32_t* skipMask, int first, int last) const {
    const AxisMap mx = MapOf(xAxis), my = MapOf(yAxis);
    if (values == nullptr) return;
    ColumnLineBatcher batcher(dc, pen, plotRect.bottom);
    for (int i = first; i <= last; ++i) {
        if (skipMask != nullptr && i >= 0 && (skipMask[i / 32] >> (i % 32)) & 1u) continue;
        const double rx = mx(i), ry = my(values[i]);
        if (missing(rx) || missing(ry)) continue;
        batcher.AddPoint(round_pixel(rx), round_pixel(ry));
    }
    batcher.Flush();
}

void SignalWindowProporcional::DrawTrendBars(CDC& dc, ColourSet* set, const double* values, int first, int last,
                                             const double* marks1, const double* marks2) {
    InstallCursorMapper(std::make_unique<Pt2Cursor1D>(*this, values, first, last));
    barsMode = false;
    // The colour set's pen and brush stay selected: the trend graph draws on with them.
    if (set != nullptr) {
        dc.SelectObject(&set->brush);
        dc.SelectObject(&set->pen);
    }
    if (values == nullptr) return;
    GraphColors& gc = graph_colors();
    const int w = plotRect.Width() / 80;
    const int b = YPixel(0.0);
    for (int i = first; i <= last; ++i) {
        const int x = XPixel(i == 0 ? 0.5 : static_cast<double>(i));
        if (values[i] >= DBL_MAX) {
            CPen cross(PS_SOLID, 2, gc.undefinedValue);
            CPen* old = dc.SelectObject(&cross);
            const int h = w / 2;
            const int y = b + h > plotRect.bottom ? plotRect.bottom - w : b;
            dc.MoveTo(x - h, y - h);
            dc.LineTo(x + h, y + h);
            dc.MoveTo(x - h, y + h);
            dc.LineTo(x + h, y - h);
            dc.SelectObject(old);
            continue;
        }
        const int y = YPixel(values[i]);
        dc.Rectangle(x - w, std::min(b, y), x + w, std::max(b, y) + 1);
        if (marks1 != nullptr || marks2 != nullptr) {
            CPen* old = dc.SelectObject(&gc.signalGeneral.pen);
            if (marks1 != nullptr) {
                const int m = YPixel(marks1[i]);
                if (m != y) {
                    if (m == b)
                        dc.Rectangle(x - w + 1, m - 1, x + w - 1, m + 1);
                    else
                        dc.Rectangle(x - w + 1, m, x + w - 1, m + 2);
                }
            }
            if (marks2 != nullptr) {
                const int m = YPixel(marks2[i]);
                if (m != y) dc.Rectangle(x - w + 1, m, x + w - 1, m - 2);
            }
            dc.SelectObject(old);
        }
    }
}

void SignalWindowProporcional::DrawOctaveBars(CDC& dc, const double* values, int first, int last) {
    InstallCursorMapper(std::make_unique<Pt2CursorOctBars>(xAxis));
    barsMode = true;
    if (values == nullptr) return;
    int left = XPixel(first);
    const int bottom = YBottomPixel() + 1;
    for (int i = first; i <= last; ++i) {
        const int right = XPixel(static_cast<double>(i) + 1.0);
        const int top = YPixel(values[i]);
        dc.Rectangle(left, top, right - left > 9 ? right - 1 : right, bottom);
        left = right;
    }
}

void SignalWindowProporcional::DrawIndexedBars(CDC& dc, const std::map<int, double>& bars, int first, int last,
                                               bool increasing) {
    InstallCursorMapper(std::make_unique<Pt2CursorOctBars>(xAxis));
    barsMode = true;
    const int bottom = YBottomPixel() + 1;
    for (const auto& [k, v] : bars) {
        if (k < first || k > last) continue;
        const int left = XPixel(k), next = XPixel(static_cast<double>(k) + 1.0);
        const int right = increasing ? std::max(next - 1, left + 1) : std::min(left - 1, next + 1);
        const int top = std::min(YPixel(v), bottom - 3);
        dc.Rectangle(left, top, right, bottom);
    }
}

void SignalWindowDynamic::DrawBar(CDC& dc, const CRect& xRange, double value) const {
    dc.Rectangle(xRange.left, YPixel(value), xRange.right, YBottomPixel() + 1);
}

void SignalWindowDynamic::DrawBarTop(CDC& dc, int x1, int x2, double value) const {
    const int y = YPixel(value);
    dc.MoveTo(x1, y);
    dc.LineTo(x1 == x2 ? x2 + 2 : x2 + 1, y);
}

void SignalWindowDynamic::DrawBandLevels(CDC& dc, const double* values, int first, int last) const {
    if (values == nullptr) return;
    int left = XPixel(first);
    for (int i = first; i <= last; ++i) {
        const int right = XPixel(static_cast<double>(i) + 1.0) - 1;
        const int y = YPixel(values[i]);
        dc.MoveTo(left, y);
        dc.LineTo(left == right ? right + 2 : right + 1, y);
        left = right + 1;
    }
}

// --- x-y curves

void SignalWindow2D::DrawXY(CDC& dc, CPen* pen, const double* xs, const double* ys, int first, int last) {
    InstallCursorMapper(std::make_unique<Pt2Cursor2D>(*this, xs, ys, first, last));
    if (xs == nullptr || ys == nullptr || last < first) return;
    if (pen != nullptr) dc.SelectObject(pen);  // left selected for the graph's markers
    stroke_points(dc, first, last, [&](int i) { return ValueToPoint(xs[i], ys[i]); });
}

void SignalWindowCircular::DrawPolarCurve(CDC& dc, CPen* pen, const double* radii, const double* angles, int first,
                                          int last) {
    InstallCursorMapper(std::make_unique<Pt2Cursor2D>(*this, radii, angles, first, last));
    if (radii == nullptr || angles == nullptr || last < first) return;
    if (pen != nullptr) dc.SelectObject(pen);  // left selected for the graph's markers
    stroke_points(dc, first, last, [&](int i) { return ValueToPoint(radii[i], angles[i]); });
}

void SignalWindow2D::DrawXYDotted(CDC& dc, ColourSet& set, const double* xs, const double* ys, int first, int last,
                                  bool dotsWanted) {
    InstallCursorMapper(std::make_unique<Pt2Cursor2D>(*this, xs, ys, first, last));
    if (xs == nullptr || ys == nullptr) return;
    Selected s(dc, &set.pen, &set.brush);
    const bool dots =
        dotsWanted && static_cast<long long>(last) - first < std::abs(xAxis.GetPixelEnd() - xAxis.GetPixelStart()) / 2;
    bool open = false;
    for (int i = first; i <= last; ++i) {
        const double rx = RawPixel(xAxis, xs[i]), ry = RawPixel(yAxis, ys[i]);
        if (missing(rx) || missing(ry)) {
            open = false;
            continue;
        }
        const int x = round_pixel(rx), y = round_pixel(ry);
        if (!open) {
            dc.MoveTo(x, y);
            dc.Ellipse(x - 3, y - 3, x + 3, y + 3);
            dc.MoveTo(x, y);
            open = true;
            continue;
        }
        dc.LineTo(x, y);
        if (dots) {
            dc.Ellipse(x - 3, y - 3, x + 3, y + 3);
            dc.MoveTo(x, y);
        }
    }
}

void SignalWindow2D::DrawTrendXY(CDC& dc, ColourSet& set, const double* xs, const double* ys, int first, int last,
                                 bool dotEveryReading, const LimitsChecker* limits, const double* speeds) {
    InstallCursorMapper(std::make_unique<Pt2Cursor2D>(*this, xs, ys, first, last));
    Selected s(dc, &set.pen, &set.brush);
    if (limits != nullptr) {
        for (const auto& [level, alarm] : limits->LimitList()) {
            dc.SelectObject(&colour_set_of(alarm_colour(alarm)).pen);
            const int y = YPixel(level);
            dc.MoveTo(plotRect.left, y);
            dc.LineTo(plotRect.right, y);
        }
        dc.SelectObject(&set.pen);
    }
    if (xs == nullptr || ys == nullptr) return;
    if (plotRect.Width() < static_cast<long long>(last) - first) {
        DrawColumnReduced(dc, xs, ys, first, last, true);
        return;
    }
    bool open = false;
    for (int i = first; i <= last; ++i) {
        const double rx = RawPixel(xAxis, xs[i]), ry = RawPixel(yAxis, ys[i]);
        if (missing(rx) || missing(ry)) {
            open = false;
            continue;
        }
        if (open)
            dc.LineTo(round_pixel(rx), round_pixel(ry));
        else
            dc.MoveTo(round_pixel(rx), round_pixel(ry));
        open = true;
    }
    bool firstDot = true;
    for (int i = first; i <= last; ++i) {
        const double rx = RawPixel(xAxis, xs[i]), ry = RawPixel(yAxis, ys[i]);
        if (missing(rx) || missing(ry)) continue;
        if (!firstDot && !dotEveryReading) break;
        firstDot = false;
        if (limits != nullptr) {
            const AlarmLevelRecord zone = limits->Evaluate(ys[i], speeds != nullptr ? speeds[i] : 0.0);
            dc.SelectObject(zone.alarm != nullptr ? &colour_set_of(alarm_colour(zone.alarm)).brush : &set.brush);
        }
        const int x = round_pixel(rx), y = round_pixel(ry);
        dc.Ellipse(x - 5, y - 5, x + 5, y + 5);
    }
}

void SignalWindow2D::DrawMarkedPoints(CDC& dc, CBrush* brush, CPen* pen, const double* xs, const double* ys,
                                      const std::uint8_t* flags, int first, int last) {
    InstallCursorMapper(std::make_unique<Pt2Cursor2D>(*this, xs, ys, first, last));
    if (xs == nullptr || ys == nullptr || flags == nullptr) return;
    Selected s(dc, pen, brush);
    int i = first;
    while (i <= last && flags[i] == 0) ++i;
    if (i > last) return;
    double rx = RawPixel(xAxis, xs[i]), ry = RawPixel(yAxis, ys[i]);
    int x = missing(rx) ? plotRect.left : round_pixel(rx), y = missing(ry) ? plotRect.bottom : round_pixel(ry);
    dc.MoveTo(x, y);
    dc.Ellipse(x - 5, y - 5, x + 5, y + 5);
    dc.MoveTo(x, y);
    for (++i; i <= last; ++i) {
        rx = RawPixel(xAxis, xs[i]);
        ry = RawPixel(yAxis, ys[i]);
        if (!missing(rx)) x = round_pixel(rx);
        if (!missing(ry)) y = round_pixel(ry);
        if (flags[i] == 0) continue;
        dc.LineTo(x, y);
        dc.Ellipse(x - 5, y - 5, x + 5, y + 5);
        dc.MoveTo(x, y);
    }
}
