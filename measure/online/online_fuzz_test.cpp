// Bounded random damage to what the online service reads: the saved-record
// stream of the packet queue (in memory and as packet files found at start),
// the actual-value stream's check, and the requests a client sends. Nothing
// crashes or overruns (the sanitizer builds watch), a damaged file gives only
// whole records, and the server still answers a sound client afterwards.
// Fixed seeds; K2_FUZZ_ITERATIONS sets more rounds.
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "measure/online/online_client_test_util.h"
#include "measure/online/online_listener_test_util.h"
#include "measure/online/online_protocol.h"
#include "measure/online/online_queue.h"
#include "measure/online/online_server.h"
#include "platform/base/log_test_util.h"
#include "testsupport/fuzz_rounds.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

Bytes record_stream(std::initializer_list<std::size_t> sizes) {
    Bytes out;
    std::uint8_t fill = 1;
    for (std::size_t n : sizes) {
        const Bytes r = online_testing::saved_record(n, fill++);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

class OnlineFuzzTest : public testsupport::TempDirTest {};

TEST_F(OnlineFuzzTest, DamagedRecordStreamsGiveOnlyWholeRecords) {
    const Bytes seed = record_stream({271, 300, 1000, 280});
    log_testing::MainLogCapture log;
    OnlineQueueSettings s;
    s.optimalPacket = 100000;
    s.memoryPackets = 1;
    s.filePackets = 4;
    s.reportingIntervalMs = 3600000;
    const std::wstring folder = P(L"queue");
    std::mt19937 rng(31);
    const int rounds = testsupport::fuzz_rounds(300);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const Bytes b = k2210::fuzzing::mutate(seed, rng);
        std::size_t count = 0;
        const std::size_t whole = online::whole_saved_records(b.data(), b.size(), &count);
        ASSERT_LE(whole, b.size());
        for (std::size_t pos = 0, k = 0; k < count; ++k) {
            ASSERT_LE(pos + online::kSavedRecordHeadSize, whole);
            const std::uint64_t len = online::saved_record_length(&b[pos]);
            ASSERT_NE(len, 0u);
            pos += static_cast<std::size_t>(len);
            ASSERT_LE(pos, whole);
        }
        // The same bytes as a packet file left from an earlier run.
        if (round % 4 != 0) continue;
        std::filesystem::create_directories(N("queue"));
        std::ofstream(N("queue/file.packet.3"), std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        OnlineQueue q(false, folder, s);
        std::vector<std::uint8_t> out;
        std::uint8_t empty = 0, lost = 0;
        q.Take(out, empty, lost);
        ASSERT_EQ(out.size(), whole);
        ASSERT_EQ(online::whole_saved_records(out.data(), out.size()), out.size());
        q.Release();
        ASSERT_NE(q.StatusLine().Find(L", ok"), -1);
    }
}

TEST_F(OnlineFuzzTest, DamagedActualStreamsAreCheckedWithoutOverrun) {
    // Not a valid actual-value stream by itself: the mutations reach every
    // branch of the check from its text block on.
    Bytes seed(online::kTextBlockSize, '0');
    seed[0] = '7';
    seed.resize(online::kTextBlockSize + 131 + 64, 0);
    log_testing::MainLogCapture log;
    std::mt19937 rng(32);
    const int rounds = testsupport::fuzz_rounds(2000);
    for (int round = 0; round < rounds; ++round) {
        const Bytes b = k2210::fuzzing::mutate(seed, rng);
        (void)OnlineServerFn::CheckConsistency(b.data(), b.size());
    }
}

// Damaged requests (bad signatures and check bytes, every command, id lists
// of any claimed length, cut and joined headers) end at worst their own
// connection; the next client is served.
TEST_F(OnlineFuzzTest, DamagedRequestsLeaveTheServerServing) {
    log_testing::MainLogCapture log;
    OnlineQueue queue(false, P(L"queue"), OnlineQueueSettings{});
    const Bytes r = online_testing::saved_record(400, 5);
    queue.Put(r.data(), static_cast<std::uint32_t>(r.size()));
    OnlineCellMap cells;
    online_listener_testing::QuietListener listener;
    listener.talon.assign(40, 1);
    OnlineServerEndpoint e;
    e.port = 0;
    {
        OnlineServer server(e, &queue, &cells, &listener);
        std::mt19937 rng(33);
        const int rounds = testsupport::fuzz_rounds(120);
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(round);
            Bytes request;
            const int headers = 1 + static_cast<int>(rng() % 3);
            for (int h = 0; h < headers; ++h) {
                online::PacketHeader p;
                p.SetSignature();
                p.bytes[online::kCommand] = static_cast<std::uint8_t>(rng() % 16);
                p.Set(online::kParamA, rng() % 4);
                p.Set(online::kParamB, rng() % 3 == 0 ? rng() : rng() % 4);
                p.Set(online::kParamC, rng() % 100);
                p.Seal();
                Bytes one(p.bytes, p.bytes + online::kHeaderSize);
                if (rng() % 2) one = k2210::fuzzing::mutate(one, rng);
                request.insert(request.end(), one.begin(), one.end());
                for (std::uint32_t i = rng() % 3; i > 0; --i) request.push_back(static_cast<std::uint8_t>(rng()));
            }
            const int fd = online_testing::connect_to(server.Port());
            ASSERT_GE(fd, 0);
            timeval tv{0, 200000};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            ::shutdown(fd, SHUT_WR);  // the server sees the end and closes its side
            std::uint8_t sink[4096];
            while (::recv(fd, sink, sizeof sink, 0) > 0) {
            }
            ::close(fd);
            if (round % 10 != 9) continue;
            const int good = online_testing::connect_to(server.Port());
            ASSERT_GE(good, 0);
            std::vector<std::uint8_t> payload;
            const online::PacketHeader a = online_testing::exchange(good, online::CMD_PING, 0, payload);
            EXPECT_TRUE(a.HasSignature());
            EXPECT_EQ(a.bytes[online::kResult], online::kResultOk);
            ::close(good);
        }
    }
}

}  // namespace
