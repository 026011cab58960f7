#include "measure/processors/processor_aps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/defs/definition_builders.h"
#include "core/units/amplitude.h"
#include "measure/instrument/analysis_settings.h"
#include "measure/processors/processor_test_util.h"

namespace {

using processor_testing::Rig;

std::function<std::uint8_t(long long)> tacho(double f) {
    return [f](long long s) {
        const double a = std::floor(s * f / Rig::kRate), b = std::floor((s - 1) * f / Rig::kRate);
        return static_cast<std::uint8_t>(s > 0 && a != b ? 1 : 0);
    };
}

k2210::DataCellTypeParam aps(float order, bool phaseFlag = false) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeAps);
    d.params.aps.unit = k2210::units::MmPerS;
    d.params.aps.order = order;
    d.params.aps.aps_aux = phaseFlag ? 1 : 0;
    return d;
}

struct AnglesCounting {
    explicit AnglesCounting(bool on) {
        AnalysisSettings s;
        s.anglesCounting = on;
        set_analysis_settings(s);
    }
    ~AnglesCounting() { set_analysis_settings({}); }
};

// R = 4 and order 1.5: bin 6, the phase valid only with the phase flag.
TEST(ApsProcessor, BinAndPhaseValidity) {
    struct Case {
        float order;
        bool flag;
        int bin;
        bool valid;
    };
    for (const Case& c : {Case{1.5f, false, 6, false}, Case{1.5f, true, 6, true}, Case{2.0f, false, 8, true}}) {
        Rig rig;
        rig.table.boards[0].measPlace.trigger.trigMode = 0;
        DataProcessorAps p;
        ASSERT_TRUE(rig.Bind(p, aps(c.order, c.flag)));
        EXPECT_EQ(p.Bin(), c.bin);
        EXPECT_EQ(p.PhaseValid(), c.valid);
        EXPECT_EQ(p.Rate(), 65536);
    }
}

// a cos(theta + phi) at 25 Hz: order 1 holds a / sqrt 2 and the phase
// +-phi; an acceleration integrated once is divided by 2 pi 25 and turned
// by +90 degrees with "angles counting" on; the speed is in the header.
TEST(ApsProcessor, OrderOneAmplitudeAndPhase) {
    const double a = 3.0, phi = 30.0;
    for (bool integrated : {false, true}) {
        AnglesCounting guard(true);
        Rig rig;
        rig.table.boards[0].measPlace.trigger.trigMode = 0;
        rig.globals.anglesCounting = true;
        if (integrated)
            for (auto& s : rig.table.boards[0].measPlace.sensors) s.unit = k2210::units::MPerS2;
        rig.signal = [=](int, double t) { return a * std::cos(2.0 * M_PI * 25.0 * t + phi * M_PI / 180.0); };
        rig.trigger = tacho(25.0);
        DataProcessorAps p;
        ASSERT_TRUE(rig.Bind(p, aps(1.0f)));
        rig.Run({&p}, 0.2);
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 0.8);
        auto* buf = dynamic_cast<k2210::DataBufferAps*>(p.GetBuffer());
        ASSERT_TRUE(buf->HasValue()) << integrated;
        double expected = p.AcScales()[0] * a / std::sqrt(2.0);
        if (integrated) expected /= 2.0 * M_PI * 25.0;
        EXPECT_NEAR(buf->GetAmplitude(), expected, expected * 5e-3) << integrated;
        EXPECT_NEAR(buf->GetPhase(), -phi + (integrated ? 90.0 : 0.0), 1.0) << integrated;
        EXPECT_NEAR(buf->GetHeader().GetSpeed(), 25.0, 0.05);
        p.Results().assign(1, ResultValue{});
        p.StoreResult();
        EXPECT_NEAR(std::hypot(p.Results()[0].re, p.Results()[0].im), buf->GetAmplitude(), 1e-9);
    }
}

// A fixed frequency, no tacho: the amplitude at that frequency within 0.5 %
// (low and high frequencies, a rate with enough samples a revolution for the
// fixed clock), the phase no value without the phase flag.
TEST(ApsProcessor, FixedFrequencyReadsTheAmplitudeWithoutATacho) {
    for (double f : {12.5, 25.0, 100.0, 400.0}) {
        Rig rig;
        rig.table.boards[0].measPlace.trigger.trigMode = 0;
        rig.Sine(f, 1.0);
        k2210::DataCellTypeParam d = aps(1.0f);
        d.params.aps.frequency = f;
        DataProcessorAps p;
        ASSERT_TRUE(rig.Bind(p, d));
        EXPECT_GE(p.Rate(), std::min(512.0 * f, 65536.0)) << f;
        rig.Run({&p}, 0.5);
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 2.0);
        auto* buf = dynamic_cast<k2210::DataBufferAps*>(p.GetBuffer());
        ASSERT_TRUE(buf->HasValue()) << f;
        const double expected = p.AcScales()[0];
        EXPECT_NEAR(buf->GetAmplitude(), expected, expected * 5e-3) << f;
        EXPECT_EQ(buf->GetPhase(), DBL_MAX) << f;
    }
}

// Speed problems end the reading with 0x100 (too fast) or 0x80 (stopped).
TEST(ApsProcessor, SpeedProblemsEndTheReading) {
    struct Case {
        std::function<std::uint8_t(long long)> trigger;
        std::uint32_t status;
    };
    const Case cases[] = {
        {[](long long s) { return static_cast<std::uint8_t>(s % 12 == 0 ? 1 : 0); }, 0x100u},
        {[](long long s) { return static_cast<std::uint8_t>(s == 70000 ? 1 : 0); }, 0x80u},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.table.boards[0].measPlace.trigger.trigMode = 0;
        rig.Sine(25.0, 1.0);
        rig.trigger = c.trigger;
        DataProcessorAps p;
        ASSERT_TRUE(rig.Bind(p, aps(1.0f)));
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 2.5);
        auto* buf = dynamic_cast<k2210::DataBufferAps*>(p.GetBuffer());
        EXPECT_EQ(buf->GetHeader().GetStatus() & 0x180u, c.status);
        EXPECT_FALSE(buf->GetAmplitude() > 0.0 && buf->GetAmplitude() < DBL_MAX);
    }
}

// Integration with no usable frequency makes amplitude and phase no value.
TEST(ApsProcessor, IntegrationWithoutFrequencyIsNoValue) {
    double a = 2.0, p = 10.0;
    k2210::convert_ampl_phase_integration(a, p, 0.0, 1, true);
    EXPECT_EQ(a, DBL_MAX);
    EXPECT_EQ(p, DBL_MAX);
    a = 2.0;
    p = 10.0;
    k2210::convert_ampl_phase_integration(a, p, 0.0, 0, true);
    EXPECT_EQ(a, 2.0);
    k2210::convert_ampl_phase_integration(a, p, 2.0, -2, false);
    EXPECT_DOUBLE_EQ(a, 8.0);
    EXPECT_DOUBLE_EQ(p, -170.0);
}

}  // namespace
