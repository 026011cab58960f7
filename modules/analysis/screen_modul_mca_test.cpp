// The motor-current screen: the status line following the three view keys,
// the "Ecc." key by the rotor-bar count, the three-channel mode on small
// boards, the module's sensors while it is open, the settings dialog saving
// only a change, and the status box of a run's end.
#include "modules/analysis/screen_modul_mca.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <vector>

#include "core/buffers/current_analysis_buffer.h"
#include "gui/dialogs/graph_dialog.h"
#include "gui/engine/meas_count_down_wnd.h"
#include "gui/framework/param_dialog_test_util.h"
#include "gui/framework/instrument_dialogs.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/my_dialog.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/framework/soft_button_bar.h"
#include "modules/analysis/analysis_screen_test_util.h"
#include "measure/engine/meas_count_down.h"
#include "modules/analysis/wnd_mca.h"
#include "platform/settings/module_settings.h"

namespace {

using analysis_testing::AnalysisScreenTest;
using analysis_testing::U;
namespace ht = host::ui::testing;

// Types `text` on the keys into the program's entry dialog once it runs, then Enter.
class EntryTyping : public CWnd {
public:
    explicit EntryTyping(const wchar_t* text) : text_(text) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }
    bool typed = false;

protected:
    void OnTimer(UINT_PTR) override {
        if (typed || dynamic_cast<CTextEditDlg*>(MyDialog::innermost_running()) == nullptr) return;
        typed = true;
        ht::chars(text_);
        ht::key(VK_RETURN);
    }

private:
    const wchar_t* text_;
};

class McaScreenTest : public AnalysisScreenTest {
protected:
    ScreenModulMca& Open(std::uint16_t rotorBars, bool keyPanel = false) {
        StartHost(2, 1280, 800, keyPanel);
        instrument_globals().virtualUseWindow = true;
        auto made = std::make_unique<ScreenModulMca>();
        made->settingsDialog = [this, rotorBars](McaSettings& m) {
            ++dialogs;
            threeOnOpen = m.threeChannels;
            m.rotorBars = rotorBars;
            return true;
        };
        ScreenModulMca& s = *made;
        others.push_back(std::move(made));
        s.CreateWindowIn(main_.get());
        s.Activate();
        s.AfterCreate();
        ht::run_until_idle();
        return s;
    }
    std::string Status(ScreenModulMca& s) { return U(s.statusBar.rows()[0].left); }
    int dialogs = 0;
    bool threeOnOpen = false;
};

TEST_F(McaScreenTest, ViewKeysAndTheStatusLine) {
    ScreenModulMca& s = Open(28);
    ASSERT_NE(s.resultWnd, nullptr);
    EXPECT_EQ(Status(s), "MCSA Rotor");
    EXPECT_TRUE(s.resultWnd->IsRotorView());
    Press(VK_TAB);
    EXPECT_EQ(Status(s), "MCSA Power Quality");
    EXPECT_TRUE(s.resultWnd->IsPowerQualityView());
    Press(VK_F2);
    EXPECT_EQ(Status(s), "MCSA Eccentricity");
    EXPECT_TRUE(s.resultWnd->IsEccentricityView());
    EXPECT_FALSE(s.resultWnd->IsPowerQualityView());
    Press(VK_F10);
    EXPECT_EQ(Status(s), "MCSA Rotor");
    // The soft buttons carry the three views.
    EXPECT_EQ(U(btn_windows().Button(0)->label()), "Rotor");
    EXPECT_EQ(U(btn_windows().Button(1)->label()), "Power Quality");
    EXPECT_EQ(U(btn_windows().Button(3)->label()), "Ecc.");
    EXPECT_TRUE(btn_windows().Button(3)->IsWindowEnabled());
    // The cursor key flips both views together.
    const bool before = s.resultWnd->rotorView().showCursorText;
    s.ToggleCursor();
    EXPECT_NE(s.resultWnd->rotorView().showCursorText, before);
    EXPECT_EQ(s.resultWnd->spectrumView().showCursorText, s.resultWnd->rotorView().showCursorText);
}

