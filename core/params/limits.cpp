#include "core/params/limits.h"

#include "core/units/unit_conversion.h"

namespace k2210 {

int test_bounds(const BoundList& bounds, double x) {
    for (const auto& b : bounds) {
        const int code = b->Test(x);
        if (code != 0) return code;
    }
    return 0;
}

namespace {

BoundList between(std::shared_ptr<Extreme<double>> low, std::shared_ptr<Extreme<double>> high) {
    return BoundList{std::move(low), std::move(high)};
}

double converted(double value, const Unit& from, const Unit& to) {
    double v = value;
    if (!convert_value_in_place(v, &from, &to)) return value;
    return v;
}

}  // namespace

BoundList make_positive_limits() { return BoundList{std::make_shared<StrongMin<double>>(0.0)}; }

BoundList make_angle_limits() {
    return between(std::make_shared<WeakMin<double>>(-360.0), std::make_shared<WeakMax<double>>(360.0));
}

BoundList make_value_limits_from_unit(const Unit& unit) {
    return between(std::make_shared<StrongMin<double>>(0.0),
                   std::make_shared<StrongMax<double>>(converted(kBalancingLimits.speedLimit, units::Hz, unit)));
}

BoundList make_value_limits_from_unit2(const Unit& unit) {
    return between(std::make_shared<StrongMin<double>>(0.0),
                   std::make_shared<StrongMax<double>>(converted(kBalancingLimits.massLimit, units::Gram, unit)));
}

BoundList make_symmetric_limits() {
    return between(std::make_shared<WeakMin<double>>(-1000.0), std::make_shared<WeakMax<double>>(1000.0));
}

BoundList make_range_limits() {
    return between(std::make_shared<WeakMin<double>>(0.0), std::make_shared<WeakMax<double>>(1000.0));
}

}  // namespace k2210
