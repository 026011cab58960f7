#include "gui/graphs/graph_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "host/ui/dc.h"
#include "platform/format/number_format.h"

namespace {

constexpr double kNiceSteps[10] = {1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};

bool usable_end(double x) { return !std::isnan(x) && std::fabs(x) < static_cast<double>(FLT_MAX); }

}  // namespace

double nice_axis_value(double x, bool down) {
    if (x == 0.0 || !std::isfinite(x)) return x;
    if (x < 0.0) return -nice_axis_value(-x, !down);
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    const double m = x / p;
    if (down) {
        double r = kNiceSteps[0];
        for (double s : kNiceSteps)
            if (s <= m) r = s;
        return r * p;
    }
    for (double s : kNiceSteps)
        if (s >= m) return s * p;
    return 10.0 * p;
}

double nice_axis_value(double x, const double* steps, int count) {
    if (x == 0.0 || !std::isfinite(x) || steps == nullptr || count <= 0) return x;
    if (x < 0.0) return -nice_axis_value(-x, steps, count);
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    const double m = x / p;
    // The division may land a hair above a step that x equals (0.12 / 0.1).
    for (int i = 0; i < count; ++i)
        if (steps[i] >= m * (1.0 - 1e-12)) return steps[i] * p;
    return 10.0 * p;
}

double round_up_to_step(double value, int span) {
    if (!std::isfinite(value)) return value;
    const int step = std::clamp(span / 2, 1, 20);
    const double v = std::trunc(value);
    return (std::floor(v / step) + 1.0) * step;
}

double round_max_mantissa(double value) {
    // A maximum of 0 or less has no mantissa: it stays.
    if (!(value > 0.0) || !std::isfinite(value)) return value;
    const double p = std::pow(10.0, std::floor(std::log10(value)));
    const double m = value / p;
    if (m < 1.5) return 1.5 * p;
    return std::ceil(m) * p;
}

GraphAxis::GraphAxis() { Reset(); }

GraphAxis::~GraphAxis() = default;

template <class T, class... Args>
T* GraphAxis::Make(Args&&... args) {
    auto link = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = link.get();
    ownedTransforms_.push_back(std::move(link));
    return raw;
}

void GraphAxis::DeleteTransforms() {
    valueChain_ = displayChain_ = displayToPixel_ = physicalToPixel_ = nullptr;
    dbTransform_ = nullptr;
    ownedTransforms_.clear();
}

void GraphAxis::BuildChains() {
    ++rebuilds_;
    const Transform* last = nullptr;
    if (unitFactor_ != 1.0 || unitOffset_ != 0.0) last = Make<TransformLin2>(last, unitFactor_, unitOffset_);
    if (phase_) last = Make<TransformPhase>(last);
    if (square_) last = Make<TransformSqr>(last);
    if (amplitudeFactor_ != 1.0) last = Make<TransformLin1>(last, amplitudeFactor_, 0.0);
    if (last == nullptr) last = Make<TransformIdentity>();
    valueChain_ = last;
    const double factor = square_ ? 10.0 : 20.0;
    const double reference = GetReference();
    dbTransform_ = Make<TransformLog1>(nullptr, factor, reference);
    displayChain_ = scaleKind_ == ScaleDecibel ? Make<TransformLog1>(valueChain_, factor, reference) : valueChain_;
}

void GraphAxis::GetSourceRange(double& min, double& max) const {
    if (mode_ == ModeEnvelope && envelopeMin_ != DBL_MAX) {
        min = envelopeMin_;
        max = envelopeMax_;
    } else if (mode_ == ModeEnvelope || mode_ == ModeDefault) {
        min = defaultMin_;
        max = defaultMax_;
    } else {
        min = dataMin_;
        max = dataMax_;
    }
}

