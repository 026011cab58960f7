#include "measure/sources/nodra/nodra_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/base/log_test_util.h"
#include "platform/system/process/machine_backend.h"
#include "sim/nodra_unit_sim.h"
#include "testsupport/wait_until.h"

namespace {


int count_logged(const log_testing::MainLogCapture& log, const std::string& part) {
    const auto texts = log.Texts();
    return static_cast<int>(std::count_if(texts.begin(), texts.end(),
                                          [&](const std::string& t) { return t.find(part) != std::string::npos; }));
}

// The pool on loopback: interface "lo", a recorded hotspot command, short waits.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldBackend_ = set_machine_backend(backend);
        oldWifi_ = set_wifi_interface_check([this] { return wifi.load(); });
    }
    void TearDown() override {
        pool.reset();
        for (auto& u : units) u->Stop();
        set_machine_backend(oldBackend_);
        set_wifi_interface_check(oldWifi_);
    }

    sim::NodraUnitSim& AddUnit(const std::string& address, std::uint32_t serial,
                               const std::function<void(sim::NodraUnitConfig&)>& change = {}) {
        sim::NodraUnitConfig c;
        c.address = address;
        c.serial = serial;
        c.channelCount = 3;
        c.scaleFactors[2] = 2.5f;
        c.discoveryPort = units.empty() ? 0 : units[0]->DiscoveryPort();
        if (change) change(c);
        units.push_back(std::make_unique<sim::NodraUnitSim>(c));
        EXPECT_TRUE(units.back()->Start());
        return *units.back();
    }

    void MakePool(const std::string& iface = "lo") {
        NodraPoolOptions o;
        o.discoveryPort = units.empty() ? 9 : units[0]->DiscoveryPort();
        o.hotspotInterface = CString(std::wstring(iface.begin(), iface.end()).c_str());
        o.hotspotCommand = {"hotspot-up", "--test"};
        o.receiveTimeoutMs = 60;
        o.retryWaitMs = 10;
        o.adapterWaitMs = 2;
        o.adapterWaits = 5;
        pool = std::make_unique<NodraPool>(o);
        pool->Start();
    }

    // FindUnit asked again and again, as a connecting source does.
    bool FindWithin(std::uint32_t serial, double seconds, NodraUnitRecord& record, std::int32_t& status) {
        return testsupport::wait_until([&] { return pool->FindUnit(serial, record, status); }, seconds);
    }

    static bool WaitFor(const std::function<bool()>& pred, double seconds) {
        return testsupport::wait_until(pred, seconds, std::chrono::milliseconds(2));
    }

    std::shared_ptr<RecordingMachineBackend> backend = std::make_shared<RecordingMachineBackend>();
    std::atomic<bool> wifi{true};
    std::vector<std::unique_ptr<sim::NodraUnitSim>> units;
    std::unique_ptr<NodraPool> pool;

private:
    std::shared_ptr<MachineBackend> oldBackend_;
    std::function<bool()> oldWifi_;
};

TEST_F(PoolTest, FindUnitGivesTheAnsweringUnitsAddressPortAndDescription) {
    log_testing::MainLogCapture log;
    sim::NodraUnitSim& unit = AddUnit("127.0.0.5", 1234);
    MakePool();
    NodraUnitRecord record;
    std::int32_t status = -1;
    EXPECT_FALSE(pool->FindUnit(1234, record, status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(record.address.IsEmpty());
    ASSERT_TRUE(FindWithin(1234, 3.0, record, status));
    EXPECT_EQ(record.address, CString(L"127.0.0.5"));
    EXPECT_EQ(record.port, unit.TcpPort());
    EXPECT_EQ(record.ChannelCount(), 3u);
    EXPECT_EQ(record.ScaleFactor(2), 2.5f);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pool->WantedCounter(1234), -1);  // found: no longer wanted
    EXPECT_EQ(count_logged(log, "NodraPool: device 1234 added"), 1);
    EXPECT_EQ(count_logged(log, "NodraPool: device found ip = 127.0.0.5, port = "), 1);
    EXPECT_EQ(count_logged(log, "NodraPool: device answered ip = 127.0.0.5, port = "), 1);
    // The hotspot command went through the machine back end.
    const auto requests = backend->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].kind, "hotspot");
    EXPECT_EQ(requests[0].target, "hotspot-up --test");
    // Found units are answered at once, later answers replace the record silently.
    EXPECT_TRUE(pool->FindUnit(1234, record, status));
    pool->ResetUnit(1234);
    EXPECT_FALSE(pool->FindUnit(1234, record, status));
    ASSERT_TRUE(FindWithin(1234, 3.0, record, status));
    EXPECT_EQ(count_logged(log, "NodraPool: device found ip"), 2);
    // Stop: the worker ends within about a receive time-out, everything is cleared.
    pool->Stop();
    ASSERT_TRUE(WaitFor([&] { return !pool->WorkerAlive(); }, 1.5));
    EXPECT_EQ(pool->State(), NodraPool::kStateStopped);
    EXPECT_EQ(pool->FoundCount(), 0u);
    EXPECT_EQ(backend->Requests().back().kind, "hotspot-end");
    EXPECT_EQ(count_logged(log, "NodraPool: stopped"), 1);
    // And it starts again.
    pool->Start();
    ASSERT_TRUE(FindWithin(1234, 3.0, record, status));
}

