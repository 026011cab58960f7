#include "dsp/bands/band_centres.h"

#include <cmath>
#include <vector>

namespace {

std::vector<double> top_centres(int B) {
    std::vector<double> c;  // highest first
    if (B == 3) {
        for (int k = 1; k >= -1; --k) c.push_back(16000.0 * std::pow(2.0, k / 3.0));
    } else if (B == 12 || B == 24) {
        for (int k = B / 2 - 1; k >= -B / 2; --k) c.push_back(16000.0 * std::pow(2.0, (2.0 * k + 1) / (2.0 * B)));
    } else {
        c.push_back(16000.0);
    }
    return c;
}

}  // namespace

void band_centres(int rate, int bandsPerOctave, double* out, int k) {
    if (!out || k < 1) return;
    std::vector<double> top = top_centres(bandsPerOctave);
    if (rate > 0) {
        for (long long r = rate; r < 65535; r *= 2)
            for (double& c : top) c /= 2;
    }
    double scale = 1.0;
    int idx = k - 1;
    while (idx >= 0) {
        for (std::size_t j = 0; j < top.size() && idx >= 0; ++j) out[idx--] = top[j] * scale;
        scale /= 2;
    }
}
