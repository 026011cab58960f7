#include "gui/graphs/transform.h"

#include <cmath>

double Transform::Apply(double x) const {
    if (inner_ != nullptr) x = inner_->Apply(x);
    return ToDisplay(x);
}

double Transform::ToPhysical(double x) const {
    const double y = FromDisplay(x);
    return inner_ != nullptr ? inner_->ToPhysical(y) : y;
}

double TransformLin1::ToDisplay(double x) const { return IsNoValue(x) ? DBL_MAX : x * factor_ + offset_; }
double TransformLin1::FromDisplay(double x) const { return IsNoValue(x) ? DBL_MAX : (x - offset_) / factor_; }

double TransformLin2::ToDisplay(double x) const { return IsNoValue(x) ? DBL_MAX : (x + offset_) * factor_; }
double TransformLin2::FromDisplay(double x) const { return IsNoValue(x) ? DBL_MAX : x / factor_ - offset_; }

void TransformLin3::MappingOf(double a, double b, double p1, double p2, double& factor, double& offset) {
    factor = a == b ? 0.0 : (p2 - p1) / (b - a);
    offset = a == b ? p1 : p1 - factor * a;
}

double TransformLin3::FromDisplay(double x) const { return IsNoValue(x) ? DBL_MAX : (x - offset_) / factor_; }

double TransformLog1::Evaluate(double x, double factor, double reference) {
    if (IsNoValue(x) || !(x > 0.0)) return DBL_MAX;
    return factor * std::log10(x / reference);
}

double TransformLog1::FromDisplay(double x) const {
    return IsNoValue(x) ? DBL_MAX : reference_ * std::pow(10.0, x / factor_);
}

double TransformPhase::ToDisplay(double x) const {
    if (IsNoValue(x)) return DBL_MAX;
    return x < 0.0 ? x + 360.0 : x;
}

double TransformSqr::ToDisplay(double x) const { return IsNoValue(x) ? DBL_MAX : x * x; }
double TransformSqr::FromDisplay(double x) const { return IsNoValue(x) ? DBL_MAX : std::sqrt(x); }
