#include "measure/processors/processor_octave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/defs/definition_builders.h"
#include "dsp/bands/band_centres.h"
#include "measure/processors/processor_test_util.h"

namespace {

using processor_testing::Rig;

k2210::DataCellTypeParam octave_definition(std::int32_t type, std::int32_t resolution, std::int32_t weighting,
                                           std::int32_t avgtype = 0, std::uint32_t avgnum = 1) {
    k2210::DataCellTypeParam d = k2210::make_definition(type);
    k2210::OctaveParams& o = d.params.octave;
    o.octresolution = resolution;
    o.octrange = 0;
    o.octweighting = weighting;
    o.avgtype = avgtype;
    o.avgnum = avgnum;
    o.unit = k2210::units::MmPerS;
    return d;
}

// The band whose centre lies nearest to f.
int band_of(int rate, int bandsPerOctave, int k, double f) {
    std::vector<double> centres(static_cast<std::size_t>(k));
    band_centres(rate, bandsPerOctave, centres.data(), k);
    int best = 0;
    for (int i = 1; i < k; ++i)
        if (std::fabs(std::log(centres[i] / f)) < std::fabs(std::log(centres[best] / f))) best = i;
    return best;
}

double db(double x) { return 20.0 * std::log10(x); }

// The seconds a run's first reading lets the processor's bank run in before its first value.
double run_in_seconds(const DataProcessorOctaveBase& p) {
    return p.Bank() ? static_cast<double>(p.Bank()->RunInSamples()) / Rig::kRate : 0.0;
}

}  // namespace

// 1/3 octave over range 0: 33 bands refreshed every 125 ms of signal; a
// 1 kHz tone of 1.0 RMS reads 1.0 in its band and in the totals.
TEST(OctaveProcessor, ThirdOctaveToneAndRefreshInterval) {
    Rig rig;
    rig.Sine(1000.0, 1.0);
    DataProcessorOctave p;
    // A long linear average: every interval writes a value, none finishes.
    ASSERT_TRUE(rig.Bind(p, octave_definition(k2210::DataTypeOctave, 1, 0, 0, 1000)));
    ASSERT_EQ(p.BandCount(), 33);
    EXPECT_FALSE(p.HasWeights());
    rig.Run({&p}, 0.5);  // the processor waits finished
    p.BeginReading(&rig.modul);
    // No value while the bank runs in, then one every 125 ms.
    rig.Run({&p}, run_in_seconds(p));
    const std::int32_t before = p.GetBuffer()->GetRecordCounter();
    rig.Run({&p}, 1.0);
    EXPECT_EQ(p.GetBuffer()->GetRecordCounter() - before, 8);  // 125 ms each
    EXPECT_FALSE(p.IsFinished());
    auto* b = dynamic_cast<k2210::DataBufferOctave*>(p.GetBuffer());
    const int band = band_of(65536, 3, 33, 1000.0);
    EXPECT_NEAR(db(b->GetData()[band]), 0.0, 0.3);
    EXPECT_LT(b->GetData()[band - 2], 0.1);
    EXPECT_NEAR(db(b->GetTotals()[0]), 0.0, 0.3);
}

// A weighting applies only over range 0.
TEST(OctaveProcessor, WeightingOnlyOverRangeZero) {
    Rig rig;
    k2210::DataCellTypeParam d = octave_definition(k2210::DataTypeOctave, 1, 1);
    DataProcessorOctave a;
    ASSERT_TRUE(rig.Bind(a, d));
    EXPECT_TRUE(a.HasWeights());
    d.params.octave.octrange = 3;
    Rig rig3;
    DataProcessorOctave b;
    ASSERT_TRUE(rig3.Bind(b, d));
    EXPECT_FALSE(b.HasWeights());
}

// The A-weighted sound level of a 100 Hz tone of 1.0 RMS: -19.1 dB, one
// value per second.
TEST(LevelProcessor, AWeightedHundredHertz) {
    Rig rig;
    rig.Sine(100.0, 1.0);
    DataProcessorLevel p;
    ASSERT_TRUE(rig.Bind(p, octave_definition(k2210::DataTypeLevel, 1, 1)));
    rig.Run({&p}, 0.5);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, run_in_seconds(p) + 0.9);
    EXPECT_FALSE(p.GetBuffer()->HasValue());
    rig.Run({&p}, 0.2);
    ASSERT_TRUE(p.GetBuffer()->HasValue());
    EXPECT_TRUE(p.IsFinished());
    auto* b = dynamic_cast<k2210::DataBufferStatic*>(p.GetBuffer());
    EXPECT_NEAR(db(b->GetValue(0)), -19.1, 0.3);
}

