#include "platform/services/file_ops.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/codepage.h"
#include "platform/services/utils_error.h"

namespace {

namespace fs = std::filesystem;

class FileOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "fopsXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    CString at(const std::string& rel) const { return CString(host::from_utf8((dir_ / rel).string())); }
    void put(const std::string& rel, const std::string& bytes) {
        fs::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary) << bytes;
    }
    fs::path dir_;
};

TEST_F(FileOpsTest, ReadFileStopsAtZeroAndTranslatesCrLfAndMissingFilesThrow) {
    put("t.txt", std::string("a\r\nb\0c", 6));
    std::string s;
    utils::read_file(at("t.txt"), s);
    EXPECT_EQ(s, "a\nb");
    EXPECT_THROW(utils::read_file(at("none.txt"), s), utils::UtilsErrorWinError);
}

TEST_F(FileOpsTest, CreatesTreesAndRefusesAnExistingFolderWhenAsked) {
    utils::create_dir_tree(at("a/b/c"), false);
    EXPECT_TRUE(fs::is_directory(dir_ / "a/b/c"));
    EXPECT_THROW(utils::create_dir_tree(at("a/b/c"), false), utils::UtilsErrorWinError);
    EXPECT_NO_THROW(utils::create_dir_tree(at("a/b/c"), true));
    put("file", "x");
    EXPECT_THROW(utils::create_directory_single(at("file"), true), utils::UtilsError);
    utils::create_directory(at("x\\y"));
    EXPECT_TRUE(fs::is_directory(dir_ / "x/y"));
}

TEST_F(FileOpsTest, MoveReplacesTargetAndDeleteRemovesTrees) {
    put("s", "new");
    put("t", "old");
    utils::move_file(at("s"), at("t"));
    std::ifstream in(dir_ / "t");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "new");
    EXPECT_THROW(utils::move_file(at("s"), at("t")), utils::UtilsErrorWinError);

    put("tree/a/b.txt", "x");
    utils::delete_path(at("tree"));
    EXPECT_FALSE(fs::exists(dir_ / "tree"));
    EXPECT_NO_THROW(utils::delete_path(at("tree")));
}

TEST_F(FileOpsTest, UniquePathAddsTheFirstFreeNumber) {
    CString name = L"rec";
    utils::unique_path(at(""), name, L".txt");
    EXPECT_EQ(name, CString(L"rec"));
    for (const char* n : {"rec.txt", "rec_(01).txt", "rec_(02).txt"}) put(n, "");
    utils::unique_path(at(""), name, L".txt");
    EXPECT_EQ(name, CString(L"rec_(03)"));
}

TEST_F(FileOpsTest, RemoveEmptySubfoldersKeepsFoldersHoldingBytes) {
    put("full/deep/f.bin", "x");
    fs::create_directories(dir_ / "empty");
    fs::create_directories(dir_ / "nested/inner");
    put("zero/z.bin", "");
    utils::remove_empty_subfolders(at(""));
    EXPECT_TRUE(fs::exists(dir_ / "full"));
    EXPECT_FALSE(fs::exists(dir_ / "empty"));
    EXPECT_TRUE(fs::exists(dir_ / "nested"));  // only empty subfolders: not itself empty
    EXPECT_TRUE(fs::exists(dir_ / "zero"));    // a zero-byte file: the folder is not empty
}

}  // namespace
