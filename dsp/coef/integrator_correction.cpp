#include "dsp/coef/integrator_correction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <iterator>
#include <vector>

namespace coef {
namespace {

using cd = std::complex<double>;

constexpr double kMaxPoleRadius = 0.95;
constexpr int kSections = 3;
constexpr int kNumeratorDegree = 2 * kSections;
// Parameters: numerator c0..c6 (in powers of z^-1), then per section the
// pole radius and angle as unbounded values u, v: r = 0.95 s(u), angle = pi s(v).
constexpr int kParams = kNumeratorDegree + 1 + 2 * kSections;

double squash(double u) { return 1.0 / (1.0 + std::exp(-std::clamp(u, -50.0, 50.0))); }
double unsquash(double s) { return std::log(s / (1.0 - s)); }

// 1 + a1 z^-1 + a2 z^-2 of each section.
std::array<std::pair<double, double>, kSections> denominators(const double* x) {
    std::array<std::pair<double, double>, kSections> d{};
    for (int s = 0; s < kSections; ++s) {
        const double r = kMaxPoleRadius * squash(x[kNumeratorDegree + 1 + 2 * s]);
        const double angle = M_PI * squash(x[kNumeratorDegree + 2 + 2 * s]);
        d[s] = {-2.0 * r * std::cos(angle), r * r};
    }
    return d;
}

cd stage_response(const double* x, cd q) {
    cd num = 0.0, qk = 1.0;
    for (int k = 0; k <= kNumeratorDegree; ++k, qk *= q) num += x[k] * qk;
    cd den = 1.0;
    for (const auto& [a1, a2] : denominators(x)) den *= 1.0 + a1 * q + a2 * q * q;
    return num / den;
}

// What the stage must undo: (tan x / x)^n, x = pi f / rate.
double target(int n, double fOverRate) {
    const double x = M_PI * fOverRate;
    return x < 1e-9 ? 1.0 : std::pow(std::tan(x) / x, n);
}
// The trapezoid integrator relative to the ideal one: (x / tan x)^n.
double trapezoid_ratio(int n, double fOverRate) { return 1.0 / target(n, fOverRate); }

// How closely the fit holds each part of the band: the magnitude as a
// relative error, the phase in radians. An even fit holds every point alike
// (a minimax fit of the complex error); a banded one holds the low band,
// where the high-pass edges of the blocks lie, closest, the band up to
// 0.8 x fmax next, the top of the band least.
struct Tolerance {
    double magnitude = 1.0, phase = 1.0;
};

constexpr double kLowBandTop = 0.04;                          // f / rate
constexpr double kMidBandTop = 0.8 * kIntegratorTopFraction;  // 0.8 x fmax
constexpr double kBandedDb[2] = {0.002, 0.015};                // low, mid
constexpr double kBandedDeg = 0.9;

// The top of the band: the single integration keeps room there for the
// low-pass's ripple, so that the chain still reads within 0.2 dB at fmax.
double top_tolerance_db(int n) { return n == 1 ? 0.12 : 0.18; }

Tolerance banded_tolerance(int n, double f) {
    const double db = f <= kLowBandTop ? kBandedDb[0] : f <= kMidBandTop ? kBandedDb[1] : top_tolerance_db(n);
    return {std::pow(10.0, db / 20.0) - 1.0, kBandedDeg * M_PI / 180.0};
}

struct Grid {
    std::vector<cd> passQ, guardQ;
    std::vector<double> passTarget, guardRatio;
    std::vector<Tolerance> passTolerance;
    bool banded = false;
};

Grid make_grid(int n, int passPoints, int guardPoints, bool banded) {
    Grid g;
    g.banded = banded;
    auto add = [&](double f) {
        g.passQ.push_back(std::polar(1.0, -2.0 * M_PI * f));
        g.passTarget.push_back(target(n, f));
        g.passTolerance.push_back(banded ? banded_tolerance(n, f) : Tolerance{});
    };
    if (banded) {
        // The low band on a logarithmic grid (down to 1e-5 x rate), the rest linear.
        add(0.0);
        const int logPoints = passPoints / 4;
        for (int i = 0; i < logPoints; ++i) add(kLowBandTop * std::pow(10.0, -5.0 * (1.0 - double(i) / logPoints)));
        for (int i = 0; i < passPoints; ++i)
            add(kLowBandTop + (kIntegratorTopFraction - kLowBandTop) * i / (passPoints - 1));
    } else {
        for (int i = 0; i < passPoints; ++i) add(kIntegratorTopFraction * i / (passPoints - 1));
    }
    for (int i = 0; i < guardPoints; ++i) {
        const double f = kIntegratorGuardFraction + (0.4995 - kIntegratorGuardFraction) * i / (guardPoints - 1);
        g.guardQ.push_back(std::polar(1.0, -2.0 * M_PI * f));
        g.guardRatio.push_back(trapezoid_ratio(n, f));
    }
    return g;
}

// Residuals: the weighted complex pass-band error G / target - 1, then a
// steep penalty wherever the guard band rises above its limit. With `J`
// the Jacobian too (row-major, one row per residual).
void residuals(const double* x, const Grid& g, const std::vector<double>& weight, double guardLimit,
               std::vector<double>& r, std::vector<double>* J = nullptr) {
    // The guard's penalty outweighs the pass band's residuals, whatever
    // their tolerances.
    const double guardWeight = g.banded ? 30000.0 : 30.0;
    r.clear();
    if (J) J->clear();
    const auto dens = denominators(x);
    // Derivatives of (a1, a2) of each section by its (u, v).
    std::array<std::array<double, 4>, kSections> da{};
    for (int s = 0; s < kSections; ++s) {
        const double su = squash(x[kNumeratorDegree + 1 + 2 * s]), sv = squash(x[kNumeratorDegree + 2 + 2 * s]);
        const double rad = kMaxPoleRadius * su, angle = M_PI * sv;
        const double drdu = kMaxPoleRadius * su * (1.0 - su), dthdv = M_PI * sv * (1.0 - sv);
        da[s] = {-2.0 * std::cos(angle) * drdu, 2.0 * rad * drdu, 2.0 * rad * std::sin(angle) * dthdv, 0.0};
    }
    std::array<cd, kParams> dG;
    auto evaluate = [&](cd q) {
        cd num = 0.0, qk = 1.0;
        std::array<cd, kNumeratorDegree + 1> powers;
        for (int k = 0; k <= kNumeratorDegree; ++k, qk *= q) {
            powers[k] = qk;
            num += x[k] * qk;
        }
        std::array<cd, kSections> d;
        cd den = 1.0;
        for (int s = 0; s < kSections; ++s) {
            d[s] = 1.0 + dens[s].first * q + dens[s].second * q * q;
            den *= d[s];
        }
        const cd G = num / den;
        if (J) {
            for (int k = 0; k <= kNumeratorDegree; ++k) dG[k] = powers[k] / den;
            for (int s = 0; s < kSections; ++s) {
                const cd f = -G / d[s];
                dG[kNumeratorDegree + 1 + 2 * s] = f * (da[s][0] * q + da[s][1] * q * q);
                dG[kNumeratorDegree + 2 + 2 * s] = f * (da[s][2] * q + da[s][3] * q * q);
            }
        }
        return G;
    };
    for (std::size_t i = 0; i < g.passQ.size(); ++i) {
        const cd G = evaluate(g.passQ[i]);
        if (!g.banded) {
            const double w = weight[i] / g.passTarget[i];
            const cd e = G * w - weight[i];
            r.push_back(e.real());
            r.push_back(e.imag());
            if (J) {
                for (int k = 0; k < kParams; ++k) J->push_back((dG[k] * w).real());
                for (int k = 0; k < kParams; ++k) J->push_back((dG[k] * w).imag());
            }
            continue;
        }
        // Re(G / target) - 1 is the magnitude error, Im the phase error.
        const double wr = weight[i] / g.passTolerance[i].magnitude, wi = weight[i] / g.passTolerance[i].phase;
        const cd e = G / g.passTarget[i] - 1.0;
        r.push_back(e.real() * wr);
        r.push_back(e.imag() * wi);
        if (J) {
            for (int k = 0; k < kParams; ++k) J->push_back((dG[k] / g.passTarget[i]).real() * wr);
            for (int k = 0; k < kParams; ++k) J->push_back((dG[k] / g.passTarget[i]).imag() * wi);
        }
    }
    for (std::size_t i = 0; i < g.guardQ.size(); ++i) {
        const cd G = evaluate(g.guardQ[i]);
        const double scale = g.guardRatio[i] / guardLimit;
        const double level = std::abs(G) * scale;
        const bool active = level > 1.0;
        r.push_back(active ? guardWeight * (level - 1.0) : 0.0);
        if (J)
            for (int k = 0; k < kParams; ++k)
                J->push_back(active ? guardWeight * scale * (std::conj(G) * dG[k]).real() / std::abs(G) : 0.0);
    }
}

double sum_of_squares(const std::vector<double>& r) {
    double s = 0;
    for (double v : r) s += v * v;
    return s;
}

// Solves the p x p system A d = b in place (Gaussian elimination with
// partial pivoting); false when it is singular.
bool solve(std::vector<double>& A, std::vector<double>& b, int p) {
    for (int c = 0; c < p; ++c) {
        int pivot = c;
        for (int r = c + 1; r < p; ++r)
            if (std::abs(A[r * p + c]) > std::abs(A[pivot * p + c])) pivot = r;
        if (A[pivot * p + c] == 0.0) return false;
        if (pivot != c) {
            for (int k = 0; k < p; ++k) std::swap(A[c * p + k], A[pivot * p + k]);
            std::swap(b[c], b[pivot]);
        }
        for (int r = c + 1; r < p; ++r) {
            const double f = A[r * p + c] / A[c * p + c];
            for (int k = c; k < p; ++k) A[r * p + k] -= f * A[c * p + k];
            b[r] -= f * b[c];
        }
    }
    for (int c = p - 1; c >= 0; --c) {
        double s = b[c];
        for (int k = c + 1; k < p; ++k) s -= A[c * p + k] * b[k];
        b[c] = s / A[c * p + c];
    }
    return true;
}

// Levenberg-Marquardt on the sum of squared residuals.
void levenberg_marquardt(std::vector<double>& x, const Grid& g, const std::vector<double>& weight,
                         double guardLimit, int maxIterations) {
    const int p = static_cast<int>(x.size());
    std::vector<double> r, rt, xt(x.size()), J, Jt;
    residuals(x.data(), g, weight, guardLimit, r, &J);
    double cost = sum_of_squares(r);
    const int m = static_cast<int>(r.size());
    double lambda = 1e-3;
    for (int it = 0; it < maxIterations; ++it) {
        std::vector<double> A(static_cast<std::size_t>(p) * p, 0.0), grad(p, 0.0);
        for (int i = 0; i < m; ++i) {
            const double* row = &J[static_cast<std::size_t>(i) * p];
            for (int a = 0; a < p; ++a) {
                grad[a] += row[a] * r[i];
                for (int b = a; b < p; ++b) A[a * p + b] += row[a] * row[b];
            }
        }
        for (int a = 0; a < p; ++a)
            for (int b = 0; b < a; ++b) A[a * p + b] = A[b * p + a];
        bool improved = false;
        while (lambda < 1e12) {
            std::vector<double> M = A, step(p);
            for (int a = 0; a < p; ++a) {
                M[a * p + a] += lambda * (A[a * p + a] + 1e-12);
                step[a] = -grad[a];
            }
            if (solve(M, step, p)) {
                for (int a = 0; a < p; ++a) xt[a] = x[a] + step[a];
                residuals(xt.data(), g, weight, guardLimit, rt, &Jt);
                const double c = sum_of_squares(rt);
                if (std::isfinite(c) && c < cost) {
                    const bool small = cost - c <= 1e-12 * cost;
                    x = xt;
                    r = rt;
                    J.swap(Jt);
                    cost = c;
                    lambda = std::max(lambda / 3.0, 1e-12);
                    improved = !small;
                    break;
                }
            }
            lambda *= 4.0;
        }
        if (!improved) break;
    }
}

// The numerator that best fits the target for a given denominator (linear
// least squares through the normal equations; seven unknowns).
void fit_numerator(std::vector<double>& x, const Grid& g) {
    const int p = kNumeratorDegree + 1;
    std::vector<double> A(p * p, 0.0), b(p, 0.0);
    for (std::size_t i = 0; i < g.passQ.size(); ++i) {
        cd den = 1.0;
        for (const auto& [a1, a2] : denominators(x.data())) den *= 1.0 + a1 * g.passQ[i] + a2 * g.passQ[i] * g.passQ[i];
        std::array<cd, kNumeratorDegree + 1> basis;
        cd qk = 1.0;
        for (int k = 0; k < p; ++k, qk *= g.passQ[i]) basis[k] = qk / (den * g.passTarget[i]);
        if (!g.banded) {
            for (int a = 0; a < p; ++a) {
                b[a] += basis[a].real();  // the target of basis . c is 1
                for (int c = 0; c < p; ++c) A[a * p + c] += (std::conj(basis[a]) * basis[c]).real();
            }
            continue;
        }
        const Tolerance& t = g.passTolerance[i];
        const double wr = 1.0 / (t.magnitude * t.magnitude), wi = 1.0 / (t.phase * t.phase);
        for (int a = 0; a < p; ++a) {
            b[a] += wr * basis[a].real();
            for (int c = 0; c < p; ++c)
                A[a * p + c] += wr * basis[a].real() * basis[c].real() + wi * basis[a].imag() * basis[c].imag();
        }
    }
    if (solve(A, b, p))
        for (int k = 0; k < p; ++k) x[k] = b[k];
}

struct Quality {
    double errorDb = 0, errorDeg = 0, guardDb = -1e9;
    double worstShare = 0;  // banded: the largest error as a share of its tolerance
};

Quality measure(const double* x, int n, bool banded) {
    const Grid fine = make_grid(n, 3000, 1000, banded);
    Quality q;
    for (std::size_t i = 0; i < fine.passQ.size(); ++i) {
        const cd e = stage_response(x, fine.passQ[i]) / fine.passTarget[i];
        q.errorDb = std::max(q.errorDb, std::abs(20.0 * std::log10(std::abs(e))));
        q.errorDeg = std::max(q.errorDeg, std::abs(std::arg(e)) * 180.0 / M_PI);
        const Tolerance& t = fine.passTolerance[i];
        q.worstShare = std::max({q.worstShare, std::abs(std::abs(e) - 1.0) / t.magnitude, std::abs(std::arg(e)) / t.phase});
    }
    for (std::size_t i = 0; i < fine.guardQ.size(); ++i)
        q.guardDb = std::max(q.guardDb, 20.0 * std::log10(std::abs(stage_response(x, fine.guardQ[i])) * fine.guardRatio[i]));
    return q;
}

// Roots of c[0] z^d + c[1] z^(d-1) + ... + c[d] (Durand-Kerner, then Newton
// polishing).
std::vector<cd> polynomial_roots(const std::vector<double>& c) {
    const int d = static_cast<int>(c.size()) - 1;
    auto eval = [&](cd z) {
        cd v = c[0];
        for (int k = 1; k <= d; ++k) v = v * z + c[k];
        return v;
    };
    auto deriv = [&](cd z) {
        cd v = d * c[0];
        for (int k = 1; k < d; ++k) v = v * z + double(d - k) * c[k];
        return v;
    };
    std::vector<cd> z(d);
    for (int i = 0; i < d; ++i) z[i] = std::pow(cd(0.4, 0.9), i);
    for (int it = 0; it < 2000; ++it) {
        double change = 0;
        for (int i = 0; i < d; ++i) {
            cd den = c[0];
            for (int j = 0; j < d; ++j)
                if (j != i) den *= z[i] - z[j];
            const cd step = eval(z[i]) / den;
            z[i] -= step;
            change = std::max(change, std::abs(step));
        }
        if (change < 1e-15) break;
    }
    for (cd& r : z)
        for (int it = 0; it < 5; ++it) {
            const cd dv = deriv(r);
            if (dv != 0.0) r -= eval(r) / dv;
        }
    return z;
}

IntegratorCorrection to_sections(const std::vector<double>& x, int n, bool banded) {
    IntegratorCorrection out;
    // Zeros: roots of c0 z^6 + c1 z^5 + ... + c6, grouped into conjugate
    // pairs and pairs of real roots.
    std::vector<double> c(x.begin(), x.begin() + kNumeratorDegree + 1);
    std::vector<cd> roots = polynomial_roots(c);
    std::vector<std::pair<double, double>> zeroPairs;  // (b1, b2) of 1 + b1 z^-1 + b2 z^-2
    std::vector<double> reals;
    std::vector<bool> used(roots.size(), false);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (used[i]) continue;
        if (std::abs(roots[i].imag()) <= 1e-9 * std::max(1.0, std::abs(roots[i]))) {
            reals.push_back(roots[i].real());
            used[i] = true;
            continue;
        }
        std::size_t best = i;
        double bestDist = 1e300;
        for (std::size_t j = i + 1; j < roots.size(); ++j)
            if (!used[j] && std::abs(roots[j] - std::conj(roots[i])) < bestDist) {
                bestDist = std::abs(roots[j] - std::conj(roots[i]));
                best = j;
            }
        used[i] = used[best] = true;
        const cd r = roots[i];
        zeroPairs.push_back({-2.0 * r.real(), std::norm(r)});
    }
    std::sort(reals.begin(), reals.end());
    for (std::size_t i = 0; i + 1 < reals.size(); i += 2) zeroPairs.push_back({-(reals[i] + reals[i + 1]), reals[i] * reals[i + 1]});
    // Each pole pair takes the nearest remaining zero pair (by the zeros'
    // mean position) so that no section has a large gain of its own.
    const auto dens = denominators(x.data());
    std::vector<bool> taken(zeroPairs.size(), false);
    double gain = x[0];
    for (int s = 0; s < kSections; ++s) {
        const auto [a1, a2] = dens[s];
        std::size_t best = 0;
        double bestDist = 1e300;
        for (std::size_t j = 0; j < zeroPairs.size(); ++j) {
            if (taken[j]) continue;
            const double dist = std::abs(zeroPairs[j].first - a1) + std::abs(zeroPairs[j].second - a2);
            if (dist < bestDist) {
                bestDist = dist;
                best = j;
            }
        }
        taken[best] = true;
        Biquad q;
        q.b1 = zeroPairs[best].first;
        q.b2 = zeroPairs[best].second;
        q.a1 = a1;
        q.a2 = a2;
        const double dc = (1.0 + q.b1 + q.b2) / (1.0 + q.a1 + q.a2);
        q.b0 = 1.0 / dc;
        q.b1 /= dc;
        q.b2 /= dc;
        gain *= dc;
        out.sections[s] = q;
    }
    out.gain = gain;
    const Quality qual = measure(x.data(), n, banded);
    out.maxErrorDb = qual.errorDb;
    out.maxErrorDeg = qual.errorDeg;
    out.guardDb = qual.guardDb;
    return out;
}

IntegratorCorrection design(int n) {
    // Both integrations are fitted band by band.
    const bool banded = true;
    const Grid g = make_grid(n, 300, 100, banded);
    const double guardLimit = std::pow(10.0, integrator_guard_limit_db(n) / 20.0);
    // Starting pole sets: radius, three angles in degrees, all near the
    // Nyquist frequency where the stage needs its gain.
    struct Start {
        double radius, a1, a2, a3;
    } fixedStarts[] = {{0.9, 150, 165, 175}, {0.9, 140, 160, 179}, {0.85, 130, 155, 178}, {0.9, 120, 150, 170}};
    // More pole sets spread over the upper half circle (a fixed sequence, so
    // that the design is the same on every run): the single integration's
    // banded fit has its best solution far from the fixed ones.
    std::vector<Start> starts(std::begin(fixedStarts), std::end(fixedStarts));
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) & 0xffff) / 65536.0;
    };
    for (int i = 0; i < 40; ++i) {
        const double radius = 0.6 + 0.34 * next(), a1 = 60 + 120 * next(), a2 = 100 + 79 * next();
        starts.push_back({radius, a1, a2, 140 + 39.5 * next()});
    }
    std::vector<double> best;
    double bestScore = std::numeric_limits<double>::infinity();
    for (const Start& s : starts) {
        std::vector<double> x(kParams, 0.0);
        const double angles[] = {s.a1, s.a2, s.a3};
        for (int k = 0; k < kSections; ++k) {
            x[kNumeratorDegree + 1 + 2 * k] = unsquash(s.radius / kMaxPoleRadius);
            x[kNumeratorDegree + 2 + 2 * k] = unsquash(angles[k] / 180.0);
        }
        fit_numerator(x, g);
        std::vector<double> weight(g.passQ.size(), 1.0);
        levenberg_marquardt(x, g, weight, guardLimit, 300);
        // Lawson's reweighting turns the least-squares fit into a minimax one.
        for (int round = 0; round < 25; ++round) {
            double mean = 0;
            std::vector<double> e(g.passQ.size());
            for (std::size_t i = 0; i < e.size(); ++i) {
                const cd d = stage_response(x.data(), g.passQ[i]) / g.passTarget[i] - 1.0;
                const Tolerance& t = g.passTolerance[i];
                e[i] = banded ? std::max(std::abs(d.real()) / t.magnitude, std::abs(d.imag()) / t.phase) : std::abs(d);
                mean += e[i];
            }
            mean /= static_cast<double>(e.size());
            double wmean = 0;
            for (std::size_t i = 0; i < e.size(); ++i) {
                weight[i] *= std::sqrt(e[i] / mean);
                wmean += weight[i];
            }
            wmean /= static_cast<double>(e.size());
            for (double& w : weight) w /= wmean;
            levenberg_marquardt(x, g, weight, guardLimit, 100);
        }
        const Quality q = measure(x.data(), n, banded);
        if (q.guardDb > integrator_guard_limit_db(n) + 0.1) continue;
        const double score = banded ? q.worstShare : q.errorDb / 0.2 + q.errorDeg;
        if (score < bestScore) {
            bestScore = score;
            best = x;
        }
    }
    if (best.empty()) return {};
    return to_sections(best, n, banded);
}

}  // namespace

double integrator_guard_limit_db(int integrations) { return integrations == 1 ? 26.0 : 12.0; }

const IntegratorCorrection& integrator_correction(int integrations) {
    static const IntegratorCorrection identity{};
    if (integrations == 1) {
        static const IntegratorCorrection one = design(1);
        return one;
    }
    if (integrations == 2) {
        static const IntegratorCorrection two = design(2);
        return two;
    }
    return identity;
}

std::complex<double> correction_response(const IntegratorCorrection& c, double fOverRate) {
    const cd q = std::polar(1.0, -2.0 * M_PI * fOverRate);
    cd v = c.gain;
    for (const Biquad& s : c.sections) v *= (s.b0 + s.b1 * q + s.b2 * q * q) / (s.a0 + s.a1 * q + s.a2 * q * q);
    return v;
}

}  // namespace coef
