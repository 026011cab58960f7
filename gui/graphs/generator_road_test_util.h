// The measuring road on a generator board for the graph tests: AC1 plays a
// 100 Hz sine of 1 mm/s RMS plus a 300 Hz sine of 0.5 mm/s RMS (100 mV per
// mm/s sensor), the pulse input a 25 Hz square; the engine fills a spectrum
// buffer of 3 200 lines up to 800 Hz (0.25 Hz a line) and a time buffer.
// Test code only (GoogleTest).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "core/buffers/buffer_factory.h"
#include "core/defs/definition_builders.h"
#include "core/sensors/speed_source.h"
#include "core/units/unit.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/meas_engine.h"
#include "platform/paths/app_paths.h"

namespace graph_testing {

class GeneratorRoadFixture : public engine_testing::EngineFixture {
protected:
    static constexpr double kSine1Hz = 100.0, kSine1Rms = 1.0;
    static constexpr double kSine2Hz = 300.0, kSine2Rms = 0.5;
    static constexpr double kTachoHz = 25.0;
    static constexpr int kLines = 3200;
    static constexpr float kFmax = 800.0f;

    void SetUp() override {
        EngineFixture::SetUp();
        work_ = std::filesystem::path(::testing::TempDir()) / ("k2_graph_road_" + std::to_string(::getpid()));
        std::filesystem::remove_all(work_);
        std::filesystem::create_directories(work_);
        init_paths(work_.wstring());
        std::filesystem::create_directories(std::filesystem::path(generator_dir()));
        // Peak millivolts: RMS x sqrt(2) x 100 mV per mm/s.
        std::ofstream(std::filesystem::path(generator_dir()) / "road.json")
            << R"({"AC1":{"type":"sum","generators":[)"
            << R"({"type":"sine","ampl":141.4213562373095,"freq":100},)"
            << R"({"type":"sine","ampl":70.71067811865476,"freq":300}]},)"
            << R"("TACHO":{"type":"square","ampl":5000,"freq":25}})";
        Instrument& table = instrument();
        table.InitCnt(1, 1);
        table.boards[0].SetGenerator(L"road.json");
        table.boards[0].runMode = 0;
        table.boards[0].working = MeasSettingsBlock{};
        k2210::Sensor& sensor = table.boards[0].measPlace.sensors[0];
        sensor.sensitivity = 100.0f;
        sensor.unit = k2210::units::MmPerS;
        sensor.icp = 0;
        k2210::TachoSensor& tacho = table.boards[0].measPlace.tacho;
        tacho.trigThreshold = 2.5f;
        tacho.trigEdge = 0;
        // The speed of the board's own pulse input, as a measuring place names it.
        table.boards[0].measPlace.speedSource = std::make_unique<k2210::SpeedSourceTachoParam>();
        table.boards[0].measPlace.saveStreamSpeed = 1;
    }
    void TearDown() override {
        std::filesystem::remove_all(work_);
        EngineFixture::TearDown();
    }

    // Measures the spectrum (and the time block, when asked) once; false with
    // the reason added to the test's failures.
    bool Measure(bool withTime = true) {
        spectrum = Buffer(k2210::make_spectrum_definition(kLines, kFmax), 1);
        if (withTime) time = Buffer(k2210::make_waveform_definition(4096, 1000.0f), 2);
        MeasEngine e;
        e.SetCoefFolder(engine_testing::coef_folder());
        std::vector<CString> errors;
        if (!e.Open(errors, L"graphs")) {
            ADD_FAILURE() << "engine did not open";
            return false;
        }
        for (k2210::DataBuffer* b : {spectrum, time}) {
            if (b == nullptr) continue;
            std::int32_t status = -1;
            if (!e.AddMeas(b, &status, errors)) {
                ADD_FAILURE() << "measurement refused: " << (errors.empty() ? CString() : errors.back()).GetString();
                return false;
            }
        }
        if (!e.EndInitialisation(errors) || !e.Start()) {
            ADD_FAILURE() << "engine did not start";
            return false;
        }
        const bool done = engine_testing::run_until(
            e, [&] { return engine_testing::has_value(*spectrum) && (time == nullptr || engine_testing::has_value(*time)); },
            120.0);
        e.Stop(0, false);
        if (!done) {
            ADD_FAILURE() << "no result from the generator board";
            return false;
        }
        return true;
    }

    k2210::DataBuffer* spectrum = nullptr;
    k2210::DataBuffer* time = nullptr;

private:
    std::filesystem::path work_;
};

}  // namespace graph_testing
