#include "dsp/fir_decimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dsp/coef/decimation_taps.h"
#include "dsp/ipp_wrappers.h"
#include "host/simd.h"

namespace {

// The plain road: every input filtered, then one in `factor` kept, the
// phase carried from block to block.
class PlainDecimator {
public:
    PlainDecimator(const double* taps, int len, int factor) : factor_(factor) { fir_.Init(taps, len); }
    std::vector<double> Process(const std::vector<double>& x) {
        std::vector<double> y(x.size()), out(x.size() / static_cast<std::size_t>(factor_) + 1);
        fir_.Filter(x.data(), y.data(), static_cast<int>(x.size()));
        int n = 0;
        ippsSampleDown_64f(y.data(), static_cast<int>(y.size()), out.data(), &n, factor_, &phase_);
        out.resize(static_cast<std::size_t>(n));
        return out;
    }

private:
    FirFilter fir_;
    int factor_;
    int phase_ = 0;
};

std::vector<double> noise(std::size_t n, unsigned seed) {
    std::mt19937 g(seed);
    std::normal_distribution<double> d(0.0, 1.0);
    std::vector<double> x(n);
    for (double& v : x) v = d(g);
    return x;
}

// Feeds both the same blocks and expects the same samples, bit for bit: the
// decimator on every kernel the processor can run, the plain road on the
// plain kernels.
void expect_same_road(const double* taps, int len, int factor, const std::vector<int>& blocks, unsigned seed) {
    for (host::simd::Level level : host::simd::offered_levels()) {
        SCOPED_TRACE(host::simd::level_name(level));
        const host::simd::ScopedLevel forced(level);
        FirDecimator fast;
        ASSERT_TRUE(fast.Init(taps, len, factor));
        PlainDecimator plain(taps, len, factor);
        unsigned s = seed;
        std::size_t total = 0;
        for (int n : blocks) {
            const std::vector<double> x = noise(static_cast<std::size_t>(n), s++);
            std::vector<double> want;
            {
                const host::simd::ScopedLevel plainKernels(host::simd::Level::kGeneric);
                want = plain.Process(x);
            }
            std::vector<double> got(static_cast<std::size_t>(fast.MaxOutputs(n)), -1.0);
            const int count = fast.Process(x.data(), n, got.data());
            ASSERT_EQ(count, static_cast<int>(want.size())) << "block of " << n << " after " << total << " samples";
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(got[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)])
                    << "output " << i << " of a block of " << n << " after " << total << " samples";
            total += static_cast<std::size_t>(n);
        }
    }
}

struct RoadCase {
    int blockLength;
    int factor;
};

class FirDecimatorRoad : public ::testing::TestWithParam<RoadCase> {};

TEST_P(FirDecimatorRoad, GivesThePlainRoadsSamplesExactly) {
    const RoadCase c = GetParam();
    const double* taps = c.factor == 2 ? coef::decimate2_taps() : coef::decimate3_taps();
    const int len = c.factor == 2 ? coef::kHalfBandTaps : coef::kThirdBandTaps;
    // Three blocks of the length, then one shorter and one of a single sample,
    // so that the phase moves across block ends.
    expect_same_road(taps, len, c.factor, {c.blockLength, c.blockLength, c.blockLength, c.blockLength / 3 + 1, 1,
                                           c.blockLength},
                     static_cast<unsigned>(c.blockLength * 7 + c.factor));
}

