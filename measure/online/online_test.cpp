#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/buffers/stat_accumulator.h"
#include "core/buffers/result_record_test_util.h"
#include "core/defs/definition_builders.h"
#include "core/records/cell_record.h"
#include "core/units/unit.h"
#include "host/file_io.h"
#include "core/buffers/binary_buffer.h"
#include "measure/online/online_binary_processor.h"
#include "measure/online/online_client_test_util.h"
#include "measure/online/online_config.h"
#include "platform/base/log_test_util.h"
#include "platform/paths/app_paths.h"
#include "measure/online/online_interface.h"
#include "measure/online/online_listener_test_util.h"
#include "measure/online/online_protocol.h"
#include "measure/online/online_queue.h"
#include "measure/online/online_regulator.h"
#include "measure/online/online_server.h"
#include "measure/online/online_time.h"
#include "measure/online/raw_file.h"
#include "measure/processors/processor_orders.h"
#include "measure/processors/processor_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace fs = std::filesystem;
using namespace online;

namespace {

OnlineQueueSettings small_settings(std::uint32_t optimal = 1000) {
    OnlineQueueSettings s;
    s.optimalPacket = optimal;
    s.memoryPackets = 4;
    s.filePackets = 8;
    s.reportingIntervalMs = 3600000;
    return s;
}

// A blocking loopback client.
class Client {
public:
    explicit Client(std::uint16_t port, const char* from = nullptr) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &local.sin_addr);
            ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        timeval tv{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~Client() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Connected() const { return connected_; }
    void SendRaw(const void* p, std::size_t n) { ::send(fd_, p, n, MSG_NOSIGNAL); }
    PacketHeader Request(std::uint8_t cmd, std::uint32_t a = 0, std::uint32_t b = 0, std::uint32_t c = 0) {
        PacketHeader h;
        h.SetSignature();
        h.bytes[kCommand] = cmd;
        h.Set(kParamA, a);
        h.Set(kParamB, b);
        h.Set(kParamC, c);
        h.Seal();
        return h;
    }
    // False when the connection ended before 32 bytes came.
    bool ReadAnswer(PacketHeader& h, std::vector<std::uint8_t>* payload = nullptr) {
        if (!ReadAll(h.bytes, kHeaderSize)) return false;
        if (payload) {
            payload->assign(h.Get(kAnswer1), 0);
            if (!payload->empty() && !ReadAll(payload->data(), payload->size())) return false;
        }
        return true;
    }
    bool ReadAll(std::uint8_t* p, std::size_t n) { return online_testing::read_all(fd_, p, n); }
    // What a read answers once the server is done with the connection: 0 for
    // the end of the stream, else -errno (or 1 for a byte).
    int ReadEnd() {
        std::uint8_t b = 0;
        const ssize_t r = ::recv(fd_, &b, 1, 0);
        return r < 0 ? -errno : static_cast<int>(r);
    }
    // Sends `n` bytes and ends the connection with a reset.
    void SendAndReset(const void* p, std::size_t n) {
        SendRaw(p, n);
        const linger hard{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(fd_);
        fd_ = -1;
    }
    PacketHeader Exchange(std::uint8_t cmd, std::vector<std::uint8_t>* payload = nullptr, std::uint32_t a = 0) {
        PacketHeader h = Request(cmd, a);
        SendRaw(h.bytes, kHeaderSize);
        PacketHeader answer;
        EXPECT_TRUE(ReadAnswer(answer, payload));
        return answer;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

class NullListener : public online_listener_testing::QuietListener {
public:
    void OneReading(const std::vector<std::uint32_t>& ids) override { lastIds = ids; ++calls; }
    void Button(std::uint32_t, const std::vector<std::uint32_t>&, std::uint64_t until) override { lastUntil = until; }
    void ButtonAll(std::uint32_t, std::uint64_t until) override { lastUntil = until; }
    void Speed(std::uint32_t, double hz) override { lastSpeed = hz; ++speedCalls; }
    std::vector<std::uint32_t> lastIds;
    std::atomic<int> calls{0};
    std::uint64_t lastUntil = 0;
    double lastSpeed = 0.0;
    std::atomic<int> speedCalls{0};
};

}  // namespace

// ---------------------------------------------------------------- protocol

TEST(OnlineProtocol, CheckByteAndCrcMatchTheReferences) {
    PacketHeader h;
    h.SetSignature();
    h.bytes[kCommand] = CMD_PING;
    h.Seal();
    std::uint8_t x = 0;
    for (int i = 0; i < 31; ++i) x ^= h.bytes[i];
    EXPECT_EQ(h.bytes[kCheck], x);
    EXPECT_TRUE(h.IsIntact());
    const std::string text = "123456789";
    EXPECT_EQ(payload_crc(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0xCBF43926u);
    EXPECT_EQ(payload_crc(nullptr, 0), 0u);
}

// ---------------------------------------------------------------- raw file

class RawFileTest : public testsupport::TempDirTest {};

TEST_F(RawFileTest, FailuresReturnFalseAndLeaveTheFileClosed) {
    RawFile f;
    EXPECT_TRUE(f.Close());
    const CString path((N("") / "a.bin").wstring().c_str());
    ASSERT_TRUE(f.Open(path, rawfile::kRead | rawfile::kWrite, rawfile::kShareRead, rawfile::kCreateAlways));
    ASSERT_TRUE(f.Write("abcd", 4));
    ASSERT_TRUE(f.Seek(0, rawfile::kBegin));
    char buf[8] = {};
    EXPECT_TRUE(f.Read(buf, 4));
    EXPECT_FALSE(f.Read(buf, 1));  // end of file: false, no error
    const CString bad((N("") / "missing" / "x.bin").wstring().c_str());
    EXPECT_FALSE(f.Open(bad, rawfile::kRead, rawfile::kShareRead, rawfile::kOpenExisting));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Path(), path);
}

// ---------------------------------------------------------------- config

class OnlineConfigTest : public testsupport::TempDirTest {};

TEST_F(OnlineConfigTest, RegulatorGroupsTakeTheFirstMatchingSection) {
    const fs::path cfg = N("") / "online.cfg";
    std::ofstream(cfg) << "[Queue]\nuse queue=2\noptimal packet=1000\n[Regulator]\nlog=1\nadaptive=yes\n"
                          "statics interval save=60\n[Server]\nport 1=70000\nport 2=4000\n";
    OnlineQueueCfg c;
    c.SetDefaults(cfg.wstring());
    EXPECT_EQ(c.useQueue, 2);
    EXPECT_TRUE(c.IsEnabled(false));
    EXPECT_EQ(c.optimalPacket, 1000);
    EXPECT_EQ(c.defaults.log, 1);
    EXPECT_TRUE(c.defaults.adaptive);  // "yes" does not parse
    EXPECT_EQ(c.defaults.staticsIntervalSave, 60);
    EXPECT_EQ(c.firstPort, 37161);  // out of range: the default, not a wrapped port
    EXPECT_EQ(c.secondPort, 4000);
    c.useQueue = 1;
    EXPECT_FALSE(c.IsEnabled(false));
    EXPECT_TRUE(c.IsEnabled(true));

    const fs::path reg = N("") / "regulators_p.cfg";
    std::ofstream(reg) << "[3,5]\nlog=4\n[5]\nlog=7\n[x]\nlog=9\n";
    c.loadIds(reg.wstring());
    ASSERT_EQ(c.groups.size(), 3u);
    EXPECT_EQ(c.FindSettings(5).log, 4);
    EXPECT_EQ(c.FindSettings(3).staticsIntervalSave, 60);  // from online.cfg
    EXPECT_EQ(c.FindSettings(0).log, 9);                   // a section without a number is id 0
    EXPECT_EQ(c.FindSettings(42).log, 1);
    c.loadIds((N("") / "none.cfg").wstring());
    EXPECT_TRUE(c.groups.empty());
}

// ---------------------------------------------------------------- queue

class OnlineQueueTest : public testsupport::TempDirTest {
protected:
    std::wstring Folder() const { return (N("") / "queue").wstring(); }
};

TEST_F(OnlineQueueTest, DataLoggerPacketsSurviveARestartInOrder) {
    {
        OnlineQueue q(true, Folder(), small_settings(700));
        for (int i = 0; i < 10; ++i) {
            const std::vector<std::uint8_t> r = online_testing::saved_record(300, static_cast<std::uint8_t>(i));
            q.Put(r.data(), static_cast<std::uint32_t>(r.size()));
        }
    }
    OnlineQueue q(true, Folder(), small_settings(700));
    std::vector<std::uint8_t> got;
    for (int i = 0; i < 10; i += 2) {
        std::vector<std::uint8_t> out;
        std::uint8_t empty = 0, lost = 0;
        q.Take(out, empty, lost);
        got.insert(got.end(), out.begin(), out.end());
        q.Release();
    }
    ASSERT_EQ(got.size(), 3000u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i * 300 + 300 - 1], i);
    EXPECT_NE(q.StatusLine().Find(L", ok"), -1);
}

TEST_F(OnlineQueueTest, LeftoverFilesAreRenumberedAndJunkIsDeleted) {
    fs::create_directories(Folder());
    const std::vector<std::uint8_t> seven = online_testing::saved_record(280, 7);
    const std::vector<std::uint8_t> three = online_testing::saved_record(290, 3);
    auto put = [&](const char* name, const std::vector<std::uint8_t>& b) {
        std::ofstream(N("") / "queue" / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                                      static_cast<std::streamsize>(b.size()));
    };
    put("file.packet.7", seven);
    put("file.packet.3", three);
    std::ofstream(N("") / "queue" / "file.packet.9");  // empty
    std::ofstream(N("") / "queue" / "junk") << "x";
    std::ofstream(N("") / "queue" / "file.packet.12") << "no record";
    OnlineQueue q(false, Folder(), small_settings());
    EXPECT_FALSE(fs::exists(N("") / "queue" / "junk"));
    EXPECT_FALSE(fs::exists(N("") / "queue" / "file.packet.9"));
    EXPECT_FALSE(fs::exists(N("") / "queue" / "file.packet.12"));
    EXPECT_TRUE(fs::exists(N("") / "queue" / "file.packet.0"));
    EXPECT_TRUE(fs::exists(N("") / "queue" / "file.packet.1"));
    std::vector<std::uint8_t> out;
    std::uint8_t empty = 0, lost = 0;
    q.Take(out, empty, lost);
    EXPECT_EQ(out, three);
    q.Release();
    q.Take(out, empty, lost);
    EXPECT_EQ(out, seven);
}

// A packet file whose last record was cut (the writer was killed) is queued
// with its whole records only; the cut is logged.
TEST_F(OnlineQueueTest, ATornLastRecordIsCutAtAdoption) {
    fs::create_directories(Folder());
    std::vector<std::uint8_t> file;
    for (std::uint8_t i = 1; i <= 3; ++i) {
        const std::vector<std::uint8_t> r = online_testing::saved_record(271 + 40 * i, i);
        file.insert(file.end(), r.begin(), r.end());
    }
    const std::size_t whole = file.size();
    const std::vector<std::uint8_t> torn = online_testing::saved_record(1000, 4);
    for (const std::size_t keep : {std::size_t{2}, std::size_t{100}, std::size_t{271}, std::size_t{999}}) {
        SCOPED_TRACE(keep);
        std::vector<std::uint8_t> bytes = file;
        bytes.insert(bytes.end(), torn.begin(), torn.begin() + static_cast<std::ptrdiff_t>(keep));
        std::ofstream(N("") / "queue" / "file.packet.5", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        log_testing::MainLogCapture log;
        {
            OnlineQueue q(false, Folder(), small_settings());
            std::vector<std::uint8_t> out;
            std::uint8_t empty = 0, lost = 0;
            q.Take(out, empty, lost);
            EXPECT_EQ(out, file);
            std::size_t count = 0;
            EXPECT_EQ(online::whole_saved_records(out.data(), out.size(), &count), out.size());
            EXPECT_EQ(count, 3u);
            q.Release();
        }
        bool logged = false;
        for (const std::string& t : log.Texts()) logged |= t.find("cut to " + std::to_string(whole)) != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

TEST_F(OnlineQueueTest, LossIsReportedOnceAndRandomStepsKeepTheBooks) {
    OnlineQueueSettings s = small_settings(100);
    s.memoryPackets = 1;
    s.filePackets = 1;
    OnlineQueue q(false, Folder(), s);
    const std::vector<std::uint8_t> r(60, 1);
    // A memory packet, then the one file packet takes two records while
    // below the optimal size; the fourth record finds no packet.
    for (int i = 0; i < 4; ++i) q.Put(r.data(), 60);
    std::vector<std::uint8_t> out;
    std::uint8_t empty = 0, lost = 0;
    q.Take(out, empty, lost);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(out.size(), 60u);
    q.Take(out, empty, lost);
    EXPECT_EQ(lost, 0);
    q.Release();
    const std::vector<std::uint8_t> big(100, 2);  // optimal size: a file packet
    q.Put(big.data(), 100);
    std::mt19937 rng(5);
    for (int i = 0; i < 10000; ++i) {
        switch (rng() % 3) {
            case 0: q.Put(big.data(), 1 + rng() % 100); break;
            case 1: q.Take(out, empty, lost); break;
            default: q.Release(); break;
        }
    }
    EXPECT_NE(q.StatusLine().Find(L", ok"), -1) << q.StatusLine().GetString();
}

// The run's queue lives with its online interface: clients fetching on both
// ports and a cell saving readings are still at work when the interface
// ends, and every one of them is gone before the queue (the sanitizer build
// sees any use of a deleted queue).
TEST_F(OnlineQueueTest, TheInterfaceEndsTheQueueAfterItsUsers) {
    init_paths(N("work").wstring());
    online_config() = OnlineQueueCfg();
    online_config().firstPort = online_config().secondPort = 0;  // free ports: tests run side by side
    k2210::CellRecord node;
    k2210::MakeDefaultMeasCell(node);
    node.id = 12;
    node.payload.measurement.definition.type = k2210::DataTypeStat;
    auto buffer = k2210::create_cell_buffer(&node, nullptr);
    ASSERT_NE(buffer, nullptr);
    for (int round = 0; round < 5; ++round) {
        auto online = std::make_unique<OnlineInterface>(L"p", false, Folder(), small_settings(400));
        OnlineCellRecord record;
        record.paramsFromScript = true;
        record.allReadings = true;
        OnlineCell* cell = online->AddCell(buffer.get(), nullptr, CString(L"q"), record,
                                           [](std::vector<std::complex<double>>& v) { v = {{1.0, 0.0}}; });
        ASSERT_NE(cell, nullptr);
        online->CreateServers(10);
        std::atomic<bool> run{true};
        auto client = [&run](std::uint16_t port) {
            while (run) {
                const int fd = online_testing::connect_to(port);
                if (fd < 0) continue;
                std::vector<std::uint8_t> payload;
                for (int k = 0; k < 20 && run; ++k) {
                    online_testing::exchange(fd, CMD_SEND, 0, payload);
                    online_testing::exchange(fd, CMD_ACK, 0, payload);
                    online_testing::exchange(fd, CMD_SIZE, 0, payload);
                }
                ::close(fd);
            }
        };
        std::thread a(client, online->FirstPort()), b(client, online->SecondPort());
        std::thread saver([&] {
            std::int64_t t = 130000000000000000ll;
            while (run) {
                k2210::RecordHeader& h = buffer->GetHeader();
                t += 10000000ll;
                h.Set<std::uint64_t>(k2210::RecordHeader::kTime, static_cast<std::uint64_t>(t));
                h.Set<std::uint64_t>(k2210::RecordHeader::kSecondTime, static_cast<std::uint64_t>(t));
                h.Set<std::int32_t>(k2210::RecordHeader::kCellId, 12);
                h.Set<std::int32_t>(k2210::RecordHeader::kAverages, 1);
                h.Set<std::int32_t>(k2210::RecordHeader::kValueCount, 1);
                h.Set<std::uint32_t>(k2210::RecordHeader::kStatus, 0);
                cell->CheckSaving();
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // The measuring thread stops before its cell goes, as the engine's does.
        run = false;
        saver.join();
        online.reset();
        a.join();
        b.join();
        EXPECT_EQ(OnlineQueue::LiveCount(), 0);
    }
    online_config() = OnlineQueueCfg();
}

// ---------------------------------------------------------------- server

class OnlineServerTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        testsupport::TempDirTest::SetUp();
        queue = std::make_unique<OnlineQueue>(false, (N("") / "queue").wstring(), small_settings());
        OnlineServerEndpoint e;
        e.port = 0;
        server = std::make_unique<OnlineServer>(e, queue.get(), &cells, &listener);
        OnlineServerEndpoint e2;
        e2.port = 0;
        e2.allowedPeers = {"127.0.0.1"};
        second = std::make_unique<OnlineServer>(e2, queue.get(), &cells, &listener);
    }
    void TearDown() override {
        server.reset();
        second.reset();
        queue.reset();
        testsupport::TempDirTest::TearDown();
    }
    std::unique_ptr<OnlineQueue> queue;
    OnlineCellMap cells;
    NullListener listener;
    std::unique_ptr<OnlineServer> server, second;
};

TEST_F(OnlineServerTest, HeaderErrorsAreAnsweredAndTheLinkStaysOpen) {
    Client c(server->Port());
    ASSERT_TRUE(c.Connected());
    PacketHeader ping = c.Request(CMD_PING);
    for (int i = 19; i < 31; ++i) ping.bytes[i] = static_cast<std::uint8_t>(i * 7);
    ping.Seal();
    c.SendRaw(ping.bytes, kHeaderSize);
    PacketHeader a;
    ASSERT_TRUE(c.ReadAnswer(a));
    EXPECT_EQ(a.bytes[kResult], 0);
    EXPECT_TRUE(a.IsIntact());
    EXPECT_EQ(0, std::memcmp(a.bytes + 19, ping.bytes + 19, 12));

    struct Case {
        const char* name;
        std::function<void(PacketHeader&)> spoil;
        std::uint8_t result;
    };
    const Case cases[] = {
        {"check byte", [](PacketHeader& h) { h.bytes[kCheck] ^= 0xFF; }, kResultCheck},
        {"signature", [](PacketHeader& h) { h.bytes[0] = 'X'; h.Seal(); }, kResultSignature},
        {"command 15", [](PacketHeader& h) { h.bytes[kCommand] = 15; h.Seal(); }, kResultUnknown},
    };
    for (const Case& k : cases) {
        PacketHeader h = c.Request(CMD_PING);
        k.spoil(h);
        c.SendRaw(h.bytes, kHeaderSize);
        ASSERT_TRUE(c.ReadAnswer(a)) << k.name;
        EXPECT_EQ(a.bytes[kResult], k.result) << k.name;
        EXPECT_TRUE(a.IsIntact()) << k.name;
        EXPECT_TRUE(a.HasSignature()) << k.name;
    }
    EXPECT_EQ(c.Exchange(CMD_PING).bytes[kResult], 0);  // still open
}

TEST_F(OnlineServerTest, SendRepeatsUntilAckAndThePacketOutlivesTheConnection) {
    const std::vector<std::uint8_t> r(40, 9);
    queue->Put(r.data(), 40);
    std::vector<std::uint8_t> p1, p2;
    {
        Client c(server->Port());
        const PacketHeader a = c.Exchange(CMD_SEND, &p1);
        EXPECT_EQ(a.Get(kAnswer1), 40u);
        EXPECT_EQ(a.Get(kAnswer2), static_cast<std::uint32_t>(crc32(0, p1.data(), 40)));
    }
    Client c(server->Port());
    c.Exchange(CMD_SEND, &p2);
    EXPECT_EQ(p1, p2);
    c.Exchange(CMD_ACK);
    EXPECT_EQ(c.Exchange(CMD_SIZE).Get(kAnswer1), 0u);
    const PacketHeader empty = c.Exchange(CMD_SEND, &p2);
    EXPECT_EQ(empty.Get(kAnswer1), 0u);
    EXPECT_EQ(empty.Get(kAnswer2), 0u);
}

TEST_F(OnlineServerTest, IdListsAreBoundedAndNonFiniteSpeedsIgnored) {
    Client c(server->Port());
    PacketHeader h = c.Request(CMD_ONE_READING, 0, 2);
    c.SendRaw(h.bytes, kHeaderSize);
    const std::uint32_t ids[2] = {5, 9};
    c.SendRaw(ids, sizeof ids);
    PacketHeader a;
    ASSERT_TRUE(c.ReadAnswer(a));
    EXPECT_EQ(listener.lastIds, (std::vector<std::uint32_t>{5, 9}));

    float nan = std::numeric_limits<float>::quiet_NaN();
    std::uint32_t bits = 0;
    std::memcpy(&bits, &nan, 4);
    h = c.Request(CMD_SPEED, 1, bits);
    c.SendRaw(h.bytes, kHeaderSize);
    ASSERT_TRUE(c.ReadAnswer(a));
    EXPECT_EQ(listener.speedCalls, 0);

    // C seconds from now in 100-ns units; 0 and all bits set mean no end.
    for (const std::uint32_t seconds : {60u, 0u, 0xFFFFFFFFu}) {
        const std::uint64_t before = online_local_now();
        h = c.Request(CMD_BUTTON, 1, 0, seconds);
        c.SendRaw(h.bytes, kHeaderSize);
        ASSERT_TRUE(c.ReadAnswer(a));
        const std::uint64_t after = online_local_now();
        if (seconds == 60) {
            EXPECT_GE(listener.lastUntil, before + 600000000ull);
            EXPECT_LE(listener.lastUntil, after + 600000000ull);
        } else {
            EXPECT_EQ(listener.lastUntil, UINT64_MAX) << seconds;
        }
    }

    const int before = listener.calls;
    h = c.Request(CMD_ONE_READING, 0, 0xFFFFFFFFu);
    c.SendRaw(h.bytes, kHeaderSize);
    EXPECT_FALSE(c.ReadAnswer(a));  // closed, unanswered
    EXPECT_EQ(listener.calls, before);
}

TEST_F(OnlineServerTest, PeersOutsideTheListAreRefusedAndReplaceNoClient) {
    log_testing::MainLogCapture log;
    Client good(second->Port());
    ASSERT_EQ(good.Exchange(CMD_PING).bytes[kResult], 0);
    Client bad(second->Port(), "127.0.0.9");
    PacketHeader a;
    PacketHeader h = bad.Request(CMD_PING);
    bad.SendRaw(h.bytes, kHeaderSize);
    EXPECT_FALSE(bad.ReadAnswer(a));
    EXPECT_EQ(good.Exchange(CMD_PING).bytes[kResult], 0);
    // A refused peer that keeps coming back is logged once, not each time.
    for (int i = 0; i < 20; ++i) {
        Client again(second->Port(), "127.0.0.9");
        PacketHeader b;
        again.SendRaw(h.bytes, kHeaderSize);
        EXPECT_FALSE(again.ReadAnswer(b));
    }
    int refusals = 0;
    for (const std::string& t : log.Texts()) refusals += t.find("not allowed") != std::string::npos;
    EXPECT_EQ(refusals, 1);
}

// An answer with a payload leaves at once: two clients that fetch the same
// unacknowledged packet over and over never wait for a delayed
// acknowledgement (about 40 ms each time when the header goes apart).
TEST_F(OnlineServerTest, AnswersWithAPayloadAreNotHeldBack) {
    const std::vector<std::uint8_t> r(300, 7);
    queue->Put(r.data(), static_cast<std::uint32_t>(r.size()));
    constexpr int kRounds = 40;
    std::atomic<int> slow{0};
    auto fetch = [&](std::uint16_t port) {
        Client c(port);
        std::vector<std::uint8_t> p;
        for (int i = 0; i < kRounds; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            const PacketHeader a = c.Exchange(CMD_SEND, &p);
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
            EXPECT_EQ(a.Get(kAnswer1), 300u);
            if (ms.count() >= 35) ++slow;
        }
    };
    std::thread a(fetch, server->Port());
    std::thread b(fetch, second->Port());
    a.join();
    b.join();
    // A busy machine may stall a few exchanges; a held-back answer stalls them all.
    EXPECT_LT(slow.load(), kRounds / 2);
}

// A newer connection replaces the one served without cutting it off: the
// request it sent is answered, then it reads the end of the stream, not a
// reset; its unacknowledged packet goes to the newer one.
TEST_F(OnlineServerTest, AReplacedClientIsAnsweredThenSeesTheEnd) {
    const std::vector<std::uint8_t> r(40, 3);
    queue->Put(r.data(), 40);
    Client first(server->Port());
    std::vector<std::uint8_t> p1, p2;
    ASSERT_EQ(first.Exchange(CMD_SEND, &p1).Get(kAnswer1), 40u);
    PacketHeader ping = first.Request(CMD_PING);
    first.SendRaw(ping.bytes, kHeaderSize);
    Client second(server->Port());
    PacketHeader a;
    ASSERT_TRUE(first.ReadAnswer(a));
    EXPECT_EQ(a.bytes[kResult], kResultOk);
    EXPECT_EQ(first.ReadEnd(), 0);
    second.Exchange(CMD_SEND, &p2);
    EXPECT_EQ(p1, p2);

    // An idle client that is replaced sees the end as well.
    Client third(server->Port());
    EXPECT_EQ(third.Exchange(CMD_PING).bytes[kResult], kResultOk);
    EXPECT_EQ(second.ReadEnd(), 0);
}

// A request still coming in when the newer connection arrives is answered
// once it is whole; one that never comes whole is refused cleanly: the peer
// reads the end of the stream, and nothing reaches the top level of the log.
TEST_F(OnlineServerTest, AReplacedClientsUnfinishedRequestIsAnsweredOrEndedCleanly) {
    log_testing::MainLogCapture log;
    constexpr std::size_t kPart = 5;
    Client first(server->Port());
    ASSERT_EQ(first.Exchange(CMD_PING).bytes[kResult], kResultOk);
    PacketHeader ping = first.Request(CMD_PING);
    first.SendRaw(ping.bytes, kPart);
    // The server waits inside the request when the newer one comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Client second(server->Port());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    first.SendRaw(ping.bytes + kPart, kHeaderSize - kPart);
    PacketHeader a;
    ASSERT_TRUE(first.ReadAnswer(a));
    EXPECT_EQ(a.bytes[kResult], kResultOk);
    EXPECT_EQ(first.ReadEnd(), 0);

    // The rest of this one never comes.
    ASSERT_EQ(second.Exchange(CMD_PING).bytes[kResult], kResultOk);
    second.SendRaw(ping.bytes, kPart);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Client third(server->Port());
    EXPECT_EQ(second.ReadEnd(), 0);
    EXPECT_EQ(third.Exchange(CMD_PING).bytes[kResult], kResultOk);
    for (const std::string& t : log.Texts()) EXPECT_EQ(t.find("OnlineServer"), std::string::npos) << t;
}

// Clients that connect for every question are each answered (or, one whose
// question came late, closed cleanly), never reset, and the connection
// chatter stays off the top level.
TEST_F(OnlineServerTest, ReconnectingClientsAreAnsweredNeverReset) {
    log_testing::MainLogCapture log;
    constexpr int kClients = 8, kRounds = 40;
    std::atomic<int> answered{0}, ended{0}, reset{0};
    std::vector<std::thread> clients;
    for (int k = 0; k < kClients; ++k)
        clients.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                Client c(server->Port());
                PacketHeader h = c.Request(CMD_PING);
                c.SendRaw(h.bytes, kHeaderSize);
                PacketHeader a;
                if (c.ReadAnswer(a) && a.bytes[kResult] == kResultOk) ++answered;
                else if (c.ReadEnd() == 0) ++ended;
                else ++reset;
            }
        });
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(reset.load(), 0);
    EXPECT_EQ(answered + ended, kClients * kRounds);
    EXPECT_GE(answered.load(), kClients * kRounds / 2) << ended.load() << " closed unanswered";
    for (const std::string& t : log.Texts()) EXPECT_EQ(t.find("OnlineServer"), std::string::npos) << t;
}

// Connections that keep failing are logged at the top level once a minute,
// the repeats below it.
TEST_F(OnlineServerTest, RepeatedConnectionFaultsAreLoggedOnceAtTheTopLevel) {
    log_testing::MainLogCapture log;
    for (int i = 0; i < 5; ++i) {
        Client c(server->Port());
        PacketHeader h = c.Request(CMD_PING);
        c.SendAndReset(h.bytes, 5);
        // Served in turn: the next one comes once this one has failed.
        Client after(server->Port());
        ASSERT_EQ(after.Exchange(CMD_PING).bytes[kResult], kResultOk);
    }
    int failed = 0;
    for (const std::string& t : log.Texts()) failed += t.find("connection failed") != std::string::npos;
    EXPECT_EQ(failed, 1);
}

// Clients that come and go write nothing at the top level of the main log;
// errors still do.
TEST_F(OnlineServerTest, ConnectionChatterStaysBelowTheTopLevel) {
    log_testing::MainLogCapture log;
    for (int i = 0; i < 5; ++i) {
        Client c(server->Port());
        ASSERT_EQ(c.Exchange(CMD_PING).bytes[kResult], 0);
    }
    Client last(server->Port());
    ASSERT_EQ(last.Exchange(CMD_PING).bytes[kResult], 0);  // the earlier clients are gone by now
    for (const std::string& t : log.Texts()) EXPECT_EQ(t.find("OnlineServer"), std::string::npos) << t;
    PacketHeader bad = last.Request(CMD_PING);
    bad.bytes[kCheck] ^= 0xFF;
    last.SendRaw(bad.bytes, kHeaderSize);
    PacketHeader a;
    ASSERT_TRUE(last.ReadAnswer(a));
    bool errorLogged = false;
    for (const std::string& t : log.Texts()) errorLogged |= t.find("received error xor") != std::string::npos;
    EXPECT_TRUE(errorLogged);
}

TEST(OnlineServerBind, DefaultBindAddressServesOnlyLoopback) {
    NullListener l;
    OnlineCellMap cells;
    OnlineServerEndpoint e;
    e.port = 0;
    OnlineServer s(e, nullptr, &cells, &l);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(s.Port());
    ::inet_pton(AF_INET, "127.0.0.2", &a.sin_addr);
    EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
    OnlineServerEndpoint same = e;
    same.port = s.Port();
    EXPECT_THROW(OnlineServer(same, nullptr, &cells, &l), std::runtime_error);
}

// ---------------------------------------------------------------- regulator and cell

class OnlineRegulatorTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        testsupport::TempDirTest::SetUp();
        online_config() = OnlineQueueCfg();
        queue = std::make_unique<OnlineQueue>(false, (N("") / "queue").wstring(), small_settings(100000));
        k2210::CellRecord node;
        k2210::MakeDefaultMeasCell(node);
        node.id = 12;
        node.payload.measurement.definition.type = k2210::DataTypeStat;
        if (k2210::Unit* u = node.payload.measurement.definition.UnitField()) *u = k2210::units::MmPerS;
        buffer = k2210::create_cell_buffer(&node, nullptr);
        ASSERT_NE(buffer, nullptr);
    }
    void TearDown() override {
        cell.reset();
        queue.reset();
        testsupport::TempDirTest::TearDown();
    }
    void Reading(double value, std::int64_t seconds) {
        value_ = value;
        k2210::RecordHeader& h = buffer->GetHeader();
        const std::uint64_t t = static_cast<std::uint64_t>(130000000000000000ll + seconds * 10000000ll);
        h.Set<std::uint64_t>(k2210::RecordHeader::kTime, t);
        h.Set<std::uint64_t>(k2210::RecordHeader::kSecondTime, t);
        h.Set<std::int32_t>(k2210::RecordHeader::kCellId, 12);
        h.Set<std::int32_t>(k2210::RecordHeader::kAverages, 1);
        h.Set<std::int32_t>(k2210::RecordHeader::kValueCount, 1);
        h.Set<std::uint32_t>(k2210::RecordHeader::kStatus, 0);
        cell->CheckSaving();
        reasons += cell->GetData().reasonText;
    }
    void MakeCell() {
        cell = std::make_unique<OnlineCell>(buffer.get(), queue.get(), nullptr, CString(L"t"), OnlineCellRecord(),
                                            [this](std::vector<std::complex<double>>& v) { v = {{value_, 0.0}}; });
    }
    std::unique_ptr<OnlineQueue> queue;
    std::unique_ptr<k2210::DataBuffer> buffer;
    std::unique_ptr<OnlineCell> cell;
    double value_ = 0.0;
    std::string reasons;
};

TEST_F(OnlineRegulatorTest, DefaultThresholdsSaveStartChangeAndInterval) {
    MakeCell();
    ASSERT_NE(cell->GetRegulator(), nullptr);
    EXPECT_DOUBLE_EQ(cell->GetRegulator()->AbsThresholds().at(0), 0.3);
    Reading(2.0, 0);
    Reading(2.2, 10);
    Reading(2.4, 20);
    EXPECT_EQ(reasons, "SXC");
    // Unchanged for 13 h: two interval saves.
    for (std::uint64_t s = 20 + 600; s <= 20 + 13 * 3600; s += 600) Reading(2.4, s);
    EXPECT_EQ(std::count(reasons.begin(), reasons.end(), 'I'), 2);
    EXPECT_EQ(cell->GetRegulator()->Counters().saved, 4u);

    std::vector<std::uint8_t> packet;
    std::uint8_t empty = 0, lost = 0;
    queue->Take(packet, empty, lost);
    ASSERT_GE(packet.size(), 271u);
    const std::uint32_t d = packet[267] | packet[268] << 8;
    EXPECT_EQ(packet.size() % (271 + d), 0u);
    EXPECT_EQ(packet[0] | packet[1] << 8, static_cast<int>(d + 267));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&packet[4]), 4), "012_");
}

