// The module-screen base on a small module screen: a run on the demo board
// started and stopped by its keys, the speed and line-frequency pre-run of a
// motor-current measurement on a generator board (the user's answers given
// by a script), the window placed below the preview strip of a playing
// recording, the buffer export's proposed names and files, the measuring
// keys, the board records kept and restored, the audio level.
#include "modules/screens/screen_modul.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/data_buffer.h"
#include "core/datafile/record_playback_test_util.h"
#include "core/defs/definition_builders.h"
#include "core/defs/value_history.h"
#include "gui/dialogs/dlg_select_speed.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_wnd.h"
#include "gui/graphs/record_preview_wnd.h"
#include "gui/framework/ui_theme.h"
#include "measure/engine/engine_test_util.h"
#include "host/file_io.h"
#include "measure/engine/meas_engine.h"
#include "measure/online/online_interface.h"
#include "measure/sources/sound/audio_out.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/screens/screen_profiles.h"
#include "modules/screens/screen_test_util.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "project/recorder/record_file.h"
#include "project/recorder/record_file_test_util.h"

namespace {

namespace ht = host::ui::testing;
using screen_testing::ScreenTest;

using screen_analyser_testing::U;

// Answers the dialogs of a run in order: boxes are noted and closed, entries
// get the next typed text (none left: cancelled), the speed choice takes the
// row nearest the wanted frequency.
class Answers : public screen_analyser_testing::FocusAnswerer {
public:
    std::vector<CString> typed;
    std::vector<double> choose;
    std::vector<std::string> seen;  // "box caption|text", "entry title|text", "choice caption"

private:
    bool Handle(CWnd* w) override {
        if (auto* box = dynamic_cast<CMsgDlg*>(w)) {
            seen.push_back("box " + U(box->caption_label().text()) + "|" + U(box->text_label().text()));
            ht::key(VK_RETURN);
            return true;
        }
        if (auto* entry = dynamic_cast<CTextEditDlg*>(w)) {
            if (!entry->in_modal_loop()) return true;
            CString shown;
            entry->edit.GetWindowText(shown);
            seen.push_back("entry " + U(entry->title) + "|" + U(shown));
            if (typed.empty()) {
                ht::key(VK_ESCAPE);
            } else {
                entry->edit.SetWindowText(typed.front());
                typed.erase(typed.begin());
                ht::key(VK_RETURN);
            }
            return true;
        }
        if (auto* select = dynamic_cast<DlgSelectSpeed*>(w)) {
            int best = select->list.GetCount() - 1;  // "Manual Entry"
            double bestDistance = 1e300;
            for (int i = 0; !choose.empty() && i + 1 < select->list.GetCount(); ++i) {
                const double d = std::fabs(std::wcstod(select->list.GetCellText(i).GetString(), nullptr) - choose.front());
                if (d < bestDistance) bestDistance = d, best = i;
            }
            seen.push_back("choice " + U(select->caption));
            if (!choose.empty()) choose.erase(choose.begin());
            select->list.Select(best, true);
            ht::key(VK_RETURN);
            return true;
        }
        return false;
    }
};

// A small module screen: Enter starts its definitions (through the pre-run),
// the back key (Escape) stops; its one window is a plain child placed by the base.
class DemoModulScreen : public ScreenModul {
public:
    std::vector<k2210::DataCellTypeParam> definitions;
    std::vector<std::unique_ptr<k2210::DataBufferHolder>> buffers;
    std::vector<bool> starts;  // StartMeasurement's argument, per call
    std::vector<bool> afterPreRuns;
    int stops = 0;
    std::vector<CString> runErrors;
    CWnd content;

