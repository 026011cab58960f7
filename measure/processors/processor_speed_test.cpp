#include "measure/processors/processor_speed.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "core/defs/definition_builders.h"
#include "dsp/speed/speed_source.h"
#include "measure/processors/processor_test_util.h"

namespace {

using processor_testing::Rig;

// The stored value is the speed in the definition's unit (RPM); a zero,
// negative or denormal speed (1e-310) is no speed: the board's fixed speed
// takes its place, and without one nothing is stored.
TEST(SpeedProcessor, DenormalAndMissingSpeeds) {
    struct Case {
        const char* what;
        double source;
        double boardSpeed;
        double stored;  // DBL_MAX: nothing stored
        bool moduleSpeeds = false;  // the module holds valid speeds for the step
    };
    const Case cases[] = {
        {"measured", 25.0, 0.0, 1500.0},
        {"denormal, board speed", 1e-310, 12.5, 750.0},
        {"denormal, nothing", 1e-310, 0.0, DBL_MAX},
        {"negative, board speed", -3.0, 10.0, 600.0},
        {"zero, valid module speeds: a standstill", 0.0, 0.0, 0.0, true},
        {"zero, no valid module speeds", 0.0, 0.0, DBL_MAX, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.table.boards[0].measPlace.trigger.trigMode = 0;
        rig.table.boards[0].nominalSpeed = c.boardSpeed;
        DataProcessorSpeed p;
        ASSERT_TRUE(rig.Bind(p, k2210::make_definition(k2210::DataTypeSpeed)))
            << c.what << " " << (rig.errors.empty() ? CString() : rig.errors.back()).GetString();
        auto source = std::make_shared<SignalAnalysis::ValueSpeedSource>();
        source->SetValue(c.source);
        p.SetSpeedSource(source);
        if (c.moduleSpeeds) rig.modul.speeds.assign(16, 0.0);
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 0.2);
        auto* buf = dynamic_cast<k2210::DataBufferStatic*>(p.GetBuffer());
        if (c.stored == DBL_MAX) {
            EXPECT_FALSE(p.IsStored()) << c.what;
            continue;
        }
        ASSERT_TRUE(buf->HasValue()) << c.what;
        EXPECT_NEAR(buf->GetValue(0), c.stored, 1e-9) << c.what;
    }
}

}  // namespace