TEST_F(OnlineRegulatorTest, ActualRecordPassesTheConsistencyCheck) {
    MakeCell();
    Reading(2.0, 0);
    OnlineCellMap cells{{12, cell.get()}};
    NullListener l;
    OnlineServerEndpoint e;
    e.port = 0;
    OnlineServer s(e, queue.get(), &cells, &l);
    Client c(s.Port());
    std::vector<std::uint8_t> rec;
    PacketHeader a = c.Exchange(CMD_ACTUAL, &rec, 12);
    EXPECT_EQ(a.Get(kAnswer3), 0u);
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(a.Get(kAnswer2), payload_crc(rec));
    EXPECT_TRUE(OnlineServerFn::CheckConsistency(rec.data(), rec.size()))
        << rec.size() << " " << (rec[128 + 57] | rec[128 + 58] << 8);
    a = c.Exchange(CMD_ACTUAL, &rec, 99);
    EXPECT_EQ(a.Get(kAnswer3), 1u);
    EXPECT_TRUE(rec.empty());
    EXPECT_EQ(a.Get(kAnswer2), 0u);
    std::mt19937 rng(1);
    std::vector<std::uint8_t> fuzz;
    c.Exchange(CMD_ACTUAL, &fuzz, 12);
    for (int i = 0; i < 2000; ++i) {
        std::vector<std::uint8_t> f = fuzz;
        for (int k = 0; k < 4; ++k) f[rng() % f.size()] = static_cast<std::uint8_t>(rng());
        f.resize(rng() % (f.size() + 1));
        OnlineServerFn::CheckConsistency(f.data(), f.size());
    }
    // The counter belongs to the connection: a new one starts at 0.
    Client again(s.Port());
    EXPECT_EQ(again.Exchange(CMD_ACTUAL, &rec, 12).Get(kAnswer3), 0u);
}

