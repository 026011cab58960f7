// The fixture the engine tests share: math boards, engines on a 100 Hz sine
// of 1 mm/s RMS, buffers the test keeps. Test code only (GoogleTest).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "testsupport/wait_until.h"

namespace engine_testing {

// The shared polling wait, under the name the engine tests use.
using testsupport::wait_until;

// Runs a started engine until `done` holds (a value arrived); false when the
// engine's thread ended or `seconds` passed first. The engine keeps running.
inline bool run_until(MeasEngine& e, const std::function<bool()>& done, double seconds) {
    wait_until([&] { return done() || !e.IsThreadAlive(); }, seconds);
    return done();
}

// Until the engine's thread has ended or `seconds` pass; whether it ended.
inline bool wait_end(MeasEngine& e, double seconds) {
    return wait_until([&] { return !e.IsThreadAlive(); }, seconds);
}

// The buffer holds a value, read under its lock.
inline bool has_value(k2210::DataBuffer& b) {
    std::lock_guard g(b.GetLock());
    return b.HasValue();
}

// The instrument table of a test: `boards` math boards with velocity sensors
// of 100 mV per mm/s, unpaced playback; restored afterwards.
class EngineFixture : public board_table_testing::BoardTableTest {
protected:
    // groups: boards measured together (positions = boards / groups).
    void Prepare(int boards, int groups = 0) { prepare_math_boards(boards, groups); }
    void SetUp() override {
        BoardTableTest::SetUp();
        // The engine build's blocks have fixed names: this process keeps its own.
        setenv("K2_SHM_NAMESPACE", ("k2engine" + std::to_string(getpid())).c_str(), 1);
    }
    void TearDown() override {
        unsetenv("K2_SHM_NAMESPACE");
        BoardTableTest::TearDown();
    }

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

    static bool WaitEnd(MeasEngine& e, double seconds) { return wait_end(e, seconds); }

    std::vector<std::unique_ptr<k2210::DataBufferHolder>> holders;
};

}  // namespace engine_testing