std::vector<RoadCase> road_cases() {
    std::vector<RoadCase> cases;
    for (int factor : {2, 3}) {
        for (int n = 1 << 10; n <= 1 << 16; n <<= 1) cases.push_back({n, factor});
        for (int n : {1023, 4097, 12289, 65535}) cases.push_back({n, factor});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(BlockLengths, FirDecimatorRoad, ::testing::ValuesIn(road_cases()),
                         [](const ::testing::TestParamInfo<RoadCase>& i) {
                             std::string name = "N";
                             name += std::to_string(i.param.blockLength);
                             name += "_by";
                             name += std::to_string(i.param.factor);
                             return name;
                         });

TEST(FirDecimator, OtherFactorsAndShortFiltersFollowThePlainRoad) {
    const std::vector<double> seven = {0.1, -0.2, 0.3, 0.5, 0.3, -0.2, 0.1};
    const std::vector<double> one = {0.75};
    for (int factor : {1, 4, 5, 8}) {
        SCOPED_TRACE(factor);
        expect_same_road(seven.data(), 7, factor, {1, 2, 3, 100, 7, 513, 1}, 11u);
        // Fewer taps than the factor: some inputs reach no output at all.
        expect_same_road(one.data(), 1, factor, {1, 2, 3, 100, 7, 513, 1}, 12u);
    }
}

// The fused sums stay within 1e-12 of the separately rounded sums they
// replaced, through five 2:1 stages (65 536 Hz to 2 048 Hz) and one 3:1.
TEST(FirDecimator, FusedChainStaysWithinOneInATrillionOfTheUnfusedSums) {
    auto unfused = [](const double* taps, int len, int factor, const std::vector<double>& x) {
        std::vector<double> y;
        for (std::size_t m = 0; m * static_cast<std::size_t>(factor) < x.size(); ++m) {
            double acc = 0.0;
            for (int j = 0; j < len; ++j) {
                const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(m) * factor - j;
                if (at < 0) break;
                volatile double product = taps[j] * x[static_cast<std::size_t>(at)];  // rounded on its own
                acc += product;
            }
            y.push_back(acc);
        }
        return y;
    };
    auto fused = [](const double* taps, int len, int factor, const std::vector<double>& x) {
        FirDecimator d;
        d.Init(taps, len, factor);
        std::vector<double> y(static_cast<std::size_t>(d.MaxOutputs(static_cast<int>(x.size()))));
        y.resize(static_cast<std::size_t>(d.Process(x.data(), static_cast<int>(x.size()), y.data())));
        return y;
    };
    std::vector<double> x = noise(1 << 16, 21);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] += std::sin(0.01 * static_cast<double>(i));
    std::vector<double> a = x, b = x;
    const std::vector<int> factors = {2, 2, 2, 2, 2, 3};
    for (int factor : factors) {
        const double* taps = factor == 2 ? coef::decimate2_taps() : coef::decimate3_taps();
        const int len = factor == 2 ? coef::kHalfBandTaps : coef::kThirdBandTaps;
        a = unfused(taps, len, factor, a);
        b = fused(taps, len, factor, b);
        ASSERT_EQ(a.size(), b.size());
        double top = 0.0, diff = 0.0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            top = std::max(top, std::fabs(a[i]));
            diff = std::max(diff, std::fabs(a[i] - b[i]));
        }
        EXPECT_LE(diff, 1e-12 * top) << "after the stage of " << a.size() << " outputs";
        EXPECT_GT(top, 0.1);
    }
}

