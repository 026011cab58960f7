// Hostile clients on one port while a client on the other fetches every
// queued record: nothing is lost, duplicated or reordered, and threads and
// descriptors come back to where they started.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "measure/online/online_client_test_util.h"
#include "measure/online/online_listener_test_util.h"
#include "measure/online/online_protocol.h"
#include "measure/online/online_queue.h"
#include "measure/online/online_server.h"
#include "measure/thread_count_test_util.h"
#include "testsupport/temp_dir_test.h"

using namespace online;
using online_testing::connect_to;
using online_testing::read_all;

namespace {

int count_entries(const char* folder) {
    int n = 0;
    if (DIR* d = ::opendir(folder)) {
        while (::readdir(d) != nullptr) ++n;
        ::closedir(d);
    }
    return n;
}

}  // namespace

class OnlineLoadTest : public testsupport::TempDirTest {};

TEST_F(OnlineLoadTest, HostileClientsDoNotDisturbTheFetchingClient) {
    const int fdsBefore = count_entries("/proc/self/fd");
    const int threadsBefore = thread_count_testing::baseline_thread_count();
    {
        OnlineQueueSettings s;
        s.optimalPacket = 1 << 20;
        s.memoryPackets = 10;
        s.filePackets = 200;
        s.reportingIntervalMs = 3600000;
        OnlineQueue queue(false, N("queue").wstring(), s);
        online_listener_testing::QuietListener listener;
        OnlineCellMap cells;
        OnlineServerEndpoint e;
        e.port = 0;
        OnlineServer hostilePort(e, &queue, &cells, &listener);
        OnlineServer fetchPort(e, &queue, &cells, &listener);

        constexpr std::uint32_t kRecords = 3000;
        std::atomic<bool> producing{true};
        std::thread producer([&] {
            std::vector<std::uint8_t> r(300, 0xAB);
            for (std::uint32_t i = 0; i < kRecords; ++i) {
                const std::uint32_t len = 296, seq = i;
                std::memcpy(&r[0], &len, 4);
                std::memcpy(&r[4], &seq, 4);
                queue.Put(r.data(), 300);
                if (i % 10 == 9) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            producing = false;
        });
        std::atomic<bool> hostile{true};
        std::vector<std::thread> attackers;
        for (int k = 0; k < 8; ++k)
            attackers.emplace_back([&, k] {
                std::mt19937 rng(k);
                while (hostile) {
                    const int fd = connect_to(hostilePort.Port());
                    if (fd < 0) continue;
                    PacketHeader h;
                    for (auto& b : h.bytes) b = static_cast<std::uint8_t>(rng());
                    switch (rng() % 4) {
                        case 0: break;  // random bytes
                        case 1: h.SetSignature(); break;  // wrong check byte, mostly
                        case 2:
                            h.SetSignature();
                            h.bytes[kCommand] = static_cast<std::uint8_t>(15 + rng() % 200);
                            h.Seal();
                            break;
                        default:
                            h.SetSignature();
                            h.bytes[kCommand] = CMD_ONE_READING;
                            h.Set(kParamB, 0xFFFFFFFFu);
                            h.Seal();
                    }
                    ::send(fd, h.bytes, 1 + rng() % kHeaderSize, MSG_NOSIGNAL);  // cut headers too
                    ::close(fd);
                }
            });

        const int fd = connect_to(fetchPort.Port());
        ASSERT_GE(fd, 0);
        std::uint32_t next = 0;
        bool ordered = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (next < kRecords && std::chrono::steady_clock::now() < until) {
            PacketHeader h;
            h.SetSignature();
            h.bytes[kCommand] = CMD_SEND;
            h.Seal();
            ASSERT_EQ(::send(fd, h.bytes, kHeaderSize, MSG_NOSIGNAL), static_cast<ssize_t>(kHeaderSize));
            PacketHeader a;
            ASSERT_TRUE(read_all(fd, a.bytes, kHeaderSize));
            EXPECT_EQ(a.Get(kAnswer3), 0u);  // nothing lost
            std::vector<std::uint8_t> p(a.Get(kAnswer1));
            if (p.empty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            ASSERT_TRUE(read_all(fd, p.data(), p.size()));
            ASSERT_EQ(payload_crc(p), a.Get(kAnswer2));
            for (std::size_t at = 0; at + 8 <= p.size(); at += 300) {
                std::uint32_t seq = 0;
                std::memcpy(&seq, &p[at + 4], 4);
                if (seq != next) ordered = false;
                next = seq + 1;
            }
            h.bytes[kCommand] = CMD_ACK;
            h.Seal();
            ::send(fd, h.bytes, kHeaderSize, MSG_NOSIGNAL);
            ASSERT_TRUE(read_all(fd, a.bytes, kHeaderSize));
        }
        hostile = false;
        for (auto& t : attackers) t.join();
        producer.join();
        ::close(fd);
        EXPECT_TRUE(ordered);
        EXPECT_EQ(next, kRecords);
        EXPECT_EQ(queue.GetByteCount(), 0u);
        EXPECT_NE(queue.StatusLine().Find(L", ok"), -1);
    }
    EXPECT_EQ(count_entries("/proc/self/fd"), fdsBefore);
    EXPECT_EQ(thread_count_testing::settled_thread_count(threadsBefore), threadsBefore);
}