TEST_F(OnlineRegulatorTest, SpectrumBandsFollowTheLineGrid) {
    MakeCell();
    OnlineRegulator& r = *cell->GetRegulator();
    // 0 to 10 kHz at 1 Hz: 11 low lines, 401 linear bands of 4 Hz, three
    // octave bands (to 3200, 6400 and the end), four band counters.
    std::vector<double> x(10001, 0.0);
    SpectrumBands b;
    r.AnalyseSpectrum(x.data(), x.size(), 1.0, b, 0.5, false);
    EXPECT_EQ(b.lowLines, 11u);
    EXPECT_EQ(b.firstOctave - b.lowLines, 401u);
    EXPECT_EQ(b.values.size() - b.firstOctave, 3u);
    EXPECT_EQ(r.Counters().bands.size(), 4u);

    // A low line is a peak only against its neighbours in the spectrum: the
    // last one (10 Hz) also faces the line at 11 Hz.
    for (const double above : {2.0, 0.25}) {
        std::vector<double> y(20, 0.0);
        y[10] = 1.0;
        y[11] = above;
        r.AnalyseSpectrum(y.data(), y.size(), 1.0, b, 0.5, false);
        ASSERT_EQ(b.lowLines, 11u);
        EXPECT_EQ(b.marked[10], above < 1.0 ? 1 : 0) << above;
    }
}