TEST_F(PoolTest, ASilentUnitIsNotFoundFromTheFifthEmptyCycleOnWithOneLine) {
    log_testing::MainLogCapture log;
    AddUnit("127.0.0.6", 77, [](sim::NodraUnitConfig& c) { c.silentDiscovery = true; });
    MakePool();
    NodraUnitRecord record;
    std::int32_t status = -1;
    EXPECT_FALSE(pool->FindUnit(77, record, status));
    ASSERT_TRUE(WaitFor([&] { return pool->WantedCounter(77) >= 4; }, 3.0));
    EXPECT_FALSE(pool->FindUnit(77, record, status));
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(WaitFor([&] { return pool->WantedCounter(77) == 5; }, 3.0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(pool->FindUnit(77, record, status));
        EXPECT_EQ(status, 9);
    }
    EXPECT_EQ(pool->WantedCounter(77), 6);
    EXPECT_EQ(count_logged(log, "NodraPool: device 77 not found"), 1);
    EXPECT_EQ(count_logged(log, "NodraPool: device 77 added"), 1);
    // Released: no longer wanted, the pool goes idle.
    pool->ReleaseUnit(77);
    EXPECT_EQ(pool->WantedCounter(77), -1);
    EXPECT_EQ(count_logged(log, "NodraPool: device 77 remove"), 1);
}

TEST_F(PoolTest, ShortAndSpoofedAnswersAreNotTaken) {
    log_testing::MainLogCapture log;
    AddUnit("127.0.0.7", 501, [](sim::NodraUnitConfig& c) { c.shortDiscoveryAnswer = true; });
    AddUnit("127.0.0.8", 502, [](sim::NodraUnitConfig& c) { c.spoofFrom = "127.0.0.9"; });
    MakePool();
    NodraUnitRecord record;
    std::int32_t status = -1;
    pool->FindUnit(501, record, status);
    pool->FindUnit(502, record, status);
    ASSERT_TRUE(WaitFor([&] { return pool->WantedCounter(502) >= 2; }, 3.0));
    EXPECT_FALSE(pool->FindUnit(501, record, status));
    EXPECT_FALSE(pool->FindUnit(502, record, status));
    EXPECT_EQ(pool->FoundCount(), 0u);
    EXPECT_GE(count_logged(log, "NodraPool error: uncompleted answer!!!"), 1);
    EXPECT_GE(count_logged(log, "NodraPool: answer for ip = 127.0.0.8 from 127.0.0.9 dropped"), 1);
}

TEST_F(PoolTest, AnEmptyDatagramIsAShortAnswerNotTheEndOfTheCycle) {
    log_testing::MainLogCapture log;
    AddUnit("127.0.0.14", 503, [](sim::NodraUnitConfig& c) {
        c.shortDiscoveryAnswer = true;
        c.shortAnswerBytes = 0;
    });
    MakePool();
    NodraUnitRecord record;
    std::int32_t status = -1;
    pool->FindUnit(503, record, status);
    ASSERT_TRUE(WaitFor([&] { return count_logged(log, "NodraPool error: uncompleted answer!!!") >= 1; }, 3.0));
    EXPECT_EQ(pool->FoundCount(), 0u);
}

TEST_F(PoolTest, AnswersWithoutPauseDoNotHoldOffTheStop) {
    AddUnit("127.0.0.15", 504, [](sim::NodraUnitConfig& c) { c.answerRepeats = 1000; });
    MakePool();
    NodraUnitRecord record;
    std::int32_t status = -1;
    pool->FindUnit(504, record, status);
    ASSERT_TRUE(WaitFor([&] { return pool->FoundCount() == 1; }, 3.0));
    pool->Stop();
    EXPECT_TRUE(WaitFor([&] { return !pool->WorkerAlive(); }, 1.0));
}

TEST_F(PoolTest, RepeatsOfAnAnswerFromBeforeAResetDoNotBringTheUnitBack) {
    // The unit repeats its answer for 300 ms: the cycle that found it is still taking them in
    // when the unit is reset and falls silent.
    sim::NodraUnitSim& unit = AddUnit("127.0.0.16", 505, [](sim::NodraUnitConfig& c) { c.answerRepeats = 30; });
    MakePool();
    NodraUnitRecord record;
    std::int32_t status = -1;
    pool->FindUnit(505, record, status);
    ASSERT_TRUE(WaitFor([&] { return pool->FoundCount() == 1; }, 3.0));
    unit.Update([](sim::NodraUnitConfig& c) { c.silentDiscovery = true; });
    pool->ResetUnit(505);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < until) {
        ASSERT_EQ(pool->FoundCount(), 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // An answer to a request sent after the reset finds it again.
    unit.Update([](sim::NodraUnitConfig& c) { c.silentDiscovery = false; });
    EXPECT_TRUE(FindWithin(505, 5.0, record, status));
}

TEST_F(PoolTest, TwoUnitsAnsweringOneCycleAreBothStored) {
    AddUnit("127.0.0.10", 11);
    AddUnit("127.0.0.11", 12);
    MakePool();
    NodraUnitRecord record;
    std::int32_t status = -1;
    pool->FindUnit(11, record, status);
    ASSERT_TRUE(WaitFor([&] { return pool->FoundCount() == 2; }, 3.0));
    EXPECT_TRUE(pool->FindUnit(12, record, status));
    EXPECT_EQ(record.address, CString(L"127.0.0.11"));
    EXPECT_TRUE(pool->FindUnit(11, record, status));
    EXPECT_EQ(record.address, CString(L"127.0.0.10"));
}

TEST_F(PoolTest, NoWifiAndNoHotspotGiveTheirStatesOnce) {
    log_testing::MainLogCapture log;
    AddUnit("127.0.0.12", 31);
    wifi = false;
    MakePool();
    NodraUnitRecord record;
    std::int32_t status = -1;
    pool->FindUnit(31, record, status);
    ASSERT_TRUE(WaitFor([&] { return pool->State() == NodraPool::STATUS_STATE_NOWIFI; }, 3.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // several failing cycles
    EXPECT_FALSE(pool->FindUnit(31, record, status));
    EXPECT_EQ(status, 6);
    EXPECT_EQ(count_logged(log, "NodraPool: STATUS_STATE_NOWIFI"), 1);
    EXPECT_EQ(pool->WantedCounter(31), 0);
    // The Wi-Fi comes back, but the hotspot does not start.
    backend->hotspot_result = false;
    wifi = true;
    ASSERT_TRUE(WaitFor([&] { return pool->State() == NodraPool::STATUS_STATE_NOHOTSPOT; }, 3.0));
    EXPECT_EQ(count_logged(log, "NodraPool: STATUS_STATE_NOHOTSPOT"), 1);
    EXPECT_GE(count_logged(log, "Creating hotspot: CreateProcess error"), 1);
    // It starts: the unit is found.
    backend->hotspot_result = true;
    ASSERT_TRUE(FindWithin(31, 3.0, record, status));
    EXPECT_EQ(pool->State(), 0);
}

TEST_F(PoolTest, AnInterfaceWithoutTheHotspotsAddressIsNoHotspot) {
    AddUnit("127.0.0.13", 41);
    MakePool("no-such-interface");
    NodraUnitRecord record;
    std::int32_t status = -1;
    pool->FindUnit(41, record, status);
    ASSERT_TRUE(WaitFor([&] { return pool->State() == NodraPool::STATUS_STATE_NOHOTSPOT; }, 3.0));
    EXPECT_FALSE(pool->FindUnit(41, record, status));
    EXPECT_EQ(status, 8);
}

TEST_F(PoolTest, WithoutStartFindUnitReportsStopped) {
    NodraPool idle;
    NodraUnitRecord record;
    std::int32_t status = -1;
    EXPECT_FALSE(idle.FindUnit(5, record, status));
    EXPECT_EQ(status, NodraPool::kStateStopped);
}

}  // namespace