// The rotor view narrows to the band around the line frequency: the cursor, left at 0 Hz,
// moves onto the strongest line of the band, so its read-out names a line the user sees.
TEST_F(McaScreenTest, TheRotorViewPutsTheCursorOnTheStrongestLineItShows) {
    ScreenModulMca& s = Open(28);
    k2210::DataBufferMca* b = s.Buffer();
    ASSERT_NE(b, nullptr);
    b->Evaluate(50.0, 49.6);  // one pole pair with a slip: the view narrows to 46 to 54 Hz
    k2210::DataBuffer* main = b->GetMainBuffer();
    ASSERT_NE(main, nullptr);
    double step = 0;
    {
        std::lock_guard lock(main->GetLock());
        step = main->GetOwnDefinition().GetAbscissaStep();
        const std::int32_t n = main->GetOwnHeader().GetValueCount();
        ASSERT_GT(step, 0.0);
        ASSERT_GT(n * step, 60.0);
        main->Resize(static_cast<std::uint32_t>(n));
        double* y = main->GetArray(0);
        ASSERT_NE(y, nullptr);
        for (std::int32_t i = 0; i < n; ++i) y[i] = i == 0 ? 5.0 : 0.01;  // the DC line outside the band
        y[static_cast<std::int32_t>(std::lround(50.0 / step))] = 17.0;
        y[static_cast<std::int32_t>(std::lround(49.2 / step))] = 1.0;
        main->GetView().Reset(n, step, 0.0);
        main->GetView().cursor = 0;
        main->BeginRecord(main->GetHeader(), false, false);
    }
    ASSERT_GT(b->GetEvaluation().mainViewFrom, 40.0);
    Press(VK_F10);
    std::lock_guard lock(main->GetLock());
    const k2210::ViewBuffer& v = main->GetView();
    EXPECT_GT(v.first, 0);
    EXPECT_GE(v.cursor, v.first);
    EXPECT_LE(v.cursor, v.last);
    EXPECT_NEAR(v.cursor * step, 50.0, step);
}

// In the wide view (no speed: 0 Hz to twice the line) a cursor the user has not moved stands
// on the line frequency once the spectrum is in, not at 0 Hz; one the user moved stays where it was put.
TEST_F(McaScreenTest, AnUnmovedCursorStandsOnTheLineFrequencyOnceTheSpectrumIsIn) {
    ScreenModulMca& s = Open(28);
    k2210::DataBufferMca* b = s.Buffer();
    ASSERT_NE(b, nullptr);
    b->Evaluate(50.0, 0.0);
    Press(VK_F10);
    k2210::DataBuffer* main = b->GetMainBuffer();
    ASSERT_NE(main, nullptr);
    double step = 0;
    const auto fill = [&](double lineHz) {
        std::lock_guard lock(main->GetLock());
        step = main->GetOwnDefinition().GetAbscissaStep();
        const std::int32_t n = main->GetOwnHeader().GetValueCount();
        ASSERT_GT(n * step, 90.0);
        main->Resize(static_cast<std::uint32_t>(n));
        double* y = main->GetArray(0);
        ASSERT_NE(y, nullptr);
        for (std::int32_t i = 0; i < n; ++i) y[i] = 0.01;
        y[static_cast<std::int32_t>(std::lround(lineHz / step))] = 12.0;
        y[static_cast<std::int32_t>(std::lround(80.0 / step))] = 20.0;  // stronger, but not the line
        main->BeginRecord(main->GetHeader(), false, false);
    };
    const auto cursor = [&] {
        std::lock_guard lock(main->GetLock());
        return main->GetView().cursor;
    };
    // Before the run's spectrum there is nothing to stand on.
    s.resultWnd->RefreshTick();
    EXPECT_EQ(cursor(), 0);
    fill(50.0);
    ASSERT_EQ(main->GetView().first, 0);
    s.resultWnd->RefreshTick();
    EXPECT_NEAR(cursor() * step, 50.0, step);
    {
        std::lock_guard lock(main->GetLock());
        main->GetView().cursor = 7;
    }
    fill(50.0);
    s.resultWnd->RefreshTick();
    EXPECT_EQ(cursor(), 7);
}

