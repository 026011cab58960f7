#include "dsp/biquad_cascade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "dsp/chains/coef_file.h"
#include "dsp/ipp_wrappers.h"
#include "host/simd.h"
#include "testsupport/source_dir.h"

namespace {

// A low-pass (five sections), a high-pass (two sections and three that pass
// the signal) and a section with a0 != 1.
const double kLowpass[30] = {0.54501080385533929, 1.0900216077106786,
                             0.54501080385533929, 1,
                             0.95047166310104703, 0.22957155232031001,
                             0.56636706278880822, 1.1327341255776164,
                             0.56636706278880822, 1,
                             0.9877159136783229,  0.27775233747690975,
                             0.61198063298815675, 1.2239612659763135,
                             0.61198063298815675, 1,
                             1.0672637054297296,  0.38065882652289779,
                             0.68827590042132281, 1.3765518008426456,
                             0.68827590042132281, 1,
                             1.2003188471094315,  0.55278475457585952,
                             0.80647032600019264, 1.6129406520003853,
                             0.80647032600019264, 1,
                             1.40644403115081,    0.81943727284996082};
const double kHighpass[30] = {0.97221238209968897,
                              -1.9444247641993779,
                              0.97221238209968897,
                              1,
                              -1.9439671503946168,
                              0.94488237800413777,
                              0.98816489894570891,
                              -1.9763297978914178,
                              0.98816489894570891,
                              1,
                              -1.9758646753446754,
                              0.97679492043816152,
                              1,
                              0,
                              0,
                              1,
                              0,
                              0,
                              1,
                              0,
                              0,
                              1,
                              0,
                              0,
                              1,
                              0,
                              0,
                              1,
                              0,
                              0};

std::vector<double> noise(int n, unsigned seed) {
    std::mt19937 g(seed);
    std::normal_distribution<double> d(0.0, 1.0);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (double& v : x) v = d(g);
    return x;
}

// The plain road: gain, the sections pass by pass, gain.
struct PlainCascade {
    PlainCascade(const double* taps, int sections, double in, double out,
                 BiquadRounding rounding = BiquadRounding::kPlain)
        : gin(in), gout(out) {
        iir.InitBiquad(taps, sections, rounding);
    }
    std::vector<double> Process(const std::vector<double>& x) {
        std::vector<double> y(x.size());
        const int n = static_cast<int>(x.size());
        ippsMulC_64f(x.data(), gin, y.data(), n);
        iir.FilterInPlace(y.data(), n);
        ippsMulC_64f_I(gout, y.data(), n);
        return y;
    }
    IirFilter iir;
    double gin, gout;
};

// The cascade on every kernel the processor can run, the plain road on the plain kernels.
void expect_same_road(const double* taps, int sections, double gin, double gout, BiquadRounding rounding) {
    for (host::simd::Level level : host::simd::offered_levels()) {
        SCOPED_TRACE(host::simd::level_name(level));
        const host::simd::ScopedLevel forced(level);
        BiquadCascade fast;
        ASSERT_TRUE(fast.Init(taps, sections, gin, gout, rounding));
        PlainCascade plain(taps, sections, gin, gout, rounding);
        unsigned seed = 1;
        for (int n : {1, 7, 1024, 4096, 65536, 333, 1}) {
            const std::vector<double> x = noise(n, seed++);
            std::vector<double> want;
            {
                const host::simd::ScopedLevel plainKernels(host::simd::Level::kGeneric);
                want = plain.Process(x);
            }
            std::vector<double> got(x);  // in place
            ASSERT_TRUE(fast.Process(got.data(), got.data(), n));
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(got[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)])
                    << "block of " << n << " at " << i;
        }
    }
}

