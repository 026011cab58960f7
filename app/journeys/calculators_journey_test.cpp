// The calculators as a user works them on the touch layout: the calculator menu
// from the settings menu, the standard and scientific pages by their keys and by
// the PC keyboard, and the converter pages, whose results are checked against
// the conversions. The soft-key layouts do not offer the calculators.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <optional>
#include <string>

#include "app/journeys/journey_files_test_util.h"
#include "app/journeys/journey_test_util.h"
#include "host/codepage.h"

namespace {

using namespace journey_testing;

// A text on the screen that reads as a number within `tolerance` of `value`.
bool shows_number(Journey& j, double value, double tolerance) {
    return j
        .FindText([&](const ScreenText& t) {
            wchar_t* end = nullptr;
            const double v = std::wcstod(t.text.c_str(), &end);
            return end != t.text.c_str() && *end == 0 && std::fabs(v - value) <= tolerance;
        })
        .has_value();
}

// The middle of the box under a label ("From" over its entry).
std::optional<POINT> under(Journey& j, const std::wstring& label) {
    const auto l = j.FindText([&](const ScreenText& t) { return t.text == label; });
    if (!l) return std::nullopt;
    return POINT{l->rect.left + 40, l->rect.bottom + l->rect.Height()};
}

class JourneyCalculators : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    JourneyOptions Options() const {
        return JourneyOptions::ForLayout(Layout());
    }
    // A page of the calculator menu opened; the menu shows again when the page closes.
    static bool OpenPage(Journey& j, const std::wstring& page) {
        return j.WaitForText(page) && j.DoubleTouch(page);
    }
    // The page's line cleared by its C key where it has one (Escape clears a line before it
    // leaves), then Escape back to the calculator menu.
    static bool BackToMenu(Journey& j) {
        if (j.Shows(L"C") && !j.Touch(L"C")) return false;
        j.Key(VK_ESCAPE);
        return j.WaitForText(L"VIBRATION CALCULATOR");
    }
};

TEST_P(JourneyCalculators, EveryPageByItsKeysAndThePcKeyboard) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    if (Layout() != 2) {
        // The soft-key layouts' settings menu has no calculator.
        j.Key(VK_F8);
        ASSERT_TRUE(j.WaitForText(L"Global Settings"));
        j.Step("settings menu");
        EXPECT_FALSE(j.Shows(L"Calculator")) << j.ScreenSummary();
        j.Key(VK_ESCAPE);
        ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Global Settings"); }, 20s, "the menu closed"));
        j.CloseWindow();
        ASSERT_TRUE(j.WaitForEnd());
        EXPECT_EQ(j.ExitCode(), 0);
        return;
    }
    ASSERT_TRUE(j.PressKey(L"MENU"));
    ASSERT_TRUE(j.DoubleTouch(L"Calculator"));
    ASSERT_TRUE(j.WaitForText(L"VIBRATION CALCULATOR"));
    j.Step("calculator menu");

    // The standard page: its keys, then the PC keyboard (a decimal comma taken as the point).
    ASSERT_TRUE(OpenPage(j, L"Standard Calculator"));
    ASSERT_TRUE(j.WaitForText(L"ANS"));
    for (const wchar_t* key : {L"7", L"+", L"5", L"="}) ASSERT_TRUE(j.Touch(key));
    ASSERT_TRUE(j.WaitForText(L"12"));
    j.Step("standard by keys");
    ASSERT_TRUE(j.Touch(L"C"));
    j.Type(L"12*3,5=");
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"42") && j.Shows(L"12*3.5="); }, 20s, "12*3.5 typed and its result"));
    j.Step("standard by the keyboard");
    ASSERT_TRUE(BackToMenu(j));

    // The scientific page: brackets and the power typed, a sine by its key in degrees.
    ASSERT_TRUE(OpenPage(j, L"Scientific Calculator"));
    ASSERT_TRUE(j.WaitForText(L"sin"));
    j.Type(L"(2+3)^2=");
    ASSERT_TRUE(j.WaitForText(L"25"));
    ASSERT_TRUE(j.Touch(L"C"));
    ASSERT_TRUE(j.Touch(L"sin"));
    j.Type(L"30)=");
    ASSERT_TRUE(j.WaitFor([&] { return shows_number(j, 0.5, 1e-9); }, 20s, "sin(30) = 0.5"));
    j.Step("scientific");
    ASSERT_TRUE(BackToMenu(j));

    // The units converter: 100 µm typed into From is 3.9370079 mil.
    ASSERT_TRUE(OpenPage(j, L"Units Converter"));
    ASSERT_TRUE(j.WaitForText(L"From"));
    const std::optional<POINT> from = under(j, L"From");
    ASSERT_TRUE(from.has_value());
    j.Click(*from);
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"From ["); }, 20s, "the From entry's editor"));
    j.Type(L"100");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return shows_number(j, 100.0 / 25.4, 1e-6); }, 20s, "100 um in mil"));
    j.Step("units converter");
    ASSERT_TRUE(BackToMenu(j));

    j.Key(VK_ESCAPE);
    ASSERT_TRUE(j.WaitForText(L"Bump Test"));
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyCalculators, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
