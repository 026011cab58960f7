// The bump-test screen on a generator board that plays a "hammer": decaying
// 120 Hz bursts once a second. Both phases run end to end (trigger setting,
// then the triggered averaged spectrum), the export writes the analyser
// project, and the settings' edge cases are checked without a run.
#include "modules/bumptest/bump_test_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "core/buffers/data_buffer.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/app_messages.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/my_button.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_display.h"
#include "gui/graphs/graph_spectrum.h"
#include "gui/graphs/graph_values.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "measure/engine/meas_engine_value.h"
#include "measure/instrument/instrument_status.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/screens/screen_test_util.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "project/analyser/project_analyser.h"

namespace {

namespace ht = host::ui::testing;
using screen_analyser_testing::U;

class BumpTestScreenTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        table_.Save();
        setenv("K2_SHM_NAMESPACE", ("k2bump" + std::to_string(getpid())).c_str(), 1);
        work_ = std::filesystem::path(::testing::TempDir()) / ("k2_bump_" + std::to_string(getpid()));
        std::filesystem::remove_all(work_);
        std::filesystem::create_directories(work_);
        init_paths(work_.wstring());
        instrument_globals().unitsType = 0;
        instrument_globals().recPlaySpeed = 0;
        Instrument& t = instrument();
        t.InitCnt(1, 1);
        t.InitChannelsCnt(4, 4);
        BoardEntry& b = t.boards[0];
        b.runMode = 0;
        b.working = MeasSettingsBlock{};
        for (k2210::Sensor& s : b.measPlace.sensors) {
            s.unit = k2210::units::G;
            s.sensitivity = 100.0f;
            s.icp = 0;
        }
        std::filesystem::create_directories(std::filesystem::path(generator_dir()));
        // 10 g bursts at 120 Hz dying out with 50 ms, one a second.
        std::ofstream(std::filesystem::path(generator_dir()) / "hammer.json")
            << R"({"AC1":{"type":"shocks","ampl":1000,"freq":1,"tau":0.05,"inner freq":120}})";
        b.SetGenerator(L"hammer.json");
        settings_records().bumpTest = BumpTestSettings{};
        // Generator boards measure without the unit's library.
        instrument_globals().virtualUseWindow = true;
        MeasEngineGuiUtils::SetMessageRunner([this](const CString& first, unsigned, const CString& second) {
            shown.push_back(U(first) + "|" + U(second));
        });
        app_settings().ResetForTests();
    }
    void TearDown() override {
        MeasEngineGuiUtils::SetMessageRunner(nullptr);
        others.clear();
        MeasEngineGuiUtils::Delete();
        k2210::run_start_time().Clear();
        k2210::live_trend_window() = k2210::LiveTrendWindow{};
        unsetenv("K2_SHM_NAMESPACE");
        instrument().boards.clear();
        table_.Restore();
        app_settings().ResetForTests();
        settings_records().bumpTest = BumpTestSettings{};
        ScreenTest::TearDown();
        std::filesystem::remove_all(work_);
    }

    // The screen on a 1 280 x 800 window, its settings confirmed unchanged.
    ScreenModulBumpTest& Screen(bool keyPanel = false) {
        StartHost(2, 1280, 800, keyPanel);
        ScreenModulBumpTest& s = CreateScreen<ScreenModulBumpTest>();
        s.engineMaker = [] {
            auto e = std::make_unique<MeasEngine>();
            e->SetCoefFolder(engine_testing::coef_folder());
            return e;
        };
        s.settingsDialog = [this](BumpTestSettings& edited) {
            ++dialogs;
            if (edit) edit(edited);
            return confirm;
        };
        s.AfterCreate();
        ht::run_until_idle();
        return s;
    }
    // Real time passes while the virtual clock runs the screen's timers.
    void Run(double seconds, const std::function<bool()>& done = nullptr) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            ht::advance(25);
            ht::run_until_idle();
            if (done && done()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The main dialog's part: the light engine's end message ends the phase.
    bool EndPhaseOne(ScreenModulBumpTest& s, double seconds) {
        main_->messages.clear();
        Run(seconds, [&] { return main_->Got(WM_MEASUREMENT_END); });
        if (!main_->Got(WM_MEASUREMENT_END)) return false;
        s.StopMeasurement();
        ht::run_until_idle();
        return true;
    }

    // A touch on the centre of the key panel's key `index`.
    static void ClickPanelKey(int index) {
        CMyButton& b = keyboard_panel_windows().keys[static_cast<std::size_t>(index)];
        ASSERT_TRUE(b.GetSafeHwnd() && b.IsWindowVisible());
        CRect r;
        b.GetClientRect(&r);
        ht::click(&b, r.CenterPoint());
        ht::run_until_idle();
    }

    std::vector<std::string> shown;
    bool confirm = true;
    int dialogs = 0;
    std::function<void(BumpTestSettings&)> edit;
    board_table_testing::SavedBoardTable table_;
    std::filesystem::path work_;
};

