#include "host/file_modes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "host/codepage.h"
#include "host/file_io.h"
#include "host/shared_memory.h"

namespace fs = std::filesystem;

namespace {

class FileModesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("k2_file_modes_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

mode_t mode_of(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// The mask is the whole process's: each case runs in a child of its own.
// Returns the modes of a file made through the platform layer and of a
// folder made with 0777, as "file,folder".
std::pair<mode_t, mode_t> modes_made_in_child(const fs::path& dir, mode_t inherited, int calls) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {0, 0};
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        ::umask(inherited);
        if (calls >= 1) host::restrict_file_creation(false);
        if (calls >= 2) host::restrict_file_creation(true);
        const fs::path file = dir / ("f" + std::to_string(inherited) + "_" + std::to_string(calls));
        const fs::path folder = dir / ("d" + std::to_string(inherited) + "_" + std::to_string(calls));
        const int fd = host::open_file(host::from_utf8(file.string()).c_str(), O_WRONLY | O_CREAT);
        if (fd >= 0) ::close(fd);
        ::mkdir(folder.c_str(), 0777);
        const mode_t out[2] = {mode_of(file), mode_of(folder)};
        (void)!::write(pipe_fds[1], out, sizeof out);
        _exit(0);
    }
    ::close(pipe_fds[1]);
    mode_t got[2] = {0, 0};
    (void)!::read(pipe_fds[0], got, sizeof got);
    ::close(pipe_fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {got[0], got[1]};
}

TEST_F(FileModesTest, CreatedFilesAreNeverWritableByEveryone) {
    struct Case {
        mode_t inherited;
        int calls;  // 0 none, 1 owner only, 2 then the group may write
        mode_t file, folder;
    };
    const Case cases[] = {
        {0000, 0, 0666, 0777},  // what the programs did before
        {0000, 1, 0644, 0755},
        {0000, 2, 0664, 0775},
        {0077, 1, 0600, 0700},  // a stricter inherited mask stays
        {0027, 2, 0640, 0750},
    };
    for (const Case& c : cases) {
        const auto [file, folder] = modes_made_in_child(dir_, c.inherited, c.calls);
        EXPECT_EQ(file, c.file) << std::oct << c.inherited << " " << c.calls;
        EXPECT_EQ(folder, c.folder) << std::oct << c.inherited << " " << c.calls;
    }
}

TEST_F(FileModesTest, OnlyOwnFilesThatNobodyElseMayWriteAreTrusted) {
    const fs::path f = dir_ / "prog";
    std::ofstream(f) << "x";
    struct Case {
        mode_t mode;
        bool trusted;
    };
    for (const Case c : {Case{0644, true}, Case{0700, true}, Case{0664, false}, Case{0646, false}, Case{0777, false}}) {
        ::chmod(f.c_str(), c.mode);
        std::string why;
        EXPECT_EQ(host::is_trusted_file(f.string(), false, &why), c.trusted) << std::oct << c.mode << " " << why;
    }
    std::string why;
    EXPECT_FALSE(host::is_trusted_file(dir_.string(), false, &why));
    EXPECT_EQ(why, "not a regular file");
    EXPECT_FALSE(host::is_trusted_file((dir_ / "missing").string(), true, &why));
    EXPECT_FALSE(host::is_trusted_file("", true, &why));
    if (::geteuid() == 0) {
        ::chmod(f.c_str(), 0644);
        ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(host::is_trusted_file(f.string(), true, &why));
        EXPECT_EQ(why, "owned by another user");
    }
}

// A shared object that another account made under our name is refused.
TEST_F(FileModesTest, SharedObjectsOfAnotherUserAreNotJoined) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make an object for another account";
    const std::string name = host::posix_shm_name("k2_foreign_" + std::to_string(::getpid()));
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    ASSERT_EQ(fchown(fd, 65534, 65534), 0);
    ::close(fd);
    host::SharedRegion region;
    EXPECT_FALSE(region.Open(name, host::SharedRegion::kRead));
    EXPECT_EQ(errno, EACCES);
    host::NamedMutex mutex("k2_foreign_" + std::to_string(::getpid()));
    EXPECT_FALSE(mutex.IsOpen());
    shm_unlink(name.c_str());
}

}  // namespace
