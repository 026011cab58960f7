// The time waveform graph on a block the measuring engine filled from a
// computed 100 Hz sine of 1 mm/s RMS.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_test_util.h"
#include "gui/graphs/graph_time.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "platform/format/number_format.h"

namespace {

class TimeGraphEngineTest : public engine_testing::EngineFixture {};

TEST_F(TimeGraphEngineTest, TheEnginesBlockShowsItsRmsAndWrapsOnceAroundWithoutPulses) {
    Prepare(1);
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"graphs"));
    k2210::DataBuffer* time = Buffer(k2210::make_waveform_definition(4096, 1000.0f), 1);
    std::int32_t status = -1;
    ASSERT_TRUE(e->AddMeas(time, &status, errors));
    ASSERT_TRUE(e->EndInitialisation(errors));
    ASSERT_TRUE(e->Start());
    ASSERT_TRUE(WaitEnd(*e, 60.0));
    ASSERT_TRUE(engine_testing::has_value(*time));

    graph_testing::ThemedCanvas canvas;
    CGraphTime g;
    g.AttachBuffer(&canvas.main, time);
    g.SetGraphNumber(0, CRect(0, 0, 1200, 700));
    g.Refresh();
    EXPECT_NEAR(g.BlockRms(), 1.0, 0.01);
    EXPECT_NEAR(g.BlockPeak(), std::sqrt(2.0), 0.02);
    const CString shown = format_status_value(g.BlockRms());
    EXPECT_GE(g.ReadoutText().Find(L"; totRMS=" + shown + L";"), 0) << g.ReadoutText().GetString();
    EXPECT_TRUE(g.StatusText().IsEmpty()) << g.StatusText().GetString();

    // The circular view: no pulses and no speed, so the whole block is one turn.
    {
        std::lock_guard lock(time->GetLock());
        time->GetMeasRecord().graphProperties.timeView = 1;
        time->GetHeader().SetSpeed(0.0);
    }
    g.Refresh();
    const std::vector<double>& a = g.SampleAngles();
    const int n = time->GetValueCount();
    ASSERT_EQ(static_cast<int>(a.size()), n);
    EXPECT_NEAR(a.front() - a.back(), 2 * 3.14159265358979323846 * (n - 1) / n, 1e-9);
    EXPECT_FALSE(g.CanZoomYIn());
}

}  // namespace
