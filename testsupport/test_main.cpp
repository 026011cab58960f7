// Entry point of every test program: each process gets a temporary folder of
// its own, so tests that run in parallel under CTest never share files even
// when they use fixed names below ::testing::TempDir().
// The folder (TMPDIR) is removed at the end unless K2_KEEP_TEST_TMP is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string tmpl = (base / "k2test_XXXXXX").string();
    const char* made = mkdtemp(tmpl.data());
    if (made) {
        const std::string dir = std::string(made) + "/";
        setenv("TEST_TMPDIR", dir.c_str(), 1);
        setenv("TMPDIR", made, 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    if (made && !std::getenv("K2_KEEP_TEST_TMP")) fs::remove_all(made, ec);
    return rc;
}
