// A generator board measured through the whole road: the board table names
// the generator file, the source registry makes the board's source, and the
// engine's frame assembly, header check, decoding and processing run on its
// frames as on the measuring unit's.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/sensors/speed_source.h"
#include "core/units/unit.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/meas_engine.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"

namespace {

using engine_testing::coef_folder;

}  // namespace

class GeneratorRoad : public board_table_testing::BoardTableTest {};

TEST_F(GeneratorRoad, GeneratorBoardMeasuresItsSine) {
    const auto work = std::filesystem::path(::testing::TempDir()) / ("k2_generator_road_" + std::to_string(::getpid()));
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    init_paths(work.wstring());
    std::filesystem::create_directories(std::filesystem::path(generator_dir()));
    // 1 mm/s RMS on a 100 mV per mm/s sensor: a 100 Hz sine of 141.42 mV peak.
    std::ofstream(std::filesystem::path(generator_dir()) / "road.json")
        << R"({"AC1":{"type":"sine","ampl":141.4213562373095,"freq":100},"DC1":{"type":"dc","value":500}})";

    Instrument& table = instrument();
    table.InitCnt(1, 1);
    table.boards[0].SetGenerator(L"road.json");
    table.boards[0].runMode = 0;
    table.boards[0].working = MeasSettingsBlock{};
    k2210::Sensor& sensor = table.boards[0].measPlace.sensors[0];
    sensor.sensitivity = 100.0f;
    sensor.unit = k2210::units::MmPerS;
    sensor.icp = 0;

    k2210::DataBufferHolder holder;
    holder.Create(k2210::make_overall_definition(0), 1);
    {
        MeasEngine e;
        e.SetCoefFolder(coef_folder());
        std::vector<CString> errors;
        ASSERT_TRUE(e.Open(errors, L"test"));
        std::int32_t status = -1;
        ASSERT_TRUE(e.AddMeas(holder.Get(), &status, errors)) << (errors.empty() ? CString() : errors.back()).GetString();
        ASSERT_TRUE(e.EndInitialisation(errors));
        ASSERT_TRUE(e.Start());
        auto* value = dynamic_cast<k2210::DataBufferStatic*>(holder.Get());
        ASSERT_NE(value, nullptr);
        engine_testing::run_until(e, [&] { return value->HasValue(); }, 60.0);
        e.Stop(0, false);
        EXPECT_EQ(e.Moduls()[0]->Status()->ErrorCode(), 0);
        ASSERT_TRUE(value->HasValue());
        EXPECT_NEAR(value->GetValue(0), 1.0, 6e-3);
    }
    std::filesystem::remove_all(work);
}

// A board whose tacho drives its binary input, named as the measuring place's speed source:
// the spectrum's header carries the 25 Hz the tacho pulses give.
TEST_F(GeneratorRoad, TachoOnTheBinaryInputGivesTheSpectrumItsSpeed) {
    const auto work = std::filesystem::path(::testing::TempDir()) / ("k2_generator_tacho_" + std::to_string(::getpid()));
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    init_paths(work.wstring());
    std::filesystem::create_directories(std::filesystem::path(generator_dir()));
    std::ofstream(std::filesystem::path(generator_dir()) / "tacho.json")
        << R"({"AC1":{"type":"sine","ampl":141.4213562373095,"freq":100},)"
        << R"("TACHO":{"type":"square","ampl":5000,"freq":25}})";

    Instrument& table = instrument();
    table.InitCnt(1, 1);
    table.boards[0].SetGenerator(L"tacho.json");
    table.boards[0].runMode = 0;
    table.boards[0].working = MeasSettingsBlock{};
    k2210::Sensor& sensor = table.boards[0].measPlace.sensors[0];
    sensor.sensitivity = 100.0f;
    sensor.unit = k2210::units::MmPerS;
    sensor.icp = 0;
    table.boards[0].measPlace.tacho.trigThreshold = 2.5f;
    table.boards[0].measPlace.tacho.trigEdge = 0;
    table.boards[0].measPlace.speedSource = std::make_unique<k2210::SpeedSourceTachoParam>();
    table.boards[0].measPlace.saveStreamSpeed = 1;

    k2210::DataBufferHolder holder;
    holder.Create(k2210::make_spectrum_definition(400, 800.0f), 1);
    {
        MeasEngine e;
        e.SetCoefFolder(coef_folder());
        std::vector<CString> errors;
        ASSERT_TRUE(e.Open(errors, L"test"));
        std::int32_t status = -1;
        ASSERT_TRUE(e.AddMeas(holder.Get(), &status, errors)) << (errors.empty() ? CString() : errors.back()).GetString();
        ASSERT_TRUE(e.EndInitialisation(errors));
        ASSERT_TRUE(e.Start());
        k2210::DataBuffer* spectrum = holder.Get();
        engine_testing::run_until(e, [&] { return engine_testing::has_value(*spectrum); }, 60.0);
        e.Stop(0, false);
        ASSERT_TRUE(spectrum->HasValue());
        EXPECT_NEAR(spectrum->GetHeader().GetSpeed(), 25.0, 0.05);
    }
    std::filesystem::remove_all(work);
}
