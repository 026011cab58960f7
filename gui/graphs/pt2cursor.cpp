#include "gui/graphs/pt2cursor.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "gui/graphs/signal_window.h"

bool is_missing_sample(double v) { return v >= DBL_MAX || v == static_cast<double>(FLT_MAX); }

namespace {

// The nearest of the visited points; of equal distances the first one stays.
struct Nearest {
    POINT target;
    long long best = LLONG_MAX;
    bool found = false;
    bool Visit(POINT p) {
        const long long dx = p.x - target.x, dy = p.y - target.y;
        const long long d = dx * dx + dy * dy;
        found = true;
        if (d < best) {
            best = d;
            return true;
        }
        return false;
    }
};

// The physical value under a pixel of an axis; false when the axis has no window.
bool value_at_pixel(const GraphAxis& axis, int pixel, double& value) {
    double display = 0.0;
    if (!axis.PixelToValue(pixel, display)) return false;
    const double v = axis.DisplayChain().ToPhysical(display);
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

int index_of(double v) {
    if (v >= INT_MAX) return INT_MAX;
    if (v <= INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

bool Pt2Cursor1D::PointToIndex(POINT point, int& index) const {
    if (point.y < w_.plotRect.top || point.y > w_.plotRect.bottom) {
        double v = 0.0;
        if (!value_at_pixel(w_.xAxis, point.x, v)) return false;
        index = index_of(std::round(v));
        return true;
    }
    if (values_ == nullptr) return false;
    Nearest n{point};
    for (int i = first_; i <= last_; ++i) {
        if (is_missing_sample(values_[i])) continue;
        if (n.Visit(w_.ValueToPoint(i, values_[i]))) index = i;
    }
    return n.found;
}

bool Pt2Cursor2D::PointToIndex(POINT point, int& index) const {
    if (xs_ == nullptr || ys_ == nullptr) return false;
    Nearest n{point};
    for (int i = first_; i <= last_; ++i) {
        if (is_missing_sample(xs_[i]) || is_missing_sample(ys_[i])) continue;
        if (n.Visit(w_.ValueToPoint(xs_[i], ys_[i]))) index = i;
    }
    return n.found;
}

bool Pt2Cursor3D::PointToIndex(POINT point, int& index) const {
    if (xs_ == nullptr || ys_ == nullptr || depth_ == nullptr) return false;
    Nearest n{point};
    for (int i = first_; i <= last_; ++i) {
        if (is_missing_sample(xs_[i]) || is_missing_sample(ys_[i])) continue;
        w_.SetDepth(depth_[i]);
        if (n.Visit(w_.ValueToPointNoDepth(xs_[i], ys_[i]))) index = i;
    }
    w_.xAxis.SetPixelShift(0);
    w_.yAxis.SetPixelShift(0);
    return n.found;
}

bool Pt2CursorOctBars::PointToIndex(POINT point, int& index) const {
    double v = 0.0;
    if (!value_at_pixel(x_, point.x, v)) return false;
    index = index_of(std::floor(v));
    return true;
}

bool Pt2CursorProporcional::PointToIndex(POINT point, int& index) const {
    double v = 0.0;
    if (!value_at_pixel(x_, point.x, v)) return false;
    index = index_of(std::round(v));
    return true;
}

bool Pt2Cursor2Cascade::PointToIndex(POINT point, int& index, double& depthValue) const {
    depthValue = -1.0;
    Nearest n{point};
    auto visitLine = [&](double depth, const double* values, bool stored) {
        if (values == nullptr) return;
        const int d = w_.zAxis.ValueToPixel(depth);
        w_.xAxis.SetPixelShift(static_cast<int>(d * w_.depthStepX));
        w_.yAxis.SetPixelShift(static_cast<int>(d * w_.depthStepY));
        for (int i = first_; i <= last_; ++i) {
            if (n.Visit(POINT{w_.XPixel(i), w_.YPixel(values[i])})) {
                index = i;
                depthValue = stored ? depth : -1.0;
            }
        }
    };
    for (const CascadeLine& line : lines_) visitLine(line.depthValue, line.values, true);
    visitLine(liveDepth_, live_, false);
    w_.xAxis.SetPixelShift(0);
    w_.yAxis.SetPixelShift(0);
    return n.found;
}

bool Pt2Cursor2Flat::PointToIndex(POINT point, int& index, double& depthValue) const {
    depthValue = -1.0;
    if (lines_.empty()) return false;
    Nearest n{point};
    for (const CascadeLine& line : lines_) {
        for (int i = first_; i <= last_; ++i) {
            if (n.Visit(w_.ValueToPoint(i, line.depthValue))) {
                index = i;
                depthValue = line.depthValue;
            }
        }
    }
    return n.found;
}
