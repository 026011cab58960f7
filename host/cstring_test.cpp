#include "host/cstring.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <vector>

#include "host/codepage.h"

TEST(CString, FormatAndAppendFormat) {
    CString s;
    s.Format(L"%s=%d", L"x", 5);
    EXPECT_EQ(s, L"x=5");
    s.AppendFormat(L" %S/%s", "n", std::wstring(L"w"));
    EXPECT_EQ(s, L"x=5 n/w");
    s.Format(L"plain");
    EXPECT_EQ(s, L"plain");

    CStringA a;
    a.Format("%s|%S|%.1f", CStringA("na"), CString(L"wi"), 2.25);
    EXPECT_EQ(a, "na|wi|2.2");
}

TEST(CString, SearchingAndExtractingClamp) {
    const CString s = L"hello";
    EXPECT_EQ(s.Find(L'l'), 2);
    EXPECT_EQ(s.Find(L'l', 3), 3);
    EXPECT_EQ(s.Find(L'l', 99), -1);
    EXPECT_EQ(s.Find(L'l', -1), -1);
    EXPECT_EQ(s.Find(L"lo"), 3);
    EXPECT_EQ(s.Find(L"lo", 4), -1);
    EXPECT_EQ(s.Find(L"lo", 99), -1);
    EXPECT_EQ(s.Find(static_cast<const wchar_t*>(nullptr)), -1);
    EXPECT_EQ(s.ReverseFind(L'l'), 3);
    EXPECT_EQ(s.ReverseFind(L'z'), -1);
    EXPECT_EQ(s.FindOneOf(L"xo"), 4);

    EXPECT_EQ(s.Mid(-2, 3), L"hel");
    EXPECT_EQ(s.Mid(3, 100), L"lo");
    EXPECT_EQ(s.Mid(9), L"");
    EXPECT_EQ(s.Mid(2, -1), L"");
    EXPECT_EQ(s.Left(-1), L"");
    EXPECT_EQ(s.Left(99), L"hello");
    EXPECT_EQ(s.Right(2), L"lo");
    EXPECT_EQ(s.Right(99), L"hello");
    EXPECT_EQ(s.SpanIncluding(L"leh"), L"hell");
    EXPECT_EQ(s.SpanExcluding(L"l"), L"he");
}

TEST(CString, TokenizeSkipsEmptyTokens) {
    const CString s = L",a,,bc;d,";
    std::vector<CString> got;
    int pos = 0;
    CString tok = s.Tokenize(L",;", pos);
    while (pos != -1) {
        got.push_back(tok);
        tok = s.Tokenize(L",;", pos);
    }
    EXPECT_EQ(got, (std::vector<CString>{L"a", L"bc", L"d"}));
    EXPECT_EQ(tok, L"");

    pos = 2;  // starting inside the text
    EXPECT_EQ(s.Tokenize(L",", pos), L"bc;d");
    EXPECT_EQ(pos, 9);
    pos = 0;
    EXPECT_EQ(CString(L"ab").Tokenize(L"", pos), L"ab");  // no delimiters: the rest
    EXPECT_EQ(CString(L"ab").Tokenize(L"", pos), L"");
    EXPECT_EQ(pos, -1);
    pos = 0;
    EXPECT_EQ(CString(L",,,").Tokenize(L",", pos), L"");
    EXPECT_EQ(pos, -1);
}

TEST(CString, Replace) {
    struct Row {
        const wchar_t *text, *from, *to, *want;
        int count;
    };
    const Row rows[] = {
        {L"abcabc", L"bc", L"x", L"axax", 2},
        {L"aaa", L"a", L"", L"", 3},
        {L"aaa", L"a", L"aa", L"aaaaaa", 3},   // replacement holds the pattern
        {L"abab", L"ab", L"xab", L"xabxab", 2},
        {L"abc", L"", L"x", L"abc", 0},
        {L"abc", L"zz", L"x", L"abc", 0},
    };
    for (const auto& r : rows) {
        CString s = r.text;
        EXPECT_EQ(s.Replace(r.from, r.to), r.count) << r.text << " " << r.from;
        EXPECT_EQ(s, r.want) << r.text << " " << r.from;
    }
    CString s = L"a.b.c";
    EXPECT_EQ(s.Replace(L'.', L'/'), 2);
    EXPECT_EQ(s, L"a/b/c");
    EXPECT_EQ(s.Replace(L'/', L'/'), 0);
    EXPECT_EQ(s.Remove(L'/'), 2);
    EXPECT_EQ(s, L"abc");
}

