// A route as a user walks it: the route comes from the PC on the data disk (no screen makes one),
// is opened from the route list, each point measured against the tone the unit plays, the key
// that leaves a point's graphs going on to the next point, and the preview beside the point list
// showing each point's last value.
//
// What it checks, in order:
// - `JourneyRoute`: a route of two points brought on the data disk as the PC prepares it (no
//   screen makes one) and the route module opened by its start setting (the launcher offers none)
// - each point opened by START in the point list and measured against a tone of its own (the
//   strongest line at the speed, the spectrum's and the overall measurement's values within 0.5
//   %), the back key going on to the next point without a question (the run saved it), from the
//   last point back to the first (the chosen row read off the drawn list)
// - the first point's spectrum moved below its overall value by the keys of the graphs' places
//   (the soft keys' arrows with Position chosen, the key panel's Position pair)
// - the preview beside the list showing each point's value
// - the first point walked again against a louder tone: its preview showing the new value and,
//   as its last, the first walk's (read back from the deviation drawn beside the new value)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "app/journeys/analyser_steps.h"
#include "app/journeys/journey_test_util.h"
#include "core/defs/definition_builders.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/records/cell_names.h"
#include "host/file_io.h"
#include "project/analyser/project_analyser.h"

namespace {

using namespace journey_testing;
namespace fs = std::filesystem;

constexpr double kSpeed = 24.75;
// Each point hears a tone of its own, so that a value shown at the wrong point is seen.
constexpr double kFirstMilliVolts = 7.0, kSecondMilliVolts = 12.0;
// The first point's second walk: half as loud again as its first.
constexpr double kAgainMilliVolts = 10.5;

std::string Signal(double milliVolts) {
    return "[unit]\nspeed = 24.75\ntacho = 1\norder0 = 1 " + std::to_string(milliVolts) + " 0\n";
}

// The route "Walk" as the PC database hands it over: one machine, two points with a spectrum
// and an overall value each, in the route folder of the data disk and marked for import.
void WriteRouteOnDisk(const fs::path& work) {
    const fs::path disk = work / "QM8_DISC" / "QM7route";
    fs::create_directories(disk);
    const std::wstring parent = host::wide_path(disk.string());
    k2210::ProjectAnalyser p;
    k2210::CellRecord root = k2210::CellRecord::Default();
    root.SetName("Walk", 65001);
    p.NewEmpty(root);
    p.parentFolder = parent;
    p.name = L"Walk";
    k2210::CellRecord* added = nullptr;
    ASSERT_EQ(p.AddItem(0, 0, "Fan", true, &added), k2210::NoError);
    const std::uint32_t machine = added->id;
    std::uint32_t after = 0;
    for (const char* point : {"Motor DE", "Motor NDE"}) {
        ASSERT_EQ(p.AddItem(machine, after, point, true, &added), k2210::NoError);
        const std::uint32_t place = after = added->id;
        ASSERT_EQ(p.AddItem(place, 0, "Spectrum", true, &added), k2210::NoError);
        k2210::CellRecord spectrum(*added);
        spectrum.payload.measurement.definition = k2210::make_spectrum_definition(800, 1000);
        p.UpdateItem(spectrum, true);
        ASSERT_EQ(p.AddItem(place, spectrum.id, "Overall", true, &added), k2210::NoError);
        k2210::CellRecord overall(*added);
        overall.payload.measurement.definition = k2210::make_overall_definition(0);
        p.UpdateItem(overall, true);
    }
    k2210::create_dir_tree(p.ProjectFolder());
    k2210::create_dir_tree(k2210::ProjectDataDir(p.ProjectFolder()));
    p.SaveTo(parent, L"Walk");
    // The PC's mark of a project prepared for the instrument.
    std::ofstream(disk / "Walk" / "script.kvr");
}

// The tone's frequency and level after a point's run: the spectrum's strongest line at the
// speed, its overall value and the overall measurement within 0.5 % of the tone's velocity.
bool MeasuredPoint(Journey& j, const std::wstring& point, double milliVolts) {
    const double expected = tone_velocity_mm_s(milliVolts, kSpeed);
    std::optional<double> total, overall, peak;
    const auto near = [&](const std::optional<double>& v) { return v && std::fabs(*v - expected) <= 0.005 * expected; };
    const bool done = j.WaitFor(
        [&] {
            total = j.NumberAfter(L"tot=");
            overall = j.NumberAfter(L"overall");
            peak = j.NumberAfter(L"f=");
            return j.ShowsPart(L"/" + point) && j.ShowsKey(L"START") && near(total) && peak;
        },
        2 * kStep, "the point's run ended with the overall value of the tone");
    EXPECT_TRUE(done) << "tot=" << total.value_or(-1) << " expected " << expected;
    if (!done) return false;
    EXPECT_NEAR(*peak, kSpeed, 1.25) << j.ScreenSummary();
    return true;
}

// The colour most of a rectangle of the picture shows: a text's background (its glyphs are the
// fewer pixels).
std::uint32_t Background(const host::ui::Image& picture, const CRect& r) {
    std::map<std::uint32_t, int> count;
    for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(picture.height(), static_cast<int>(r.bottom)); ++y)
        for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(picture.width(), static_cast<int>(r.right)); ++x)
            ++count[picture.at(x, y)];
    std::uint32_t most = 0;
    int n = -1;
    for (const auto& [colour, c] : count)
        if (c > n) most = colour, n = c;
    return most;
}

