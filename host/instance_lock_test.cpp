#include "host/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "host/last_error.h"
#include "testsupport/temp_dir_test.h"

namespace {

class InstanceLockTest : public testsupport::TempDirTest {};

TEST_F(InstanceLockTest, OneHolderAtATimeAndFreeAgainAfterRelease) {
    const std::string folder = root_.string();
    host::InstanceLock first, second;
    EXPECT_EQ(first.Take(folder, "K2210_RUNNING"), host::InstanceLock::Result::kTaken);
    EXPECT_TRUE(first.Held());
    EXPECT_EQ(second.Take(folder, "K2210_RUNNING"), host::InstanceLock::Result::kHeldElsewhere);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_EQ(second.Take(folder, "K2210_RUNNING"), host::InstanceLock::Result::kTaken);
}

TEST_F(InstanceLockTest, ALockHeldByAKilledProcessIsFree) {
    const std::string folder = root_.string();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        host::InstanceLock lock;
        const char ok = lock.Take(folder, "K2210_RUNNING") == host::InstanceLock::Result::kTaken ? '1' : '0';
        [[maybe_unused]] const auto n = ::write(ready[1], &ok, 1);
        for (;;) ::pause();
    }
    char ok = 0;
    const auto got = ::read(ready[0], &ok, 1);
    host::InstanceLock lock;
    const auto held = got == 1 ? lock.Take(folder, "K2210_RUNNING") : host::InstanceLock::Result::kTaken;
    // The child waits for ever: it goes before any check can end the test.
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(got, 1);
    EXPECT_EQ(ok, '1');
    EXPECT_EQ(held, host::InstanceLock::Result::kHeldElsewhere);
    EXPECT_EQ(lock.Take(folder, "K2210_RUNNING"), host::InstanceLock::Result::kTaken);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(InstanceLockTest, RefusesWhatIsNotAPlainLockFile) {
    host::InstanceLock lock;
    EXPECT_EQ(lock.Take(N("missing").string(), "K2210_RUNNING"), host::InstanceLock::Result::kFailed);
    EXPECT_EQ(lock.Take(root_.string(), "a/b"), host::InstanceLock::Result::kFailed);
    EXPECT_EQ(lock.Take(root_.string(), ""), host::InstanceLock::Result::kFailed);
    // A link planted under the lock's name is not followed.
    Put("target", "x");
    std::filesystem::create_symlink(N("target"), N("K2210_RUNNING"));
    EXPECT_EQ(lock.Take(root_.string(), "K2210_RUNNING"), host::InstanceLock::Result::kFailed);
    MakeDir("dir/K2210_RUNNING");
    EXPECT_EQ(lock.Take(N("dir").string(), "K2210_RUNNING"), host::InstanceLock::Result::kFailed);
}

}  // namespace