TEST(BiquadCascade, GivesThePlainRoadsSamplesExactly) {
    for (BiquadRounding r : {BiquadRounding::kPlain, BiquadRounding::kFused}) {
        SCOPED_TRACE(r == BiquadRounding::kFused ? "fused" : "plain");
        {
            SCOPED_TRACE("low-pass");
            expect_same_road(kLowpass, 5, 1.0, 1.0, r);
        }
        {
            SCOPED_TRACE("high-pass with gains");
            expect_same_road(kHighpass, 5, 1.7, 0.031, r);
        }
        {
            SCOPED_TRACE("seven sections, a0 other than 1");
            std::vector<double> taps(kLowpass, kLowpass + 30);
            taps.insert(taps.end(), kHighpass, kHighpass + 12);
            for (int i = 0; i < 6; ++i) {
                taps[static_cast<std::size_t>(i)] *= 3.0;
                taps[static_cast<std::size_t>(6 * 6 + i)] *= 0.7;
            }
            expect_same_road(taps.data(), 7, 0.25, 3.0, r);
        }
        {
            SCOPED_TRACE("only sections that pass the signal");
            expect_same_road(kHighpass + 12, 3, 2.5, 0.5, r);
        }
    }
}

TEST(BiquadCascade, LanesGiveEachCascadesOwnSamples) {
    // Up to five cascades of the same section count but their own
    // coefficients and gains, in lanes and, for the plain road of the same
    // rounding, one by one.
    std::vector<double> taps[5];
    for (int l = 0; l < 5; ++l) {
        taps[l].assign(kLowpass, kLowpass + 30);
        for (double& t : taps[l]) t *= 1.0 + 0.01 * l;  // a0 too: the same filter, other roundings
    }
    // The lanes on every kernel the processor can run, the plain road on the plain kernels.
    for (host::simd::Level level : host::simd::offered_levels()) {
        const host::simd::ScopedLevel forced(level);
        for (BiquadRounding rounding : {BiquadRounding::kPlain, BiquadRounding::kFused}) {
            for (int count = 1; count <= 5; ++count) {
                SCOPED_TRACE(testing::Message() << host::simd::level_name(level) << ", fused "
                                                << (rounding == BiquadRounding::kFused) << ", " << count);
                std::vector<BiquadCascade> fast(static_cast<std::size_t>(count));
                std::vector<std::unique_ptr<PlainCascade>> plain;
                std::vector<BiquadCascade*> lanes;
                for (int l = 0; l < count; ++l) {
                    const auto i = static_cast<std::size_t>(l);
                    ASSERT_TRUE(fast[i].Init(taps[l].data(), 5, 1.0 + l, 1.0 / (1.0 + l), rounding));
                    plain.push_back(std::make_unique<PlainCascade>(taps[l].data(), 5, 1.0 + l,
                                                                   1.0 / (1.0 + l), rounding));
                    lanes.push_back(&fast[i]);
                }
                unsigned seed = 10;
                for (int n : {3, 1024, 777, 1}) {
                    std::vector<std::vector<double>> x, y;
                    std::vector<const double*> src;
                    std::vector<double*> dst;
                    for (int l = 0; l < count; ++l) {
                        x.push_back(noise(n, seed++));
                        y.emplace_back(static_cast<std::size_t>(n), 0.0);
                    }
                    for (int l = 0; l < count; ++l) {
                        src.push_back(x[static_cast<std::size_t>(l)].data());
                        dst.push_back(y[static_cast<std::size_t>(l)].data());
                    }
                    ASSERT_TRUE(BiquadCascade::ProcessLanes(lanes.data(), src.data(), dst.data(), count, n));
                    const host::simd::ScopedLevel plainKernels(host::simd::Level::kGeneric);
                    for (int l = 0; l < count; ++l) {
                        const auto i = static_cast<std::size_t>(l);
                        ASSERT_EQ(y[i], plain[i]->Process(x[i])) << "lane " << l << ", block of " << n;
                    }
                }
            }
        }
    }
    // Cascades of different section counts or roundings do not share a pass.
    BiquadCascade a, b, c;
    ASSERT_TRUE(a.Init(kLowpass, 5));
    ASSERT_TRUE(b.Init(kHighpass, 5));
    ASSERT_TRUE(c.Init(kLowpass, 5, 1.0, 1.0, BiquadRounding::kFused));
    double v[2] = {1.0, 1.0};
    const double* in[] = {v, v + 1};
    double* out[] = {v, v + 1};
    BiquadCascade* counts[] = {&a, &b};
    EXPECT_FALSE(BiquadCascade::ProcessLanes(counts, in, out, 2, 1));
    BiquadCascade* roundings[] = {&a, &c};
    EXPECT_FALSE(BiquadCascade::ProcessLanes(roundings, in, out, 2, 1));
}

