#include "core/buffers/interval_timer.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/time.h"

using namespace k2210;

namespace {
constexpr std::uint64_t kSec = 10000000;

std::uint64_t at(int hour, int minute, int second) {
    SYSTEMTIME st;
    st.wYear = 2026;
    st.wMonth = 12;
    st.wDay = 17;
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return host::filetime_to_u64(ft);
}
}  // namespace

TEST(BuffersIntervalTimer, AlignedFirstRun) {
    struct Case {
        std::int64_t interval;
        std::uint64_t due;
    } cases[] = {
        {600 * kSec, at(10, 17, 0)},
        {2 * 3600 * kSec, at(12, 0, 0)},
        {86400 * kSec, at(0, 0, 0) + 86400 * kSec},
        {30 * kSec, at(10, 7, 30)},
    };
    for (const auto& c : cases) {
        IntervalTimer t;
        t.Setup(true, 1000, c.interval, true);
        t.Start(at(10, 7, 30));
        EXPECT_TRUE(t.IsFired());
        EXPECT_EQ(t.GetLastFiredTime(), at(10, 7, 30));
        EXPECT_EQ(t.GetDueTime(), c.due) << c.interval;
    }
    IntervalTimer plain;
    plain.Setup(true, 1000, 600 * kSec, false);
    plain.Start(at(10, 7, 30));
    EXPECT_EQ(plain.GetDueTime(), at(10, 17, 30));
}

TEST(BuffersIntervalTimer, UpdateCatchesUpWithoutReplaying) {
    IntervalTimer t;
    const std::uint64_t iv = 600 * kSec;
    t.Setup(true, ~0ull, iv, false);
    const std::uint64_t t0 = at(8, 0, 0);
    t.Start(t0);
    t.Reset();
    const std::uint64_t due = t.GetDueTime();
    t.Update(due - 1);
    EXPECT_FALSE(t.IsFired());
    t.Update(due + 2 * iv + iv / 2);
    EXPECT_TRUE(t.IsFired());
    EXPECT_EQ(t.GetLastFiredTime(), due + 2 * iv);
    EXPECT_EQ(t.GetDueTime(), due + 3 * iv);
    // Fired: no further firing until reset.
    t.Update(due + 10 * iv);
    EXPECT_EQ(t.GetLastFiredTime(), due + 2 * iv);
    t.Reset();
    t.Update(due + 3 * iv);
    EXPECT_TRUE(t.IsFired());
    EXPECT_EQ(t.GetDueTime(), due + 4 * iv);
}

TEST(BuffersIntervalTimer, BytesRecordsAndZeroInterval) {
    IntervalTimer t;
    t.Setup(true, 0, 0, false);
    t.Start(at(9, 0, 0));
    EXPECT_TRUE(t.IsFired());
    t.Reset();
    t.Start(at(9, 0, 1));  // no second first-run
    EXPECT_FALSE(t.IsFired());
    t.Update(at(23, 0, 0));
    EXPECT_FALSE(t.IsFired());
    t.AddBytes(1);  // a byte limit of 0 fires at once
    EXPECT_TRUE(t.IsFired());
    EXPECT_EQ(t.GetLastFiredTime(), at(23, 0, 0));
    t.AddBytes(100);  // ignored while fired
    EXPECT_EQ(t.GetByteTotal(), 0u);
    EXPECT_EQ(t.GetRecordCount(), 0);

    IntervalTimer r;
    r.Setup(true, 1000, 0, false);
    r.SetRecordCountLimit(3);
    r.AddBytes(10);
    r.AddBytes(10);
    EXPECT_FALSE(r.IsFired());
    EXPECT_EQ(r.GetByteTotal(), 20u);
    r.AddBytes(10);
    EXPECT_TRUE(r.IsFired());
    r.Reset();
    r.AddBytes(999);
    EXPECT_FALSE(r.IsFired());
    r.AddBytes(1);
    EXPECT_TRUE(r.IsFired());

    IntervalTimer d;
    d.Setup(true, 10, 0, false);
    d.Disable();
    d.Start(at(9, 0, 0));
    EXPECT_FALSE(d.IsFired());
    d.SetWriteError(true);
    EXPECT_TRUE(d.HasWriteError());
    d.Setup(true, 10, 0, false);
    EXPECT_FALSE(d.HasWriteError());
}

// The save-pending flag the measuring steps wait on: only an enabled schedule
// that fired holds them; a disabled one that a record write fired does not.
TEST(BuffersIntervalTimer, SavePendingOnlyWhileEnabledAndFired) {
    IntervalTimer t;
    t.Setup(false, 0, 0, false);
    t.AddBytes(1);
    EXPECT_TRUE(t.IsFired());
    EXPECT_FALSE(t.IsSavePending());
    t.Setup(true, 0, 0, false);
    EXPECT_FALSE(t.IsSavePending());
    t.Start(at(9, 0, 0));
    EXPECT_TRUE(t.IsSavePending());
    t.Reset();
    EXPECT_FALSE(t.IsSavePending());
    t.AddBytes(1);
    EXPECT_TRUE(t.IsSavePending());
    t.Disable();
    EXPECT_FALSE(t.IsSavePending());
}

// Four writers and a poller on one trigger; meaningful under ThreadSanitizer,
// deterministic in its totals.
TEST(BuffersIntervalTimer, AddBytesFromManyThreads) {
    IntervalTimer t;
    t.Setup(true, ~0ull, 0, false);
    t.SetRecordCountLimit(INT32_MAX);
    constexpr int kThreads = 4, kRecords = 2000;
    std::atomic<bool> done{false};
    std::thread poller([&] {
        while (!done.load()) {
            (void)t.IsFired();
            (void)t.GetByteTotal();
            t.Update(0);
        }
    });
    std::vector<std::thread> writers;
    for (int i = 0; i < kThreads; ++i)
        writers.emplace_back([&] {
            for (int k = 0; k < kRecords; ++k) t.AddBytes(3);
        });
    for (auto& w : writers) w.join();
    done = true;
    poller.join();
    EXPECT_FALSE(t.IsFired());
    EXPECT_EQ(t.GetRecordCount(), kThreads * kRecords);
    EXPECT_EQ(t.GetByteTotal(), 3u * kThreads * kRecords);
}
