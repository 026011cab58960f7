#include "core/num/multiplier_choices.h"

#include "core/num/rounding.h"

namespace k2210 {

std::vector<std::int32_t> multiplier_choices(float x, const MultiplierLimits& limits) {
    std::vector<std::int32_t> out;
    const std::int64_t i = find_integer_multiplier(x, limits.low, limits.high);
    const std::int64_t maximum = limits.high;
    if (i < 1 || i > maximum) return out;
    if (is_power_of_two(static_cast<std::uint32_t>(i))) {
        for (std::int64_t v = i; v <= maximum; v *= 2) out.push_back(static_cast<std::int32_t>(v));
    } else {
        for (std::int64_t factor : {1, 2, 5, 10, 100}) {
            if (i * factor > maximum) break;
            out.push_back(static_cast<std::int32_t>(i * factor));
        }
    }
    return out;
}

}  // namespace k2210
