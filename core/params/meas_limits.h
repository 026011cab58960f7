// The limits of what the instrument can measure, and the primitives that
// check one parameter of a measurement definition against them. A check runs
// in one of two modes: correct mode replaces an unacceptable value by a
// replacement and passes; report mode leaves the value, records an issue and
// fails. The per-type walk over a whole definition is
// DataCellTypeParam::CheckAgainstLimits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/params/limits.h"
#include "core/signal/spectral.h"
#include "core/units/unit.h"

namespace k2210 {

// One problem a check found. `code` names the parameter (the numbering of
// the measurement dialog: 7 first channel, 11 lower band edge, 15 upper band
// edge, 22 lines ...); `secondCode` the other parameter of kinds 6, 7, 11
// and 12; `limit` the broken bound of kinds 2 to 5.
struct ParamIssue {
    enum Kind : std::int32_t {
        kNoLimits = 0,
        kNotAllowed = 1,
        kMustBeGreater = 2,
        kMustBeLess = 3,
        kMaximumExceeded = 4,
        kBelowMinimum = 5,
        kWrongOrder = 6,
        kSameChannel = 7,
        kNotPositive = 8,
        kNegative = 9,
        kRecording = 10,
        kBelowSecond = 11,
        kQuarterRule = 12,
    };

    ParamIssue() = default;
    explicit ParamIssue(std::int32_t kind) : kind(kind) {}
    ParamIssue(std::int32_t kind, std::int32_t code) : kind(kind), code(code) {}
    ParamIssue(std::int32_t kind, std::int32_t code, std::int32_t secondCode)
        : kind(kind), code(code), secondCode(secondCode) {}
    ParamIssue(std::int32_t kind, std::int32_t code, std::shared_ptr<LimitValue> limit)
        : kind(kind), code(code), limit(std::move(limit)) {}

    std::int32_t kind = kNoLimits;
    std::int32_t code = 0;
    std::int32_t secondCode = 0;
    std::shared_ptr<LimitValue> limit;
};
// The name the definition's check gives the same record.
using ParamProblem = ParamIssue;

// What the caller hands to every check.
struct ParamCheckContext {
    std::vector<ParamIssue>* issues = nullptr;  // report mode appends here; null: only the result
    bool correct = false;
    std::int32_t unitSystem = 0;                // 1 selects the imperial default units
    std::vector<const Unit*> inputUnits;        // what the definition's inputs deliver
    bool currentInputs = false;                 // DC inputs deliver a current
};

// A constant list of allowed values.
template <class T>
struct LimitList {
    const T* values = nullptr;
    std::int32_t count = 0;
    bool Contains(T v) const { return values != nullptr && std::find(values, values + count, v) != values + count; }
};

// Generic primitives. A null value passes; a replacement may be null (then
// correct mode leaves the value). Both bounds of check_range are inclusive.
template <class T>
bool check_range(std::int32_t code, T* value, const T* replacement, ParamCheckContext& context, const T* minimum,
                 const T* maximum, std::int32_t formatTag);
bool check_range_or_list(std::int32_t code, float* value, const float* replacement, ParamCheckContext& context,
                         const float* minimum, const float* maximum, const LimitList<float>* extra,
                         std::int32_t formatTag);
bool check_positive(std::int32_t code, float* value, const float* replacement, ParamCheckContext& context);
bool CheckBandOrder(std::int32_t type, std::int32_t firstCode, std::int32_t secondCode, float* first, float* second,
                    ParamCheckContext& context, const float* firstReplacement, const float* secondReplacement);

// Types whose graphs may show the result integrated or derived.
bool allows_unit_integration(std::int32_t type);

struct MeasLimits {
    MeasLimits();

