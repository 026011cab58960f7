#include "dsp/spectral_integration.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Walks the lines from omega = 2 pi f0 in steps of 2 pi df, as the lines are
// laid out; f(value, omega) gives the new value.
template <class F>
void per_line(const ProcParams& p, const double* src, double* dst, int count, F f) {
    if (!src || !dst) return;
    double w = kTwoPi * p.f0;
    const double step = kTwoPi * p.df;
    for (int i = 0; i < count; ++i) {
        dst[i] = f(src[i], w);
        w += step;
    }
}
}  // namespace

void NullProc::Process(const double* src, double* dst, int count) {
    if (src && dst && src != dst && count > 0) std::memmove(dst, src, sizeof(double) * static_cast<std::size_t>(count));
}

void AmplIntegral1::Process(const double* src, double* dst, int count) {
    per_line(params_, src, dst, count, [](double v, double w) { return w == 0.0 ? 0.0 : v / std::fabs(w); });
}

void AmplIntegral2::Process(const double* src, double* dst, int count) {
    per_line(params_, src, dst, count, [](double v, double w) { return w == 0.0 ? 0.0 : v / (w * w); });
}

void AmplDeriv1::Process(const double* src, double* dst, int count) {
    per_line(params_, src, dst, count, [](double v, double w) { return std::fabs(w) * v; });
}

void AmplDeriv2::Process(const double* src, double* dst, int count) {
    per_line(params_, src, dst, count, [](double v, double w) { return w * w * v; });
}

void PhaseIntegral::Process(const double* src, double* dst, int count) {
    if (!src || !dst) return;
    for (int i = 0; i < count; ++i) dst[i] = src[i] + shift_;  // not wrapped
}

std::unique_ptr<SpectralIntegrationStep> MakeAmplProc(const ProcParams& params) {
    switch (params.order) {
    case 1: return std::unique_ptr<SpectralIntegrationStep>(new (std::nothrow) AmplIntegral1(params));
    case 2: return std::unique_ptr<SpectralIntegrationStep>(new (std::nothrow) AmplIntegral2(params));
    case -1: return std::unique_ptr<SpectralIntegrationStep>(new (std::nothrow) AmplDeriv1(params));
    case -2: return std::unique_ptr<SpectralIntegrationStep>(new (std::nothrow) AmplDeriv2(params));
    default: return std::unique_ptr<SpectralIntegrationStep>(new (std::nothrow) NullProc());
    }
}

std::unique_ptr<SpectralIntegrationStep> MakePhaseProc(const ProcParams& params) {
    if (params.order == 0) return std::unique_ptr<SpectralIntegrationStep>(new (std::nothrow) NullProc());
    double shift = 0.0;
    switch (params.order) {
    case -2: shift = 180.0; break;
    case -1: shift = 90.0; break;
    case 1: shift = -90.0; break;
    case 2: shift = -180.0; break;
    default: shift = 0.0; break;
    }
    if (params.phaseSign != 0) shift = -shift;
    return std::unique_ptr<SpectralIntegrationStep>(new (std::nothrow) PhaseIntegral(params, shift));
}
