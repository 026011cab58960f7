#include "modules/balancing/direction_generator.h"

#include <cmath>
#include <numbers>

namespace balancing {

DirectionGeneratorRandom::DirectionGeneratorRandom(Eigen::Index dimension, std::uint32_t iterationLimit)
    : direction_(Eigen::VectorXcd::Zero(dimension)), limit_(iterationLimit) {}

bool DirectionGeneratorRandom::Next() {
    ++counter_;
    return counter_ <= limit_;
}

double DirectionGeneratorRandom::NextAngle() {
    constexpr double kLow = 0.0, kHigh = 360.0;
    for (;;) {
        const double low = static_cast<double>(engine_());
        const double high = static_cast<double>(engine_());
        const double fraction = (low + high * 4294967296.0) / 18446744073709551616.0;
        const double angle = kLow + (kHigh - kLow) * fraction;
        if (angle < kHigh) return angle;
    }
}

Eigen::VectorXcd DirectionGeneratorRandom::Generate() {
    for (Eigen::Index k = 0; k < direction_.size(); ++k) {
        const double r = NextAngle() * std::numbers::pi / 180.0;
        direction_(k) = std::complex<double>(std::cos(r), std::sin(r));
    }
    return direction_;
}

CString DirectionGeneratorRandom::GetName() const {
    CString name;
    name.Format(L"Direction Generator Random (%d iterations)", static_cast<int>(limit_));
    return name;
}

}  // namespace balancing
