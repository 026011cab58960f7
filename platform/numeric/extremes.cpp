#include "platform/numeric/extremes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

void MinMaxPair::Start(int factor) {
    group_ = 2 * factor;
    count_ = 0;
    min_ = DBL_MAX;
    max_ = -DBL_MAX;
}

bool MinMaxPair::Add(double sample) {
    if (count_ == 0) {
        min_ = DBL_MAX;
        max_ = -DBL_MAX;
    }
    if (sample < min_) {
        min_ = sample;
        min_index_ = count_;
    }
    if (sample > max_) {
        max_ = sample;
        max_index_ = count_;
    }
    ++count_;
    // ">=" so that a factor below 1 emits per sample instead of never.
    if (count_ < group_) return false;
    if (min_index_ < max_index_) {
        first_ = min_;
        second_ = max_;
    } else {
        first_ = max_;
        second_ = min_;
    }
    count_ = 0;
    return true;
}

double largest_magnitude(const std::vector<std::complex<double>>& values) {
    double largest = 0.0;
    for (const auto& v : values) largest = std::max(largest, std::hypot(v.real(), v.imag()));
    return largest;
}