// A clock set back makes the summary wait for a whole interval after the
// last line's time, as a signed difference does; the reading itself is
// saved "T" at once.
TEST_F(OnlineRegulatorTest, AClockSetBackWritesNoSummaryLineAtOnce) {
    init_paths(N("work").wstring());
    online_config().defaults.log = 1;
    MakeCell();
    auto summary_lines = [&] {
        int lines = -1;  // the header
        std::error_code ec;
        for (fs::directory_iterator it(host::native_path(meas_log_dir()), ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().filename().string().find("_summary") == std::string::npos) continue;
            std::ifstream in(it->path());
            for (std::string line; std::getline(in, line);) ++lines;
        }
        return lines;
    };
    Reading(2.0, 0);
    Reading(2.0, 100);
    Reading(2.0, -3600);  // an hour back
    EXPECT_EQ(reasons, "SXT");
    EXPECT_LE(summary_lines(), 0);
    Reading(2.0, 3600);  // still within a day of the first check
    EXPECT_LE(summary_lines(), 0);
    Reading(2.0, 86400);
    EXPECT_EQ(summary_lines(), 1);
    cell.reset();
    online_config() = OnlineQueueCfg();
}

// Bands of several lines are divided by the root of the definition's unit
// scale, the window's noise bandwidth (Hanning: 1.5).
TEST_F(OnlineRegulatorTest, BandsUseTheDefinitionsUnitScale) {
    k2210::CellRecord node = result_record_testing::cell(13, k2210::make_spectrum_definition(400, 1000.0f));
    auto spectrum = k2210::create_cell_buffer(&node, nullptr);
    ASSERT_NE(spectrum, nullptr);
    const double us = spectrum->GetDefinition().GetUnitScale();
    ASSERT_DOUBLE_EQ(us, 1.5);
    OnlineCell c(spectrum.get(), queue.get(), nullptr, CString(L"s"));
    ASSERT_NE(c.GetRegulator(), nullptr);
    std::vector<double> x(800, 1.0);  // df 0.5 Hz: linear bands of 8 lines
    SpectrumBands b;
    c.GetRegulator()->AnalyseSpectrum(x.data(), x.size(), 0.5, b, 0.5, false);
    ASSERT_GT(b.firstOctave, b.lowLines + 1);
    const double band = b.values[b.lowLines + 1];
    EXPECT_NEAR(band, std::sqrt(8.0) / std::sqrt(us), 1e-9);
}