// The key panel's arrow keys step the active view's cursor by the key's own repeat count: one
// line a press, and while a key is held the steps grow (from the tenth repeat step a pixel's
// worth of lines each).
TEST_F(McaScreenTest, PanelArrowKeysStepTheCursorByTheKeysRepeatCount) {
    ScreenModulMca& s = Open(28, true);
    k2210::DataBuffer* main = s.Buffer()->GetMainBuffer();
    ASSERT_NE(main, nullptr);
    const auto cursor = [&] {
        std::lock_guard lock(main->GetLock());
        return main->GetView().cursor;
    };
    {
        std::lock_guard lock(main->GetLock());
        const std::int32_t n = main->GetOwnHeader().GetValueCount();
        ASSERT_GT(n, 4000) << "a pixel of the view holds several lines";
        main->Resize(static_cast<std::uint32_t>(n));
        double* y = main->GetArray(0);
        ASSERT_NE(y, nullptr);
        for (std::int32_t i = 0; i < n; ++i) y[i] = 1.0;
        main->GetView().Reset(n, main->GetOwnDefinition().GetAbscissaStep(), 0.0);
        main->GetView().cursor = 10;
        main->BeginRecord(main->GetHeader(), false, false);
    }
    s.RefreshKeys();
    ASSERT_TRUE(keyboard_panel_keys().record(13).enabled);
    Press(VK_RIGHT);
    EXPECT_EQ(cursor(), 11);
    Press(VK_LEFT);
    EXPECT_EQ(cursor(), 10);
    // Held for 40 repeats: the press and ten repeated steps, the last at level 10.
    Hold(VK_RIGHT, 40);
    EXPECT_GT(cursor(), 10 + 11) << "the held key's steps grow";
}

// With the line frequency and the speed given no pre-run is needed: OK starts the run on a
// fresh window over a fresh buffer, Escape ends it.
TEST_F(McaScreenTest, RunWithGivenFrequenciesStartsAndStops) {
    for (auto& sensor : instrument().boards[0].measPlace.sensors) sensor.unit = k2210::units::A;
    ScreenModulMca& s = Open(0);
    settings_records().mca.lineFreq = 50.0f;
    settings_records().mca.speedFreq = 24.8f;
    s.engineMaker = SineEngines(50.0, 100.0);
    // Known by its window handle: a new window may take the freed one's address.
    const HWND before = s.resultWnd->GetSafeHwnd();
    Press(VK_RETURN);
    ASSERT_NE(s.engine, nullptr) << (boxes.empty() ? "" : boxes[0]);
    ASSERT_NE(s.resultWnd, nullptr);
    EXPECT_NE(s.resultWnd->GetSafeHwnd(), before);
    EXPECT_EQ(s.Buffer()->GetDefinition().params.mcsa.value_a, 50.0f);
    EXPECT_FALSE(btn_windows().Button(12)->IsWindowEnabled());
    // The settings stay closed while the run reads the measurement.
    int dialogsBefore = dialogs;
    s.OpenSidePanel3();
    EXPECT_EQ(dialogs, dialogsBefore);
    Press(VK_ESCAPE);
    ASSERT_TRUE(TickUntil([&] { return s.engine == nullptr; }));
    EXPECT_TRUE(btn_windows().Button(12)->IsWindowEnabled());
}

// "Ecc." is off without rotor bars, yet the F2 key of its button still shows the view;
// the other keys of disabled buttons stay dropped.
TEST_F(McaScreenTest, NoRotorBarsDisablesEccButF2StillSwitches) {
    ScreenModulMca& s = Open(0);
    EXPECT_FALSE(s.resultWnd->HasEccentricity());
    EXPECT_FALSE(btn_windows().Button(3)->IsWindowEnabled());
    Press(VK_F2);
    EXPECT_EQ(Status(s), "MCSA Eccentricity");
    EXPECT_TRUE(s.resultWnd->IsEccentricityView());
    // F3 ("Record" without a preview) is off and does nothing.
    EXPECT_FALSE(btn_windows().Button(4)->IsWindowEnabled());
    EXPECT_FALSE(s.ActsWithButtonOff(VK_F3));
    Press(VK_F10);
    EXPECT_EQ(Status(s), "MCSA Rotor");
}