// A high-pass feeding a low-pass in one pass gives what the two give one
// after the other: its output (mid) and the low-pass's, bit for bit, for one
// to three plain sections before five fused ones, in lanes of four and alone,
// with gains other than 1 and with gains of 1 in every lane or in some (a
// kernel may leave out products by 1).
TEST(BiquadCascade, ChainGivesWhatItsTwoCascadesGiveInTurn) {
    struct Gains {
        const char* name;
        double gin, midOut, midIn, gout;  // lane l's: times 1 + 0.1 l where `spread`
        bool spread;
        int otherLane;  // -1, or a lane whose output gain is 1.5
    };
    const Gains gains[] = {{"gains other than 1", 1.0, 0.5, 2.0, 0.7, true, -1},
                           {"the road's: only the low-pass's input gain is not 1", 1.0, 1.0,
                            0.99597858372511272, 1.0, false, -1},
                           {"the road's with an input gain of 1 + 2^-52", 1.0000000000000002, 1.0,
                            0.99597858372511272, 1.0, false, -1},
                           {"all 1", 1.0, 1.0, 1.0, 1.0, false, -1},
                           {"all 1 but one lane's output gain", 1.0, 1.0, 1.0, 1.0, false, 2}};
    std::vector<double> first(kHighpass, kHighpass + 30);
    for (int s = 2; s < 5; ++s)  // a third section: the first again, a little moved
        for (int k = 0; k < 6; ++k)
            first[static_cast<std::size_t>(6 * s + k)] = kHighpass[k] * (s == 2 ? 1.01 : 1.0);
    // The chain on every kernel the processor can run, the two cascades on the plain kernels.
    for (host::simd::Level level : host::simd::offered_levels()) {
        const host::simd::ScopedLevel forced(level);
        for (const Gains& gain : gains) {
            for (int firstSections : {1, 2, 3}) {
                for (int count : {1, 4, 5}) {
                    SCOPED_TRACE(testing::Message()
                                 << host::simd::level_name(level) << ", " << gain.name << ", "
                                 << firstSections << " sections first, " << count << " lanes");
                    std::vector<BiquadCascade> a(static_cast<std::size_t>(count)), b(a.size()), ra(a.size()),
                        rb(a.size());
                    std::vector<BiquadCascade*> pa, pb, pra, prb;
                    for (int l = 0; l < count; ++l) {
                        const auto i = static_cast<std::size_t>(l);
                        const double g = gain.spread ? 1.0 + 0.1 * l : 1.0;
                        const double gout = l == gain.otherLane ? 1.5 : gain.gout * g;
                        for (BiquadCascade* c : {&a[i], &ra[i]})
                            ASSERT_TRUE(c->Init(first.data(), firstSections, gain.gin * g, gain.midOut / g,
                                                BiquadRounding::kPlain));
                        for (BiquadCascade* c : {&b[i], &rb[i]})
                            ASSERT_TRUE(c->Init(kLowpass, 5, gain.midIn / g, gout, BiquadRounding::kFused));
                        ASSERT_EQ(a[i].ActiveSections(), firstSections);
                        pa.push_back(&a[i]);
                        pb.push_back(&b[i]);
                        pra.push_back(&ra[i]);
                        prb.push_back(&rb[i]);
                    }
                    unsigned seed = 40;
                    for (int n : {1, 2, 3, 7, 13, 16, 21, 1024, 777, 4096, 5}) {
                        std::vector<std::vector<double>> x, mid, out, wantMid, wantOut;
                        std::vector<const double*> src, midIn;
                        std::vector<double*> midOut, dst, refMid, refOut;
                        for (int l = 0; l < count; ++l) {
                            x.push_back(noise(n, seed++));
                            for (auto* v : {&mid, &out, &wantMid, &wantOut})
                                v->emplace_back(static_cast<std::size_t>(n), -1.0);
                        }
                        for (int l = 0; l < count; ++l) {
                            const auto i = static_cast<std::size_t>(l);
                            src.push_back(x[i].data());
                            midOut.push_back(mid[i].data());
                            dst.push_back(out[i].data());
                            refMid.push_back(wantMid[i].data());
                            midIn.push_back(wantMid[i].data());
                            refOut.push_back(wantOut[i].data());
                        }
                        ASSERT_TRUE(BiquadCascade::ProcessChain(pa.data(), pb.data(), src.data(),
                                                                midOut.data(), dst.data(), count, n));
                        {
                            const host::simd::ScopedLevel plainKernels(host::simd::Level::kGeneric);
                            ASSERT_TRUE(
                                BiquadCascade::ProcessLanes(pra.data(), src.data(), refMid.data(), count, n));
                            ASSERT_TRUE(BiquadCascade::ProcessLanes(prb.data(), midIn.data(), refOut.data(),
                                                                    count, n));
                        }
                        ASSERT_EQ(mid, wantMid) << "block of " << n;
                        ASSERT_EQ(out, wantOut) << "block of " << n;
                    }
                }
            }
        }
    }
}

