#include "platform/format/status_texts.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(bearing_db_error_text(99), k2210::bearing_database_error_texts().texts[0]);
}

}  // namespace
