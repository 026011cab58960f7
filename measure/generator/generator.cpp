#include "measure/generator/generator.h"

#include <cmath>
#include <limits>

#include "core/units/amplitude.h"
#include "core/units/angle_wrap.h"
#include "core/units/no_value.h"
#include "measure/generator/generator_json.h"
#include "platform/settings/generator_names.h"

namespace gn = names::generator;
using namespace generator_math;
using namespace generator_json;

namespace generator_math {

double start_angle(double degrees) {
    const double d = k2210::normalize_angle_360(degrees);
    return k2210::is_no_value(d) ? 0.0 : d * kRadPerDegree;
}

std::int32_t round_to_int32(double x) {
    if (std::isnan(x)) return 0;
    const double r = std::round(x);
    if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

}  // namespace generator_math

namespace {

bool usable_rate(double rate) { return rate > 0.0; }

}  // namespace

// ------------------------------------------------------------------ nul, dc

void GeneratorNul::Save(Json::Value& d) const { write_type(d, gn::kNul); }

void GeneratorDc::Prepare(double sampleRate, const Generator*) {
    silent_ = !usable_rate(sampleRate);
    ResetPhase();
}

void GeneratorDc::Save(Json::Value& d) const {
    write_type(d, gn::kDc);
    write_real(d, gn::kValue, value);
}

void GeneratorDc::Load(const Json::Value& d) { read_real(d, gn::kValue, value); }

// --------------------------------------------------------------------- sine

void GeneratorSine::Prepare(double sampleRate, const Generator* parent) {
    effectiveAmplitude_ = coefficient * amplitude;
    effectivePhase_ = phase;
    double f = frequency;
    if (parent) {
        const double pf = parent->Frequency();
        if (pf != 0.0) f = pf;
    }
    k2210::convert_ampl_phase_integration(effectiveAmplitude_, effectivePhase_, kTwoPi * f, integrations, false);
    // An integration without a usable frequency leaves no amplitude: silence
    // rather than values of the marker's size.
    StartPeriod(sampleRate, start_angle(effectivePhase_),
                integrations != 0 && k2210::is_no_value(effectiveAmplitude_));
}

void GeneratorSine::ResetPhase() { accumulator_ = start_angle(effectivePhase_); }

double GeneratorSine::Next() {
    if (silent_) return 0.0;
    const double s = std::sin(accumulator_);
    Step();
    return s * effectiveAmplitude_ + offset;
}

void GeneratorSine::Save(Json::Value& d) const {
    write_type(d, gn::kSine);
    write_real(d, gn::kAmpl, amplitude);
    write_real(d, gn::kFreq, frequency);
    write_real(d, gn::kPhase, phase);
    write_int(d, gn::kIntegrations, integrations);
    write_real(d, gn::kCoef, coefficient);
    write_real(d, gn::kOffset, offset);
}

void GeneratorSine::Load(const Json::Value& d) {
    read_real(d, gn::kAmpl, amplitude);
    read_real(d, gn::kFreq, frequency);
    read_real(d, gn::kPhase, phase);
    read_int(d, gn::kIntegrations, integrations);
    read_real(d, gn::kCoef, coefficient);
    read_real(d, gn::kOffset, offset);
}

// ------------------------------------------------------------------- cosine

void GeneratorCosine::Prepare(double sampleRate, const Generator*) { StartPeriod(sampleRate, start_angle(phase)); }

void GeneratorCosine::ResetPhase() { accumulator_ = start_angle(phase); }

double GeneratorCosine::Next() {
    if (silent_) return 0.0;
    const double c = std::cos(accumulator_);
    Step();
    return c * amplitude;
}

void GeneratorCosine::Save(Json::Value& d) const {
    write_type(d, gn::kCosine);
    write_real(d, gn::kAmpl, amplitude);
    write_real(d, gn::kFreq, frequency);
    write_real(d, gn::kPhase, phase);
}

void GeneratorCosine::Load(const Json::Value& d) {
    read_real(d, gn::kAmpl, amplitude);
    read_real(d, gn::kFreq, frequency);
    read_real(d, gn::kPhase, phase);
}

// ------------------------------------------------------------------- square

void GeneratorSquare::Prepare(double sampleRate, const Generator*) {
    StartPeriod(sampleRate, start_angle(phase));
    dutyAngle_ = duty * kTwoPi / 100.0;
}

double GeneratorSquare::Next() {
    if (silent_) return 0.0;
    const double r = accumulator_ < dutyAngle_ ? amplitude : 0.0;
    Step();
    return r;
}

void GeneratorSquare::Save(Json::Value& d) const {
    write_type(d, gn::kSquare);
    write_real(d, gn::kAmpl, amplitude);
    write_real(d, gn::kFreq, frequency);
    write_real(d, gn::kPhase, phase);
    write_real(d, gn::kDuty, duty);
}

void GeneratorSquare::Load(const Json::Value& d) {
    read_real(d, gn::kAmpl, amplitude);
    read_real(d, gn::kFreq, frequency);
    read_real(d, gn::kPhase, phase);
    read_real(d, gn::kDuty, duty);
}

// ------------------------------------------------------------------- needle

void GeneratorNeedle::Prepare(double sampleRate, const Generator*) { StartPeriod(sampleRate, start_angle(phase)); }

double GeneratorNeedle::Next() {
    if (silent_) return 0.0;
    return Step() ? amplitude : 0.0;
}

void GeneratorNeedle::Save(Json::Value& d) const {
    write_type(d, gn::kNeedle);
    write_real(d, gn::kAmpl, amplitude);
    write_real(d, gn::kFreq, frequency);
    write_real(d, gn::kPhase, phase);
}

void GeneratorNeedle::Load(const Json::Value& d) {
    read_real(d, gn::kAmpl, amplitude);
    read_real(d, gn::kFreq, frequency);
    read_real(d, gn::kPhase, phase);
}

// -------------------------------------------------------------------- pulse

void GeneratorPulse::Prepare(double sampleRate, const Generator*) {
    StartPeriod(sampleRate, 0.0);
    r1_ = k2210::normalize_angle_360(rising) * kRadPerDegree;
    r2_ = k2210::normalize_angle_360(rised) * kRadPerDegree;
    f1_ = k2210::normalize_angle_360(falling) * kRadPerDegree;
    f2_ = k2210::normalize_angle_360(falled) * kRadPerDegree;
    up_.reset();
    down_.reset();
    // The ramps exist when their angles rise, as given (before normalising).
    if (rising < rised) {
        Ramp r;
        r.factor = r2_ == r1_ ? 0.0 : (high - low) / (r2_ - r1_);
        r.offset = low - r.factor * r1_;
        up_ = r;
    }
    if (falling < falled) {
        Ramp r;
        r.factor = f2_ == f1_ ? 0.0 : (low - high) / (f2_ - f1_);
        r.offset = high - r.factor * f1_;
        down_ = r;
    }
}

double GeneratorPulse::Next() {
    if (silent_) return 0.0;
    const double x = accumulator_;
    double v;
    if (x < r1_) v = low;
    else if (x < r2_ && up_) v = up_->At(x);
    else if (x < f1_) v = high;
    else if (x < f2_) v = down_ ? down_->At(x) : low;
    else v = low;
    Step();
    return v;
}

void GeneratorPulse::Save(Json::Value& d) const {
    write_type(d, gn::kPulse);
    write_real(d, gn::kLow, low);
    write_real(d, gn::kHigh, high);
    write_real(d, gn::kFreq, frequency);
    write_real(d, gn::kRising, rising);
    write_real(d, gn::kRised, rised);
    write_real(d, gn::kFalling, falling);
    write_real(d, gn::kFalled, falled);
}

void GeneratorPulse::Load(const Json::Value& d) {
    read_real(d, gn::kLow, low);
    read_real(d, gn::kHigh, high);
    read_real(d, gn::kFreq, frequency);
    read_real(d, gn::kRising, rising);
    read_real(d, gn::kRised, rised);
    read_real(d, gn::kFalling, falling);
    read_real(d, gn::kFalled, falled);
}

// ------------------------------------------------------------------- shocks

void GeneratorShocks::Prepare(double sampleRate, const Generator*) {
    // Without a frequency above 0 there is no period to restart in.
    StartPeriod(sampleRate, start_angle(phase), !(frequency > 0.0));
    const std::int32_t n = silent_ ? 0 : round_to_int32(accumulator_ / increment_);
    decay_ = silent_ ? 0.0 : std::exp(-(1.0 / tau) * (1.0 / sampleRate));
    envelope_ = std::pow(decay_, n) * amplitude;
    carrier_.reset();
    if (innerFrequency > 0.0) {
        carrier_ = std::make_unique<GeneratorSine>();
        carrier_->amplitude = 1.0;
        carrier_->frequency = innerFrequency;
        carrier_->Prepare(sampleRate, nullptr);
    }
}

double GeneratorShocks::Next() {
    if (silent_) return 0.0;
    if (Step()) {
        envelope_ = amplitude;
        if (carrier_) carrier_->ResetPhase();
    } else {
        envelope_ *= decay_;
    }
    return carrier_ ? carrier_->Next() * envelope_ : envelope_;
}

void GeneratorShocks::Save(Json::Value& d) const {
    write_type(d, gn::kShocks);
    write_real(d, gn::kAmpl, amplitude);
    write_real(d, gn::kFreq, frequency);
    write_real(d, gn::kPhase, phase);
    write_real(d, gn::kTau, tau);
    write_real(d, gn::kInnerFreq, innerFrequency);
}

void GeneratorShocks::Load(const Json::Value& d) {
    read_real(d, gn::kAmpl, amplitude);
    read_real(d, gn::kFreq, frequency);
    read_real(d, gn::kPhase, phase);
    read_real(d, gn::kTau, tau);
    read_real(d, gn::kInnerFreq, innerFrequency);
}
