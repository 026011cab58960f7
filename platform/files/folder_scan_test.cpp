#include "platform/files/folder_scan.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

fs::path fresh_dir(const std::string& tag) {
    const fs::path p = fs::path(::testing::TempDir()) /
                       ("k2_" + tag + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

TEST(SystemFolderScan, VisitsEveryEntryOnceWithFullSizes) {
    const fs::path root = fresh_dir("scan");
    fs::create_directories(root / "empty");
    {
        FolderScan scan(CString((root / "empty").wstring().c_str()), L"*");
        EXPECT_FALSE(scan.IsValid());
    }
    FolderScan missing(CString((root / "missing").wstring().c_str()), L"*");
    EXPECT_FALSE(missing.IsValid());

    std::ofstream(root / "a.txt") << "hello";
    {
        std::ofstream big(root / "big.bin");
    }
    fs::resize_file(root / "big.bin", 5ull << 30);  // sparse: no disk space used
    fs::create_directories(root / "sub");
    fs::create_directory_symlink(root / "sub", root / "link");
    std::map<std::string, std::pair<std::uint64_t, bool>> seen;
    int visits = 0;
    for (FolderScan scan(CString(root.wstring().c_str()), L"*"); scan.IsValid(); scan.Next()) {
        ++visits;
        const std::string name(CStringA(scan.Name()).GetString());
        seen[name] = {scan.Size(), scan.IsFolder()};
        EXPECT_EQ(fs::path(std::wstring(scan.FullPath().GetString())), root / name);
    }
    EXPECT_EQ(visits, 5);
    EXPECT_EQ(seen["a.txt"], std::make_pair(std::uint64_t{5}, false));
    EXPECT_EQ(seen["big.bin"].first, 5ull << 30);
    EXPECT_TRUE(seen["sub"].second);
    EXPECT_TRUE(seen["empty"].second);
    EXPECT_FALSE(seen["link"].second);  // a link is not walked into

    int texts = 0;
    for (FolderScan scan(CString(root.wstring().c_str()), L"*.TXT"); scan.IsValid(); scan.Next()) ++texts;
    EXPECT_EQ(texts, 1);
    fs::remove_all(root);
}

}  // namespace
