// The measuring road's accuracy up to the top of the band: tones through a
// channel chain (decimators, high-pass with integration, low-pass) into a
// windowed spectrum read the way the spectrum processors read it (window
// table, real transform, lines scaled by sqrt(2) to RMS values).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "dsp/chains/channel_chain.h"
#include "dsp/ipp_wrappers.h"
#include "dsp/time_windows.h"
#include "testsupport/source_dir.h"

namespace {

using SignalAnalysis::ChannelChain;
using SignalAnalysis::Stage;

constexpr int kModuleRate = 65536;
constexpr int kStep = 8192;

struct Tone {
    double hz, rms;
};

// Runs a module-rate sum of tones through the chain's stage for `request`
// until `settle` + `n` output samples have come out; returns the last n.
std::vector<double> settled_block(const ChannelRequest& request, const std::vector<Tone>& tones, int n, int settle) {
    SignalAnalysis::ModuleContext context;
    context.coefFolder = testsupport::coef_dir().wstring();
    std::vector<double> block(kStep);
    ChannelChain chain;
    chain.Init(&context, kModuleRate, 0, block.data(), kStep);
    const Stage* out = chain.GetSignal(request);
    if (!out) return {};
    std::vector<double> y;
    long long t = 0;
    while (static_cast<int>(y.size()) < settle + n) {
        for (int i = 0; i < kStep; ++i, ++t) {
            double v = 0;
            for (const Tone& tone : tones) {
                // The phase from the whole-cycle remainder keeps long runs exact.
                const double cycles = std::fmod(tone.hz * static_cast<double>(t), kModuleRate) / kModuleRate;
                v += tone.rms * std::sqrt(2.0) * std::sin(2 * M_PI * cycles + 0.7);
            }
            block[i] = v;
        }
        chain.Step();
        y.insert(y.end(), out->Output(), out->Output() + out->Length());
    }
    return std::vector<double>(y.end() - n, y.end());
}

// RMS line values of a block: window table, transform, |X| sqrt(2).
std::vector<double> spectrum(std::vector<double> x, bool flatTop) {
    const int n = static_cast<int>(x.size());
    WindowTable w;
    if (flatTop)
        w.SetFlatTop(n);
    else
        w.SetHanning(n);
    w.ApplyInPlace(x.data(), n);
    RealTransform tr;
    std::vector<double> y(n + 2);
    if (!tr.Forward(x.data(), y.data(), n, PhaseSign::Library)) return {};
    std::vector<double> lines(n / 2);
    for (int k = 0; k < n / 2; ++k) lines[k] = std::hypot(y[2 * k], y[2 * k + 1]) * std::sqrt(2.0);
    return lines;
}

double db(double v) { return 20 * std::log10(v); }

// Tones of 1.0 RMS at 0.1, 0.5, 0.8, 0.9, 0.975 and 1.0 x fmax, each on a line of
// a 400-line spectrum, read within +-0.1 dB for every standard fmax (the
// module at 65536 Hz decimates to 2.56 x fmax and the spectrum's low-pass
// sits at fmax); a tone one line below the Nyquist frequency reads below
// -80 dB.
TEST(SpectrumAccuracy, TonesUpToFmaxReadTheirRms) {
    const int lines = 400, n = 1024;
    const double fractions[] = {0.1, 0.5, 0.8, 0.9, 0.975, 1.0};
    for (double fmax : {100.0, 200.0, 400.0, 800.0, 1600.0, 3200.0, 6400.0, 12800.0, 25600.0}) {
        const int rate = static_cast<int>(fmax * 2.56);
        const double df = fmax / lines;
        ChannelRequest r;
        r.fsc = rate;
        r.f2 = static_cast<float>(fmax);
        std::vector<Tone> tones;
        for (double x : fractions) tones.push_back({x * fmax, 1.0});
        const std::vector<double> block = settled_block(r, tones, n, 2 * n);
        ASSERT_EQ(block.size(), static_cast<std::size_t>(n)) << fmax;
        for (bool flatTop : {false, true}) {
            const std::vector<double> a = spectrum(block, flatTop);
            for (double x : fractions) {
                const int k = static_cast<int>(std::lround(x * lines));
                EXPECT_NEAR(db(a[k]), 0.0, 0.1) << "fmax " << fmax << " at " << x << " x fmax, flat top " << flatTop;
            }
        }
        const std::vector<double> top = settled_block(r, {{rate / 2.0 - df, 1.0}}, n, 2 * n);
        ASSERT_EQ(top.size(), static_cast<std::size_t>(n)) << fmax;
        EXPECT_LT(db(spectrum(top, false)[n / 2 - 1]), -80.0) << "fmax " << fmax;
    }
}

// Acceleration tones through single and double integration (high-pass edge
// f1 = 2 Hz) into velocity and displacement spectra read within +-0.2 dB of
// a / (2 pi f)^n from 2 x f1 to fmax, at 4096 Hz (fmax 1600 Hz) and at the
// module rate (fmax 25600 Hz). The integration constants are 1.
TEST(SpectrumAccuracy, IntegratedTonesReadTheAnalyticAmplitude) {
    const float f1 = 2.0f;
    const struct {
        int rate, n;  // lines of 1 Hz
    } cases[] = {{4096, 4096}, {65536, 65536}};
    for (const auto& c : cases) {
        const double fmax = c.rate / 2.56, df = static_cast<double>(c.rate) / c.n;
        std::vector<double> freqs = {2 * f1,      2 * 2 * f1,  10 * df,     0.1 * fmax, 0.5 * fmax,
                                     0.8 * fmax, 0.9 * fmax, 0.975 * fmax, fmax};
        for (double& f : freqs) f = std::round(f / df) * df;  // on lines
        for (int integrations : {1, 2}) {
            // Acceleration levels rising with f^n keep the integrated tones alike.
            std::vector<Tone> tones;
            for (double f : freqs) tones.push_back({f, std::pow(f / 1000.0, integrations)});
            ChannelRequest r;
            r.fsc = c.rate;
            r.f1 = f1;
            r.hpKind = integrations;
            r.f2 = static_cast<float>(fmax);
            // 3 / f1 seconds for the high-pass, with room to spare.
            const std::vector<double> block = settled_block(r, tones, c.n, static_cast<int>(5.0 * c.rate));
            ASSERT_EQ(block.size(), static_cast<std::size_t>(c.n));
            const std::vector<double> a = spectrum(block, false);
            for (const Tone& t : tones) {
                const int k = static_cast<int>(std::lround(t.hz / df));
                const double want = t.rms / std::pow(2 * M_PI * t.hz, integrations);
                EXPECT_NEAR(db(a[k] / want), 0.0, 0.2)
                    << c.rate << " Hz, " << integrations << " integration(s), " << t.hz << " Hz";
            }
        }
    }
}

}  // namespace
