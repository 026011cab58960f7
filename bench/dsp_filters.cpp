// The filter kernels of the channel chains against their plain versions, on
// one 8 192-sample block of noise (the decimator also on shorter blocks): the
// 2:1 decimating FIR (only kept outputs, alone and four channels side by
// side) against the FIR over every input followed by the down-sampler, and
// the one-pass biquad cascade (alone, four side by side as a board's
// channels run, and a high-pass feeding the low-pass in one pass) against
// the section-by-section IIR with its gain passes.
// items_per_second = input samples per second, all channels together.
//
// What it measures, with its goal and the figures measured so far:
// the decimating FIR (on 512- to 8 192-sample blocks, alone and four channels side by side) and the
// one-pass biquad cascade (alone, four side by side, and a high-pass of 1–3 sections feeding the
// 25.6 kHz low-pass for four channels in one pass, `BM_BiquadChainFourLanes` with the road's gains,
// 1 but the low-pass's input gain, `…Gains` with none of them 1) against their plain versions on
// one 8 192-sample block (`items_per_second` = input samples, all channels together). Four 2:1
// decimators side by side (`BM_FirDecimator2FourLanes`, the blocks of the road's tree levels: 8 192
// … 512) split their blocks inside the lanes' kernel; Release build, one pinned core, medians of 10
// interleaved pairs against the kernel with a separate split pass: 8 192 samples 55.0 → 38.4 µs, 1
// 024 samples 7.05 → 5.25 µs (about 86 % of this machine's 512-bit multiply-add peak at 8 192, 60 %
// before)
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/biquad_cascade.h"
#include "dsp/coef/decimation_taps.h"
#include "dsp/fir_decimator.h"
#include "dsp/ipp_wrappers.h"

