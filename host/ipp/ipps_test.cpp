#include "host/ipp/ipps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <thread>
#include <vector>

#include "host/simd.h"
#include "testsupport/reference_dft.h"

namespace {

using testsupport::reference_complex_dft;
using testsupport::reference_dft_bin;
using testsupport::reference_real_dft;

std::vector<double> ramp_noise(int n) {
    std::vector<double> x(n);
    unsigned s = 12345;
    for (int i = 0; i < n; ++i) {
        s = s * 1103515245u + 12345u;
        x[i] = static_cast<double>((s >> 8) & 0xffff) / 65536.0 - 0.5 + 0.001 * i;
    }
    return x;
}

}  // namespace

TEST(Ipps, RealForwardMatchesDirectDftForFftAndDftLengths) {
    for (int n : {1, 2, 7, 8, 1000, 1024}) {
        SCOPED_TRACE(n);
        std::vector<double> x = ramp_noise(n);
        std::vector<double> ref = reference_real_dft(x);
        std::vector<double> y(n + 2, -99.0);
        int size = 0;
        if ((n & (n - 1)) == 0) {
            int order = 0;
            while ((1 << order) < n) ++order;
            IppsFFTSpec_R_64f* spec = nullptr;
            ASSERT_EQ(ippsFFTInitAlloc_R_64f(&spec, order, IPP_FFT_DIV_FWD_BY_N, ippAlgHintFast), ippStsNoErr);
            ASSERT_EQ(ippsFFTGetBufSize_R_64f(spec, &size), ippStsNoErr);
            std::vector<Ipp8u> buf(size);
            ASSERT_EQ(ippsFFTFwd_RToCCS_64f(x.data(), y.data(), spec, buf.data()), ippStsNoErr);
            ippsFFTFree_R_64f(spec);
        } else {
            IppsDFTSpec_R_64f* spec = nullptr;
            ASSERT_EQ(ippsDFTInitAlloc_R_64f(&spec, n, IPP_FFT_DIV_FWD_BY_N, ippAlgHintFast), ippStsNoErr);
            ASSERT_EQ(ippsDFTGetBufSize_R_64f(spec, &size), ippStsNoErr);
            ASSERT_EQ(ippsDFTFwd_RToCCS_64f(x.data(), y.data(), spec, nullptr), ippStsNoErr);
            ippsDFTFree_R_64f(spec);
        }
        const std::size_t used = 2 * (n / 2 + 1);
        for (std::size_t i = 0; i < used; ++i) EXPECT_NEAR(y[i], ref[i], 1e-12) << i;
        // Nothing written beyond the packed spectrum.
        for (std::size_t i = used; i < y.size(); ++i) EXPECT_EQ(y[i], -99.0);
    }
}

TEST(Ipps, RealInverseIsUnscaledAndMisalignedInPlaceArraysWork) {
    const int n = 64;
    IppsFFTSpec_R_64f* spec = nullptr;
    ASSERT_EQ(ippsFFTInitAlloc_R_64f(&spec, 6, IPP_FFT_DIV_FWD_BY_N, ippAlgHintFast), ippStsNoErr);
    std::vector<double> x = ramp_noise(n);
    // Offset by one double so the arrays miss the plan's alignment.
    std::vector<double> store(n + 3);
    double* v = store.data() + 1;
    std::copy(x.begin(), x.end(), v);
    ASSERT_EQ(ippsFFTFwd_RToCCS_64f(v, v, spec, nullptr), ippStsNoErr);  // in place
    std::vector<double> ref = reference_real_dft(x);
    for (int i = 0; i < n + 2; ++i) EXPECT_NEAR(v[i], ref[i], 1e-12);
    // Out of place with every mix of alignments (a plan per alignment pair).
    std::vector<double> in_store(n + 4), out_store(n + 6);
    for (int ai = 0; ai < 4; ++ai) {
        for (int ao = 0; ao < 4; ++ao) {
            std::copy(x.begin(), x.end(), in_store.begin() + ai);
            std::fill(out_store.begin(), out_store.end(), 0.0);
            ASSERT_EQ(ippsFFTFwd_RToCCS_64f(in_store.data() + ai, out_store.data() + ao, spec, nullptr), ippStsNoErr);
            for (int i = 0; i < n + 2; ++i) ASSERT_NEAR(out_store[ao + i], ref[i], 1e-12) << ai << " " << ao;
        }
    }
    std::vector<double> back(n);
    ASSERT_EQ(ippsFFTInv_CCSToR_64f(v, back.data(), spec, nullptr), ippStsNoErr);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(back[i], x[i], 1e-12);  // forward /N, inverse unscaled
    ippsFFTFree_R_64f(spec);
}