void GraphAxis::AutoScale(double& min, double& max) const {
    if (min > max && unitFactor_ < 0.0) std::swap(min, max);
    // A span read from settings may be anything; one that is not a number counts as none.
    const int span =
        std::isfinite(dynamicRange_) ? static_cast<int>(std::clamp(std::trunc(dynamicRange_), -1e9, 1e9)) : 0;
    if (dbRange_) {
        double top = max;
        if (mode_ != ModeData && roundRange_) top = round_up_to_step(top, span);
        min = top - (dynamicRange_ > 0.0 ? dynamicRange_ : 40.0);
        max = top;
        return;
    }
    if (scaleKind_ == ScaleLinear) {
        if (mode_ == ModeData) {
            if (roundMax_) max = round_max_mantissa(max);
        } else if (roundRange_) {
            min -= unitOffset_;
            max -= unitOffset_;
            if (includeZero_) {
                if (min >= 0.0) min = 0.0;
                else if (max <= 0.0) max = 0.0;
                else {
                    const double m = std::max(std::fabs(min), std::fabs(max));
                    min = -m;
                    max = m;
                }
            }
            if (min == 0.0 && max == 0.0) {
                max = 1.0;
            } else {
                min = nice_axis_value(min - std::fabs(min) * 0.1, true);
                max = nice_axis_value(max + std::fabs(max) * 0.1, false);
            }
            max = std::min(max, autoMax_);
            min += unitOffset_;
            max += unitOffset_;
        }
        if (expansion_ != 1.0) {
            const double centre = (min + max) / 2.0;
            const double half = std::fabs(max - min) * expansion_ / 2.0;
            min = centre - half;
            max = centre + half;
        }
        return;
    }
    // Logarithmic or decibel.
    if (!(max > 0.0)) max = reference_;  // no level of 0 or less: the reference is the top
    double top = dbTransform_->ToDisplay(max);
    if (mode_ != ModeData && roundRange_ && top != DBL_MAX) {
        top = round_up_to_step(top, span);
        if (scaleKind_ == ScaleLogarithmic) max = dbTransform_->FromDisplay(top);
    }
    double bottom;
    if (dynamicRange_ > 0.0) {
        bottom = top - dynamicRange_;
        if (scaleKind_ == ScaleLogarithmic) min = dbTransform_->FromDisplay(bottom);
    } else {
        if (!(min > 0.0)) {
            min = valueChain_->Apply(1.0);
            for (int i = 0; i < 700 && min >= max; ++i) min /= 10.0;
        }
        bottom = dbTransform_->ToDisplay(min);
    }
    if (scaleKind_ == ScaleDecibel) {
        min = bottom;
        max = top;
    }
}

void GraphAxis::BuildFullRange() {
    double min = 0.0, max = 0.0;
    GetSourceRange(min, max);
    min = valueChain_->Apply(min);
    max = valueChain_->Apply(max);
    AutoScale(min, max);
    fullMin_ = min;
    fullMax_ = max;
}

void GraphAxis::BuildPixelMaps() {
    const double p1 = pixelShift_ + pixelStart_, p2 = pixelShift_ + pixelEnd_;
    double factor = 0.0, offset = 0.0;
    if (scaleKind_ == ScaleLogarithmic) {
        const Transform* alone = Make<TransformLog1>(nullptr, dbTransform_->GetFactor(), dbTransform_->GetReference());
        const Transform* wrapped =
            Make<TransformLog1>(displayChain_, dbTransform_->GetFactor(), dbTransform_->GetReference());
        const double a = alone->ToDisplay(visibleMin_), b = alone->ToDisplay(visibleMax_);
        if (a != DBL_MAX && b != DBL_MAX) TransformLin3::MappingOf(a, b, p1, p2, factor, offset);
        else offset = p1;  // a window reaching 0 has no logarithm: everything on the start
        displayToPixel_ = Make<TransformLin3>(alone, factor, offset);
        physicalToPixel_ = Make<TransformLin3>(wrapped, factor, offset);
        return;
    }
    TransformLin3::MappingOf(visibleMin_, visibleMax_, p1, p2, factor, offset);
    displayToPixel_ = Make<TransformLin3>(nullptr, factor, offset);
    physicalToPixel_ = Make<TransformLin3>(displayChain_, factor, offset);
}

void GraphAxis::Reset() {
    DeleteTransforms();
    ticks_.Invalidate();
    BuildChains();
    BuildFullRange();
    visibleMin_ = fullMin_;
    visibleMax_ = fullMax_;
    BuildPixelMaps();
}

void GraphAxis::Rebuild() {
    DeleteTransforms();
    ticks_.Invalidate();
    if (visibleMin_ == fullMin_ && visibleMax_ == fullMax_) {
        BuildChains();
        BuildFullRange();
        visibleMin_ = fullMin_;
        visibleMax_ = fullMax_;
    } else {
        const double oldMin = fullMin_, oldMax = fullMax_;
        BuildChains();
        BuildFullRange();
        if (fullMin_ != oldMin || fullMax_ != oldMax) {
            // The window keeps its place in proportion.
            const double d = oldMax != oldMin ? (fullMax_ - fullMin_) / (oldMax - oldMin) : 0.0;
            if (visibleMin_ != DBL_MAX) visibleMin_ = fullMin_ + (visibleMin_ - oldMin) * d;
            if (visibleMax_ != DBL_MAX) visibleMax_ = fullMin_ + (visibleMax_ - oldMin) * d;
        }
    }
    BuildPixelMaps();
}

