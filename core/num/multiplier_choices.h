// The multipliers a graph setting offers for a base value (the resolution
// counts of an order measurement, say).
#pragma once

#include <cstdint>
#include <vector>

namespace k2210 {

// n and n - 1 share no bit (true for 0 as well).
constexpr bool is_power_of_two(std::uint32_t n) { return (n & (n - 1)) == 0; }

// The range the search for a whole multiplier walks; `high` is also the
// largest multiplier offered.
struct MultiplierLimits {
    std::int32_t low = 0;
    std::int32_t high = 0;
};

// i = find_integer_multiplier of x in the limits; a power of two offers i, 2i,
// 4i, ... up to the maximum, any other i offers those of i, 2i, 5i, 10i and
// 100i up to the first above the maximum. Empty when i exceeds the maximum or
// is no valid multiplier (below 1).
std::vector<std::int32_t> multiplier_choices(float x, const MultiplierLimits& limits);

}  // namespace k2210