TEST(Ipps, TransformInitErrors) {
    IppsFFTSpec_R_64f* r = reinterpret_cast<IppsFFTSpec_R_64f*>(1);
    EXPECT_EQ(ippsFFTInitAlloc_R_64f(&r, -1, 1, 1), ippStsFftOrderErr);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(ippsFFTInitAlloc_R_64f(&r, 4, 3, 1), ippStsFftFlagErr);
    IppsDFTSpec_R_64f* d = nullptr;
    EXPECT_EQ(ippsDFTInitAlloc_R_64f(&d, 0, 1, 1), ippStsSizeErr);
    EXPECT_EQ(ippsFFTFwd_RToCCS_64f(nullptr, nullptr, nullptr, nullptr), ippStsNullPtrErr);
    // A spec of another kind is refused, not misused.
    ASSERT_EQ(ippsDFTInitAlloc_R_64f(&d, 16, 1, 1), ippStsNoErr);
    double x[18] = {};
    EXPECT_EQ(ippsFFTFwd_RToCCS_64f(x, x, reinterpret_cast<IppsFFTSpec_R_64f*>(d), nullptr), ippStsContextMatchErr);
    ippsDFTFree_R_64f(d);
}

TEST(Ipps, ComplexSplitForwardInverseAndInPlace) {
    const int order = 5, n = 32;
    IppsFFTSpec_C_64f* spec = nullptr;
    ASSERT_EQ(ippsFFTInitAlloc_C_64f(&spec, order, IPP_FFT_DIV_FWD_BY_N, ippAlgHintFast), ippStsNoErr);
    std::vector<double> re = ramp_noise(n), im(n);
    for (int i = 0; i < n; ++i) im[i] = std::sin(0.3 * i);
    std::vector<double> ore(n), oim(n);
    ASSERT_EQ(ippsFFTFwd_CToC_64f(re.data(), im.data(), ore.data(), oim.data(), spec, nullptr), ippStsNoErr);
    const std::vector<std::complex<double>> ref = reference_complex_dft(re, im);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(ore[k], ref[k].real(), 1e-12);
        EXPECT_NEAR(oim[k], ref[k].imag(), 1e-12);
    }
    ASSERT_EQ(ippsFFTInv_CToC_64f_I(ore.data(), oim.data(), spec, nullptr), ippStsNoErr);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(ore[i], re[i], 1e-12);
        EXPECT_NEAR(oim[i], im[i], 1e-12);
    }
    ippsFFTFree_C_64f(spec);
}

TEST(Ipps, PlansAreCreatedSafelyFromManyThreads) {
    std::vector<std::thread> threads;
    std::vector<int> ok(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &ok] {
            for (int n = 100 + t; n < 140; n += 3) {
                IppsDFTSpec_R_64f* spec = nullptr;
                if (ippsDFTInitAlloc_R_64f(&spec, n, 1, 1) != ippStsNoErr) return;
                std::vector<double> x(n, 1.0), y(n + 2);
                if (ippsDFTFwd_RToCCS_64f(x.data(), y.data(), spec, nullptr) != ippStsNoErr) return;
                ippsDFTFree_R_64f(spec);
                if (std::fabs(y[0] - 1.0) > 1e-12) return;
            }
            ok[t] = 1;
        });
    }
    for (auto& th : threads) th.join();
    for (int v : ok) EXPECT_EQ(v, 1);
}

TEST(Ipps, FirCarriesDelayLineAcrossCalls) {
    const double taps[] = {0.5, 0.25, -0.125, 1.0};
    std::vector<double> x = ramp_noise(50);
    // Reference: direct convolution with zero history.
    std::vector<double> ref(50);
    for (int n = 0; n < 50; ++n)
        for (int k = 0; k < 4; ++k)
            if (n - k >= 0) ref[n] += taps[k] * x[n - k];
    IppsFIRState_64f* st = nullptr;
    ASSERT_EQ(ippsFIRInitAlloc_64f(&st, taps, 4, nullptr), ippStsNoErr);
    std::vector<double> y(x);
    ASSERT_EQ(ippsFIR_64f(x.data(), y.data(), 17, st), ippStsNoErr);
    ASSERT_EQ(ippsFIR_64f_I(y.data() + 17, 33, st), ippStsNoErr);  // in place, second block
    for (int i = 0; i < 50; ++i) EXPECT_NEAR(y[i], ref[i], 1e-15);
    EXPECT_EQ(ippsFIR_64f(x.data(), y.data(), 0, st), ippStsSizeErr);
    ippsFIRFree_64f(st);
    EXPECT_EQ(ippsFIRInitAlloc_64f(&st, taps, 0, nullptr), ippStsFIRLenErr);
}