// The equivalent level over 10 s: one value per 10 s of signal.
TEST(LevelProcessor, EquivalentLevelEveryTenSeconds) {
    Rig rig;
    rig.Sine(1000.0, 1.0);
    DataProcessorEqLevel p;
    k2210::DataCellTypeParam d = octave_definition(k2210::DataTypeLeq, 1, 0, 0, 4);
    d.params.octave.time = 10;
    ASSERT_TRUE(rig.Bind(p, d));
    rig.Run({&p}, 0.5);
    p.BeginReading(&rig.modul);
    const std::int32_t before = p.GetBuffer()->GetRecordCounter();
    rig.Run({&p}, run_in_seconds(p) + 9.9);
    EXPECT_EQ(p.GetBuffer()->GetRecordCounter(), before);
    rig.Run({&p}, 0.2);
    EXPECT_EQ(p.GetBuffer()->GetRecordCounter() - before, 1);
    rig.Run({&p}, 10.0);
    EXPECT_EQ(p.GetBuffer()->GetRecordCounter() - before, 2);
    auto* b = dynamic_cast<k2210::DataBufferStatic*>(p.GetBuffer());
    EXPECT_NEAR(db(b->GetValue(0)), 0.0, 0.3);
}

// Exponential averaging (offered for the sound-level types) is accepted and
// never finishes a reading; every interval still writes a value.
TEST(LevelProcessor, ExponentialAveragingNeverFinishes) {
    Rig rig;
    rig.Sine(1000.0, 1.0);
    DataProcessorLevel p;
    ASSERT_TRUE(rig.Bind(p, octave_definition(k2210::DataTypeLevel, 1, 0, 2, 2)));
    rig.Run({&p}, 0.5);
    p.BeginReading(&rig.modul);
    const std::int32_t before = p.GetBuffer()->GetRecordCounter();
    rig.Run({&p}, run_in_seconds(p) + 3.1);
    EXPECT_EQ(p.GetBuffer()->GetRecordCounter() - before, 3);
    EXPECT_FALSE(p.IsFinished());
    EXPECT_NEAR(db(dynamic_cast<k2210::DataBufferStatic*>(p.GetBuffer())->GetValue(0)), 0.0, 0.3);
}

// A band's value is the RMS of its filter's output over one 125 ms interval. A tone at the 31.5 Hz
// band's centre (10^1.5 Hz) is filtered at 128 Hz: 16 samples an interval, four cycles of the tone
// less 5 %, so single values ripple by about 1 % either side of the tone; their mean square over
// many intervals is the tone within 0.1 %. At 1 kHz (512 samples, 125 cycles) single
// values hold the tone within 0.1 %. Whole and third octaves alike.
TEST(OctaveProcessor, IntervalValuesOfALowToneRippleAboutItsLevel) {
    struct Case {
        std::int32_t resolution;
        int bandsPerOctave;
        double f;
        double spreadAtLeast, spreadAtMost;  // (largest - smallest) / tone
    };
    for (const Case c : {Case{0, 1, 31.6228, 0.01, 0.08}, Case{1, 3, 31.6228, 0.01, 0.08},
                         Case{0, 1, 1000.0, 0.0, 0.002}, Case{1, 3, 1000.0, 0.0, 0.002}}) {
        SCOPED_TRACE(::testing::Message() << "1/" << c.bandsPerOctave << " octave, " << c.f << " Hz");
        Rig rig;
        rig.Sine(c.f, 1.0);
        DataProcessorOctave p;
        // Exponential over one value: every interval's value as it is.
        ASSERT_TRUE(rig.Bind(p, octave_definition(k2210::DataTypeOctave, c.resolution, 0, 2, 1)));
        rig.Run({&p}, 2.0);  // the filters settle
        p.BeginReading(&rig.modul);
        auto* b = dynamic_cast<k2210::DataBufferOctave*>(p.GetBuffer());
        const int band = band_of(65536, c.bandsPerOctave, p.BandCount(), c.f);
        std::vector<double> values;
        std::int32_t counter = b->GetRecordCounter();
        while (values.size() < 64) {
            rig.Step({&p});
            if (b->GetRecordCounter() == counter) continue;
            counter = b->GetRecordCounter();
            values.push_back(b->GetData()[band]);
        }
        double sum = 0;
        for (const double v : values) sum += v * v;
        const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
        EXPECT_GE(*hi - *lo, c.spreadAtLeast);
        EXPECT_LE(*hi - *lo, c.spreadAtMost);
        EXPECT_LE(std::fabs(db(*lo)), 0.5);
        EXPECT_LE(std::fabs(db(*hi)), 0.5);
        EXPECT_NEAR(std::sqrt(sum / static_cast<double>(values.size())), 1.0, 1e-3);
    }
}