    ~DemoModulScreen() override {
        // The run reads the buffers: it ends before they go.
        engine.reset();
    }
    // Its window, placed by the base.
    void MakeContent() {
        content.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 10);
        RecreateGraphWnd(&content, CRect());
    }
    void Close(bool) override {}
    CString GetCaption() override { return L"Demo module"; }
    bool IsMeasuring() override { return engine != nullptr; }
    void FillKeyPanel() override {}
    void FillSoftButtons() override {
        // While it measures only its stop key, on the bar the measuring keys left empty.
        if (IsMeasuring()) {
            screen_bar().SetButton(2, nullptr, &k2210::buttons_texts().StopMeas, true);
            return;
        }
        for (int i = 0; i < SoftButtonBar::kKeys; ++i) screen_bar().SetButtonState(i, true);
    }
    void UpdateStatusLine() override {}
    bool OnOkKey() override {
        if (engine) return true;
        std::vector<const k2210::DataCellTypeParam*> list;
        for (const auto& d : definitions) list.push_back(&d);
        if (StartSpeedCheck(list, false, false, false, k2210::UnitValue())) return true;
        StartMeasurement(false);
        return true;
    }
    bool OnBackKey() override {
        if (!engine) return false;
        StopMeasurement();
        return true;
    }
    void StartMeasurement(bool afterPreRun) override {
        starts.push_back(afterPreRun);
        ConfigureBoards();
        buffers.clear();
        std::uint32_t id = 0;
        for (k2210::DataCellTypeParam d : definitions) {
            if (afterPreRun && d.type == k2210::DataTypeMcsa) {
                // What the detection found goes into the definition.
                d.params.mcsa.value_a = static_cast<float>(detectedLineFrequency.value.GetValue());
                d.params.mcsa.value_b = static_cast<float>(detectedSpeed.value.GetValue());
            }
            buffers.push_back(std::make_unique<k2210::DataBufferHolder>());
            buffers.back()->Create(d, ++id);
        }
        std::unique_ptr<MeasEngine> run = MakeEngine();
        runErrors.clear();
        bool ok = run->Open(runErrors, L"demo");
        for (auto& b : buffers) {
            std::int32_t status = -1;
            ok = ok && run->AddMeas(b->Get(), &status, runErrors);
            if (!ok && runErrors.empty()) runErrors.push_back(CString(std::to_wstring(status).c_str()));
        }
        if (ok && !EndRunInitialisation(*run, runErrors, L"", false)) runErrors.push_back(L"end of initialisation");
        else if (ok && !run->Start()) runErrors.push_back(L"start");
        if (!ok) runErrors.push_back(L"open or add");
        if (!runErrors.empty()) return;
        engine = std::move(run);
        StartRefreshTimer();
        EnterMeasKeys();
    }
    void ContinueMeasurement() override {}
    void StopMeasurement() override {
        // Counts the ends of the screen's own runs, not of the pre-run.
        if (!HasPreRun()) ++stops;
        StopRefreshTimer();
        engine.reset();
        LeaveMeasKeys();
        FinishSpeedCheck();
    }
    void StoreRunSpeed(bool finished) override { afterPreRuns.push_back(finished); }
};

k2210::DataCellTypeParam mcsa(float lineFrequency, float speed) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeMcsa);
    d.params.mcsa.value_a = lineFrequency;
    d.params.mcsa.value_b = speed;
    return d;
}

class ModulScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        table_.Save();
        setenv("K2_SHM_NAMESPACE", ("k2modul" + std::to_string(getpid())).c_str(), 1);
        init_paths(P());
        instrument_globals().unitsType = 0;
        Instrument& t = instrument();
        t.InitCnt(1, 1);
        t.InitChannelsCnt(4, 4);
        for (int c = 0; c < 4; ++c) SetSensor(c, c < 3 ? k2210::units::A : k2210::units::MmPerS);
        BoardEntry& b = t.boards[0];
        b.runMode = 0;
        b.working = MeasSettingsBlock{};
        b.measPlace.trigger.trigMode = 0;
        b.measPlace.tacho.pulsesPerRotation = 1.0;
        instrument_globals().recPlaySpeed = 0;
    }
    void TearDown() override {
        others.clear();
        screen.reset();
        // An engine run starts the program-wide run clock and live trend window: they go with the test.
        k2210::run_start_time().Clear();
        k2210::live_trend_window() = k2210::LiveTrendWindow{};
        unsetenv("K2_SHM_NAMESPACE");
        instrument().boards.clear();
        table_.Restore();
        audio_volume().SetLevel(0);
        audio_volume().SetClipping(false);
        ScreenTest::TearDown();
    }
    static void SetSensor(int channel, const k2210::Unit& unit) {
        k2210::Sensor& s = instrument().boards[0].measPlace.sensors[channel];
        s.unit = unit;
        s.sensitivity = 100.0f;
        s.icp = 0;
    }
    // The demo board: a 25 Hz sine of 1 V RMS on channel 0.
    void UseDemo() {
        std::filesystem::create_directories(std::filesystem::path(demo_dir()));
        std::ofstream(std::filesystem::path(demo_dir()) / "demo.txt") << "1000 25 1\n";
        SetSensor(0, k2210::units::MmPerS);
        instrument().boards[0].SetDemo(L"demo.txt");
    }
    // The generator board: 10 A peak at 50 Hz on three phases, a 24.8 Hz rotor line on channel 3.
    void UseGenerator() {
        std::filesystem::create_directories(std::filesystem::path(generator_dir()));
        std::ofstream(std::filesystem::path(generator_dir()) / "motor.json")
            << R"({"AC1":{"type":"sine","ampl":1000,"freq":50},)"
            << R"("AC2":{"type":"sine","ampl":1000,"freq":50},)"
            << R"("AC3":{"type":"sine","ampl":1000,"freq":50},)"
            << R"("AC4":{"type":"sine","ampl":282.842712474619,"freq":24.8}})";
        instrument().boards[0].SetGenerator(L"motor.json");
    }
    DemoModulScreen& Module(bool keyPanel = false) {
        StartHost(2, 1280, 800, keyPanel);
        DemoModulScreen& s = CreateScreen<DemoModulScreen>();
        s.engineMaker = [] {
            auto e = std::make_unique<MeasEngine>();
            e->SetCoefFolder(engine_testing::coef_folder());
            return e;
        };
        s.preRunLimitSeconds = 3.0;
        s.MakeContent();
        s.SetFocus();
        ht::run_until_idle();
        return s;
    }
    static CRect RectIn(CWnd& w, CWnd& parent) {
        CRect r;
        w.GetWindowRect(&r);
        parent.ScreenToClient(&r);
        return r;
    }
    // A recorder's record playing on board 0.
    std::shared_ptr<RecordFile> PlayRecord() {
        record_playback_testing::MemoryRecord model(40, 65536, 4, 16);
        EXPECT_TRUE(record_file_testing::write_record(P(), L"rec", model, 40));
        auto record = std::make_shared<RecordFile>();
        EXPECT_TRUE(record->Open(P(), L"rec", true));
        record->Reader().WaitIdle();
        instrument().boards[0].SetKind(BoardEntry::kRecord, L"rec");
        instrument().boards[0].recordReader = record;
        return record;
    }

    board_table_testing::SavedBoardTable table_;
};

// A definition that needs neither speed nor line frequency starts at once on
// the demo board: Enter runs it, the soft keys are emptied for the screen's
// measuring keys (its stop key shows and works), the pause key pauses and
// resumes the engine without counting as handled, and the back key ends it.
TEST_F(ModulScreenTest, DemoRunStartsAtOnceAndStopsByItsKeys) {
    UseDemo();
    DemoModulScreen& s = Module();
    s.definitions.push_back(k2210::make_spectrum_definition(400, 1600.0f, 0));
    Press(VK_RETURN);
    ASSERT_EQ(s.starts, std::vector<bool>{false}) << (s.runErrors.empty() ? "" : U(s.runErrors[0]));
    EXPECT_EQ(s.afterPreRuns, std::vector<bool>{false});
    EXPECT_FALSE(s.detectedSpeed.value.HasUnit());
    EXPECT_FALSE(s.detectedLineFrequency.value.HasUnit());
    std::string errors;
    for (const CString& e : s.runErrors) errors += U(e) + "; ";
    ASSERT_NE(s.engine, nullptr) << errors;
    EXPECT_TRUE(s.engine->IsRunning());
    EXPECT_EQ(s.online, nullptr);  // no "online.cfg": the run has no online side
    EXPECT_TRUE(s.IsMeasuring());
    EXPECT_FALSE(s.IsIdle());
    EXPECT_TRUE(s.measKeysActive);
    EXPECT_FALSE(dialog_bar_active());
    EXPECT_FALSE(s.HasPreRun());
    // The key windows show the measuring keys: the stop key, the others empty and off.
    CMyButton* stop = btn_windows().Button(2);
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->IsWindowEnabled());
    EXPECT_FALSE(btn_windows().Button(12)->IsWindowEnabled());

    EXPECT_FALSE(s.TogglePause());
    EXPECT_TRUE(s.engine->IsPaused());
    EXPECT_FALSE(s.TogglePause());
    EXPECT_FALSE(s.engine->IsPaused());

    Press(VK_ESCAPE);
    EXPECT_EQ(s.stops, 1);
    EXPECT_EQ(s.engine, nullptr);
    EXPECT_FALSE(s.measKeysActive);
    EXPECT_FALSE(dialog_bar_active());
    EXPECT_TRUE(s.IsIdle());
}

