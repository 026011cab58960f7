// The shape animation as a user makes it, on each key layout: a model put into
// the models folder (as from the PC), a new QRB project on it, every direction
// but the reference measured on the simulated unit and saved (the unit plays,
// for each, the response the roving sensor meets there against the reference:
// its own amplitude and phase), each direction's line on the screen against
// what was played, the reference refused as a measurement of its own, and the
// animation plays them: the model moves; afterwards each direction chosen again
// shows what was stored for it.
//
// What it checks, in order:
// - `JourneyShapeAnimation`: a QRB project on a tripod model from the models folder (made by the
//   project menu's "New"; the menu closed again leaves the screen where it stood as before it
//   opened), every direction but the reference measured with the response the unit plays there
//   (each line's amplitude ratio and phase against the played one; "Close Project" on one key
//   only), the reference refused, the animation moving the model, each direction's stored line
//   afterwards
// - a "<name>.qrb" model the PC put on the data disk ("QM7qrb") imported as a project when the
//   module opens (listed, the file gone from the disk), opened on its model after its first
//   settings, a direction measured against what the unit plays
// - "New" with the model list cancelled, and with no models folder, makes no project
#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/journeys/module_journey_steps.h"
#include "host/codepage.h"
#include "modules/wav_animation_screen/wav_animation_test_util.h"

namespace {

using namespace journey_steps;

class JourneyShapeAnimation : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    JourneyOptions Options() const {
        return JourneyOptions::ForLayout(Layout());
    }
};

// The unit's signal while the roving sensor sits on one direction: the reference on channel 1 at
// 100 mV, the direction's response on channel 2, both at the 50 Hz running speed.
struct Played {
    int direction;
    double mv, degrees;
};
const Played kPlayed[] = {{2, 200.0, -30.0}, {3, 50.0, 60.0}, {4, 150.0, 120.0}};

std::string signal_for(const Played& p) {
    return "[unit]\nspeed = 50\ntacho = 1\norder0 = 1 100 0\norder1 = 1 " + std::to_string(p.mv) + " " +
           std::to_string(p.degrees) + "\n";
}

// The module menu opened and closed again by the back key: where it was, the screen shows again
// what it showed before it opened (no block of the background, no piece of the menu left).
void ExpectMenuClosesClean(Journey& j, int layout) {
    ASSERT_TRUE(j.Settled());
    const std::vector<ScreenText> before = j.Texts();
    const host::ui::Image still = j.Screenshot();
    ASSERT_TRUE(open_module_menu(j, layout, L"Project"));
    ASSERT_TRUE(j.WaitForText(L"New"));
    ASSERT_TRUE(j.Settled());
    // The menu's place: its rows, the texts the screen shows now and did not before.
    CRect menu;
    for (const ScreenText& t : j.Texts()) {
        const bool old = std::any_of(before.begin(), before.end(), [&](const ScreenText& b) {
            return b.text == t.text && b.rect == t.rect;
        });
        if (!old) menu.UnionRect(&menu, &t.rect);
    }
    ASSERT_FALSE(menu.IsRectEmpty()) << j.ScreenSummary();
    j.Step("menu open");
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"New"); }, 20s, "the menu closed"));
    ASSERT_TRUE(j.Settled());
    const host::ui::Image after = j.Screenshot();
    const std::size_t changed = changed_pixels(still.crop(menu), after.crop(menu));
    if (changed != 0) j.Step("menu closed");
    EXPECT_EQ(changed, 0u) << "pixels where the menu was that differ from before it opened";
}

// "Enter Direction", the number typed, Enter: the direction is the current one.
bool ChooseDirection(Journey& j, int direction) {
    if (!j.PressKey(L"Enter Direction") || !j.WaitForText(L"Direction number")) return false;
    j.Type(std::to_wstring(direction));
    j.Key(VK_RETURN);
    return j.WaitFor([&] { return !j.Shows(L"Direction number"); }, 20s, "the direction chosen");
}