// The whole test with the defaults: OK starts the trigger setting, Escape
// ends it and the spectrum starts by itself at 25 % of the reference, the
// info line counts the hits down, the run ends after 4 averages with its
// highest line at 120 Hz, and the export writes the analyser project
// proposed as "Bump Test01".
TEST_F(BumpTestScreenTest, HammerRunTakesFourHitsAndShowsTheirSpectrum) {
    // In real time, so that the info line is seen at every count.
    instrument_globals().recPlaySpeed = 1;
    ScreenModulBumpTest& s = Screen();
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(s.InValuesView());
    EXPECT_EQ(U(s.InfoText()), "Press Start for measuring");
    ASSERT_FALSE(s.statusBar.rows().empty());
    EXPECT_EQ(U(s.statusBar.rows().front().left), "Bump Test");
    EXPECT_EQ(U(s.statusBar.rows().back().right), "AC 1");

    Press(VK_RETURN);
    ASSERT_NE(s.valueEngine, nullptr);
    EXPECT_TRUE(s.IsMeasuring());
    EXPECT_EQ(U(s.InfoText()), "Make several hits for trigger setting, then press Stop");
    // The meter follows the hits; on a loaded machine the first may take a while to come.
    Run(20.0, [&] { return s.reference.value > 0.0; });
    EXPECT_GT(s.reference.value, 0.0);

    Press(VK_ESCAPE);
    ASSERT_TRUE(EndPhaseOne(s, 20.0));
    EXPECT_EQ(s.valueEngine, nullptr);
    ASSERT_TRUE(s.InSpectrumView());
    ASSERT_NE(s.engine, nullptr) << "phase 2 did not start";
    EXPECT_GT(s.reference.value, 0.0);
    // The board's level trigger: a quarter of the reference on channel 1.
    const MeasSettingsBlock& w = instrument().boards[0].working;
    EXPECT_EQ(w.trig, MeasSettingsBlock::kLevelTrigger);
    EXPECT_NEAR(w.thresholdLevel, 0.25 * s.reference.value, 1e-4 * s.reference.value);
    EXPECT_EQ(w.pretrig, 25);

    std::set<std::string> infos;
    Run(90.0, [&] {
        infos.insert(U(s.InfoText()));
        return s.engine == nullptr;
    });
    ASSERT_EQ(s.engine, nullptr) << "the run did not end";
    EXPECT_TRUE(infos.count("Make 4 hits"));
    EXPECT_TRUE(infos.count("Make 1 hits"));
    EXPECT_EQ(s.AveragesTaken(), 4);
    EXPECT_EQ(U(s.InfoText()), "Press Start for measurement repeating");

    k2210::DataBuffer* b = s.result.Get();
    ASSERT_NE(b, nullptr);
    {
        std::lock_guard g(b->GetLock());
        ASSERT_TRUE(b->HasValue());
        const double* v = b->GetData();
        const int n = static_cast<int>(b->GetHeader().GetValueCount());
        ASSERT_NE(v, nullptr);
        ASSERT_GT(n, 0);
        const double step = b->GetAbscissaStep();
        int peak = 0;
        for (int i = 1; i < n; ++i)
            if (v[i] > v[peak]) peak = i;
        EXPECT_NEAR(b->GetAbscissaStart() + peak * step, 120.0, step * 1.01);
        // The read-out stands on the resonance.
        EXPECT_EQ(b->GetView().cursor, peak);
    }

    // "Export to analyzer": the proposed name taken.
    screen_analyser_testing::Answers answers;
    answers.typed = {L"Bump Test01"};
    ASSERT_TRUE(screen_testing::choose_menu_row_id(s, 0, ScreenModulBumpTest::kExportToAnalyser));
    ASSERT_FALSE(answers.seen.empty());
    EXPECT_EQ(answers.seen[0].rfind("entry Enter the name.|Bump Test01|", 0), 0u) << answers.seen[0];
    // The analyser opens the project with the spectrum's data.
    const std::filesystem::path project = std::filesystem::path(app_paths().analyser_projects_dir) / "Bump Test01";
    EXPECT_TRUE(std::filesystem::exists(project / "data" / "Data_00001.bin"));
    k2210::ProjectAnalyser opened;
    ASSERT_EQ(opened.Open(app_paths().analyser_projects_dir, L"Bump Test01", false), 0);
    EXPECT_NE(opened.Find(1), nullptr);
}

