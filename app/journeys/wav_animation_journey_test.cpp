// The waveform animation as a user makes it, on each key layout, opened by the
// start setting: a tripod model put into the models folder (as from the PC), a
// new project whose settings take the model (a channel per direction), the
// time waveforms measured on the simulated unit read what it plays on each
// channel, and the animation plays them: the model moves on the screen. Saved,
// their trend loads under a "Loading..." box that goes when it is done (the
// trend read as it painted itself after the box); the project left and opened again keeps its model, its trend the saved waveforms,
// and animates them.
//
// What it checks, in order:
// - `JourneyWavAnimation`: by the start setting, a new project on a tripod model, the three
//   waveforms against the played tones (velocity RMS within 1 %), Position on the key panel, the
//   animation moving the model
// - the data saved, the trend under its "Loading..." box (gone after, its place the same pixels as
//   a repaint of the whole screen draws there), the project reopened: its model kept, its trend
//   the saved waveforms, animated
// - the window closed during the first settings. `JourneyWavAnimationFromAnalyser`, over a restart
//   (two runs on one kept work folder, the first a CTest fixture of the second): the analyser
//   measures a waveform on every channel ("All Channels") and exports the project
// - on the PC it moves on the data disk into the waveform animation's folder with the tripod model
// - started in the waveform animation, the project imported and opened, the tripod chosen takes
//   the analyser's waveforms (kept, their trend at the played tones) and the animation moves
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/journeys/analyser_steps.h"
#include "app/journeys/module_journey_steps.h"
#include "modules/wav_animation_screen/wav_animation_test_util.h"
#include "host/ui/wnd.h"
#include "testsupport/wait_until.h"

namespace {

using namespace journey_steps;

constexpr double kToneHz = 20.0;
// The unit's three channels: the same 20 Hz tone, 1 g, 2 g and 0.5 g RMS at the sensors'
// 100 mV/g.
const double kChannelMv[] = {100.0, 200.0, 50.0};

class JourneyWavAnimation : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    JourneyOptions Options() const {
        JourneyOptions o = JourneyOptions::ForLayout(Layout());
        o.open = L"wav animation";
        return o;
    }
};