// Side by side, each decimator gives what it gives alone: runs of four with
// the same filter share the kernel; a different filter, a different history
// (another count of ready outputs) or a missing lane breaks the run.
TEST(FirDecimator, LanesGiveEachDecimatorsOwnSamples) {
    const std::vector<double> seven = {0.1, -0.2, 0.3, 0.5, 0.3, -0.2, 0.1};
    // The lanes on every kernel the processor can run, each decimator alone on the plain kernels.
    for (host::simd::Level level : host::simd::offered_levels()) {
        const host::simd::ScopedLevel forced(level);
        for (int factor : {2, 3}) {
            const double* taps = factor == 2 ? coef::decimate2_taps() : coef::decimate3_taps();
            const int len = factor == 2 ? coef::kHalfBandTaps : coef::kThirdBandTaps;
            for (int n : {1, 100, 1024, 4097, 8192}) {
                SCOPED_TRACE(std::string(host::simd::level_name(level)) + ", factor " +
                             std::to_string(factor) + ", blocks of " + std::to_string(n));
                constexpr int kLanes = 10;
                FirDecimator together[kLanes], alone[kLanes];
                for (int l = 0; l < kLanes; ++l) {
                    // Lane 5 has another filter; lane 8 is a step behind (its first block is shorter).
                    const bool other = l == 5;
                    ASSERT_TRUE(together[l].Init(other ? seven.data() : taps, other ? 7 : len, factor));
                    ASSERT_TRUE(alone[l].Init(other ? seven.data() : taps, other ? 7 : len, factor));
                }
                const std::vector<double> lead = noise(37, 5);
                for (FirDecimator* d : {&together[8], &alone[8]}) {
                    std::vector<double> out(static_cast<std::size_t>(d->MaxOutputs(37)));
                    const host::simd::ScopedLevel plainKernels(host::simd::Level::kGeneric);
                    d->Process(lead.data(), 37, out.data());
                }
                for (int block = 0; block < 3; ++block) {
                    std::vector<std::vector<double>> x(kLanes), got(kLanes), want(kLanes);
                    FirDecimator* lanes[kLanes];
                    const double* src[kLanes];
                    double* dst[kLanes];
                    int produced[kLanes];
                    for (int l = 0; l < kLanes; ++l) {
                        x[l] = noise(static_cast<std::size_t>(n), static_cast<unsigned>(100 * block + l));
                        got[l].assign(static_cast<std::size_t>(together[l].MaxOutputs(n)), -1.0);
                        want[l].assign(got[l].size(), -2.0);
                        const host::simd::ScopedLevel plainKernels(host::simd::Level::kGeneric);
                        want[l].resize(
                            static_cast<std::size_t>(alone[l].Process(x[l].data(), n, want[l].data())));
                        lanes[l] = &together[l];
                        src[l] = x[l].data();
                        dst[l] = got[l].data();
                    }
                    FirDecimator::ProcessLanes(lanes, src, n, dst, produced, kLanes);
                    for (int l = 0; l < kLanes; ++l) {
                        ASSERT_EQ(produced[l], static_cast<int>(want[l].size())) << "lane " << l;
                        got[l].resize(want[l].size());
                        EXPECT_EQ(got[l], want[l]) << "lane " << l << ", block " << block;
                    }
                }
            }
        }
    }
}

// Four 2:1 decimators in step split their blocks inside the lanes' kernel,
// a short window at a time. Every ring size (3 to 6 blocks of eight taps per
// phase four lanes at a time, 7 and 8 two lanes at a time, each pair with its
// own window) with every count of taps in its last block, and the lengths just
// outside (no ring), after histories of odd and even length; blocks ending
// on an odd sample, shorter than a chunk, long enough for the window to
// slide many times; between them one block through Process on each
// decimator alone. Each lane against its decimator alone on the plain kernels.
TEST(FirDecimator, SplitLanesGiveEachDecimatorsOwnSamples) {
    const std::vector<int> blocks = {1, 15, 300, 1201, 777, 160, 1, 1500};
    for (int taps = 31; taps <= 129; ++taps) {
        const int lead = (taps % 3) * 19;
        std::mt19937 random(static_cast<unsigned>(taps));
        std::uniform_real_distribution<double> tap(-1.0, 1.0);
        std::vector<double> h(static_cast<std::size_t>(taps));
        for (double& v : h) v = tap(random);
        const std::vector<double> history = noise(static_cast<std::size_t>(lead), 9);
        auto start = [&](FirDecimator* d) {
            for (int l = 0; l < 4; ++l) {
                ASSERT_TRUE(d[l].Init(h.data(), taps, 2));
                std::vector<double> out(static_cast<std::size_t>(d[l].MaxOutputs(lead)));
                d[l].Process(history.data(), lead, out.data());
            }
        };
        // x[b][l], want[b][l]: each decimator alone, on the plain kernels.
        std::vector<std::vector<std::vector<double>>> x(blocks.size()), want(blocks.size());
        {
            const host::simd::ScopedLevel plainKernels(host::simd::Level::kGeneric);
            FirDecimator alone[4];
            start(alone);
            for (std::size_t b = 0; b < blocks.size(); ++b)
                for (int l = 0; l < 4; ++l) {
                    const int n = blocks[b];
                    x[b].push_back(noise(static_cast<std::size_t>(n), static_cast<unsigned>(1000 * b + 10 * l + 1)));
                    std::vector<double> y(static_cast<std::size_t>(alone[l].MaxOutputs(n)));
                    y.resize(static_cast<std::size_t>(alone[l].Process(x[b].back().data(), n, y.data())));
                    want[b].push_back(std::move(y));
                }
        }
        for (host::simd::Level level : host::simd::offered_levels()) {
            const host::simd::ScopedLevel forced(level);
            SCOPED_TRACE(std::string(host::simd::level_name(level)) + ", " + std::to_string(taps) +
                         " taps after " + std::to_string(lead) + " samples");
            FirDecimator together[4];
            start(together);
            FirDecimator* lanes[4] = {&together[0], &together[1], &together[2], &together[3]};
            for (std::size_t b = 0; b < blocks.size(); ++b) {
                const int n = blocks[b];
                std::vector<double> got[4];
                const double* src[4];
                double* dst[4];
                int produced[4];
                for (int l = 0; l < 4; ++l) {
                    got[l].assign(static_cast<std::size_t>(together[l].MaxOutputs(n)), -1.0);
                    src[l] = x[b][static_cast<std::size_t>(l)].data();
                    dst[l] = got[l].data();
                }
                if (b == 4) {
                    for (int l = 0; l < 4; ++l) produced[l] = together[l].Process(src[l], n, dst[l]);
                } else {
                    FirDecimator::ProcessLanes(lanes, src, n, dst, produced, 4);
                }
                for (int l = 0; l < 4; ++l) {
                    const std::vector<double>& w = want[b][static_cast<std::size_t>(l)];
                    ASSERT_EQ(produced[l], static_cast<int>(w.size())) << "lane " << l << ", block " << b;
                    got[l].resize(w.size());
                    ASSERT_EQ(got[l], w) << "lane " << l << ", block " << b;
                }
            }
        }
    }
}