// A trigger level of 5 read from the settings file becomes 10 (and 95 becomes
// 90) in the settings themselves when phase 2 starts.
TEST_F(BumpTestScreenTest, TriggerLevelIsClampedWhenTheSpectrumStarts) {
    const std::filesystem::path cfg = work_ / "QM7.cfg";
    std::ofstream(cfg) << "[BUMP TEST]\r\ntrig level[%]=5\r\n";
    app_settings().SetPaths(cfg.wstring(), (work_ / "Profiles").wstring());
    ScreenModulBumpTest& s = Screen();
    EXPECT_EQ(ScreenModulBumpTest::Settings().trigLevelPercent, 5);
    for (const auto& [stored, used] : {std::pair{5, 10}, std::pair{95, 90}}) {
        ScreenModulBumpTest::Settings().trigLevelPercent = stored;
        s.reference.value = 2.0;
        s.ShowSpectrumView();
        s.Start();
        EXPECT_EQ(ScreenModulBumpTest::Settings().trigLevelPercent, used);
        ASSERT_NE(s.engine, nullptr);
        EXPECT_NEAR(instrument().boards[0].working.thresholdLevel, used * 2.0 / 100.0, 1e-6);
        s.RequestStop();
        Run(10.0, [&] { return s.engine == nullptr; });
        if (s.engine) s.StopMeasurement();
    }
}

