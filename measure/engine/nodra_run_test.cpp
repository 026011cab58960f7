// A networked board measured end to end: the engine finds the board's unit
// by the serial of its sensors, the source connects through the pool to the
// simulated unit and its frames run through the same module loop as any
// other board's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/buffers/buffer_factory.h"
#include "core/defs/definition_builders.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/meas_engine.h"
#include "measure/sources/nodra/nodra_test_util.h"

namespace {

using engine_testing::coef_folder;

using nodra_testing::NodraTest;

TEST_F(NodraTest, ANetworkedBoardMeasuresThroughTheEngine) {
    auto cfg = nodra_testing::unit_config();
    cfg.realTimeFactor = 8;
    cfg.sineFrequency = 100.0;
    StartUnit(cfg);
    NodraPoolHolder::Of(instrument()).DeleteNodraPool();  // the engine's start brings it up
    entry->measPlace.tacho.pulsesPerRotation = 1.0;
    // The buffer outlives the engine that measures into it.
    k2210::DataBufferHolder holder;
    holder.Create(k2210::make_spectrum_definition(400, 1600.0f, 0), 1);
    MeasEngine e;
    e.SetCoefFolder(coef_folder());
    std::vector<CString> errors;
    ASSERT_TRUE(e.Open(errors, L"nodra"));
    std::int32_t status = -1;
    ASSERT_TRUE(e.AddMeas(holder.Get(), &status, errors)) << (errors.empty() ? CString() : errors.back()).GetString();
    EXPECT_EQ(status, 0);
    ASSERT_EQ(e.Moduls().size(), 1u);
    ASSERT_TRUE(e.EndInitialisation(errors));
    ASSERT_TRUE(e.Start());
    EXPECT_NE(NodraPoolHolder::Of(instrument()).NodraPoolOf(), nullptr);
    engine_testing::wait_end(e, 30.0);
    ASSERT_FALSE(e.IsThreadAlive()) << "the run did not end by itself";
    EXPECT_EQ(e.Moduls()[0]->Status()->ErrorCode(), 0);
    EXPECT_EQ(e.Moduls()[0]->Source()->Facts().name, CString(L"NODRA"));
    k2210::DataBuffer* spec = holder.Get();
    ASSERT_TRUE(spec->HasValue());
    const double* lines = spec->GetData();
    const int n = spec->GetValueCount();
    ASSERT_GT(n, 30);
    EXPECT_EQ(std::max_element(lines, lines + n) - lines, 25);  // 100 Hz on 4 Hz lines
    EXPECT_GT(unit->DataPacketsSent(), 0u);
}

}  // namespace
