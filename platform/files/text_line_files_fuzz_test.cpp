// Bounded random damage to text line files: every read of a damaged file in
// every mode fails or gives lines without line breaks, without a crash (the
// sanitizer builds watch); lines read as Unicode text write and read back the
// same. Fixed seed; K2_FUZZ_ITERATIONS sets more rounds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testsupport/byte_mutator.h"
#include "host/codepage.h"
#include "platform/files/text_line_files.h"
#include "testsupport/fuzz_rounds.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

const std::vector<std::wstring> kLines = {L"route 1", L"", L"\u010cerpadlo \u0161ach\u0165 \U0001F527", L"  blanks  ",
                                          L"last"};

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string joined(const char* eol) {
    std::wstring t;
    for (const auto& l : kLines) t += l + host::from_utf8(eol);
    return host::to_utf8(t);
}

std::vector<Bytes> seeds() {
    std::wstring crlf;
    for (const auto& l : kLines) crlf += l + L"\r\n";
    return {bytes_of("\xFF\xFE" + host::to_utf16le_bytes(crlf)), bytes_of("\xEF\xBB\xBF" + joined("\r\n")),
            bytes_of(joined("\n")), bytes_of("plain ANSI \xE9\xE8\r\nsecond\r\n")};
}

bool plain_unicode(const std::vector<std::wstring>& lines) {
    for (const auto& l : lines)
        for (wchar_t c : l)
            if ((c >= 0xD800 && c <= 0xDFFF) || static_cast<unsigned long>(c) > 0x10FFFF) return false;
    return true;
}

class TextLineFilesFuzz : public testsupport::TempDirTest {};

TEST_F(TextLineFilesFuzz, DamagedFilesReadAsLinesOrFail) {
    const std::vector<Bytes> seed_list = seeds();
    const char* const modes[] = {"rt", "rb", "rt,ccs=UNICODE", "rt,ccs=UTF-8", "rt,ccs=UTF-16LE", "rb,ccs=UNICODE"};
    std::mt19937 rng(4242);
    const int rounds = testsupport::fuzz_rounds(300);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const Bytes input = k2210::fuzzing::mutate(seed_list[static_cast<std::size_t>(round) % seed_list.size()], rng);
        Put("in.txt", std::string(input.begin(), input.end()));
        const CString path(P(L"in.txt"));
        for (const char* mode : modes) {
            std::vector<std::wstring> lines;
            if (!read_text_lines(path, mode, lines)) continue;
            for (const auto& line : lines) ASSERT_EQ(line.find(L'\n'), std::wstring::npos) << mode;
        }

        std::vector<std::wstring> lines;
        if (!read_text_lines_unicode(path, lines) || !plain_unicode(lines)) continue;
        const CString out(P(L"out.txt"));
        ASSERT_TRUE(write_text_lines(out, "wt,ccs=UNICODE", lines));
        std::vector<std::wstring> back;
        ASSERT_TRUE(read_text_lines_unicode(out, back));
        ASSERT_TRUE(back == lines);
        if (write_text_lines_auto(out, lines)) {
            back.clear();
            ASSERT_TRUE(read_text_lines_unicode(out, back));
            ASSERT_EQ(back.size(), lines.size());
        }
    }
}

}  // namespace