// The FIR's dot products and the fused biquad steps give the plain kernels'
// bits on every kernel the processor can run (blocks across calls, so that
// the delay lines are carried too).
TEST(Ipps, FirAndFusedBiquadsGiveThePlainKernelsBitsOnEveryLevel) {
    const std::vector<double> taps = ramp_noise(87);
    const double sections[] = {0.0675, 0.135, 0.0675, 1.0, -1.143, 0.4128,  //
                               0.99, -1.98, 0.99, 1.0, -1.979, 0.9802};
    const std::vector<double> x = ramp_noise(3000);
    auto run = [&](host::simd::Level level, std::vector<double>& fir, std::vector<double>& iir) {
        const host::simd::ScopedLevel forced(level);
        IppsFIRState_64f* f = nullptr;
        IppsIIRState_64f* b = nullptr;
        ASSERT_EQ(ippsFIRInitAlloc_64f(&f, taps.data(), 87, nullptr), ippStsNoErr);
        ASSERT_EQ(ippsIIRInitAlloc_BiQuad_64f(&b, sections, 2, nullptr), ippStsNoErr);
        ASSERT_EQ(ippsIIRSetFusedSteps_64f(b, true), ippStsNoErr);
        fir.assign(x.size(), 0.0);
        iir.assign(x.size(), 0.0);
        int at = 0;
        for (int n : {1, 2, 5, 64, 1000, 1928}) {
            ASSERT_EQ(ippsFIR_64f(x.data() + at, fir.data() + at, n, f), ippStsNoErr);
            ASSERT_EQ(ippsIIR_64f(x.data() + at, iir.data() + at, n, b), ippStsNoErr);
            at += n;
        }
        ippsFIRFree_64f(f);
        ippsIIRFree_64f(b);
    };
    std::vector<double> plainFir, plainIir;
    run(host::simd::Level::kGeneric, plainFir, plainIir);
    for (host::simd::Level level : host::simd::offered_levels()) {
        std::vector<double> fir, iir;
        run(level, fir, iir);
        EXPECT_EQ(fir, plainFir) << host::simd::level_name(level);
        EXPECT_EQ(iir, plainIir) << host::simd::level_name(level);
    }
}

TEST(Ipps, BiquadCascadeNormalisesByA0AndKeepsState) {
    // Two sections: a one-pole smoother written with a0 = 2, and a first difference.
    const double taps[] = {0.2, 0.0, 0.0, 2.0, -1.6, 0.0,   //
                           1.0, -1.0, 0.0, 1.0, 0.0, 0.0};
    std::vector<double> x = ramp_noise(40), ref(40);
    double y1 = 0, u1 = 0;
    for (int n = 0; n < 40; ++n) {
        const double u = 0.1 * x[n] + 0.8 * y1;  // first section
        ref[n] = u - u1;
        u1 = u;
        y1 = u;
    }
    IppsIIRState_64f* st = nullptr;
    ASSERT_EQ(ippsIIRInitAlloc_BiQuad_64f(&st, taps, 2, nullptr), ippStsNoErr);
    std::vector<double> y(40);
    for (int n = 0; n < 40; ++n) ASSERT_EQ(ippsIIR_64f(&x[n], &y[n], 1, st), ippStsNoErr);
    for (int n = 0; n < 40; ++n) EXPECT_NEAR(y[n], ref[n], 1e-14);
    ippsIIRFree_64f(st);
    const double bad[] = {1, 0, 0, 0, 0, 0};
    EXPECT_EQ(ippsIIRInitAlloc_BiQuad_64f(&st, bad, 1, nullptr), ippStsDivByZeroErr);
    EXPECT_EQ(st, nullptr);
}

