#include "host/crash_dump.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testsupport/temp_dir_test.h"

namespace {

class CrashDumpTest : public testsupport::TempDirTest {
protected:
    // Forks a child that installs the handler and is hit by `sig`; the
    // signal that ended it.
    int CrashChild(int sig, const std::string& path) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (!host::install_crash_dump_handler(path)) ::_exit(90);
            ::kill(::getpid(), sig);
            ::_exit(91);  // not reached: the signal ends the process
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
    }
};

TEST_F(CrashDumpTest, AFatalSignalWritesAPrivateDumpAndStillEndsTheProcess) {
    for (int sig : {SIGSEGV, SIGABRT}) {
        const std::string path = N("dump.dmp").string();
        std::filesystem::remove(path);
        EXPECT_EQ(CrashChild(sig, path), sig);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0) << sig;
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        const std::string dump = Read("dump.dmp");
        EXPECT_NE(dump.find("signal: " + std::to_string(sig) + "\n"), std::string::npos) << dump.substr(0, 200);
        EXPECT_NE(dump.find("stack:\n  0x"), std::string::npos);
        EXPECT_NE(dump.find("maps:\n"), std::string::npos);
    }
}

TEST_F(CrashDumpTest, AnOlderDumpIsReplacedAndMadePrivate) {
    Put("dump.dmp", std::string(100000, 'x'));
    ::chmod(N("dump.dmp").c_str(), 0644);
    EXPECT_EQ(CrashChild(SIGBUS, N("dump.dmp").string()), SIGBUS);
    struct stat st {};
    ASSERT_EQ(::stat(N("dump.dmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Read("dump.dmp").find("xxxx"), std::string::npos);
}

TEST(CrashDumpPath, TooLongOrEmptyIsRefused) {
    EXPECT_FALSE(host::set_crash_dump_path(""));
    EXPECT_FALSE(host::set_crash_dump_path(std::string(5000, 'a')));
    EXPECT_TRUE(host::set_crash_dump_path("/tmp/x/dump.dmp"));
    EXPECT_EQ(host::crash_dump_path(), "/tmp/x/dump.dmp");
}

}  // namespace
