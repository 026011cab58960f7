// The greasing screen: the levels of a run stepping to 100 %, 60 % and 30 %
// of the first give "Grease" blinking every 200 ms, then every 600 ms, then
// "Greased" without dots; the state table's edges; a run on the math board
// started by OK and ended by Escape with the keys following; the channel
// dialog and [MAVEL].
#include "modules/analysis/screen_modul_mavel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

#include "core/buffers/single_buffers.h"
#include "core/defs/data_type.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "modules/analysis/analysis_screen_test_util.h"
#include "measure/engine/mavel_meas_pair.h"
#include "modules/analysis/wnd_mavel.h"
#include "platform/format/number_format.h"
#include "platform/settings/module_settings.h"

namespace {

using analysis_testing::AnalysisScreenTest;
using analysis_testing::U;
namespace ht = host::ui::testing;

// A reading of the level measurement, as the engine's thread stores it.
void feed_level(MavelMeasPair& model, double level, std::uint64_t time) {
    k2210::DataBuffer* b = model.OverallBuffer();
    ASSERT_NE(b, nullptr);
    std::lock_guard lock(b->GetLock());
    auto* scalars = dynamic_cast<k2210::DataBufferScalars*>(b);
    ASSERT_NE(scalars, nullptr);
    scalars->SetValue(0, level);
    k2210::RecordHeader h = b->GetHeader();
    h.SetSecondTime(time);
    b->BeginRecord(h, false, false);
}

class MavelScreenTest : public AnalysisScreenTest {
protected:
    ScreenModulMavel& Open(std::uint8_t channel = 0, bool keyPanel = false) {
        StartHost(2, 1280, 800, keyPanel);
        // No measuring unit is needed: the runs play the computed source.
        instrument_globals().virtualUseWindow = true;
        auto made = std::make_unique<ScreenModulMavel>();
        made->settingsDialog = [this, channel](std::uint8_t& c) {
            ++dialogs;
            c = channel;
            return true;
        };
        ScreenModulMavel& s = *made;
        others.push_back(std::move(made));
        s.CreateWindowIn(main_.get());
        s.AfterCreate();
        s.Activate();
        ht::run_until_idle();
        return s;
    }
    int dialogs = 0;
};

TEST(WndMavelStates, TableEdges) {
    struct Case {
        bool hasValue;
        double current, reference;
        int state;
    } cases[] = {
        {false, 0.0, 0.0, WndMavel::kNoValue},
        {true, 3.0, 3.0, WndMavel::kFast},            // the first level: 100 %
        {true, 2.0, 3.0, WndMavel::kFast},            // 66.67 %
        {true, 0.66666, 1.0, WndMavel::kSlow},        // 66.666 exactly
        {true, 0.5, 1.0, WndMavel::kSlow},
        {true, 0.333333, 1.0, WndMavel::kGreased},    // 33.3333 exactly
        {true, 0.3333334, 1.0, WndMavel::kSlow},
        {true, 0.2, 0.21, WndMavel::kGreased},        // below 0.24 whatever the percentage
        {true, 1.0, 0.0, WndMavel::kGreased},         // no positive reference
    };
    for (const Case& c : cases)
        EXPECT_EQ(WndMavel::ComputeState(c.hasValue, c.current, c.reference, false), c.state)
            << c.current << " of " << c.reference;
    EXPECT_EQ(WndMavel::ComputeState(true, 3.0, 3.0, true), WndMavel::kForced);
}

// The check of the module: a level stepping to 100 %, 60 % and 30 % of the first.
TEST_F(MavelScreenTest, LevelStepsBlinkFastThenSlowThenGreased) {
    ScreenModulMavel& s = Open();
    EXPECT_EQ(dialogs, 1);
    ASSERT_NE(s.resultWnd, nullptr);
    ASSERT_NE(s.model, nullptr);
    WndMavel& w = *s.resultWnd;
    // Without a value: "- g" and no status.
    EXPECT_EQ(U(w.levelLine().ShownText()), "- g");
    EXPECT_EQ(U(w.statusLine().ShownText()), "");

    s.model->Restart();
    w.Refresh();
    feed_level(*s.model, 2.0, 1);
    w.RefreshTick();
    EXPECT_EQ(w.state(), WndMavel::kFast);
    EXPECT_EQ(w.blinkMs(), WndMavel::kFastBlinkMs);
    EXPECT_EQ(U(w.statusLine().ShownText()), "Grease");
    const std::string two = U(format_status_value(2.0));
    EXPECT_EQ(U(w.levelLine().ShownText()), two + " g / 100% of " + two + " g");
    // One to four dots every 200 ms, none at the fifth tick.
    const char* dots[] = {"Grease.", "Grease..", "Grease...", "Grease....", "Grease"};
    for (const char* expected : dots) {
        ht::advance(199);
        ht::run_until_idle();
        ht::advance(1);
        ht::run_until_idle();
        EXPECT_EQ(U(w.statusLine().ShownText()), expected);
    }

    feed_level(*s.model, 1.2, 2);
    w.RefreshTick();
    EXPECT_EQ(w.state(), WndMavel::kSlow);
    EXPECT_EQ(U(w.levelLine().ShownText()), U(format_status_value(1.2)) + " g / 60% of " + two + " g");
    ht::advance(200);
    ht::run_until_idle();
    EXPECT_EQ(U(w.statusLine().ShownText()), "Grease") << "no dot before 600 ms";
    ht::advance(400);
    ht::run_until_idle();
    EXPECT_EQ(U(w.statusLine().ShownText()), "Grease.");

    feed_level(*s.model, 0.6, 3);
    w.RefreshTick();
    EXPECT_EQ(w.state(), WndMavel::kGreased);
    EXPECT_FALSE(w.blinking());
    EXPECT_EQ(U(w.statusLine().ShownText()), "Greased");
    // The verdict reads in the scheme's full text colour, not in the dimmed one of plain notes.
    const auto shown = host::ui::testing::texts(const_cast<CGraphDisplay*>(&w.statusLine()));
    const host::ui::DrawRecord* verdict = host::ui::testing::find_text(shown, L"Greased");
    ASSERT_NE(verdict, nullptr);
    EXPECT_EQ(verdict->color, graph_colors().textSelected & 0xFFFFFF);
    ht::advance(1200);
    ht::run_until_idle();
    EXPECT_EQ(U(w.statusLine().ShownText()), "Greased");
    EXPECT_EQ(U(w.levelLine().ShownText()), U(format_status_value(0.6)) + " g / 30% of " + two + " g");
    // The same reading again is no news: nothing changes.
    w.RefreshTick();
    EXPECT_EQ(w.state(), WndMavel::kGreased);
}

// The spectrum's cursor, not moved by the user, stands on its strongest line once a reading is
// in (not at 0 Hz); one the user moved stays.
TEST_F(MavelScreenTest, AnUnmovedSpectrumCursorStandsOnTheStrongestLine) {
    ScreenModulMavel& s = Open();
    ASSERT_NE(s.resultWnd, nullptr);
    ASSERT_NE(s.model, nullptr);
    k2210::DataBuffer* b = s.model->SpectrumBuffer();
    ASSERT_NE(b, nullptr);
    s.model->Restart();
    s.resultWnd->Refresh();
    const auto fill = [&](std::int32_t strongest) {
        std::lock_guard lock(b->GetLock());
        const std::int32_t n = b->GetOwnHeader().GetValueCount();
        ASSERT_GT(n, strongest);
        b->Resize(static_cast<std::uint32_t>(n));
        double* y = b->GetArray(0);
        ASSERT_NE(y, nullptr);
        for (std::int32_t i = 0; i < n; ++i) y[i] = i == 0 ? 9.0 : 0.001;  // DC, not a reading
        y[strongest] = 0.5;
        b->GetView().Reset(n, b->GetOwnDefinition().GetAbscissaStep(), 0.0);
        b->GetView().cursor = 0;
        b->BeginRecord(b->GetHeader(), false, false);
    };
    const auto cursor = [&] {
        std::lock_guard lock(b->GetLock());
        return b->GetView().cursor;
    };
    fill(40);
    feed_level(*s.model, 2.0, 1);
    s.resultWnd->RefreshTick();
    EXPECT_EQ(cursor(), 40);
    {
        std::lock_guard lock(b->GetLock());
        b->GetView().cursor = 12;
    }
    feed_level(*s.model, 1.0, 2);
    s.resultWnd->RefreshTick();
    EXPECT_EQ(cursor(), 12);
}

// The same on a run of the math board whose level steps to 100 %, 60 % and 30 % of the first.
TEST_F(MavelScreenTest, RunOfASteppedLevel) {
    ScreenModulMavel& s = Open();
    auto factor = std::make_shared<std::atomic<double>>(1.0);
    s.engineMaker = SteppedEngines(1000.0, 50.0, factor);
    Press(VK_RETURN);
    ASSERT_NE(s.engine, nullptr) << (boxes.empty() ? "" : boxes[0]);
    WndMavel& w = *s.resultWnd;
    ASSERT_TRUE(TickUntil([&] { return w.state() == WndMavel::kFast; }));
    EXPECT_EQ(w.blinkMs(), WndMavel::kFastBlinkMs);
    const double reference = s.model->Reference();
    factor->store(0.6);
    // A level measured across the step lies between the two, and the line follows the
    // model at the next refresh: wait for the settled level on the line.
    ASSERT_TRUE(TickUntil([&] {
        return w.state() == WndMavel::kSlow && std::abs(s.model->Current() / reference - 0.6) < 0.02 &&
               U(w.levelLine().ShownText()).find(" g / 60% of ") != std::string::npos;
    })) << U(w.levelLine().ShownText());
    EXPECT_EQ(w.blinkMs(), WndMavel::kSlowBlinkMs);
    const std::string line = U(w.levelLine().ShownText());
    const std::string of = " / 60% of " + U(format_status_value(reference)) + " g";
    ASSERT_GE(line.size(), of.size());
    EXPECT_EQ(line.substr(line.size() - of.size()), of) << line;
    factor->store(0.3);
    ASSERT_TRUE(TickUntil([&] { return w.state() == WndMavel::kGreased; }));
    EXPECT_FALSE(w.blinking());
    EXPECT_EQ(U(w.statusLine().ShownText()), "Greased");
    EXPECT_EQ(s.model->Reference(), reference) << "the first level stays the reference";
    Press(VK_ESCAPE);
    ASSERT_TRUE(TickUntil([&] { return s.engine == nullptr; }));
}

// A run on the math board: OK starts it (START becomes STOP), the first level is the
// reference and "Grease" blinks fast; Escape stops it and the keys show START again.
TEST_F(MavelScreenTest, RunStartsByOkAndStopsByEscape) {
    ScreenModulMavel& s = Open();
    s.engineMaker = SineEngines(1000.0, 50.0);
    EXPECT_EQ(U(btn_windows().Button(12)->label()), "START");
    Press(VK_RETURN);
    ASSERT_NE(s.engine, nullptr) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_TRUE(s.IsMeasuring());
    EXPECT_FALSE(btn_windows().Button(12)->IsWindowEnabled());
    EXPECT_EQ(U(btn_windows().Button(2)->label()), "STOP");
    ASSERT_TRUE(TickUntil([&] { return s.model->HasValue(); }));
    EXPECT_GT(s.model->Reference(), 0.0);
    EXPECT_EQ(s.resultWnd->state(), WndMavel::kFast);
    EXPECT_EQ(U(s.resultWnd->statusLine().ShownText()).rfind("Grease", 0), 0u);
    Press(VK_ESCAPE);
    ASSERT_TRUE(TickUntil([&] { return s.engine == nullptr; }));
    EXPECT_TRUE(s.IsIdle());
    EXPECT_TRUE(btn_windows().Button(12)->IsWindowEnabled());
    // The end of the run refreshed the window: the last level stays shown.
    EXPECT_TRUE(s.model->HasValue());
}

// The OK key without a result window is not handled; a changed channel makes a new
// model and window and is stored on leaving.
TEST_F(MavelScreenTest, ChannelDialogAndSettings) {
    ScreenModulMavel& s = Open(2);
    EXPECT_EQ(settings_records().mavel.channel, 2);
    ASSERT_NE(s.model, nullptr);
    EXPECT_EQ(s.model->Channel(), 2);
    EXPECT_EQ(U(s.statusBar.rows()[0].left), "Mavel");
    // Known by its window handle: a new window may take the freed one's address.
    const HWND before = s.resultWnd->GetSafeHwnd();
    s.settingsDialog = [](std::uint8_t& c) {
        c = 1;
        return true;
    };
    s.OpenSettingsDialog();
    ASSERT_NE(s.resultWnd, nullptr);
    EXPECT_NE(s.resultWnd->GetSafeHwnd(), before);
    EXPECT_EQ(s.model->Channel(), 1);
    // Without a result window Enter starts nothing.
    s.DestroyResultWindow();
    s.engineMaker = SineEngines(1000.0, 50.0);
    Press(VK_RETURN);
    EXPECT_EQ(s.engine, nullptr);
    EXPECT_FALSE(s.IsMeasuring());
    s.Close(false);
    EXPECT_EQ(settings_records().mavel.channel, 1);
}

// The channel chosen is stored in [MAVEL] of the settings file on leaving; the next start
// reads it back.
TEST_F(MavelScreenTest, ChannelIsReadBackFromTheFile) {
    UseSettingsFile();
    ScreenModulMavel& s = Open(3);
    s.Close(false);
    settings_records().mavel = MavelSettings{};
    UseSettingsFile();
    EXPECT_EQ(app_settings().GetString(L"MAVEL", L"channel"), L"3");
    app_settings().LoadMavel(true);
    EXPECT_EQ(settings_records().mavel.channel, 3);
}

}  // namespace