TEST(Ipps, SampleDownAndUpJoinBlocksThroughThePhase) {
    std::vector<double> x(23);
    for (int i = 0; i < 23; ++i) x[i] = i;
    std::vector<double> all(23), parts(23);
    int len = 0, phase = 1;
    ASSERT_EQ(ippsSampleDown_64f(x.data(), 23, all.data(), &len, 3, &phase), ippStsNoErr);
    EXPECT_EQ(len, 8);  // 1, 4, ..., 22
    EXPECT_EQ(all[7], 22.0);
    phase = 1;
    int l1 = 0, l2 = 0;
    ippsSampleDown_64f(x.data(), 10, parts.data(), &l1, 3, &phase);
    ippsSampleDown_64f(x.data() + 10, 13, parts.data() + l1, &l2, 3, &phase);
    ASSERT_EQ(l1 + l2, 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(parts[i], all[i]);
    phase = 3;
    EXPECT_EQ(ippsSampleDown_64f(x.data(), 23, all.data(), &len, 3, &phase), ippStsSamplePhaseErr);

    std::vector<double> up(9, -1);
    phase = 2;
    ASSERT_EQ(ippsSampleUp_64f(x.data() + 1, 3, up.data(), &len, 3, &phase), ippStsNoErr);
    EXPECT_EQ(len, 9);
    EXPECT_EQ(up, (std::vector<double>{0, 0, 1, 0, 0, 2, 0, 0, 3}));
}

TEST(Ipps, ToneGoertzelAndMedian) {
    const int n = 100;
    std::vector<Ipp64fc> z(n), z2(2 * n);
    double ph = 0.5, ph2 = 0.5;
    ASSERT_EQ(ippsTone_Direct_64fc(z.data(), n, 2.0, 0.13, &ph, ippAlgHintNone), ippStsNoErr);
    ASSERT_EQ(ippsTone_Direct_64fc(z2.data(), 2 * n, 2.0, 0.13, &ph2, ippAlgHintNone), ippStsNoErr);
    ASSERT_EQ(ippsTone_Direct_64fc(z.data(), n, 2.0, 0.13, &ph, ippAlgHintNone), ippStsNoErr);  // second block
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(z[i].re, z2[n + i].re, 1e-12);
        EXPECT_NEAR(z[i].im, z2[n + i].im, 1e-12);
    }
    EXPECT_NEAR(z2[0].re, 2 * std::cos(0.5), 1e-15);
    std::vector<double> r(4);
    EXPECT_EQ(ippsTone_Direct_64f(r.data(), 4, 1, 0.5, &ph, ippAlgHintNone), ippStsRelFreqErr);

    std::vector<double> x = ramp_noise(64);
    Ipp64fc g{};
    ASSERT_EQ(ippsGoertz_64f(x.data(), 64, &g, 5.0 / 64), ippStsNoErr);
    const std::complex<double> d = reference_dft_bin(x, 5.0 / 64);
    EXPECT_NEAR(g.re, d.real(), 1e-12);
    EXPECT_NEAR(g.im, d.imag(), 1e-12);

    const double m[] = {5, 1, 9, 2, 2, 8, 0};
    double out[7];
    ASSERT_EQ(ippsFilterMedian_64f(m, out, 7, 3), ippStsNoErr);
    EXPECT_EQ(std::vector<double>(out, out + 7), (std::vector<double>{5, 5, 2, 2, 2, 2, 0}));
    EXPECT_EQ(ippsFilterMedian_64f(m, out, 7, 4), ippStsEvenMedianMaskSize);
}

TEST(Ipps, VectorPrimitives) {
    double a[] = {1, -4, 3, 3}, b[] = {2, 2, 2, 2}, d[4];
    double s = 0, mn = 0, mx = 0;
    int idx = -1;
    ippsMaxIndx_64f(a, 4, &mx, &idx);
    EXPECT_EQ(mx, 3);
    EXPECT_EQ(idx, 2);  // the first of equal maxima
    ippsMinMax_64f(a, 4, &mn, &mx);
    EXPECT_EQ(mn, -4);
    ippsDotProd_64f(a, b, 4, &s);
    EXPECT_EQ(s, 6);
    ippsSub_64f_I(b, a, 4);  // a -= b
    EXPECT_EQ(a[1], -6);
    ippsDivC_64f(a, 2, d, 4);
    EXPECT_EQ(d[1], -3);
    EXPECT_EQ(ippsDivC_64f(a, 0, d, 4), ippStsDivByZeroErr);
    ippsThreshold_64f_I(a, 4, 0, ippCmpLess);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(ippsSqrt_64f_I(d, 4), ippStsSqrtNegArg);
    EXPECT_EQ(ippsSum_64f(a, 0, &s), ippStsSizeErr);
    EXPECT_EQ(ippsMean_64f(nullptr, 4, &s), ippStsNullPtrErr);

    Ipp64fc z[2] = {{1, 2}, {3, -4}}, w[2] = {{0, 1}, {1, 1}};
    ippsMul_64fc_I(w, z, 2);
    EXPECT_EQ(z[0].re, -2);
    EXPECT_EQ(z[0].im, 1);
    EXPECT_EQ(z[1].re, 7);
    EXPECT_EQ(z[1].im, -1);
    double mag[2];
    ippsMagnitude_64fc(z, mag, 2);
    EXPECT_DOUBLE_EQ(mag[1], std::sqrt(50.0));

    Ipp16u h = 0x1234;
    ippsSwapBytes_16u_I(&h, 1);
    EXPECT_EQ(h, 0x3412);
    Ipp32u w32 = 0x12345678;
    ippsSwapBytes_32u_I(&w32, 1);
    EXPECT_EQ(w32, 0x78563412u);
    double big = 1e300;
    float f = 0;
    ippsConvert_64f32f(&big, &f, 1);
    EXPECT_TRUE(std::isfinite(f));
}