TEST(CString, TrimVariants) {
    EXPECT_EQ(CString(L" \t x y \r\n").Trim(), L"x y");
    EXPECT_EQ(CString(L"  x ").TrimLeft(), L"x ");
    EXPECT_EQ(CString(L"  x ").TrimRight(), L"  x");
    EXPECT_EQ(CString(L"xxaxx").Trim(L'x'), L"a");
    EXPECT_EQ(CString(L"xxaxx").TrimLeft(L'x'), L"axx");
    EXPECT_EQ(CString(L"xyaxy").Trim(L"xy"), L"a");
    EXPECT_EQ(CString(L"xyxy").Trim(L"xy"), L"");
    EXPECT_EQ(CString(L"  ").Trim(), L"");
    EXPECT_EQ(CString(L"ab").Trim(L""), L"ab");
    EXPECT_EQ(CStringA(" a\t").Trim(), "a");
}

TEST(CString, BufferAccess) {
    CString s = L"hello world";
    wchar_t* b = s.GetBuffer(20);
    std::wcscpy(b, L"abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"abc");
    EXPECT_EQ(s.GetLength(), 3);

    b = s.GetBuffer(4);  // filled completely, no terminator written
    std::wmemcpy(b, L"wxyz", 4);
    s.ReleaseBuffer(-1);
    EXPECT_EQ(s, L"wxyz");

    s.GetBuffer(10);
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, L"wx");
    s.ReleaseBuffer(50);  // beyond the buffer: ignored, not an overrun
    EXPECT_EQ(s, L"wx");

    b = s.GetBufferSetLength(3);
    b[2] = L'!';
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, L"wx!");
}

TEST(CString, Comparing) {
    EXPECT_EQ(CString(L"ABC").CompareNoCase(L"abc"), 0);
    EXPECT_EQ(CString(L"abc").CompareNoCase(L"ABD"), -1);
    EXPECT_EQ(CString(L"abd").CompareNoCase(L"ABC"), 1);
    EXPECT_EQ(CString(L"ab").CompareNoCase(L"ABC"), -1);
    EXPECT_EQ(CString(L"ab").CompareNoCase(nullptr), 1);
    EXPECT_EQ(CString(L"a").Compare(L"b"), -1);
    EXPECT_EQ(CString(L"b").Compare(L"a"), 1);
    EXPECT_TRUE(CString(L"a") < CString(L"b"));
    EXPECT_TRUE(CString(L"a") != L"b");
}

TEST(CString, EditingClamps) {
    CString s = L"abc";
    s.Insert(99, L'!');
    s.Insert(-5, L"<");
    EXPECT_EQ(s, L"<abc!");
    s.Delete(1, 99);
    EXPECT_EQ(s, L"<");
    s.Delete(5);
    s.Delete(-1, 1);
    EXPECT_EQ(s, L"");
    s = L"hello";
    s.Insert(2, s.GetString());  // inserting itself
    EXPECT_EQ(s, L"hehellollo");
    s.Truncate(2);
    EXPECT_EQ(s, L"he");
    s += s.GetString();
    EXPECT_EQ(s, L"hehe");
}

class CStringAnsi : public ::testing::Test {
protected:
    void SetUp() override { saved_ = GetACP(); }
    void TearDown() override { SetACP(saved_); }
    UINT saved_ = CP_UTF8;
};

TEST_F(CStringAnsi, ConversionsGoThroughTheAnsiPage) {
    SetACP(CP_UTF8);
    CString w = CStringA("caf\xC3\xA9");
    EXPECT_EQ(w, L"caf\u00E9");
    CStringA a = w;
    EXPECT_EQ(a, "caf\xC3\xA9");

    SetACP(CP_1252);
    a = CString(L"caf\u00E9 \u20AC");
    EXPECT_EQ(a, "caf\xE9 \x80");
    w = "\xE9";
    EXPECT_EQ(w, L"\u00E9");

    const char* null_text = nullptr;
    EXPECT_EQ(CString(null_text), L"");
}