namespace {

// A reading of `buffer` at `seconds` past a fixed start, checked by `cell`.
void check_reading(k2210::DataBuffer& buffer, OnlineCell& cell, std::int32_t values, std::int64_t seconds,
                   bool record = false) {
    k2210::RecordHeader h = buffer.GetHeader();
    const std::uint64_t t = static_cast<std::uint64_t>(130000000000000000ll + seconds * 10000000ll);
    h.Set<std::uint64_t>(k2210::RecordHeader::kTime, t);
    h.Set<std::uint64_t>(k2210::RecordHeader::kSecondTime, t);
    h.Set<std::int32_t>(k2210::RecordHeader::kCellId, static_cast<std::int32_t>(buffer.GetCellNumber()));
    h.Set<std::int32_t>(k2210::RecordHeader::kAverages, 1);
    h.Set<std::int32_t>(k2210::RecordHeader::kValueCount, values);
    h.Set<std::uint32_t>(k2210::RecordHeader::kStatus, 0);
    {
        std::lock_guard g(buffer.GetLock());
        if (record) buffer.BeginRecord(h, true, false);
        else buffer.GetHeader() = h;
    }
    cell.CheckSaving();
}

}  // namespace

// An order measurement hands its amplitudes and phases to the regulator:
// a phase that moves the first order's vector by at least the absolute and
// relative thresholds saves "P" while the overall value stays put; a small
// turn, or a large one of an order below the minimum, saves nothing.
TEST_F(OnlineRegulatorTest, APhaseChangeOfTheOrdersSavesP) {
    k2210::CellRecord node;
    k2210::MakeDefaultMeasCell(node);
    node.id = 15;
    node.payload.measurement.definition = k2210::make_definition(k2210::DataTypeOrda);
    if (k2210::Unit* u = node.payload.measurement.definition.UnitField()) *u = k2210::units::MmPerS;
    auto orders = k2210::create_cell_buffer(&node, nullptr);
    auto* orda = dynamic_cast<k2210::DataBufferOrda*>(orders.get());
    ASSERT_NE(orda, nullptr);
    orda->Reset();  // every order no value
    OnlineCell c(orders.get(), queue.get(), nullptr, CString(L"o"), OnlineCellRecord(),
                 [](std::vector<std::complex<double>>& v) { v = {{2.0, 0.0}}; });
    ASSERT_NE(c.GetRegulator(), nullptr);
    // Default lists for mm/s: abs 0.3, rel 0.05, min 0.5.
    ASSERT_DOUBLE_EQ(c.GetRegulator()->AbsThresholds().at(0), 0.3);
    ASSERT_DOUBLE_EQ(c.GetRegulator()->MinThresholds().at(0), 0.5);
    std::string reasons;
    auto reading = [&](double phase1, double amplitude2, double phase2, std::int64_t seconds) {
        orda->GetAmplitudes()[1] = 2.0;
        orda->GetPhases()[1] = phase1;
        orda->GetAmplitudes()[2] = amplitude2;
        orda->GetPhases()[2] = phase2;
        check_reading(*orders, c, k2210::DataBufferOrda::kOrders, seconds);
        reasons += c.GetData().reasonText;
    };
    reading(10.0, 0.4, 0.0, 0);
    reading(14.0, 0.4, 0.0, 10);    // |2∠10° − 2∠14°| = 0.14 below 0.3
    reading(10.0, 0.4, 170.0, 20);  // order 2 below its minimum
    reading(40.0, 0.4, 0.0, 30);    // 1.04, relative 0.52
    reading(44.0, 0.4, 0.0, 40);    // measured from the last saved, not the previous
    reading(52.0, 0.4, 0.0, 50);    // 0.42 from 40°
    EXPECT_EQ(reasons, "SXXPXP");
    EXPECT_EQ(c.GetRegulator()->Counters().spectrumSignificantChange, 2u);
    reading(52.0, 0.6, 0.0, 60);      // order 2 above its minimum, 0.2 from its saved vector
    reading(52.0, 0.6, DBL_MAX, 70);  // its phase lost: a change
    EXPECT_EQ(reasons, "SXXPXPXP");
}

