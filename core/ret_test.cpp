#include "core/ret.h"

#include <gtest/gtest.h>

#include "host/last_error.h"

namespace k2210 {
namespace {

// Tests that load a "language" put the defaults back afterwards.
class RetText : public ::testing::Test {
protected:
    void TearDown() override { interface_error_texts().ResetDefaults(); }
};

TEST_F(RetText, SectionRegistersEveryCodeInOrderUnderItsName) {
    const InterfaceErrorTexts& s = interface_error_texts();
    EXPECT_STREQ(s.Name(), L"InterfaceError");
    ASSERT_EQ(s.Count(), static_cast<std::size_t>(kRetCount));
    for (int n = 0; n < kRetCount; ++n) {
        EXPECT_EQ(s.Entry(n)->target, &s.texts[n]) << n;
        EXPECT_EQ(s.Entry(n)->comment, nullptr) << n;
    }
    const struct { Ret code; const wchar_t* key; const wchar_t* text; } rows[] = {
        {NoError, L"NoError", L"No Error"},
        {BadVersionConvertable, L"BadVersionConvertable", L"Old Version"},
        {UnknownDatacell, L"UnknownDatacell", L"Unknown Meas"},
        {ParrentNotFound, L"ParrentNotFound", L"Parrent not found"},
        {ParrentBadLevel, L"ParrentBadLevel", L"Parrent has bad level"},
        {FileDescriptor, L"FileDescriptor", L"File could not be opened"},
        {ProjectLocked, L"ProjectLocked", L"The project is locked"},
    };
    for (const auto& r : rows) {
        EXPECT_STREQ(s.Entry(r.code)->key, r.key);
        EXPECT_STREQ(s.Entry(r.code)->defaultText, r.text);
        EXPECT_EQ(ret_text(r.code), r.text);
    }
}

TEST_F(RetText, CodesOutsideTheTableGiveTheUnknownText) {
    EXPECT_EQ(ret_text(ProjectLocked), L"The project is locked");
    for (int code : {34, 1000, -1, INT32_MIN}) {
        EXPECT_EQ(ret_text(code), L"Unknown Error") << code;
        EXPECT_EQ(ret_detail_text(code), L"Unknown error") << code;
    }
    CString into = L"old";
    ret_text_into(into, -5);
    EXPECT_EQ(into, L"Unknown Error");
}

TEST_F(RetText, TranslationShowsInTextButNotInDetail) {
    InterfaceErrorTexts& s = interface_error_texts();
    ASSERT_TRUE(s.SetText(L"ItemExists", L"Položka existuje"));
    ASSERT_TRUE(s.SetText(L"StructSizeError", L"Poškozený soubor"));
    ASSERT_TRUE(s.SetText(L"Unknown", L"Neznámá chyba"));

    EXPECT_EQ(ret_text(ItemExists), L"Položka existuje");
    CString into;
    ret_text_into(into, ItemExists);
    EXPECT_EQ(into, L"Položka existuje");
    EXPECT_EQ(ret_text(1000), L"Neznámá chyba");

    EXPECT_EQ(ret_detail_text(StructSizeError), L"Damaged file (struct size error)");
    EXPECT_EQ(ret_detail_text(ItemExists), L"Item exists");

    s.ResetDefaults();
    EXPECT_EQ(ret_text(ItemExists), L"Item exists");
}

TEST(RetFromLastError, MapsThePreciseCasesAndKeepsTheFallbackOtherwise) {
    const struct { DWORD last; Ret fallback; Ret expected; } rows[] = {
        {ERROR_ALREADY_EXISTS, Write, ItemExists},
        {ERROR_FILE_EXISTS, Write, ItemExists},
        {ERROR_ACCESS_DENIED, Write, Write},
        {ERROR_DISK_FULL, Write, NoSpace},
        {ERROR_PATH_NOT_FOUND, Read, InvalidPath},
        {ERROR_INVALID_NAME, FileDescriptor, InvalidName},
        {ERROR_SUCCESS, SystError, SystError},
        {ERROR_FILE_NOT_FOUND, Read, Read},
    };
    for (const auto& r : rows) {
        SetLastError(r.last);
        EXPECT_EQ(ret_from_last_error(r.fallback), r.expected) << r.last;
        EXPECT_EQ(GetLastError(), r.last) << "the lookup must not reset the last error";
    }
}

}  // namespace
}  // namespace k2210