// A motor-current definition without speed and line frequency runs the
// detection first, on the screen's engine polled by the refresh tick (the
// base's tick ends it through StopMeasurement): the line frequency chosen
// among the current spectrum's peaks, the speed (no tacho) typed; only then
// does the screen's own run start, with both values.
TEST_F(ModulScreenTest, MotorCurrentRunsTheDetectionFirst) {
    UseGenerator();
    DemoModulScreen& s = Module();
    s.definitions.push_back(mcsa(0.0f, 0.0f));
    Answers answers;
    answers.choose = {50.0};
    answers.typed = {L"24.8"};
    Press(VK_RETURN);
    ASSERT_TRUE(s.HasPreRun());
    ASSERT_NE(s.engine, nullptr);
    EXPECT_TRUE(s.starts.empty()) << "the run waits for the detection";
    ASSERT_TRUE(screen_analyser_testing::tick_until([&] { return !s.HasPreRun(); }));
    EXPECT_EQ(s.afterPreRuns, std::vector<bool>{true});
    ASSERT_EQ(s.starts, std::vector<bool>{true});
    ASSERT_TRUE(s.detectedLineFrequency.value.HasUnit());
    EXPECT_NEAR(s.detectedLineFrequency.value.GetValue(), 50.0, 0.5);
    ASSERT_TRUE(s.detectedSpeed.value.HasUnit());
    EXPECT_EQ(s.detectedSpeed.value.GetValue(), 24.8);
    EXPECT_FALSE(s.HasPreRun());
    ASSERT_GE(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].rfind("choice ", 0), 0u) << answers.seen[0];
    std::string errors;
    for (const CString& e : s.runErrors) errors += U(e) + "; ";
    ASSERT_NE(s.engine, nullptr) << errors;
    Press(VK_ESCAPE);
    EXPECT_EQ(s.stops, 1);
}

// The speed entry cancelled: the line frequency was found, the speed was not,
// and the screen's run never starts.
TEST_F(ModulScreenTest, MotorCurrentWithoutASpeedDoesNotStart) {
    UseGenerator();
    DemoModulScreen& s = Module();
    s.definitions.push_back(mcsa(0.0f, 0.0f));
    Answers answers;
    answers.choose = {50.0};
    Press(VK_RETURN);
    ASSERT_TRUE(screen_analyser_testing::tick_until([&] { return !s.HasPreRun(); }));
    EXPECT_EQ(s.afterPreRuns, std::vector<bool>{true});
    EXPECT_TRUE(s.starts.empty());
    EXPECT_EQ(s.engine, nullptr);
    EXPECT_FALSE(s.HasPreRun());
}

// A detection run the engine refuses: its box with the failure text, no
// results, no run of the screen's own.
TEST_F(ModulScreenTest, RefusedDetectionLeavesTheMeasurementUnstarted) {
    UseGenerator();
    instrument().boards[0].measPlace.tacho.pulsesPerRotation = 1.5;  // the engine does not open
    DemoModulScreen& s = Module();
    s.definitions.push_back(mcsa(0.0f, 0.0f));
    Answers answers;
    Press(VK_RETURN);
    EXPECT_TRUE(s.starts.empty());
    EXPECT_TRUE(s.afterPreRuns.empty());
    EXPECT_EQ(s.engine, nullptr);
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].rfind("box Speed and line frequency could not be detected|", 0), 0u) << answers.seen[0];
}

// While a recording plays the screen's window lies below the preview strip;
// on a screen without preview (the bump test) it covers the work area; a null
// window takes the strip away.
TEST_F(ModulScreenTest, WindowBelowThePreviewStripOfAPlayingRecording) {
    std::shared_ptr<RecordFile> record = PlayRecord();
    DemoModulScreen& s = Module();
    CRect work;
    s.GetWorkRect(work);
    ASSERT_NE(s.recordPreview, nullptr);
    EXPECT_EQ(s.GetGraphWnd(), s.recordPreview.get());
    const CRect strip = RectIn(*s.recordPreview, s);
    EXPECT_EQ(strip.top, work.top);
    EXPECT_EQ(strip.Height(), rec_preview_height());
    EXPECT_EQ(strip.Width(), work.Width());
    const CRect content = RectIn(s.content, s);
    EXPECT_EQ(content.top, strip.bottom);
    EXPECT_EQ(content.bottom, work.bottom);
    EXPECT_EQ(content.left, work.left);
    EXPECT_FALSE(s.HasRecordPreview());
    // The strip draws the record's name over its envelope.
    s.recordPreview->RedrawWindow();
    ht::run_until_idle();
    bool named = false;
    for (const host::ui::DrawRecord& d : ht::texts(s.recordPreview.get())) named = named || d.text.rfind(L"rec - ", 0) == 0;
    EXPECT_TRUE(named);

    // Placing again keeps the one strip.
    s.RecreateGraphWndAndRedraw(&s.content, CRect());
    EXPECT_EQ(RectIn(s.content, s), content);

    s.noRecordPreview = true;
    s.RecreateGraphWnd(&s.content, CRect());
    EXPECT_EQ(s.recordPreview, nullptr);
    EXPECT_EQ(RectIn(s.content, s), work);

    s.noRecordPreview = false;
    RECT rest;
    s.PlaceWithRecordPreview(rest, CRect(0, 100, 600, 500));
    EXPECT_EQ(CRect(rest), CRect(0, 100 + rec_preview_height(), 600, 500));
    s.RecreateGraphWnd(nullptr, CRect());
    EXPECT_EQ(s.recordPreview, nullptr);
    others.clear();
    instrument().boards.clear();
    record->Close();
}

