// The bump test as a user makes it, on each key layout: the simulated unit
// plays decaying hits at a resonance (its signal file rewritten, as the
// machine in front of the user); START runs the trigger setting while the
// hits come, STOP takes the reference and the spectrum follows by itself,
// counting the hits down; its strongest line is the resonance; the spectrum
// goes to the analyser as a project of its own, opened there by the keys, its
// stored spectrum's strongest line at the resonance. And the window closed while
// the trigger setting runs ends the program.
//
// What it checks, in order:
// - `JourneyBumpTest`: decaying hits at a resonance played by the unit, START and the trigger
//   setting's meter (its needle moving with the hits), STOP, the hits counted down, the spectrum's
//   strongest line at the resonance, the export to the analyser listed there
// - the window closed during the trigger setting ends the program
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/journeys/module_journey_steps.h"

namespace {

using namespace journey_steps;

constexpr double kResonanceHz = 120.0;

// One unit hit every 0.7 s at the resonance, dying out within a tenth of a second, over a
// little noise.
const char* const kHammer =
    "# Hits of a hammer on a machine whose resonance is 120 Hz.\n"
    "[unit]\n"
    "burst0 = 120 400 0.05 0.7\n"
    "noise0 = 0.3\n";

class JourneyBumpTest : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    JourneyOptions Options() const {
        return JourneyOptions::ForLayout(Layout());
    }

    // The launcher to the bump test's values view, its settings saved as they are.
    static bool OpenBumpTest(Journey& j) {
        if (!open_module(j, L"Bump Test")) return false;
        if (!j.WaitFor([&] { return j.ShowsPart(L"Negative Averaging"); }, 20s, "the settings")) return false;
        j.Step("settings");
        if (!j.PressKey(L"Save")) return false;
        if (!j.WaitForText(L"Press Start for measuring")) return false;
        // The settings' caption leaves the status bar with them.
        EXPECT_FALSE(j.Shows(L"Settings")) << j.ScreenSummary();
        return true;
    }

    // The meter's part of the screen as a picture, its texts blanked out: a text changing there
    // (the status line's "Measuring", a key's caption) is no move of the needle.
    static host::ui::Image MeterPicture(Journey& j, const CRect& area) {
        const std::vector<ScreenText> texts = j.Texts();
        host::ui::Image picture = j.Screenshot().crop(area);
        for (const ScreenText& t : texts) {
            CRect r;
            if (!r.IntersectRect(&t.rect, &area)) continue;
            r.OffsetRect(-area.left, -area.top);
            for (int y = r.top; y < r.bottom && y < picture.height(); ++y)
                for (int x = r.left; x < r.right && x < picture.width(); ++x) picture.at(x, y) = 0;
        }
        return picture;
    }

    // The hits on the trigger setting's meter: the screen shows no number, its needle moves.
    // The meter's part of the screen is around its "Peak Level" caption (the dial above it, the
    // needle's pivot below). The hammer strikes every 0.7 s: the needle is read moving at two
    // looks at least 0.5 s apart, so one change of something else (a key's face after its
    // press) cannot pass for the hits, and the trigger setting has had at least one hit.
    static bool NeedleMovesWithTheHits(Journey& j) {
        std::optional<ScreenText> caption;
        if (!j.WaitFor(
                [&] {
                    caption = j.FindText([](const ScreenText& t) { return t.text == L"Peak Level"; });
                    return caption.has_value();
                },
                20s, "the meter"))
            return false;
        const CPoint c = caption->rect.CenterPoint();
        const CRect area(c.x - 250, c.y - 350, c.x + 250, caption->rect.bottom + 40);
        if (!j.Settled()) return false;
        host::ui::Image last = MeterPicture(j, area);
        int moves = 0;
        auto firstMove = std::chrono::steady_clock::time_point{};
        return j.WaitFor(
            [&] {
                host::ui::Image now = MeterPicture(j, area);
                if (changed_pixels(last, now) > 20) {
                    const auto at = std::chrono::steady_clock::now();
                    if (moves == 0) firstMove = at;
                    if (moves == 0 || at - firstMove >= 500ms) ++moves;
                }
                last = std::move(now);
                return moves >= 2;
            },
            30s, "the meter's needle moved by the hits, twice");
    }
};

