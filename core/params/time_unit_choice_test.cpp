#include "core/params/time_unit_choice.h"

#include <gtest/gtest.h>

using namespace k2210;

namespace {

TEST(TimeUnit, DisplayInMinutesOrSeconds) {
    const auto minutes = make_time_unit_minutes();
    const auto seconds = make_time_unit_seconds();
    EXPECT_EQ(minutes->GetCode(), 0);
    EXPECT_EQ(seconds->GetCode(), 1);
    EXPECT_TRUE(seconds->IsUser());
    EXPECT_FLOAT_EQ(time_unit_to_display(*seconds, 2.5f), 150.0f);
    EXPECT_FLOAT_EQ(time_unit_to_display(*minutes, 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(time_unit_from_display(*seconds, 90.0f), 1.5f);
    EXPECT_FLOAT_EQ(time_unit_from_display(*minutes, 90.0f), 90.0f);
    EXPECT_EQ(minutes->ToText(), CString(L"minutes"));
    EXPECT_EQ(seconds->ToText(), CString(L"seconds"));
    EXPECT_EQ(make_time_unit(7)->ToText(), CString(L"user"));
}

}  // namespace