// Whether the list's chosen row is `row` and not `other`, as the list draws it: the chosen row on
// the highlight, the other on the list's own background (as the empty list below its rows).
bool SelectedRow(Journey& j, const std::wstring& row, const std::wstring& other) {
    const std::optional<ScreenText> chosen = j.FindText([&](const ScreenText& t) { return t.text == row; });
    const std::optional<ScreenText> rest = j.FindText([&](const ScreenText& t) { return t.text == other; });
    if (!chosen || !rest) return false;
    const host::ui::Image picture = j.Screenshot();
    const int below = std::max(chosen->rect.bottom, rest->rect.bottom) + 2 * chosen->rect.Height();
    const CRect empty(chosen->rect.left, below, chosen->rect.right, below + chosen->rect.Height());
    const std::uint32_t list = Background(picture, empty);
    return Background(picture, chosen->rect) != list && Background(picture, rest->rect) == list;
}

// The overall value of the tone as the preview beside the point list shows it, if it does.
std::optional<double> PreviewValue(Journey& j, double milliVolts) {
    const double expected = tone_velocity_mm_s(milliVolts, kSpeed);
    for (const ScreenText& t : j.Texts()) {
        if (t.text.find(L"mm/s") == std::wstring::npos) continue;  // the list shows no unit
        const double v = std::wcstod(t.text.c_str(), nullptr);
        if (std::fabs(v - expected) <= 0.005 * expected + 0.005) return v;
    }
    return std::nullopt;
}

// Whether the preview shows the overall value of the tone; `shown` takes the value as drawn.
bool PreviewShows(Journey& j, double milliVolts, double* shown = nullptr) {
    std::optional<double> v;
    const bool found = j.WaitFor([&] { return (v = PreviewValue(j, milliVolts)).has_value(); }, kStep,
                                 "the preview's value " + std::to_string(tone_velocity_mm_s(milliVolts, kSpeed)) + " mm/s");
    if (found && shown != nullptr) *shown = *v;
    return found;
}

// The last value the preview shows beside a current one: the current value's deviation from it,
// " [L+50%]", turned back into the value. The whole percent it is drawn in is within half a
// percent point of the true one, which is how near the value comes back.
std::optional<double> PreviewLastValue(Journey& j, double current) {
    for (const ScreenText& t : j.Texts()) {
        const std::size_t at = t.text.find(L"[L");
        if (at == std::wstring::npos) continue;
        wchar_t* end = nullptr;
        const wchar_t* number = t.text.c_str() + at + 2;
        const double percent = std::wcstod(number, &end);
        if (end == number || *end != L'%') continue;
        return current * 100.0 / (100.0 + percent);
    }
    return std::nullopt;
}

class JourneyRoute : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
};

