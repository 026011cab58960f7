// Conversions between units: scale and offset, integration and derivation at
// a frequency, detection changes, raw sensor scaling, dB references and SI
// prefix choice. The no-value marker stays no value (DBL_MAX) throughout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/units/amplitude.h"
#include "core/units/no_value.h"
#include "core/units/unit.h"

namespace k2210 {

// Factor and offset (value in target = factor x value in source + offset);
// false, with 1 and 0, when the units differ in quantity.
bool unit_conversion(const Unit* source, const Unit* target, double& factor, double& offset);
bool unit_conversion(const Unit& source, const Unit& target, double& factor, double& offset);
// Also accepts quantities one or two integration (order > 0) or derivation
// (order < 0) steps apart.
bool unit_conversion_ex(const Unit* source, const Unit* target, double& factor, double& offset, std::int32_t& order);
bool unit_conversion_ex(const Unit& source, const Unit& target, double& factor, double& offset, std::int32_t& order);
bool unit_conversion_factor(const Unit* source, const Unit* target, double& factor);
bool unit_conversion_factor(const Unit& source, const Unit& target, double& factor);
// The factor of unit_conversion_ex; false when it fails or needs integration.
bool unit_conversion_factor_direct(const Unit* source, const Unit* target, double& factor);
double unit_factor_or_one(const Unit& source, const Unit& target);
std::int32_t integration_order(const Unit* unit, const Unit* target);
bool units_compatible(const Unit* a, const Unit* b, bool allowIntegration, bool allowDerivation);

// Throws std::runtime_error "Error while recalculating value.".
double convert_value(double value, const Unit* source, const Unit* target);
bool convert_value_ex(double value, double& out, const Unit* source, const Unit* target,
                      const std::int32_t* sourceDetection = nullptr, const std::int32_t* targetDetection = nullptr);
bool convert_value_in_place(double& value, const Unit* source, const Unit* target,
                            const std::int32_t* sourceDetection = nullptr,
                            const std::int32_t* targetDetection = nullptr);
// Note the order: target before source.
void convert_value_unchecked(double value, double& out, const Unit* target, const Unit* source);
bool apply_detection(double value, double& out, const std::int32_t* sourceDetection,
                     const std::int32_t* targetDetection);
bool apply_detection(double& value, const std::int32_t* sourceDetection, const std::int32_t* targetDetection);

bool convert_ampl_phase(double amplitude, double phase, double frequency, double& outAmplitude, double& outPhase,
                        double& outFrequency, const Unit* amplitudeSource, const Unit* amplitudeTarget,
                        const Unit* frequencySource, const Unit* frequencyTarget,
                        const std::int32_t* sourceDetection, const std::int32_t* targetDetection,
                        bool phaseConvention);
bool convert_ampl_phase(double amplitude, double phase, double frequency, double& outAmplitude, double& outPhase,
                        double& outFrequency, const Unit* amplitudeSource, const Unit* amplitudeTarget,
                        const Unit* frequencySource, const Unit* frequencyTarget, std::int32_t sourceDetection,
                        std::int32_t targetDetection, bool phaseConvention);
// Throws std::runtime_error "Error while recalculating amplitude.".
double convert_amplitude(double amplitude, double frequencyHz, const Unit* source, const Unit* target);
bool check_ampl_phase_conversion(double amplitude, double phase, double frequency, const Unit* amplitudeSource,
                                 const Unit* amplitudeTarget, const Unit* frequencySource,
                                 const Unit* frequencyTarget, const std::int32_t* sourceDetection,
                                 const std::int32_t* targetDetection, bool phaseConvention);
bool convert_ampl_phase_flags(double amplitude, double phase, double frequency, double& outAmplitude,
                              double& outPhase, double& outFrequency, const Unit* amplitudeSource,
                              const Unit* amplitudeTarget, const Unit* frequencySource, const Unit* frequencyTarget,
                              bool& frequencyConverted, bool& amplitudeConverted, bool& integrationDone,
                              bool phaseConvention);
bool apply_ampl_phase_factors(double amplitude, double phase, double frequency, double& outAmplitude,
                              double& outPhase, double& outFrequency, double amplitudeFactor, std::int32_t order,
                              double frequencyFactor, double factorToHz, bool phaseConvention);

// Scale from raw millivolts of a sensor to the target unit.
bool raw_scale_to_unit(const Unit& sensorUnit, const Unit& target, double sensitivity, double& scale,
                       std::int32_t& order);
bool raw_scale_offset_to_unit(const Unit& sensorUnit, const Unit& target, double sensitivity, double sensorOffset,
                              double& scale, double& offset);

// In place; false with the value unchanged when the units do not convert
// without integration. A no-value input stays no value. Never throws.
bool try_convert_value(double& value, const Unit& from, const Unit& to);
// Amplitude times detection_factor(from, to); the no-value marker stays.
double convert_amplitude_detection(double amplitude, std::int32_t from, std::int32_t to);

struct PrefixedValue {
    double value = 0.0;
    std::int32_t prefix = kPrefixNone;
};

// Rounds to `digits` significant digits, then picks the largest prefix of
// `prefixes` (ascending factors) not above the value.
PrefixedValue choose_prefix(double x, int digits, const std::vector<std::int32_t>& prefixes);
inline PrefixedValue best_prefix(double x, int digits, const std::vector<std::int32_t>& prefixes) {
    return choose_prefix(x, digits, prefixes);
}

class UnitConversionInfo {
public:
    // Throws std::runtime_error "unit conversion error" when asked to and the units do not convert.
    UnitConversionInfo(const Unit& source, const Unit& target, bool raise);

    double factor = 1.0;
    double offset = 0.0;
    Unit source;
    Unit target;

    // UTF-8 display texts, computed on first use.
    const std::string& SourceText();
    const std::string& TargetText();

private:
    std::string sourceText_;
    std::string targetText_;
};

}  // namespace k2210
