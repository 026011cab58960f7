// Integration and derivation of spectra in the frequency domain: amplitudes
// divided or multiplied by the angular frequency of each line, phases
// shifted by a multiple of 90 degrees.
#pragma once

#include <cstdint>
#include <memory>

struct ProcParams {
    std::int32_t order = 0;     // +1/+2 integrations, -1/-2 derivations, 0 none
    std::uint8_t cacheFlag = 0;  // used by the callers' caches only
    std::uint8_t phaseSign = 0;  // selects the sign of the phase shift
    double f0 = 0.0;             // frequency of line 0, Hz
    double df = 0.0;             // line spacing, Hz
};

// One step of integration or derivation, made by the factories below from
// its parameter record and applied to an array.
class SpectralIntegrationStep {
public:
    virtual ~SpectralIntegrationStep() = default;
    // src and dst may be the same array.
    virtual void Process(const double* src, double* dst, int count) = 0;
};

class NullProc : public SpectralIntegrationStep {
public:
    void Process(const double* src, double* dst, int count) override;
};

class AmplIntegral : public SpectralIntegrationStep {
public:
    explicit AmplIntegral(const ProcParams& p) : params_(p) {}
    const ProcParams& Params() const { return params_; }

protected:
    ProcParams params_;
};

class AmplIntegral1 : public AmplIntegral {
public:
    using AmplIntegral::AmplIntegral;
    void Process(const double* src, double* dst, int count) override;
};

class AmplIntegral2 : public AmplIntegral {
public:
    using AmplIntegral::AmplIntegral;
    void Process(const double* src, double* dst, int count) override;
};

class AmplDeriv1 : public AmplIntegral {
public:
    using AmplIntegral::AmplIntegral;
    void Process(const double* src, double* dst, int count) override;
};

class AmplDeriv2 : public AmplIntegral {
public:
    using AmplIntegral::AmplIntegral;
    void Process(const double* src, double* dst, int count) override;
};

class PhaseIntegral : public SpectralIntegrationStep {
public:
    PhaseIntegral(const ProcParams& p, double shiftDeg) : params_(p), shift_(shiftDeg) {}
    void Process(const double* src, double* dst, int count) override;
    double Shift() const { return shift_; }

private:
    ProcParams params_;
    double shift_;
};

std::unique_ptr<SpectralIntegrationStep> MakeAmplProc(const ProcParams& params);
std::unique_ptr<SpectralIntegrationStep> MakePhaseProc(const ProcParams& params);