// A decimator listed twice runs twice, in the lanes' order, as two Process calls would.
TEST(FirDecimator, LanesRunADecimatorListedTwiceInTurn) {
    FirDecimator twice, other[3], reference, otherReference[3];
    for (FirDecimator* d : {&twice, &reference, &other[0], &other[1], &other[2], &otherReference[0],
                            &otherReference[1], &otherReference[2]})
        ASSERT_TRUE(d->Init(coef::decimate2_taps(), coef::kHalfBandTaps, 2));
    const int n = 4096;
    std::vector<std::vector<double>> x, got, want;
    for (int l = 0; l < 5; ++l) {
        x.push_back(noise(n, static_cast<unsigned>(300 + l)));
        got.emplace_back(static_cast<std::size_t>(twice.MaxOutputs(n)), -1.0);
        want.emplace_back(got.back().size(), -2.0);
    }
    FirDecimator* lanes[5] = {&twice, &twice, &other[0], &other[1], &other[2]};
    FirDecimator* alone[5] = {&reference, &reference, &otherReference[0], &otherReference[1], &otherReference[2]};
    const double* src[5];
    double* dst[5];
    int produced[5];
    for (int l = 0; l < 5; ++l) {
        src[l] = x[static_cast<std::size_t>(l)].data();
        dst[l] = got[static_cast<std::size_t>(l)].data();
    }
    FirDecimator::ProcessLanes(lanes, src, n, dst, produced, 5);
    for (int l = 0; l < 5; ++l) {
        auto& w = want[static_cast<std::size_t>(l)];
        w.resize(static_cast<std::size_t>(alone[l]->Process(src[l], n, w.data())));
        ASSERT_EQ(produced[l], static_cast<int>(w.size())) << "lane " << l;
        got[static_cast<std::size_t>(l)].resize(w.size());
        EXPECT_EQ(got[static_cast<std::size_t>(l)], w) << "lane " << l;
    }
}

TEST(FirDecimator, ResetStartsFromAZeroDelayLine) {
    FirDecimator d;
    ASSERT_TRUE(d.Init(coef::decimate2_taps(), coef::kHalfBandTaps, 2));
    const std::vector<double> x = noise(1000, 3);
    std::vector<double> a(600), b(600);
    const int na = d.Process(x.data(), 1000, a.data());
    d.Reset();
    const int nb = d.Process(x.data(), 1000, b.data());
    ASSERT_EQ(na, nb);
    EXPECT_EQ(std::vector<double>(a.begin(), a.begin() + na), std::vector<double>(b.begin(), b.begin() + nb));
}

