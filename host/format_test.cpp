#include "host/format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/codepage.h"
#include "host/cstring.h"

using host::nformat;
using host::wformat;

namespace {

struct WCase {
    std::wstring got;
    const wchar_t* want;
};

void check(std::initializer_list<WCase> cases) {
    int row = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.want) << "row " << row;
        ++row;
    }
}

// Non-ASCII cases assume the ANSI page is UTF-8; restore whatever was set.
class FormatAnsi : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = GetACP();
        SetACP(CP_UTF8);
    }
    void TearDown() override { SetACP(saved_); }
    UINT saved_ = CP_UTF8;
};

}  // namespace

TEST(Format, Integers) {
    check({
        {wformat(L"%s=%d", L"x", 5), L"x=5"},
        {wformat(L"%d %i %u", -7, 8, 9u), L"-7 8 9"},
        {wformat(L"%+d|% d|%+d", 5, 5, -5), L"+5| 5|-5"},
        {wformat(L"%05d|%.5d|%08.3d", -42, -42, 7), L"-0042|-00042|     007"},
        {wformat(L"%0*d", 5, 42), L"00042"},
        {wformat(L"%*d|%-*d|", -4, 7, 3, 1), L"7   |1  |"},  // negative * width means left
        {wformat(L"%.*d", -1, 5), L"5"},                      // negative * precision is none
        {wformat(L"[%.0d]", 0), L"[]"},
        {wformat(L"%-5d|", 3), L"3    |"},
        {wformat(L"%x/%X/%#x/%o", 255, 255, 255, 8), L"ff/FF/0xff/10"},
        {wformat(L"%#o|%#o|%#x|%#X", 8, 0, 0, 255), L"010|0|0|0XFF"},
        {wformat(L"%#010x", 255), L"0x000000ff"},
        {wformat(L"%%|%5%|100%%"), L"%|%|100%"},
    });
}

TEST(Format, LengthModifiersTruncateLikeThePlatform) {
    const long long big = 0x100000005LL;
    check({
        {wformat(L"%I64d", INT64_MIN), L"-9223372036854775808"},
        {wformat(L"%lld|%I64u|%I64x", INT64_MAX, UINT64_MAX, UINT64_MAX),
         L"9223372036854775807|18446744073709551615|ffffffffffffffff"},
        {wformat(L"%d|%ld|%I32d|%zd|%jd|%Iu", big, big, big, big, big, big), L"5|5|5|4294967301|4294967301|4294967301"},
        {wformat(L"%d|%u", 0xFFFFFFFFu, -1), L"-1|4294967295"},
        {wformat(L"%hd|%hu|%hhd|%hhu", 70000, -1, 255, 257), L"4464|65535|-1|1"},
        {wformat(L"%I64u", -1), L"18446744073709551615"},
        {wformat(L"%x", -1LL), L"ffffffff"},
    });
}

TEST(Format, PointersInMsvcStyle) {
    check({
        {wformat(L"%p", reinterpret_cast<void*>(0x1234)), L"00001234"},
        {wformat(L"%p", reinterpret_cast<void*>(0x123456789ABULL)), L"00000123456789AB"},
        {wformat(L"[%10p]", nullptr), L"[  00000000]"},
    });
}

TEST(Format, Characters) {
    check({
        {wformat(L"%c%c", L'Z', 'a'), L"Za"},
        {wformat(L"%C%hc%lc", 'A', 'B', L'\u0141'), L"AB\u0141"},
        {wformat(L"%c", 0x1F600), L"\U0001F600"},
        {wformat(L"[%5c|%-3c]", L'x', L'y'), L"[    x|y  ]"},
        {wformat(L"[%c]", 0), L"[]"},               // a zero character would cut the text short
        {wformat(L"[%c]", 0x110000), L"[\uFFFD]"},  // not a character
    });
    EXPECT_EQ(nformat("%c%C%lc", 'x', L'y', L'z'), "xyz");
}

TEST(Format, Texts) {
    const std::wstring ws = L"wide";
    const CString cs = L"cstr";
    const CStringA ca = "ansi";
    const wchar_t* null_w = nullptr;
    const char* null_n = nullptr;
    check({
        {wformat(L"%s|%s|%s|%S", ws, cs, ca, ca), L"wide|cstr|ansi|ansi"},
        {wformat(L"%S|%hs|%ls|%ws", "n1", "n2", L"w1", L"w2"), L"n1|n2|w1|w2"},
        {wformat(L"%-8s|%8s|", L"ab", L"cd"), L"ab      |      cd|"},
        {wformat(L"%.3s|%.3S|%.0s|", L"abcdef", "abcdef", L"abc"), L"abc|abc||"},
        {wformat(L"%05s", L"ab"), L"000ab"},  // the platform pads texts with zeros too
        {wformat(L"%s|%.2s|%S", null_w, null_w, null_n), L"(null)|(n|(null)"},
        {wformat(L"%s", std::wstring_view(L"abcdef").substr(1, 3)), L"bcd"},
    });
    EXPECT_EQ(nformat("%s|%S|%ls|%hs|%s", "n", L"w", cs, ca, cs), "n|w|cstr|ansi|cstr");
}

