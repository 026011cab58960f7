#include "core/text/text_section.h"

#include <gtest/gtest.h>

#include "core/text/translatable_text.h"

namespace k2210 {
namespace {

struct SampleTexts : TextSection {
    SampleTexts() : TextSection(L"Sample") {
        Add(Start, L"Start", L"Start");
        Add(Stop, L"Stop", L"Stop", L"button caption");
    }
    CString Start, Stop, Extra;
};

TEST(TextSection, AddRegistersInOrderAndAssignsDefaults) {
    SampleTexts s;
    EXPECT_STREQ(s.Name(), L"Sample");
    ASSERT_EQ(s.Count(), 2u);
    EXPECT_EQ(s.Start, L"Start");
    EXPECT_EQ(s.Entry(1)->target, &s.Stop);
    EXPECT_STREQ(s.Entry(1)->comment, L"button caption");
    EXPECT_EQ(s.Entry(0)->comment, nullptr);
    EXPECT_TRUE(s.Entry(0)->untranslated);
    EXPECT_EQ(s.Entry(2), nullptr);
}

TEST(TextSection, DuplicateOrNullKeysRegisterNothing) {
    SampleTexts s;
    const std::wstring sameKey = L"Start";  // equal text, other pointer
    s.Add(s.Extra, sameKey.c_str(), L"Again");
    s.Add(s.Extra, nullptr, L"x");
    s.Add(s.Extra, L"Extra", nullptr);
    EXPECT_EQ(s.Count(), 2u);
    EXPECT_TRUE(s.Extra.IsEmpty());
    EXPECT_EQ(s.Start, L"Start");
    EXPECT_EQ(s.Find(L"start"), nullptr) << "keys are case-sensitive";
}

TEST(TextSection, SetTextMarksTranslatedAndResetRestoresDefaults) {
    SampleTexts s;
    EXPECT_TRUE(s.HasUntranslated());
    EXPECT_TRUE(s.SetText(L"Start", L"Spustit"));
    EXPECT_TRUE(s.SetText(L"Stop", L"Zastavit"));
    EXPECT_FALSE(s.SetText(L"Missing", L"x"));
    EXPECT_FALSE(s.SetText(nullptr, L"x"));
    EXPECT_EQ(s.Start, L"Spustit");
    EXPECT_FALSE(s.Find(L"Start")->untranslated);
    EXPECT_FALSE(s.HasUntranslated());

    s.ResetDefaults();
    EXPECT_EQ(s.Start, L"Start");
    EXPECT_EQ(s.Stop, L"Stop");
    EXPECT_TRUE(s.HasUntranslated());
}

TEST(TextSection, SharedMemberTakesTheOwnersKeyAndDefault) {
    SampleTexts owner;
    struct Sharing : TextSection {
        explicit Sharing(SampleTexts& o) : TextSection(L"Other"), Stop(o.Stop) {
            AddShared(Stop, o);
            AddShared(Extra, o);  // not an entry of the owner: nothing
        }
        CString& Stop;
        CString Extra;
    } sharing(owner);

    ASSERT_EQ(sharing.Count(), 1u);
    EXPECT_STREQ(sharing.Entry(0)->key, L"Stop");
    EXPECT_STREQ(sharing.Entry(0)->defaultText, L"Stop");
    EXPECT_STREQ(sharing.Entry(0)->comment, L"button caption");
    EXPECT_EQ(sharing.Entry(0)->target, &owner.Stop);
    sharing.SetText(L"Stop", L"Zastavit");
    EXPECT_EQ(owner.Stop, L"Zastavit");
    owner.ResetDefaults();
    EXPECT_EQ(sharing.Stop, L"Stop");
}

TEST(TranslatableText, UnboundShowsItsOwnDefault) {
    TranslatableText t(L"Start", L"verb");
    EXPECT_FALSE(t.IsBound());
    EXPECT_EQ(&t.Current(), &t.Default());
    EXPECT_STREQ(t.CurrentText(), L"Start");
    EXPECT_STREQ(t.Comment(), L"verb");
    EXPECT_TRUE(t.Equals(L"Start"));
    EXPECT_FALSE(t.Equals(L"start"));
}

TEST(TranslatableText, BoundThroughSectionFollowsTranslationAndMatchesBoth) {
    TranslatableText t(L"Start", L"verb");
    struct Texts : TextSection {
        explicit Texts(TranslatableText& t) : TextSection(L"Buttons") { AddText(Start, L"Start", t); }
        CString Start;
    } s(t);

    ASSERT_EQ(s.Count(), 1u);
    EXPECT_EQ(s.Entry(0)->defaultText, t.Default().GetString());
    EXPECT_STREQ(s.Entry(0)->comment, L"verb");
    EXPECT_EQ(s.Start, L"Start");

    s.SetText(L"Start", L"Spustit");
    EXPECT_EQ(t.Current(), L"Spustit");
    EXPECT_TRUE(t.Equals(L"Start"));
    EXPECT_TRUE(t.Equals(L"Spustit"));
    EXPECT_FALSE(t.Equals(L"Stop"));

    s.ResetDefaults();
    EXPECT_STREQ(t.CurrentText(), L"Start");
}

TEST(TranslatableText, BoundUnderAnExistingKeyShowsTheNewMember) {
    SampleTexts s;
    TranslatableText t(L"Begin");
    s.AddText(s.Extra, L"Start", t);
    EXPECT_EQ(s.Count(), 2u);
    EXPECT_EQ(&t.Current(), &s.Extra);
    EXPECT_TRUE(t.Current().IsEmpty());
    EXPECT_TRUE(t.Equals(L"Begin"));
}

}  // namespace
}  // namespace k2210