// --- setters

#define K2_AXIS_SETTER(Name, Type, field, then) \
    void GraphAxis::Name(Type value) {          \
        if (field == value) return;             \
        field = value;                          \
        then();                                 \
    }
K2_AXIS_SETTER(SetMode, int, mode_, Reset)
K2_AXIS_SETTER(SetRoundRange, bool, roundRange_, Reset)
K2_AXIS_SETTER(SetRoundMax, bool, roundMax_, Reset)
K2_AXIS_SETTER(SetIncludeZero, bool, includeZero_, Reset)
K2_AXIS_SETTER(SetZoomEnabled, bool, zoomEnabled_, Reset)
K2_AXIS_SETTER(SetPhase, bool, phase_, Reset)
K2_AXIS_SETTER(SetSquare, bool, square_, Reset)
K2_AXIS_SETTER(SetReference, double, reference_, Reset)
K2_AXIS_SETTER(SetDynamicRange, double, dynamicRange_, Reset)
K2_AXIS_SETTER(SetUnitFactor, double, unitFactor_, Rebuild)
K2_AXIS_SETTER(SetUnitOffset, double, unitOffset_, Rebuild)
K2_AXIS_SETTER(SetExpansion, double, expansion_, Rebuild)
K2_AXIS_SETTER(SetPixelShift, int, pixelShift_, Rebuild)
#undef K2_AXIS_SETTER

void GraphAxis::SetScaleKind(int kind, bool dbStyle) {
    if (dbStyle) {
        dbRange_ = kind == ScaleDecibel;
        if (kind == ScaleDecibel) kind = ScaleLinear;
    } else {
        dbRange_ = false;
    }
    if (kind == scaleKind_) return;
    scaleKind_ = kind;
    Reset();
}

void GraphAxis::SetPixelRange(int start, int end) {
    if (start == pixelStart_ && end == pixelEnd_) return;
    pixelStart_ = start;
    pixelEnd_ = end;
    Rebuild();
}

void GraphAxis::SetLabelStyle(int style) {
    if (style == labelStyle_) return;
    labelStyle_ = style;
    ticks_.Invalidate();  // the cached labels were of the other style
}

void GraphAxis::ResetEnvelope() {
    envelopeMin_ = DBL_MAX;
    envelopeMax_ = -DBL_MAX;
}

void GraphAxis::SetIndexRange(int first, int last) {
    unitFactor_ = 1.0;
    unitOffset_ = 0.0;
    mode_ = ModeData;
    scaleKind_ = ScaleLinear;
    phase_ = false;
    pixelShift_ = 1;
    if (first < last) {
        dataMin_ = first;
        dataMax_ = static_cast<double>(last) + 1.0;
    } else {
        dataMin_ = static_cast<double>(first) + 1.0;
        dataMax_ = last;
    }
    Reset();
}

void GraphAxis::SetRange(double min, double max) {
    if (!usable_end(min) || !usable_end(max)) return;
    max += maxMargin_;
    if (min == max) {
        if (max == 0.0) {
            min = -1.0;
            max = 1.0;
        } else {
            const double d = std::fabs(max) / 100.0;
            min -= d;
            max += d;
        }
    }
    if (min == dataMin_ && max == dataMax_) return;
    dataMin_ = min;
    dataMax_ = max;
    if (mode_ == ModeData) Rebuild();
}

void GraphAxis::SetDefaultRange(double min, double max, double envelopeMin, double envelopeMax) {
    if (envelopeMin != DBL_MAX) envelopeMin_ = envelopeMin;
    if (envelopeMax != DBL_MAX) envelopeMax_ = envelopeMax;
    if (usable_end(min) && usable_end(max) && (min != defaultMin_ || max != defaultMax_)) {
        defaultMin_ = min;
        defaultMax_ = max;
        envelopeMin_ = envelopeMin_ == DBL_MAX ? min : std::min(envelopeMin_, min);
        envelopeMax_ = std::max(envelopeMax_, max);
        if (mode_ == ModeEnvelope || mode_ == ModeDefault) Rebuild();
    }
    if (relativeDb_ && reference_ != defaultMax_) {
        reference_ = defaultMax_;
        Reset();
    }
}

double GraphAxis::GetReference() const {
    const double r = valueChain_ != nullptr ? valueChain_->Apply(reference_) : reference_;
    return relativeDb_ ? r : r / amplitudeFactor_;
}

