#include "gui/graphs/axe_values_creator_degrees.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "gui/graphs/graph_axis.h"
#include "host/ui/dc.h"

std::int32_t AxeValuesCreatorDegrees::MarkAtOrBefore(std::int32_t p) const {
    if (window_ == nullptr || marks_ == nullptr) return -1;
    const std::int32_t lo = std::max(window_->minimum, 0), hi = window_->maximum;
    for (std::int32_t i = std::min(p, hi); i >= lo; --i)
        if (IsMark(i)) return i;
    for (std::int32_t i = std::max(p + 1, lo); i <= hi; ++i)
        if (IsMark(i)) return i;
    return -1;
}

std::int32_t AxeValuesCreatorDegrees::NextMark(std::int32_t p) const {
    if (window_ == nullptr || marks_ == nullptr) return -1;
    for (std::int32_t i = std::max(p + 1, std::max(window_->minimum, 0)); i <= window_->maximum; ++i)
        if (IsMark(i)) return i;
    return -1;
}

void AxeValuesCreatorDegrees::Add(CDC& dc, const CString& text, int pixel, bool emphasised) {
    const int lo = std::min(cachedStart_, cachedEnd_), hi = std::max(cachedStart_, cachedEnd_);
    if (pixel < lo || pixel > hi) return;
    TickLabel l;
    l.text = text;
    l.pixel = pixel;
    const CSize size = dc.GetTextExtent(text);
    l.pos = pixel - static_cast<int>(sign_ > 0 ? size.cx : size.cy) / 2;
    l.emphasised = emphasised;
    labels_.push_back(l);
}

void AxeValuesCreatorDegrees::LabelRevolution(CDC& dc, const GraphAxis& axis, std::int32_t i, std::int32_t j) {
    const double h = axis.PhysicalToPixel().Apply(i), e = axis.PhysicalToPixel().Apply(j);
    if (h == DBL_MAX || e == DBL_MAX) return;
    const double span = sign_ * (e - h);  // pixels along the direction of rising indices
    const int zero = round_pixel(h);
    if (span < markWidth_) {
        if (labels_.empty() || sign_ * (zero - labels_.back().pixel) >= minGap_) Add(dc, CString(L"0"), zero, true);
        return;
    }
    if (!labels_.empty() && sign_ * (h - labels_.back().pixel) < minGap_) labels_.pop_back();
    Add(dc, CString(L"0"), zero, true);
    const double perLabel = span / markWidth_;
    if (!(perLabel > 1.0)) return;
    const int needed = static_cast<int>(std::ceil(360.0 / perLabel));
    int step = needed;
    for (int s : {1, 5, 10, 15, 30, 45, 90, 180, 360}) {
        if (s >= needed) {
            step = s;
            break;
        }
    }
    const bool forward = direction_ == nullptr || *direction_;
    for (int angle = step; angle < 360; angle += step) {
        CString text;
        text.Format(L"%d", forward ? angle : -angle);
        Add(dc, text, round_pixel(h + sign_ * angle * span / 360.0), false);
    }
}

std::vector<TickLabel> AxeValuesCreatorDegrees::CreateLabels(CDC& dc, const GraphAxis& axis, double, double) {
    const int start = axis.GetPixelStart() + axis.GetPixelShift(), end = axis.GetPixelEnd() + axis.GetPixelShift();
    const std::int32_t first = window_ != nullptr ? window_->first : 0, last = window_ != nullptr ? window_->last : -1;
    if (!dirty_ && start == cachedStart_ && end == cachedEnd_ && first == cachedFirst_ && last == cachedLast_)
        return labels_;
    labels_.clear();
    // Along a vertical axis (start below end) the labels stack by their height.
    sign_ = start <= end ? 1 : -1;
    const CSize probe = dc.GetTextExtent(CString(L"8888"));
    markWidth_ = std::max<int>(1, sign_ > 0 ? probe.cx : probe.cy * 3 / 2);
    minGap_ = sign_ > 0 ? static_cast<int>(dc.GetTextExtent(CString(L"0 ")).cx) : static_cast<int>(probe.cy);
    cachedStart_ = start;
    cachedEnd_ = end;
    cachedFirst_ = first;
    cachedLast_ = last;
    dirty_ = false;
    std::int32_t i = MarkAtOrBefore(first);
    if (i < 0) return labels_;
    while (i <= last) {
        const std::int32_t j = NextMark(i);
        if (j < 0) break;
        LabelRevolution(dc, axis, i, j);
        i = j;
    }
    if (i <= last) {
        const double h = axis.PhysicalToPixel().Apply(i);
        const int zero = round_pixel(h);
        if (h != DBL_MAX && (labels_.empty() || sign_ * (zero - labels_.back().pixel) >= minGap_))
            Add(dc, CString(L"0"), zero, true);
    }
    return labels_;
}

double AxeValuesCreatorDegrees::ScaleValue(double x) {
    if (!std::isfinite(x) || window_ == nullptr) return DBL_MAX;
    const double clamped = std::clamp(x, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    const auto p = static_cast<std::int32_t>(clamped);
    const std::int32_t a = MarkAtOrBefore(p);
    if (a < 0) return DBL_MAX;
    const std::int32_t b = NextMark(a);
    if (b < 0) return DBL_MAX;
    return 360.0 * (x - a) / (b - a);
}
