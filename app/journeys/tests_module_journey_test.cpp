// The tests module, the service bench, as a service technician works it: opened
// by the start setting, the ICP check started and stopped, the AC calibration of
// a unit that reads one channel low (the factors written into the unit's flash),
// the AC and DC checks reading the played levels reading after reading until
// STOP (by the X on the touch panel), and back to the launcher (the X there); by
// the soft keys and by the touch panel, whose
// keys the bench fills. (The simulated unit reports its set-up factors from its
// signal file, not from its flash: the check after the write reads the played
// level, not the calibrated one.)
//
// What it checks, in order:
// - `JourneyTestsModule`: the service bench by its start setting
// - on the ICP page each channel's supply and ALL switched by the PC keys of each layout (F10,
//   Tab, Escape, F2 and F3 on the soft keys; F2, F3, F5, F6 on the key panel, where F10 and Tab do
//   nothing), Right staying on the page
// - the ICP check started and stopped by Enter (the played levels within 2 %)
// - the AC calibration of a unit reading channel 1 low (its factor 1.25 offered and written into
//   the unit's flash, the others 1)
// - the AC and DC checks reading the played levels reading after reading until STOP (the DC check
//   stopped by the on-screen X on the key panel)
// - back through PREV, out to the launcher by "Main Screen" on the soft keys and by a touch on the
//   X on the key panel
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/journeys/journey_files_test_util.h"
#include "app/journeys/journey_test_util.h"
#include "host/codepage.h"
#include "host/ui/image.h"
#include "modules/calibration/board_calibration_record.h"