// The real settings dialog through its keys: no Type row (the module's type is fixed); Down
// to the rotor bars, Enter opens their list, Down to "user", Enter, the count typed in the
// program's own entry dialog (its keys, then Enter), Save
// (the left key): the count is taken, saved and turns "Ecc." on.
TEST_F(McaScreenTest, SettingsDialogTakesATypedRotorBarCount) {
    namespace pd = param_dialog_testing;
    constexpr unsigned kRotorBarsRow = 52;
    ScreenModulMca& s = Open(0);
    s.settingsDialog = nullptr;
    bool typeRow = true;
    // The entry dialog the program installs at its start, the number typed on the keys.
    install_param_text_entry();
    struct Uninstall {
        ~Uninstall() { set_param_text_entry(nullptr); }
    } uninstall;
    EntryTyping typing(L"28");
    using Step = pd::Script<CGraphDialog>::Step;
    std::vector<Step> steps{pd::look<CGraphDialog>([&](CGraphDialog& d) { typeRow = pd::has_row(d, 1); })};
    // One Down a step (each key handled before the next step), no more once the row is reached.
    const auto down_to_row = [&](CGraphDialog& d) {
        if (d.submenu == nullptr && d.GetSelectedId() != kRotorBarsRow) ht::key(VK_DOWN);
    };
    const auto down_to_user = [&](CGraphDialog& d) {
        if (d.submenu != nullptr && d.submenu->GetCellText(d.submenu->GetSelectedIndex()) != L"user") ht::key(VK_DOWN);
    };
    for (int i = 0; i < 12; ++i) steps.push_back(down_to_row);
    steps.push_back([&](CGraphDialog& d) {
        ASSERT_EQ(d.GetSelectedId(), kRotorBarsRow);
        ht::key(VK_RETURN);
    });
    for (int i = 0; i < 8; ++i) steps.push_back(down_to_user);
    steps.push_back([&](CGraphDialog& d) {
        ASSERT_NE(d.submenu, nullptr);
        ASSERT_EQ(d.submenu->GetCellText(d.submenu->GetSelectedIndex()), L"user");
        ht::key(VK_RETURN);
    });
    steps.push_back(pd::save<CGraphDialog>());
    pd::Script<CGraphDialog> script(std::move(steps));
    Press(VK_F7);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.boxes.empty()) << U(script.boxes.front());
    EXPECT_TRUE(typing.typed) << "the entry dialog never ran";
    EXPECT_FALSE(typeRow);
    EXPECT_EQ(settings_records().mca.rotorBars, 28);
    ASSERT_NE(s.resultWnd, nullptr);
    EXPECT_TRUE(s.resultWnd->HasEccentricity());
    EXPECT_TRUE(btn_windows().Button(3)->IsWindowEnabled());
}

TEST_F(McaScreenTest, EccKeyOnTheKeyPanelFollowsTheRotorBars) {
    ScreenModulMca& s = Open(0, true);
    s.RefreshKeys();
    EXPECT_FALSE(keyboard_panel_keys().record(3).enabled);
    EXPECT_TRUE(keyboard_panel_keys().record(1).enabled);
    EXPECT_TRUE(keyboard_panel_keys().record(0).enabled);  // START
}

TEST_F(McaScreenTest, SmallBoardsStartWithoutThreeChannels) {
    instrument().acChannelsPerBoard = 2;
    settings_records().mca = McaSettings::Defaults();
    Open(0);
    EXPECT_FALSE(threeOnOpen);
    EXPECT_FALSE(settings_records().mca.threeChannels);
}

// A sensor edited while the module is open stays with the module; leaving gives the
// channel its previous sensor back.
TEST_F(McaScreenTest, ModuleSensorsWhileOpen) {
    k2210::Sensor own = *instrument().GetSensor(0);
    own.sensitivity = 100.0f;
    instrument().SetSensor(0, &own);
    ScreenModulMca& s = Open(0);
    k2210::Sensor edited = *instrument().GetSensor(0);
    edited.sensitivity = 12.5f;
    instrument().SetSensor(0, &edited);
    s.Close(false);
    EXPECT_EQ(instrument().mcaSensors[0].sensitivity, 12.5f);
    EXPECT_EQ(instrument().GetSensor(0)->sensitivity, 100.0f);
}

TEST_F(McaScreenTest, OnlyAChangedSettingSavesAndRemakesTheWindow) {
    ScreenModulMca& s = Open(0);
    const HWND first = s.resultWnd->GetSafeHwnd();  // a new window may take the old one's address
    s.settingsDialog = [](McaSettings&) { return true; };
    s.OpenSettingsDialog();
    EXPECT_EQ(s.resultWnd->GetSafeHwnd(), first);
    s.settingsDialog = [](McaSettings& m) {
        m.speedFreq = 24.5f;
        return true;
    };
    s.OpenSettingsDialog();
    ASSERT_NE(s.resultWnd, nullptr);
    EXPECT_NE(s.resultWnd->GetSafeHwnd(), first);
    EXPECT_EQ(settings_records().mca.speedFreq, 24.5f);
    EXPECT_EQ(s.Buffer()->GetDefinition().params.mcsa.value_b, 24.5f);
}

