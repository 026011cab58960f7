// Remakes the filter coefficient data beside this file:
//   QM7coef/LP.txt, HP.txt, IHP.txt, IIHP.txt  (the channel filter blocks)
//   octave_sections.cpp                         (the 1/3, 1/12 and 1/24-octave band filters)
// and prints the contract (filter_contract.h) that the blocks meet; it fails
// when a block misses it.
// Build and run from the repository root:
//   g++ -std=c++20 -O2 -I. dsp/coef/main_coefgen.cpp dsp/coef/filter_design.cpp dsp/coef/elliptic_functions.cpp
//       dsp/coef/integrator_correction.cpp dsp/coef/filter_contract.cpp -o /tmp/coefgen
//   /tmp/coefgen dsp/coef
//
// Keys: a logarithmic grid (48 per decade from 1 for `LP.txt`, 24 per decade from 0.01 for the
// high-pass files) plus the exact key of every band edge the parameter lists offer at every rate a
// chain runs at (2^k and 3 x 2^k Hz), computed as the chains compute it (65536 x edge / rate in
// single precision). Those requests find their own block; an edge off the lists takes the nearest
// key (the grid keeps it within 2.4 % for the low-pass, which then cuts or passes that much of the
// band edge).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dsp/coef/filter_contract.h"
#include "dsp/coef/filter_design.h"
#include "dsp/coef/integrator_correction.h"

namespace {

// The largest key a low-pass may ask for (rate / f2 >= 2.5 at 65536 Hz).
constexpr double kMaxKey = 65536.0 / 2.5;
constexpr double kMinHighpassKey = 0.01;
// Below 1 a low-pass edge would be under 1/65536 of its rate: no request
// comes near (the lowest band edge, 12.5 Hz, at the highest rate, 196608 Hz,
// is 4.2).
constexpr double kMinLowpassKey = 1.0;

// Every band edge the parameter lists offer (upper edges, lower edges, the
// Fmax of every standard rate) and a few more round values.
constexpr double kEdges[] = {0.1,  0.2,  0.25, 0.5,  1,    1.5,  2,     2.5,   3,     4,     5,     8,
                             10,   12.5, 16,   20,   25,   40,   50,    80,    100,   125,   160,   200,
                             250,  400,  500,  800,  1000, 1250, 1600,  2000,  2500,  3200,  4000,  5000,
                             6400, 8000, 10000, 12800, 16000, 20000, 25600, 90000};

// Every rate a chain can run at: the module rates and what the 2:1 and 3:1
// decimators make of them (2^k and 3 x 2^k).
std::vector<int> chain_rates() {
    std::vector<int> r;
    for (int f = 16; f <= 65536; f *= 2) r.push_back(f);
    for (int f = 48; f <= 196608; f *= 2) r.push_back(f);
    return r;
}

// Keys: a logarithmic grid (`perDecade` per decade from `lo` up) plus the
// exact key of every listed edge at every chain rate, computed as the chains
// compute it (65536 x f / rate in single precision), so that those requests
// find their own block.
std::vector<float> make_keys(double lo, int perDecade) {
    std::vector<float> keys;
    for (int i = 0;; ++i) {
        const double k = lo * std::pow(10.0, double(i) / perDecade);
        if (k > kMaxKey) break;
        keys.push_back(static_cast<float>(k));
    }
    for (double e : kEdges)
        for (int r : chain_rates()) {
            const float k = 65536.0f * static_cast<float>(e) / static_cast<float>(r);
            if (k >= lo && k <= kMaxKey) keys.push_back(k);
        }
    keys.push_back(static_cast<float>(kMaxKey));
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

std::FILE* open_file(const std::string& path, const std::vector<std::string>& header) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::perror(path.c_str());
        return nullptr;
    }
    // Lines that start with a blank are skipped by the reader.
    for (const std::string& line : header) std::fprintf(f, " %s\n", line.c_str());
    std::fprintf(f, " Blocks: key = edge * 65536 / rate; five sections b0 b1 b2 a0 a1 a2; unused line; input gain; output gain.\n");
    return f;
}

char buf[512];
const char* fmt(const char* format, double a, double b = 0, double c = 0) {
    std::snprintf(buf, sizeof buf, format, a, b, c);
    return buf;
}

