#include "host/program_exec.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/last_error.h"
#include "testsupport/temp_dir_test.h"

namespace {

class ProgramExecTest : public testsupport::TempDirTest {};

TEST_F(ProgramExecTest, OutputAndErrorGoIntoTheFile) {
    const int fd = ::open(N("out.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    int code = -1;
    ASSERT_TRUE(host::run_program_with_output({"/bin/sh", "-c", "echo out; echo err >&2; read x; exit 3"}, fd, code));
    ::close(fd);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(Read("out.log"), "out\nerr\n");
    EXPECT_FALSE(host::run_program_with_output({N("missing").string()}, 1, code));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(host::run_program_with_output({}, 1, code));
}

TEST_F(ProgramExecTest, RestartReplacesTheProgramInTheGivenFolder) {
    const std::string out = N("pwd.txt").string();
    const pid_t child = ::fork();
    if (child == 0) {
        host::reexecute_program("/bin/sh", {"sh", "-c", "pwd > '" + out + "'; exit 7"}, "/");
        ::_exit(90);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(Read("pwd.txt"), "/\n");
    EXPECT_FALSE(host::reexecute_program(N("missing").string(), {}, ""));
}

TEST(PriorityClass, UnknownClassIsRefused) {
    EXPECT_FALSE(SetPriorityClass(0x1234));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