// The road end to end: the order processor fills its buffer's amplitudes
// and phases, and a turn of the shaft's first order by 40 degrees at the
// same amplitude (the overall value unchanged) is saved "P".
TEST_F(OnlineRegulatorTest, AnOrderProcessorsPhaseTurnIsSavedP) {
    using processor_testing::Rig;
    double phi = 40.0;
    Rig rig;
    rig.table.boards[0].measPlace.trigger.trigMode = 0;  // free run: the tacho triggers
    rig.signal = [&phi](int, double t) { return 2.0 * std::cos(2.0 * M_PI * 25.0 * t + phi * M_PI / 180.0); };
    rig.trigger = [](long long s) {
        const double a = std::floor(s * 25.0 / Rig::kRate), b = std::floor((s - 1) * 25.0 / Rig::kRate);
        return static_cast<std::uint8_t>(s > 0 && a != b ? 1 : 0);
    };
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOrda);
    d.params.orda.unit = k2210::units::MmPerS;
    d.params.orda.orders.highestOrder = 3;
    DataProcessorOrda p;
    ASSERT_TRUE(rig.Bind(p, d));
    OnlineInterface online(L"p", false, N("queue").wstring(), small_settings(100000));
    p.BindOnlineCell(&online);
    ASSERT_EQ(online.Cells().size(), 1u);
    OnlineCell& cell = *online.Cells().front();
    ASSERT_NE(cell.GetRegulator(), nullptr);
    std::string reasons;
    rig.Run({&p}, 0.2);
    for (const double turn : {40.0, 41.0, 80.0, 81.0}) {
        phi = turn;
        const std::uint32_t checked = cell.GetRegulator()->Counters().checked;
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 0.8);
        ASSERT_EQ(cell.GetRegulator()->Counters().checked, checked + 1) << turn;
        reasons += cell.GetData().reasonText;
    }
    EXPECT_EQ(reasons, "SXPX");
}

