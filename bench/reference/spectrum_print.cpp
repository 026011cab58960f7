// Prints the spectrum our measuring road computes for a block, for the
// comparison with an independent implementation (bench/spectrum_vs_scipy.py).
// Not a benchmark.
//
//   spectrum_print <coef folder> <fmax Hz> <lines> <hanning|flattop>  < samples
//
// Reads module-rate samples (65536 Hz, white-space separated) from standard
// input, runs them through a channel chain as a spectrum asks for them (rate
// 2.56 x fmax, low-pass at fmax), takes the last block of the samples the
// lines need, windows it with the spectra's window table, transforms it and
// scales the lines to RMS values (line 0 the mean). Prints one line per
// sample "t <sample>", per window value "w <value>" and per line
// "a <index> <value>", all with 17 digits.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/num/spectrum_lines.h"
#include "dsp/chains/channel_chain.h"
#include "dsp/ipp_wrappers.h"
#include "dsp/time_windows.h"

namespace {

constexpr int kModuleRate = 65536;
constexpr int kStep = 4096;

int usage() {
    std::fprintf(stderr, "usage: spectrum_print <coef folder> <fmax Hz> <lines> <hanning|flattop> < samples\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return usage();
    const std::string folder = argv[1];
    const double fmax = std::atof(argv[2]);
    const int lines = std::atoi(argv[3]);
    const bool flatTop = std::strcmp(argv[4], "flattop") == 0;
    if (!flatTop && std::strcmp(argv[4], "hanning") != 0) return usage();
    int blockLines = 0, n = 0;
    if (!(fmax > 0) || !k2210::round_lines(lines, &blockLines, &n)) return usage();

    SignalAnalysis::ModuleContext context;
    context.coefFolder.assign(folder.begin(), folder.end());
    std::vector<double> step(kStep);
    SignalAnalysis::ChannelChain chain;
    chain.Init(&context, kModuleRate, 0, step.data(), kStep);
    ChannelRequest request;
    request.fsc = static_cast<int>(std::lround(fmax * 2.56));
    request.f2 = static_cast<float>(fmax);
    const SignalAnalysis::Stage* out = chain.GetSignal(request);
    if (!out) {
        std::fprintf(stderr, "no chain stage for %g Hz at %d Hz\n", fmax, request.fsc);
        return 1;
    }
    std::vector<double> y;
    int filled = 0;
    double v = 0;
    while (std::scanf("%lf", &v) == 1) {
        step[filled++] = v;
        if (filled == kStep) {
            chain.Step();
            y.insert(y.end(), out->Output(), out->Output() + out->Length());
            filled = 0;
        }
    }
    if (static_cast<int>(y.size()) < n) {
        std::fprintf(stderr, "%zu samples at %d Hz, %d needed\n", y.size(), request.fsc, n);
        return 1;
    }
    std::vector<double> block(y.end() - n, y.end()), windowed(n), spectrum(n + 2);
    WindowTable window;
    if (flatTop)
        window.SetFlatTop(n);
    else
        window.SetHanning(n);
    window.Apply(block.data(), windowed.data(), n);
    RealTransform transform;
    if (!transform.Forward(windowed.data(), spectrum.data(), n, PhaseSign::Library)) return 1;
    for (double s : block) std::printf("t %.17g\n", s);
    for (int i = 0; i < n; ++i) std::printf("w %.17g\n", window.Data()[i]);
    for (int k = 0; k <= blockLines; ++k)
        std::printf("a %d %.17g\n", k, std::hypot(spectrum[2 * k], spectrum[2 * k + 1]) * (k ? std::sqrt(2.0) : 1.0));
    return 0;
}
