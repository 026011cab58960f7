// Limit values (the bound a checked value broke) and bounds (one lower or
// upper bound with the rule that failed), with the ready-made bound lists of
// the balancing and animation settings.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/units/unit.h"

namespace k2210 {

class LimitValue {
public:
    virtual ~LimitValue() = default;
};

// Format tag: 1 integer limit, 2 or 3 floating-point limit.
template <class T>
class LimitValueTempl : public LimitValue {
public:
    LimitValueTempl(std::int32_t formatTag, T value) : formatTag(formatTag), value(value) {}
    const std::int32_t formatTag;
    const T value;
};

template <class T>
std::shared_ptr<LimitValue> make_limit_value(std::int32_t formatTag, T value) {
    return std::make_shared<LimitValueTempl<T>>(formatTag, value);
}

// Test results: 0 passed, 1 must be greater, 2 greater or equal, 3 less,
// 4 less or equal. Every comparison of a NaN is false, so a NaN fails every bound.
template <class T>
class Extreme {
public:
    explicit Extreme(T bound) : bound(bound) {}
    virtual ~Extreme() = default;
    virtual int Test(T x) const = 0;
    T bound;
};

template <class T>
class StrongMin : public Extreme<T> {
public:
    using Extreme<T>::Extreme;
    int Test(T x) const override { return x > this->bound ? 0 : 1; }
};

template <class T>
class WeakMin : public Extreme<T> {
public:
    using Extreme<T>::Extreme;
    int Test(T x) const override { return x >= this->bound ? 0 : 2; }
};

template <class T>
class StrongMax : public Extreme<T> {
public:
    using Extreme<T>::Extreme;
    int Test(T x) const override { return x < this->bound ? 0 : 3; }
};

template <class T>
class WeakMax : public Extreme<T> {
public:
    using Extreme<T>::Extreme;
    int Test(T x) const override { return x <= this->bound ? 0 : 4; }
};

using BoundList = std::vector<std::shared_ptr<Extreme<double>>>;

// 0 when every bound accepts x, else the code of the first that refuses.
int test_bounds(const BoundList& bounds, double x);

// Constants of the balancing code; two of them bound the lists below.
struct BalancingLimits {
    double minSpeed;
    double ratioLimit;
    double minAmplitude;
    float minMassFloat;
    float percentFloat;
    double tinyValue;
    double maxValue;
    double minAngle;
    double maxAngle;
    double step;
    double speedLimit;  // Hz
    double epsilon;
    double massLimit;   // g
};
inline constexpr BalancingLimits kBalancingLimits{5.0,    0.2,      0.01,   0.0099f, 100.0f, 0.000001, 9999999.0,
                                                 -360.0, 360.0,    0.01,   5000.0,  0.00001, 1000000.0};

BoundList make_positive_limits();
BoundList make_angle_limits();
// Upper bound: the speed limit (5000 Hz) converted into `unit`; unconverted
// when the units do not convert.
BoundList make_value_limits_from_unit(const Unit& unit);
// Upper bound: the mass limit (1000000 g) converted into `unit`.
BoundList make_value_limits_from_unit2(const Unit& unit);
BoundList make_symmetric_limits();
BoundList make_range_limits();

}  // namespace k2210
