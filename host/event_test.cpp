#include "host/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "host/last_error.h"

namespace {

TEST(HostEvent, ManualResetStaysSetAutoResetIsConsumedByOneWait) {
    CEvent manual(FALSE, TRUE);
    CEvent autoreset;  // platform defaults: auto reset, clear
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(autoreset, 0), WAIT_TIMEOUT);
    manual.SetEvent();
    autoreset.SetEvent();
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoreset, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoreset, 0), WAIT_TIMEOUT);
    manual.ResetEvent();
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    CEvent initially_set(TRUE, TRUE);
    EXPECT_EQ(WaitForSingleObject(initially_set, 0), WAIT_OBJECT_0);
}

TEST(HostEvent, TimedWaitTimesOutAndSetFromAnotherThreadWakesInfiniteWait) {
    CEvent ev;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(ev, 30), WAIT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(30));

    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ev.SetEvent();
    });
    EXPECT_EQ(WaitForSingleObject(ev, INFINITE), WAIT_OBJECT_0);
    setter.join();
}

TEST(HostEvent, WaitAnyGivesLowestSignalledIndexWaitAllNeedsEvery) {
    CEvent a, b, c(FALSE, TRUE);
    HANDLE hs[3] = {a, b, c};
    b.SetEvent();
    c.SetEvent();
    EXPECT_EQ(WaitForMultipleObjects(3, hs, FALSE, 0), WAIT_OBJECT_0 + 1);
    // b was auto-reset and consumed; c is manual and still set.
    EXPECT_EQ(WaitForMultipleObjects(3, hs, FALSE, 0), WAIT_OBJECT_0 + 2);

    // Wait-all with one missing consumes nothing.
    b.SetEvent();
    EXPECT_EQ(WaitForMultipleObjects(3, hs, TRUE, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
    a.SetEvent();
    b.SetEvent();
    EXPECT_EQ(WaitForMultipleObjects(3, hs, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(c, 0), WAIT_OBJECT_0);
}

TEST(HostEvent, PulseReleasesWaitingThreadsAndLeavesEventClear) {
    for (bool manual : {true, false}) {
        CEvent ev(FALSE, manual ? TRUE : FALSE);
        std::atomic<int> released{0};
        std::vector<std::thread> ts;
        for (int i = 0; i < 3; ++i)
            ts.emplace_back([&] {
                if (WaitForSingleObject(ev, 2000) == WAIT_OBJECT_0) ++released;
            });
        // Give the waiters time to block; a pulse only reaches those waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ev.PulseEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(released.load(), manual ? 3 : 1) << "manual=" << manual;
        EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
        for (int i = 0; i < 3; ++i) ev.SetEvent(), std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (auto& t : ts) t.join();
    }
}

TEST(HostEvent, BadHandlesAndCountsFailWithLastError) {
    int not_a_handle = 0;
    EXPECT_EQ(WaitForSingleObject(&not_a_handle, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetEvent(nullptr), FALSE);
    EXPECT_EQ(CloseHandle(&not_a_handle), FALSE);

    CEvent ev;
    HANDLE one = ev;
    EXPECT_EQ(WaitForMultipleObjects(0, &one, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    std::vector<HANDLE> many(MAXIMUM_WAIT_OBJECTS + 1, one);
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(many.size()), many.data(), FALSE, 0), WAIT_FAILED);

    HANDLE closed = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(CloseHandle(closed), TRUE);
    EXPECT_EQ(WaitForSingleObject(closed, 0), WAIT_FAILED);
}

TEST(HostEvent, ClosingAHandleDuringAWaitKeepsTheWaitSafe) {
    HANDLE h = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::thread waiter([h] { EXPECT_EQ(WaitForSingleObject(h, 100), WAIT_TIMEOUT); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(CloseHandle(h), TRUE);
    waiter.join();
}

}  // namespace
