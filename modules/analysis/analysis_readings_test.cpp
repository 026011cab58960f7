// The Pelto and greasing screens run on each source kind the board table
// names, playing a known sine: the Pelto screen's speed pre-run finds the
// sine's frequency, its velocity value, spectrum and order line read the
// sine; the greasing screen's level and spectrum read it and its level line
// shows 100 % of the first level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "core/buffers/amp_phase_buffers.h"
#include "core/buffers/pelto_buffer.h"
#include "gui/graphs/graph.h"
#include "measure/engine/engine_sources_test_util.h"
#include "measure/engine/mavel_meas_pair.h"
#include "modules/analysis/analysis_screen_test_util.h"
#include "modules/analysis/screen_modul_mavel.h"
#include "modules/analysis/screen_modul_pelto.h"
#include "modules/analysis/wnd_mavel.h"
#include "platform/format/number_format.h"

namespace {

using analysis_testing::AnalysisScreenTest;
using analysis_testing::U;
using engine_testing::KnownSine;
using engine_testing::SineKind;
namespace ht = host::ui::testing;

// The strongest line of a spectrum buffer and the RMS there: the power three
// lines either side over the Hanning window's noise bandwidth.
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

class AnalysisReadings : public AnalysisScreenTest {
protected:
    // The screen's engines measure the board table's own source.
    static std::unique_ptr<MeasEngine> TableEngine() {
        auto e = std::make_unique<MeasEngine>();
        e->SetCoefFolder(engine_testing::coef_folder());
        return e;
    }
};

// Sensors of 100 mV per mm/s: a 30 Hz sine (1800 rpm) on the Pelto channel. The
// speed pre-run's peak nearest the sine is chosen.
TEST_F(AnalysisReadings, PeltoReadsEachKindsSine) {
    const KnownSine cases[] = {
        {.kind = SineKind::UsbUnit, .hz = 30.0, .rmsMv = 100.0},
        {.kind = SineKind::UsbUnit, .hz = 47.0, .rmsMv = 350.0},
        {.kind = SineKind::Demo, .hz = 30.0, .rmsMv = 100.0},
        engine_testing::math_sine(0),
    };
    for (const KnownSine& c : cases) {
        SCOPED_TRACE(c.Name());
        engine_testing::KnownSineBoard board;
        board.Play(c, k2210::units::MmPerS, 100.0f, true);
        StartHost(2, 1280, 800, false);
        instrument_globals().virtualUseWindow = true;
        auto made = std::make_unique<ScreenModulPelto>();
        made->settingsDialog = [](PeltoSettings&) { return true; };
        ScreenModulPelto& s = *made;
        others.push_back(std::move(made));
        s.CreateWindowIn(main_.get());
        s.AfterCreate();
        s.Activate();
        ht::run_until_idle();
        s.hardwareCheck = [] { return true; };
        s.engineMaker = TableEngine;
        s.preRunLimitSeconds = 30.0;
        analysis_testing::SpeedAnswers answers;
        answers.targetHz = c.hz;
        Press(VK_RETURN);
        ASSERT_TRUE(TickUntil([&] { return !s.HasPreRun(); }, 60.0));
        ASSERT_TRUE(s.pelto.speedKnown);
        EXPECT_NEAR(s.pelto.speedHz, c.hz, 0.005 * c.hz) << "the pre-run's speed";
        k2210::DataBufferPelto* b = s.pelto.holder.Get();
        ASSERT_NE(b, nullptr);
        k2210::DataBuffer* aps = b->GetPart(k2210::DataBufferPelto::PartAps);
        ASSERT_NE(aps, nullptr);
        ASSERT_TRUE(TickUntil(
            [&] {
                std::lock_guard g(b->GetLock());
                std::lock_guard a(aps->GetLock());
                return b->HasValue() && aps->HasValue();
            },
            60.0));
        // The screen's tick shows the new result, the order line too.
        for (int i = 0; i < 8; ++i) ht::advance(ScreenModul::kRefreshMs);
        ht::run_until_idle();
        const double rms = c.rmsMv / 100.0;
        {
            std::lock_guard g(b->GetLock());
            EXPECT_NEAR(b->GetBlockDouble(k2210::DataBufferPeltoVal::kVelocity), rms, 0.005 * rms) << "velocity";
            EXPECT_NEAR(b->GetHeader().GetSpeed(), c.hz, 0.005 * c.hz);
        }
        const Line l = strongest_line(*b->GetPart(k2210::DataBufferPelto::PartSpectrum));
        EXPECT_NEAR(l.hz, c.hz, l.step);
        EXPECT_NEAR(l.rms, rms, 0.005 * rms) << "spectrum";
        double amplitude = 0.0;
        {
            std::lock_guard g(aps->GetLock());
            amplitude = dynamic_cast<k2210::DataBufferAps*>(aps)->GetAmplitude();
        }
        EXPECT_NEAR(amplitude, rms, 0.005 * rms) << "running-speed component";
        ASSERT_TRUE(s.resultWnd->OrdersShown());
        // The line follows the component's records on the refresh tick.
        const auto shown = [&] { return U(s.resultWnd->orders().Readout2Text()); };
        TickUntil([&] { return shown().rfind("- ", 0) != 0 && !shown().empty(); }, 30.0);
        const std::string line = shown();
        // "1.000 mm/s RMS;  -°": the amplitude, and no phase without a tacho.
        ASSERT_NE(line.find(" mm/s RMS;"), std::string::npos) << line;
        EXPECT_NEAR(std::stod(line), rms, 0.005 * rms) << line;
        EXPECT_NE(line.find(";  -"), std::string::npos) << line;
        Press(VK_ESCAPE);
        ASSERT_TRUE(TickUntil([&] { return s.engine == nullptr; }));
        s.Close(false);
        others.clear();
    }
}

// Sensors of 100 mV per g: the level band is 500 Hz to 25.6 kHz, so the USB unit
// and the demo source play 1 kHz; the math source's 30 Hz shows in the spectrum only.
TEST_F(AnalysisReadings, GreasingReadsEachKindsSine) {
    const KnownSine cases[] = {
        {.kind = SineKind::UsbUnit, .hz = 1000.0, .rmsMv = 100.0},
        {.kind = SineKind::UsbUnit, .hz = 6400.0, .rmsMv = 40.0, .channel = 2},
        {.kind = SineKind::Demo, .hz = 1000.0, .rmsMv = 100.0},
        engine_testing::math_sine(0),
    };
    for (const KnownSine& c : cases) {
        SCOPED_TRACE(c.Name());
        engine_testing::KnownSineBoard board;
        board.Play(c, k2210::units::G, 100.0f, true);
        StartHost(2, 1280, 800, false);
        instrument_globals().virtualUseWindow = true;
        auto made = std::make_unique<ScreenModulMavel>();
        made->settingsDialog = [&c](std::uint8_t& channel) {
            channel = static_cast<std::uint8_t>(c.channel);
            return true;
        };
        ScreenModulMavel& s = *made;
        others.push_back(std::move(made));
        s.CreateWindowIn(main_.get());
        s.AfterCreate();
        s.Activate();
        ht::run_until_idle();
        s.hardwareCheck = [] { return true; };
        s.engineMaker = TableEngine;
        Press(VK_RETURN);
        ASSERT_NE(s.engine, nullptr);
        k2210::DataBuffer* spectrum = s.model->SpectrumBuffer();
        ASSERT_TRUE(TickUntil(
            [&] {
                std::lock_guard g(spectrum->GetLock());
                return s.model->HasValue() && spectrum->HasValue();
            },
            60.0));
        const double rms = c.rmsMv / 100.0;
        const Line l = strongest_line(*spectrum);
        EXPECT_NEAR(l.hz, c.hz, l.step);
        EXPECT_NEAR(l.rms, rms, 0.005 * rms) << "spectrum";
        if (c.kind != SineKind::Math) {
            // A later level against the first: the same sine, 100 %.
            std::uint64_t seen = 0;
            s.model->OverallBuffer()->IsNewerThan(seen);
            ASSERT_TRUE(TickUntil([&] { return s.model->OverallBuffer()->IsNewerThan(seen); }, 60.0));
            s.resultWnd->RefreshTick();
            EXPECT_NEAR(s.model->Reference(), rms, 0.005 * rms) << "the first level";
            EXPECT_NEAR(s.model->Current(), rms, 0.005 * rms) << "a later level";
            EXPECT_EQ(U(s.resultWnd->FormatLevelText()), U(format_status_value(s.model->Current())) + " g / 100% of " +
                                                             U(format_status_value(s.model->Reference())) + " g");
        }
        Press(VK_ESCAPE);
        ASSERT_TRUE(TickUntil([&] { return s.engine == nullptr; }));
        s.Close(false);
        others.clear();
    }
}

}  // namespace
