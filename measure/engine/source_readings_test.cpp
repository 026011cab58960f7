// A known sine played by each source kind the board table names, measured by
// the engine: the overall value reads its RMS and the spectrum's strongest
// line its frequency and RMS; a tacho on the board's pulse input gives the
// speed measurement and the spectrum's speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/sensors/speed_source.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/engine_sources_test_util.h"
#include "measure/engine/meas_engine.h"
#include "platform/settings/board_table_test_util.h"

namespace {

using engine_testing::KnownSine;
using engine_testing::SineKind;

class SourceReadings : public board_table_testing::BoardTableTest {};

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

}  // namespace
