// A known sine played by each source kind the board table names, measured by
// the engine: the overall value reads its RMS and the spectrum's strongest
// line its frequency and RMS; a tacho on the board's pulse input gives the
// speed measurement and the spectrum's speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/sensors/speed_source.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/engine_sources_test_util.h"
#include "measure/engine/meas_engine.h"
#include "measure/engine/meas_engine_stethoscope.h"
#include "measure/engine/meas_engine_value.h"
#include "platform/settings/board_table_test_util.h"

namespace {

using engine_testing::KnownSine;
using engine_testing::SineKind;

class SourceReadings : public board_table_testing::BoardTableTest {
protected:
    void SetUp() override {
        BoardTableTest::SetUp();
        // The stethoscope plays on a sound card that takes the samples and plays nothing.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        ::unsetenv("SDL_AUDIODRIVER");
        BoardTableTest::TearDown();
    }
};

// Runs the engine on `buffers` until each holds a reading; false (with the reason
// reported) when one does not come.
bool measure(const KnownSine& sine, const std::vector<k2210::DataBuffer*>& buffers) {
    MeasEngine e;
    e.SetCoefFolder(engine_testing::coef_folder());
    std::vector<CString> errors;
    if (!e.Open(errors, L"test")) {
        ADD_FAILURE() << sine.Name() << ": not opened";
        return false;
    }
    for (k2210::DataBuffer* b : buffers) {
        std::int32_t status = -1;
        if (!e.AddMeas(b, &status, errors)) {
            ADD_FAILURE() << sine.Name() << ": refused, " << (errors.empty() ? "" : CStringA(errors.back()).GetString());
            return false;
        }
    }
    if (!e.EndInitialisation(errors) || !e.Start()) {
        ADD_FAILURE() << sine.Name() << ": not started";
        return false;
    }
    const bool done = engine_testing::run_until(
        e, [&] { return std::all_of(buffers.begin(), buffers.end(), [](auto* b) { return engine_testing::has_value(*b); }); },
        60.0);
    e.Stop(0, false);
    engine_testing::wait_end(e, 30.0);
    EXPECT_TRUE(done) << sine.Name() << ": no reading";
    return done;
}

// The spectrum's strongest line and the RMS of the tone there: the lines' power
// three lines either side over the Hanning window's noise bandwidth (a tone
// between two lines spreads over both).
struct Line {
    double hz = 0.0, rms = 0.0, step = 0.0;
};

Line strongest_line(k2210::DataBuffer& spectrum) {
    std::lock_guard g(spectrum.GetLock());
    Line l;
    const double* a = spectrum.GetDisplayData();
    const int n = spectrum.GetDisplayCount();
    if (a == nullptr || n <= 0) return l;
    const int at = static_cast<int>(std::max_element(a, a + n) - a);
    l.step = spectrum.GetAbscissaStep();
    l.hz = spectrum.GetAbscissaStart() + at * l.step;
    double power = 0.0;
    for (int i = std::max(0, at - 3); i <= std::min(n - 1, at + 3); ++i) power += a[i] * a[i];
    l.rms = std::sqrt(power / 1.5);
    return l;
}

// Sensors of 100 mV per mm/s: the sine's RMS in millivolts / 100 is its reading.
TEST_F(SourceReadings, EachKindReadsItsSinesFrequencyAndRms) {
    const KnownSine cases[] = {
        {.kind = SineKind::UsbUnit, .hz = 100.0, .rmsMv = 100.0},
        {.kind = SineKind::UsbUnit, .hz = 25.0, .rmsMv = 50.0, .channel = 2},
        {.kind = SineKind::UsbUnit, .hz = 312.0, .rmsMv = 400.0, .channel = 3},
        {.kind = SineKind::Demo, .hz = 100.0, .rmsMv = 100.0},
        {.kind = SineKind::Demo, .hz = 25.0, .rmsMv = 50.0},
        engine_testing::math_sine(0),
        engine_testing::math_sine(3),
    };
    for (const KnownSine& c : cases) {
        SCOPED_TRACE(c.Name());
        engine_testing::KnownSineBoard board;
        board.Play(c);
        const auto channel = static_cast<std::uint8_t>(c.channel);
        // Band edges well away from the sines: the filters' pass band, not their edges.
        k2210::DataCellTypeParam overall = k2210::make_overall_definition(0, channel);
        overall.params.stat.fmin = 2.0f;
        k2210::DataCellTypeParam spectrum = k2210::make_spectrum_definition(800, 400.0f, channel);
        spectrum.params.spec.fmin = 2.0f;
        k2210::DataBufferHolder a, b;
        a.Create(overall, 1);
        b.Create(spectrum, 2);
        if (!measure(c, {a.Get(), b.Get()})) continue;
        const double rms = c.rmsMv / 100.0;
        EXPECT_NEAR(dynamic_cast<k2210::DataBufferStatic*>(a.Get())->GetValue(0), rms, 0.005 * rms);
        const Line l = strongest_line(*b.Get());
        EXPECT_NEAR(l.hz, c.hz, l.step);
        EXPECT_NEAR(l.rms, rms, 0.005 * rms);
    }
}

// The board's tacho as its measuring place's speed source (as the run-up and the speed
// detection measure): the USB unit's binary input stays high for half of each period,
// the demo source marks the sine's upward zero crossings, the math source pulses at
// 14.9 Hz. The speed measurement (in rpm) and the spectrum's speed read the tacho's.
TEST_F(SourceReadings, EachKindsTachoGivesTheSpeed) {
    const KnownSine cases[] = {
        {.kind = SineKind::UsbUnit, .hz = 25.0, .rmsMv = 100.0, .pulseHz = 25.0},
        {.kind = SineKind::UsbUnit, .hz = 100.0, .rmsMv = 100.0, .pulseHz = 47.5},
        {.kind = SineKind::Demo, .hz = 25.0, .rmsMv = 1000.0},
        engine_testing::math_sine(3),
    };
    for (const KnownSine& c : cases) {
        SCOPED_TRACE(c.Name());
        engine_testing::KnownSineBoard board;
        board.Play(c);
        BoardEntry& entry = instrument().boards[0];
        entry.measPlace.speedSource = std::make_unique<k2210::SpeedSourceTachoParam>();
        entry.measPlace.saveStreamSpeed = 1;
        entry.measPlace.trigger.trigMode = 0;
        const double hz = c.pulseHz > 0.0 ? c.pulseHz : c.hz;
        k2210::DataBufferHolder speed, spectrum;
        speed.Create(k2210::make_definition(k2210::DataTypeSpeed), 1);
        spectrum.Create(k2210::make_spectrum_definition(400, 800.0f, static_cast<std::uint8_t>(c.channel)), 2);
        if (!measure(c, {speed.Get(), spectrum.Get()})) continue;
        EXPECT_NEAR(dynamic_cast<k2210::DataBufferStatic*>(speed.Get())->GetValue(0), 60.0 * hz, 0.005 * 60.0 * hz);
        EXPECT_NEAR(spectrum.Get()->GetHeader().GetSpeed(), hz, 0.005 * hz);
    }
}

// A place that names no speed source (a fresh instrument's) still has the board's tacho: the
// unit's pulses give the speed measurement and the spectrum's speed, as they do with the tacho
// named; without pulses the speed stays unknown, the spectrum comes without one.
TEST_F(SourceReadings, APlaceWithoutASpeedSourceTakesTheBoardsTacho) {
    const KnownSine cases[] = {
        {.kind = SineKind::UsbUnit, .hz = 25.0, .rmsMv = 100.0, .pulseHz = 25.0},
        {.kind = SineKind::UsbUnit, .hz = 100.0, .rmsMv = 100.0, .pulseHz = 47.5},
    };
    for (const KnownSine& c : cases) {
        SCOPED_TRACE(c.Name());
        engine_testing::KnownSineBoard board;
        board.Play(c);
        BoardEntry& entry = instrument().boards[0];
        ASSERT_FALSE(entry.measPlace.speedSource);
        entry.measPlace.trigger.trigMode = 0;
        k2210::DataBufferHolder speed, spectrum;
        speed.Create(k2210::make_definition(k2210::DataTypeSpeed), 1);
        spectrum.Create(k2210::make_spectrum_definition(400, 800.0f, static_cast<std::uint8_t>(c.channel)), 2);
        if (!measure(c, {speed.Get(), spectrum.Get()})) continue;
        EXPECT_NEAR(dynamic_cast<k2210::DataBufferStatic*>(speed.Get())->GetValue(0), 60.0 * c.pulseHz,
                    0.005 * 60.0 * c.pulseHz);
        EXPECT_NEAR(spectrum.Get()->GetHeader().GetSpeed(), c.pulseHz, 0.005 * c.pulseHz);
    }
    engine_testing::KnownSineBoard board;
    const KnownSine still{.kind = SineKind::UsbUnit, .hz = 25.0, .rmsMv = 100.0};
    board.Play(still);
    k2210::DataBufferHolder spectrum;
    spectrum.Create(k2210::make_spectrum_definition(400, 800.0f, 0), 2);
    ASSERT_TRUE(measure(still, {spectrum.Get()}));
    EXPECT_EQ(spectrum.Get()->GetHeader().GetSpeed(), 0.0);
}

// The light engines of the bump test and the stethoscope keep each channel's
// step peak: a sine's peak (its RMS x sqrt 2) from the first step on, the
// first read as every later one.
TEST_F(SourceReadings, LightEnginesReadEachKindsSinePeak) {
    const KnownSine cases[] = {
        {.kind = SineKind::UsbUnit, .hz = 100.0, .rmsMv = 100.0},
        {.kind = SineKind::UsbUnit, .hz = 25.0, .rmsMv = 250.0, .channel = 1},
        {.kind = SineKind::Demo, .hz = 100.0, .rmsMv = 100.0},
        engine_testing::math_sine(3),
    };
    for (const KnownSine& c : cases) {
        SCOPED_TRACE(c.Name());
        engine_testing::KnownSineBoard board;
        board.Play(c);
        const double peak = c.rmsMv / 100.0 * std::sqrt(2.0);
        std::vector<double> reads;
        {
            MeasEngineValue e;
            std::vector<CString> errors;
            ASSERT_TRUE(e.Init(c.channel, errors));
            ASSERT_TRUE(e.Start());
            ChannelValue v;
            engine_testing::wait_until(
                [&] {
                    e.GetPeak(v);
                    if (v.value > 0.0) reads.push_back(v.value);
                    return reads.size() >= 3;
                },
                30.0);
            e.Stop();
            engine_testing::wait_until([&] { return !e.LoopAlive(); }, 20.0);
        }
        ASSERT_EQ(reads.size(), 3u) << "value engine";
        for (double r : reads) EXPECT_NEAR(r, peak, 0.005 * peak) << "value engine";
        reads.clear();
        {
            MeasEngineStethoscope e;
            std::vector<CString> errors;
            ASSERT_TRUE(e.Init(errors, {static_cast<std::uint8_t>(c.channel)}));
            ASSERT_TRUE(e.Start());
            ChannelValue v[4];
            engine_testing::wait_until(
                [&] {
                    e.GetChannelValues(v, 4);
                    if (v[c.channel].value > 0.0) reads.push_back(v[c.channel].value);
                    return reads.size() >= 3;
                },
                30.0);
            e.Stop();
            engine_testing::wait_until([&] { return !e.LoopAlive(); }, 20.0);
        }
        ASSERT_EQ(reads.size(), 3u) << "stethoscope";
        for (double r : reads) EXPECT_NEAR(r, peak, 0.005 * peak) << "stethoscope";
    }
}

// The ultrasound engine's level of a 40 kHz sine (the band's own frequency) is its
// peak, the shock factor sqrt 2; the computed math source has no ultrasound.
TEST_F(SourceReadings, UltrasoundLevelOfEachKindsSine) {
    const KnownSine cases[] = {
        {.kind = SineKind::UsbUnit, .hz = 40000.0, .rmsMv = 100.0},
        {.kind = SineKind::UsbUnit, .hz = 45000.0, .rmsMv = 20.0, .channel = 2},
        {.kind = SineKind::Demo, .hz = 40000.0, .rmsMv = 100.0},
    };
    for (const KnownSine& c : cases) {
        SCOPED_TRACE(c.Name());
        engine_testing::KnownSineBoard board;
        board.Play(c);
        MeasEngineStethoscope e(true);
        e.SetCoefFolder(engine_testing::coef_folder());
        std::vector<CString> errors;
        ASSERT_TRUE(e.Init(errors, {static_cast<std::uint8_t>(c.channel)}));
        ASSERT_TRUE(e.Start());
        UltrasoundValues v;
        // The first band hand-over: the readings are past the filters' start from the first on.
        engine_testing::wait_until(
            [&] {
                e.GetUltrasoundValues(v);
                return !v.band.empty();
            },
            30.0);
        e.Stop();
        engine_testing::wait_until([&] { return !e.LoopAlive(); }, 20.0);
        ASSERT_FALSE(v.band.empty());
        const double peak = c.rmsMv / 100.0 * std::sqrt(2.0);
        EXPECT_NEAR(v.level, peak, 0.005 * peak);
        EXPECT_NEAR(v.shockFactor, std::sqrt(2.0), 0.01);
    }
}

}  // namespace