CString GraphAxis::ReferenceLabel() const {
    CString s = unitText_;
    s += L" / ";
    s += format_value(GetReference(), 3, true, true, false, false);
    return s;
}

// --- mapping

int GraphAxis::ValueToPixel(double physical) const { return round_pixel(physicalToPixel_->Apply(physical)); }

bool GraphAxis::PixelToValue(double pixel, double& value) const {
    const auto* map = static_cast<const TransformLinear*>(displayToPixel_);
    if (map->GetFactor() == 0.0 || !std::isfinite(map->GetFactor())) return false;
    const double v = displayToPixel_->ToPhysical(pixel);
    if (!std::isfinite(v) || v == DBL_MAX) return false;
    value = v;
    return true;
}

// --- navigation

bool GraphAxis::CanZoom() const {
    if (!zoomEnabled_) return false;
    // The ends map as ValueToPixel maps them (rounded and clamped), so a deep
    // zoom into a long record goes on; ZoomIn itself stops where the numbers
    // can no longer narrow the window.
    const int a = round_pixel(displayToPixel_->Apply(fullMin_)), b = round_pixel(displayToPixel_->Apply(fullMax_));
    return std::abs(a) <= 100000 && std::abs(b) <= 100000;
}

void GraphAxis::Clamp(double& lo, double& hi) const {
    if (hi > fullMax_) {
        lo -= hi - fullMax_;
        hi = fullMax_;
    }
    if (lo < fullMin_) {
        hi += fullMin_ - lo;
        lo = fullMin_;
    }
    hi = std::min(hi, fullMax_);
    lo = std::max(lo, fullMin_);
}

void GraphAxis::SetWindow(double lo, double hi) {
    Clamp(lo, hi);
    visibleMin_ = lo;
    visibleMax_ = hi;
    Rebuild();
}

void GraphAxis::ZoomIn() {
    if (!CanZoom()) return;
    const double lo = visibleMin_, hi = visibleMax_;
    double c = (lo + hi) / 2.0;
    if (IsLogOrDb()) {
        if (lo == fullMin_) c = lo;
    } else if (lo == 0.0 && fullMin_ == 0.0) {
        c = lo;
    } else if (hi == 0.0 && fullMax_ == 0.0) {
        c = hi;
    }
    ZoomInAround(c);
}

void GraphAxis::ZoomInAround(double c) {
    const double lo = visibleMin_, hi = visibleMax_, w = hi - lo;
    double a = c - w / 4.0, b = c + w / 4.0;
    Clamp(a, b);
    // Where the numbers no longer tell the halved window from the doubled
    // one, the window stays rather than collapse to a single value.
    double a2 = c - (b - a), b2 = c + (b - a);
    Clamp(a2, b2);
    if (a == a2 && b == b2) {
        a = lo;
        b = hi;
    }
    SetWindow(a, b);
}

void GraphAxis::ZoomInAt(double physical) {
    if (!CanZoom()) return;
    if (physical == DBL_MAX || (IsLogOrDb() && physical <= 0.0)) return ZoomIn();
    const double c = displayChain_->Apply(physical);
    if (!std::isfinite(c) || c == DBL_MAX) return ZoomIn();
    ZoomInAround(c);
}

void GraphAxis::ZoomOut() {
    if (!zoomEnabled_) return;
    const double lo = visibleMin_, hi = visibleMax_, w = hi - lo;
    if (lo <= fullMin_ && hi >= fullMax_) return;
    if (IsLogOrDb() && lo == fullMin_) return SetWindow(fullMin_, fullMin_ + 2.0 * w);
    if (!IsLogOrDb() && lo == 0.0 && fullMin_ == 0.0) return SetWindow(-w, w);
    if (!IsLogOrDb() && hi == 0.0 && fullMax_ == 0.0) return SetWindow(-w, w);
    const double c = (lo + hi) / 2.0;
    SetWindow(c - w, c + w);
}

void GraphAxis::ZoomOutAt(double physical) {
    if (!zoomEnabled_) return;
    if (!(visibleMin_ > fullMin_ || visibleMax_ < fullMax_)) return;
    if (physical == DBL_MAX || (IsLogOrDb() && physical <= 0.0)) return ZoomOut();
    const double v = displayChain_->Apply(physical);
    if (!std::isfinite(v) || v == DBL_MAX) return ZoomOut();
    const double w = visibleMax_ - visibleMin_;
    SetWindow(v - w, v + w);
}

void GraphAxis::ShiftUp() {
    if (!(visibleMax_ < fullMax_)) return;
    const double d = (visibleMax_ - visibleMin_) / 5.0;
    SetWindow(visibleMin_ + d, visibleMax_ + d);
}