TEST(BiquadCascade, FusedStepsStayWithinOneTrillionthOfSeparateRoundingOnTheLowpasses) {
    // The channels' low-passes (their coefficients follow f2 / rate: 25.6 kHz
    // at 65 536 Hz is also 800 Hz at 2 048 Hz; 1 kHz at 4 096 Hz) and the
    // low-pass above, with gains.
    const std::filesystem::path folder = testsupport::coef_dir();
    struct Case {
        const char* name;
        std::vector<double> taps;
    };
    auto block = [&](float key) {
        const SignalAnalysis::CoefBlock b =
            SignalAnalysis::read_coef_block((folder / SignalAnalysis::kLowpassFile).wstring(), key);
        return std::vector<double>(b.sections.begin(), b.sections.end());
    };
    const Case cases[] = {{"25.6 kHz at 65 536 Hz", block(25600.0f)},
                          {"1 kHz at 4 096 Hz", block(16000.0f)},
                          {"low-pass table", std::vector<double>(kLowpass, kLowpass + 30)}};
    // One second of a 159 Hz sine with an offset and noise, in blocks.
    const int n = 65536;
    std::vector<double> x = noise(n, 77);
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] =
            0.3 + std::sin(6.283185307179586 * 159.0 * i / n) + 0.1 * x[static_cast<std::size_t>(i)];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainCascade plain(c.taps.data(), 5, 1.7, 0.6);
        BiquadCascade fused;
        ASSERT_TRUE(fused.Init(c.taps.data(), 5, 1.7, 0.6, BiquadRounding::kFused));
        const std::vector<double> want = plain.Process(x);
        std::vector<double> got(x.size());
        for (int at = 0; at < n; at += 8192) ASSERT_TRUE(fused.Process(x.data() + at, got.data() + at, 8192));
        double peak = 0.0, diff = 0.0;
        for (int i = 0; i < n; ++i) {
            peak = std::max(peak, std::fabs(want[static_cast<std::size_t>(i)]));
            diff = std::max(diff,
                            std::fabs(got[static_cast<std::size_t>(i)] - want[static_cast<std::size_t>(i)]));
        }
        ASSERT_GT(peak, 0.1);
        EXPECT_LE(diff, 1e-12 * peak) << "relative " << diff / peak;
    }
}

TEST(BiquadCascade, LeavesOutTheSectionsThatPassTheSignal) {
    BiquadCascade c;
    ASSERT_TRUE(c.Init(kHighpass, 5));
    EXPECT_EQ(c.ActiveSections(), 2);
}

TEST(BiquadCascade, ResetStartsFromZeroStates) {
    BiquadCascade c;
    ASSERT_TRUE(c.Init(kLowpass, 5));
    const std::vector<double> x = noise(500, 4);
    std::vector<double> a(500), b(500);
    ASSERT_TRUE(c.Process(x.data(), a.data(), 500));
    c.Reset();
    ASSERT_TRUE(c.Process(x.data(), b.data(), 500));
    EXPECT_EQ(a, b);
}

TEST(BiquadCascade, RefusesWhatItCannotFilter) {
    BiquadCascade c;
    double taps[6] = {1, 0, 0, 0, 0, 0};  // a0 = 0
    EXPECT_FALSE(c.Init(taps, 1));
    EXPECT_FALSE(c.Init(nullptr, 1));
    EXPECT_FALSE(c.Init(kLowpass, 0));
    EXPECT_FALSE(c.IsValid());
    double v = 1.0;
    EXPECT_FALSE(c.Process(&v, &v, 1));
    ASSERT_TRUE(c.Init(kLowpass, 5));
    EXPECT_FALSE(c.Process(&v, &v, 0));
    EXPECT_FALSE(c.Process(nullptr, &v, 1));
}


