#include "host/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

// Another user's file under the lock's name is never locked (whoever holds it would keep both
// programs from starting): refused, and it stays as it is. A new lock file is its owner's alone.
TEST_F(InstanceLockTest, AnotherUsersFileIsNeverLockedAndANewOneIsTheOwnersAlone) {
    host::InstanceLock lock;
    ASSERT_EQ(lock.Take(root_.string(), "K2210_RUNNING"), host::InstanceLock::Result::kTaken);
    const auto mode = std::filesystem::status(N("K2210_RUNNING")).permissions();
    EXPECT_EQ(mode & (std::filesystem::perms::group_write | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    lock.Release();
    if (::geteuid() != 0) GTEST_SKIP() << "another user's file needs root to be made";
    Put("theirs/K2210_RUNNING", "");
    ASSERT_EQ(::chown(N("theirs/K2210_RUNNING").c_str(), 65534, 65534), 0);
    EXPECT_EQ(lock.Take(N("theirs").string(), "K2210_RUNNING"), host::InstanceLock::Result::kFailed);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(lock.Held());
}

// The runtime folder is taken only when it is this user's and no one else may write it.
TEST_F(InstanceLockTest, TheRuntimeFolderIsTheUsersOwnOrNone) {
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::string kept = before ? before : "";
    MakeDir("run");
    std::filesystem::permissions(N("run"), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", N("run").c_str(), 1);
    EXPECT_EQ(host::user_runtime_folder(), N("run").string());
    std::filesystem::permissions(N("run"), std::filesystem::perms::all, std::filesystem::perm_options::replace);
    EXPECT_EQ(host::user_runtime_folder(), "");
    ::setenv("XDG_RUNTIME_DIR", "relative", 1);
    EXPECT_EQ(host::user_runtime_folder(), "");
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(host::user_runtime_folder(), "");
    if (before) ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
}

}  // namespace