// A run's first reading: the engine's pre-roll fades the signal in (a rising half Hann window,
// the processors not fed), then the reading begins. The low bands lie behind the decimators, so
// right after the pre-roll they still carry its fade (the 31.5 Hz band's first 125 ms value read
// 3.6 % low after a 4 s pre-roll, 40 % after a 1 s one): the first values come once the bank has
// run in, within the spread of the values a settled bank gives, and the next reading of the run
// (a second average) follows at once.
TEST(OctaveProcessor, TheFirstValuesAfterAFadedInStartLieWithinTheSettledSpread) {
    struct Case {
        std::int32_t resolution;
        int bandsPerOctave;
        double f, preRoll;
    };
    for (const Case c : {Case{0, 1, 31.6228, 1.0}, Case{0, 1, 31.6228, 4.0}, Case{1, 3, 31.6228, 1.0},
                         Case{0, 1, 15.8114, 1.0}, Case{0, 1, 1000.0, 1.0}}) {
        SCOPED_TRACE(::testing::Message() << "1/" << c.bandsPerOctave << " octave, " << c.f << " Hz, pre-roll "
                                          << c.preRoll << " s");
        Rig rig;
        const double f = c.f, fade = c.preRoll;
        rig.signal = [f, fade](int, double t) {
            const double g = t < fade ? (1.0 - std::cos(M_PI * t / fade)) / 2 : 1.0;
            return g * std::sqrt(2.0) * std::sin(2.0 * M_PI * f * t);
        };
        DataProcessorOctave p;
        // Linear over two values: each reading ends after two intervals and the next begins.
        ASSERT_TRUE(rig.Bind(p, octave_definition(k2210::DataTypeOctave, c.resolution, 0, 0, 2)));
        rig.Run({&p}, c.preRoll);
        auto* b = dynamic_cast<k2210::DataBufferOctave*>(p.GetBuffer());
        const int band = band_of(65536, c.bandsPerOctave, p.BandCount(), c.f);
        std::vector<double> values;
        std::vector<double> seconds;  // when each reading's first value came, after the pre-roll
        std::int32_t counter = b->GetRecordCounter();
        for (int reading = 0; reading < 40; ++reading) {
            p.BeginReading(&rig.modul);
            ASSERT_FALSE(p.IsFinished());
            const double from = static_cast<double>(rig.sample) / Rig::kRate;
            bool first = true;
            for (int steps = 0; !p.IsFinished() && steps < 2000; ++steps) {
                rig.Step({&p});
                if (b->GetRecordCounter() == counter) continue;
                counter = b->GetRecordCounter();
                // The interval's own value: a linear average over two gives back the first as it
                // is and the second as the two's mean square.
                values.push_back(b->GetData()[band]);
                if (first) seconds.push_back(static_cast<double>(rig.sample) / Rig::kRate - from);
                first = false;
            }
            ASSERT_TRUE(p.IsFinished()) << "reading " << reading;
        }
        ASSERT_EQ(seconds.size(), 40u);
        // The first reading waited for the run-in; the next ones follow within an interval or two.
        EXPECT_GE(seconds[0], run_in_seconds(p));
        EXPECT_LE(seconds[1], 0.3);
        const auto [lo, hi] = std::minmax_element(values.begin() + 8, values.end());
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_GE(values[i], *lo - 1e-3) << "value " << i;
            EXPECT_LE(values[i], *hi + 1e-3) << "value " << i;
        }
        EXPECT_LE(std::fabs(db(values[0])), 0.1);
    }
}