// The same bits, NaN payloads and signs included (== would call two NaNs different and -0.0 equal to 0.0).
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

// Values the kernels must carry as the plain ones do: the products by gains of
// 1 they leave out give x itself, which for -0.0, infinities, NaNs (quiet and
// signalling, either sign, with a payload) and denormals is what x * 1 gives
// once the first section has multiplied it. Each value in one lane at a time,
// at the block's first, middle and last sample, in blocks that end inside and
// outside the rows of eight; every lane and both gain sets against the plain
// kernels, bit for bit.
TEST(BiquadCascade, ChainCarriesSpecialValuesBitForBit) {
    struct Special {
        const char* name;
        std::uint64_t bits;
    };
    const Special specials[] = {{"-0.0", 0x8000000000000000ull},
                                {"+inf", 0x7FF0000000000000ull},
                                {"-inf", 0xFFF0000000000000ull},
                                {"quiet NaN with a payload", 0x7FF800000000BEEFull},
                                {"negative quiet NaN", 0xFFF8000000000123ull},
                                {"signalling NaN", 0x7FF0000000000001ull},
                                {"negative signalling NaN", 0xFFF00000DEADBEEFull},
                                {"smallest denormal", 0x0000000000000001ull},
                                {"negative denormal", 0x800FFFFFFFFFFFFFull}};
    struct Gains {
        double gin, midOut, midIn, gout;
    };
    const Gains gainSets[] = {{1.0, 1.0, 1.0, 1.0}, {1.0, 1.0, 0.99597858372511272, 1.0}, {0.5, 2.0, 0.7, 3.0}};
    for (host::simd::Level level : host::simd::offered_levels()) {
        const host::simd::ScopedLevel forced(level);
        for (const Special& special : specials) {
            double value;
            std::memcpy(&value, &special.bits, sizeof value);
            for (const Gains& g : gainSets) {
                for (int n : {1, 9, 16, 23}) {
                    for (int lane = 0; lane < 4; ++lane) {
                        SCOPED_TRACE(testing::Message() << host::simd::level_name(level) << ", " << special.name
                                                        << ", gain in " << g.gin << ", blocks of " << n
                                                        << ", lane " << lane);
                        BiquadCascade a[4], b[4], ra[4], rb[4];
                        BiquadCascade *pa[4], *pb[4], *pra[4], *prb[4];
                        for (int l = 0; l < 4; ++l) {
                            ASSERT_TRUE(a[l].Init(kHighpass, 5, g.gin, g.midOut, BiquadRounding::kPlain));
                            ASSERT_TRUE(ra[l].Init(kHighpass, 5, g.gin, g.midOut, BiquadRounding::kPlain));
                            ASSERT_TRUE(b[l].Init(kLowpass, 5, g.midIn, g.gout, BiquadRounding::kFused));
                            ASSERT_TRUE(rb[l].Init(kLowpass, 5, g.midIn, g.gout, BiquadRounding::kFused));
                            pa[l] = &a[l];
                            pb[l] = &b[l];
                            pra[l] = &ra[l];
                            prb[l] = &rb[l];
                        }
                        // Two blocks: the special value in the first, the states carry it into the second.
                        for (int block = 0; block < 2; ++block) {
                            std::vector<double> x[4], mid[4], out[4], wantMid[4], wantOut[4];
                            const double* src[4];
                            double *pm[4], *po[4], *pwm[4], *pwo[4];
                            for (int l = 0; l < 4; ++l) {
                                x[l] = noise(n, static_cast<unsigned>(10 * block + l + 1));
                                if (block == 0 && l == lane)
                                    for (int at : {0, n / 2, n - 1}) x[l][static_cast<std::size_t>(at)] = value;
                                for (auto* v : {&mid[l], &out[l], &wantMid[l], &wantOut[l]})
                                    v->assign(static_cast<std::size_t>(n), -1.0);
                                src[l] = x[l].data();
                                pm[l] = mid[l].data();
                                po[l] = out[l].data();
                                pwm[l] = wantMid[l].data();
                                pwo[l] = wantOut[l].data();
                            }
                            ASSERT_TRUE(BiquadCascade::ProcessChain(pa, pb, src, pm, po, 4, n));
                            {
                                const host::simd::ScopedLevel plainKernels(host::simd::Level::kGeneric);
                                ASSERT_TRUE(BiquadCascade::ProcessLanes(pra, src, pwm, 4, n));
                                const double* midIn[4] = {pwm[0], pwm[1], pwm[2], pwm[3]};
                                ASSERT_TRUE(BiquadCascade::ProcessLanes(prb, midIn, pwo, 4, n));
                            }
                            for (int l = 0; l < 4; ++l) {
                                ASSERT_TRUE(same_bits(mid[l], wantMid[l])) << "block " << block << ", lane " << l;
                                ASSERT_TRUE(same_bits(out[l], wantOut[l])) << "block " << block << ", lane " << l;
                            }
                        }
                    }
                }
            }
        }
    }
}

