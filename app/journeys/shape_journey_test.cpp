// The shape animation as a user makes it, on each key layout: a model put into
// the models folder (as from the PC), a new QRB project on it, one direction
// measured on the simulated unit against the reference and saved (its response
// is what the unit plays: twice the reference, 30 degrees behind), and the
// animation plays: the model moves on the screen.
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>

#include "app/journeys/module_journey_steps.h"
#include "modules/shape/shape_fixture_test_util.h"

namespace {

using namespace journey_steps;

class JourneyShapeAnimation : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    JourneyOptions Options() const {
        return JourneyOptions::ForLayout(Layout());
    }
};

// How many pixels of the two pictures differ.
std::size_t changed_pixels(const host::ui::Image& a, const host::ui::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return a.pixels().size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i) n += a.pixels()[i] != b.pixels()[i];
    return n;
}

TEST_P(JourneyShapeAnimation, NewProjectOnAModelMeasuresADirectionAndAnimates) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    // The machine in front of the user: the reference point and the measured one move at 50 Hz,
    // the second twice as much and 30 degrees later.
    write_text(signal_file(j),
               "[unit]\n"
               "speed = 50\n"
               "tacho = 1\n"
               "order0 = 1 100 0\n"
               "order1 = 1 200 -30\n");
    fs::create_directories(j.DataFolder() / "models");
    write_text(j.DataFolder() / "models" / "Machine.model",
               Json::writeString(Json::StreamWriterBuilder(), WriteModelJson(shape_fixture::MachineModel())));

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
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Enter Direction"); }, 30s, "the project's model"));
    j.Step("model");

    // Direction 2 (1 is the frequency response's reference), measured by Enter and saved.
    ASSERT_TRUE(j.PressKey(L"Enter Direction"));
    ASSERT_TRUE(j.WaitForText(L"Direction number"));
    j.Type(L"2");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return !j.Shows(L"Direction number"); }, 20s, "the direction chosen"));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Save"); }, 60s, "the direction's measurement to be saved"));
    j.Step("measured");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Start Animation"); }, 30s, "the model after the save"));
    j.Step("saved");

    // The animation: the model moves.
    ASSERT_TRUE(j.PressKey(L"Start Animation"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Stop Animation"); }, 20s, "the animation running"));
    const host::ui::Image first = j.Screenshot();
    EXPECT_TRUE(j.WaitFor([&] { return changed_pixels(first, j.Screenshot()) > 50; }, 20s, "the model to move"));
    j.Step("animation");
    // The direction's line: its response to the reference at the animation's frequency.
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"2: A = ") && j.ShowsPart(L"f = 50 Hz"); }, 10s,
                          "direction 2's line"));
    EXPECT_NEAR(j.NumberAfter(L"A = ").value_or(0.0), 2.0, 0.02) << j.ScreenSummary();
    EXPECT_NEAR(j.NumberAfter(L"P = ").value_or(0.0), -30.0, 0.5) << j.ScreenSummary();
    ASSERT_TRUE(j.PressKey(L"Stop Animation"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Start Animation"); }, 20s, "the animation stopped"));
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyShapeAnimation, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