// Without a recording there is no strip and the window takes the work area;
// the graph hosts the screen makes keep the preview themselves.
TEST_F(ModulScreenTest, WithoutARecordingTheWindowTakesTheWorkArea) {
    UseDemo();
    DemoModulScreen& s = Module();
    CRect work;
    s.GetWorkRect(work);
    EXPECT_EQ(s.recordPreview, nullptr);
    EXPECT_EQ(s.GetGraphWnd(), nullptr);
    EXPECT_EQ(RectIn(s.content, s), work);
    auto spectrum = make_demo_buffer(DemoBufferSpec{});
    std::unique_ptr<CGraphWnd> graphs = s.MakeBufferGraphs({spectrum.get()}, CRect());
    ASSERT_NE(graphs, nullptr);
    EXPECT_EQ(RectIn(*graphs, s), work);
    EXPECT_EQ(graphs->ShownGraphs().size(), 1u);
}

// The export proposes the prefix with 01, or 02 when that exists; an invalid
// or existing name is asked again; the accepted one becomes the project
// folder; cancel writes nothing.
TEST_F(ModulScreenTest, BufferExportNamesAndFiles) {
    UseDemo();
    DemoModulScreen& s = Module();
    const std::filesystem::path folder = std::filesystem::path(P()) / "export";
    std::wstring proposed;
    make_unique_name(proposed, folder.wstring(), L"Bump");
    EXPECT_EQ(proposed, L"Bump01");
    std::filesystem::create_directories(folder / "Bump01");
    make_unique_name(proposed, folder.wstring(), L"Bump");
    EXPECT_EQ(proposed, L"Bump02");

    auto spectrum = make_demo_buffer(DemoBufferSpec{});
    {
        Answers answers;
        s.ExportProcessorData(folder.wstring(), L"Exporting", spectrum.get(), L"Bump");
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0], "entry Enter the name.|Bump02");
        EXPECT_FALSE(std::filesystem::exists(folder / "Bump02"));
    }
    {
        Answers answers;
        answers.typed = {L"a?b", L"Bump01", L"Bump02"};
        s.ExportProcessorData(folder.wstring(), L"Exporting", spectrum.get(), L"Bump");
        ASSERT_EQ(answers.seen.size(), 5u);
        EXPECT_EQ(answers.seen[1], "box Error|Invalid name.");
        EXPECT_EQ(answers.seen[3].rfind("box Error|", 0), 0u);
        EXPECT_TRUE(std::filesystem::is_directory(folder / "Bump02"));
        EXPECT_EQ(std::string(spectrum->GetNode().name), "Bump02");
    }
    // A null buffer and a folder that cannot be made export nothing.
    Answers none;
    s.ExportProcessorData(folder.wstring(), L"Exporting", nullptr, L"Bump");
    std::ofstream(folder / "file") << "x";
    s.ExportProcessorData((folder / "file" / "sub").wstring(), L"Exporting", spectrum.get(), L"Bump");
    for (const std::string& seen : none.seen) EXPECT_EQ(seen.rfind("entry", 0), std::string::npos) << seen;
}

