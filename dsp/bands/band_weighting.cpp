#include "dsp/bands/band_weighting.h"

#include <cmath>
#include <vector>

#include "dsp/bands/band_centres.h"

double weighting_db(int kind, double f) {
    const double f2 = f * f;
    switch (kind) {
    case 1: {
        const double ra = 1.4884e8 * f2 * f2 /
                          ((f2 + 424.36) * std::sqrt((f2 + 11599.29) * (f2 + 544496.41)) * (f2 + 1.4884e8));
        return 20 * std::log10(ra) + 2.0;
    }
    case 2: {
        const double rb = 1.4884e8 * f2 * f / ((f2 + 424.36) * std::sqrt(f2 + 25122.25) * (f2 + 1.4884e8));
        return 20 * std::log10(rb) + 0.17;
    }
    case 3: {
        const double rc = 1.4884e8 * f2 / ((f2 + 424.36) * (f2 + 1.4884e8));
        return 20 * std::log10(rc) + 0.06;
    }
    case 4: {
        const double h = ((1037918.48 - f2) * (1037918.48 - f2) + 1080768.16 * f2) /
                         ((9837328 - f2) * (9837328 - f2) + 11723776 * f2);
        const double rd = (f / 6.8966888496476e-5) * std::sqrt(h / ((f2 + 79919.29) * (f2 + 1345600)));
        return 20 * std::log10(rd);
    }
    default: return 0.0;
    }
}

void band_weighting(int kind, int rate, int bandsPerOctave, double* out, int k) {
    if (!out || k < 1) return;
    std::vector<double> centres(k);
    band_centres(rate, bandsPerOctave, centres.data(), k);
    for (int i = 0; i < k; ++i) out[i] = (kind >= 1 && kind <= 4) ? std::pow(10.0, weighting_db(kind, centres[i]) / 20) : 1.0;
}

void level_of_window(const double* values, const double* weights, int n, double& total, double& weighted) {
    double t = 0, w = 0;
    for (int i = 0; values && i < n; ++i) {
        t += values[i] * values[i];
        if (weights) w += (weights[i] * values[i]) * (weights[i] * values[i]);
    }
    total = std::sqrt(t);
    weighted = weights ? std::sqrt(w) : 0.0;
}