namespace {

namespace fs = std::filesystem;
using namespace journey_testing;

// What the unit plays: channel 1 at 80 mV where the calibrator's reference is 100 mV (its
// factor comes out at 1.25), the other channels at the reference, 2 V on the first DC input.
constexpr double kChannel1Mv = 80.0, kReferenceMv = 100.0, kDc1Volts = 2.0;

// The unit's flash as it comes back from an earlier calibration: its record with the first AC
// factor at 1.1, the rest at 1.
void write_flash(const fs::path& image) {
    BoardCalibrationRecord record;
    record.SetAcFactor(0, 1.1f);
    record.UpdateChecksum();
    std::ofstream(image, std::ios::binary)
        .write(reinterpret_cast<const char*>(record.Bytes().data()), static_cast<std::streamsize>(record.Bytes().size()));
}

std::string unit_signals(const fs::path& work) {
    return "[unit]\nflash = " + (work / "flash.bin").string() +
           "\nsine0 = 120 80\nsine1 = 120 100\nsine2 = 120 100\nsine3 = 120 100\ndc0 = 2000\n";
}

// The four AC factors of the unit's calibration record in its flash image (big-endian floats
// at byte 10), as the unit keeps them.
std::optional<std::vector<float>> flash_factors(const fs::path& image) {
    const std::string bytes = file_text(image);
    if (bytes.size() < 26) return std::nullopt;
    std::vector<float> out;
    for (int c = 0; c < 4; ++c) {
        unsigned char b[4];
        for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(bytes[static_cast<std::size_t>(10 + 4 * c + 3 - i)]);
        float f = 0;
        std::memcpy(&f, b, 4);
        out.push_back(f);
    }
    return out;
}

class JourneyTestsModule : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    JourneyOptions Options() const {
        JourneyOptions o = JourneyOptions::ForLayout(Layout());
        o.prepare = [](const fs::path& work) {
            // The bench opens by the start setting; two averages make the calibration short.
            write_unit_settings(work, {L"[globals]", L"open=tests", L"[INSTRUMENT]", L"flash access code=K2FLASH",
                                       L"[TESTS]", L"ac cal avgs=2", L"dc cal avgs=2"});
            write_signals(work / "data", unit_signals(work));
            write_flash(work / "flash.bin");
        };
        return o;
    }
    static bool Measuring(Journey& j) { return j.ShowsKey(L"STOP") && !j.ShowsKey(L"START"); }
    static bool Idle(Journey& j) { return j.ShowsKey(L"START") && !j.ShowsKey(L"STOP"); }
    // The ICP supply of the four channels as the ICP page's keys show it. A channel's key on
    // the soft keys wears the chosen key's coloured face (the others are grey); on the touch
    // panel, whose keys draw their pictures in one colour, its caption gains a dot beneath.
    // None while a channel's key is not on the screen.
    static std::optional<std::array<bool, 4>> IcpOn(Journey& j, bool panel) {
        std::array<bool, 4> on{};
        const std::vector<ScreenText> texts = j.Texts();
        const host::ui::Image screen = j.Screenshot();
        for (int c = 0; c < 4; ++c) {
            const std::wstring caption = L"AC " + std::to_wstring(c + 1);
            const auto key = std::find_if(texts.begin(), texts.end(), [&](const ScreenText& t) {
                return t.text == caption || t.text == caption + L" \u25CF";
            });
            if (key == texts.end()) return std::nullopt;  // a key gone is no state
            if (key->text != caption) {
                on[static_cast<std::size_t>(c)] = true;
                continue;
            }
            const bool dotBelow = std::any_of(texts.begin(), texts.end(), [&](const ScreenText& t) {
                return t.text == L"\u25CF" && t.rect.top >= key->rect.top && t.rect.top < key->rect.bottom + key->rect.Height() &&
                       std::abs(t.rect.CenterPoint().x - key->rect.CenterPoint().x) < key->rect.Height();
            });
            if (panel) {
                on[static_cast<std::size_t>(c)] = dotBelow;
                continue;
            }
            // The face around the caption: a coloured one has green and blue well above red.
            int coloured = 0, all = 0;
            for (int y = std::max(0, int(key->rect.top) - 4); y < std::min(screen.height(), int(key->rect.bottom) + 4); ++y)
                for (int x = std::max(0, int(key->rect.left) - 4); x < std::min(screen.width(), int(key->rect.right) + 4); ++x) {
                    const std::uint32_t p = screen.at(x, y);
                    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
                    ++all;
                    if (g > r + 60 && b > r + 60) ++coloured;
                }
            on[static_cast<std::size_t>(c)] = all > 0 && coloured * 4 > all;
        }
        return on;
    }
    // The touch panel's X (a key with a picture and no caption): the middle of the white cross
    // at the top of the panel's right column, as the eye finds it. None while none shows.
    static std::optional<POINT> CloseCross(Journey& j) {
        const host::ui::Image screen = j.Screenshot();
        long sx = 0, sy = 0, n = 0;
        for (int y = 0; y < screen.height() / 6; ++y)
            for (int x = screen.width() * 23 / 25; x < screen.width(); ++x) {
                const std::uint32_t p = screen.at(x, y);
                if (((p >> 16) & 0xFF) > 220 && ((p >> 8) & 0xFF) > 220 && (p & 0xFF) > 220) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        if (n < 20) return std::nullopt;
        return POINT{static_cast<LONG>(sx / n), static_cast<LONG>(sy / n)};
    }
    // A box of a page answered by its key.
    static bool Answer(Journey& j, const std::wstring& question, const std::wstring& key) {
        if (!j.WaitFor([&] { return j.ShowsPart(question); }, 60s, "the box \"" + host::to_utf8(question) + "\""))
            return false;
        j.Step(host::to_utf8(key) + " to " + host::to_utf8(question).substr(0, 20));
        return j.PressKey(key) && j.WaitFor([&] { return !j.ShowsPart(question); }, 20s, "the box to close");
    }
    // The value a page shows on its line of `channel` ("AC 1: 99.98 mV"), once it has one.
    static std::optional<double> Reading(Journey& j, const std::wstring& channel) {
        return j.NumberAfter(channel + L": ");
    }
};

TEST_P(JourneyTestsModule, TheBenchChecksAndCalibratesTheUnitByItsKeys) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.AnswerStartBoxes([&] { return j.Shows(L"Test 1 / 3") && j.Shows(L"ICP Separation"); }, "the bench"));
    j.Step("ICP page");
    for (const wchar_t* key : {L"AC 1", L"AC 2", L"AC 3", L"AC 4", L"ALL", L"START", L"NEXT"})
        EXPECT_TRUE(j.ShowsKey(key)) << host::to_utf8(key) << " on layout " << Layout() << ": " << j.ScreenSummary();

    // The PC keyboard on the ICP page. On the soft-key layouts the PC keys are the bar's keys:
    // F10, Tab, Escape and F2 switch the supply of AC 1 to AC 4 (the page's keys 0 to 3), F3
    // that of all four. On the touch layout the function keys press the key panel's keys in
    // order (F2 its first key ... F11 its tenth): F2, F3 and F5 switch AC 1, AC 2 and AC 4, F6
    // all four, while F10 (an empty panel key here) and Tab (no page key) do nothing. Right does
    // not leave the page on either.
    {
        const bool panel = Layout() == 2;
        const std::optional<std::array<bool, 4>> shown = IcpOn(j, panel);
        ASSERT_TRUE(shown.has_value()) << j.ScreenSummary();
        const std::array<bool, 4> before = *shown;
        ASSERT_TRUE(std::adjacent_find(before.begin(), before.end(), std::not_equal_to<>()) == before.end())
            << "a fresh bench supplies all channels alike";
        j.Key(VK_RIGHT);
        if (panel) {
            for (const UINT key : {VK_F10, VK_TAB, VK_RIGHT}) j.Key(key);  // Right waits for the two
            EXPECT_EQ(IcpOn(j, panel), before) << "F10 or Tab switched a supply on the touch layout";
        }
        const std::vector<std::pair<int, UINT>> channelKeys =
            panel ? std::vector<std::pair<int, UINT>>{{0, VK_F2}, {1, VK_F3}, {3, VK_F5}}
                  : std::vector<std::pair<int, UINT>>{{0, VK_F10}, {1, VK_TAB}, {2, VK_ESCAPE}, {3, VK_F2}};
        const UINT allKey = panel ? VK_F6 : VK_F3;
        for (const auto& [c, key] : channelKeys) {
            j.Key(key);
            std::array<bool, 4> expected = before;
            expected[static_cast<std::size_t>(c)] = !expected[static_cast<std::size_t>(c)];
            ASSERT_TRUE(j.WaitFor([&] { return IcpOn(j, panel) == expected; }, 20s, "the ICP switched by its key")) << c;
            j.Key(key);
            ASSERT_TRUE(j.WaitFor([&] { return IcpOn(j, panel) == before; }, 20s, "the ICP switched back")) << c;
        }
        EXPECT_TRUE(j.Shows(L"Test 1 / 3")) << "Right left the page: " << j.ScreenSummary();
        const bool on = !before[0];
        j.Key(allKey);
        ASSERT_TRUE(j.WaitFor([&] { return IcpOn(j, panel) == std::array<bool, 4>{on, on, on, on}; }, 20s, "ALL by its key"));
        j.Step("ICP all by its key");
        j.Key(allKey);
        ASSERT_TRUE(j.WaitFor([&] { return IcpOn(j, panel) == before; }, 20s, "ALL by its key again"));
    }

    // The ICP check: the four channels read what the unit plays until STOP; Enter starts and
    // stops it as the START and STOP keys do.
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return Reading(j, L"AC 4").has_value(); }, 60s, "the ICP check's readings"));
    j.Step("ICP check");
    EXPECT_NEAR(*Reading(j, L"AC 1"), kChannel1Mv, kChannel1Mv * 0.02) << j.ScreenSummary();
    EXPECT_NEAR(*Reading(j, L"AC 2"), kReferenceMv, kReferenceMv * 0.02) << j.ScreenSummary();
    EXPECT_TRUE(Measuring(j)) << "a check reads on until it is stopped: " << j.ScreenSummary();
    EXPECT_FALSE(j.ShowsKey(L"NEXT"));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return Idle(j); }, 30s, "the check stopped by Enter"));

    // The AC calibration: the reference confirmed, two readings, the factors offered and
    // written into the unit's flash.
    ASSERT_TRUE(j.PressKey(L"NEXT"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Test 2 / 3") && j.Shows(L"Calibration AC"); }, 20s, "the AC page"));
    EXPECT_TRUE(j.ShowsKey(L"PREV"));
    j.Step("AC page");
    ASSERT_TRUE(j.PressKey(L"START"));
    // The earlier calibration's factors go back to 1 first.
    ASSERT_TRUE(Answer(j, L"Write defaults?", L"Yes"));
    ASSERT_TRUE(Answer(j, L"Writing successful", L"OK"));
    ASSERT_TRUE(Answer(j, L"SET 100 mV !!!", L"OK"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Write ac calibration constants?"); }, 90s,
                          "the factors offered at the end of the calibration"));
    // The box's lines, one text for all four channels ("AC 1: 1.25 AC 2: 1 ..."), beside the
    // page's own lines of one channel each.
    const auto factors = j.FindText([](const ScreenText& t) { return contains(t, L"AC 1: ") && contains(t, L"AC 4: "); });
    ASSERT_TRUE(factors.has_value()) << j.ScreenSummary();
    const double factor1 = std::wcstod(factors->text.c_str() + factors->text.find(L"AC 1: ") + 6, nullptr);
    EXPECT_NEAR(factor1, kReferenceMv / kChannel1Mv, 0.01) << j.ScreenSummary();
    ASSERT_TRUE(Answer(j, L"Write ac calibration constants?", L"Yes"));
    ASSERT_TRUE(Answer(j, L"Writing successful", L"OK"));
    const std::optional<std::vector<float>> written = flash_factors(j.WorkFolder() / "flash.bin");
    ASSERT_TRUE(written.has_value());
    EXPECT_NEAR((*written)[0], kReferenceMv / kChannel1Mv, 0.01);
    for (int c = 1; c < 4; ++c) EXPECT_NEAR((*written)[static_cast<std::size_t>(c)], 1.0, 0.01) << c;

    // "Meas", chosen by the write: reading after reading (the counter starts again) until STOP.
    ASSERT_TRUE(j.WaitFor([&] { return Idle(j); }, 20s, "the page idle after the write"));
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"2 / 2"); }, 60s, "a whole reading of the check"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"1 / 2"); }, 30s, "the check's next reading"));
    EXPECT_TRUE(Measuring(j));
    j.Step("AC check");
    ASSERT_TRUE(Reading(j, L"AC 1").has_value());
    EXPECT_NEAR(*Reading(j, L"AC 1"), kChannel1Mv, kChannel1Mv * 0.01) << j.ScreenSummary();
    EXPECT_NEAR(*Reading(j, L"AC 4"), kReferenceMv, kReferenceMv * 0.01) << j.ScreenSummary();
    ASSERT_TRUE(j.PressKey(L"STOP"));
    ASSERT_TRUE(j.WaitFor([&] { return Idle(j); }, 30s, "the AC check stopped"));

    // The DC check reads the first input's volts.
    ASSERT_TRUE(j.PressKey(L"NEXT"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Test 3 / 3") && j.Shows(L"Calibration DC"); }, 20s, "the DC page"));
    ASSERT_TRUE(j.PressKey(L"Meas"));
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor([&] { return Reading(j, L"DC 1").has_value(); }, 60s, "the DC check's reading"));
    j.Step("DC check");
    EXPECT_NEAR(*Reading(j, L"DC 1"), kDc1Volts, kDc1Volts * 0.01) << j.ScreenSummary();
    // On the touch panel the X stops a check (and leaves only an idle page).
    if (Layout() == 2) {
        const std::optional<POINT> cross = CloseCross(j);
        ASSERT_TRUE(cross.has_value()) << "no X on the touch panel";
        j.Click(*cross);
    } else {
        ASSERT_TRUE(j.PressKey(L"STOP"));
    }
    ASSERT_TRUE(j.WaitFor([&] { return Idle(j); }, 30s, "the DC check stopped"));
    EXPECT_TRUE(j.Shows(L"Test 3 / 3")) << j.ScreenSummary();

    // Back through the pages, and out to the launcher: "Main Screen" on the soft keys (where
    // Escape is the page's key), a touch on the X on the touch panel.
    ASSERT_TRUE(j.PressKey(L"PREV"));
    ASSERT_TRUE(j.WaitForText(L"Test 2 / 3"));
    ASSERT_TRUE(j.PressKey(L"PREV"));
    ASSERT_TRUE(j.WaitForText(L"Test 1 / 3"));
    if (Layout() == 2) {
        const std::optional<POINT> cross = CloseCross(j);
        ASSERT_TRUE(cross.has_value()) << "no X on the touch panel";
        j.Click(*cross);
    } else {
        ASSERT_TRUE(j.PressKey(L"Main Screen"));
    }
    ASSERT_TRUE(j.WaitForText(L"Bump Test"));
    j.Step("launcher");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyTestsModule, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