// The end of a run reports the status bits a run should not leave; the quiet ones are not.
TEST_F(McaScreenTest, StatusBoxAtTheEndOfARun) {
    ScreenModulMca& s = Open(0);
    std::vector<std::string> captions;
    s.statusBox = [&](const CString& c) { captions.push_back(U(c)); };
    k2210::DataBufferMca* b = s.Buffer();
    ASSERT_NE(b, nullptr);
    {
        std::lock_guard lock(b->GetLock());
        b->GetHeader().SetStatus(0x04 | 0x20);
        b->MarkNewRecord();
    }
    s.StopMeasurement();
    EXPECT_TRUE(captions.empty());
    {
        std::lock_guard lock(b->GetLock());
        b->GetHeader().SetStatus(0x04 | 0x01);
    }
    s.StopMeasurement();
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_FALSE(captions[0].empty());
}

// The settings go into [MCA] and the module's sensor edited on channel 1 into
// "MCA SENSOR 1" of the settings file; the next opening of the module reads both back and
// puts the sensor on the channel again, while the other modules keep their own.
TEST_F(McaScreenTest, SettingsAndModuleSensorsAreReadBackFromTheFile) {
    UseSettingsFile();
    k2210::Sensor own = *instrument().GetSensor(0);
    own.sensitivity = 100.0f;
    instrument().SetSensor(0, &own);
    ScreenModulMca& s = Open(28);
    s.settingsDialog = [](McaSettings& m) {
        m.polePairs = 2;
        m.lineFreq = 49.5f;
        return true;
    };
    s.OpenSettingsDialog();
    k2210::Sensor edited = *instrument().GetSensor(0);
    edited.sensitivity = 12.5f;
    instrument().SetSensor(0, &edited);
    s.Close(false);
    EXPECT_EQ(instrument().GetSensor(0)->sensitivity, 100.0f);

    settings_records().mca = McaSettings::Defaults();
    instrument().mcaSensors[0].sensitivity = 1.0f;
    UseSettingsFile();
    ScreenModulMca& again = Open(28);
    EXPECT_EQ(settings_records().mca.polePairs, 2);
    EXPECT_EQ(settings_records().mca.lineFreq, 49.5f);
    EXPECT_EQ(instrument().GetSensor(0)->sensitivity, 12.5f);
    again.Close(false);
    EXPECT_EQ(instrument().GetSensor(0)->sensitivity, 100.0f);
}

// A run that follows a reading of known duration shows the count-down bar; it
// moves on every tick and the end of the run deletes it.
TEST_F(McaScreenTest, CountDownBarFollowsTheTicksAndGoesAtTheEnd) {
    struct FixedProgress : CountDownProgress {
        double ReadingDuration() override { return 10; }
        void Arm() override {}
        double FirstDuration() override { return 10; }
        double RepeatDuration() override { return 10; }
        int CompletedParts() override { return 0; }
        double Elapsed() override { return 4.2; }
    };
    ScreenModulMca& s = Open(0);
    MeasCountDownState state;
    // Without a reading of known duration the run shows no bar.
    s.ShowMeasCountDown(state);
    EXPECT_EQ(s.progressBar, nullptr);
    state.Consider(std::make_shared<FixedProgress>());
    state.Prepare();
    s.ShowMeasCountDown(state);
    auto* shown = dynamic_cast<MeasCountDownWnd*>(s.progressBar.get());
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->GetSafeHwnd());
    EXPECT_EQ(U(shown->Text()), "0s/10s");
    state.Update();
    ASSERT_GT(state.Seconds(), 0);
    s.SendMessage(WM_TIMER, ScreenModul::kRefreshTimer, 0);
    EXPECT_EQ(shown->shown_seconds(), state.Seconds());
    EXPECT_EQ(U(shown->Text()), std::to_string(state.Seconds()) + "s/10s");
    s.StopMeasurement();
    EXPECT_EQ(s.progressBar, nullptr);
}

}  // namespace