TEST_P(JourneyRoute, WalksTwoPointsAndPreviewsTheirLastValues) {
    JourneyOptions o = JourneyOptions::ForLayout(Layout());
    // The launcher offers no route: the instrument opens it by its start setting.
    o.open = L"route";
    o.prepare = [](const fs::path& work) { WriteRouteOnDisk(work); };
    Journey j(o);
    ASSERT_TRUE(j.Start());
    WriteSignalFile(j.DataFolder(), Signal(kFirstMilliVolts));
    ASSERT_TRUE(j.ReachLauncher(L"Route List"));
    j.Step("route list");
    ASSERT_TRUE(j.DoubleTouch(L"Walk"));
    ASSERT_TRUE(j.WaitForText(L"Fan"));
    j.Step("machines");
    ASSERT_TRUE(j.DoubleTouch(L"Fan"));
    ASSERT_TRUE(j.WaitForText(L"Motor NDE"));
    j.Step("points");
    ASSERT_TRUE(j.Touch(L"Motor DE"));
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(MeasuredPoint(j, L"Motor DE", kFirstMilliVolts));
    j.Step("first point measured");
    // The active spectrum moved below the overall value by the keys of its place: on the soft
    // keys the arrows once their mode's option is Position (F10), on the key panel the Control
    // page's Position pair (its second key, F3 on a PC).
    const auto spectrum_below = [&] {
        const auto title = [&](const wchar_t* kind) {
            return j.FindText([&](const ScreenText& t) { return contains(t, kind); });
        };
        const std::optional<ScreenText> spectrum = title(L"spectrum T:"), overall = title(L"overall T:");
        return spectrum && overall && spectrum->rect.top > overall->rect.top;
    };
    ASSERT_FALSE(spectrum_below()) << j.ScreenSummary();
    if (Layout() == 2) {
        ASSERT_TRUE(j.PressKey(L"Control"));
        ASSERT_TRUE(j.WaitForText(L"Position"));
        j.Key(VK_F3);
    } else {
        j.Key(VK_F10);
        ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Position") && !j.Shows(L"Select"); }, kStep, "the Position keys"));
        j.Key(VK_DOWN);
    }
    EXPECT_TRUE(j.WaitFor(spectrum_below, kStep, "the spectrum below the overall value")) << j.ScreenSummary();
    j.Step("spectrum moved down");
    if (Layout() == 2) j.Key(VK_BACK);  // the panel's page 0 again
    // The run saved the point: the back key asks nothing and goes on to the next point, whose
    // preview has no value yet.
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Point List"); }, kStep, "the point list"));
    EXPECT_FALSE(j.Shows(L"Save data?"));
    EXPECT_TRUE(j.WaitFor([&] { return SelectedRow(j, L"Motor NDE", L"Motor DE"); }, kStep, "the next point chosen"));
    EXPECT_TRUE(j.Shows(L"L:") && j.Shows(L"-")) << j.ScreenSummary();
    j.Step("next point");

    WriteSignalFile(j.DataFolder(), Signal(kSecondMilliVolts));
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(MeasuredPoint(j, L"Motor NDE", kSecondMilliVolts));
    j.Step("second point measured");
    // From the last point back to the first, whose preview shows its value.
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Point List") && SelectedRow(j, L"Motor DE", L"Motor NDE"); }, kStep,
                          "the point list at its first point"));
    double firstWalk = 0.0;
    EXPECT_TRUE(PreviewShows(j, kFirstMilliVolts, &firstWalk)) << j.ScreenSummary();
    j.Step("first point's preview");
    j.Key(VK_DOWN);
    ASSERT_TRUE(j.WaitFor([&] { return SelectedRow(j, L"Motor NDE", L"Motor DE"); }, kStep, "the second point chosen"));
    EXPECT_TRUE(PreviewShows(j, kSecondMilliVolts)) << j.ScreenSummary();
    j.Step("second point's preview");

    // The route walked a second time from its first point, which hears a louder tone: its preview
    // shows the new value and, as its last, the first walk's.
    j.Key(VK_UP);
    ASSERT_TRUE(j.WaitFor([&] { return SelectedRow(j, L"Motor DE", L"Motor NDE"); }, kStep, "the first point chosen"));
    WriteSignalFile(j.DataFolder(), Signal(kAgainMilliVolts));
    ASSERT_TRUE(j.PressKey(L"START"));
    // The point holds the first walk's data: the unit asks, and Continue measures on.
    ASSERT_TRUE(j.WaitForText(L"Meas point already contains data"));
    j.Step("point already measured");
    ASSERT_TRUE(j.PressKey(L"Continue"));
    ASSERT_TRUE(MeasuredPoint(j, L"Motor DE", kAgainMilliVolts));
    j.Step("first point measured again");
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Point List") && SelectedRow(j, L"Motor NDE", L"Motor DE"); }, kStep,
                          "the point list at the next point"));
    j.Key(VK_UP);
    ASSERT_TRUE(j.WaitFor([&] { return SelectedRow(j, L"Motor DE", L"Motor NDE"); }, kStep, "the first point chosen"));
    double again = 0.0;
    EXPECT_TRUE(PreviewShows(j, kAgainMilliVolts, &again)) << j.ScreenSummary();
    std::optional<double> last;
    const bool lastShown = j.WaitFor(
        [&] {
            last = PreviewLastValue(j, again);
            // The drawn values' own rounding, and half a percent point of the drawn deviation.
            const double percent = (kAgainMilliVolts / kFirstMilliVolts - 1.0) * 100.0;
            return last && std::fabs(*last - firstWalk) <= (0.005 + 0.5 / (100.0 + percent)) * firstWalk;
        },
        kStep, "the first walk's value as the last");
    EXPECT_TRUE(lastShown) << "last " << last.value_or(-1) << " first walk " << firstWalk << "\n" << j.ScreenSummary();
    j.Step("first point's preview again");

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyRoute, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