TEST_F(FormatAnsi, TextsCrossWidthsThroughTheAnsiPage) {
    check({
        {wformat(L"%S", "caf\xC3\xA9"), L"caf\u00E9"},
        {wformat(L"%.4S|%.3S", "caf\xC3\xA9!", "caf\xC3\xA9!"), L"caf\u00E9|caf"},
        {wformat(L"%.4s", std::string("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9")), L"\u00E9\u00E9\u00E9\u00E9"},
    });
    EXPECT_EQ(nformat("%S|%s", L"caf\u00E9", CString(L"\u00E9")), "caf\xC3\xA9|\xC3\xA9");
    // Precision counts bytes of narrow output and never splits a character.
    EXPECT_EQ(nformat("%.4S|%.5S", L"caf\u00E9", L"caf\u00E9"), "caf|caf\xC3\xA9");
    EXPECT_EQ(nformat("%C", L'\u00E9'), "\xC3\xA9");

    // A text that is not zero-terminated: a precision must keep reading
    // within the characters it prints (the sanitizer catches an overrun).
    auto buf = std::make_unique<char[]>(5);
    std::memcpy(buf.get(), "caf\xC3\xA9", 5);
    EXPECT_EQ(wformat(L"%.4S", static_cast<const char*>(buf.get())), L"caf\u00E9");
    auto wbuf = std::make_unique<wchar_t[]>(3);
    std::wmemcpy(wbuf.get(), L"abc", 3);
    EXPECT_EQ(nformat("%.3S", static_cast<const wchar_t*>(wbuf.get())), "abc");
    EXPECT_EQ(wformat(L"%.2s", static_cast<const wchar_t*>(wbuf.get())), L"ab");
}

TEST(Format, FloatsMatchTheCLibrary) {
    struct Row {
        const char* spec;
        double v;
    };
    const Row rows[] = {
        {"%5.1f", 3.14159},  {"%f", -0.0},      {"%e", 12345.678}, {"%E", 1e-300}, {"%g", 0.0001},
        {"%g", 1e20},        {"%G", 1.5e-7},    {"%#g", 2.0},      {"%+.3e", 1.0}, {"%010.2f", -3.5},
        {"%-10.2f|", 2.25},  {"% f", 1.0},      {"%a", 1.0},       {"%A", -0.5},   {"%.0f", 2.5},
        {"%f", INFINITY},    {"%5.1f", -INFINITY}, {"%f", NAN},    {"%E", NAN},    {"%F", INFINITY},
        {"%.300f", 1e300},   {"%f", DBL_MAX},
    };
    for (const auto& r : rows) {
        char want[2048];
        std::snprintf(want, sizeof want, r.spec, r.v);
        EXPECT_EQ(nformat(r.spec, r.v), want) << r.spec;
        const std::string ws = want;
        EXPECT_EQ(wformat(CString(r.spec).GetString(), r.v), std::wstring(ws.begin(), ws.end())) << r.spec;
    }
    EXPECT_EQ(wformat(L"%*.*f", 8, 2, 3.14159), L"    3.14");
    EXPECT_EQ(wformat(L"%Lf", 1.5L), L"1.500000");
}

TEST(Format, MismatchedArgumentsAreConverted) {
    check({
        {wformat(L"%d|%d|%x", 3.9, -3.9, 255.0), L"3|-3|ff"},
        {wformat(L"%I64d|%I64u|%I64u", 1e300, -1e300, 1e300),
         L"9223372036854775807|9223372036854775808|18446744073709551615"},
        {wformat(L"%d", NAN), L"0"},
        {wformat(L"%.2f|%e", 2, 1u), L"2.00|1.000000e+00"},
        {wformat(L"%s|%s|%s|%5s", 42, -7LL, 1.5, 3u), L"42|-7|1.5|    3"},
        {wformat(L"%d|%f", L"txt", "nar"), L"txt|nar"},  // a text prints as a text
        {wformat(L"%d %d|", 1), L"1 |"},                 // missing argument prints nothing
        {wformat(L"a%yb%-5qc", 1), L"a%yb%-5qc"},         // unknown letters pass through
        {wformat(L"%n%d", 1, 2), L"2"},                  // %n only consumes its argument
        {wformat(L"abc%"), L"abc%"},
        {wformat(L"abc%-5"), L"abc%-5"},
        {wformat(L"%d%d", 1, 2, 3), L"12"},
    });
}

TEST(Format, LimitCutsLikeAFixedBuffer) {
    const host::FmtArg args[] = {host::FmtArg(L"abcdef"), host::FmtArg(12345)};
    std::wstring out = L"old";
    host::format_wide(out, L"%s%d", args, 2, 5);
    EXPECT_EQ(out, L"abcd");
    host::format_wide(out, L"%s%d", args, 2, 1);
    EXPECT_EQ(out, L"");
    host::format_wide(out, L"%s%d", args, 2, 0);
    EXPECT_EQ(out, L"abcdef12345");
    host::format_wide(out, L"%s%d", args, 2, 12);
    EXPECT_EQ(out, L"abcdef12345");

    // A huge width from the argument list stops at the limit.
    const host::FmtArg wide_args[] = {host::FmtArg(INT_MAX), host::FmtArg(7)};
    host::format_wide(out, L"%*d", wide_args, 2, 4096);
    EXPECT_EQ(out, std::wstring(4095, L' '));
    std::string nout;
    host::format_narrow(nout, "%0*d", wide_args, 2, 8);
    EXPECT_EQ(nout, "0000000");

    host::format_narrow(nout, nullptr, nullptr, 0);
    EXPECT_EQ(nout, "");
}

TEST(Format, ResultMayBeAnArgument) {
    CString s = L"ab";
    s.Format(L"%s-%s", s, s);
    EXPECT_EQ(s, L"ab-ab");
    CString f = L"v=%d";
    f.Format(f, 3);
    EXPECT_EQ(f, L"v=3");
    s.AppendFormat(L"/%s", s);
    EXPECT_EQ(s, L"ab-ab/ab-ab");
}
