#include "gui/framework/battery_gauge_table.h"

#include <gtest/gtest.h>

namespace {

TEST(BatteryGaugeTable, ChargeSelectsThePicture) {
    const struct {
        int charge;
        const wchar_t* file;
    } cases[] = {{100, L"100.bmp"}, {75, L"100.bmp"}, {74, L"75.bmp"}, {50, L"75.bmp"}, {49, L"50.bmp"},
                 {20, L"50.bmp"},   {19, L"25.bmp"},  {8, L"25.bmp"},   {7, L"25!.bmp"},  {6, L"10.bmp"},
                 {0, L"10.bmp"},    {-1, L"10.bmp"}};
    for (const auto& c : cases)
        EXPECT_STREQ(battery_pictures()[static_cast<std::size_t>(battery_picture_index(c.charge))].file, c.file)
            << c.charge;

    // At 6 % the gauge alternates; other pictures do not blink.
    const int low = battery_picture_index(6);
    EXPECT_STREQ(battery_pictures()[static_cast<std::size_t>(battery_picture_drawn(low, false))].file, L"10.bmp");
    EXPECT_STREQ(battery_pictures()[static_cast<std::size_t>(battery_picture_drawn(low, true))].file, L"10!.bmp");
    EXPECT_EQ(battery_picture_drawn(2, true), 2);
}

TEST(BatteryGaugeTable, LevelsAndFolder) {
    BatteryGaugeLevels levels;
    EXPECT_EQ(levels.green, 30);
    EXPECT_EQ(levels.yellow, 10);
    levels.SetFromTexts(L"", L"x");
    EXPECT_EQ(levels.critical, 6);
    EXPECT_EQ(levels.shutdown, 4);
    levels.SetFromTexts(L"12", L" 3 ");
    EXPECT_EQ(levels.critical, 12);
    EXPECT_EQ(levels.shutdown, 3);
    levels.SetFromTexts(L"9x", L"99999999999");
    EXPECT_EQ(levels.critical, 12);
    EXPECT_EQ(levels.shutdown, 3);

    EXPECT_EQ(battery_picture_folder(L"/p/Bmp", 1), L"/p/Bmp/battery");
    EXPECT_EQ(battery_picture_folder(L"/p/Bmp", 2), L"/p/Bmp/battery2");
}

}  // namespace
