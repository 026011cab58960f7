#include "host/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/last_error.h"

namespace {

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "file_io_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        wdir_ = host::wide_path(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::wstring at(const std::wstring& name) const { return wdir_ + L"\\" + name; }
    void make_file(const std::string& name, const std::string& text) const {
        std::FILE* f = std::fopen((dir_ + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    std::string dir_;
    std::wstring wdir_;
};

}  // namespace

TEST(FileIoPathTest, NativeAndWidePaths) {
    EXPECT_EQ(host::native_path(L"C:\\data\\caf\u00E9/x.txt"), "C:/data/caf\xC3\xA9/x.txt");
    EXPECT_EQ(host::wide_path("/tmp/caf\xC3\xA9"), L"/tmp/caf\u00E9");
    EXPECT_EQ(host::native_path(L""), "");
}

TEST_F(FileIoTest, OpenFailuresSetTheLastError) {
    make_file("plain", "x");
    ASSERT_EQ(::mkdir((dir_ + "/folder").c_str(), 0777), 0);
    struct Case {
        const char* what;
        std::wstring path;
        int flags;
        DWORD error;
    };
    const Case cases[] = {
        {"missing file", at(L"nope.dat"), O_RDONLY, ERROR_FILE_NOT_FOUND},
        {"missing folder", at(L"nodir\\nope.dat"), O_RDONLY, ERROR_PATH_NOT_FOUND},
        {"create in missing folder", at(L"nodir\\new.dat"), O_WRONLY | O_CREAT, ERROR_PATH_NOT_FOUND},
        {"file used as folder", at(L"plain\\x"), O_RDONLY, ERROR_PATH_NOT_FOUND},
        {"exclusive create of existing", at(L"plain"), O_WRONLY | O_CREAT | O_EXCL, ERROR_FILE_EXISTS},
        {"folder opened as a file", at(L"folder"), O_RDONLY, ERROR_ACCESS_DENIED},
        {"empty path", L"", O_RDONLY, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(host::open_file(c.path.c_str(), c.flags), -1) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    SetLastError(0);
    EXPECT_EQ(host::open_file(nullptr, O_RDONLY), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    const int d = host::open_file(at(L"folder").c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_GE(d, 0);
    if (d >= 0) ::close(d);
}

TEST_F(FileIoTest, DescriptorLifecycle) {
    const int fd = host::open_file(at(L"data.bin").c_str(), O_RDWR | O_CREAT);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(host::file_length(fd), 0);
    EXPECT_EQ(::write(fd, "abc", 3), 3);
    EXPECT_EQ(host::change_size(fd, 5000000000LL), 0);  // beyond 32 bits
    EXPECT_EQ(host::file_length(fd), 5000000000LL);
    EXPECT_EQ(host::change_size(fd, 2), 0);
    EXPECT_EQ(host::file_length(fd), 2);
    EXPECT_EQ(host::commit_file(fd), 0);
    SetLastError(0);
    EXPECT_EQ(host::change_size(fd, -1), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    ::close(fd);

    const int ro = host::open_file(at(L"data.bin").c_str(), O_RDONLY);
    ASSERT_GE(ro, 0);
    SetLastError(0);
    EXPECT_EQ(host::change_size(ro, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(host::file_length(ro), 2);
    ::close(ro);

    for (int step = 0; step < 3; ++step) {
        SetLastError(0);
        const long long r = step == 0 ? host::commit_file(-1) : step == 1 ? host::change_size(-1, 0) : host::file_length(-1);
        EXPECT_EQ(r, -1) << step;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << step;
    }
}

TEST_F(FileIoTest, Streams) {
    std::FILE* w = host::open_stream(at(L"s.txt").c_str(), "wb");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(::fcntl(::fileno(w), F_GETFD) & FD_CLOEXEC, 0);
    std::fputs("line\n", w);
    std::fclose(w);
    std::FILE* r = host::open_stream((wdir_ + L"/s.txt").c_str(), "rt");
    ASSERT_NE(r, nullptr);
    char buf[16] = {};
    EXPECT_NE(std::fgets(buf, sizeof buf, r), nullptr);
    EXPECT_STREQ(buf, "line\n");
    std::fclose(r);
    std::FILE* a = host::open_stream(at(L"s.txt").c_str(), "r+b");
    ASSERT_NE(a, nullptr);
    std::fclose(a);

    ASSERT_EQ(::mkdir((dir_ + "/folder").c_str(), 0777), 0);
    struct Case {
        const char* what;
        std::wstring path;
        const char* mode;
        DWORD error;
    };
    const Case cases[] = {
        {"missing file", at(L"none.txt"), "rb", ERROR_FILE_NOT_FOUND},
        {"missing folder", at(L"no\\none.txt"), "wb", ERROR_PATH_NOT_FOUND},
        {"exclusive create of existing", at(L"s.txt"), "wbx", ERROR_FILE_EXISTS},
        {"folder", at(L"folder"), "r", ERROR_ACCESS_DENIED},
        {"unknown mode", at(L"s.txt"), "q", ERROR_INVALID_PARAMETER},
        {"encoding suffix", at(L"s.txt"), "r, ccs=UTF-8", ERROR_INVALID_PARAMETER},
        {"no mode", at(L"s.txt"), nullptr, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        std::FILE* f = host::open_stream(c.path.c_str(), c.mode);
        EXPECT_EQ(f, nullptr) << c.what;
        if (f) std::fclose(f);
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

// A temporary file is new, empty and its owner's alone, in the folder $TMPDIR names.
TEST_F(FileIoTest, TemporaryFilesAreNewOnesOfTheirOwnInTmpdir) {
    const char* before = std::getenv("TMPDIR");
    const std::string kept = before ? before : "";
    ::setenv("TMPDIR", dir_.c_str(), 1);
    const std::string a = host::make_temp_file("k2_io_"), b = host::make_temp_file("k2_io_");
    if (before) ::setenv("TMPDIR", kept.c_str(), 1);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(std::filesystem::path(a).parent_path(), std::filesystem::path(dir_));
    EXPECT_EQ(std::filesystem::path(a).filename().string().rfind("k2_io_", 0), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ::setenv("TMPDIR", (dir_ + "/missing").c_str(), 1);
    EXPECT_EQ(host::make_temp_file("k2_io_"), "");
    if (before) ::setenv("TMPDIR", kept.c_str(), 1);
    else ::unsetenv("TMPDIR");
}
