#include "platform/base/text_fragments.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(TextFragments, JoiningSkipsEmptyPartsButListsKeepThem) {
    EXPECT_EQ(join_words(L"a", L"", L"b"), CString(L"a b"));
    EXPECT_EQ(join_words(L"", L"x", L"", L"", L"y"), CString(L"x y"));
    EXPECT_EQ(join_with(L", ", L"a", L"b"), CString(L"a, b"));
    EXPECT_EQ(join_list({L"a", L"", L"b"}, L","), CString(L"a,,b"));
    EXPECT_EQ(join_list({}, L","), CString());
    CString t;
    append_with_separator(t, L"one");
    append_with_separator(t, L"two");
    EXPECT_EQ(t, CString(L"one\ntwo"));
    EXPECT_EQ(ensure_trailing_colon(L""), CString());
    EXPECT_EQ(ensure_trailing_colon(L"Speed"), CString(L"Speed:"));
    EXPECT_THROW(format_cstring(nullptr), std::invalid_argument);
}

TEST(TextFragments, SplittingAndTokenizing) {
    std::vector<CString> tokens;
    tokenize(L",a,,b,", L",", tokens);
    EXPECT_EQ(tokens, (std::vector<CString>{L"a", L"b"}));
    EXPECT_EQ(split_fixed(L"0123456789", 4), (std::vector<CString>{L"0123", L"4567"}));
    EXPECT_THROW(split_fixed(L"x", 0), std::invalid_argument);
    EXPECT_EQ(parse_int_list(L"1; x; 3abc;-4", L";"), (std::vector<int>{1, 3, -4}));
    EXPECT_EQ(lines_to_multi_string(L""), (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(lines_to_multi_string(L"a\n\nb"), (std::vector<std::uint8_t>{'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}));
    EXPECT_EQ(count_leading_digits(L"+12.5 x"), 3);
    EXPECT_EQ(count_leading_digits(L"x12"), 0);
}

TEST(TextFragments, SortingIgnoresCase) {
    std::vector<CString> v{L"b", L"A", L"a", L"B", L"c"};
    sort_cstrings(v);
    EXPECT_EQ(v[0].CompareNoCase(L"a"), 0);
    EXPECT_EQ(v[1].CompareNoCase(L"a"), 0);
    EXPECT_EQ(v[2].CompareNoCase(L"b"), 0);
    EXPECT_FALSE(cstrings_strictly_ascending({L"a", L"A"}));
    EXPECT_TRUE(cstrings_strictly_ascending({L"a", L"B", L"c"}));
    EXPECT_TRUE(cstrings_strictly_ascending({}));
}

TEST(TextFragments, SearchingAndCutting) {
    EXPECT_EQ(text_between(L"x[unit]y", L"[", L"]"), CString(L"unit"));
    EXPECT_EQ(text_before(L"abc", L"z"), CString());
    EXPECT_EQ(text_after_last(L"a.b.c", L'.'), CString(L"c"));
    EXPECT_TRUE(starts_with_text(L"abc", L""));
    EXPECT_FALSE(starts_with_text(L"abc", nullptr));
    EXPECT_FALSE(contains_all(L"abc", {L"a", nullptr}));
    EXPECT_TRUE(ends_with_char(L"", L'x'));
    CString r = L"a-b_c";
    remove_chars(r, L"-_");
    EXPECT_EQ(r, CString(L"abc"));
}

TEST(TextFragments, ShortEdits) {
    CString list;
    append_number(list, 3);
    append_number(list, 12);
    EXPECT_EQ(list, CString(L"3,12"));
    EXPECT_EQ(single_line_text(L"a\r\nb"), CString(L"a b"));
    EXPECT_EQ(line_count(L"a\nb\n"), 3);
    CString t = L".hidden";
    cut_at_first_dot(t);
    EXPECT_EQ(t, CString(L".hidden"));
    t = L"name_x_y";
    cut_at_first_underscore(t);
    EXPECT_EQ(t, CString(L"name"));
    t = L"ab";
    uppercase_prefix(t, 5);
    EXPECT_EQ(t, CString(L"AB"));
    replace_first_char(t, L'B', L'c');
    EXPECT_EQ(t, CString(L"Ac"));
}

TEST(TextFragments, NameWithUnitIntoAStream) {
    std::ostringstream out;
    write_name_with_unit(out, {L"mm/s", L" v"});
    write_name_with_unit(out, {L"", L" n"});
    EXPECT_EQ(out.str(), " v[mm/s] n");
}

}  // namespace
