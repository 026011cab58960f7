// The fixture the engine tests share: math boards, engines on a 100 Hz sine
// of 1 mm/s RMS, buffers the test keeps. Test code only (GoogleTest).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace engine_testing {

// The instrument table of a test: `boards` math boards with velocity sensors
// of 100 mV per mm/s, unpaced playback; restored afterwards.
class EngineFixture : public ::testing::Test {
protected:
    // groups: boards measured together (positions = boards / groups).
    void Prepare(int boards, int groups = 0) { prepare_math_boards(boards, groups); }
    void SetUp() override {
        // The engine build's blocks have fixed names: this process keeps its own.
        setenv("K2_SHM_NAMESPACE", ("k2engine" + std::to_string(getpid())).c_str(), 1);
        savedPlaySpeed_ = instrument_globals().recPlaySpeed;
        savedBoards_ = instrument().boardCount;
        savedGroups_ = instrument().groupCount;
    }
    void TearDown() override {
        unsetenv("K2_SHM_NAMESPACE");
        instrument_globals().recPlaySpeed = savedPlaySpeed_;
        instrument().InitCnt(savedGroups_ > 0 ? savedGroups_ : 1, savedBoards_ > 0 ? savedBoards_ : 1);
    }
    std::int32_t savedPlaySpeed_ = 0;
    int savedBoards_ = 1, savedGroups_ = 1;

    // An engine whose boards play a 100 Hz sine of 1 mm/s RMS.
    std::unique_ptr<MeasEngine> MakeEngine() {
        auto e = std::make_unique<MeasEngine>();
        e->SetCoefFolder(coef_folder());
        e->SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
            return std::make_unique<SineSource>(100.0, 100.0);
        });
        return e;
    }

    k2210::DataBuffer* Buffer(const k2210::DataCellTypeParam& def, std::uint32_t id) {
        holders.push_back(std::make_unique<k2210::DataBufferHolder>());
        holders.back()->Create(def, id);
        return holders.back()->Get();
    }

    static bool WaitEnd(MeasEngine& e, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (e.IsThreadAlive() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !e.IsThreadAlive();
    }

    std::vector<std::unique_ptr<k2210::DataBufferHolder>> holders;
};

}  // namespace engine_testing
