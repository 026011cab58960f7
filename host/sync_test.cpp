#include "host/sync.h"

#include <gtest/gtest.h>

#include <thread>

TEST(SyncTest, RecursiveLockAndScopedRelease) {
    CCriticalSection cs;
    {
        CSingleLock outer(&cs, true);
        EXPECT_TRUE(outer.IsLocked());
        CSingleLock inner(&cs, true);  // same thread: recursive
        EXPECT_TRUE(inner.IsLocked());
        bool other_got_it = true;
        std::thread([&] { other_got_it = cs.TryLock(); if (other_got_it) cs.Unlock(); }).join();
        EXPECT_FALSE(other_got_it);
    }
    bool free_now = false;
    std::thread([&] { free_now = cs.TryLock(); if (free_now) cs.Unlock(); }).join();
    EXPECT_TRUE(free_now);
}