TEST(FirDecimator, RefusesWhatItCannotFilter) {
    FirDecimator d;
    const double taps[] = {1.0, 2.0};
    EXPECT_FALSE(d.Init(nullptr, 2, 2));
    EXPECT_FALSE(d.Init(taps, 0, 2));
    EXPECT_FALSE(d.Init(taps, 2, 0));
    EXPECT_FALSE(d.IsValid());
    double out[4] = {};
    EXPECT_EQ(d.Process(taps, 2, out), 0);
    ASSERT_TRUE(d.Init(taps, 2, 2));
    EXPECT_EQ(d.Process(nullptr, 2, out), 0);
    EXPECT_EQ(d.Process(taps, 0, out), 0);
    EXPECT_EQ(d.Process(taps, 2, nullptr), 0);
}

// Values each output's chain must carry as the plain chain does, NaN payloads
// and signs included, in one of four decimators in step (the split lanes'
// kernel, the ring's dropped groups reading around them) and alone: at the
// block's first, middle and last sample, in blocks of odd and even length.
// Bit for bit against each decimator alone on the plain kernels.
TEST(FirDecimator, SplitLanesCarrySpecialValuesBitForBit) {
    const std::uint64_t specials[] = {0x8000000000000000ull, 0x7FF0000000000000ull, 0xFFF0000000000000ull,
                                      0x7FF800000000BEEFull, 0xFFF8000000000123ull, 0x7FF0000000000001ull,
                                      0x0000000000000001ull, 0x800FFFFFFFFFFFFFull};
    auto bits = [](const std::vector<double>& v) {
        std::vector<std::uint64_t> b(v.size());
        std::memcpy(b.data(), v.data(), sizeof(double) * v.size());
        return b;
    };
    for (host::simd::Level level : host::simd::offered_levels()) {
        const host::simd::ScopedLevel forced(level);
        for (std::uint64_t special : specials) {
            double value;
            std::memcpy(&value, &special, sizeof value);
            for (int n : {301, 1024}) {
                for (int lane : {0, 3}) {
                    SCOPED_TRACE(testing::Message() << host::simd::level_name(level) << ", 0x" << std::hex << special
                                                    << std::dec << ", blocks of " << n << ", lane " << lane);
                    FirDecimator together[4], alone[4];
                    FirDecimator* lanes[4];
                    for (int l = 0; l < 4; ++l) {
                        ASSERT_TRUE(together[l].Init(coef::decimate2_taps(), coef::kHalfBandTaps, 2));
                        ASSERT_TRUE(alone[l].Init(coef::decimate2_taps(), coef::kHalfBandTaps, 2));
                        lanes[l] = &together[l];
                    }
                    for (int block = 0; block < 2; ++block) {
                        std::vector<double> x[4], got[4], want[4];
                        const double* src[4];
                        double* dst[4];
                        int produced[4];
                        for (int l = 0; l < 4; ++l) {
                            x[l] = noise(static_cast<std::size_t>(n), static_cast<unsigned>(10 * block + l + 1));
                            if (block == 0 && l == lane)
                                for (int at : {0, n / 2, n - 1}) x[l][static_cast<std::size_t>(at)] = value;
                            got[l].assign(static_cast<std::size_t>(together[l].MaxOutputs(n)), -1.0);
                            want[l] = got[l];
                            src[l] = x[l].data();
                            dst[l] = got[l].data();
                            const host::simd::ScopedLevel plainKernels(host::simd::Level::kGeneric);
                            want[l].resize(static_cast<std::size_t>(alone[l].Process(src[l], n, want[l].data())));
                        }
                        FirDecimator::ProcessLanes(lanes, src, n, dst, produced, 4);
                        for (int l = 0; l < 4; ++l) {
                            ASSERT_EQ(produced[l], static_cast<int>(want[l].size())) << "lane " << l;
                            got[l].resize(want[l].size());
                            ASSERT_EQ(bits(got[l]), bits(want[l])) << "block " << block << ", lane " << l;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