// Cancel keeps the view and the result; only the unit changed rebuilds the
// definition (and clears the result); a failed phase 1 keeps the values view.
TEST_F(BumpTestScreenTest, SettingsAndPhaseOneEnds) {
    ScreenModulBumpTest& s = Screen();
    k2210::DataBuffer* first = s.result.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetDefinition().params.spec.lines, 800u);
    EXPECT_EQ(first->GetDefinition().params.spec.avgnum, 4u);
    EXPECT_EQ(first->GetDefinition().params.spec.window.type, k2210::WindowExponential);

    s.ShowSpectrumView();
    confirm = false;
    Press(VK_ESCAPE);  // "New Test", cancelled
    EXPECT_TRUE(s.InSpectrumView());
    EXPECT_EQ(s.result.Get(), first);

    confirm = true;
    edit = [](BumpTestSettings& e) { e.unit = k2210::units::MmPerS; };
    Press(VK_ESCAPE);
    EXPECT_TRUE(s.InValuesView());
    ASSERT_NE(s.result.Get(), nullptr);
    EXPECT_TRUE(s.result.Get()->GetDefinition().params.spec.unit.Is(k2210::units::MmPerS.id, k2210::units::MmPerS.prefix));

    // A trigger setting on a silent channel takes no reference: no spectrum follows, and OK
    // starts the trigger setting again.
    edit = [](BumpTestSettings& e) { e.channel = 2; };
    Press(VK_ESCAPE);
    ASSERT_TRUE(s.InValuesView());
    Press(VK_RETURN);
    ASSERT_NE(s.valueEngine, nullptr);
    Run(0.5);
    Press(VK_ESCAPE);
    ASSERT_TRUE(EndPhaseOne(s, 20.0));
    EXPECT_EQ(s.reference.value, 0.0);
    EXPECT_TRUE(s.InValuesView());
    EXPECT_EQ(s.engine, nullptr);
    Press(VK_RETURN);
    EXPECT_NE(s.valueEngine, nullptr);
    s.RequestStop();
    EXPECT_TRUE(EndPhaseOne(s, 20.0));
}

// On the key panel the trigger setting has its START key, which turns into STOP while it runs
// (its info line asks for Stop); STOP ends it and the spectrum follows.
TEST_F(BumpTestScreenTest, OnTheKeyPanelTheTriggerSettingHasStartAndStopKeys) {
    ScreenModulBumpTest& s = Screen(true);
    ASSERT_TRUE(s.InValuesView());
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    EXPECT_EQ(U(keys.GetKeyText(0)), "START");
    ASSERT_TRUE(keys.IsKeySet(0));
    ClickPanelKey(0);
    ASSERT_NE(s.valueEngine, nullptr);
    EXPECT_EQ(U(keys.GetKeyText(0)), "STOP");
    ASSERT_TRUE(keys.IsKeySet(0));
    Run(20.0, [&] { return s.reference.value > 0.0; });
    ClickPanelKey(0);
    ASSERT_TRUE(EndPhaseOne(s, 20.0));
    EXPECT_TRUE(s.InSpectrumView());
    EXPECT_NE(s.engine, nullptr) << "the spectrum did not follow the stop";
    s.RequestStop();
    Run(20.0, [&] { return s.engine == nullptr; });
}

// A trigger setting ended from outside (the program closing ends the run first) ends there: no
// spectrum run starts behind the closing program's back.
TEST_F(BumpTestScreenTest, PhaseOneEndedFromOutsideStartsNoSpectrum) {
    ScreenModulBumpTest& s = Screen();
    Press(VK_RETURN);
    ASSERT_NE(s.valueEngine, nullptr);
    Run(20.0, [&] { return s.reference.value > 0.0; });
    ASSERT_GT(s.reference.value, 0.0);
    s.StopMeasurement();
    ht::run_until_idle();
    EXPECT_FALSE(s.IsMeasuring());
    EXPECT_EQ(s.engine, nullptr);
    EXPECT_TRUE(s.InValuesView());
}

