#include "host/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "host/cstring.h"
#include "host/last_error.h"

namespace {

std::wstring mb_to_wide(UINT cp, const std::string& s, DWORD flags = 0) {
    const int n = MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    if (n > 0) {
        EXPECT_EQ(MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), out.data(), n), n);
    }
    return out;
}

std::string wide_to_mb(UINT cp, const std::wstring& s, BOOL* used = nullptr) {
    const int n = WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    if (n > 0) {
        EXPECT_EQ(WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, used), n);
    }
    return out;
}

}  // namespace

TEST(CodepageTest, DegreeSignUtf8AndAcpDefault) {
    EXPECT_EQ(host::to_utf8(L"\u00B0"), "\xC2\xB0");
    EXPECT_EQ(host::from_utf8("\xC2\xB0"), L"\u00B0");
    EXPECT_EQ(wide_to_mb(CP_UTF8, L"\u00B0C"), "\xC2\xB0" "C");
    EXPECT_EQ(GetACP(), CP_UTF8);
    EXPECT_EQ(mb_to_wide(CP_ACP, "\xC2\xB0"), L"\u00B0");
}

TEST(CodepageTest, SingleBytePagesRoundTripEveryHighByte) {
    for (UINT cp : {CP_1250, CP_1252, 28591u}) {
        std::string all;
        for (int b = 0x80; b <= 0xFF; ++b) all.push_back(static_cast<char>(b));
        const std::wstring wide = mb_to_wide(cp, all);
        ASSERT_EQ(wide.size(), all.size()) << cp;
        BOOL used = TRUE;
        EXPECT_EQ(wide_to_mb(cp, wide, &used), all) << cp;
        EXPECT_FALSE(used) << cp;
    }
    // A few well-known positions, including the undefined ones kept as C1 controls.
    EXPECT_EQ(mb_to_wide(CP_1252, "\x80\x81\x8A\x9F\xE9"), L"\u20AC\u0081\u0160\u0178\u00E9");
    EXPECT_EQ(mb_to_wide(CP_1250, "\x80\x8C\xA3\xB9\xE8\xF8\xFF"), L"\u20AC\u015A\u0141\u0105\u010D\u0159\u02D9");
}

TEST(CodepageTest, UnmappableCharactersUseDefault) {
    BOOL used = FALSE;
    EXPECT_EQ(wide_to_mb(CP_1252, L"a\u0141b", &used), "a?b");
    EXPECT_TRUE(used);
    const wchar_t src[] = L"\u0141x";
    char buf[8] = {};
    const char def = '#';
    used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_1252, 0, src, -1, buf, sizeof buf, &def, &used), 3);
    EXPECT_STREQ(buf, "#x");
    EXPECT_TRUE(used);
    EXPECT_EQ(wide_to_mb(20127, L"\u00E9A"), "?A");
    EXPECT_EQ(wide_to_mb(28591, L"\u00FF\u0100"), "\xFF?");
}

TEST(CodepageTest, SizeQueryTerminatorAndInsufficientBuffer) {
    const char* src = "h\xC3\xA9llo";  // héllo
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, src, -1, nullptr, 0), 6);  // terminator counted
    wchar_t wbuf[6];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, src, -1, wbuf, 6), 6);
    EXPECT_STREQ(wbuf, L"h\u00E9llo");

    SetLastError(0);
    wchar_t small[3] = {L'x', L'x', L'x'};
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, src, -1, small, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"h\u00E9llo", -1, nullptr, 0, nullptr, nullptr), 7);
    char nbuf[6];
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"h\u00E9llo", -1, nbuf, 6, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(CodepageTest, BadArgumentsFailWithInvalidParameter) {
    wchar_t w[4];
    char n[4];
    struct Case {
        const char* what;
        int result;
    };
    const Case cases[] = {
        {"unknown page", MultiByteToWideChar(437, 0, "a", 1, w, 4)},
        {"null source", MultiByteToWideChar(CP_UTF8, 0, nullptr, 1, w, 4)},
        {"zero length", MultiByteToWideChar(CP_UTF8, 0, "a", 0, w, 4)},
        {"length below -1", MultiByteToWideChar(CP_UTF8, 0, "a", -2, w, 4)},
        {"negative capacity", MultiByteToWideChar(CP_UTF8, 0, "a", 1, w, -1)},
        {"null target with capacity", MultiByteToWideChar(CP_UTF8, 0, "a", 1, nullptr, 4)},
        {"wide unknown page", WideCharToMultiByte(932, 0, L"a", 1, n, 4, nullptr, nullptr)},
        {"wide null source", WideCharToMultiByte(CP_UTF8, 0, nullptr, 1, n, 4, nullptr, nullptr)},
        {"wide null target", WideCharToMultiByte(CP_UTF8, 0, L"a", 1, nullptr, 4, nullptr, nullptr)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, 0) << c.what;
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(437, 0, "a", 1, w, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(IsValidCodePage(437));
    EXPECT_TRUE(IsValidCodePage(CP_1250));
}

TEST(CodepageTest, InvalidUtf8ReplacedOrRejected) {
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring replaced;
    };
    const Case cases[] = {
        {"lone continuation", "a\x80" "b", L"a\uFFFDb"},
        {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at end", "a\xE2\x82", L"a\uFFFD"},
        {"truncated before ASCII", "\xE2\x82" "A", L"\uFFFDA"},
        {"F5 lead", "\xF5\x80", L"\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mb_to_wide(CP_UTF8, c.bytes), c.replaced) << c.what;
        EXPECT_EQ(host::from_utf8(c.bytes), c.replaced) << c.what;
        EXPECT_FALSE(host::is_valid_utf8(c.bytes)) << c.what;
        SetLastError(0);
        wchar_t buf[16];
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                      buf, 16),
                  0)
            << c.what;
        EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION) << c.what;
    }
    // The largest valid forms pass the strict check.
    const std::string valid = "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF";
    EXPECT_TRUE(host::is_valid_utf8(valid));
    EXPECT_EQ(mb_to_wide(CP_UTF8, valid, MB_ERR_INVALID_CHARS), L"\x7F\u07FF\uFFFF\U0010FFFF");
}