TEST_P(JourneyBumpTest, CountsTheHitsFindsTheResonanceAndExportsTheSpectrum) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    write_text(signal_file(j), kHammer);
    ASSERT_TRUE(OpenBumpTest(j));
    j.Step("values view");

    // The trigger setting: START, a few hits on the meter, STOP.
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitForText(L"Make several hits for trigger setting, then press Stop"));
    ASSERT_TRUE(NeedleMovesWithTheHits(j));
    j.Step("trigger setting");
    ASSERT_TRUE(j.PressKey(L"STOP"));

    // The spectrum starts by itself and counts the hits down to the end of its run.
    ASSERT_TRUE(j.WaitForText(L"Make 4 hits", 30s));
    j.Step("spectrum waiting");
    ASSERT_TRUE(j.WaitForText(L"Make 1 hits", 30s));
    ASSERT_TRUE(j.WaitForText(L"Press Start for measurement repeating", 30s));
    ASSERT_TRUE(j.WaitFor([&] { return j.NumberAfter(L"f=").has_value(); }, 20s, "the spectrum's read-out"));
    j.Step("spectrum");
    // The read-out stands clear of the plot's frame: no line of the frame runs through its rows
    // (the longest run of one lit colour there is far shorter than the frame's top edge).
    {
        const std::optional<ScreenText> readout =
            j.FindText([](const ScreenText& t) { return t.text.rfind(L"f=", 0) == 0; });
        ASSERT_TRUE(readout.has_value());
        const host::ui::Image shot = j.Screenshot();
        const CRect& r = readout->rect;
        int longest = 0;
        for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(shot.height(), static_cast<int>(r.bottom)); ++y) {
            int run = 0;
            for (int x = std::max(1, static_cast<int>(r.left) - 200); x < std::min(shot.width(), static_cast<int>(r.right)); ++x) {
                const std::uint32_t p = shot.at(x, y) & 0xFFFFFFu;
                run = p != 0 && p == (shot.at(x - 1, y) & 0xFFFFFFu) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        EXPECT_LT(longest, 60) << "a line through the read-out's rows, " << longest << " pixels long";
    }
    const double peak = j.NumberAfter(L"f=").value_or(0.0);
    EXPECT_NEAR(peak, kResonanceHz, 1.0) << "the strongest line of the hits: " << j.ScreenSummary();

    // Export to the analyser: a project under the proposed name, listed by the analyser.
    ASSERT_TRUE(open_module_menu(j, Layout(), L"Export"));
    ASSERT_TRUE(j.DoubleTouch(L"Export to analyzer"));
    ASSERT_TRUE(j.WaitForText(L"Enter the name."));
    ASSERT_TRUE(j.WaitForText(L"Bump Test01"));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Enter the name."); }, 20s, "the name entry closed"));
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Export to analyzer"); }, 30s, "the export's progress to end"));
    j.Step("exported");
    EXPECT_TRUE(fs::exists(j.DataFolder() / "QM7analyser" / "Bump Test01"));
    // Back to the launcher: the key panel's back key leaves the module, the soft keys have
    // "Main Screen" for it.
    if (Layout() == 2) j.Key(VK_ESCAPE);
    else ASSERT_TRUE(j.PressKey(L"Main Screen"));
    ASSERT_TRUE(j.WaitForText(L"Bump Test"));
    ASSERT_TRUE(open_module(j, L"Analyzer"));
    ASSERT_TRUE(j.WaitForText(L"Bump Test01"));
    j.Step("in the analyser");
    // The exported project opened by the keys: its set holds the spectrum as a stored reading,
    // shown in its trend, its strongest line at the resonance.
    ASSERT_TRUE(j.DoubleTouch(L"Bump Test01"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"spectrum") && j.ShowsKey(L"Set"); }, 20s, "the exported set"));
    j.Step("exported project opened");
    ASSERT_TRUE(j.PressKey(L"Set"));
    ASSERT_TRUE(j.DoubleTouch(L"View Trend"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Trend/History") && j.NumberAfter(L"f=").has_value(); }, 20s,
                          "the exported spectrum in the trend"));
    j.Step("exported spectrum");
    const double exported = j.NumberAfter(L"f=").value_or(0.0);
    // Within a line of the 2 s spectrum the set shows (its lines 0.5 Hz apart).
    EXPECT_NEAR(exported, kResonanceHz, 0.5) << "the exported spectrum's strongest line: " << j.ScreenSummary();
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// The window closed while the trigger setting runs: the run ends and so does the program (it
// used to start the spectrum behind the closing window).
TEST_P(JourneyBumpTest, ClosingTheWindowDuringTheTriggerSettingEndsTheProgram) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    write_text(signal_file(j), kHammer);
    ASSERT_TRUE(OpenBumpTest(j));
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitForText(L"Make several hits for trigger setting, then press Stop"));
    ASSERT_TRUE(NeedleMovesWithTheHits(j));
    j.Step("trigger setting");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd(60s));
    EXPECT_EQ(j.ExitCode(), 0);
    const std::string log = j.Log();
    EXPECT_EQ(log.find("Starting meas", log.find("WM_CLOSE")), std::string::npos)
        << "a run started after the close\n" << log;
}

INSTANTIATE_TEST_SUITE_P(, JourneyBumpTest, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