// The line of `direction` ("2: A = 2 mm/s, P = -30°, f = 50 Hz") against what was played there:
// its amplitude against the reference's and its phase.
void ExpectDirectionLine(Journey& j, const Played& p) {
    const std::wstring head = std::to_wstring(p.direction) + L": A = ";
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(head) && j.ShowsPart(L"f = 50 Hz"); }, 10s,
                          "direction " + std::to_string(p.direction) + "'s line"));
    EXPECT_NEAR(j.NumberAfter(head).value_or(0.0), p.mv / 100.0, 0.01 * p.mv / 100.0)
        << "direction " << p.direction << ": " << j.ScreenSummary();
    const double phase = j.NumberAfter(L"P = ").value_or(1e9);
    EXPECT_LE(std::fabs(std::remainder(phase - p.degrees, 360.0)), 0.5)
        << "direction " << p.direction << ": " << j.ScreenSummary();
}

TEST_P(JourneyShapeAnimation, NewProjectOnAModelMeasuresEveryDirectionAndAnimates) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    fs::create_directories(j.DataFolder() / "models");
    // A tripod: directions 1 to 3 at its top, 4 at a foot; 1 is the frequency response's reference.
    wav_animation_testing::WriteModelFile((j.DataFolder() / "models" / "Machine.model").wstring(),
                                          wav_animation_testing::TripodModel(4));

    // A new project: its name proposed, then its model from the models folder.
    ASSERT_TRUE(open_module(j, L"QRB"));
    ASSERT_TRUE(j.WaitForText(L"Project List"));
    ASSERT_TRUE(open_module_menu(j, Layout(), L"Project"));
    ASSERT_TRUE(j.DoubleTouch(L"New"));
    ASSERT_TRUE(j.WaitForText(L"Enter the name."));
    ASSERT_TRUE(j.WaitForText(L"QRB01"));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitForText(L"Machine"));
    j.Step("models");
    ASSERT_TRUE(j.DoubleTouch(L"Machine"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"QRB01") && !j.Shows(L"Machine"); }, 20s, "the new project listed"));
    EXPECT_TRUE(fs::exists(j.DataFolder() / "QM7qrb" / "QRB01" / "mesh"));
    ExpectMenuClosesClean(j, Layout());
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Enter Direction"); }, 30s, "the project's model"));
    j.Step("model");

    // Every direction but the reference, each with the sensor's signal there, measured by Enter
    // and saved; its line then reads what was played.
    for (const Played& p : kPlayed) {
        SCOPED_TRACE("direction " + std::to_string(p.direction));
        write_text(signal_file(j), signal_for(p));
        ASSERT_TRUE(ChooseDirection(j, p.direction));
        j.Key(VK_RETURN);
        ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Save"); }, 60s, "the direction's measurement to be saved"));
        j.Step("measured " + std::to_string(p.direction));
        ASSERT_TRUE(j.PressKey(L"Save"));
        ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Start Animation"); }, 30s, "the model after the save"));
        ExpectDirectionLine(j, p);
    }
    j.Step("all measured");
    // The exit key says "Close Project"; the back key beside it says "Close", not the same again.
    {
        const std::vector<ScreenText> texts = j.Texts();
        EXPECT_LE(std::count_if(texts.begin(), texts.end(), [](const ScreenText& t) { return t.text == L"Close Project"; }),
                  1)
            << j.ScreenSummary();
    }
    // The reference itself is no measurement of its own.
    ASSERT_TRUE(ChooseDirection(j, 1));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Reference direction selected."); }, 20s, "the notice"));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return !j.ShowsPart(L"Reference direction selected."); }, 20s, "the notice closed"));

    // The animation: the model moves (its directions' arrows hidden meanwhile); stopped, each
    // direction chosen again shows what is stored for it, which the animation played.
    ASSERT_TRUE(j.PressKey(L"Start Animation"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Stop Animation"); }, 20s, "the animation running"));
    const host::ui::Image first = j.Screenshot();
    EXPECT_TRUE(j.WaitFor([&] { return changed_pixels(first, j.Screenshot()) > 50; }, 20s, "the model to move"));
    j.Step("animation");
    ASSERT_TRUE(j.PressKey(L"Stop Animation"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Start Animation"); }, 20s, "the animation stopped"));
    for (const Played& p : kPlayed) {
        SCOPED_TRACE("stored direction " + std::to_string(p.direction));
        ASSERT_TRUE(ChooseDirection(j, p.direction));
        ExpectDirectionLine(j, p);
    }
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// A model the PC put on the data disk as "<name>.qrb" becomes a project when the module opens:
// listed under its name, the file taken off the disk, the project opened on that model (its
// first settings asked for once).
TEST_P(JourneyShapeAnimation, AModelOnTheDataDiskIsImportedAsAProject) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    const fs::path disk = j.WorkFolder() / "QM8_DISC" / "QM7qrb";
    fs::create_directories(disk);
    wav_animation_testing::WriteModelFile((disk / "Pump.qrb").wstring(), wav_animation_testing::TripodModel(4));
    ASSERT_TRUE(open_module(j, L"QRB"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Project List") && j.Shows(L"Pump"); }, 30s, "the imported project"));
    j.Step("imported");
    EXPECT_TRUE(fs::exists(j.DataFolder() / "QM7qrb" / "Pump" / "mesh"));
    EXPECT_FALSE(fs::exists(disk / "Pump.qrb")) << "the model left on the data disk";
    ASSERT_TRUE(j.DoubleTouch(L"Pump"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Reference Direction") && j.ShowsKey(L"Save"); }, 20s,
                          "the imported project's first settings"));
    j.Step("first settings");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Enter Direction") && !j.ShowsPart(L"Reference Direction"); }, 30s,
                          "the imported project's model"));
    ASSERT_TRUE(j.Settled());
    j.Step("model");
    // The view draws the model: its points by their names (an empty view shows only its axes).
    for (const wchar_t* point : {L"A", L"B", L"C", L"T"})
        EXPECT_TRUE(j.Shows(point)) << "point " << host::to_utf8(point) << " of the model: " << j.ScreenSummary();
    // Its model's directions: the fourth is there to measure.
    write_text(signal_file(j), signal_for(kPlayed[2]));
    ASSERT_TRUE(ChooseDirection(j, 4));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Save"); }, 60s, "direction 4 measured"));
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Start Animation"); }, 30s, "the model after the save"));
    ExpectDirectionLine(j, kPlayed[2]);
    j.Step("measured 4");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// "New" without a model chosen, the list of models cancelled or no model in the models folder,
// makes no project (one would open on an empty view with nothing to measure).
TEST_P(JourneyShapeAnimation, NewWithoutAModelMakesNoProject) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    const fs::path models = j.DataFolder() / "models";
    fs::create_directories(models);
    wav_animation_testing::WriteModelFile((models / "Machine.model").wstring(), wav_animation_testing::TripodModel(4));
    ASSERT_TRUE(open_module(j, L"QRB"));
    ASSERT_TRUE(j.WaitForText(L"Project List"));
    const auto new_project = [&](bool listed) {
        ASSERT_TRUE(open_module_menu(j, Layout(), L"Project"));
        ASSERT_TRUE(j.DoubleTouch(L"New"));
        ASSERT_TRUE(j.WaitForText(L"Enter the name."));
        ASSERT_TRUE(j.WaitForText(L"QRB01"));
        j.Key(VK_RETURN);
        if (listed) {
            ASSERT_TRUE(j.WaitForText(L"Machine"));
            j.Step("models");
            j.Key(VK_ESCAPE);
        }
        ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Project List") && !j.Shows(L"Enter the name.") && !j.Shows(L"Machine"); },
                              20s, "the project list again"));
        ASSERT_TRUE(j.Settled());
        j.Step(listed ? "models cancelled" : "no models");
        EXPECT_FALSE(j.Shows(L"QRB01")) << j.ScreenSummary();
        EXPECT_FALSE(fs::exists(j.DataFolder() / "QM7qrb" / "QRB01"));
    };
    new_project(true);
    fs::remove_all(models);
    new_project(false);
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyShapeAnimation, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
