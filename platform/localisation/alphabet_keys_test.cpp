#include "platform/localisation/alphabet_keys.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/localisation/text_sections.h"

namespace k2210 {
namespace {

class AlphabetKeysTest : public ::testing::Test {
protected:
    void TearDown() override { alphabet_texts().ResetDefaults(); }
};

std::vector<CString> presses(const KeyText& k) {
    std::vector<CString> out;
    for (int i = 0; i < k.characters.GetLength(); ++i) out.emplace_back(k.characters[i]);
    return out;
}

TEST_F(AlphabetKeysTest, DefaultKeysInBothCases) {
    KeyTextSets sets;
    load_key_texts(L"", sets);
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(sets.lower[n].digit, n);
        EXPECT_EQ(sets.upper[n].digit, n);
        EXPECT_EQ(sets.lower[n].characterCount, sets.lower[n].characters.GetLength()) << n;
        EXPECT_TRUE(sets.lower[n].secondText.IsEmpty());
    }
    EXPECT_EQ(sets.lower[0].characters, L"0.,;-+_/?!:<>%");
    EXPECT_EQ(sets.lower[0].label, L"0\n.,;");
    // The blank of key 1 is kept as its first choice.
    EXPECT_EQ(sets.lower[1].characters, L" 1");
    EXPECT_EQ(sets.lower[1].label, L"1\nspace");
    EXPECT_EQ(sets.upper[1].label, L"1\nSPACE");
    EXPECT_EQ(presses(sets.lower[7]), (std::vector<CString>{L"p", L"q", L"r", L"s", L"7"}));
    EXPECT_EQ(sets.upper[2].label, L"2\nABC");
    EXPECT_EQ(presses(sets.upper[2]), (std::vector<CString>{L"A", L"B", L"C", L"2"}));
    EXPECT_EQ(sets.upper[2].characterCount, 4);
}

TEST_F(AlphabetKeysTest, ExcludedCharactersLeaveTheWholeValue) {
    KeyTextSets sets;
    load_key_texts(L"?/", sets);
    EXPECT_EQ(sets.lower[0].characters, L"0.,;-+_!:<>%");
    EXPECT_EQ(sets.lower[0].characterCount, 12);
    // Forbidding a letter takes it out of the caption too.
    load_key_texts(L"b", sets);
    EXPECT_EQ(sets.lower[2].characters, L"ac2");
    EXPECT_EQ(sets.lower[2].label, L"2\nac");
    // A caption made only of excluded characters goes with them: key 0 shows its digit alone.
    load_key_texts(L".,;", sets);
    EXPECT_EQ(sets.lower[0].characters, L"0-+_/?!:<>%");
    EXPECT_EQ(sets.lower[0].label, L"0");
    for (int n = 0; n < 10; ++n)
        for (const wchar_t c : {L'.', L',', L';'}) {
            EXPECT_EQ(sets.lower[n].characters.Find(c), -1) << n;
            EXPECT_EQ(sets.upper[n].label.Find(c), -1) << n;
        }
}

TEST_F(AlphabetKeysTest, ValuesWithoutExactlyThreePiecesKeepTheKey) {
    KeyTextSets sets;
    load_key_texts(L"", sets);
    const KeyText lower2 = sets.lower[2], upper2 = sets.upper[2];

    // A translation with four pieces, one with nothing but "@", one without
    // any: key 2 stays, the other keys follow their texts.
    for (const wchar_t* broken : {L"2@abc2@abc@x", L"@@@", L"", L"2abc2abc"}) {
        alphabet_texts().keys[2] = broken;
        alphabet_texts().keys[3] = L"3@\u00e9f3@\u00e9f";
        load_key_texts(L"", sets);
        EXPECT_EQ(sets.lower[2].characters, lower2.characters) << broken;
        EXPECT_EQ(sets.lower[2].label, lower2.label) << broken;
        EXPECT_EQ(sets.upper[2].label, upper2.label) << broken;
        EXPECT_EQ(sets.lower[3].characters, L"\u00e9f3") << broken;
    }
    // An "@" that is forbidden joins the pieces: the key keeps its record.
    alphabet_texts().ResetDefaults();
    KeyText lower, upper;
    lower.characters = L"kept";
    EXPECT_FALSE(apply_alphabet_value(alphabet_texts().keys[5], L"@", lower, upper));
    EXPECT_EQ(lower.characters, L"kept");
    // Empty pieces count: too many of them keep the record.
    EXPECT_FALSE(apply_alphabet_value(L"@@4@@ghi4@@GHI@", L"", lower, upper));
    EXPECT_EQ(lower.characters, L"kept");
    // An empty caption is a caption still: the label is the digit alone.
    EXPECT_TRUE(apply_alphabet_value(L"2@abc2@", L"", lower, upper));
    EXPECT_EQ(lower.characters, L"abc2");
    EXPECT_EQ(lower.label, L"2");
    EXPECT_EQ(upper.characters, L"ABC2");
}

TEST_F(AlphabetKeysTest, TheDigitIsTheFirstPieceReadAsANumber) {
    KeyText lower, upper;
    ASSERT_TRUE(apply_alphabet_value(L"12@xy@z", L"", lower, upper));
    EXPECT_EQ(lower.digit, 12);
    EXPECT_EQ(lower.label, L"12\nz");
    ASSERT_TRUE(apply_alphabet_value(L"x@xy@z", L"", lower, upper));
    EXPECT_EQ(lower.digit, 0);
    ASSERT_TRUE(apply_alphabet_value(L"99999999999999999999@xy@z", L"", lower, upper));
    EXPECT_EQ(lower.digit, INT_MAX);
}

}  // namespace
}  // namespace k2210