    // Counts of inputs; the instrument layer rewrites the first three when it
    // learns how many inputs the hardware has.
    std::uint8_t acInputs = 4;
    std::uint8_t dcInputs = 4;
    std::uint8_t instrumentCount = 1;
    std::uint8_t binaryInputs = 8;
    std::uint8_t overlapMax = 100;
    std::uint8_t spareByte = 10;
    std::int32_t triggersMin = 1;
    std::int32_t triggersMax = 16;
    std::int32_t triggersReplacement = 4;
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
    float highpassFloorOne = 1.0f;
    float highpassFloorTwo = 1.0f;
    float highpassCeiling = 12800.0f;
    float zoomFrequencyMin = 0.0f;
    float zoomFrequencyMax = 90000.0f;
    float tachoValueMax = 10.0f;
    std::int32_t spareInt1 = -100;
    std::int32_t spareInt2 = 100;
    float spareFloat1 = 0.01f;
    float spareFloat2 = 0.1f;
    double spareDouble = 0.5;
    float windowLengthFloor = 0.0f;
    std::uint16_t mcsa51Min = 1;
    std::uint16_t mcsa51Max = 100;
    std::uint16_t mcsa52Min = 0;
    std::uint16_t mcsa52Max = 500;
    float mcsa53Max = 1000.0f;
    float mcsa54Max = 1000.0f;
    float orderFloor = 0.0f;
    float orderMax = 6400.0f;
    std::int32_t revolutionsMin = 4;
    std::int32_t revolutionsMax = 100000;
    std::int32_t bandsMin = 1;
    std::int32_t bandsMax = 10000;
    std::uint32_t durationMin = 1;
    std::uint32_t durationMax = 3600000;
    LimitList<float> rates;
    LimitList<float> samplingFrequencies;
    LimitList<float> twoChannelUpperEdges;
    LimitList<float> orderSpectrumUpperEdges;
    LimitList<float> upperEdges;
    LimitList<float> zoomSpans;
    LimitList<std::int32_t> sampleCounts;
    LimitList<std::int32_t> lineCounts;
    LimitList<std::int32_t> orderSpectrumLines;
    LimitList<float> highestOrders;
    LimitList<float> vornRates;
    LimitList<float> demodSpectra;
    LimitList<float> lowerEdgeExtras;
    LimitList<std::int32_t> demodQuantities;
    LimitList<std::int32_t> soundQuantities;