// The "totRMS=" read-outs of the time graphs, top to bottom.
std::vector<double> total_rms(Journey& j) {
    std::vector<std::pair<int, double>> found;
    for (const ScreenText& t : j.Texts()) {
        const auto at = t.text.find(L"totRMS=");
        if (at == std::wstring::npos) continue;
        found.emplace_back(t.rect.top, std::wcstod(t.text.c_str() + at + 7, nullptr));
    }
    std::sort(found.begin(), found.end());
    std::vector<double> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

// The start to the project list, the tripod in the models folder and the unit's tones in its
// signal file; then a new project, which opens on its settings (the labels end in ":" on the
// soft keys).
bool NewProjectSettings(Journey& j, int layout) {
    if (!j.ReachLauncher(L"Project List")) return false;
    fs::create_directories(j.DataFolder() / "models");
    wav_animation_testing::WriteModelFile((j.DataFolder() / "models" / "Tripod.model").wstring(),
                                          wav_animation_testing::TripodModel(3));
    std::string signal = "[unit]\n";
    for (int c = 0; c < 3; ++c) signal += "sine" + std::to_string(c) + " = 20 " + std::to_string(kChannelMv[c]) + "\n";
    write_text(signal_file(j), signal);
    j.Step("projects");
    if (!open_module_menu(j, layout, L"Project") || !j.DoubleTouch(L"New") || !j.WaitForText(L"Enter the name."))
        return false;
    j.Key(VK_RETURN);  // the proposed name
    if (!j.WaitFor([&] { return !j.Shows(L"Enter the name.") && j.Shows(L"01"); }, 20s, "the new project"))
        return false;
    j.Key(VK_RETURN);
    return j.WaitFor([&] { return j.ShowsPart(L"Vibration Scale [%]"); }, 20s, "the new project's settings");
}

// In the settings: the model row's list opened and the tripod chosen; its directions' channel
// rows follow.
bool ChooseTripod(Journey& j) {
    if (!j.Touch(L"Model")) return false;
    j.Key(VK_RETURN);
    if (!j.DoubleTouch(L"Tripod")) return false;
    // A double tap on the row leaves its list open: the list's entry (right of the row's value)
    // then chooses.
    std::vector<ScreenText> tripods;
    for (const ScreenText& t : j.Texts())
        if (t.text == L"Tripod") tripods.push_back(t);
    if (tripods.size() > 1) {
        const auto entry = std::max_element(tripods.begin(), tripods.end(), [](const ScreenText& a, const ScreenText& b) {
            return a.rect.left < b.rect.left;
        });
        j.DoubleClick(entry->rect.CenterPoint());
    }
    return j.WaitFor([&] { return j.ShowsPart(L"Channel for direction 3"); }, 20s, "the directions' channels");
}

TEST_P(JourneyWavAnimation, AModelAnimatesTheWaveformsMeasuredOnItsDirections) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(NewProjectSettings(j, Layout()));
    // The model, then a channel for each direction.
    ASSERT_TRUE(ChooseTripod(j));
    j.Step("settings");
    ASSERT_TRUE(j.PressKey(L"Save"));
    // A graph's title names the kind and length, its unit stands beside "U:".
    ASSERT_TRUE(j.WaitFor(
        [&] { return j.ShowsPart(L"3 time T:") && j.Shows(L"U:mm/s") && !j.ShowsPart(L"Vibration Scale [%]"); }, 20s,
        "a waveform for each direction"));
    // The settings' caption goes with them (it stayed in the status bar of the soft keys).
    EXPECT_FALSE(j.Shows(L"Settings")) << j.ScreenSummary();

    // The waveforms measured: each reads its channel's tone as velocity.
    if (j.ShowsKey(L"START")) ASSERT_TRUE(j.PressKey(L"START"));
    else j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return total_rms(j).size() == 3 && !j.ShowsPart(L"Measuring"); }, 60s,
                          "the three waveforms measured"));
    j.Step("measured");
    const std::vector<double> rms = total_rms(j);
    for (int c = 0; c < 3; ++c) {
        const double g = kChannelMv[c] / 100.0;
        const double mmPerS = g * 9806.65 / (2.0 * M_PI * kToneHz);
        EXPECT_NEAR(rms[static_cast<std::size_t>(c)], mmPerS, 0.01 * mmPerS) << "direction " << c + 1;
    }

    // The large layout's key panel: the graph page of "Control" offers the waveforms' place and
    // the cursor as the analyser's does (the stored readings' time and the second zoom have
    // nothing to act on here, so their keys stay dark). Position moves the first waveform down.
    if (Layout() == 2) {
        ASSERT_TRUE(j.PressKey(L"Control"));
        ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Position") && j.ShowsKey(L"Delta X"); }, 20s,
                              "the graph page of Control"));
        j.Step("graph keys");
        // The pair's lower key (its arrow below the caption) moves the active, first, waveform one
        // place down: the second direction's waveform then comes first.
        const std::optional<ScreenText> caption = j.FindText([](const ScreenText& t) { return t.text == L"Position"; });
        ASSERT_TRUE(caption.has_value());
        const POINT centre = caption->rect.CenterPoint();
        j.Click(POINT{centre.x, centre.y + 66});
        ASSERT_TRUE(j.WaitFor(
            [&] {
                const std::vector<double> now = total_rms(j);
                return now.size() == 3 && std::abs(now[0] - rms[1]) < 0.01 * rms[1] &&
                       std::abs(now[1] - rms[0]) < 0.01 * rms[0];
            },
            20s, "the first waveform moved down"));
        j.Step("waveform moved");
    }

    // The model view: the animation plays the waveforms.
    ASSERT_TRUE(j.PressKey(L"View"));
    ASSERT_TRUE(j.PressKey(L"Start Animation"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Stop Animation"); }, 20s, "the animation running"));
    const host::ui::Image first = j.Screenshot();
    EXPECT_TRUE(j.WaitFor([&] { return changed_pixels(first, j.Screenshot()) > 50; }, 20s, "the model to move"));
    j.Step("animation");
    ASSERT_TRUE(j.PressKey(L"Stop Animation"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Start Animation"); }, 20s, "the animation stopped"));

    // The waveforms saved, then their trend: "Loading..." shows while the trend loads and is
    // gone after (its picture painted over, not left behind).
    ASSERT_TRUE(j.PressKey(L"View"));
    ASSERT_TRUE(j.WaitFor([&] { return total_rms(j).size() == 3; }, 20s, "the waveforms again"));
    ASSERT_TRUE(open_module_menu(j, Layout(), L"Project"));
    ASSERT_TRUE(j.DoubleTouch(L"Save Data"));
    ASSERT_TRUE(j.WaitFor([&] { return !j.ShowsPart(L"Saving") && total_rms(j).size() == 3; }, 30s, "the data saved"));
    ASSERT_TRUE(open_module_menu(j, Layout(), L"Project"));
    ASSERT_TRUE(j.DoubleTouch(L"View Trend"));
    std::optional<ScreenText> loading;
    EXPECT_TRUE(testsupport::wait_until(
        [&] {
            for (const ScreenText& t : j.TextsNow())
                if (t.text.rfind(L"Loading", 0) == 0) loading = t;
            return loading.has_value();
        },
        10.0, 1ms))
        << "no \"Loading...\" box while the trend loads";
    ASSERT_TRUE(j.Settled());
    j.Step("trend");
    EXPECT_FALSE(j.ShowsPart(L"Loading")) << j.ScreenSummary();
    // The trend holds the saved waveforms: the channels' tones as before (in the order the
    // graphs stand, which Position changed on the key panel), read as the trend painted itself
    // after the box, before anything else has the screen repainted.
    ASSERT_TRUE(j.WaitFor([&] { return total_rms(j).size() == 3; }, 20s, "the trend's waveforms"));
    std::vector<double> trend = total_rms(j), played;
    for (double mv : kChannelMv) played.push_back(mv / 100.0 * 9806.65 / (2.0 * M_PI * kToneHz));
    std::sort(trend.begin(), trend.end());
    std::sort(played.begin(), played.end());
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(trend[c], played[c], 0.01 * played[c]) << "the trend's waveforms";
    // Where the box stood the screen shows what is under it: the same pixels as a repaint of
    // the whole screen draws there, neither the box's black nor a stale picture.
    if (loading) {
        const CRect r = loading->rect;
        const int m = r.Height();
        // The box: three text lines high, the text in its middle one, at least a fifth of the
        // work area wide (about 220 pixels on the key panel's).
        const int middle = r.CenterPoint().x, half = std::max(r.Width() / 2 + 3 * m, 120);
        CRect box(middle - half, r.top - 2 * m, middle + half, r.bottom + 2 * m);
        const host::ui::Image before = j.Screenshot();
        box.IntersectRect(&box, CRect(0, 0, before.width(), before.height()));
        ASSERT_TRUE(j.OnUi([] {
            if (CWnd* main = AfxGetMainWnd())
                main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        }));
        ASSERT_TRUE(j.Settled());
        const host::ui::Image repainted = j.Screenshot();
        EXPECT_EQ(changed_pixels(before.crop(box), repainted.crop(box)), 0u)
            << "the box's place after it closed differs from a repaint there (" << box.left << ", " << box.top
            << ") - (" << box.right << ", " << box.bottom << ")";
    }
    EXPECT_FALSE(j.FindText([](const ScreenText& t) { return t.text.rfind(L"Loading", 0) == 0; }).has_value());

    // Back from the trend (Escape), the project left (Escape again) and opened again from the
    // list: it opens on its settings, which kept the model; kept as they are, the trend holds
    // the saved waveforms, and the animation plays them.
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(j.Settled());
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"Project List") && j.Shows(L"01"); }, 20s, "the project list"));
    j.Step("project left");
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Vibration Scale [%]") && j.Shows(L"Tripod"); }, 20s,
                          "the reopened project's settings with its model"));
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"3 time T:") && !j.ShowsPart(L"Vibration Scale [%]"); }, 20s,
                          "the reopened project's waveforms"));
    ASSERT_TRUE(open_module_menu(j, Layout(), L"Project"));
    ASSERT_TRUE(j.DoubleTouch(L"View Trend"));
    ASSERT_TRUE(j.WaitFor([&] { return total_rms(j).size() == 3; }, 30s, "the reopened project's trend"));
    j.Step("reopened");
    std::vector<double> reopened = total_rms(j);
    std::sort(reopened.begin(), reopened.end());
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(reopened[c], played[c], 0.01 * played[c]) << "the reopened project's waveforms";
    ASSERT_TRUE(j.PressKey(L"View"));
    ASSERT_TRUE(j.PressKey(L"Start Animation"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Stop Animation"); }, 20s, "the reopened animation running"));
    const host::ui::Image still = j.Screenshot();
    EXPECT_TRUE(j.WaitFor([&] { return changed_pixels(still, j.Screenshot()) > 50; }, 20s, "the reopened model to move"));
    j.Step("reopened animation");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// The window closed while a new project's first settings show: the program ends (the project
// window and its screen went during the dialog, and the dialog's end used them).
TEST_P(JourneyWavAnimation, ClosingTheWindowDuringTheFirstSettingsEndsTheProgram) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(NewProjectSettings(j, Layout()));
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyWavAnimation, ::testing::Values(0, 1, 2), layout_name);

}  // namespace

