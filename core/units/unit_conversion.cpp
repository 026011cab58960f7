#include "core/units/unit_conversion.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "host/codepage.h"

namespace k2210 {

namespace {

constexpr double kTwoPi = 6.283185307179586;
const char kValueError[] = "Error while recalculating value.";
const char kAmplitudeError[] = "Error while recalculating amplitude.";

bool same_user_text(const Unit& a, const Unit& b) {
    return std::strncmp(a.user, b.user, kUserTextSize) == 0;
}

// Factor and offset between two rows, whatever their quantities.
void row_factor(const Unit& s, const Unit& t, double& factor, double& offset) {
    const UnitInfo& rs = s.GetInfo();
    const UnitInfo& rt = t.GetInfo();
    const double ps = s.GetPrefixFactor();
    const double pt = t.GetPrefixFactor();
    factor = rt.factor / rs.factor * (ps / pt);
    offset = rt.offset / pt - factor * rs.offset / ps;
}

std::int32_t quantity_of(std::int32_t id) { return get_unit_info(id).quantity; }

// 1 the conversion is settled (`ok` tells how), 0 the quantities differ.
int plain_conversion(const Unit& s, const Unit& t, double& factor, double& offset, bool& ok) {
    factor = 1.0;
    offset = 0.0;
    const std::int32_t qs = s.GetQuantity();
    const std::int32_t qt = t.GetQuantity();
    if (qs == QuantityNone || qt == QuantityNone) { ok = false; return 1; }
    if (qs == QuantityUser && qt == QuantityUser) { ok = same_user_text(s, t); return 1; }
    if (qs == qt) {
        row_factor(s, t, factor, offset);
        ok = true;
        return 1;
    }
    return 0;
}

double no_value_to_max(double x) { return is_no_value(x) ? DBL_MAX : x; }

void all_no_value(double& a, double& p, double& f) { a = p = f = DBL_MAX; }

}  // namespace

bool unit_conversion(const Unit* source, const Unit* target, double& factor, double& offset) {
    factor = 1.0;
    offset = 0.0;
    if (source == nullptr || target == nullptr) return false;
    bool ok = false;
    if (plain_conversion(*source, *target, factor, offset, ok) == 0) return false;
    if (!ok) factor = 1.0, offset = 0.0;
    return ok;
}

bool unit_conversion(const Unit& source, const Unit& target, double& factor, double& offset) {
    return unit_conversion(&source, &target, factor, offset);
}

bool unit_conversion_ex(const Unit* source, const Unit* target, double& factor, double& offset,
                        std::int32_t& order) {
    factor = 1.0;
    offset = 0.0;
    order = 0;
    if (source == nullptr || target == nullptr) return false;
    bool ok = false;
    if (plain_conversion(*source, *target, factor, offset, ok) == 1) {
        if (!ok) factor = 1.0, offset = 0.0;
        return ok;
    }
    const UnitInfo& row = source->GetInfo();
    const std::int32_t qt = target->GetQuantity();
    if (quantity_of(row.integral) == qt) order = 1;
    else if (quantity_of(row.derivative) == qt) order = -1;
    else if (quantity_of(get_unit_info(row.integral).integral) == qt) order = 2;
    else if (quantity_of(get_unit_info(row.derivative).derivative) == qt) order = -2;
    else return false;
    row_factor(*source, *target, factor, offset);
    return true;
}

bool unit_conversion_ex(const Unit& source, const Unit& target, double& factor, double& offset,
                        std::int32_t& order) {
    return unit_conversion_ex(&source, &target, factor, offset, order);
}

bool unit_conversion_factor(const Unit* source, const Unit* target, double& factor) {
    double offset = 0.0;
    return unit_conversion(source, target, factor, offset);
}

bool unit_conversion_factor(const Unit& source, const Unit& target, double& factor) {
    return unit_conversion_factor(&source, &target, factor);
}

bool unit_conversion_factor_direct(const Unit* source, const Unit* target, double& factor) {
    double offset = 0.0;
    std::int32_t order = 0;
    return unit_conversion_ex(source, target, factor, offset, order) && order == 0;
}

double unit_factor_or_one(const Unit& source, const Unit& target) {
    double factor = 1.0, offset = 0.0;
    std::int32_t order = 0;
    return unit_conversion_ex(source, target, factor, offset, order) ? factor : 1.0;
}

std::int32_t integration_order(const Unit* unit, const Unit* target) {
    if (unit == nullptr || target == nullptr) return 0;
    const std::int32_t qs = unit->GetQuantity();
    const std::int32_t qt = target->GetQuantity();
    if (qs == QuantityNone || qt == QuantityNone || qs == qt) return 0;
    const UnitInfo& row = unit->GetInfo();
    if (quantity_of(row.integral) == qt) return 1;
    if (quantity_of(get_unit_info(row.integral).integral) == qt) return 2;
    if (quantity_of(row.derivative) == qt) return -1;
    if (quantity_of(get_unit_info(row.derivative).derivative) == qt) return -2;
    return 0;
}

bool units_compatible(const Unit* a, const Unit* b, bool allowIntegration, bool allowDerivation) {
    if (a == nullptr || b == nullptr) return false;
    const std::int32_t qa = a->GetQuantity();
    const std::int32_t qb = b->GetQuantity();
    if (qa == QuantityNone || qb == QuantityNone) return false;
    if (qa == QuantityUser && qb == QuantityUser) return same_user_text(*a, *b);
    if (qa == qb) return true;
    const UnitInfo& row = a->GetInfo();
    if (allowIntegration &&
        (quantity_of(row.integral) == qb || quantity_of(get_unit_info(row.integral).integral) == qb))
        return true;
    if (allowDerivation &&
        (quantity_of(row.derivative) == qb || quantity_of(get_unit_info(row.derivative).derivative) == qb))
        return true;
    return false;
}

double convert_value(double value, const Unit* source, const Unit* target) {
    if (source == nullptr || target == nullptr) throw std::runtime_error(kValueError);
    if (is_no_value(value)) return DBL_MAX;
    if (*source == *target) return value;
    double factor = 1.0, offset = 0.0;
    std::int32_t order = 0;
    if (!unit_conversion_ex(source, target, factor, offset, order) || order != 0)
        throw std::runtime_error(kValueError);
    return no_value_to_max(factor * value + offset);
}

bool convert_value_ex(double value, double& out, const Unit* source, const Unit* target,
                      const std::int32_t* sourceDetection, const std::int32_t* targetDetection) {
    if (source == nullptr || target == nullptr) {
        out = value;
        return false;
    }
    if (is_no_value(value)) {
        out = DBL_MAX;
        return true;
    }
    out = value;
    if (*source != *target) {
        double factor = 1.0, offset = 0.0;
        std::int32_t order = 0;
        if (!unit_conversion_ex(source, target, factor, offset, order) || order != 0) {
            out = DBL_MAX;
            return false;
        }
        out = factor * value + offset;
    }
    if (is_no_value(out)) {
        out = DBL_MAX;
        return true;
    }
    if (sourceDetection != nullptr && targetDetection != nullptr)
        out *= detection_factor(*sourceDetection, *targetDetection);
    return true;
}

bool convert_value_in_place(double& value, const Unit* source, const Unit* target,
                            const std::int32_t* sourceDetection, const std::int32_t* targetDetection) {
    if (source == nullptr || target == nullptr) return false;
    if (is_no_value(value)) {
        value = DBL_MAX;
        return true;
    }
    bool ok = true;
    if (*source != *target) {
        double factor = 1.0, offset = 0.0;
        std::int32_t order = 0;
        if (!unit_conversion_ex(source, target, factor, offset, order) || order != 0) ok = false;
        else value = factor * value + offset;
    }
    if (is_no_value(value)) {
        value = DBL_MAX;
        return ok;
    }
    if (sourceDetection != nullptr && targetDetection != nullptr)
        value *= detection_factor(*sourceDetection, *targetDetection);
    return ok;
}

void convert_value_unchecked(double value, double& out, const Unit* target, const Unit* source) {
    double factor = 1.0, offset = 0.0;
    unit_conversion(source, target, factor, offset);
    out = is_no_value(value) ? DBL_MAX : no_value_to_max(factor * value + offset);
}

bool apply_detection(double value, double& out, const std::int32_t* sourceDetection,
                     const std::int32_t* targetDetection) {
    if (is_no_value(value)) {
        out = DBL_MAX;
        return true;
    }
    out = value;
    if (sourceDetection == nullptr || targetDetection == nullptr) return false;
    out = value * detection_factor(*sourceDetection, *targetDetection);
    return true;
}

bool apply_detection(double& value, const std::int32_t* sourceDetection, const std::int32_t* targetDetection) {
    return apply_detection(value, value, sourceDetection, targetDetection);
}

bool convert_ampl_phase(double amplitude, double phase, double frequency, double& outAmplitude, double& outPhase,
                        double& outFrequency, const Unit* amplitudeSource, const Unit* amplitudeTarget,
                        const Unit* frequencySource, const Unit* frequencyTarget,
                        const std::int32_t* sourceDetection, const std::int32_t* targetDetection,
                        bool phaseConvention) {
    outAmplitude = amplitude;
    outPhase = phase;
    outFrequency = frequency;
    if (!amplitudeSource || !amplitudeTarget || !frequencySource || !frequencyTarget || !sourceDetection ||
        !targetDetection)
        return false;
    const bool sameAmplitude = *amplitudeSource == *amplitudeTarget;
    const bool sameFrequency = *frequencySource == *frequencyTarget;
    if (sameAmplitude && sameFrequency && *sourceDetection == *targetDetection) {
        // Nothing to convert, but a no-value input still leaves as DBL_MAX.
        outAmplitude = no_value_to_max(amplitude);
        outPhase = no_value_to_max(phase);
        outFrequency = no_value_to_max(frequency);
        return true;
    }

    double factor = 1.0, offset = 0.0;
    std::int32_t order = 0;
    if (is_no_value(frequency)) {
        outFrequency = DBL_MAX;
    } else if (!sameFrequency) {
        if (!unit_conversion_ex(frequencySource, frequencyTarget, factor, offset, order) || order != 0) {
            all_no_value(outAmplitude, outPhase, outFrequency);
            return false;
        }
        outFrequency = no_value_to_max(factor * frequency + offset);
    }

    const double detection = detection_factor(*sourceDetection, *targetDetection);
    if (sameAmplitude) {
        outAmplitude = is_no_value(amplitude) ? DBL_MAX : amplitude * detection;
        outPhase = no_value_to_max(phase);
        return true;
    }
    if (!unit_conversion_ex(amplitudeSource, amplitudeTarget, factor, offset, order)) {
        all_no_value(outAmplitude, outPhase, outFrequency);
        return false;
    }
    outAmplitude = is_no_value(amplitude) ? DBL_MAX : amplitude * factor;
    outAmplitude = is_no_value(outAmplitude) ? DBL_MAX : outAmplitude * detection;
    outPhase = no_value_to_max(phase);
    if (order == 0) return true;

    if (is_no_value(frequency) || !(frequency > 0.0)) {
        all_no_value(outAmplitude, outPhase, outFrequency);
        return false;
    }
    double hz = frequency;
    if (*frequencySource != units::Hz) {
        double f = 1.0, o = 0.0;
        std::int32_t fo = 0;
        if (!unit_conversion_ex(*frequencySource, units::Hz, f, o, fo) || fo != 0) {
            all_no_value(outAmplitude, outPhase, outFrequency);
            return false;
        }
        hz = no_value_to_max(f * frequency + o);
    }
    if (!convert_ampl_phase_integration(outAmplitude, outPhase, kTwoPi * hz, order, phaseConvention)) {
        all_no_value(outAmplitude, outPhase, outFrequency);
        return false;
    }
    return true;
}

bool convert_ampl_phase(double amplitude, double phase, double frequency, double& outAmplitude, double& outPhase,
                        double& outFrequency, const Unit* amplitudeSource, const Unit* amplitudeTarget,
                        const Unit* frequencySource, const Unit* frequencyTarget, std::int32_t sourceDetection,
                        std::int32_t targetDetection, bool phaseConvention) {
    return convert_ampl_phase(amplitude, phase, frequency, outAmplitude, outPhase, outFrequency, amplitudeSource,
                              amplitudeTarget, frequencySource, frequencyTarget, &sourceDetection,
                              &targetDetection, phaseConvention);
}

double convert_amplitude(double amplitude, double frequencyHz, const Unit* source, const Unit* target) {
    double a = 0.0, p = 0.0, f = 0.0;
    if (!convert_ampl_phase(amplitude, 0.0, frequencyHz, a, p, f, source, target, &units::Hz, &units::Hz,
                            DetectRms, DetectRms, false))
        throw std::runtime_error(kAmplitudeError);
    return a;
}

bool check_ampl_phase_conversion(double amplitude, double phase, double frequency, const Unit* amplitudeSource,
                                 const Unit* amplitudeTarget, const Unit* frequencySource,
                                 const Unit* frequencyTarget, const std::int32_t* sourceDetection,
                                 const std::int32_t* targetDetection, bool phaseConvention) {
    double a = 0.0, p = 0.0, f = 0.0;
    return convert_ampl_phase(amplitude, phase, frequency, a, p, f, amplitudeSource, amplitudeTarget,
                              frequencySource, frequencyTarget, sourceDetection, targetDetection, phaseConvention);
}

bool convert_ampl_phase_flags(double amplitude, double phase, double frequency, double& outAmplitude,
                              double& outPhase, double& outFrequency, const Unit* amplitudeSource,
                              const Unit* amplitudeTarget, const Unit* frequencySource, const Unit* frequencyTarget,
                              bool& frequencyConverted, bool& amplitudeConverted, bool& integrationDone,
                              bool phaseConvention) {
    outAmplitude = amplitude;
    outPhase = phase;
    outFrequency = frequency;
    frequencyConverted = amplitudeConverted = integrationDone = true;
    double factor = 1.0, offset = 0.0;
    std::int32_t order = 0;
    if (frequencySource == nullptr || frequencyTarget == nullptr) {
        frequencyConverted = false;
    } else if (!is_no_value(frequency)) {
        if (*frequencySource != *frequencyTarget) {
            if (!unit_conversion_ex(frequencySource, frequencyTarget, factor, offset, order) || order != 0) {
                frequencyConverted = false;
                outFrequency = DBL_MAX;
            } else {
                outFrequency = no_value_to_max(factor * frequency + offset);
            }
        }
    } else {
        outFrequency = DBL_MAX;
    }
    double amplitudeFactor = 1.0;
    if (!unit_conversion_ex(amplitudeSource, amplitudeTarget, amplitudeFactor, offset, order)) {
        amplitudeConverted = false;
        return false;
    }
    if (order != 0) {
        double hz = frequency;
        bool ok = frequencySource != nullptr && !is_no_value(frequency) && frequency > 0.0;
        if (ok && *frequencySource != units::Hz) {
            double f = 1.0, o = 0.0;
            std::int32_t fo = 0;
            ok = unit_conversion_ex(*frequencySource, units::Hz, f, o, fo) && fo == 0;
            hz = no_value_to_max(f * frequency + o);
        }
        if (!ok || !convert_ampl_phase_integration(outAmplitude, outPhase, kTwoPi * hz, order, phaseConvention)) {
            integrationDone = false;
            return false;
        }
    }
    if (!is_no_value(outAmplitude)) outAmplitude *= amplitudeFactor;
    return frequencyConverted && amplitudeConverted && integrationDone;
}

bool apply_ampl_phase_factors(double amplitude, double phase, double frequency, double& outAmplitude,
                              double& outPhase, double& outFrequency, double amplitudeFactor, std::int32_t order,
                              double frequencyFactor, double factorToHz, bool phaseConvention) {
    if (is_no_value(amplitudeFactor) || is_no_value(frequencyFactor)) {
        all_no_value(outAmplitude, outPhase, outFrequency);
        return false;
    }
    outAmplitude = is_no_value(amplitude) ? DBL_MAX : amplitude * amplitudeFactor;
    outFrequency = is_no_value(frequency) ? DBL_MAX : frequency * frequencyFactor;
    outPhase = no_value_to_max(phase);
    if (order == 0) return true;
    if (is_no_value(factorToHz) || is_no_value(frequency) ||
        !convert_ampl_phase_integration(outAmplitude, outPhase, kTwoPi * frequency * factorToHz, order,
                                        phaseConvention)) {
        all_no_value(outAmplitude, outPhase, outFrequency);
        return false;
    }
    return true;
}

bool try_convert_value(double& value, const Unit& from, const Unit& to) {
    if (is_no_value(value)) {
        value = DBL_MAX;
        return true;
    }
    if (from == to) return true;
    double factor = 1.0, offset = 0.0;
    std::int32_t order = 0;
    if (!unit_conversion_ex(from, to, factor, offset, order) || order != 0) return false;
    value = no_value_to_max(factor * value + offset);
    return true;
}

double convert_amplitude_detection(double amplitude, std::int32_t from, std::int32_t to) {
    return is_no_value(amplitude) ? DBL_MAX : amplitude * detection_factor(from, to);
}

bool raw_scale_to_unit(const Unit& sensorUnit, const Unit& target, double sensitivity, double& scale,
                       std::int32_t& order) {
    double factor = 1.0, offset = 0.0;
    // A zero or broken sensitivity would make every sample infinite.
    const bool usable = std::isfinite(sensitivity) && sensitivity != 0.0;
    if (usable && unit_conversion_ex(sensorUnit, target, factor, offset, order)) {
        scale = factor / sensitivity;
        return true;
    }
    if (unit_conversion_ex(units::MV, target, factor, offset, order)) {
        scale = factor;
        return true;
    }
    return false;
}

bool raw_scale_offset_to_unit(const Unit& sensorUnit, const Unit& target, double sensitivity, double sensorOffset,
                              double& scale, double& offset) {
    double factor = 1.0, unitOffset = 0.0;
    std::int32_t order = 0;
    const bool usable = std::isfinite(sensitivity) && sensitivity != 0.0;
    if (usable && unit_conversion_ex(sensorUnit, target, factor, unitOffset, order) && order == 0) {
        scale = factor / sensitivity;
        offset = unitOffset - scale * sensorOffset;
        return true;
    }
    if (unit_conversion_ex(units::MV, target, factor, unitOffset, order) && order == 0) {
        scale = factor;
        offset = unitOffset;
        return true;
    }
    return false;
}

PrefixedValue choose_prefix(double x, int digits, const std::vector<std::int32_t>& prefixes) {
    if (x != 0.0 && std::isfinite(x)) {
        const double s = std::pow(10.0, digits - std::floor(std::log10(std::fabs(x))) - 1);
        if (std::isfinite(s)) x = std::round(x * s) / s;
    }
    std::int32_t chosen = prefixes.empty() ? kPrefixNone : prefixes.front();
    for (std::int32_t p : prefixes) {
        if (x >= prefix_factor(p)) chosen = p;
        else break;
    }
    return PrefixedValue{x / prefix_factor(chosen), chosen};
}

UnitConversionInfo::UnitConversionInfo(const Unit& from, const Unit& to, bool raise) : source(from), target(to) {
    if (!unit_conversion(from, to, factor, offset)) {
        if (raise) throw std::runtime_error("unit conversion error");
        factor = 1.0;
        offset = 0.0;
    }
}

const std::string& UnitConversionInfo::SourceText() {
    if (sourceText_.empty()) sourceText_ = host::to_utf8(source.ToText());
    return sourceText_;
}

const std::string& UnitConversionInfo::TargetText() {
    if (targetText_.empty()) targetText_ = host::to_utf8(target.ToText());
    return targetText_;
}

}  // namespace k2210
