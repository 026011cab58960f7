#include "dsp/coef/filter_design.h"

#include <algorithm>
#include <cmath>

#include "dsp/coef/elliptic_functions.h"
#include "dsp/coef/integrator_correction.h"

namespace coef {
namespace {

using cd = std::complex<double>;

// Analog prototype: zeros, poles and gain of H(s) = k * prod(s - z) / prod(s - p).
struct Zpk {
    std::vector<cd> zeros;
    std::vector<cd> poles;
    double gain = 1.0;
};

double prewarp(double f, double rate) { return 2.0 * rate * std::tan(M_PI * f / rate); }

// Normalised Butterworth poles (cut-off 1 rad/s), left half plane.
std::vector<cd> butterworth_poles(int order) {
    std::vector<cd> p;
    for (int k = 0; k < order; ++k) {
        const double theta = M_PI * (2.0 * k + order + 1) / (2.0 * order);
        p.push_back(std::polar(1.0, theta));
    }
    return p;
}

cd analog_response(const Zpk& h, double omega) {
    const cd s(0, omega);
    cd v = h.gain;
    for (const cd& z : h.zeros) v *= s - z;
    for (const cd& p : h.poles) v /= s - p;
    return v;
}

cd section_response(const Biquad& q, double f, double rate) {
    const cd z1 = std::polar(1.0, -2.0 * M_PI * f / rate);
    const cd z2 = z1 * z1;
    return (q.b0 + q.b1 * z1 + q.b2 * z2) / (q.a0 + q.a1 * z1 + q.a2 * z2);
}

// Bilinear transform of the analog design; each section has gain 1 at f_ref
// and the remaining gain (the analog magnitude there) goes to `gainOut`.
SosBlock bilinear(const Zpk& h, double rate, double fRef, bool gainToOutput) {
    const double K = 2.0 * rate;
    std::vector<cd> poles;
    for (const cd& p : h.poles) poles.push_back((K + p) / (K - p));
    // Digital zeros lie at +1 (s = 0) or -1 (s = infinity); a section takes one
    // of each while both remain.
    int atPlusOne = 0;
    for (const cd& z : h.zeros) atPlusOne += ((K + z) / (K - z)).real() > 0 ? 1 : 0;
    int atMinusOne = static_cast<int>(poles.size()) - atPlusOne;

    // Upper-half-plane poles with their conjugates; real poles in pairs.
    std::vector<cd> complexPoles, realPoles;
    for (const cd& p : poles) {
        if (std::abs(p.imag()) > 1e-12 * std::max(1.0, std::abs(p))) {
            if (p.imag() > 0) complexPoles.push_back(p);
        } else {
            realPoles.push_back(p);
        }
    }
    // Low Q (far from the unit circle) first keeps the inner levels moderate.
    std::sort(complexPoles.begin(), complexPoles.end(), [](cd a, cd b) { return std::abs(a) < std::abs(b); });

    SosBlock out;
    int si = 0;
    auto take_zero = [&](bool preferPlus) -> double {
        if ((preferPlus && atPlusOne > 0) || atMinusOne == 0) {
            if (atPlusOne == 0) return 0.0;
            --atPlusOne;
            return 1.0;
        }
        --atMinusOne;
        return -1.0;
    };
    auto put = [&](double a1, double a2, int zeroCount) {
        Biquad q;
        q.a0 = 1.0;
        q.a1 = a1;
        q.a2 = a2;
        // Zeros: (1 - z1 z^-1)(1 - z2 z^-1).
        const double z1 = zeroCount > 0 ? take_zero(true) : 0.0;
        const double z2 = zeroCount > 1 ? take_zero(false) : 0.0;
        q.b0 = 1.0;
        q.b1 = -(z1 + z2);
        q.b2 = z1 * z2;
        const double g = std::abs(section_response(q, fRef, rate));
        q.b0 /= g;
        q.b1 /= g;
        q.b2 /= g;
        out.sections[si++] = q;
    };
    for (const cd& p : complexPoles) put(-2.0 * p.real(), std::norm(p), 2);
    for (std::size_t i = 0; i + 1 < realPoles.size(); i += 2) {
        const double p1 = realPoles[i].real(), p2 = realPoles[i + 1].real();
        put(-(p1 + p2), p1 * p2, 2);
    }
    if (realPoles.size() % 2 == 1) put(-realPoles.back().real(), 0.0, 1);

    const double target = std::abs(analog_response(h, prewarp(fRef, rate)));
    if (gainToOutput)
        out.outputGain = target;
    else
        out.inputGain = target;
    return out;
}

}  // namespace

SosBlock design_butterworth_lowpass(double edge, int order, double rate) {
    const double wc = prewarp(edge, rate);
    Zpk h;
    h.gain = 1.0;
    for (const cd& p : butterworth_poles(order)) {
        h.poles.push_back(wc * p);
        h.gain *= wc;  // prod(-p) of unit-magnitude poles scaled by wc
    }
    return bilinear(h, rate, 0.0, false);
}

namespace {

// The elliptic prototype's pass-band ripple and its discrimination.
double lowpass_ripple_db() { return kLowpassPassHighDb - kLowpassPassLowDb; }
double lowpass_epsilon() { return std::sqrt(std::pow(10.0, lowpass_ripple_db() / 10.0) - 1.0); }
double lowpass_degree_modulus() { return elliptic::degree_modulus(kLowpassOrder, 1.0 / kLowpassSelectivity); }

}  // namespace

double lowpass_stop_attenuation_db() {
    const double es = lowpass_epsilon() / lowpass_degree_modulus();
    return 10.0 * std::log10(1.0 + es * es);
}

SosBlock design_lowpass(double edge, double rate) {
    // Normalised elliptic prototype (pass-band edge 1 rad/s, even order: no
    // real pole, every zero on the imaginary axis), after Orfanidis' Landen
    // formulation: zeros j / (k cd(u_i K)), poles j cd((u_i - j v0) K) with
    // u_i = (2i - 1) / N and v0 from the pass-band ripple.
    const double k = 1.0 / kLowpassSelectivity;
    const double k1 = lowpass_degree_modulus();
    const cd v0 = cd(0, -1) * elliptic::arc_sn(cd(0, 1) / lowpass_epsilon(), k1) / double(kLowpassOrder);
    const double K = 2.0 * rate;
    const double wp = prewarp(edge, rate);
    std::vector<cd> poles, zeros;  // digital, upper half plane
    for (int i = 1; i <= kLowpassOrder / 2; ++i) {
        const double u = (2.0 * i - 1.0) / kLowpassOrder;
        const cd za = cd(0, 1) * wp / (k * elliptic::cd_of(u, k));
        const cd pa = cd(0, 1) * wp * elliptic::cd_of(cd(u, 0) - cd(0, 1) * v0, k);
        zeros.push_back((K + za) / (K - za));
        poles.push_back((K + pa) / (K - pa));
    }
    // Poles nearest the unit circle pick their nearest zeros first; the
    // sections then run from the lowest Q up.
    std::sort(poles.begin(), poles.end(), [](cd a, cd b) { return std::abs(a) > std::abs(b); });
    std::vector<std::pair<cd, cd>> pairs;
    for (const cd& p : poles) {
        auto nearest = std::min_element(zeros.begin(), zeros.end(),
                                        [&](cd a, cd b) { return std::abs(a - p) < std::abs(b - p); });
        pairs.push_back({p, *nearest});
        zeros.erase(nearest);
    }
    std::reverse(pairs.begin(), pairs.end());
    SosBlock out;
    for (std::size_t s = 0; s < pairs.size(); ++s) {
        const auto& [p, z] = pairs[s];
        Biquad q;
        q.a1 = -2.0 * p.real();
        q.a2 = std::norm(p);
        q.b1 = -2.0 * z.real();
        q.b2 = std::norm(z);
        const double dc = (1.0 + q.b1 + q.b2) / (1.0 + q.a1 + q.a2);
        q.b0 = 1.0 / dc;
        q.b1 /= dc;
        q.b2 /= dc;
        out.sections[s] = q;
    }
    // An even-order elliptic filter has its DC gain at the ripple's low side.
    out.inputGain = std::pow(10.0, kLowpassPassLowDb / 20.0);
    return out;
}

SosBlock design_butterworth_highpass(double edge, int order, double rate) {
    order = std::clamp(order, 1, 10);
    const double wc = prewarp(edge, rate);
    Zpk h;
    for (const cd& p : butterworth_poles(order)) h.poles.push_back(wc / p);
    for (int i = 0; i < order; ++i) h.zeros.push_back(0.0);
    return bilinear(h, rate, rate / 2.0 * 0.999999, false);
}

SosBlock design_trapezoid_highpass(double edge, int integrations, double rate) {
    const double wc = prewarp(edge, rate);
    Zpk h;
    // s^n / prod(s - wc / p) for unit poles p (1/p = conj(p) is again a Butterworth pole).
    for (const cd& p : butterworth_poles(kHighpassOrder)) h.poles.push_back(wc / p);
    for (int i = 0; i < kHighpassOrder - integrations; ++i) h.zeros.push_back(0.0);
    // The reference lies well inside the pass band, away from both ends.
    const double fRef = std::sqrt(edge * rate / 2.0);
    return bilinear(h, rate, integrations == 0 ? rate / 2.0 * 0.999999 : fRef, integrations != 0);
}

SosBlock design_highpass(double edge, int integrations, double rate) {
    SosBlock out = design_trapezoid_highpass(edge, integrations, rate);
    if (integrations != 1 && integrations != 2) return out;
    // The high-pass with its integrations fills two sections (four poles);
    // the correction stage takes the last three.
    const IntegratorCorrection& c = integrator_correction(integrations);
    for (int s = 0; s < 3; ++s) out.sections[2 + s] = c.sections[s];
    out.outputGain *= c.gain;
    return out;
}

SosBlock design_bandpass(double lo, double hi, double rate) {
    const double w1 = prewarp(lo, rate), w2 = prewarp(hi, rate);
    const double w0sq = w1 * w2, bw = w2 - w1;
    Zpk h;
    h.gain = std::pow(bw, kBandPrototypeOrder);
    for (const cd& p : butterworth_poles(kBandPrototypeOrder)) {
        // s^2 - p bw s + w0^2 = 0
        const cd b = p * bw;
        const cd d = std::sqrt(b * b - 4.0 * w0sq);
        h.poles.push_back((b + d) / 2.0);
        h.poles.push_back((b - d) / 2.0);
    }
    for (int i = 0; i < kBandPrototypeOrder; ++i) h.zeros.push_back(0.0);
    const double fCentre = rate / M_PI * std::atan(std::sqrt(w0sq) / (2.0 * rate));
    return bilinear(h, rate, fCentre, false);
}

std::complex<double> response(const SosBlock& block, double f, double rate) {
    std::complex<double> v = block.inputGain * block.outputGain;
    for (const Biquad& q : block.sections) v *= section_response(q, f, rate);
    return v;
}

double magnitude(const SosBlock& block, double f, double rate) { return std::abs(response(block, f, rate)); }

namespace {
double octave_ratio() { return std::pow(10.0, 0.3); }
}  // namespace

std::vector<double> octave_filter_centres(int B) {
    std::vector<double> c;
    const double G = octave_ratio();
    if (B == 1 || B == 3) {
        for (int k = -(B - 1) / 2; k <= (B - 1) / 2; ++k) c.push_back(16000.0 * std::pow(G, double(k) / B));
    } else if (B == 12 || B == 24) {
        for (int k = -B / 2; k <= B / 2 - 1; ++k) c.push_back(16000.0 * std::pow(G, (2.0 * k + 1) / (2.0 * B)));
    }
    return c;
}

double octave_band_lower_edge(double centre, int B) { return centre * std::pow(octave_ratio(), -1.0 / (2.0 * B)); }
double octave_band_upper_edge(double centre, int B) { return centre * std::pow(octave_ratio(), 1.0 / (2.0 * B)); }

}  // namespace coef
