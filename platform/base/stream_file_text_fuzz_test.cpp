// Bounded random damage to whole text files: every reading of a damaged file
// fails or gives a clean text (no zero character, lines without breaks or
// blanks at their ends) without a crash (the sanitizer builds watch); a text
// that was read writes and reads back the same, and a converted file holds
// the text that was read. Fixed seed; K2_FUZZ_ITERATIONS sets more rounds.
#include <gtest/gtest.h>

#include <cwctype>
#include <random>
#include <string>
#include <vector>

#include "testsupport/byte_mutator.h"
#include "host/codepage.h"
#include "platform/base/stream_file_text.h"
#include "testsupport/fuzz_rounds.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

const std::wstring kText = L"[globals]\r\nname=\u017elu\u0165ou\u010dk\u00fd k\u016f\u0148 \U0001F600\r\n\r\n  x = 1 \r\nlast";

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::vector<Bytes> seeds() {
    std::string be = "\xFE\xFF";
    for (char16_t u : host::to_utf16(kText)) be += static_cast<char>(u >> 8), be += static_cast<char>(u & 0xFF);
    return {bytes_of("\xFF\xFE" + host::to_utf16le_bytes(kText)), bytes_of(be), bytes_of(host::to_utf8(kText)),
            bytes_of("caf\xE9 na \xE8\x61j\r\nx=\xFF\r\n"), bytes_of("\xFF\xFE"), bytes_of("a")};
}

// Lone surrogates and code points beyond Unicode do not survive an encoding
// round trip by design; texts holding them are only read.
bool plain_unicode(const std::wstring& t) {
    for (wchar_t c : t)
        if ((c >= 0xD800 && c <= 0xDFFF) || static_cast<unsigned long>(c) > 0x10FFFF) return false;
    return true;
}

class StreamFileTextFuzz : public testsupport::TempDirTest {
protected:
    std::wstring Write(const std::string& name, const Bytes& b) const {
        Put(name, std::string(b.begin(), b.end()));
        return P(host::from_utf8(name));
    }
    static bool ReadAll(const std::wstring& path, int code_page, std::wstring& text) {
        StreamFileText f;
        return f.OpenRead(path.c_str(), code_page) && f.ReadAll(text);
    }
};

TEST_F(StreamFileTextFuzz, DamagedFilesReadCleanlyOrFail) {
    const std::vector<Bytes> seed_list = seeds();
    std::mt19937 rng(31337);
    const int rounds = testsupport::fuzz_rounds(200);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const Bytes input = k2210::fuzzing::mutate(seed_list[static_cast<std::size_t>(round) % seed_list.size()], rng);
        const std::wstring path = Write("in.txt", input);
        for (const int code_page : {0, 1252}) {
            std::wstring text;
            const bool read = ReadAll(path, code_page, text);
            if (read) {
                ASSERT_EQ(text.find(L'\0'), std::wstring::npos);
            }

            StreamFileText f;
            if (f.OpenRead(path.c_str(), code_page)) {
                std::string narrow;
                f.ReadAllNarrow(narrow);
            }
            StreamFileText g;
            std::vector<std::wstring> lines;
            if (g.OpenRead(path.c_str(), code_page) && g.ReadLines(lines)) {
                for (const auto& line : lines) {
                    ASSERT_FALSE(line.empty());
                    ASSERT_EQ(line.find(L'\n'), std::wstring::npos);
                    ASSERT_FALSE(std::iswspace(static_cast<wint_t>(line.front())));
                    ASSERT_FALSE(std::iswspace(static_cast<wint_t>(line.back())));
                }
            }

            if (!read || !plain_unicode(text)) continue;
            {
                StreamFileText out;
                ASSERT_TRUE(out.Create(P(L"out.txt").c_str(), code_page));
                ASSERT_TRUE(out.WriteAll(text));
            }
            std::wstring back;
            ASSERT_TRUE(ReadAll(P(L"out.txt"), code_page, back));
            ASSERT_TRUE(back == text);
        }

        // A conversion keeps what a reading gives.
        std::wstring before;
        const bool read = ReadAll(path, 0, before);
        const std::wstring copy = Write("conv.txt", input);
        if (convert_text_file_to_utf16(copy.c_str(), 0)) {
            ASSERT_EQ(Read("conv.txt").substr(0, 2), "\xFF\xFE");
            std::wstring after;
            ASSERT_TRUE(ReadAll(copy, 0, after));
            if (read && plain_unicode(before)) {
                ASSERT_TRUE(after == before);
            }
        }
        const std::wstring narrow_copy = Write("narrow.txt", input);
        convert_text_file_to_codepage(narrow_copy.c_str(), 0);
    }
}

}  // namespace
