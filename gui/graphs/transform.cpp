#include "gui/graphs/transform.h"

#include <cmath>

#include "core/units/no_value.h"

double Transform::Apply(double x) const {
    if (inner_) x = inner_->Apply(x);
    return k2210::is_no_value(x) ? x : ToDisplay(x);
}

double Transform::Revert(double y) const {
    if (k2210::is_no_value(y)) return y;
    const double x = ToPhysical(y);
    return inner_ ? inner_->Revert(x) : x;
}

double TransformLin1::ToDisplay(double x) const {
    if (k2210::is_no_value(x)) return x;
    return x * factor_ + offset_;
}

double TransformLin1::ToPhysical(double y) const {
    if (k2210::is_no_value(y) || factor_ == 0.0) return DBL_MAX;
    return (y - offset_) / factor_;
}

double TransformLog1::ToDisplay(double x) const {
    if (k2210::is_no_value(x) || !(x > 0.0) || !(reference_ > 0.0)) return DBL_MAX;
    return factor_ * std::log10(x / reference_);
}

double TransformLog1::ToPhysical(double y) const {
    if (k2210::is_no_value(y) || factor_ == 0.0) return DBL_MAX;
    return reference_ * std::pow(10.0, y / factor_);
}

double TransformPhase::ToDisplay(double x) const {
    if (k2210::is_no_value(x) || !std::isfinite(x)) return x;
    double y = std::fmod(x, 360.0);
    if (y < 0.0) y += 360.0;
    return y >= 360.0 ? 0.0 : y;
}

double TransformPhase::ToPhysical(double y) const {
    if (k2210::is_no_value(y) || !std::isfinite(y)) return y;
    double x = std::fmod(y, 360.0);
    if (x > 180.0) x -= 360.0;
    else if (x <= -180.0) x += 360.0;
    return x;
}