// The measuring keys: entered and left once each, on the screen's own bar.
TEST_F(ModulScreenTest, MeasuringKeysAreEnteredAndLeftOnce) {
    UseDemo();
    DemoModulScreen& s = Module();
    s.Activate();
    EXPECT_EQ(screen_bar().record(9).catalogueText, &k2210::menu_texts().MainScreen);
    EXPECT_TRUE(screen_bar().record(9).enabled);
    s.EnterMeasKeys();
    s.EnterMeasKeys();
    // The screen's own bar stays the one shown, one page, refilled by the screen.
    EXPECT_FALSE(dialog_bar_active());
    EXPECT_EQ(screen_bar().page_count(), 1);
    EXPECT_TRUE(screen_bar().record(9).enabled);
    s.LeaveMeasKeys();
    EXPECT_FALSE(s.measKeysActive);
    s.LeaveMeasKeys();
    EXPECT_FALSE(dialog_bar_active());
    // No measurement popup: nothing to close, no keys of it.
    EXPECT_FALSE(s.CloseMeasPopup());
    EXPECT_FALSE(s.CloseMeasPopupAndContinue());
    EXPECT_FALSE(s.FillKeysForMeasPopup());
}

// The engine's measurement popup on the key panel: Continue and Stop keys,
// the others off; Enter closes the popup.
TEST_F(ModulScreenTest, MeasurementPopupKeysOnTheKeyPanel) {
    UseDemo();
    DemoModulScreen& s = Module(true);
    MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Create(&s.statusBar, {}, false, false);
    ASSERT_NE(utils, nullptr);
    EXPECT_FALSE(s.FillKeysForMeasPopup());
    s.SetMeasPopupText(L"Put the sensor on");
    ASSERT_TRUE(utils->HasPopup());
    ASSERT_TRUE(s.FillKeysForMeasPopup());
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    EXPECT_EQ(keys.GetKeyText(0), k2210::buttons_texts().Continue);
    EXPECT_EQ(keys.GetCommand(15), &s.closePopupCommand);
    EXPECT_EQ(keys.GetCommand(10), &s.ftBackKey);
    EXPECT_FALSE(keys.IsKeyEnabled(KeyboardPanelKeys::kVirtualKeys[5]));
    EXPECT_TRUE(s.CloseMeasPopup());
    EXPECT_FALSE(utils->HasPopup());
    EXPECT_FALSE(s.CloseMeasPopup());
    MeasEngineGuiUtils::Delete();
}

// With the key panel the measuring keys are a new empty layout over the screen's, taken away again.
TEST_F(ModulScreenTest, MeasuringKeysOnTheKeyPanel) {
    UseDemo();
    DemoModulScreen& s = Module(true);
    ASSERT_TRUE(key_panel_shown());
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const std::size_t depth = keys.stack_depth();
    keys.SetKey(15, nullptr, true, nullptr, &s.ftOkKey);
    s.EnterMeasKeys();
    EXPECT_EQ(keys.stack_depth(), depth + 1);
    EXPECT_FALSE(keys.IsKeySet(15));
    EXPECT_FALSE(dialog_bar_active());
    s.LeaveMeasKeys();
    EXPECT_EQ(keys.stack_depth(), depth);
    EXPECT_EQ(keys.GetCommand(15), &s.ftOkKey);
}

// The module's own sensors swapped in for the first channels and the
// instrument's put back; a restore without a save changes nothing.
TEST_F(ModulScreenTest, BoardRecordsAreKeptAndRestored) {
    UseDemo();
    DemoModulScreen& s = Module();
    k2210::Sensor own[2];
    own[0].sensitivity = 7.0f;
    own[1].sensitivity = 8.0f;
    k2210::Sensor back[2];
    s.RestoreBoardRecords(back, 2);
    EXPECT_EQ(back[0].sensitivity, k2210::Sensor{}.sensitivity);

    s.SaveBoardRecords(own, 2);
    EXPECT_EQ(s.savedSensors.size(), 2u);
    EXPECT_EQ(instrument().GetSensor(0)->sensitivity, 7.0f);
    EXPECT_EQ(instrument().GetSensor(1)->sensitivity, 8.0f);
    EXPECT_EQ(instrument().GetSensor(2)->sensitivity, 100.0f);
    instrument().SetSensor(1, &own[0]);
    s.RestoreBoardRecords(back, 2);
    EXPECT_EQ(back[0].sensitivity, 7.0f);
    EXPECT_EQ(back[1].sensitivity, 7.0f);
    EXPECT_EQ(instrument().GetSensor(0)->sensitivity, 100.0f);
    EXPECT_EQ(instrument().GetSensor(1)->sensitivity, 100.0f);
    EXPECT_TRUE(s.savedSensors.empty());
}

