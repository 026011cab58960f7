#include "core/files/utf8_line_file.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "host/codepage.h"
#include "testsupport/fuzz_rounds.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;

namespace {

class Utf8LineFile : public testsupport::TempDirTest {};

std::vector<std::wstring> texts(const std::vector<CString>& lines) {
    std::vector<std::wstring> out;
    for (const CString& l : lines) out.emplace_back(l.GetString(), static_cast<std::size_t>(l.GetLength()));
    return out;
}

}  // namespace

TEST_F(Utf8LineFile, WritesOneLinePerStringAndReadsItBack) {
    ASSERT_EQ(write_text_lines(P(L"a.txt").c_str(), {CString(L"a"), CString(L"b")}), NoError);
    EXPECT_EQ(Read("a.txt"), std::string("a\nb\n"));
    std::vector<CString> lines{CString(L"kept")};
    ASSERT_EQ(read_text_lines(P(L"a.txt").c_str(), lines), NoError);
    EXPECT_EQ(texts(lines), (std::vector<std::wstring>{L"kept", L"a", L"b"}));

    // Non-ASCII text goes out as UTF-8; empty strings are empty lines.
    const std::vector<CString> mixed{CString(L"caf\u00e9"), CString(L""), CString(L"\U0001F600 \u0159")};
    ASSERT_EQ(write_text_lines(P(L"u.txt").c_str(), mixed), NoError);
    EXPECT_EQ(Read("u.txt"), std::string("caf\xc3\xa9\n\n\xf0\x9f\x98\x80 \xc5\x99\n"));
    std::vector<CString> back;
    ASSERT_EQ(read_text_lines(P(L"u.txt").c_str(), back), NoError);
    EXPECT_EQ(texts(back), texts(mixed));

    // An empty list truncates the file to nothing.
    ASSERT_EQ(write_text_lines(P(L"u.txt").c_str(), {}), NoError);
    EXPECT_EQ(Read("u.txt"), std::string());
}

TEST_F(Utf8LineFile, LineEndsAsTheyAreStored) {
    struct Case {
        const char* bytes;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"one\r\ntwo\r\n", {L"one\r", L"two\r"}},
        {"x\ny", {L"x", L"y"}},  // the last line without its LF
        {"", {}},
        {"\n\n", {L"", L""}},
    };
    for (const Case& c : cases) {
        Put("l.txt", c.bytes);
        std::vector<CString> lines;
        ASSERT_EQ(read_text_lines(P(L"l.txt").c_str(), lines, true), NoError) << c.bytes;
        EXPECT_EQ(texts(lines), c.lines) << c.bytes;
    }
}

TEST_F(Utf8LineFile, MissingFilesAndFailures) {
    std::vector<CString> lines{CString(L"x")};
    EXPECT_EQ(read_text_lines(P(L"none.txt").c_str(), lines), NoError);
    EXPECT_EQ(read_text_lines(P(L"none.txt").c_str(), lines, true), FileDescriptor);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(write_text_lines(P(L"no/folder.txt").c_str(), lines), FileDescriptor);
    EXPECT_EQ(write_text_lines(P().c_str(), lines), FileDescriptor);  // a folder

    // The device takes the open but no byte: the failure shows at the final
    // flush at the latest, never as success.
    if (std::FILE* full = std::fopen("/dev/full", "wb")) {
        std::fclose(full);
        EXPECT_EQ(write_text_lines(L"/dev/full", {CString(L"a"), CString(L"b")}), Write);
        EXPECT_EQ(write_text_lines(L"/dev/full", std::vector<CString>(20000, CString(L"line"))), Write);
    }
    // A file that opens but cannot be read from its start.
    if (std::FILE* mem = std::fopen("/proc/self/mem", "rb")) {
        std::fclose(mem);
        std::vector<CString> none;
        EXPECT_EQ(read_text_lines(L"/proc/self/mem", none), ret_codes::Read);
        EXPECT_TRUE(none.empty());
    }
}

// Damaged bytes: one string a line whatever the bytes, and text that was
// valid UTF-8 goes back out byte for byte.
TEST_F(Utf8LineFile, MutatedFilesKeepTheirLines) {
    const std::string seedText = "caf\xc3\xa9\r\n\n\xf0\x9f\x98\x80 x\nlast";
    const fuzzing::Bytes seed(seedText.begin(), seedText.end());
    std::mt19937 rng(2512);
    for (int round = 0; round < testsupport::fuzz_rounds(300); ++round) {
        const fuzzing::Bytes b = fuzzing::mutate(seed, rng);
        const std::string bytes(b.begin(), b.end());
        Put("f.txt", bytes);
        std::vector<CString> lines;
        ASSERT_EQ(read_text_lines(P(L"f.txt").c_str(), lines), NoError);
        const auto ends = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        const bool openLast = !bytes.empty() && bytes.back() != '\n';
        ASSERT_EQ(lines.size(), ends + (openLast ? 1 : 0)) << round;
        if (!host::is_valid_utf8(bytes)) continue;
        ASSERT_EQ(write_text_lines(P(L"g.txt").c_str(), lines), NoError);
        EXPECT_EQ(Read("g.txt"), openLast ? bytes + "\n" : bytes) << round;
    }
}