namespace {

constexpr int kBlock = 8192;

std::vector<double> noise(int n) {
    std::mt19937 g(1);
    std::normal_distribution<double> d(0.0, 1.0);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (double& v : x) v = d(g);
    return x;
}

// The 25.6 kHz low-pass of the 65 536 Hz band (five sections).
const double kLowpass[30] = {
    0.54501080385533929, 1.0900216077106786, 0.54501080385533929, 1, 0.95047166310104703, 0.22957155232031001,
    0.56636706278880822, 1.1327341255776164, 0.56636706278880822, 1, 0.9877159136783229,  0.27775233747690975,
    0.61198063298815675, 1.2239612659763135, 0.61198063298815675, 1, 1.0672637054297296,  0.38065882652289779,
    0.68827590042132281, 1.3765518008426456, 0.68827590042132281, 1, 1.2003188471094315,  0.55278475457585952,
    0.80647032600019264, 1.6129406520003853, 0.80647032600019264, 1, 1.40644403115081,    0.81943727284996082};

// The block length is the argument: the 65 536 Hz step and the shorter
// blocks of the later stages.
void BM_FirDecimator2(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    const std::vector<double> x = noise(block);
    std::vector<double> y(static_cast<std::size_t>(block / 2 + 1));
    FirDecimator d;
    d.Init(coef::decimate2_taps(), coef::kHalfBandTaps, 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.Process(x.data(), block, y.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * block);
}

// Four channels' decimators side by side (the module's channels with the
// same requests), against BM_FirDecimator2 on each in turn. The road's tree
// runs them on blocks of 8 192, 4 096 ... 512 samples, one level after the
// other; the kernel splits each block into its phases as it goes.
void BM_FirDecimator2FourLanes(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    std::vector<double> x[4], y[4];
    FirDecimator d[4];
    FirDecimator* lanes[4];
    const double* src[4];
    double* dst[4];
    int produced[4];
    for (int l = 0; l < 4; ++l) {
        x[l] = noise(block);
        y[l].assign(static_cast<std::size_t>(block / 2 + 1), 0.0);
        d[l].Init(coef::decimate2_taps(), coef::kHalfBandTaps, 2);
        lanes[l] = &d[l];
        src[l] = x[l].data();
        dst[l] = y[l].data();
    }
    for (auto _ : state) {
        FirDecimator::ProcessLanes(lanes, src, block, dst, produced, 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * block * 4);
}

void BM_PlainFirThenDownSample2(benchmark::State& state) {
    const std::vector<double> x = noise(kBlock);
    std::vector<double> f(kBlock), y(kBlock / 2 + 1);
    FirFilter fir;
    fir.Init(coef::decimate2_taps(), coef::kHalfBandTaps);
    int phase = 0;
    for (auto _ : state) {
        fir.Filter(x.data(), f.data(), kBlock);
        int n = 0;
        ippsSampleDown_64f(f.data(), kBlock, y.data(), &n, 2, &phase);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_BiquadCascade(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const std::vector<double> x = noise(kBlock);
    std::vector<double> y(kBlock);
    BiquadCascade c;
    c.Init(kLowpass, sections, 1.0, 1.0);
    for (auto _ : state) {
        c.Process(x.data(), y.data(), kBlock);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

// Four cascades (a board's channels) side by side; items = samples of all four.
void BM_BiquadCascadeFourLanes(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const std::vector<double> x = noise(kBlock);
    std::vector<double> y[4];
    BiquadCascade c[4];
    BiquadCascade* lanes[4];
    const double* src[4];
    double* dst[4];
    for (int l = 0; l < 4; ++l) {
        y[l].assign(kBlock, 0.0);
        c[l].Init(kLowpass, sections, 1.0, 1.0);
        lanes[l] = &c[l];
        src[l] = x.data();
        dst[l] = y[l].data();
    }
    for (auto _ : state) {
        BiquadCascade::ProcessLanes(lanes, src, dst, 4, kBlock);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * 4);
}

// A board's four channels through their high-pass (the argument: its
// plain sections, the low-pass's first ones here) and the 25.6 kHz low-pass
// on its output, in one pass, each channel on its own arrays, with the
// road's gains: 1 but the low-pass's input gain (kernels leave out products
// by 1). ...Gains: every gain other than 1, the products all done.
void chain_four_lanes(benchmark::State& state, double gin, double midOut, double midIn, double gout) {
    const int first = static_cast<int>(state.range(0));
    std::vector<double> x[4], mid[4], y[4];
    BiquadCascade hp[4], lp[4];
    BiquadCascade *a[4], *b[4];
    const double* src[4];
    double *m[4], *dst[4];
    for (int l = 0; l < 4; ++l) {
        mid[l].assign(kBlock, 0.0);
        y[l].assign(kBlock, 0.0);
        hp[l].Init(kLowpass, first, gin, midOut, BiquadRounding::kPlain);
        lp[l].Init(kLowpass, 5, midIn, gout, BiquadRounding::kFused);
        a[l] = &hp[l];
        b[l] = &lp[l];
        x[l] = noise(kBlock);
        src[l] = x[l].data();
        m[l] = mid[l].data();
        dst[l] = y[l].data();
    }
    for (auto _ : state) {
        BiquadCascade::ProcessChain(a, b, src, m, dst, 4, kBlock);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock * 4);
}
void BM_BiquadChainFourLanes(benchmark::State& state) {
    chain_four_lanes(state, 1.0, 1.0, 0.99597858372511272, 1.0);
}
void BM_BiquadChainFourLanesGains(benchmark::State& state) {
    chain_four_lanes(state, 1.7, 0.5, 0.9, 1.3);
}

void BM_PlainIirWithGains(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const std::vector<double> x = noise(kBlock);
    std::vector<double> y(kBlock);
    IirFilter iir;
    iir.InitBiquad(kLowpass, sections);
    for (auto _ : state) {
        ippsMulC_64f(x.data(), 1.0, y.data(), kBlock);
        iir.FilterInPlace(y.data(), kBlock);
        ippsMulC_64f_I(1.0, y.data(), kBlock);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

}  // namespace

BENCHMARK(BM_FirDecimator2)->Arg(512)->Arg(1024)->Arg(2048)->Arg(8192);
BENCHMARK(BM_FirDecimator2FourLanes)->Arg(512)->Arg(1024)->Arg(2048)->Arg(8192);
BENCHMARK(BM_PlainFirThenDownSample2);
BENCHMARK(BM_BiquadCascade)->DenseRange(1, 5);
BENCHMARK(BM_BiquadCascadeFourLanes)->Arg(2)->Arg(5);
BENCHMARK(BM_BiquadChainFourLanes)->DenseRange(1, 3);
BENCHMARK(BM_BiquadChainFourLanesGains)->DenseRange(1, 3);
BENCHMARK(BM_PlainIirWithGains)->Arg(2)->Arg(5);