bool write_lowpass(const std::string& dir) {
    const std::string title =
        fmt("Low-pass: elliptic, order 10; pass band 0 .. key within %+.2f .. %+.2f dB, stop band from "
            "1.28 x key with %.1f dB (rate 65536 Hz).",
            coef::kLowpassPassLowDb, coef::kLowpassPassHighDb, coef::lowpass_stop_attenuation_db());
    std::FILE* f = open_file(dir + "/QM7coef/LP.txt", {title});
    if (!f) return false;
    const std::vector<float> keys = make_keys(kMinLowpassKey, 48);
    coef::LowpassReport worst;
    worst.passMinDb = 1e9;
    worst.passMaxDb = -1e9;
    worst.stopDb = 1e9;
    int failed = 0;
    for (float key : keys) {
        const coef::SosBlock b = coef::design_lowpass(key);
        const coef::LowpassReport r = coef::check_lowpass(b, key);
        worst.passMinDb = std::min(worst.passMinDb, r.passMinDb);
        worst.passMaxDb = std::max(worst.passMaxDb, r.passMaxDb);
        worst.stopDb = std::min(worst.stopDb, r.stopDb);
        if (!r.Meets()) {
            ++failed;
            std::printf("LP.txt key %.9g misses the contract: pass %.4f .. %.4f dB, stop %.2f dB\n", key,
                        r.passMinDb, r.passMaxDb, r.stopDb);
        }
        write_block(f, key, b);
    }
    std::printf("LP.txt: %zu blocks, keys %.9g .. %.9g; pass band %+.4f .. %+.4f dB (limit +-%.2f), "
                "stop band >= %.2f dB from min(1.28 x key, Nyquist) (limit %.1f)\n",
                keys.size(), keys.front(), keys.back(), worst.passMinDb, worst.passMaxDb, coef::kLowpassPassLimitDb,
                worst.stopDb, coef::kLowpassStopMinDb);
    return std::fclose(f) == 0 && failed == 0;
}

bool write_highpass(const std::string& dir, const char* name, int integrations) {
    std::vector<std::string> header;
    if (integrations == 0) {
        header.push_back("High-pass: Butterworth, order 4, -3 dB at the key (rate 65536 Hz).");
    } else {
        const coef::IntegratorCorrection& c = coef::integrator_correction(integrations);
        header.push_back(std::string("High-pass (Butterworth, order 4, -3 dB at the key) with ") +
                        (integrations == 1 ? "one integration 1/(j 2 pi f)" : "two integrations 1/(j 2 pi f)^2") +
                        " at 65536 Hz:");
        header.push_back(fmt("trapezoid rule (sections 1-2) and a correction stage (sections 3-5) that holds it "
                             "within %.3f dB and %.2f deg of the ideal integration up to 25600 Hz,",
                             c.maxErrorDb, c.maxErrorDeg));
        header.push_back(fmt("rising at most %.1f dB above it from 27525 Hz to the Nyquist frequency.", c.guardDb));
    }
    std::FILE* f = open_file(dir + "/QM7coef/" + name, header);
    if (!f) return false;
    const std::vector<float> keys = make_keys(kMinHighpassKey, 24);
    coef::IntegratorReport worst;
    int failed = 0, covered = 0;
    for (float key : keys) {
        const coef::SosBlock b = coef::design_highpass(key, integrations);
        if (integrations > 0) {
            const coef::IntegratorReport r = coef::check_integrator(b, coef::design_highpass(key, 0), key, integrations);
            if (r.covered) ++covered;
            worst.errorDb = std::max(worst.errorDb, r.errorDb);
            worst.errorDeg = std::max(worst.errorDeg, r.errorDeg);
            if (!r.Meets()) {
                ++failed;
                std::printf("%s key %.9g misses the contract: %.4f dB, %.3f deg\n", name, key, r.errorDb, r.errorDeg);
            }
        }
        write_block(f, key, b);
    }
    std::printf("%s: %zu blocks, keys %.9g .. %.9g", name, keys.size(), keys.front(), keys.back());
    if (integrations > 0)
        std::printf("; from 2 x key to 25600 Hz (%d blocks) within %.4f dB of 1/(2 pi f)^%d (limit %.2f) and %.3f deg "
                    "of the high-pass's phase - %d deg (limit %.1f)",
                    covered, worst.errorDb, integrations, coef::kIntegratorLimitDb, worst.errorDeg, 90 * integrations,
                    coef::kIntegratorLimitDeg);
    std::printf("\n");
    return std::fclose(f) == 0 && failed == 0;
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
    bool ok = write_lowpass(dir);
    ok = write_highpass(dir, "HP.txt", 0) && ok;
    ok = write_highpass(dir, "IHP.txt", 1) && ok;
    ok = write_highpass(dir, "IIHP.txt", 2) && ok;
    ok = write_octave_sections(dir + "/octave_sections.cpp") && ok;
    if (!ok) std::printf("FAILED\n");
    return ok ? 0 : 1;
}
