// The allowed values of the measurement parameters, and the record of one
// problem that a definition check finds.
// Stand-in: the limits table with its start values and the lookups that the
// parameter texts print limits from; the check primitives that walk a
// definition come with the measurement parameters' own limits code.
#pragma once

#include <cstdint>
#include <memory>

#include "core/params/limits.h"

namespace k2210 {

// One problem of a definition: what is wrong (kind), the parameter concerned
// (code), the other parameter of the kinds that relate two, and the broken
// bound where there is one.
struct ParamIssue {
    std::int32_t kind = 0;
    std::int32_t code = 0;
    std::int32_t secondCode = 0;
    std::shared_ptr<LimitValue> limit;

    ParamIssue() = default;
    explicit ParamIssue(std::int32_t kind) : kind(kind) {}
    ParamIssue(std::int32_t kind, std::int32_t code) : kind(kind), code(code) {}
    ParamIssue(std::int32_t kind, std::int32_t code, std::int32_t secondCode)
        : kind(kind), code(code), secondCode(secondCode) {}
    ParamIssue(std::int32_t kind, std::int32_t code, std::shared_ptr<LimitValue> limit)
        : kind(kind), code(code), limit(std::move(limit)) {}
};
using ParamProblem = ParamIssue;

struct MeasLimits {
    std::uint8_t acInputs = 4;
    std::uint8_t dcInputs = 4;
    std::uint8_t instruments = 1;
    std::uint8_t binaryInputs = 8;
    std::uint8_t overlapMax = 100;
    std::int32_t triggersMin = 1;
    std::int32_t triggersMax = 16;
    float lowerEdgeMin = 1.0f;
    float lowerEdgeMax = 12800.0f;
    float peltoVelocityEdgeMin = 1.0f;
    float peltoVelocityEdgeMax = 10.0f;
    float bearingLowerEdgeMin = 500.0f;
    float bearingLowerEdgeMax = 25600.0f;
    float upperEdgeMin = 25.0f;
    float upperEdgeMax = 90000.0f;
    float vornRangeMin = 0.0f;
    float demodFilterLowMin = 5.0f;
    float demodFilterLowMax = 12800.0f;
    float demodFilterHighMin = 25.0f;
    float demodFilterHighMax = 90000.0f;
    float demodSpectrumLowMin = 0.0f;
    float demodSpectrumLowMax = 0.0f;
    double fixedFrequencyMin = 0.1;
    double fixedFrequencyMax = 2000.0;
    float zoomFrequencyMin = 0.0f;
    float zoomFrequencyMax = 90000.0f;
    float windowLengthFloor = 0.0f;
    std::uint16_t polePairsMin = 1;  // code 51
    std::uint16_t polePairsMax = 100;
    std::uint16_t rotorBarsMin = 0;  // code 52
    std::uint16_t rotorBarsMax = 500;
    float lineFrequencyMax = 1000.0f;   // code 53
    float speedFrequencyMax = 1000.0f;  // code 54
    float orderFloor = 0.0f;
    float orderMax = 6400.0f;
    std::int32_t revolutionsMin = 4;
    std::int32_t revolutionsMax = 100000;
    std::int32_t bandsMin = 1;
    std::int32_t bandsMax = 10000;
    std::uint32_t durationMin = 1;
    std::uint32_t durationMax = 3600000;

    // Limits by data type; null where the type has none.
    // Inputs the type chooses its channels from (AC, DC or binary inputs).
    const std::uint8_t* GetChannelCount(std::int32_t type) const;
    // Lower band edge (code 11).
    const float* GetLowerEdgeMin(std::int32_t type) const;
    const float* GetLowerEdgeMax(std::int32_t type) const;
    // Vorn frequency range (code 12).
    const float* GetVornRangeMin(std::int32_t type) const;
    const float* GetVornRangeMax(std::int32_t type) const;
    // Upper band edge (code 15) of the time-band types.
    const float* GetUpperEdgeMin(std::int32_t type) const;
    const float* GetUpperEdgeMax(std::int32_t type) const;
    // The g-demodulation edges of codes 13, 14, 16 and 17.
    const float* GetDemodLimit(std::int32_t code, std::int32_t type, bool highest) const;
    // Overlap in percent (code 27).
    const std::uint8_t* GetOverlapMax(std::int32_t type) const;
};

}  // namespace k2210
