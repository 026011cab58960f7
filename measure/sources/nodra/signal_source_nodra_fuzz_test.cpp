// A networked unit whose packets arrive damaged: each round one discovery
// answer, command answer or data packet of the simulated unit is mutated.
// Connecting, setting up and streaming then succeed or fail, never crash,
// overrun (the sanitizers watch) or size a buffer from a damaged length word;
// every block handed on is a whole one. K2_FUZZ_SECONDS sets the time; a
// round whose damage stalls the link waits for the source's own time-outs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>

#include "testsupport/byte_mutator.h"
#include "measure/sources/nodra/nodra_test_util.h"
#include "platform/base/log_test_util.h"

namespace {

using nodra_testing::NodraTest;

TEST_F(NodraTest, DamagedPacketsOfTheUnitFailOrPlayCleanly) {
    log_testing::MainLogCapture log;  // the damage is logged, not printed
    struct Damage {
        std::mutex lock;
        std::mt19937 rng{2024};
        std::atomic<int> countdown{-1};  // packets before the damaged one; -1: none
    };
    auto damage = std::make_shared<Damage>();
    auto cfg = nodra_testing::unit_config();
    cfg.realTimeFactor = 0;
    cfg.tamper = [damage](std::vector<std::uint8_t>& packet) {
        if (damage->countdown.fetch_sub(1) != 0) return;
        std::lock_guard guard(damage->lock);
        packet = k2210::fuzzing::mutate(packet, damage->rng);
    };
    StartUnit(cfg);
    k2210::fuzzing::watch_allocations();
    std::mt19937 pick(99);
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(k2210::fuzzing::fuzz_seconds());
    int rounds = 0;
    while (std::chrono::steady_clock::now() < end || rounds < 3) {
        ++rounds;
        damage->countdown = static_cast<int>(pick() % 10);
        auto source = MakeSource();
        if (ConnectWithin(*source, 0.5) && source->SetTiming(FourChannels()) && source->Setup() &&
            source->StartTransfer(0)) {
            for (int i = 0; i < 2; ++i) {
                const std::uint8_t* data = nullptr;
                std::uint32_t length = 0;
                if (!source->ReadBlock(data, length)) break;
                EXPECT_EQ(length, source->BlockLength());
            }
            source->StopTransfer();
        }
        source->Disconnect();
        EXPECT_FALSE(source->HasSocket());
        NodraPoolHolder::Of(instrument()).ResetNodraDevice(nodra_testing::kSerial);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GE(rounds, 3);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
