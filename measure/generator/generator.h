// Test-signal generators: each synthesises one signal a sample at a time, in
// whatever unit its consumer gives the values (the generator board feeds
// millivolts). A generator is built from a JSON description (Load), prepared
// once with the sampling rate, then asked for one value per sample (Next).
// Next allocates nothing. A generator is used by one thread at a time.
//
// This file holds the interface and the simple periodic kinds; composite and
// random kinds are in generator_composite.h, file and record kinds in
// generator_files.h, the factory in generator_factory.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <json/json.h>

class Generator {
public:
    virtual ~Generator() = default;

    virtual bool IsNul() const { return false; }
    // `parent`: the owner whose frequency governs the integration conversion
    // of a sine, or null. A rate that is not above 0 makes the generator silent.
    virtual void Prepare(double sampleRate, const Generator* parent) = 0;
    virtual double Next() = 0;
    virtual double Frequency() const { return 0.0; }
    virtual double Phase() const { return 0.0; }
    // Writes "type" and every parameter (never the working state).
    virtual void Save(Json::Value& description) const = 0;
    // Members missing or of the wrong type leave their parameter unchanged.
    virtual void Load(const Json::Value& description) = 0;
};

using GeneratorPtr = std::shared_ptr<Generator>;

namespace generator_math {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRadPerDegree = 0.017453292519943295;

// Radians of an angle in degrees brought into [0, 360); a no-value angle
// starts at 0.
double start_angle(double degrees);
// Rounded to the nearest integer (halves away from zero) and clamped to the
// 32-bit range; NaN gives 0.
std::int32_t round_to_int32(double x);
// The accumulator step: one subtraction of 2 pi when it passed 2 pi.
inline void advance_angle(double& accumulator, double increment) {
    accumulator += increment;
    if (accumulator > kTwoPi) accumulator -= kTwoPi;
}

}  // namespace generator_math

// The state every oscillator shares: its frequency, the phase accumulator
// (radians, in [0, 2 pi] once started in range) with its step per sample, and
// silence. A kind starts the period in Prepare and steps once per sample.
class PeriodicGenerator : public Generator {
public:
    double frequency = 0.0;

protected:
    // Silent when `silent` or the rate is not above 0; the step is then 0,
    // else `frequency` turns per second at the rate.
    void StartPeriod(double sampleRate, double startRadians, bool silent = false) {
        silent_ = silent || !(sampleRate > 0.0);
        accumulator_ = startRadians;
        increment_ = silent_ ? 0.0 : frequency * generator_math::kTwoPi / sampleRate;
    }
    // One step; true when it passed a whole turn (the accumulator is then
    // one turn back).
    bool Step() {
        accumulator_ += increment_;
        if (accumulator_ > generator_math::kTwoPi) {
            accumulator_ -= generator_math::kTwoPi;
            return true;
        }
        return false;
    }

    double accumulator_ = 0.0;
    double increment_ = 0.0;
    bool silent_ = false;
};

class GeneratorNul : public Generator {
public:
    bool IsNul() const override { return true; }
    void Prepare(double, const Generator*) override {}
    double Next() override { return 0.0; }
    void Save(Json::Value& description) const override;
    void Load(const Json::Value&) override {}
};

class GeneratorDc : public Generator {
public:
    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override { return silent_ ? 0.0 : value; }
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;
    void ResetPhase() {}

    double value = 0.0;

private:
    bool silent_ = false;
};

class GeneratorSine : public PeriodicGenerator {
public:
    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override;
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;
    // The accumulator back at the starting phase.
    void ResetPhase();

    double amplitude = 0.0;
    double phase = 0.0;
    double offset = 0.0;
    std::int32_t integrations = 0;
    double coefficient = 1.0;

    double EffectiveAmplitude() const { return effectiveAmplitude_; }
    double EffectivePhase() const { return effectivePhase_; }

private:
    double effectiveAmplitude_ = 0.0;
    double effectivePhase_ = 0.0;
};

class GeneratorCosine : public PeriodicGenerator {
public:
    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override;
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;
    void ResetPhase();

    double amplitude = 0.0;
    double phase = 0.0;
};

// Unipolar: the amplitude for the first `duty` percent of each period, else 0.
class GeneratorSquare : public PeriodicGenerator {
public:
    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override;
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;

    double amplitude = 0.0;
    double phase = 0.0;
    double duty = 50.0;

private:
    double dutyAngle_ = 0.0;
};

// One sample of the amplitude per period, at the wrap; 0 otherwise.
class GeneratorNeedle : public PeriodicGenerator {
public:
    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override;
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;

    double amplitude = 0.0;
    double phase = 0.0;
};

// A trapezoid within each period; the four angles (degrees) place its ramps.
class GeneratorPulse : public PeriodicGenerator {
public:
    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override;
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;

    double low = 0.0;
    double high = 0.0;
    double rising = 0.0;
    double rised = 0.0;
    double falling = 0.0;
    double falled = 0.0;

private:
    // x * factor + offset; the no-value marker passes.
    struct Ramp {
        double factor = 0.0;
        double offset = 0.0;
        double At(double x) const { return x >= 1.7976931348623157e308 ? x : x * factor + offset; }
    };

    double r1_ = 0.0, r2_ = 0.0, f1_ = 0.0, f2_ = 0.0;  // radians
    std::optional<Ramp> up_, down_;
};

// Exponentially decaying bursts, one per period, optionally on a carrier.
class GeneratorShocks : public PeriodicGenerator {
public:
    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override;
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;

    double amplitude = 0.0;
    double phase = 0.0;
    double tau = 0.0047;
    double innerFrequency = 0.0;

private:
    double envelope_ = 0.0;
    double decay_ = 0.0;
    std::unique_ptr<GeneratorSine> carrier_;
};
