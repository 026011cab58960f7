#include "measure/processors/processor_gaps.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/defs/definition_builders.h"
#include "measure/processors/probe_test_util.h"
#include "measure/processors/processor_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

using processor_testing::Rig;

class GapsProcessor : public testsupport::TempDirTest {
protected:
    // Two DC probes (um) at a0 and a1 reading g1 and g2.
    static void probes(Rig& rig, double a0, double a1, double g1, double g2) {
        rig.table.boards[0].measPlace.trigger.trigMode = 0;
        auto& d = rig.table.boards[0].measPlace.dcSensors;
        for (int c = 0; c < 2; ++c) {
            d[c].unit = k2210::units::Um;
            d[c].sensitivity = 1.0f;
            d[c].offset = 0.0f;
        }
        d[0].angle = static_cast<float>(a0);
        d[1].angle = static_cast<float>(a1);
        rig.modul.dc[0] = g1;
        rig.modul.dc[1] = g2;
    }
    static k2210::DataCellTypeParam definition() {
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeCenterline);
        d.params.centerline.unit = k2210::units::Um;
        return d;
    }
};

// Probes at 45 and 135 degrees (sin(a0 - a1) = -1): the centre matches the
// numpy formula.
TEST_F(GapsProcessor, CentreMatchesTheNumpyFormula) {
    if (!probe_testing::numpy_available()) GTEST_SKIP() << "python3 with numpy is not installed";
    Rig rig;
    probes(rig, 45.0, 135.0, 120.0, 80.0);
    DataProcessorGaps p;
    ASSERT_TRUE(rig.Bind(p, definition())) << (rig.errors.empty() ? CString() : rig.errors.back()).GetString();
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.2);
    auto* buf = dynamic_cast<k2210::DataBufferGaps*>(p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    EXPECT_DOUBLE_EQ(buf->GetValue(0), 120.0);
    EXPECT_DOUBLE_EQ(buf->GetValue(1), 80.0);
    std::vector<double> x, y;
    ASSERT_TRUE(probe_testing::numpy_probe_pair(45.0, 135.0, {120.0}, {80.0}, x, y, N("")));
    EXPECT_NEAR(buf->GetCentreX(), x[0], 1e-12);
    EXPECT_NEAR(buf->GetCentreY(), y[0], 1e-12);
    p.Results().assign(1, ResultValue{});
    p.StoreResult();
    EXPECT_EQ(p.Results()[0].re, 120.0);
    EXPECT_EQ(p.Results()[0].im, 80.0);
}

// Equal angles with the minimal angle setting at 0: the gaps are kept, the
// centre is no value and the status carries 0x2000.
TEST_F(GapsProcessor, ProbesInLineGiveNoCentre) {
    Rig rig;
    rig.globals.minimalSensorAnglesDifference = 0.0;
    probes(rig, 90.0, 90.0, 50.0, 60.0);
    DataProcessorGaps p;
    ASSERT_TRUE(rig.Bind(p, definition()));
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 0.2);
    auto* buf = dynamic_cast<k2210::DataBufferGaps*>(p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    EXPECT_NE(buf->GetHeader().GetStatus() & 0x2000u, 0u);
    EXPECT_EQ(buf->GetCentreX(), DBL_MAX);
    EXPECT_EQ(buf->GetCentreY(), DBL_MAX);
    EXPECT_DOUBLE_EQ(buf->GetValue(0), 50.0);
}

}  // namespace