// The volume text and the limits of the level keys.
TEST_F(ModulScreenTest, VolumeTextAndLimits) {
    UseDemo();
    DemoModulScreen& s = Module();
    struct Case {
        int level;
        bool clipping, down, up;
        const wchar_t* text;
    };
    for (const Case& c : {Case{0, false, true, true, L"50"}, Case{-50, false, false, true, L"0"},
                          Case{-49, false, true, true, L"1"}, Case{100, false, true, false, L"150"},
                          Case{99, true, true, true, L"overload"}}) {
        audio_volume().SetLevel(c.level);
        audio_volume().SetClipping(c.clipping);
        EXPECT_EQ(s.CanVolumeDown(), c.down) << c.level;
        EXPECT_EQ(s.CanVolumeUp(), c.up) << c.level;
        EXPECT_EQ(s.VolumeText(), CString(ScreenModul::kSoundSymbol) + L" " + c.text) << c.level;
    }
    // The level keys of the screen act on the same output and stop at its bounds.
    audio_volume().SetLevel(100);
    s.VolumeUp();
    EXPECT_EQ(audio_volume().Level(), 100);
    audio_volume().SetLevel(-50);
    s.VolumeDown();
    EXPECT_EQ(audio_volume().Level(), -50);
}

// An invalid tacho pulses-per-rotation value keeps a measurement from starting, with its box.
TEST_F(ModulScreenTest, BoardsReadyNeedsAValidTachoPulsesPerRotation) {
    UseDemo();
    DemoModulScreen& s = Module();
    EXPECT_TRUE(s.CheckBoardsReady());
    instrument().boards[0].measPlace.tacho.pulsesPerRotation = 1.5;
    Answers answers;
    EXPECT_FALSE(s.CheckBoardsReady());
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0], "box Error|Tacho pulses per rotation invalid value.");
}

}  // namespace

namespace {

// The sensors of an opened project: a channel no project used before is
// always announced, even with the instrument's own sensor; then matching ones
// change nothing and show nothing; a differing one is shown in the "Used
// sensor" box and taken over; a DC input without a name matches within its
// tolerance; a proximity probe brings its gap input along.
TEST_F(ModulScreenTest, ProjectSensorsAreComparedShownAndTakenOver) {
    UseDemo();
    DemoModulScreen& s = Module();
    ProjectSensors project;
    project.boards.push_back(instrument().boards[0].measPlace);
    project.acChannels = {0, 1};
    {
        Answers answers;
        s.CheckProjectSensors(project);
        EXPECT_TRUE(project.changed);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].rfind("box Used sensors|", 0), 0u) << answers.seen[0];
        EXPECT_TRUE(instrument().boards[0].acInUse[0] && instrument().boards[0].acInUse[1]);
        EXPECT_FALSE(instrument().boards[0].acInUse[2]);
    }
    {
        Answers answers;
        s.CheckProjectSensors(project);
        EXPECT_FALSE(project.changed);
        EXPECT_TRUE(answers.seen.empty());
    }
    // The DC input within 10 %: announced as new once, then the same.
    project.dcInputs = {0};
    project.boards[0].dcSensors[0].sensitivity = instrument().boards[0].measPlace.dcSensors[0].sensitivity * 1.05f;
    {
        Answers answers;
        s.CheckProjectSensors(project);
        EXPECT_TRUE(project.changed);
        EXPECT_EQ(answers.seen.size(), 1u);
    }
    s.CheckProjectSensors(project);
    EXPECT_FALSE(project.changed);

    // A named sensor of the project on channel 2 (index 1).
    k2210::Sensor& named = project.boards[0].sensors[1];
    named.SetName("Motor NDE");
    named.sensitivity = 10.0f;
    {
        Answers answers;
        s.CheckProjectSensors(project);
        EXPECT_TRUE(project.changed);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].rfind("box Used sensors|", 0), 0u) << answers.seen[0];
        EXPECT_NE(answers.seen[0].find("Motor NDE on AC 2: "), std::string::npos) << answers.seen[0];
    }
    EXPECT_EQ(std::string(instrument().GetSensor(1)->name), "Motor NDE");
    EXPECT_EQ(instrument().GetSensor(1)->sensitivity, 10.0f);
    // Taken over: the next check finds everything equal.
    s.CheckProjectSensors(project);
    EXPECT_FALSE(project.changed);

    // A proximity probe on channel 1 with its gap on DC input 3.
    ProjectSensors probe;
    probe.boards.push_back(instrument().boards[0].measPlace);
    probe.boards[0].sensors[0].unit = k2210::units::Um;
    probe.boards[0].sensors[0].gapChannel = 2;
    probe.acChannels = {0};
    {
        Answers answers;
        s.CheckProjectSensors(probe);
        EXPECT_TRUE(probe.changed);
        EXPECT_EQ(probe.dcInputs, std::set<int>{2});
        ASSERT_EQ(answers.seen.size(), 1u);
    }
    EXPECT_EQ(instrument().GetSensor(0)->unit, k2210::units::Um);
}

}  // namespace

