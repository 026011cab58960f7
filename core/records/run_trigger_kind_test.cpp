// The parameter conditions read a measurement's times, rates and overlap
// through the run's trigger record (its kind from run_trigger_kind).
#include "core/defs/params_conditions.h"

#include <gtest/gtest.h>

#include "core/defs/definition_builders.h"
#include "core/records/meas_place_record.h"

namespace k2210 {
namespace {

using Conditions = DataCellTypeParam::ParamsConditions;

TEST(ParamsConditions, ProvidersReadTheDefinitionWhenCalled) {
    Conditions c;
    DataCellTypeParam spec = make_spectrum_definition(400, 1600.0f);
    spec.params.spec.avgnum = 4;
    EXPECT_FALSE(c.TotalTimeSource(spec));  // no run trigger
    TriggerSettings trigger;
    trigger.trig = 0;
    c.run_trigger = &trigger;
    const auto total = c.TotalTimeSource(spec);
    ASSERT_TRUE(total);
    EXPECT_DOUBLE_EQ(total(), spec.GetTotalMeasurementTime(0));
    const auto time = c.MeasurementTimeSource(spec);
    const double before = time();
    spec.params.spec.lines = 800;
    EXPECT_DOUBLE_EQ(time(), 2.0 * before);
    EXPECT_EQ(c.SamplingRateSource(spec)(), spec.GetFs());
    EXPECT_EQ(c.ZoomCentreSource(spec)(), 0.0);

    EXPECT_TRUE(c.OverlapAllowed(spec));
    spec.params.spec.avgtype = 3;  // time-synchronous averaging
    EXPECT_FALSE(c.OverlapAllowed(spec));
    spec.params.spec.avgtype = 0;
    trigger.trig = 3;
    EXPECT_FALSE(c.OverlapAllowed(spec));
    c.run_trigger = nullptr;
    EXPECT_TRUE(c.OverlapAllowed(spec));
}

}  // namespace
}  // namespace k2210
