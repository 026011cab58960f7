#include "measure/processors/processor_ultrasound.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/defs/definition_builders.h"
#include "measure/processors/processor_test_util.h"

namespace {

using processor_testing::Rig;

TEST(UltrasoundLevel, DecibelsAgainstOneThousandth) {
    EXPECT_DOUBLE_EQ(ultrasound_level_db(0.001), 0.0);
    EXPECT_DOUBLE_EQ(ultrasound_level_db(1.0), 60.0);
    EXPECT_EQ(ultrasound_level_db(DBL_MAX), DBL_MAX);
    // No level in dB exists for 0: no value, not -inf.
    EXPECT_EQ(ultrasound_level_db(0.0), DBL_MAX);
}

// The ultrasound board runs at 196608 Hz: the rig's hub is set up again at
// that rate and its signal time scaled to it.
struct UltrasoundFixture {
    static constexpr int kRate = 196608;
    Rig rig{4096};
    DataProcessorUltrasound p;
    UltrasoundFixture(double f, double peak) {
        for (auto& s : rig.table.boards[0].measPlace.sensors) {
            s.unit = k2210::units::Pa;
            s.sensitivity = 1000.0f;
        }
        SignalAnalysis::ModuleStepData d = rig.h.Data();
        d.rate = kRate;
        rig.h.Setup(d, rig.h.Setup(), 0, 0);
        rig.signal = [f, peak](int, double t) {
            const double u = t * Rig::kRate / kRate;
            return peak * std::sin(2.0 * M_PI * f * u);
        };
    }
};

// A 40 kHz tone: value 0 is its peak in dB against 0.001, value 1 the crest
// factor of a sine; the parts start over after each record.
TEST(UltrasoundProcessor, RecordsPeakLevelInDbAndCrestFactor) {
    UltrasoundFixture fx(40000.0, 2.0);
    ASSERT_TRUE(fx.rig.Bind(fx.p, k2210::make_definition(k2210::DataTypeUltrasound)))
        << (fx.rig.errors.empty() ? CString() : fx.rig.errors.back()).GetString();
    fx.p.BeginReading(&fx.rig.modul);
    // 65536 samples at 196608 Hz are a third of a second.
    // The first record holds the band filters' start; the second is settled.
    auto* b = dynamic_cast<k2210::DataBufferUltrasound*>(fx.p.GetBuffer());
    for (int i = 0; i < 3 * 48 && !b->HasValue(); ++i) fx.rig.Step({&fx.p});
    ASSERT_TRUE(b->HasValue());
    const std::int32_t first = b->GetRecordCounter();
    for (int i = 0; i < 3 * 48 && b->GetRecordCounter() == first; ++i) fx.rig.Step({&fx.p});
    ASSERT_NE(b->GetRecordCounter(), first);
    const double peak = 2.0 * std::fabs(fx.p.Part(0)->AcScales()[0]);
    EXPECT_NEAR(b->GetValue(0), 20.0 * std::log10(peak / 0.001), 0.3);
    EXPECT_NEAR(b->GetValue(1), std::sqrt(2.0), 0.05);
    EXPECT_FALSE(fx.p.Part(0)->IsFinished());
    EXPECT_FALSE(fx.p.Part(1)->IsFinished());
    fx.p.Results().assign(2, ResultValue{});
    fx.p.StoreResult();
    EXPECT_EQ(fx.p.Results()[0].re, b->GetValue(0));
    EXPECT_EQ(fx.p.Results()[1].re, b->GetValue(1));
}

}  // namespace
