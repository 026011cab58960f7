#include "host/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>
#include <algorithm>

namespace {

struct Probe {
    std::atomic<int> runs{0};
    std::atomic<bool> release{true};
};

UINT probe_proc(void* p) {
    auto* probe = static_cast<Probe*>(p);
    while (!probe->release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++probe->runs;
    return 7;
}

void wait_for_runs(const Probe& probe, int n) {
    for (int i = 0; i < 5000 && probe.runs.load() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(HostThread, SuspendedThreadRunsAfterResumeAndSignalsItsHandleWithTheExitCode) {
    Probe probe;
    CWinThread* t = AfxBeginThread(probe_proc, &probe, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    t->m_bAutoDelete = FALSE;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(probe.runs.load(), 0) << "a suspended thread must not run";
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t->m_hThread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(t->ResumeThread(), 1u);
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(probe.runs.load(), 1);
    EXPECT_TRUE(GetExitCodeThread(t->m_hThread, &code));
    EXPECT_EQ(code, 7u);
    HANDLE h = t->m_hThread;
    delete t;
    EXPECT_FALSE(host::is_open_handle(h));
}

TEST(HostThread, AutoDeleteThreadReleasesItselfAtItsEnd) {
    Probe probe;
    // Leak checking in the sanitizer build proves the object was deleted.
    ASSERT_NE(AfxBeginThread(probe_proc, &probe), nullptr);
    wait_for_runs(probe, 1);
    EXPECT_EQ(probe.runs.load(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST(HostThread, DeletingTheObjectOfARunningThreadLeavesTheThreadRunningSafely) {
    auto probe = std::make_unique<Probe>();
    probe->release = false;
    CWinThread* t = AfxBeginThread(probe_proc, probe.get(), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, 10), WAIT_TIMEOUT);
    delete t;  // thread still running: it goes on on its own state
    probe->release = true;
    wait_for_runs(*probe, 1);
    EXPECT_EQ(probe->runs.load(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// The handle of a thread whose object was deleted is closed, and its value
// may then name a new object: the thread's end must not signal that one.
TEST(HostThread, ThreadWhoseObjectWasDeletedSignalsNoOtherObjectAtItsEnd) {
    auto probe = std::make_unique<Probe>();
    probe->release = false;
    CWinThread* t = AfxBeginThread(probe_proc, probe.get(), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    const HANDLE old_handle = t->m_hThread;
    delete t;
    std::vector<HANDLE> events;
    for (int i = 0; i < 64; ++i) events.push_back(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    const bool reused = std::find(events.begin(), events.end(), old_handle) != events.end();
    probe->release = true;
    wait_for_runs(*probe, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (HANDLE e : events) {
        EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT) << (e == old_handle ? "the reused handle" : "");
        CloseHandle(e);
    }
    if (!reused) GTEST_LOG_(INFO) << "no new event took the old handle this time";
}

TEST(HostThread, DeletingANeverResumedThreadLetsItFinish) {
    Probe probe;
    CWinThread* t = AfxBeginThread(probe_proc, &probe, THREAD_PRIORITY_HIGHEST, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetThreadPriority(), THREAD_PRIORITY_HIGHEST);
    t->m_bAutoDelete = FALSE;
    delete t;
    wait_for_runs(probe, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST(HostThread, NullFunctionIsRefusedAndThreadIdsDiffer) {
    EXPECT_EQ(AfxBeginThread(nullptr, nullptr), nullptr);
    DWORD other = 0;
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, GetCurrentThreadId());
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
}

}  // namespace
