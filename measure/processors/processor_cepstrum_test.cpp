#include "measure/processors/processor_cepstrum.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/defs/definition_builders.h"
#include "measure/processors/processor_test_util.h"

namespace {

using processor_testing::Rig;

// 400 lines: blocks of 1024 samples, 512 cepstrum values. A harmonic
// series with a 40 Hz spacing has its rahmonic at the quefrency of 25 ms.
TEST(CepsProcessor, HarmonicSeriesPeaksAtItsPeriod) {
    Rig rig;
    rig.table.boards[0].measPlace.trigger.trigMode = 0;
    rig.signal = [](int, double t) {
        double x = 0.0;
        for (int k = 1; k <= 30; ++k) x += std::cos(2.0 * M_PI * 40.0 * k * t);
        return x;
    };
    k2210::DataCellTypeParam def = k2210::make_definition(k2210::DataTypeCeps);
    def.params.ceps.unit = k2210::units::MmPerS;
    def.params.ceps.lines = 400;
    def.params.ceps.fmax = 1600.0f;
    def.params.ceps.fmin = 0.0f;
    def.params.ceps.avgnum = 2;
    DataProcessorCeps p;
    ASSERT_TRUE(rig.Bind(p, def)) << (rig.errors.empty() ? CString() : rig.errors.back()).GetString();
    EXPECT_EQ(p.BlockLength(), 1024);
    EXPECT_EQ(p.ValueCount(), 512);
    rig.Run({&p}, 0.2);
    p.BeginReading(&rig.modul);
    rig.Run({&p}, 1.5);
    auto* buf = dynamic_cast<k2210::DataBufferCeps*>(p.GetBuffer());
    ASSERT_TRUE(buf->HasValue());
    EXPECT_EQ(buf->GetHeader().GetAverages(), 2);
    const double dt = 1.0 / def.GetFs();
    const int expected = static_cast<int>(std::lround(0.025 / dt));
    int best = 10;
    for (int i = 10; i < 512; ++i)
        if (buf->GetData()[i] > buf->GetData()[best]) best = i;
    EXPECT_NEAR(best, expected, 2) << dt;
}

}  // namespace
