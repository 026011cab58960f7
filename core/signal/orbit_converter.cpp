#include "core/signal/orbit_converter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
constexpr double kDegree = 0.017453292519943295;
bool no_value(double x) { return x >= DBL_MAX || x == static_cast<double>(FLT_MAX) || std::isnan(x); }
}  // namespace

void OrbitConverter::Free() {
    work_.clear();
    work_.shrink_to_fit();
    count_ = 0;
    a_ = b_ = nullptr;
}

void OrbitConverter::Angles(double angleA, double angleB) {
    const double a = angleA * kDegree, b = angleB * kDegree;
    sinA_ = std::sin(a);
    cosA_ = std::cos(a);
    sinB_ = std::sin(b);
    cosB_ = std::cos(b);
    det_ = std::sin(a - b);
    if (!std::isfinite(det_)) det_ = 0.0;
}

bool OrbitConverter::SetAngles(double angleA, double angleB) {
    Free();
    Angles(angleA, angleB);
    return det_ != 0.0;
}

bool OrbitConverter::Attach(const double* signalA, const double* signalB, int count, double angleA, double angleB) {
    Free();
    if (signalA == nullptr || signalB == nullptr || count < 0) return false;
    Angles(angleA, angleB);
    if (det_ == 0.0) return false;
    a_ = signalA;
    b_ = signalB;
    count_ = count;
    work_.assign(static_cast<std::size_t>(count), 0.0);
    return true;
}

bool OrbitConverter::Convert(double* first, double* second, int count) {
    if (a_ == nullptr || b_ == nullptr || first == nullptr || second == nullptr) return false;
    const int n = std::clamp(count, 0, count_);
    double* w = work_.data();
    // first = (B cos A - A cos B) / d
    for (int i = 0; i < n; ++i) w[i] = b_[i] * cosA_;
    for (int i = 0; i < n; ++i) first[i] = (w[i] - a_[i] * cosB_) / det_;
    // second = (A sin B - B sin A) / d
    for (int i = 0; i < n; ++i) w[i] = a_[i] * sinB_;
    for (int i = 0; i < n; ++i) second[i] = (w[i] - b_[i] * sinA_) / det_;
    return true;
}

bool OrbitConverter::ConvertOne(double a, double b, double& first, double& second) const {
    if (det_ == 0.0 || no_value(a) || no_value(b)) {
        first = second = DBL_MAX;
        return false;
    }
    first = (b * cosA_ - a * cosB_) / det_;
    second = (a * sinB_ - b * sinA_) / det_;
    return true;
}