void GraphAxis::ShiftDown() {
    if (!(visibleMin_ > fullMin_)) return;
    const double d = (visibleMax_ - visibleMin_) / 5.0;
    SetWindow(visibleMin_ - d, visibleMax_ - d);
}

void GraphAxis::EnsureVisible(double physical) {
    if (physical == DBL_MAX) return;
    if (IsLogOrDb() && physical <= 0.0) return Rebuild();
    const double v = displayChain_->Apply(physical);
    if (!std::isfinite(v) || v == DBL_MAX) return Rebuild();
    const double lo = visibleMin_, hi = visibleMax_, w = hi - lo;
    if (v < lo || v > hi) return SetWindow(v - w / 2.0, v + w / 2.0);
    SetWindow(lo, hi);
}

void GraphAxis::ZoomToWidth(double centre, double factor) {
    const double width = std::fabs(fullMax_ - fullMin_) * factor;
    if (!std::isfinite(centre) || !std::isfinite(width)) return;
    SetWindow(centre - width / 2.0, centre + width / 2.0);
}

void GraphAxis::SetVisibleRange(double min, double max) {
    if (!std::isfinite(min) || !std::isfinite(max)) return;
    SetWindow(min, max);
}

void GraphAxis::ResetView() { Reset(); }

void GraphAxis::BeginDrag() {
    dragMin_ = visibleMin_;
    dragMax_ = visibleMax_;
}

void GraphAxis::Pan(int fromPixel, int toPixel) {
    if (feedback_ == nullptr) return;
    double a = 0.0, b = 0.0;
    if (!PixelToValue(fromPixel, a) || !PixelToValue(toPixel, b)) return;
    const double d = a - b;
    if (!std::isfinite(dragMin_ + d) || !std::isfinite(dragMax_ + d)) return;
    feedback_->RangeChanged(*this, dragMin_ + d, dragMax_ + d);
}

void GraphAxis::ZoomAt(int pixel, double factor) {
    if (feedback_ == nullptr) return;
    const double p = pixel;
    double a = 0.0, b = 0.0;
    if (!PixelToValue(p - (p - pixelStart_) / factor, a) || !PixelToValue(p + (pixelEnd_ - p) / factor, b)) return;
    feedback_->RangeChanged(*this, a, b);
}

// --- ticks

void GraphAxis::UpdateTicks(CDC& dc) {
    const double lo = visibleMin_, hi = visibleMax_;
    if (ticks_.GetCreator() != nullptr) {
        ticks_.BuildWithCreator(dc, *this, lo, hi);
        return;
    }
    const int ps = pixelStart_, pe = pixelEnd_;
    if (scaleKind_ == ScaleDecibel) {
        if (!ticks_.Matches(AxisTicks::KindLinear, ps, pe, lo, hi))
            ticks_.BuildLinear(dc, ps, pe, lo, hi, AxisTicks::StyleTens);
    } else if (scaleKind_ == ScaleLogarithmic) {
        if (!ticks_.Matches(AxisTicks::KindLogarithmic, ps, pe, lo, hi))
            ticks_.BuildLogarithmic(dc, ps, pe, lo, hi, *displayToPixel_);
    } else if (labelStyle_ == AxisTicks::StyleOrders) {
        if (!ticks_.Matches(AxisTicks::KindOrders, ps, pe, lo, hi)) ticks_.BuildOrders(dc, ps, pe, lo, hi);
    } else if (!ticks_.Matches(AxisTicks::KindLinear, ps, pe, lo, hi)) {
        ticks_.BuildLinear(dc, ps, pe, lo, hi, dbRange_ ? AxisTicks::StyleTens : labelStyle_);
    }
}

void GraphAxis::UpdateDateTicksIfChanged(CDC& dc, std::int64_t timeBase) {
    if (ticks_.Matches(AxisTicks::KindDateTime, pixelStart_, pixelEnd_, visibleMin_, visibleMax_) &&
        timeBase == lastTimeBase_)
        return;
    lastTimeBase_ = timeBase;
    ticks_.BuildDateTime(dc, pixelStart_, pixelEnd_, visibleMin_, visibleMax_, timeBase);
}

void GraphAxis::UpdateTimeTicksIfChanged(CDC& dc) {
    if (ticks_.Matches(AxisTicks::KindTimeOfDay, pixelStart_, pixelEnd_, visibleMin_, visibleMax_)) return;
    ticks_.BuildTimeOfDay(dc, pixelStart_, pixelEnd_, visibleMin_, visibleMax_);
}