TEST(CodepageTest, SurrogatesAndUtf16) {
    const std::wstring text = L"A\u00E9\U0001F600";
    const std::u16string u16 = host::to_utf16(text);
    EXPECT_EQ(u16, (std::u16string{u'A', u'\u00E9', 0xD83D, 0xDE00}));
    EXPECT_EQ(host::from_utf16(u16), text);
    EXPECT_EQ(host::to_utf16le_bytes(text), std::string("A\0\xE9\0\x3D\xD8\x00\xDE", 8));
    EXPECT_EQ(host::from_utf16le_bytes(std::string("A\0\xE9\0\x3D\xD8\x00\xDE" "Z", 9)), text);  // odd byte ignored
    EXPECT_EQ(host::from_utf16be_bytes(std::string("\0A\0\xE9\xD8\x3D\xDE\x00", 8)), text);
    EXPECT_EQ(host::to_utf8(text), "A\xC3\xA9\xF0\x9F\x98\x80");

    // Lone surrogates cannot be encoded: U+FFFD, or failure with the strict flag.
    const std::wstring lone = {L'a', static_cast<wchar_t>(0xD800), L'b'};
    EXPECT_EQ(host::to_utf8(lone), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(host::to_utf16(lone), u"a\uFFFDb");
    EXPECT_EQ(host::from_utf16(std::u16string{u'a', 0xDC00, u'b'}), L"a\uFFFDb");
    EXPECT_EQ(host::from_utf16(std::u16string{0xD800}), L"\uFFFD");
    char buf[16];
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone.data(), 3, buf, 16, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);

    // The byte pages for UTF-16 through the platform calls, terminator included.
    const std::string le("h\0i\0\0\0", 6);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF16LE, 0, le.data(), -1, nullptr, 0), 3);
    EXPECT_EQ(mb_to_wide(CP_UTF16BE, std::string("\xD8\x3D\xDE\x00", 4)), L"\U0001F600");
    EXPECT_EQ(wide_to_mb(CP_UTF16LE, L"\U0001F600"), std::string("\x3D\xD8\x00\xDE", 4));
}

TEST(CodepageTest, AnsiPageSettingsAndCStringConversions) {
    const UINT saved = GetACP();
    SetACP(CP_1252);
    EXPECT_EQ(GetACP(), CP_1252);
    EXPECT_EQ(host::ansi_to_wide("\x80"), L"\u20AC");
    EXPECT_EQ(host::wide_to_ansi(L"\u20AC\u0141"), "\x80?");
    EXPECT_EQ(mb_to_wide(CP_OEMCP, "\x80"), L"\u20AC");
    SetACP(CP_UTF16LE);  // not a byte page: refused
    EXPECT_EQ(GetACP(), CP_1252);

    std::thread([] {
        SetThreadACP(CP_1250);
        EXPECT_EQ(GetThreadACP(), CP_1250);
        EXPECT_EQ(mb_to_wide(CP_THREAD_ACP, "\x8C"), L"\u015A");
        EXPECT_EQ(host::ansi_to_wide("\x8C"), L"\u015A");
        SetThreadACP(0);
        EXPECT_EQ(GetThreadACP(), CP_1252);
    }).join();
    EXPECT_EQ(GetThreadACP(), CP_1252);

    SetACP(saved);
    EXPECT_EQ(host::ansi_to_wide(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
    EXPECT_EQ(host::wide_to_ansi(L"\u00B0"), "\xC2\xB0");
}

TEST(CodepageTest, WholeTextInACodePage) {
    std::wstring wide = L"keep";
    EXPECT_FALSE(host::from_code_page(12345, "x", wide));
    EXPECT_EQ(wide, L"keep") << "an unknown page leaves the result";
    ASSERT_TRUE(host::from_code_page(CP_1250, std::string("\xF5\0k", 3), wide));
    EXPECT_EQ(wide, std::wstring(L"\u0151\0k", 3)) << "zeros are text like any other byte";
    ASSERT_TRUE(host::from_code_page(CP_UTF8, "", wide));
    EXPECT_TRUE(wide.empty());
    ASSERT_TRUE(host::from_code_page(CP_UTF8, "a\xC3", wide));
    EXPECT_EQ(wide, L"a\uFFFD");

    std::string narrow = "keep";
    EXPECT_FALSE(host::to_code_page(12345, L"x", narrow));
    EXPECT_EQ(narrow, "keep");
    ASSERT_TRUE(host::to_code_page(CP_1252, L"\u20AC\u0141", narrow));
    EXPECT_EQ(narrow, "\x80?");

    const UINT saved = GetACP();
    SetACP(CP_1252);
    ASSERT_TRUE(host::from_code_page(CP_ACP, "\x80", wide));
    EXPECT_EQ(wide, L"\u20AC") << "aliases resolve as in the platform calls";
    SetACP(saved);
}
