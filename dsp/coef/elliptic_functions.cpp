#include "dsp/coef/elliptic_functions.h"

#include <cmath>

namespace coef::elliptic {

std::vector<double> landen_sequence(double k) {
    std::vector<double> v;
    for (int n = 0; n < 10 && k > 1e-300; ++n) {
        // k_n = (k_{n-1} / (1 + k'_{n-1}))^2, written so that small k keeps its digits.
        const double kp = std::sqrt((1.0 - k) * (1.0 + k));
        k = (1.0 - kp) / (1.0 + kp);
        v.push_back(k);
    }
    return v;
}

double complete_integral(double k) {
    double K = M_PI / 2.0;
    for (double x : landen_sequence(k)) K *= 1.0 + x;
    return K;
}

namespace {

// The ascending Landen steps from the trigonometric start value.
cd ascend(cd w, const std::vector<double>& v) {
    for (auto it = v.rbegin(); it != v.rend(); ++it) w = (1.0 + *it) * w / (1.0 + *it * w * w);
    return w;
}

}  // namespace

cd cd_of(cd u, double k) { return ascend(std::cos(u * (M_PI / 2.0)), landen_sequence(k)); }

cd sn_of(cd u, double k) { return ascend(std::sin(u * (M_PI / 2.0)), landen_sequence(k)); }

cd arc_cd(cd w, double k) {
    const std::vector<double> v = landen_sequence(k);
    double previous = k;
    for (double x : v) {
        w = w / (1.0 + std::sqrt(1.0 - w * w * previous * previous)) * (2.0 / (1.0 + x));
        previous = x;
    }
    const cd u = (2.0 / M_PI) * std::acos(w);
    // cd has the real period 4 and the imaginary period 2 K'/K.
    const double ratio = complete_integral(std::sqrt((1.0 - k) * (1.0 + k))) / complete_integral(k);
    return {std::remainder(u.real(), 4.0), std::remainder(u.imag(), 2.0 * ratio)};
}

cd arc_sn(cd w, double k) { return cd(1.0) - arc_cd(w, k); }

double degree_modulus(int order, double k) {
    double k1 = std::pow(k, order);
    for (int i = 1; i <= order / 2; ++i) k1 *= std::pow(sn_of((2.0 * i - 1.0) / order, k).real(), 4);
    return k1;
}

}  // namespace coef::elliptic