// A cascade listed twice runs twice, in the lanes' order, as Process calls in
// turn would: side by side both lanes would start from the same state. In the
// lanes and in the chain (twice among the first cascades, twice among the
// second, and one cascade in both groups), every kernel the processor can run.
TEST(BiquadCascade, ACascadeListedTwiceRunsInTurn) {
    struct Case {
        const char* name;
        bool chain;
        int first[4], second[4];  // indices into the cascades; second unused for the lanes
    };
    // Cascades 0..3 high-passes (plain), 4..7 low-passes (fused).
    const Case cases[] = {{"lanes, lane 2 again", false, {0, 1, 0, 3}, {}},
                          {"lanes, the same in all four", false, {1, 1, 1, 1}, {}},
                          {"chain, a high-pass twice", true, {0, 1, 2, 1}, {4, 5, 6, 7}},
                          {"chain, a low-pass twice", true, {0, 1, 2, 3}, {7, 5, 6, 7}}};
    for (host::simd::Level level : host::simd::offered_levels()) {
        const host::simd::ScopedLevel forced(level);
        for (const Case& c : cases) {
            for (int n : {5, 100}) {
                SCOPED_TRACE(testing::Message() << host::simd::level_name(level) << ", " << c.name << ", blocks of "
                                                << n);
                BiquadCascade together[8], alone[8];
                for (int k = 0; k < 8; ++k)
                    for (BiquadCascade* d : {&together[k], &alone[k]})
                        ASSERT_TRUE(k < 4 ? d->Init(kHighpass, 5, 1.0, 1.0, BiquadRounding::kPlain)
                                          : d->Init(kLowpass, 5, 0.9, 1.0, BiquadRounding::kFused));
                for (int block = 0; block < 2; ++block) {
                    std::vector<double> x[4], mid[4], out[4], wantMid[4], wantOut[4];
                    const double* src[4];
                    double *pm[4], *po[4];
                    BiquadCascade *pf[4], *ps[4];
                    for (int l = 0; l < 4; ++l) {
                        x[l] = noise(n, static_cast<unsigned>(10 * block + l + 1));
                        for (auto* v : {&mid[l], &out[l], &wantMid[l], &wantOut[l]})
                            v->assign(static_cast<std::size_t>(n), -1.0);
                        src[l] = x[l].data();
                        pm[l] = mid[l].data();
                        po[l] = out[l].data();
                        pf[l] = &together[c.first[l]];
                        ps[l] = &together[c.second[l]];
                        const host::simd::ScopedLevel plainKernels(host::simd::Level::kGeneric);
                        ASSERT_TRUE(alone[c.first[l]].Process(src[l], wantMid[l].data(), n));
                        if (c.chain) {
                            ASSERT_TRUE(alone[c.second[l]].Process(wantMid[l].data(), wantOut[l].data(), n));
                        }
                    }
                    const bool done = c.chain ? BiquadCascade::ProcessChain(pf, ps, src, pm, po, 4, n)
                                              : BiquadCascade::ProcessLanes(pf, src, pm, 4, n);
                    ASSERT_TRUE(done);
                    for (int l = 0; l < 4; ++l) {
                        ASSERT_EQ(mid[l], wantMid[l]) << "block " << block << ", lane " << l;
                        ASSERT_EQ(out[l], wantOut[l]) << "block " << block << ", lane " << l;
                    }
                }
            }
        }
    }
}

}  // namespace
