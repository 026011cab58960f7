#include "platform/base/stream_file_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/codepage.h"
#include "host/file_io.h"

namespace {

namespace fs = std::filesystem;

class StreamFileTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "sftXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::wstring put(const char* name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return host::from_utf8((dir_ / name).string());
    }
    std::string get(const std::wstring& path) {
        std::ifstream in(host::native_path(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::wstring read_all(const std::wstring& path, bool* ok = nullptr) {
        StreamFileText f;
        std::wstring text = L"unchanged";
        const bool opened = f.OpenRead(path.c_str(), 0);
        const bool read = opened && f.ReadAll(text);
        if (ok) *ok = read;
        return text;
    }
    fs::path dir_;
};

TEST_F(StreamFileTextTest, StartsClosedWithNoPageMarkOrError) {
    StreamFileText f;
    EXPECT_FALSE(f.Stream().IsOpen());
    EXPECT_EQ(f.CodePage(), 0);
    EXPECT_EQ(f.Mark(), 0);
    EXPECT_EQ(f.LastError(), 0);
    // Reading without an open file fails instead of giving an empty text.
    std::wstring text = L"kept";
    EXPECT_FALSE(f.ReadAll(text));
    EXPECT_EQ(text, L"kept");
    EXPECT_NE(f.LastError(), 0);
    std::string narrow;
    EXPECT_FALSE(f.ReadAllNarrow(narrow));
}

TEST_F(StreamFileTextTest, ReadsEveryEncodingToTheSameText) {
    const std::wstring text = L"\u0161koda \u00e9t\u00e9 \U0001F600";
    std::string be = "\xFE\xFF";
    for (char16_t u : host::to_utf16(text)) be += static_cast<char>(u >> 8), be += static_cast<char>(u & 0xFF);
    for (const std::string& content : {"\xFF\xFE" + host::to_utf16le_bytes(text), be, host::to_utf8(text),
                                       "\xFF\xFE" + host::to_utf16le_bytes(text) + std::string("\0\0tail", 6) + "x"}) {
        bool ok = false;
        EXPECT_EQ(read_all(put("t.txt", content), &ok), text);
        EXPECT_TRUE(ok);
    }
}

TEST_F(StreamFileTextTest, ShortFilesAreUnmarkedTextAndMissingOnesFail) {
    StreamFileText f;
    for (const char* content : {"", "A"}) {
        const auto p = put("short.txt", content);
        ASSERT_TRUE(f.OpenRead(p.c_str(), 0));
        EXPECT_EQ(f.Mark(), 0);
        std::wstring t;
        EXPECT_TRUE(f.ReadAll(t));
        EXPECT_EQ(t, std::wstring(host::from_utf8(content)));
    }
    EXPECT_FALSE(f.OpenRead((host::from_utf8(dir_.string()) + L"/none").c_str(), 0));
    EXPECT_EQ(f.LastError(), 26);
    EXPECT_FALSE(f.OpenRead(nullptr, 0));
}

TEST_F(StreamFileTextTest, WritesMarkAndUtf16LeAndReadsLinesTrimmed) {
    const auto p = put("w.txt", "");
    StreamFileText f;
    ASSERT_TRUE(f.Create(p.c_str(), 0));
    ASSERT_TRUE(f.WriteAll(L""));
    f.Close();
    EXPECT_EQ(get(p), "\xFF\xFE");

    ASSERT_TRUE(f.Create(p.c_str(), 0));
    ASSERT_TRUE(f.WriteAll(L" a \r\n\r\nb\r\n"));
    f.Close();
    ASSERT_TRUE(f.OpenRead(p.c_str(), 0));
    std::vector<std::wstring> lines;
    EXPECT_TRUE(f.ReadLines(lines));
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"a", L"b"}));
}

TEST_F(StreamFileTextTest, WholeFileConversions) {
    const std::string utf8 = "\xC5\xA1" "a";  // "ša"
    const auto p = put("c.txt", utf8);
    EXPECT_TRUE(make_utf16_text_file(p.c_str()));
    EXPECT_EQ(get(p), "\xFF\xFE" + host::to_utf16le_bytes(L"\u0161a"));
    EXPECT_TRUE(make_utf16_text_file(p.c_str()));  // already UTF-16LE: unchanged
    EXPECT_EQ(get(p), "\xFF\xFE" + host::to_utf16le_bytes(L"\u0161a"));
    EXPECT_TRUE(convert_text_file_to_codepage(p.c_str(), 0));
    EXPECT_EQ(get(p), utf8);

    const std::wstring fresh = host::from_utf8((dir_ / "fresh.cfg").string());
    EXPECT_TRUE(make_utf16_text_file(fresh.c_str()));
    EXPECT_EQ(get(fresh), "\xFF\xFE");
    EXPECT_TRUE(truncate_to_empty_file(fresh.c_str()));
    EXPECT_EQ(get(fresh), "");
    EXPECT_FALSE(make_utf16_text_file((host::from_utf8(dir_.string()) + L"/no/dir/x").c_str()));
}

}  // namespace
