// The calculators as a user works them on the touch layout: the calculator menu
// from the settings menu, the standard and scientific pages by their keys and by
// the PC keyboard, the converter pages, whose results are checked against the
// conversions, and the belt, gearbox and bearing pages against their formulas. The soft-key layouts do not offer the calculators.
//
// What it checks, in order:
// - `JourneyCalculators`: on the soft keys, their settings menu offering no calculator
// - on the key panel the calculator menu from the settings menu
// - the standard and scientific pages by their keys and by the PC keyboard's digits and operators
//   (a decimal comma taken as the point, brackets, a power, a sine in degrees), the units and
//   vibration converters against the conversions, the belt drive, gearbox and bearing pages
//   against their formulas (the bearing's four fault frequencies)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "app/journeys/journey_files_test_util.h"
#include "app/journeys/journey_test_util.h"
#include "host/codepage.h"
#include "host/ui/backend.h"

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
    // The entry box left of the `nth` unit label `unit` ("Hz" beside the speed's box).
    static POINT BoxLeftOf(Journey& j, const std::wstring& unit, int nth = 0) {
        POINT at{0, 0};
        j.WaitFor(
            [&] {
                std::vector<CRect> found;
                for (const ScreenText& t : j.Texts())
                    if (t.text == unit) found.push_back(t.rect);
                if (static_cast<int>(found.size()) <= nth) return false;
                // In reading order: by rows, then from the left.
                std::sort(found.begin(), found.end(), [](const CRect& a, const CRect& b) {
                    return a.top != b.top ? a.top < b.top : a.left < b.left;
                });
                const CRect& r = found[static_cast<std::size_t>(nth)];
                at = POINT{r.left - 60, (r.top + r.bottom) / 2};
                return true;
            },
            20s, "the box beside " + host::to_utf8(unit));
        return at;
    }
    // A value typed into the box at `at`: a tap opens its editor, the PC keyboard types, Enter.
    static bool Enter(Journey& j, POINT at, const std::wstring& text) {
        j.Click(at);
        if (!j.Settled(20s)) return false;
        j.Type(text);
        j.Key(VK_RETURN);
        return j.Settled(20s);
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

    // The vibration converter: at 100 Hz, 1 g is 9.80665 / (2π 100) m/s, 15.61 mm/s.
    ASSERT_TRUE(OpenPage(j, L"Vibration Units Converter"));
    ASSERT_TRUE(j.WaitForText(L"Acceleration"));
    ASSERT_TRUE(Enter(j, BoxLeftOf(j, L"Hz"), L"100"));
    ASSERT_TRUE(Enter(j, BoxLeftOf(j, L"g"), L"1"));
    const double velocity = 9.80665 / (2.0 * M_PI * 100.0) * 1000.0;
    ASSERT_TRUE(j.WaitFor([&] { return shows_number(j, velocity, 0.01); }, 20s, "1 g at 100 Hz in mm/s"))
        << velocity;
    j.Step("vibration converter");
    ASSERT_TRUE(BackToMenu(j));

    // The belt drive: the driven sheave turns at the driving speed times the diameters' ratio.
    ASSERT_TRUE(OpenPage(j, L"Belt Frequency Calculator"));
    ASSERT_TRUE(j.WaitForText(L"Belt length"));
    ASSERT_TRUE(Enter(j, BoxLeftOf(j, L"Hz", 0), L"25"));
    ASSERT_TRUE(Enter(j, BoxLeftOf(j, L"mm", 0), L"100"));
    ASSERT_TRUE(Enter(j, BoxLeftOf(j, L"mm", 1), L"250"));
    ASSERT_TRUE(j.WaitFor([&] { return shows_number(j, 25.0 * 100.0 / 250.0, 1e-6); }, 20s, "the driven speed"));
    j.Step("belt drive");
    ASSERT_TRUE(BackToMenu(j));

    // The gearbox: stage 1's mesh at the speed times the driving teeth, its output at the speed
    // times the teeth's ratio.
    ASSERT_TRUE(OpenPage(j, L"Gearbox Calculator"));
    ASSERT_TRUE(j.WaitForText(L"Stage 1"));
    ASSERT_TRUE(Enter(j, BoxLeftOf(j, L"Hz", 0), L"25"));
    // Stage 1's row: the topmost "/" between its two teeth boxes.
    std::optional<ScreenText> slash;
    for (const ScreenText& t : j.Texts())
        if (t.text == L"/" && (!slash || t.rect.top < slash->rect.top)) slash = t;
    ASSERT_TRUE(slash.has_value()) << j.ScreenSummary();
    const LONG y = (slash->rect.top + slash->rect.bottom) / 2;
    ASSERT_TRUE(Enter(j, POINT{slash->rect.left - 30, y}, L"20"));
    ASSERT_TRUE(Enter(j, POINT{slash->rect.right + 30, y}, L"40"));
    ASSERT_TRUE(j.WaitFor([&] { return shows_number(j, 25.0 * 20.0, 1e-6) && shows_number(j, 25.0 * 20.0 / 40.0, 1e-6); },
                          20s, "stage 1's mesh and output"));
    j.Step("gearbox");
    ASSERT_TRUE(BackToMenu(j));

    // The bearing: a geometry typed from its ball diameter; the race and the other entries are
    // asked for in turn, then the four fault frequencies follow the formulas (inner race turning).
    ASSERT_TRUE(OpenPage(j, L"Bearings Calculator"));
    ASSERT_TRUE(j.WaitForText(L"Ball diameter (Bd)"));
    ASSERT_TRUE(Enter(j, BoxLeftOf(j, L"Hz", 0), L"25"));
    const std::optional<POINT> ball = under(j, L"Ball diameter (Bd)");
    ASSERT_TRUE(ball.has_value());
    ASSERT_TRUE(Enter(j, *ball, L"10"));
    EXPECT_FALSE(j.ShowsPart(L"must be")) << j.ScreenSummary();
    ASSERT_TRUE(j.WaitForText(L"inner"));
    j.Key(VK_RETURN);  // the race: inner, the first row
    ASSERT_TRUE(j.Settled(20s));
    for (const wchar_t* typed : {L"8", L"50", L"15"}) {  // balls, pitch diameter, contact angle
        j.Type(typed);
        j.Key(VK_RETURN);
        ASSERT_TRUE(j.Settled(20s));
        EXPECT_FALSE(j.ShowsPart(L"must be")) << j.ScreenSummary();
    }
    {
        const double f = 25, nb = 8, ratio = 10.0 / 50.0 * std::cos(15.0 * M_PI / 180.0);
        const double expected[] = {nb / 2 * f * (1 - ratio), nb / 2 * f * (1 + ratio),
                                   50.0 / (2 * 10.0) * f * (1 - ratio * ratio), f / 2 * (1 - ratio)};
        const char* names[] = {"BPFO", "BPFI", "BSF", "FTF"};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(j.WaitFor([&] { return shows_number(j, expected[i], 0.005 * expected[i]); }, 20s,
                                  names[i]))
                << names[i] << " " << expected[i] << "\n" << j.ScreenSummary();
    }
    j.Step("bearing");
    ASSERT_TRUE(BackToMenu(j));


    j.Key(VK_ESCAPE);
    ASSERT_TRUE(j.WaitForText(L"Bump Test"));
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyCalculators, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
