// Generators built from other generators or from random numbers: sums and
// products of children, a cascade that plays its children one after another,
// a sine modulated in amplitude and frequency by two children, a
// piecewise-linear level profile, and band-limited uniform and normal noise.
// Children come from CreateGenerator and are shared.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "dsp/channel_filter.h"
#include "measure/generator/generator.h"

class GeneratorOperator : public Generator {
public:
    void Prepare(double sampleRate, const Generator* parent) override;
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;
    virtual const char* TypeName() const = 0;

    std::vector<GeneratorPtr> children;
};

class GeneratorSum : public GeneratorOperator {
public:
    double Next() override;
    const char* TypeName() const override;
};

class GeneratorMul : public GeneratorOperator {
public:
    double Next() override;
    const char* TypeName() const override;
};

// Child i plays for lengths[i] seconds, then the next; after the last, the
// first again. Lengths beyond the children are ignored, children beyond the
// lengths play 1 s; without children the output is 0.
class GeneratorCascade : public Generator {
public:
    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override;
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;
    // Makes the child at `index` active (past the last: the first) and
    // starts its length.
    void SelectSegment(std::size_t index);

    std::vector<GeneratorPtr> children;
    std::vector<std::int32_t> lengths;

private:
    std::vector<std::int32_t> counts_;  // samples per activation, one per child
    std::size_t index_ = 0;
    std::int32_t remaining_ = 0;
    double rate_ = 0.0;
};

class GeneratorVariableSine : public PeriodicGenerator {
public:
    GeneratorVariableSine();
    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override;
    double Frequency() const override { return frequency; }
    double Phase() const override { return effectivePhase_; }
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;

    double amplitude = 0.0;
    double phase = 0.0;
    std::int32_t integrations = 0;
    double coefficient = 1.0;
    GeneratorPtr amplitudeModulator;
    GeneratorPtr frequencyModulator;

private:
    double rate_ = 0.0;
    double effectiveAmplitude_ = 0.0;
    double effectivePhase_ = 0.0;
};

// A level moving in straight lines from one end value to the next; each end
// value is reached on the first sample after its step, and the cycle repeats.
class GeneratorSteps : public Generator {
public:
    struct Step {
        double length = 0.0;  // seconds
        double endValue = 0.0;
    };

    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override;
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;

    std::vector<Step> steps;

private:
    struct Segment {
        std::int32_t count = 0;  // samples; negative lengths count as 0
        double endValue = 0.0;
    };
    void StartSegment();

    std::vector<Segment> prepared_;
    bool active_ = false;
    std::size_t index_ = 0;
    std::uint32_t remaining_ = 0;
    double current_ = 0.0;
    double target_ = 0.0;
    double increment_ = 0.0;
};

// The uniform real in [0, 1) of two successive engine outputs, formed the
// same way on every library: (x1 + x2 2^32) / 2^64.
double uniform_real(std::mt19937& engine);

// The noise kinds' band limits: a high-pass above "fmin" and a low-pass
// below "fmax", each only when set up successfully.
class NoiseBand {
public:
    void Prepare(double sampleRate, double fmin, double fmax);
    double Apply(double x);
    bool HasHighPass() const { return highPass_ != nullptr; }
    bool HasLowPass() const { return lowPass_ != nullptr; }

private:
    std::unique_ptr<ChannelFilter> highPass_;
    std::unique_ptr<ChannelFilter> lowPass_;
};

// White noise in [-ampl, +ampl), the same sequence on every run.
class GeneratorUniformDist : public Generator {
public:
    GeneratorUniformDist() : engine_(5489u) {}
    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override;
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;
    const NoiseBand& Band() const { return band_; }

    double amplitude = 0.0;
    double fmin = 0.0;
    double fmax = 0.0;

private:
    std::mt19937 engine_;
    NoiseBand band_;
    bool silent_ = false;
};

// Normal noise of deviation ampl (plus the modulator's value), seeded from
// the system's random source: a different sequence on every run.
class GeneratorNormalDist : public Generator {
public:
    GeneratorNormalDist();
    void Prepare(double sampleRate, const Generator* parent) override;
    double Next() override;
    void Save(Json::Value& description) const override;
    void Load(const Json::Value& description) override;
    const NoiseBand& Band() const { return band_; }

    double amplitude = 0.0;
    double fmin = 0.0;
    double fmax = 0.0;
    GeneratorPtr amplitudeModulator;

private:
    // A standard normal deviate (Marsaglia's polar method, one kept for the next call).
    double Deviate();

    std::mt19937 engine_;
    double cached_ = 0.0;
    bool hasCached_ = false;
    NoiseBand band_;
    bool silent_ = false;
};
