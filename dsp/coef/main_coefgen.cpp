// Remakes the filter coefficient data beside this file:
//   QM7coef/LP.txt, HP.txt, IHP.txt, IIHP.txt  (the channel filter blocks)
//   octave_sections.cpp                         (the 1/3, 1/12 and 1/24-octave band filters)
// Build and run from the repository root:
//   g++ -std=c++20 -O2 -I. dsp/coef/main_coefgen.cpp dsp/coef/filter_design.cpp -o /tmp/coefgen
//   /tmp/coefgen dsp/coef
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dsp/coef/filter_design.h"

namespace {

// The largest key a low-pass may ask for (rate / f2 >= 2.5 at 65536 Hz).
constexpr double kMaxKey = 65536.0 / 2.5;
constexpr double kMinKey = 0.01;

// Keys: a logarithmic grid (24 per decade) plus the exact keys of the usual
// edges at the usual rates, so that common requests get their own block.
std::vector<float> make_keys() {
    std::vector<double> raw;
    for (int i = -48; i <= 24 * 5; ++i) {
        const double k = std::pow(10.0, i / 24.0);
        if (k >= kMinKey && k <= kMaxKey) raw.push_back(k);
    }
    const double edges[] = {0.1,  0.2,  0.25, 0.5,   1,     1.5,   2,     2.5,   3,     4,     5,     8,
                            10,   12.5, 16,   20,    25,    40,    50,    80,    100,   125,   160,   200,
                            250,  400,  500,  800,   1000,  1250,  1600,  2000,  2500,  3200,  4000,  5000,
                            6400, 8000, 10000, 12800, 16000, 20000, 25600, 90000};
    std::vector<double> rates;
    for (int r = 32; r <= 65536; r *= 2) rates.push_back(r);
    rates.push_back(196608);
    for (double e : edges)
        for (double r : rates) {
            const float k = static_cast<float>(65536.0f * static_cast<float>(e) / static_cast<float>(r));
            if (k >= kMinKey && k <= kMaxKey) raw.push_back(k);
        }
    raw.push_back(static_cast<float>(kMaxKey));
    std::vector<float> keys;
    for (double k : raw) keys.push_back(static_cast<float>(k));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

void write_block(std::FILE* f, float key, const coef::SosBlock& b) {
    std::fprintf(f, "%.9g\n", key);
    for (const coef::Biquad& q : b.sections)
        std::fprintf(f, "%.17g %.17g %.17g %.17g %.17g %.17g\n", q.b0, q.b1, q.b2, q.a0, q.a1, q.a2);
    std::fprintf(f, "0\n%.17g\n%.17g\n", b.inputGain, b.outputGain);
}

bool write_file(const std::string& path, const char* title, int kind) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    // Lines that start with a blank are skipped by the reader.
    std::fprintf(f, " %s\n", title);
    std::fprintf(f, " Blocks: key = edge * 65536 / rate; five sections b0 b1 b2 a0 a1 a2; unused line; input gain; output gain.\n");
    for (float key : make_keys()) {
        const coef::SosBlock b = kind < 0 ? coef::design_lowpass(key) : coef::design_highpass(key, kind);
        write_block(f, key, b);
    }
    return std::fclose(f) == 0;
}

bool write_octave_sections(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    std::fprintf(f,
                 "// Made by main_coefgen.cpp: the top-octave band filters at 65536 Hz, Butterworth band-pass of\n"
                 "// prototype order 5 (bilinear transform, both -3 dB edges prewarped), lowest band first.\n"
                 "// Each section: b0, a1, a2 of b0 (1 - z^-2) / (1 + a1 z^-1 + a2 z^-2).\n"
                 "#include \"dsp/coef/octave_sections.h\"\n\nnamespace coef {\n\n");
    for (int B : {3, 12, 24}) {
        std::fprintf(f, "const OctaveBandSections kOctave%dSections[%d] = {\n", B, B);
        for (double c : coef::octave_filter_centres(B)) {
            const coef::SosBlock b =
                coef::design_bandpass(coef::octave_band_lower_edge(c, B), coef::octave_band_upper_edge(c, B));
            std::fprintf(f, "    {{");
            for (int s = 0; s < 5; ++s) {
                const coef::Biquad& q = b.sections[s];
                // The band gain sits in the sections; the design's input gain is 1.
                const double b0 = s == 0 ? q.b0 * b.inputGain : q.b0;
                std::fprintf(f, "%s{%.17g, %.17g, %.17g}", s ? ", " : "", b0, q.a1, q.a2);
            }
            std::fprintf(f, "}},  // %.1f Hz\n", c);
        }
        std::fprintf(f, "};\n\n");
    }
    std::fprintf(f, "}  // namespace coef\n");
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    bool ok = write_file(dir + "/QM7coef/LP.txt", "Low-pass: Butterworth, order 10, -3 dB at the key (rate 65536 Hz).", -1);
    ok = write_file(dir + "/QM7coef/HP.txt", "High-pass: Butterworth, order 4, -3 dB at the key (rate 65536 Hz).", 0) && ok;
    ok = write_file(dir + "/QM7coef/IHP.txt",
                    "High-pass (Butterworth, order 4, -3 dB at the key) with one integration 1/(j 2 pi f) at 65536 Hz.",
                    1) && ok;
    ok = write_file(dir + "/QM7coef/IIHP.txt",
                    "High-pass (Butterworth, order 4, -3 dB at the key) with two integrations 1/(j 2 pi f)^2 at 65536 Hz.",
                    2) && ok;
    ok = write_octave_sections(dir + "/octave_sections.cpp") && ok;
    return ok ? 0 : 1;
}