namespace {

// Notes the record start box (caption and the labels of its three buttons) and answers it.
class StartBoxAnswer : public CWnd {
public:
    explicit StartBoxAnswer(unsigned answer) : answer_(answer) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }
    std::string seen;

protected:
    void OnTimer(UINT_PTR) override {
        auto* box = dynamic_cast<CMsgDlg*>(CWnd::GetFocus());
        if (box == nullptr) return;
        const auto label = [](const CString* l) { return l ? U(*l) : std::string("-"); };
        seen = U(box->caption()) + "|" + label(box->leftLabel) + "|" + label(box->rightLabel) + "|" +
               label(box->fifthLabel);
        box->EndModal(static_cast<int>(answer_));
    }

private:
    unsigned answer_;
};

// A record played part way starts as the global setting says, or goes on when
// the run continues; a record at its beginning is left alone.
TEST_F(ModulScreenTest, PartPlayedRecordStartsAsTheSettingSays) {
    std::shared_ptr<RecordFile> record = PlayRecord();
    DemoModulScreen& s = Module();
    instrument_globals().recPlayStart = RecordFile::kFromBeginning;
    record->SetStartMode(RecordFile::kFromLastStart);
    s.CheckBoardsBeforeStart(false);
    EXPECT_EQ(record->StartMode(), RecordFile::kFromLastStart);  // at its beginning

    record->SetPosition(10);
    ASSERT_FALSE(record->IsAtStart());
    s.CheckBoardsBeforeStart(false);
    EXPECT_EQ(record->StartMode(), RecordFile::kFromBeginning);
    s.CheckBoardsBeforeStart(true);
    EXPECT_EQ(record->StartMode(), RecordFile::kContinue);
    instrument_globals().recPlayStart = 7;  // out of range: go on
    s.CheckBoardsBeforeStart(false);
    EXPECT_EQ(record->StartMode(), RecordFile::kContinue);

    // "ask": the box offers again, begin and continue; again plays from the last start, begin
    // from the beginning, as the stored values 2 and 1 of the setting do.
    instrument_globals().recPlayStart = 3;
    for (const auto& [answer, mode] : {std::pair{msg_flags::kCustomLeft, RecordFile::kFromLastStart},
                                       std::pair{msg_flags::kCustomRight, RecordFile::kFromBeginning},
                                       std::pair{msg_flags::kCustomFifth, RecordFile::kContinue}}) {
        SCOPED_TRACE(answer);
        record->SetStartMode(-1);
        StartBoxAnswer box(answer);
        s.CheckBoardsBeforeStart(false);
        EXPECT_EQ(box.seen, "Record Analysis Start|again|begin|continue");
        EXPECT_EQ(record->StartMode(), mode);
    }
    others.clear();
    instrument().boards.clear();
    record->Close();
}

}  // namespace

namespace {

// An enabled "online.cfg" serves the module's runs: the run's end of
// initialisation makes the online side with one cell per measurement and its
// ports open; it stays after the run until the next one.
TEST_F(ModulScreenTest, EnabledOnlineConfigurationServesTheRun) {
    UseDemo();
    std::filesystem::create_directories(std::filesystem::path(host::native_path(app_paths().data_dir)));
    std::ofstream(host::native_path(online_cfg_path()))
        << "[Queue]\nuse queue=2\n[Server]\nport 1=0\nport 2=0\n[Regulator]\nall readings=1\n";
    DemoModulScreen& s = Module();
    s.definitions.push_back(k2210::make_spectrum_definition(400, 1600.0f, 0));
    Press(VK_RETURN);
    ASSERT_NE(s.engine, nullptr);
    ASSERT_NE(s.online, nullptr);
    EXPECT_EQ(s.online->Cells().size(), 1u);
    EXPECT_NE(s.online->FirstPort(), 0);
    Press(VK_ESCAPE);
    EXPECT_EQ(s.engine, nullptr);
    EXPECT_NE(s.online, nullptr);
}

}  // namespace
