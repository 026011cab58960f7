#include "platform/numeric/integer_positions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

int clamp_round(double value) {
    if (std::isnan(value)) return 0;
    if (value > 10000.0) return 10000;
    if (value < -10000.0) return -10000;
    return static_cast<int>(std::lround(value));
}

int percent_of_length(int percent, int length) {
    if (percent <= 0 || length == 0) return 0;
    const std::int64_t result = static_cast<std::int64_t>(percent) * length / 100;
    return static_cast<int>(std::min<std::int64_t>(result, static_cast<std::int64_t>(length) - 1));
}

int signed_percent_of_length(int percent, int length) {
    if (percent > 0) return percent_of_length(percent, length);
    if (percent < 0 && percent != INT_MIN) return -percent_of_length(-percent, length);
    return 0;
}