// ---------------------------------------------------------------------------------------------
// The waveform animation of a project the analyser made, over a restart of the instrument: two
// program runs on one work folder kept in the build tree (each layout its own), the first a CTest
// fixture of the second. The first measures, in the analyser, a time waveform on each of the
// unit's three channels and saves them; the project goes by the data disk (the PC moves it into
// the waveform animation's folder there and marks it for import). The second starts in the
// waveform animation (its start setting), imports and opens that project, chooses the tripod
// model: its directions take the analyser's waveforms, whose data stays, and the animation plays
// them.
namespace {

using journey_testing::AnalyserSteps;

const wchar_t kAnalyserProject[] = L"Stand";

class JourneyWavAnimationFromAnalyser : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    JourneyOptions Options() const {
        JourneyOptions o = JourneyOptions::ForLayout(Layout());
        o.workFolder = kept_work_folder("wav_from_analyser", Layout());
        return o;
    }
};

std::string three_tones() {
    std::string signal = "[unit]\n";
    for (int c = 0; c < 3; ++c) signal += "sine" + std::to_string(c) + " = 20 " + std::to_string(kChannelMv[c]) + "\n";
    return signal;
}

TEST_P(JourneyWavAnimationFromAnalyser, AnAnalyserProjectMeasured) {
    std::error_code ec;
    fs::remove_all(kept_work_folder("wav_from_analyser", Layout()), ec);
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    write_text(signal_file(j), three_tones());
    AnalyserSteps a(j, Layout());
    ASSERT_TRUE(a.EnterAnalyser());
    ASSERT_TRUE(a.NewProject(kAnalyserProject));
    ASSERT_TRUE(j.PressKey(L"Meas"));
    ASSERT_TRUE(j.DoubleTouch(L"New Basic"));
    ASSERT_TRUE(j.DoubleTouch(L"ISO TIME"));
    ASSERT_TRUE(j.Settled());
    j.Step("time params");
    // A waveform for every channel by one row (its label ends in ":" on the soft keys).
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"All Channels"); }, 20s, "the row of all channels"));
    ASSERT_TRUE(j.DoubleTouch(j.Shows(L"All Channels:") ? L"All Channels:" : L"All Channels"));
    ASSERT_TRUE(j.Settled());
    ASSERT_TRUE(j.Touch(L"yes"));
    ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"yes") && !j.Shows(L"no"); }, 20s, "all channels chosen"));
    j.Step("all channels");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"START"); }, 20s, "START beside the waveforms"));
    j.Step("waveforms");
    ASSERT_TRUE(j.PressKey(L"START"));
    ASSERT_TRUE(j.WaitFor(
        [&] {
            const std::vector<double> rms = total_rms(j);
            if (rms.size() < 3) return false;
            for (int c = 0; c < 3; ++c)
                if (std::abs(rms[c] - tone_velocity_mm_s(kChannelMv[c], kToneHz)) > 0.01 * rms[c]) return false;
            return true;
        },
        60s, "each channel's waveform at its tone"));
    j.Step("measured");
    ASSERT_TRUE(a.Stop());
    bool asked = false;
    ASSERT_TRUE(a.LeaveProject(true, &asked));
    j.Step("left");
    // The project onto the data disk, for the PC.
    ASSERT_TRUE(a.OpenModuleMenu());
    ASSERT_TRUE(j.DoubleTouch(L"Export"));
    const fs::path exported = j.WorkFolder() / "QM8_DISC" / "QM7analyser" / kAnalyserProject;
    // The folder appears when the copy begins: wait until it holds every file of the project, whole.
    const fs::path local = j.WorkFolder() / "data" / "QM7analyser" / kAnalyserProject;
    const auto copied_whole = [&] {
        std::error_code e;
        if (!fs::exists(exported, e)) return false;
        for (const fs::directory_entry& f : fs::recursive_directory_iterator(local, e)) {
            if (!f.is_regular_file(e)) continue;
            const fs::path there = exported / fs::relative(f.path(), local, e);
            if (!fs::exists(there, e) || fs::file_size(there, e) != f.file_size(e)) return false;
        }
        return !e;
    };
    ASSERT_TRUE(j.WaitFor([&] { return copied_whole() && j.Shows(L"Project List"); }, 60s,
                          "the project on the data disk"));
    j.Step("exported");
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

