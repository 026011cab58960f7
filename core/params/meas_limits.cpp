#include "core/params/meas_limits.h"

#include <cmath>
#include <type_traits>

#include "core/params/meas_param_id.h"
#include "core/units/unit_conversion.h"

namespace k2210 {

namespace {

constexpr float kRates[] = {196608, 65536, 32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64};
constexpr float kSamplingFrequencies[] = {196608, 65536, 32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64, 0};
constexpr float kTwoChannelUpperEdges[] = {25600, 12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
constexpr float kUpperEdges[] = {90000, 25600, 12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
constexpr float kZoomSpans[] = {12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
constexpr std::int32_t kSampleCounts[] = {64,     128,    256,    512,     1024,    2048,    4096,    8192,    16384,
                                          32768,  65536,  131072, 262144,  524288,  1048576, 2097152, 4194304, 8388608};
constexpr std::int32_t kLineCounts[] = {25,    50,    100,    200,    400,    800,    1600,    3200,    6400,
                                        12800, 25600, 51200, 102400, 204800, 409600, 819200, 1638400, 3276800};
constexpr std::int32_t kOrderSpectrumLines[] = {25, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600};
constexpr float kHighestOrders[] = {6.25f, 12.5f, 25, 50, 100, 200, 400, 800, 1600, 3200, 6400};
constexpr float kVornRates[] = {8192, 4096, 2048, 1024, 512, 256, 128, 64};
constexpr float kDemodSpectra[] = {6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
constexpr float kLowerEdgeExtras[] = {10, 1, 0};
constexpr std::int32_t kDemodQuantities[] = {4, 6};
constexpr std::int32_t kSoundQuantities[] = {10};

template <class T, std::size_t N>
LimitList<T> list_of(const T (&a)[N]) {
    return LimitList<T>{a, static_cast<std::int32_t>(N)};
}

bool in(std::int32_t t, std::initializer_list<std::int32_t> list) {
    return std::find(list.begin(), list.end(), t) != list.end();
}

// The outcome of a failed rule: correct mode writes the replacement and
// passes; report mode records the issue and fails.
template <class T>
bool fail(ParamCheckContext& context, T* value, const T* replacement, ParamIssue issue) {
    if (context.correct) {
        if (value != nullptr && replacement != nullptr) *value = *replacement;
        return true;
    }
    if (context.issues != nullptr) context.issues->push_back(std::move(issue));
    return false;
}

bool is_ac_input_type(std::int32_t t) {
    return (t >= 1 && t <= 5) || (t >= 7 && t <= 14) || in(t, {17, 22, 23, 24, 28, 29, 32, 33, 53, 54});
}
// The types of each limit class; checks and lookups share them.
bool has_band_lower_edge(std::int32_t t) { return (t >= 1 && t <= 4) || in(t, {17, 22, 33}); }
bool has_bearing_lower_edge(std::int32_t t) { return t == 53 || t == 54; }
bool has_vorn_range(std::int32_t t) { return t == 7 || t == 8; }
bool has_upper_edge_range(std::int32_t t) { return in(t, {1, 2, 3, 17, 33}); }
bool is_demod_type(std::int32_t t) { return t >= 12 && t <= 14; }
bool has_overlap_limit(std::int32_t t) { return in(t, {4, 5, 11, 22, 54}); }

bool accepts_voltage(std::int32_t t) { return !in(t, {6, 18, 26}); }
bool integrating(std::int32_t t) {
    return (t >= 1 && t <= 5) || (t >= 9 && t <= 11) || t == 17 || (t >= 19 && t <= 22) || in(t, {28, 29, 33, 52});
}
bool by_order(std::int32_t t) { return in(t, {9, 10, 28, 29}); }

// Step 2 of the unit acceptance: every input accepts the unit.
bool inputs_accept(std::int32_t type, bool currentInputs, const std::vector<const Unit*>& inputs, const Unit& unit) {
    for (const Unit* u : inputs) {
        if (u == nullptr) continue;
        if (units_compatible(u, &unit, integrating(type), by_order(type))) continue;
        if (accepts_voltage(type) && units_compatible(&unit, &units::MV, false, false)) continue;
        if ((type == 15 || type == 16) && currentInputs && units_compatible(&unit, &units::MA, false, false)) continue;
        return false;
    }
    return true;
}

const Unit* fixed_default_unit(std::int32_t type) {
    static const Unit rpm = units::RPM, g = units::G, pa = units::Pa;
    if (type == 6) return &rpm;
    if (in(type, {12, 13, 14, 53})) return &g;
    if (type == 20 || type == 21) return &pa;
    return nullptr;
}

const Unit* system_default_unit(std::int32_t type, std::int32_t unitSystem) {
    static const Unit um = units::Um, mil = units::Mil, mms = units::MmPerS, ips = units::Ips;
    if (in(type, {3, 16, 17, 33})) return unitSystem == 1 ? &mil : &um;
    return unitSystem == 1 ? &ips : &mms;
}

// The unit correct mode falls back to when the current one is refused.
const Unit* replacement_unit(std::int32_t type, const std::vector<const Unit*>& inputs, std::int32_t unitSystem) {
    if (const Unit* fixed = fixed_default_unit(type)) return fixed;
    const Unit* standard = system_default_unit(type, unitSystem);
    if (inputs_accept(type, false, inputs, *standard)) return standard;
    if (!inputs.empty() && inputs.front() != nullptr && inputs_accept(type, false, inputs, *inputs.front()))
        return inputs.front();
    static const Unit mv = units::MV;
    if (inputs_accept(type, false, inputs, mv)) return &mv;
    return standard;
}

bool window_length_rule(ParamCheckContext& context, SpecWindowParam& w, std::int32_t sampleCount, double rate,
                        std::int32_t lengthCode, float floor) {
    if (w.length_ms > floor) return true;
    if (context.correct) {
        const double t = rate > 0.0 ? static_cast<double>(sampleCount) / rate * 1000.0 * 0.5 : 0.0;
        w.length_ms = static_cast<float>(t);
        w.shift_ms = static_cast<float>(t * 0.5);
        return true;
    }
    if (context.issues != nullptr)
        context.issues->emplace_back(ParamIssue::kMustBeGreater, lengthCode, make_limit_value(2, floor));
    return false;
}

}  // namespace

// ------------------------------------------------------------- primitives

template <class T>
bool check_range(std::int32_t code, T* value, const T* replacement, ParamCheckContext& context, const T* minimum,
                 const T* maximum, std::int32_t formatTag) {
    if (value == nullptr) return true;
    // A NaN compares false with every bound; it is no value of any range.
    if constexpr (std::is_floating_point_v<T>)
        if (std::isnan(*value)) return fail(context, value, replacement, ParamIssue(ParamIssue::kNotAllowed, code));
    if (minimum != nullptr && *value < *minimum)
        return fail(context, value, replacement,
                    ParamIssue(ParamIssue::kBelowMinimum, code, make_limit_value(formatTag, *minimum)));
    if (maximum != nullptr && *value > *maximum)
        return fail(context, value, replacement,
                    ParamIssue(ParamIssue::kMaximumExceeded, code, make_limit_value(formatTag, *maximum)));
    return true;
}

template bool check_range<std::uint16_t>(std::int32_t, std::uint16_t*, const std::uint16_t*, ParamCheckContext&,
                                         const std::uint16_t*, const std::uint16_t*, std::int32_t);
template bool check_range<std::int32_t>(std::int32_t, std::int32_t*, const std::int32_t*, ParamCheckContext&,
                                        const std::int32_t*, const std::int32_t*, std::int32_t);
template bool check_range<std::uint32_t>(std::int32_t, std::uint32_t*, const std::uint32_t*, ParamCheckContext&,
                                         const std::uint32_t*, const std::uint32_t*, std::int32_t);
template bool check_range<float>(std::int32_t, float*, const float*, ParamCheckContext&, const float*, const float*,
                                 std::int32_t);
template bool check_range<double>(std::int32_t, double*, const double*, ParamCheckContext&, const double*,
                                  const double*, std::int32_t);

bool check_range_or_list(std::int32_t code, float* value, const float* replacement, ParamCheckContext& context,
                         const float* minimum, const float* maximum, const LimitList<float>* extra,
                         std::int32_t formatTag) {
    if (value == nullptr) return true;
    if (std::isnan(*value)) return fail(context, value, replacement, ParamIssue(ParamIssue::kNotAllowed, code));
    if (minimum == nullptr && maximum == nullptr) {
        if (extra == nullptr || extra->Contains(*value)) return true;
        return fail(context, value, replacement, ParamIssue(ParamIssue::kNotAllowed, code));
    }
    if (extra != nullptr && extra->Contains(*value)) return true;
    if (minimum != nullptr && *value < *minimum)
        return fail(context, value, replacement,
                    ParamIssue(ParamIssue::kBelowMinimum, code, make_limit_value(formatTag, *minimum)));
    if (maximum != nullptr && *value > *maximum)
        return fail(context, value, replacement,
                    ParamIssue(ParamIssue::kMaximumExceeded, code, make_limit_value(formatTag, *maximum)));
    return true;
}

bool check_positive(std::int32_t code, float* value, const float* replacement, ParamCheckContext& context) {
    if (value == nullptr || *value > 0.0f) return true;
    if (context.correct && replacement != nullptr && *replacement > 0.0f) {
        *value = *replacement;
        return true;
    }
    if (context.issues != nullptr) context.issues->emplace_back(ParamIssue::kNotPositive, code);
    return false;
}

bool CheckBandOrder(std::int32_t, std::int32_t firstCode, std::int32_t secondCode, float* first, float* second,
                    ParamCheckContext& context, const float* firstReplacement, const float* secondReplacement) {
    if (first == nullptr || second == nullptr || *second == 0.0f || *second > *first) return true;
    if (context.correct) {
        if (firstReplacement != nullptr) *first = *firstReplacement;
        if (secondReplacement != nullptr) *second = *secondReplacement;
        return true;
    }
    if (context.issues != nullptr) context.issues->emplace_back(ParamIssue::kWrongOrder, firstCode, secondCode);
    return false;
}

bool allows_unit_integration(std::int32_t type) { return in(type, {4, 9, 10, 28, 29}); }

// ------------------------------------------------------------------ table

MeasLimits::MeasLimits()
    : rates(list_of(kRates)),
      samplingFrequencies(list_of(kSamplingFrequencies)),
      twoChannelUpperEdges(list_of(kTwoChannelUpperEdges)),
      orderSpectrumUpperEdges(list_of(kUpperEdges)),
      upperEdges(list_of(kUpperEdges)),
      zoomSpans(list_of(kZoomSpans)),
      sampleCounts(list_of(kSampleCounts)),
      lineCounts(list_of(kLineCounts)),
      orderSpectrumLines(list_of(kOrderSpectrumLines)),
      highestOrders(list_of(kHighestOrders)),
      vornRates(list_of(kVornRates)),
      demodSpectra(list_of(kDemodSpectra)),
      lowerEdgeExtras(list_of(kLowerEdgeExtras)),
      demodQuantities(list_of(kDemodQuantities)),
      soundQuantities(list_of(kSoundQuantities)) {}

MeasLimits& meas_limits() {
    static MeasLimits table;
    return table;
}

bool MeasLimits::CheckChannels(std::int32_t type, std::uint8_t* first, std::uint8_t* second,
                               ParamCheckContext& context, const std::uint8_t* firstReplacement,
                               const std::uint8_t* secondReplacement) const {
    const std::uint8_t* count = GetChannelCount(type);
    if (count == nullptr) return true;
    const int highest = *count - 1;
    bool failed = false;
    ParamIssue issue;
    if (first != nullptr && *first > highest) {
        issue = ParamIssue(ParamIssue::kNotAllowed, 7);
        failed = true;
    }
    if (second != nullptr && *second > highest) {
        issue = ParamIssue(ParamIssue::kNotAllowed, 8);
        failed = true;
    }
    if (first != nullptr && second != nullptr && *first == *second) {
        issue = ParamIssue(ParamIssue::kSameChannel, 7, 8);
        failed = true;
    }
    if (!failed) return true;
    if (context.correct) {
        if (first != nullptr && firstReplacement != nullptr) *first = *firstReplacement;
        if (second != nullptr && secondReplacement != nullptr) *second = *secondReplacement;
        return true;
    }
    if (context.issues != nullptr) context.issues->push_back(issue);
    return false;
}

bool MeasLimits::CheckThreeChannels(std::int32_t type, std::uint8_t* first, std::uint8_t* second,
                                    std::uint8_t* third, ParamCheckContext& context) const {
    const std::uint8_t* count = GetChannelCount(type);
    if (count == nullptr) return true;
    const int highest = *count - 1;
    bool failed = false;
    ParamIssue issue;
    std::uint8_t* channels[3] = {first, second, third};
    for (int i = 0; i < 3; ++i) {
        if (channels[i] != nullptr && *channels[i] > highest) {
            issue = ParamIssue(ParamIssue::kNotAllowed, 7 + i);
            failed = true;
        }
    }
    const int pairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (const auto& p : pairs) {
        std::uint8_t* a = channels[p[0]];
        std::uint8_t* b = channels[p[1]];
        if (a != nullptr && b != nullptr && *a == *b) {
            issue = ParamIssue(ParamIssue::kSameChannel, 7 + p[0], 7 + p[1]);
            failed = true;
        }
    }
    if (!failed) return true;
    if (context.correct) {
        for (int i = 0; i < 3; ++i)
            if (channels[i] != nullptr) *channels[i] = static_cast<std::uint8_t>(i);
        return true;
    }
    if (context.issues != nullptr) context.issues->push_back(issue);
    return false;
}

bool MeasLimits::CheckVornFs(std::int32_t type, float* value, ParamCheckContext& context,
                             const float* replacement) const {
    if (value == nullptr || (type != 7 && type != 8) || vornRates.Contains(*value)) return true;
    return fail(context, value, replacement, ParamIssue(ParamIssue::kNotAllowed, 20));
}

bool MeasLimits::CheckVornRange(std::int32_t type, float* value, ParamCheckContext& context,
                                const float* replacement) const {
    if (!has_vorn_range(type)) return true;
    return check_range_or_list(12, value, replacement, context, GetVornRangeMin(type), GetVornRangeMax(type), nullptr,
                               3);
}

bool MeasLimits::CheckLowerEdge(std::int32_t type, float* value, ParamCheckContext& context,
                                const float* replacement) const {
    if (!has_band_lower_edge(type) && !has_bearing_lower_edge(type)) return true;
    return check_range_or_list(11, value, replacement, context, GetLowerEdgeMin(type), GetLowerEdgeMax(type),
                               has_band_lower_edge(type) ? &lowerEdgeExtras : nullptr, 3);
}

bool MeasLimits::CheckUpperEdge(std::int32_t type, float* value, ParamCheckContext& context,
                                const float* replacement, bool highBand, const float* companion) const {
    if (value == nullptr) return true;
    const bool ranged = has_upper_edge_range(type);
    if (*value == 0.0f && ranged && (companion == nullptr || *companion != 0.0f)) return true;
    if (highBand && *value >= 76800.0f && *value <= upperEdgeMax) return true;
    const LimitList<float>* list = nullptr;
    if ((type >= 1 && type <= 4) || in(type, {11, 17, 22, 33})) list = &upperEdges;
    else if (type == 5 || type == 53) list = &twoChannelUpperEdges;
    else if (type == 29) list = &orderSpectrumUpperEdges;
    return check_range_or_list(15, value, replacement, context, GetUpperEdgeMin(type), GetUpperEdgeMax(type), list,
                               3);
}

bool MeasLimits::CheckZoomSpan(float* value, ParamCheckContext& context, const float* replacement) const {
    if (value == nullptr || zoomSpans.Contains(*value)) return true;
    return fail(context, value, replacement, ParamIssue(ParamIssue::kNotAllowed, 15));
}

bool MeasLimits::CheckZoomFrequency(float* value, ParamCheckContext& context, const float* replacement) const {
    return check_range(19, value, replacement, context, &zoomFrequencyMin, &zoomFrequencyMax, 3);
}

bool MeasLimits::CheckSamplingFrequency(std::int32_t type, float* value, const float* upperEdge,
                                        ParamCheckContext& context, const float* replacement) const {
    if (value == nullptr) return true;
    if (type == 1 && upperEdge != nullptr && *upperEdge != 0.0f) {
        if (*value == 0.0f) return true;
        const float zero = 0.0f;
        return fail(context, value, &zero, ParamIssue(ParamIssue::kNotAllowed, 62));
    }
    if (samplingFrequencies.Contains(*value)) return true;
    return fail(context, value, replacement, ParamIssue(ParamIssue::kNotAllowed, 62));
}

bool MeasLimits::CheckSamples(std::int32_t type, std::uint32_t* value, ParamCheckContext& context,
                              const std::uint32_t* replacement, bool triggered) const {
    if (value == nullptr) return true;
    if (triggered) {
        std::int32_t v = static_cast<std::int32_t>(*value);
        const bool ok = check_range(21, &v, &triggersReplacement, context, &triggersMin, &triggersMax, 1);
        *value = static_cast<std::uint32_t>(v);
        return ok;
    }
    bool accepted;
    if (in(type, {2, 3, 7, 8, 14, 17, 33})) accepted = sampleCounts.Contains(static_cast<std::int32_t>(*value));
    else accepted = static_cast<std::int32_t>(*value) > 0;
    if (accepted) return true;
    return fail(context, value, replacement, ParamIssue(ParamIssue::kNotAllowed, 21));
}

bool MeasLimits::CheckLines(std::int32_t type, std::uint32_t* value, ParamCheckContext& context,
                            const std::uint32_t* replacement) const {
    if (value == nullptr) return true;
    const std::int32_t v = static_cast<std::int32_t>(*value);
    bool accepted;
    if (in(type, {4, 5, 11, 13, 22, 54})) accepted = lineCounts.Contains(v);
    else if (type == 29) accepted = orderSpectrumLines.Contains(v);
    else return true;
    if (accepted) return true;
    return fail(context, value, replacement, ParamIssue(ParamIssue::kNotAllowed, 22));
}

bool MeasLimits::CheckOverlap(std::int32_t type, std::uint8_t* value, ParamCheckContext& context,
                              const std::uint8_t* replacement) const {
    const std::uint8_t* maximum = GetOverlapMax(type);
    if (value == nullptr || maximum == nullptr || *value <= *maximum) return true;
    return fail(context, value, replacement,
                ParamIssue(ParamIssue::kMaximumExceeded, 27, make_limit_value<int>(1, *maximum)));
}

bool MeasLimits::CheckValueType(std::int32_t, std::int32_t* value, ParamCheckContext& context,
                                const std::int32_t* replacement) const {
    if (value == nullptr || static_cast<std::uint32_t>(*value) <= 7u) return true;
    return fail(context, value, replacement, ParamIssue(ParamIssue::kNotAllowed, 5));
}

bool MeasLimits::CheckFrespResult(std::int32_t, std::uint32_t* value, ParamCheckContext& context,
                                  const std::uint32_t* replacement) const {
    if (value == nullptr || *value <= 3u) return true;
    return fail(context, value, replacement, ParamIssue(ParamIssue::kNotAllowed, 33));
}

bool MeasLimits::CheckDemodFilterLow(std::int32_t type, float* value, ParamCheckContext& context,
                                     const float* replacement) const {
    if (!is_demod_type(type)) return true;
    return check_range_or_list(13, value, replacement, context, GetDemodLimit(13, type, false),
                               GetDemodLimit(13, type, true), nullptr, 3);
}

bool MeasLimits::CheckDemodFilterHigh(std::int32_t type, float* value, ParamCheckContext& context,
                                      const float* replacement) const {
    if (!is_demod_type(type)) return true;
    return check_range_or_list(16, value, replacement, context, GetDemodLimit(16, type, false),
                               GetDemodLimit(16, type, true), nullptr, 3);
}

bool MeasLimits::CheckDemodSpectrumLow(std::int32_t type, float* value, ParamCheckContext& context,
                                       const float* replacement) const {
    if (!is_demod_type(type)) return true;
    return check_range_or_list(14, value, replacement, context, GetDemodLimit(14, type, false),
                               GetDemodLimit(14, type, true), nullptr, 3);
}

bool MeasLimits::CheckDemodSpectrumHigh(std::int32_t type, float* value, ParamCheckContext& context,
                                        const float* replacement) const {
    if (value == nullptr || type != 13 || demodSpectra.Contains(*value)) return true;
    return fail(context, value, replacement, ParamIssue(ParamIssue::kNotAllowed, 17));
}

bool MeasLimits::CheckMaxOrder(float* value, ParamCheckContext& context, const float* replacement) const {
    if (value == nullptr || highestOrders.Contains(*value)) return true;
    return fail(context, value, replacement, ParamIssue(ParamIssue::kNotAllowed, 30));
}

bool MeasLimits::CheckQuarterRule(std::int32_t, std::int32_t firstCode, std::int32_t secondCode, float* first,
                                  std::uint32_t* second, ParamCheckContext& context, const float* firstReplacement,
                                  const std::uint32_t* secondReplacement) const {
    if (first == nullptr || second == nullptr || static_cast<double>(*first) * 4.0 <= *second) return true;
    if (context.correct) {
        if (firstReplacement != nullptr) *first = *firstReplacement;
        if (secondReplacement != nullptr) *second = *secondReplacement;
        return true;
    }
    if (context.issues != nullptr) context.issues->emplace_back(ParamIssue::kQuarterRule, firstCode, secondCode);
    return false;
}

bool MeasLimits::CheckAboveMinimum(float* value, ParamCheckContext& context, const float* replacement) const {
    if (value == nullptr) return true;
    bool acceptable = true;
    // The one primitive that records its issue in correct mode too.
    if (!(*value > orderFloor)) {
        acceptable = false;
        if (context.issues != nullptr)
            context.issues->emplace_back(ParamIssue::kMustBeGreater, 31, make_limit_value(2, orderFloor));
    } else if (*value > orderMax) {
        acceptable = false;
        if (context.issues != nullptr)
            context.issues->emplace_back(ParamIssue::kMaximumExceeded, 31, make_limit_value(2, orderMax));
    }
    if (acceptable) return true;
    if (context.correct) {
        if (replacement != nullptr) *value = *replacement;
        return true;
    }
    return false;
}

bool MeasLimits::CheckRevolutions(std::uint32_t* value, ParamCheckContext& context,
                                  const std::uint32_t* replacement) const {
    const std::uint32_t lo = static_cast<std::uint32_t>(revolutionsMin);
    const std::uint32_t hi = static_cast<std::uint32_t>(revolutionsMax);
    return check_range(32, value, replacement, context, &lo, &hi, 1);
}

bool MeasLimits::CheckFixedFrequency(std::int32_t, double* value, ParamCheckContext& context,
                                     const double* replacement) const {
    if (value == nullptr || *value == 0.0) return true;
    return check_range(47, value, replacement, context, &fixedFrequencyMin, &fixedFrequencyMax, 3);
}

bool MeasLimits::CheckDuration(std::int32_t code, std::uint32_t* value, const std::uint32_t* replacement,
                               ParamCheckContext& context) const {
    return check_range(code, value, replacement, context, &durationMin, &durationMax, 1);
}

bool MeasLimits::CheckBandsPerInterval(std::uint32_t* value, const std::uint32_t* replacement,
                                       ParamCheckContext& context) const {
    const std::uint32_t lo = static_cast<std::uint32_t>(bandsMin);
    const std::uint32_t hi = static_cast<std::uint32_t>(bandsMax);
    return check_range(61, value, replacement, context, &lo, &hi, 1);
}

bool MeasLimits::CheckCode51(ParamCheckContext& context, std::uint16_t* value,
                             const std::uint16_t* replacement) const {
    return check_range(51, value, replacement, context, &mcsa51Min, &mcsa51Max, 1);
}

bool MeasLimits::CheckCode52(ParamCheckContext& context, std::uint16_t* value,
                             const std::uint16_t* replacement) const {
    return check_range(52, value, replacement, context, &mcsa52Min, &mcsa52Max, 1);
}

bool MeasLimits::CheckCode53(ParamCheckContext& context, float* value, const float* replacement) const {
    return check_range<float>(53, value, replacement, context, nullptr, &mcsa53Max, 3);
}

bool MeasLimits::CheckCode54(ParamCheckContext& context, float* value, const float* replacement) const {
    return check_range<float>(54, value, replacement, context, nullptr, &mcsa54Max, 3);
}

bool MeasLimits::CheckVelocityEdge(float* value, ParamCheckContext& context, const float* replacement) const {
    return check_range(56, value, replacement, context, &peltoVelocityEdgeMin, &peltoVelocityEdgeMax, 3);
}

bool MeasLimits::CheckAccelerationEdge(float* value, ParamCheckContext& context, const float* replacement) const {
    return check_range_or_list(57, value, replacement, context, &lowerEdgeMin, &lowerEdgeMax, &lowerEdgeExtras, 3);
}

bool MeasLimits::CheckVelocityMultiplier(float* value, const float* replacement, ParamCheckContext& context) const {
    return check_positive(58, value, replacement, context);
}

bool MeasLimits::CheckAccelerationMultiplier(float* value, const float* replacement,
                                             ParamCheckContext& context) const {
    return check_positive(59, value, replacement, context);
}

bool MeasLimits::CheckUnitOnly(std::int32_t type, bool currentInputs, const std::vector<const Unit*>& inputUnits,
                               const Unit& unit) const {
    const std::int32_t q = unit.GetQuantity();
    if (type >= 12 && type <= 14 && !demodQuantities.Contains(q)) return false;
    if ((type == 20 || type == 21) && !soundQuantities.Contains(q)) return false;
    return inputs_accept(type, currentInputs, inputUnits, unit);
}

bool MeasLimits::CheckUnit(std::int32_t type, Unit* unit, ParamCheckContext& context) const {
    if (unit == nullptr || CheckUnitOnly(type, context.currentInputs, context.inputUnits, *unit)) return true;
    if (context.correct) {
        *unit = *replacement_unit(type, context.inputUnits, context.unitSystem);
        return true;
    }
    if (context.issues != nullptr) context.issues->emplace_back(ParamIssue::kNotAllowed, 28);
    return false;
}

bool MeasLimits::CheckWindow(ParamCheckContext& context, SpecWindowParam* window, std::int32_t sampleCount,
                             double rate) const {
    if (window == nullptr || (window->type != 2 && window->type != 3)) return true;
    bool lengthOk = false;
    if (sampleCount != 0) {
        lengthOk = window_length_rule(context, *window, sampleCount, rate, 36, windowLengthFloor);
        if (lengthOk) return true;
    }
    if (context.correct) {
        window->type = 0;
        return true;
    }
    if (context.issues != nullptr) context.issues->emplace_back(ParamIssue::kNotAllowed, 34);
    return false;
}

bool MeasLimits::CheckSecondWindow(ParamCheckContext& context, SpecWindowParam* window, std::int32_t sampleCount,
                                   double rate) const {
    if (window == nullptr) return true;
    if (static_cast<std::uint32_t>(window->type) > 4u) {
        if (context.correct) {
            window->type = 0;
            return true;
        }
        if (context.issues != nullptr) context.issues->emplace_back(ParamIssue::kNotAllowed, 37);
        return false;
    }
    if (window->type == 2 || window->type == 3)
        return window_length_rule(context, *window, sampleCount, rate, 39, windowLengthFloor);
    return true;
}

void MeasLimits::ClampHighpassForIntegration(std::int32_t type, float* value, const Unit* unit,
                                             const std::vector<const Unit*>& inputUnits) const {
    if (value == nullptr || unit == nullptr || !integrating(type)) return;
    std::int32_t order = 0;
    bool any = false;
    for (const Unit* input : inputUnits) {
        if (input == nullptr) continue;
        const std::int32_t o = integration_order(input, unit);
        if (!any || o > order) order = o;
        any = true;
    }
    float floor;
    if (order == 1) floor = highpassFloorOne;
    else if (order == 2) floor = highpassFloorTwo;
    else return;
    if (!(*value >= floor)) *value = floor;  // a NaN as well
    else if (*value > highpassCeiling) *value = highpassCeiling;
}

const LimitList<std::int32_t>* MeasLimits::GetTimeLimits(std::int32_t type) const {
    return in(type, {2, 3, 7, 8, 14, 17, 33}) ? &sampleCounts : nullptr;
}

const std::uint8_t* MeasLimits::GetChannelCount(std::int32_t type) const {
    if (is_ac_input_type(type)) return &acInputs;
    if (type == 15 || type == 16) return &dcInputs;
    if (type == 18) return &binaryInputs;
    return nullptr;
}

const float* MeasLimits::GetLowerEdgeMin(std::int32_t type) const {
    if (has_band_lower_edge(type)) return &lowerEdgeMin;
    if (has_bearing_lower_edge(type)) return &bearingLowerEdgeMin;
    return nullptr;
}

const float* MeasLimits::GetLowerEdgeMax(std::int32_t type) const {
    if (has_band_lower_edge(type)) return &lowerEdgeMax;
    if (has_bearing_lower_edge(type)) return &bearingLowerEdgeMax;
    return nullptr;
}

const float* MeasLimits::GetVornRangeMin(std::int32_t type) const {
    return has_vorn_range(type) ? &vornRangeMin : nullptr;
}

// The Vorn range shares its top with the lower band edge.
const float* MeasLimits::GetVornRangeMax(std::int32_t type) const {
    return has_vorn_range(type) ? &lowerEdgeMax : nullptr;
}

const float* MeasLimits::GetUpperEdgeMin(std::int32_t type) const {
    return has_upper_edge_range(type) ? &upperEdgeMin : nullptr;
}

const float* MeasLimits::GetUpperEdgeMax(std::int32_t type) const {
    return has_upper_edge_range(type) ? &upperEdgeMax : nullptr;
}

const float* MeasLimits::GetDemodLimit(std::int32_t code, std::int32_t type, bool highest) const {
    if (!is_demod_type(type)) return nullptr;
    switch (code) {
    case kParamDemodFilterLow: return highest ? &demodFilterLowMax : &demodFilterLowMin;
    case kParamDemodSpectrumLow: return highest ? &demodSpectrumLowMax : &demodSpectrumLowMin;
    case kParamDemodFilterHigh: return highest ? &demodFilterHighMax : &demodFilterHighMin;
    default: return nullptr;
    }
}

const std::uint8_t* MeasLimits::GetOverlapMax(std::int32_t type) const {
    return has_overlap_limit(type) ? &overlapMax : nullptr;
}

const Unit* default_unit_for_type(std::int32_t type, const std::vector<const Unit*>& inputUnits,
                                  std::int32_t unitSystem) {
    return replacement_unit(type, inputUnits, unitSystem);
}

}  // namespace k2210
