#include "gui/dialogs/setting_file_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

TEST(SettingFileLists, ColourSchemesAreTheColFilesWithoutTheirEnding) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "colour_schemes";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Folder.col");
    for (const char* f : {"Blue.col", "Blue.old.col", "Red.COL", "notes.txt", ".col", "Green.col.cpy"})
        std::ofstream(dir / f) << "x";
    std::vector<CString> names{L"stale"};
    dialog_numbers::list_colour_schemes(names, CString(dir.wstring().c_str()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<CString>{L"Blue", L"Blue.old"}));
    dialog_numbers::list_colour_schemes(names, CString((dir / "missing").wstring().c_str()));
    EXPECT_TRUE(names.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
