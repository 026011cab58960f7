#include "platform/base/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/last_error.h"
#include "platform/base/log_test_util.h"
#include "platform/base/utils_error.h"

namespace fs = std::filesystem;

namespace {

CString wide(const fs::path& p) { return CString(p.wstring()); }

TEST(CreateFolderTree, CreatesEveryMissingParent) {
    log_testing::MainLogCapture log;
    const fs::path deep = log.Dir() / "a" / "b" / "c";
    create_folder_tree(wide(deep), false);
    EXPECT_TRUE(fs::is_directory(deep));
    // Backslashes and a trailing separator reach the same folders.
    const CString with_backslashes = wide(log.Dir()) + L"\\x\\y\\";
    create_folder_tree(with_backslashes, true);
    EXPECT_TRUE(fs::is_directory(log.Dir() / "x" / "y"));
}

TEST(CreateFolderTree, ExistingFolderIsFineOnlyWhenAllowed) {
    log_testing::MainLogCapture log;
    const fs::path dir = log.Dir() / "exists";
    fs::create_directories(dir);
    EXPECT_NO_THROW(create_folder_tree(wide(dir), true));
    try {
        create_folder_tree(wide(dir), false);
        FAIL() << "no error";
    } catch (const utils::UtilsErrorWinError& e) {
        EXPECT_EQ(e.Code(), ERROR_ALREADY_EXISTS);
        EXPECT_EQ(e.Front(), L"Error while creating directory (" + wide(dir) + L")");
    }
}

TEST(CreateFolderTree, AFileInTheWayIsAnError) {
    log_testing::MainLogCapture log;
    std::ofstream(log.Dir() / "file") << "x";
    // Even with existing-is-fine: a file is no folder.
    EXPECT_THROW(create_folder_tree(wide(log.Dir() / "file"), true), utils::UtilsErrorWinError);
    try {
        create_folder_tree(wide(log.Dir() / "file" / "sub"), true);
        FAIL() << "no error";
    } catch (const utils::UtilsErrorWinError& e) {
        EXPECT_NE(e.Code(), ERROR_SUCCESS);
        EXPECT_EQ(e.Lines().size(), 2u);
    }
    EXPECT_THROW(create_folder_tree(CString(), true), utils::UtilsError);
}

}  // namespace