    // --- checks by data type (a type without a rule passes)
    bool CheckChannels(std::int32_t type, std::uint8_t* first, std::uint8_t* second, ParamCheckContext& context,
                       const std::uint8_t* firstReplacement, const std::uint8_t* secondReplacement) const;
    bool CheckThreeChannels(std::int32_t type, std::uint8_t* first, std::uint8_t* second, std::uint8_t* third,
                            ParamCheckContext& context) const;
    bool CheckVornFs(std::int32_t type, float* value, ParamCheckContext& context, const float* replacement) const;
    bool CheckVornRange(std::int32_t type, float* value, ParamCheckContext& context, const float* replacement) const;
    bool CheckLowerEdge(std::int32_t type, float* value, ParamCheckContext& context, const float* replacement) const;
    bool CheckUpperEdge(std::int32_t type, float* value, ParamCheckContext& context, const float* replacement,
                        bool highBand, const float* companion) const;
    bool CheckZoomSpan(float* value, ParamCheckContext& context, const float* replacement) const;
    bool CheckZoomFrequency(float* value, ParamCheckContext& context, const float* replacement) const;
    bool CheckSamplingFrequency(std::int32_t type, float* value, const float* upperEdge, ParamCheckContext& context,
                                const float* replacement) const;
    bool CheckSamples(std::int32_t type, std::uint32_t* value, ParamCheckContext& context,
                      const std::uint32_t* replacement, bool triggered) const;
    bool CheckLines(std::int32_t type, std::uint32_t* value, ParamCheckContext& context,
                    const std::uint32_t* replacement) const;
    bool CheckOverlap(std::int32_t type, std::uint8_t* value, ParamCheckContext& context,
                      const std::uint8_t* replacement) const;
    bool CheckValueType(std::int32_t type, std::int32_t* value, ParamCheckContext& context,
                        const std::int32_t* replacement) const;
    bool CheckFrespResult(std::int32_t type, std::uint32_t* value, ParamCheckContext& context,
                          const std::uint32_t* replacement) const;
    bool CheckDemodFilterLow(std::int32_t type, float* value, ParamCheckContext& context,
                             const float* replacement) const;
    bool CheckDemodFilterHigh(std::int32_t type, float* value, ParamCheckContext& context,
                              const float* replacement) const;
    bool CheckDemodSpectrumLow(std::int32_t type, float* value, ParamCheckContext& context,
                               const float* replacement) const;
    bool CheckDemodSpectrumHigh(std::int32_t type, float* value, ParamCheckContext& context,
                                const float* replacement) const;
    bool CheckMaxOrder(float* value, ParamCheckContext& context, const float* replacement) const;
    bool CheckQuarterRule(std::int32_t type, std::int32_t firstCode, std::int32_t secondCode, float* first,
                          std::uint32_t* second, ParamCheckContext& context, const float* firstReplacement,
                          const std::uint32_t* secondReplacement) const;
    bool CheckAboveMinimum(float* value, ParamCheckContext& context, const float* replacement) const;
    bool CheckRevolutions(std::uint32_t* value, ParamCheckContext& context, const std::uint32_t* replacement) const;
    bool CheckFixedFrequency(std::int32_t type, double* value, ParamCheckContext& context,
                             const double* replacement) const;
    bool CheckDuration(std::int32_t code, std::uint32_t* value, const std::uint32_t* replacement,
                       ParamCheckContext& context) const;
    bool CheckBandsPerInterval(std::uint32_t* value, const std::uint32_t* replacement,
                               ParamCheckContext& context) const;
    bool CheckCode51(ParamCheckContext& context, std::uint16_t* value, const std::uint16_t* replacement) const;
    bool CheckCode52(ParamCheckContext& context, std::uint16_t* value, const std::uint16_t* replacement) const;
    bool CheckCode53(ParamCheckContext& context, float* value, const float* replacement) const;
    bool CheckCode54(ParamCheckContext& context, float* value, const float* replacement) const;
    bool CheckVelocityEdge(float* value, ParamCheckContext& context, const float* replacement) const;
    bool CheckAccelerationEdge(float* value, ParamCheckContext& context, const float* replacement) const;
    bool CheckVelocityMultiplier(float* value, const float* replacement, ParamCheckContext& context) const;
    bool CheckAccelerationMultiplier(float* value, const float* replacement, ParamCheckContext& context) const;
    bool CheckUnit(std::int32_t type, Unit* unit, ParamCheckContext& context) const;
    // The acceptance test of CheckUnit alone.
    bool CheckUnitOnly(std::int32_t type, bool currentInputs, const std::vector<const Unit*>& inputUnits,
                       const Unit& unit) const;
    bool CheckWindow(ParamCheckContext& context, SpecWindowParam* window, std::int32_t sampleCount,
                     double rate) const;
    bool CheckSecondWindow(ParamCheckContext& context, SpecWindowParam* window, std::int32_t sampleCount,
                           double rate) const;
    // Keeps the lower band edge of an integrated result inside the band the
    // integration needs: the largest integration order from an input unit to
    // `unit` picks the floor (1 or 2 integrations), and the ceiling holds
    // always then. Types without a selectable unit, a missing value or unit,
    // and other orders leave the value.
    void ClampHighpassForIntegration(std::int32_t type, float* value, const Unit* unit,
                                     const std::vector<const Unit*>& inputUnits) const;
    // The sample counts offered for the time types (2, 3, 7, 8, 14, 17, 33); null for others.
    const LimitList<std::int32_t>* GetTimeLimits(std::int32_t type) const;

    // --- limit lookups by data type: the table entry a check of that type
    // reads, null when the type has no such limit. The checks read their
    // bounds through these too, and the parameter texts show a lowest or
    // highest value from them.
    // Channel count of the type's input class (codes 7, 8).
    const std::uint8_t* GetChannelCount(std::int32_t type) const;
    // Lower band edge (code 11): types 1-4, 17, 22, 33, and the bearing edges of 53, 54.
    const float* GetLowerEdgeMin(std::int32_t type) const;
    const float* GetLowerEdgeMax(std::int32_t type) const;
    // Vorn frequency range (code 12) of types 7, 8.
    const float* GetVornRangeMin(std::int32_t type) const;
    const float* GetVornRangeMax(std::int32_t type) const;
    // Upper band edge range (code 15) of types 1, 2, 3, 17, 33.
    const float* GetUpperEdgeMin(std::int32_t type) const;
    const float* GetUpperEdgeMax(std::int32_t type) const;
    // The g-demodulation bounds of codes 13, 14 and 16 (types 12-14); null
    // for any other code (17 is bounded by its list only).
    const float* GetDemodLimit(std::int32_t code, std::int32_t type, bool highest) const;
    // Overlap maximum (code 27) of types 4, 5, 11, 22, 54.
    const std::uint8_t* GetOverlapMax(std::int32_t type) const;
};

// The default unit of a type for the inputs it measures.
const Unit* default_unit_for_type(std::int32_t type, const std::vector<const Unit*>& inputUnits,
                                  std::int32_t unitSystem);

// The one table of the program, built when first used.
MeasLimits& meas_limits();

}  // namespace k2210
