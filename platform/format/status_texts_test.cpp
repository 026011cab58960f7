#include "platform/format/status_texts.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/localisation/text_sections.h"

namespace {

TEST(StatusTexts, StatusSummaryPicksTheFirstRuleThatHolds) {
    const auto& e = k2210::error_texts();
    MeasStatusSummary s;
    EXPECT_EQ(s.Text(), CString());
    s.Add(0x4, 0);
    s.Add(0x1, 2);
    EXPECT_EQ(s.Text(), e.Icp + L" 1");
    s.Add(0x20, 3);
    EXPECT_EQ(s.Text(), e.Icp + L" 1, 4");
    s.Add(0x8000, 0);
    EXPECT_EQ(s.Text(), e.Stream);

    MeasStatusSummary o;
    o.Add(0x10, 1);
    EXPECT_EQ(o.Text(), e.Overload + L" 2");
    MeasStatusSummary speed;
    speed.Add(0x1000 | 0x800, 0);
    EXPECT_EQ(speed.Text(), e.UnstableSpeed);
}

TEST(StatusTexts, BearingDatabaseCodesGiveTheirOwnEntry) {
    const auto& section = k2210::bearing_database_error_texts();
    const struct {
        int code;
        const wchar_t* key;
        const wchar_t* english;
    } cases[] = {
        {0, L"E1", L"Unknown error in bearing database"},
        {1, L"E2", L"Bearing database could not be found"},
        {2, L"E3", L"Could not read from bearing database"},
        {3, L"E4", L"Could not write to bearing database"},
        {4, L"E5", L"Unvalid bearing database file"},
        {5, L"E6", L"Uncompatible bearing database file"},
        {6, L"E7", L"Damaged bearing database file"},
        {7, L"E8", L"Verification error"},
        {8, L"E9", L"Verification error (reading)"},
        {9, L"E1", L"Unknown error in bearing database"},
        {99, L"E1", L"Unknown error in bearing database"},
        {-1, L"E1", L"Unknown error in bearing database"},
        {INT_MIN, L"E1", L"Unknown error in bearing database"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bearing_db_error_text(c.code), CString(c.english)) << c.code;
        ASSERT_NE(section.Find(c.key), nullptr) << c.key;
        EXPECT_EQ(bearing_db_error_text(c.code), *section.Find(c.key)->target) << c.code;
    }
}

}  // namespace