// A spectrum hands only its amplitudes (band analysis); an order spectrum
// hands none, so its lines are never taken for bands.
TEST_F(OnlineRegulatorTest, OnlySpectraWithAnAmplitudeArrayGetBands) {
    for (const std::int32_t type : {k2210::DataTypeSpec, k2210::DataTypeOrdSpec}) {
        k2210::CellRecord node;
        k2210::MakeDefaultMeasCell(node);
        node.id = 16;
        node.payload.measurement.definition = k2210::make_definition(type);
        auto spectrum = k2210::create_cell_buffer(&node, nullptr);
        ASSERT_NE(spectrum, nullptr);
        spectrum->Resize(401);
        std::fill(spectrum->GetData(), spectrum->GetData() + 401, 0.0);
        OnlineCell c(spectrum.get(), queue.get(), nullptr, CString(L"s"));
        ASSERT_NE(c.GetRegulator(), nullptr);
        check_reading(*spectrum, c, 401, 0);
        EXPECT_EQ(c.GetData().reasonText, "S");
        EXPECT_EQ(c.GetRegulator()->Counters().bands.empty(), type != k2210::DataTypeSpec) << type;
    }
}

// With a reading history in the buffer, each saved reading's entry gets its
// saved flag and the history shows saved/checked; a history the buffer
// rebuilds meanwhile is the one marked next.
TEST_F(OnlineRegulatorTest, SavedReadingsAreFlaggedInTheReadingHistory) {
    buffer->ResetStatistics(1, 100, 0);
    MakeCell();
    auto reading = [&](double value, std::int64_t seconds) {
        value_ = value;
        check_reading(*buffer, *cell, 1, seconds, true);
        reasons += cell->GetData().reasonText;
    };
    reading(2.0, 0);
    reading(2.2, 10);
    reading(2.4, 20);
    ASSERT_EQ(reasons, "SXC");
    const k2210::StatAccumulator* history = buffer->GetStatistics();
    ASSERT_EQ(history->GetCount(), 3u);
    EXPECT_EQ(history->GetRow(0)->mark, 1);
    EXPECT_EQ(history->GetRow(1)->mark, 0);
    EXPECT_EQ(history->GetRow(2)->mark, 1);
    EXPECT_EQ(history->GetStatusText(), "  2/3");
    // The live trend of the same readings carries the same flags and text.
    const k2210::ValueHistory* live = buffer->GetLiveTrend();
    ASSERT_NE(live, nullptr);
    ASSERT_EQ(live->GetLength(), 3u);
    ASSERT_TRUE(live->HasMarks());
    EXPECT_EQ(live->GetMark(0), 1);
    EXPECT_EQ(live->GetMark(1), 0);
    EXPECT_EQ(live->GetMark(2), 1);
    EXPECT_EQ(live->GetText(), L"  2/3");

    buffer->ResetStatistics(1, 100, 0);
    reading(2.6, 30);
    reading(2.8, 40);
    history = buffer->GetStatistics();
    ASSERT_EQ(history->GetCount(), 2u);
    EXPECT_EQ(history->GetRow(0)->mark, 0);
    EXPECT_EQ(history->GetRow(1)->mark, 1);
    EXPECT_EQ(history->GetStatusText(), "  3/5");

    // A buffer without a history at the start is left without one.
    auto bare = k2210::create_cell_buffer(&buffer->GetNode(), nullptr);
    OnlineCell other(bare.get(), queue.get(), nullptr, CString(L"b"), OnlineCellRecord(),
                     [](std::vector<std::complex<double>>& v) { v = {{1.0, 0.0}}; });
    bare->ResetStatistics(1, 100, 0);
    check_reading(*bare, other, 1, 0, true);
    EXPECT_EQ(other.GetData().reasonText, "S");
    EXPECT_FALSE(bare->GetStatistics()->HasMarks());
    EXPECT_TRUE(bare->GetStatistics()->GetStatusText().empty());
}

