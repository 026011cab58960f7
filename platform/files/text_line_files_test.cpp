#include "platform/files/text_line_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/codepage.h"

namespace {

namespace fs = std::filesystem;

struct Lines {
    std::vector<std::wstring> items;
    int fail_read = 0;
    int Read(k2210::Stream& s) {
        if (fail_read) return fail_read;
        items.clear();
        std::uint32_t n = 0;
        if (!s.Read(&n, 4) || n > 1000) return k2210::Read;
        for (std::uint32_t i = 0; i < n; ++i) items.push_back(L"x");
        return 0;
    }
    int Write(k2210::Stream& s) {
        const auto n = static_cast<std::uint32_t>(items.size());
        return s.Write(&n, 4) ? 0 : k2210::Write;
    }
};

class TextLineFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "tlfXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        SetACP(0);
        fs::remove_all(dir_);
    }
    CString at(const std::string& rel) const { return CString(host::from_utf8((dir_ / rel).string())); }
    std::string get(const std::string& rel) const {
        std::ifstream in(dir_ / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

TEST_F(TextLineFilesTest, WritesCrLfTextAndFallsBackToUtf8WithMarkForForeignCharacters) {
    SetACP(CP_1252);
    ASSERT_TRUE(write_text_lines_auto(at("a.txt"), {L"caf\u00e9", L"b"}));
    EXPECT_EQ(get("a.txt"), "caf\xE9\r\nb\r\n");
    ASSERT_TRUE(write_text_lines_auto(at("u.txt"), {L"\u0159"}));
    EXPECT_EQ(get("u.txt"), "\xEF\xBB\xBF\xC5\x99\r\n");
    std::vector<std::wstring> lines;
    ASSERT_TRUE(read_text_lines_unicode(at("u.txt"), lines));
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"\u0159"}));

    std::ofstream(dir_ / "empty.txt");
    lines.clear();
    EXPECT_TRUE(read_text_lines(at("empty.txt"), "rt", lines));
    EXPECT_TRUE(lines.empty());
    lines = {L"keep"};
    EXPECT_FALSE(read_text_lines_unicode(at("none.txt"), lines));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(write_text_lines(at("x.txt"), "q", {}));
}

TEST_F(TextLineFilesTest, ListFilesSaveSafelyAndRestoreFromTheBackup) {
    Lines list{{L"a", L"b"}};
    save_list_file(list, at("t.bin"), L"Basic measurements", true);  // new file: written directly
    EXPECT_TRUE(fs::exists(dir_ / "t.bin"));
    EXPECT_FALSE(fs::exists(dir_ / "t.bin.tmp"));
    list.items.push_back(L"c");
    save_list_file(list, at("t.bin"), L"Basic measurements", true);
    EXPECT_FALSE(fs::exists(dir_ / "t.bin.tmp"));
    EXPECT_FALSE(fs::exists(dir_ / "t.bin.backup"));

    Lines loaded;
    load_list_file(loaded, at("t.bin"), L"Basic measurements", true, false);
    EXPECT_EQ(loaded.items.size(), 3u);

    fs::rename(dir_ / "t.bin", dir_ / "t.bin.backup");
    Lines from_backup;
    load_list_file(from_backup, at("t.bin"), L"Basic measurements", true, false);
    EXPECT_EQ(from_backup.items.size(), 3u);
    EXPECT_TRUE(fs::exists(dir_ / "t.bin"));
    EXPECT_FALSE(fs::exists(dir_ / "t.bin.backup"));

    Lines broken;
    broken.fail_read = k2210::CorruptedData;
    EXPECT_NO_THROW(load_list_file(broken, at("t.bin"), L"Basic measurements", true, false));
}

TEST_F(TextLineFilesTest, ClearTmpDirsRemovesOnlyTheTmpSubfolders) {
    fs::create_directories(dir_ / "p1" / "tmp" / "x");
    fs::create_directories(dir_ / "p2");
    std::ofstream(dir_ / "p2" / "data.bin") << "d";
    clear_tmp_dirs(at(""));
    EXPECT_FALSE(fs::exists(dir_ / "p1" / "tmp"));
    EXPECT_TRUE(fs::exists(dir_ / "p1"));
    EXPECT_TRUE(fs::exists(dir_ / "p2" / "data.bin"));
}

}  // namespace