// The key panel of the spectrum view: START and the graph's page keys, the
// screen's menu keys beside them; "Zoom" opens the zoom-and-move page, whose
// pairs act on the graph, and "Graph Properties" runs the graph's dialog.
TEST_F(BumpTestScreenTest, SpectrumKeyPanelCarriesTheGraphKeys) {
    ScreenModulBumpTest& s = Screen(true);
    s.ShowSpectrumView();
    // A measured spectrum: 800 lines of 0.5 Hz with a resonance at 120 Hz.
    k2210::DataBuffer* b = s.result.Get();
    ASSERT_NE(b, nullptr);
    {
        std::lock_guard g(b->GetLock());
        const int n = 801;
        k2210::RecordHeader h = b->GetHeader();
        h.SetValueCount(n);
        h.SetAverages(4);
        b->GetHeader() = h;
        b->Resize(n);
        b->GetView().Reset(n, 0.5, 0.0);
        b->GetView().cursor = n / 8;
        double* v = b->GetData();
        for (int i = 0; i < n; ++i) v[i] = 0.01 + 1.0 / (1.0 + (i * 0.5 - 120.0) * (i * 0.5 - 120.0));
        b->BeginRecord(b->GetHeader(), false, false);
    }
    s.graph->Refresh();
    s.RefreshKeys();
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    EXPECT_EQ(U(keys.GetKeyText(0)), "START");
    EXPECT_EQ(U(keys.GetKeyText(1)), "Zoom");
    EXPECT_EQ(keys.GetCommand(1), &s.ftSelectKeyPage[2]);
    EXPECT_EQ(U(keys.GetKeyText(2)), "Control");
    EXPECT_EQ(U(keys.GetKeyText(5)), "Graph\nProperties");
    EXPECT_EQ(U(keys.GetKeyText(6)), "Export");
    EXPECT_EQ(U(keys.GetKeyText(8)), "New\nTest");
    EXPECT_EQ(U(keys.GetKeyText(9)), "MENU");
    EXPECT_TRUE(keys.IsKeySet(15));
    EXPECT_TRUE(keys.IsKeySet(12));
    EXPECT_TRUE(keys.IsKeySet(13));

    int dialogs = 0;
    graph_properties_runner() = [&](GraphPropertiesData&) {
        ++dialogs;
        return 0;
    };
    ASSERT_NE(keys.GetCommand(5), nullptr);
    keys.GetCommand(5)->Call();
    graph_properties_runner() = nullptr;
    EXPECT_EQ(dialogs, 1);

    s.SelectKeyPage(2);
    s.RefreshKeys();
    EXPECT_EQ(U(keys.pair_label(0)), "Zoom X");
    EXPECT_TRUE(keys.pair_label(3).IsEmpty());  // the whole band shown: nothing to move
    ASSERT_TRUE(keys.IsKeySet(1));
    keys.GetCommand(1)->Call();  // zoom X in
    EXPECT_TRUE(s.graph->CanScroll());
    EXPECT_EQ(U(keys.pair_label(3)), "Move X");
    EXPECT_TRUE(keys.IsKeySet(15));
    EXPECT_TRUE(keys.IsKeySet(10));
    s.SelectKeyPage(0);
}

// A trigger setting during which the channel reported an overload ends with
// a non-zero status: the values view stays, no spectrum starts, and OK runs
// the trigger setting again.
TEST_F(BumpTestScreenTest, PhaseOneWithAnOverloadKeepsTheValuesView) {
    ScreenModulBumpTest& s = Screen();
    Press(VK_RETURN);
    ASSERT_NE(s.valueEngine, nullptr);
    const std::shared_ptr<InstrumentStatus> status = s.valueEngine->Status();
    ASSERT_NE(status, nullptr);
    // The board keeps reporting the overload while the hits come in, until a
    // reference was taken under it (a loaded machine may take long to bring
    // the first hit: the wait ends with it).
    Run(20.0, [&] {
        {
            std::lock_guard g(status->Lock());
            status->ReportAcOverload(0, true);
        }
        return s.reference.acOverload != 0 || (s.reference.value > 0.0 && s.ReferenceStatus() != 0);
    });
    Run(1.0, [&] {
        std::lock_guard g(status->Lock());
        status->ReportAcOverload(0, true);
        return false;
    });
    Press(VK_ESCAPE);
    ASSERT_TRUE(EndPhaseOne(s, 20.0));
    EXPECT_NE(s.ReferenceStatus(), 0);
    EXPECT_GT(s.reference.value, 0.0);  // a reference was taken, but under a fault
    EXPECT_TRUE(s.InValuesView());
    EXPECT_EQ(s.engine, nullptr);
    Press(VK_RETURN);
    EXPECT_NE(s.valueEngine, nullptr);
    s.RequestStop();
    EXPECT_TRUE(EndPhaseOne(s, 20.0));
}

}  // namespace
