#include "core/params/meas_limits.h"

#include <initializer_list>

#include "core/defs/data_type.h"

namespace k2210 {
namespace {

bool in(std::int32_t t, std::initializer_list<std::int32_t> list) {
    for (std::int32_t v : list) {
        if (v == t) return true;
    }
    return false;
}

bool is_time_band_type(std::int32_t t) { return in(t, {1, 2, 3, 17, 33}); }
bool is_band_type(std::int32_t t) { return in(t, {1, 2, 3, 4, 17, 22, 33}); }
bool is_demod_type(std::int32_t t) { return t >= 12 && t <= 14; }

}  // namespace

const std::uint8_t* MeasLimits::GetChannelCount(std::int32_t type) const {
    if (in(type, {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 17, 22, 23, 24, 28, 29, 32, 33, 53, 54}))
        return &acInputs;
    if (type == 15 || type == 16) return &dcInputs;
    if (type == 18) return &binaryInputs;
    return nullptr;
}

const float* MeasLimits::GetLowerEdgeMin(std::int32_t type) const {
    if (is_band_type(type)) return &lowerEdgeMin;
    if (type == 53 || type == 54) return &bearingLowerEdgeMin;
    return nullptr;
}
const float* MeasLimits::GetLowerEdgeMax(std::int32_t type) const {
    if (is_band_type(type)) return &lowerEdgeMax;
    if (type == 53 || type == 54) return &bearingLowerEdgeMax;
    return nullptr;
}

const float* MeasLimits::GetVornRangeMin(std::int32_t type) const {
    return (type == 7 || type == 8) ? &vornRangeMin : nullptr;
}
const float* MeasLimits::GetVornRangeMax(std::int32_t type) const {
    return (type == 7 || type == 8) ? &lowerEdgeMax : nullptr;
}

const float* MeasLimits::GetUpperEdgeMin(std::int32_t type) const {
    return is_time_band_type(type) ? &upperEdgeMin : nullptr;
}
const float* MeasLimits::GetUpperEdgeMax(std::int32_t type) const {
    return is_time_band_type(type) ? &upperEdgeMax : nullptr;
}

const float* MeasLimits::GetDemodLimit(std::int32_t code, std::int32_t type, bool highest) const {
    if (!is_demod_type(type)) return nullptr;
    switch (code) {
    case 13: return highest ? &demodFilterLowMax : &demodFilterLowMin;
    case 14: return highest ? &demodSpectrumLowMax : &demodSpectrumLowMin;
    case 16: return highest ? &demodFilterHighMax : &demodFilterHighMin;
    default: return nullptr;  // 17 is bounded by its list only
    }
}

const std::uint8_t* MeasLimits::GetOverlapMax(std::int32_t type) const {
    return in(type, {4, 5, 11, 22, 54}) ? &overlapMax : nullptr;
}

}  // namespace k2210
