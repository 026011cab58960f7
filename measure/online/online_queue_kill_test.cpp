// A data logger's queue killed at random points while it writes: at the
// next start every packet handed to a client holds whole, intact records
// only.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "measure/online/online_client_test_util.h"
#include "measure/online/online_protocol.h"
#include "measure/online/online_queue.h"
#include "platform/base/log_test_util.h"
#include "testsupport/temp_dir_test.h"
#include "testsupport/wait_until.h"

namespace {

class OnlineQueueKillTest : public testsupport::TempDirTest {};

// Every byte of a record's text block and data is its fill byte.
bool record_intact(const std::uint8_t* r, std::size_t n) {
    const std::uint8_t fill = r[4];
    for (std::size_t i = 4; i < 132; ++i)
        if (r[i] != fill) return false;
    for (std::size_t i = online::kSavedRecordHeadSize; i < n; ++i)
        if (r[i] != fill) return false;
    return true;
}

TEST_F(OnlineQueueKillTest, KilledWritersLeaveOnlyWholeRecords) {
    const std::wstring folder = P(L"queue");
    OnlineQueueSettings s;
    s.optimalPacket = 4000000;
    s.memoryPackets = 0;
    s.filePackets = 16;  // at most 64 MB on the disk
    s.reportingIntervalMs = 3600000;
    log_testing::MainLogCapture log;
    std::mt19937 rng(4711);
    std::size_t records = 0;
    // Large records made beforehand: the writer spends its time writing.
    std::vector<std::vector<std::uint8_t>> recs;
    for (std::uint8_t i = 1; i <= 4; ++i) recs.push_back(online_testing::saved_record(1500000u * i, i));
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            OnlineQueue q(true, folder, s);
            for (std::size_t i = 0;; ++i) {
                const auto& rec = recs[i % recs.size()];
                q.Put(rec.data(), static_cast<std::uint32_t>(rec.size()));
            }
        }
        // Killed at a random point once the writing has begun.
        testsupport::wait_until([&] { return std::filesystem::exists(N("queue/file.packet.0")); }, 10.0,
                                std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 60000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        OnlineQueue q(true, folder, s);
        for (int packet = 0; packet < 100; ++packet) {
            std::vector<std::uint8_t> out;
            std::uint8_t empty = 0, lost = 0;
            q.Take(out, empty, lost);
            if (out.empty()) break;
            std::size_t count = 0;
            ASSERT_EQ(online::whole_saved_records(out.data(), out.size(), &count), out.size());
            for (std::size_t pos = 0; pos < out.size();) {
                const std::size_t len = static_cast<std::size_t>(online::saved_record_length(&out[pos]));
                ASSERT_TRUE(record_intact(&out[pos], len));
                pos += len;
            }
            records += count;
            q.Release();
        }
    }
    EXPECT_GT(records, 0u);
}

}  // namespace
