#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "host/time.h"
#include "platform/base/log_test_util.h"
#include "platform/system/ports/access_arbiter.h"
#include "platform/system/ports/freezing_detector.h"
#include "testsupport/wait_until.h"

namespace {

int count_of(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

TEST(SystemFreezingDetector, FinishInTimeLogsNothing) {
    log_testing::MainLogCapture log;
    std::atomic<int> runs{0};
    {
        FreezingDetector d(L"com3", 500, [&] { ++runs; });
        for (int i = 0; i < 3; ++i) {
            d.Begin();
            Sleep(10);
            d.Finish();
        }
        Sleep(50);
    }
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(log.Texts().empty());
}

// Polls `done` for up to 10 s.
void wait_until(const std::function<bool()>& done) {
    testsupport::wait_until(done, 10.0, std::chrono::milliseconds(10));
}

TEST(SystemFreezingDetector, BlockedCallRunsTheHandlerOnce) {
    log_testing::MainLogCapture log;
    std::atomic<int> runs{0};
    FreezingDetector d(L"com3", 50, [&] { ++runs; });
    d.Begin();
    // The guarded call hangs well past its limit; a busy machine may be late
    // to report it, never early or twice.
    wait_until([&] { return runs >= 1; });
    Sleep(100);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(d.TimedOut());
    d.Finish();
    const auto texts = log.Texts();
    EXPECT_EQ(count_of(texts, "Freezing detector (com3): WAIT_TIMEOUT Error!!!"), 1);
    EXPECT_EQ(count_of(texts, "Freezing detector (com3): Finished after timeout."), 1);
    // The next guarded step starts clean and can be renamed and re-limited.
    d.BeginNamed(L"com4 restart", 20);
    wait_until([&] { return runs >= 2; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(count_of(log.Texts(), "Freezing detector (com4 restart): WAIT_TIMEOUT Error!!!"), 1);
    EXPECT_EQ(d.TimeoutMs(), 20);
    d.BeginNamed(L"com4 restart", 0);  // 0 keeps the limit
    d.Finish();
    EXPECT_EQ(d.TimeoutMs(), 20);
}

TEST(SystemFreezingDetector, ZeroTimeOutReportsAtOnceAndDestructionIsPrompt) {
    log_testing::MainLogCapture log;
    std::atomic<int> runs{0};
    {
        FreezingDetector d(L"zero", 0, [&] { ++runs; });
        d.Begin();
        testsupport::wait_until([&] { return runs != 0; }, 0.5);
        EXPECT_EQ(runs, 1);
        d.Finish();
    }
    const auto start = std::chrono::steady_clock::now();
    {
        FreezingDetector d(L"long", 60000);
        d.Begin();
    }  // timing when destroyed: the worker wakes and leaves
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// A Finish followed at once by the next Begin, while the worker is already
// timing the first phase: the worker must see that phase end, not wait on
// into the next one with the first one's limit.
TEST(SystemFreezingDetector, FinishThenBeginAtOnceEndsThePhase) {
    log_testing::MainLogCapture log;
    std::atomic<int> runs{0};
    {
        FreezingDetector d(L"handover", 60, [&] { ++runs; });
        for (int i = 0; i < 5; ++i) {
            d.BeginNamed(L"handover", 60);
            Sleep(20);  // the worker is timing this phase by now
            d.Finish();
            d.BeginNamed(L"handover", 60000);  // long enough never to expire here
            Sleep(150);                        // well past the first phase's limit
            d.Finish();
        }
    }
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(count_of(log.Texts(), "Freezing detector (handover): WAIT_TIMEOUT Error!!!"), 0);
}

// The tick count the detector reads, driven by the test.
class VirtualTicks {
public:
    VirtualTicks() {
        host::set_tick_source([this] { return now_.load(); });
    }
    ~VirtualTicks() { host::set_tick_source({}); }
    void Advance(std::uint64_t ms) { now_ += ms; }

private:
    std::atomic<std::uint64_t> now_{1000};
};

// The station's idle loop for ten minutes on a virtual clock: a quick
// watchdog update, then a one-second sleep, over and over. No phase comes
// near its limit, so nothing may be reported; a phase that really overruns
// on the same clock still is.
TEST(SystemFreezingDetector, TenMinutesOfIdleLoopRaiseNoFalseAlarm) {
    log_testing::MainLogCapture log;
    VirtualTicks ticks;
    std::atomic<int> runs{0};
    {
        FreezingDetector d(L"loop", 2000, [&] { ++runs; });
        for (int second = 0; second < 600; ++second) {
            d.BeginNamed(L"loop: UpdateWatchdog", 2000);
            d.Finish();
            d.BeginNamed(L"loop: SleepWhileRunning", 3000);
            ticks.Advance(1000);
            if (second % 60 == 0) Sleep(5);  // now and then let the worker look at the clock
            d.Finish();
        }
        Sleep(3 * FreezingDetector::kPollMs);
        EXPECT_EQ(runs, 0);

        // Real time passes, the clock stands: no time-out yet.
        d.BeginNamed(L"loop: Resetator Rdy", 18000);
        Sleep(2 * FreezingDetector::kPollMs);
        EXPECT_EQ(runs, 0);
        ticks.Advance(18001);
        wait_until([&] { return runs >= 1; });
        EXPECT_EQ(runs, 1);
        d.Finish();
    }
    const auto texts = log.Texts();
    EXPECT_EQ(count_of(texts, "Freezing detector (loop: SleepWhileRunning): WAIT_TIMEOUT Error!!!"), 0);
    EXPECT_EQ(count_of(texts, "Freezing detector (loop: UpdateWatchdog): WAIT_TIMEOUT Error!!!"), 0);
    EXPECT_EQ(count_of(texts, "Freezing detector (loop: Resetator Rdy): WAIT_TIMEOUT Error!!!"), 1);
}

class FakePort : public SharedPort {
public:
    explicit FakePort(int port) : number_(port) {}
    bool Open(const CString& owner, int port, bool, bool) override {
        ++opens;
        owner_ = owner;
        number_ = port;
        if (fail_open) return false;
        open_ = true;
        return true;
    }
    bool Close() override {
        open_ = false;
        return close_result;
    }
    bool IsOpen() const override { return open_; }
    int PortNumber() const override { return number_; }
    void SetOwner(const CString& owner) override { owner_ = owner; }
    void RestartPort(const CString& reason) override {
        ++restarts;
        last_reason = reason;
    }
    CString Owner() const { return owner_; }

    std::atomic<int> opens{0};
    std::atomic<int> restarts{0};
    std::atomic<int> holders{0};
    std::atomic<int> max_holders{0};
    bool fail_open = false;
    bool close_result = true;
    CString last_reason;

private:
    int number_;
    bool open_ = false;
    CString owner_;
};

class SystemAccessArbiter : public ::testing::Test {
protected:
    void SetUp() override {
        AccessArbiter::Create([this](int port) {
            auto p = std::make_unique<FakePort>(port);
            ports_[port] = p.get();
            return p;
        });
        AccessArbiter::Instance()->SetTimings(250, 5, 0);
    }
    void TearDown() override { AccessArbiter::Destroy(); }
    AccessArbiter& A() { return *AccessArbiter::Instance(); }
    std::map<int, FakePort*> ports_;
};

TEST_F(SystemAccessArbiter, OneOwnerAtATimeAcrossThreads) {
    auto worker = [&](const wchar_t* name) {
        for (int i = 0; i < 200; ++i) {
            SharedPort* p = A().Acquire(name, 3, false, false, false);
            ASSERT_NE(p, nullptr);
            auto* fake = static_cast<FakePort*>(p);
            const int now = ++fake->holders;
            int seen = fake->max_holders;
            while (now > seen && !fake->max_holders.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::yield();
            --fake->holders;
            EXPECT_TRUE(A().Release(p, false));
            EXPECT_EQ(p, nullptr);
        }
    };
    A().SetTimings(60000, 1, 0);
    std::thread a(worker, L"board");
    std::thread b(worker, L"multiplexer");
    a.join();
    b.join();
    EXPECT_EQ(ports_[3]->max_holders, 1);
    EXPECT_EQ(ports_[3]->opens, 1);  // opened once, then handed on open
    EXPECT_EQ(ports_[3]->restarts, 0);
}

TEST_F(SystemAccessArbiter, OpenPortChangesOwnerWithoutReopening) {
    SharedPort* p = A().Acquire(L"first", 5, true, false, false);
    ASSERT_NE(p, nullptr);
    A().Release(p, false);
    p = A().Acquire(L"second", 5, true, false, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ports_[5]->opens, 1);
    EXPECT_EQ(CStringA(ports_[5]->Owner()), CStringA("second"));
    // Closing on release gives the close result; the next owner opens again.
    ports_[5]->close_result = false;
    EXPECT_FALSE(A().Release(p, true));
    SharedPort* none = nullptr;
    EXPECT_TRUE(A().Release(none, true));
    p = A().Acquire(L"third", 5, false, false, false);
    EXPECT_EQ(ports_[5]->opens, 2);
    A().Release(p, false);
}

TEST_F(SystemAccessArbiter, FailuresReturnNothingAndFreeTheEntry) {
    EXPECT_EQ(A().Acquire(L"x", -1, false, false, false), nullptr);
    SharedPort* p = A().Acquire(L"x", 7, false, false, false);
    A().Release(p, true);
    ports_[7]->fail_open = true;
    EXPECT_EQ(A().Acquire(L"x", 7, false, false, false), nullptr);
    ports_[7]->fail_open = false;
    // Free again at once: no wait, no restart.
    EXPECT_NE(A().Acquire(L"y", 7, false, false, false), nullptr);
    EXPECT_EQ(ports_[7]->restarts, 0);
}

TEST_F(SystemAccessArbiter, HolderThatNeverLetsGoMakesTheClientRestartThePort) {
    SharedPort* held = A().Acquire(L"io board", 2, false, false, false);
    ASSERT_NE(held, nullptr);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(A().Acquire(L"resetter", 2, false, false, false), nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(ports_[2]->restarts, 1);
    EXPECT_EQ(CStringA(ports_[2]->last_reason), CStringA("access error resetter"));
    A().Release(held, false);
}

TEST_F(SystemAccessArbiter, ChangingHoldersRestartTheWait) {
    // A wait far longer than one hand-over, so that a busy machine cannot
    // stretch a hand-over past it.
    A().SetTimings(1000, 5, 0);
    SharedPort* held = A().Acquire(L"A", 4, false, false, false);
    std::atomic<bool> done{false};
    std::thread alternate([&] {
        // Fifteen hand-overs 100 ms apart: 1.5 s of holding, longer than the wait.
        for (int i = 0; i < 15; ++i) {
            Sleep(100);
            A().Release(held, false);
            held = A().Acquire(i % 2 == 0 ? L"B" : L"A", 4, false, false, false);
        }
        Sleep(100);
        A().Release(held, false);
        done = true;
    });
    SharedPort* mine = A().Acquire(L"C", 4, false, false, false);
    EXPECT_NE(mine, nullptr);
    EXPECT_EQ(ports_[4]->restarts, 0);
    // On a loaded machine C may take the port between a release and the next
    // acquire: it hands it back at once, so the alternation never waits on it.
    A().Release(mine, false);
    alternate.join();
}

}  // namespace