// A waveform's saved record holds its samples as floats and then a flag
// byte per sample, and its length fields count both.
TEST_F(OnlineRegulatorTest, SavedRecordsCarryTheByteArrays) {
    k2210::CellRecord node = result_record_testing::cell(14, k2210::make_waveform_definition(64, 1000.0f));
    auto wave = k2210::create_cell_buffer(&node, nullptr);
    ASSERT_NE(wave, nullptr);
    wave->Resize(64);
    ASSERT_EQ(wave->GetFlagArrays().size(), 1u);
    constexpr int kValues = 16;
    k2210::RecordHeader& h = wave->GetHeader();
    h.Set<std::uint64_t>(k2210::RecordHeader::kTime, 130000000000000000ull);
    h.Set<std::uint64_t>(k2210::RecordHeader::kSecondTime, 130000000000000000ull);
    h.Set<std::int32_t>(k2210::RecordHeader::kCellId, 14);
    h.Set<std::int32_t>(k2210::RecordHeader::kAverages, 1);
    h.Set<std::int32_t>(k2210::RecordHeader::kValueCount, kValues);
    for (int i = 0; i < kValues; ++i) {
        wave->GetData()[i] = 0.5 * i;
        wave->GetFlagArrays()[0][i] = static_cast<std::uint8_t>(i + 1);
    }
    const std::size_t arrays = wave->GetArrays().size();
    OnlineCell c(wave.get(), queue.get(), nullptr, CString(L"w"));
    ASSERT_NE(c.GetRegulator(), nullptr);
    c.CheckSaving();
    ASSERT_EQ(c.GetData().reasonText, "S");
    std::vector<std::uint8_t> packet;
    std::uint8_t empty = 0, lost = 0;
    queue->Take(packet, empty, lost);
    std::size_t count = 0;
    ASSERT_EQ(online::whole_saved_records(packet.data(), packet.size(), &count), packet.size());
    ASSERT_EQ(count, 1u);
    const std::size_t d = packet.size() - online::kSavedRecordHeadSize;
    EXPECT_EQ(d, static_cast<std::size_t>(kValues) * (4 * arrays + 1));
    const std::uint8_t* flags = packet.data() + online::kSavedRecordHeadSize + 4 * arrays * kValues;
    for (int i = 0; i < kValues; ++i) EXPECT_EQ(flags[i], i + 1) << i;
}

// ---------------------------------------------------------------- binary inputs

class OnlineBinaryTest : public testsupport::TempDirTest {};

TEST_F(OnlineBinaryTest, FirstReadingCarriesTheFlagAndButtonsTimeOut) {
    init_paths(N("work").wstring());
    online_config() = OnlineQueueCfg();
    k2210::CellRecord node;
    k2210::MakeDefaultMeasCell(node);
    node.id = 21;
    node.payload.measurement.definition.ChangeType(k2210::DataTypeBinary, 0, true);
    node.payload.measurement.definition.params.binary.channel = 2;
    auto buffer = k2210::create_cell_buffer(&node, nullptr);
    ASSERT_NE(buffer, nullptr);
    OnlineBinaryList list;
    int code = -1;
    std::vector<CString> errors;
    ASSERT_TRUE(add_binary_processor(list, buffer.get(), code, errors, 1));
    EXPECT_EQ(code, 0);
    {
        OnlineInterface online(L"p", false, N("queue").wstring(), small_settings());
        attach_binary_cells(list, &online, nullptr);
        OnlineBinaryDataProcessor& p = list.front();
        ASSERT_NE(p.cell, nullptr);
        p.OnOneReadingButton();
        process_binary_inputs(list, 1u << 2, true, 130000000000000000ull, 60);
        EXPECT_EQ(p.cell->GetData().header.bytes[81], 1);
        EXPECT_EQ(p.lastState, 1);
        auto* b = dynamic_cast<k2210::DataBufferBinary*>(buffer.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetState(), 1);
        process_binary_inputs(list, 0, true, 130000000010000000ull, 60);
        EXPECT_EQ(p.cell->GetData().header.bytes[81], 0);
        EXPECT_EQ(p.cell->GetData().header.GetStatus() & k2210::status_bits::kBlockedByButtons,
                  k2210::status_bits::kBlockedByButtons);
        p.OnAllReadingsButton(1, online_local_now() - 1);
        EXPECT_EQ(p.IsAllReadingsActive(), 0u);
        p.OnAllReadingsButton(1, UINT64_MAX);
        EXPECT_EQ(online.ButtonGet(), 1);
        online.Button(2, {21}, UINT64_MAX);  // shares no bit: no regulator reading, still passed on
        EXPECT_EQ(p.allReadingsMask, 2u);
    }
    EXPECT_EQ(OnlineQueue::LiveCount(), 0);
}

TEST(OnlineThresholds, UnitsOutsideTheListTakeAConvertedFallback) {
    const RegulatorSettings s;
    EXPECT_DOUBLE_EQ(threshold_for_unit(k2210::units::MmPerS, s.abs), 0.3);
    EXPECT_NEAR(threshold_for_unit(k2210::units::MPerS2, s.abs), 0.5 * 9.80665, 1e-9);
    EXPECT_NEAR(threshold_for_unit(k2210::units::MPerS2, s.min), 0.3 * 9.80665, 1e-9);
    EXPECT_NEAR(threshold_for_unit(k2210::units::Ips, s.abs), 0.3 / 25.4, 1e-9);
    EXPECT_DOUBLE_EQ(threshold_for_unit(k2210::units::MmPerS, "mm/s,1;;mm/s,2"), 1.0);  // an empty item ends the list
    EXPECT_DOUBLE_EQ(threshold_for_unit(k2210::units::Pa, "mm/s,1"), 0.0);
}

TEST_F(OnlineRegulatorTest, LogLevelsDecideWhichFilesOpen) {
    init_paths(N("work").wstring());
    struct Case {
        int log;
        bool cellLog, summary;
    };
    for (const Case k : {Case{0, false, false}, Case{1, false, true}, Case{2, true, true}}) {
        online_config().defaults.log = k.log;
        std::filesystem::remove_all(host::native_path(meas_log_dir()));
        MakeCell();
        Reading(2.0, 0);
        Reading(2.0, 90000);  // past the summary interval: one summary line
        cell.reset();
        bool hasLog = false, hasSummary = false;
        std::error_code ec;
        for (fs::directory_iterator it(host::native_path(meas_log_dir()), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.find("_summary") != std::string::npos) hasSummary = true;
            else if (name.find(".log") != std::string::npos) hasLog = true;
        }
        EXPECT_EQ(hasLog, k.cellLog) << k.log;
        EXPECT_EQ(hasSummary, k.summary) << k.log;
    }
    online_config() = OnlineQueueCfg();
}

// Two listeners' clients take and release the same in-flight packet while
// records keep coming: a release never clears a packet under a reader, so
// every packet read is whole and the books stay balanced.
TEST_F(OnlineQueueTest, ConcurrentTakesAndReleasesKeepPacketsWhole) {
    OnlineQueueSettings s = small_settings(600);
    s.memoryPackets = 0;  // file packets: reads take time
    s.filePackets = 16;
    OnlineQueue q(false, Folder(), s);
    std::atomic<bool> run{true};
    std::thread producer([&] {
        std::vector<std::uint8_t> r(100, 7);
        while (run) q.Put(r.data(), 100);
    });
    auto client = [&] {
        std::vector<std::uint8_t> out;
        std::uint8_t empty = 0, lost = 0;
        for (int i = 0; i < 400; ++i) {
            q.Take(out, empty, lost);
            EXPECT_EQ(out.size() % 100, 0u);
            for (std::uint8_t b : out) ASSERT_EQ(b, 7);
            q.Release();
        }
    };
    std::thread a(client), b(client);
    a.join();
    b.join();
    run = false;
    producer.join();
    EXPECT_NE(q.StatusLine().Find(L", ok"), -1) << q.StatusLine().GetString();
}
