#include "host/case_fold.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

TEST(CaseFold, SimpleFoldingOfLettersBeyondAscii) {
    const struct {
        wchar_t in, out;
    } cases[] = {
        {L'A', L'a'},       {L'z', L'z'},       {L'5', L'5'},
        {L'\u00C4', L'\u00E4'},  // Ä
        {L'\u0160', L'\u0161'},  // Š (code page 1250)
        {L'\u03A3', L'\u03C3'},  {L'\u03C2', L'\u03C3'},  // final sigma folds like sigma
        {L'\u0130', L'\u0130'},  // dotted capital I has no simple folding
        {L'\u00DF', L'\u00DF'},  // sharp s folds to "ss" only in full folding
        {L'\u1E9E', L'\u00DF'},  // capital sharp s
        {static_cast<wchar_t>(0x10400), static_cast<wchar_t>(0x10428)},  // Deseret, beyond 16 bits
        {static_cast<wchar_t>(0x110000), static_cast<wchar_t>(0x110000)},
        {static_cast<wchar_t>(-5), static_cast<wchar_t>(-5)},
    };
    for (const auto& c : cases) EXPECT_EQ(host::fold_case(c.in), c.out) << static_cast<long>(c.in);
}

TEST(CaseFold, ComparisonIgnoresCaseAndLocale) {
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(host::equal_folded(L"6205zz", L"6205ZZ"));
    EXPECT_TRUE(host::equal_folded(L"\u0160KF", L"\u0161kf"));
    EXPECT_FALSE(host::equal_folded(L"6205", L"6205Z"));
    EXPECT_LT(host::compare_folded(L"abc", L"ABD"), 0);
    EXPECT_GT(host::compare_folded(L"b", L"A"), 0);
    EXPECT_LT(host::compare_folded(L"62", L"6205"), 0);
    EXPECT_EQ(host::compare_folded(L"", L""), 0);
}

}  // namespace