TEST_P(JourneyWavAnimationFromAnalyser, OpenedAndAnimated) {
    const fs::path disk = kept_work_folder("wav_from_analyser", Layout()) / "QM8_DISC";
    const fs::path exported = disk / "QM7analyser" / kAnalyserProject;
    ASSERT_TRUE(fs::exists(exported)) << "the analyser's run comes first (its CTest fixture)";
    // On the PC: the project moved on the data disk into the waveform animation's folder and
    // marked for import, the tripod model put beside it; the instrument set to start in the
    // waveform animation (its start setting).
    const fs::path incoming = disk / "QM7wavanimation" / kAnalyserProject;
    std::error_code ec;
    fs::remove_all(incoming, ec);
    fs::create_directories(incoming.parent_path());
    fs::rename(exported, incoming);
    write_text(incoming / "script.kvr", "");
    wav_animation_testing::WriteModelFile((disk / "Tripod.model").wstring(), wav_animation_testing::TripodModel(3));
    JourneyOptions o = Options();
    o.open = L"wav animation";
    Journey j(o);
    ASSERT_TRUE(j.Start());
    // The model's import is confirmed by a box, answered as a user does.
    ASSERT_TRUE(j.AnswerStartBoxes([&] { return j.Shows(L"Import OK"); }, "the model's import confirmed"));
    ASSERT_TRUE(j.Shows(L"Tripod.model")) << j.ScreenSummary();
    ASSERT_TRUE(j.PressKey(L"OK"));
    ASSERT_TRUE(j.AnswerStartBoxes([&] { return j.Shows(L"Project List") && j.Shows(kAnalyserProject); },
                                   "the imported project in the list"));
    EXPECT_TRUE(fs::exists(j.DataFolder() / "models" / "Tripod.model"));
    j.Step("imported");
    ASSERT_TRUE(j.Touch(kAnalyserProject));
    j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Vibration Scale [%]"); }, 20s, "the project's settings"));
    ASSERT_TRUE(ChooseTripod(j));
    j.Step("settings");
    ASSERT_TRUE(j.PressKey(L"Save"));
    // The analyser's waveforms kept (one graph a channel, four, not three new ones), their saved
    // data in the trend: each channel's tone as measured, no run needed.
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"4 time T:") && !j.ShowsPart(L"Vibration Scale [%]"); }, 20s,
                          "the analyser's four waveforms"));
    EXPECT_FALSE(j.ShowsPart(L"no waveform for every direction")) << j.ScreenSummary();
    ASSERT_TRUE(open_module_menu(j, Layout(), L"Project"));
    ASSERT_TRUE(j.DoubleTouch(L"View Trend"));
    ASSERT_TRUE(j.WaitFor(
        [&] {
            const std::vector<double> rms = total_rms(j);
            if (rms.size() < 3 || j.ShowsPart(L"Vibration Scale [%]")) return false;
            for (int c = 0; c < 3; ++c)
                if (std::abs(rms[c] - tone_velocity_mm_s(kChannelMv[c], kToneHz)) > 0.01 * rms[c]) return false;
            return true;
        },
        20s, "the analyser's waveforms at the played tones"));
    j.Step("waveforms");
    ASSERT_TRUE(j.PressKey(L"View"));
    ASSERT_TRUE(j.PressKey(L"Start Animation"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsKey(L"Stop Animation"); }, 20s, "the animation running"));
    const host::ui::Image still = j.Screenshot();
    EXPECT_TRUE(j.WaitFor([&] { return changed_pixels(still, j.Screenshot()) > 50; }, 20s, "the model to move"));
    j.Step("animation");
    ASSERT_TRUE(j.PressKey(L"Stop Animation"));
    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneyWavAnimationFromAnalyser, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
