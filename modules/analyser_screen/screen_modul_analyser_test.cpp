// The analyser screen offscreen: its project list per mode (the list file's
// order, the level note, "locked"), the tree level with its captions and
// channel counts, closing a project with and without a change (the data
// disk's marker), a manual-entry set that builds no engine, a run on the demo
// board started by START and stopped by Back, and the route's ALL or EMPTY
// question.
#include "modules/analyser_screen/screen_modul_analyser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_wnd.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "modules/analyser_screen/route_preview_wnd_test_util.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/screens/screen_test_util.h"
#include "platform/base/logger.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "project/analyser/project_analyser.h"
#include "project/workspace/workspace_test_util.h"
#include "services/ui/user_dialogs_test_util.h"

namespace {

namespace ht = host::ui::testing;
namespace fs = std::filesystem;
using screen_testing::ScreenTest;

using screen_analyser_testing::U;

// Answers the boxes and entries of a run in order: a box is noted and gets the
// button of `flags` (Enter when none is left), an entry gets the next typed
// text (none left: cancelled).
class Answers : public screen_analyser_testing::FocusAnswerer {
public:
    std::vector<CString> typed;
    std::vector<unsigned> flags;     // the buttons to answer the boxes with (none left: Enter)
    std::vector<std::string> seen;  // "box <text>|<caption>", "entry <prompt>"

private:
    bool Handle(CWnd* w) override {
        if (auto* box = dynamic_cast<CMsgDlg*>(w)) {
            seen.push_back("box " + U(box->text_label().text()) + (box->caption_label().text().IsEmpty() ? "" : "|" + U(box->caption_label().text())));
            UINT k = VK_RETURN;
            if (!flags.empty()) {
                for (const auto& [vk, flag] : box->key_map())
                    if (flag == flags.front()) k = static_cast<UINT>(vk);
                flags.erase(flags.begin());
            }
            ht::key(k);
            return true;
        }
        if (auto* entry = dynamic_cast<CTextEditDlg*>(w)) {
            if (!entry->in_modal_loop()) return true;
            seen.push_back("entry " + U(entry->prompt));
            if (typed.empty()) {
                ht::key(VK_ESCAPE);
            } else {
                entry->edit.SetWindowText(typed.front());
                typed.erase(typed.begin());
                ht::key(VK_RETURN);
            }
            return true;
        }
        return false;
    }
};

class AnalyserScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        table_.Save();
        setenv("K2_SHM_NAMESPACE", ("k2anal" + std::to_string(getpid())).c_str(), 1);
        init_paths(P(L"work"));
        fs::create_directories(N("log"));
        main_log().Open(CString(P(L"log/screen.log").c_str()), 100000, 1, 0, "screen");
        saved_ = instrument_globals();
        instrument_globals().unitsType = 0;
        instrument_globals().askSaveData = false;
        instrument_globals().virtualUseWindow = true;
        Instrument& t = instrument();
        t.InitCnt(1, 1);
        t.InitChannelsCnt(4, 4);
        for (int c = 0; c < 4; ++c) {
            k2210::Sensor& s = t.boards[0].measPlace.sensors[c];
            s.unit = k2210::units::MmPerS;
            s.sensitivity = 100.0f;
            s.icp = 0;
        }
        t.boards[0].runMode = 0;
        t.boards[0].measPlace.trigger.trigMode = 0;
        t.boards[0].measPlace.tacho.pulsesPerRotation = 1.0;
        ScreenModulAnalyser::AlwaysContinue() = false;
    }
    void TearDown() override {
        others.clear();
        analyser_.reset();
        screen.reset();
        k2210::run_start_time().Clear();
        k2210::live_trend_window() = k2210::LiveTrendWindow{};
        unsetenv("K2_SHM_NAMESPACE");
        instrument().boards.clear();
        table_.Restore();
        instrument_globals() = saved_;
        main_log().Close();
        ScreenTest::TearDown();
    }
    // The screen of module `id`, activated on a 1280 x 800 host.
    ScreenModulAnalyser& Open(int id, const CString& argument = CString()) {
        StartHost(2, 1280, 800, false);
        instrument().currentModuleId = id;
        analyser_ = std::make_unique<ScreenModulAnalyser>();
        analyser_->openArgument = argument;
        analyser_->engineMaker = [] {
            auto e = std::make_unique<MeasEngine>();
            e->SetCoefFolder(engine_testing::coef_folder());
            return e;
        };
        analyser_->CreateWindowIn(main_.get());
        analyser_->AfterCreate();
        analyser_->RefreshKeys();
        ht::run_until_idle();
        return *analyser_;
    }
    static std::vector<std::string> Rows(const MySelectDlg& panel) {
        std::vector<std::string> rows;
        for (int i = 0; i < panel.GetCount(); ++i) rows.push_back(U(panel.GetCellText(i)));
        return rows;
    }
    static void MakeProject(const std::wstring& parent, const std::wstring& name, k2210::CellKind kind) {
        k2210::CellRecord root = k2210::CellRecord::Default();
        if (kind == k2210::MeasPlace) k2210::MakeDefaultPlaceCell(root);
        root.payload.kind = kind;
        root.SetName(host::to_utf8(name).c_str(), 65001);
        ASSERT_EQ(k2210::create_analyser_project(parent, name, root), k2210::NoError);
    }
    // A one-set project whose measurements are the given definitions.
    static void MakeSetProject(const std::wstring& parent, const std::wstring& name,
                               const std::vector<k2210::DataCellTypeParam>& definitions) {
        k2210::ProjectAnalyser p;
        k2210::CellRecord root = k2210::CellRecord::Default();
        k2210::MakeDefaultPlaceCell(root);
        root.SetName("Set", 65001);
        p.NewEmpty(root);
        p.parentFolder = parent;
        p.name = name;
        int n = 0;
        for (const k2210::DataCellTypeParam& d : definitions) {
            k2210::CellRecord* added = nullptr;
            p.AddItem(p.Root()->id, 0, ("M" + std::to_string(++n)).c_str(), true, &added);
            ASSERT_NE(added, nullptr);
            k2210::CellRecord copy(*added);
            copy.payload.measurement.definition = d;
            p.UpdateItem(copy, true);
        }
        k2210::create_dir_tree(p.ProjectFolder());
        ASSERT_EQ(p.SaveTo(parent, name), k2210::NoError);
    }
    std::string LogText() const {
        main_log().CloseFileKeepState();
        std::string all;
        for (const auto& e : fs::directory_iterator(N("log"))) {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            all += s.str();
        }
        return all;
    }
    void UseDemo() {
        fs::create_directories(fs::path(demo_dir()));
        std::ofstream(fs::path(demo_dir()) / "demo.txt") << "1000 25 1\n";
        instrument().boards[0].SetDemo(L"demo.txt");
    }

    std::unique_ptr<ScreenModulAnalyser> analyser_;
    board_table_testing::SavedBoardTable table_;
    InstrumentGlobals saved_;
};

// The list file's names come first in its order (a deleted one dropped), the
// others follow sorted; an analyser root of kind 0 reads "L2", a locked one
// "L2, locked"; the panel's caption and keys are the mode's.
TEST_F(AnalyserScreenTest, ProjectListFollowsTheListFileAndNotesLevelsAndLocks) {
    const std::wstring dir = app_paths().analyser_projects_dir;
    MakeProject(dir, L"B", k2210::Machine);
    MakeProject(dir, L"A", k2210::MeasPlace);
    MakeProject(dir, L"C", k2210::Root);
    std::ofstream(N("work/data/QM7analyser/A/lock")).put('x');
    fs::create_directories(N("work/data/Sort"));
    std::ofstream(N("work/data/Sort/analyzer.txt")) << "C\nGone\nB\n";

    ScreenModulAnalyser& s = Open(1);
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kProjectList));
    EXPECT_TRUE(s.m_isAnalyzer);
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(U(s.listPanel->Row(0)->note), "L2");
    EXPECT_EQ(U(s.listPanel->Row(1)->note), "L1");
    EXPECT_EQ(U(s.listPanel->Row(2)->note), "S, locked");
    EXPECT_EQ(U(s.listPanel->options.title), "Project List");
    EXPECT_EQ(U(s.listPanel->options.key6Caption), "Project");
    EXPECT_EQ(U(s.listPanel->options.cancelCaption), "Main\nScreen");
    EXPECT_EQ(U(s.ProjectListFile()), host::to_utf8(k2210::join_path3(app_paths().data_dir, L"Sort", L"analyzer.txt")));

    // Sorting forgets the user's order, and is then not offered.
    EXPECT_TRUE(s.CanSortProjects());
    s.SortProjectsAlphabetically();
    ASSERT_TRUE(s.listPanel);
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(s.CanSortProjects());
    EXPECT_FALSE(fs::exists(N("work/data/Sort/analyzer.txt")));
}

// Each mode reads its own folder and list file: octave "sound.txt" with "Set List".
TEST_F(AnalyserScreenTest, OctaveModeReadsSoundTxt) {
    MakeProject(app_paths().octave_projects_dir, L"O1", k2210::MeasPlace);
    ScreenModulAnalyser& s = Open(9);
    EXPECT_TRUE(s.m_isOctave);
    EXPECT_EQ(s.m_dataDir, app_paths().octave_projects_dir);
    EXPECT_EQ(s.m_diskFolder, L"QM7octave");
    ASSERT_TRUE(s.listPanel);
    EXPECT_EQ(Rows(*s.listPanel), std::vector<std::string>{"O1"});
    EXPECT_EQ(U(s.listPanel->options.title), "Set List");
    EXPECT_TRUE(U(s.ProjectListFile()).ends_with("sound.txt"));
    // No note outside analyzer mode.
    EXPECT_EQ(U(s.listPanel->Row(0)->note), "");
}

// A project named beyond ASCII is listed like any other (its path once stopped the listing
// with an exception out of the screen).
TEST_F(AnalyserScreenTest, ANameBeyondAsciiIsListed) {
    MakeProject(app_paths().analyser_projects_dir, L"Pumpe \u00e4\u00f6\u20ac \U0001F600", k2210::MeasPlace);
    ScreenModulAnalyser& s = Open(1);
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kProjectList));
    EXPECT_EQ(Rows(*s.listPanel), std::vector<std::string>{"Pumpe \u00e4\u00f6\u20ac \U0001F600"});
}

// An empty module folder lists nothing but keeps its caption and keys.
TEST_F(AnalyserScreenTest, EmptyFolderGivesAnEmptyList) {
    ScreenModulAnalyser& s = Open(2);
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kProjectList));
    EXPECT_EQ(s.listPanel->GetCount(), 0);
    EXPECT_EQ(U(s.listPanel->options.title), "Route List");
    EXPECT_EQ(U(s.listPanel->options.cancelCaption), "Main\nScreen");
}

// A route project opened by the launcher's argument shows its machines, then
// its points with the channel count and "START"; closing it unchanged leaves
// the data disk alone, a saved change marks it there with "script.qm7".
TEST_F(AnalyserScreenTest, RouteTreeLevelsAndTheDiskMarkOnClosing) {
    const std::wstring dir = app_paths().route_projects_dir;
    const analyser_project_testing::SmallTree tree = workspace_testing::save_small_tree(dir, L"R1");
    ScreenModulAnalyser& s = Open(2, L"R1");
    ASSERT_NE(s.m_workspace.GetTreeProject(), nullptr);
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kTreeLevel));
    EXPECT_EQ(U(s.listPanel->options.title), "Machine List");
    EXPECT_EQ(U(s.listPanel->options.cancelCaption), "Close\nProject");
    EXPECT_EQ(Rows(*s.listPanel), std::vector<std::string>{"Machine"});

    ASSERT_NE(s.m_workspace.EnterItem(tree.machine), nullptr);
    ASSERT_TRUE(s.ShowTreeLevel());
    EXPECT_EQ(U(s.listPanel->options.title), "Point List");
    EXPECT_EQ(U(s.listPanel->options.okCaption), "START");
    EXPECT_EQ(U(s.listPanel->options.customFirstCaption), "START");
    EXPECT_EQ(U(s.listPanel->options.cancelCaption), "Back");
    ASSERT_EQ(s.listPanel->GetCount(), 1);
    EXPECT_EQ(U(s.listPanel->Row(0)->rightText), "1ch");
    EXPECT_NE(s.m_routePreview, nullptr);
    EXPECT_NE(s.m_galery, nullptr);

    const std::wstring marker = k2210::join_path3(app_paths().data_disk_fallback_dir, L"QM7route", L"R1");
    ASSERT_TRUE(s.CloseProject(false, 0, false));
    EXPECT_FALSE(fs::exists(fs::path(marker)));
    EXPECT_EQ(s.m_routePreview, nullptr);
    EXPECT_EQ(s.m_galeryPicture, 1);

    ASSERT_TRUE(s.OpenProject(L"R1"));
    ASSERT_NE(s.m_workspace.EnterItem(tree.machine), nullptr);
    k2210::AnalyzerWorkspace::ErrorList errors;
    ASSERT_TRUE(s.m_workspace.RenameItem(tree.place, L"Pump", errors));
    ASSERT_TRUE(s.CloseProject(false, 0, false));
    EXPECT_TRUE(fs::exists(fs::path(k2210::join_path(marker, L"script.qm7"))));
}

// A set of manual-entry values builds no engine: "Enter value" is asked, "abc"
// is refused with "invalid value" and "12.5" is taken.
TEST_F(AnalyserScreenTest, ManualEntrySetAsksAndRefusesANonNumber) {
    k2210::DataCellTypeParam manual = k2210::make_definition(1);
    manual.subtype = k2210::kSubtypeManualEntry;
    ASSERT_TRUE(manual.IsManualEntry());
    UseDemo();
    MakeSetProject(app_paths().analyser_projects_dir, L"Manual", {manual});
    ScreenModulAnalyser& s = Open(1, L"Manual");
    ASSERT_NE(s.m_workspace.GetActualSet(), nullptr);
    ASSERT_NE(s.m_graphWnd, nullptr);

    Answers answers;
    answers.typed = {L"abc", L"inf", L"12.5"};
    s.StartMeasurement(false);
    EXPECT_EQ(s.engine, nullptr);
    ASSERT_GE(answers.seen.size(), 5u) << answers.seen.front();
    EXPECT_EQ(answers.seen[0].rfind("entry Enter value", 0), 0u) << answers.seen[0];
    EXPECT_EQ(answers.seen[1], "box invalid value");
    EXPECT_EQ(answers.seen[3], "box invalid value");  // not finite
    auto* b = dynamic_cast<k2210::DataBufferStatic*>(s.m_workspace.GetSetCells()->front());
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->HasValue());
    EXPECT_DOUBLE_EQ(b->GetValue(0), 12.5);
    EXPECT_NE(LogText().find("Starting meas"), std::string::npos);
}

// START on the demo board runs the set's spectrum; Back stops it and the
// end of the run is logged.
TEST_F(AnalyserScreenTest, DemoRunStartsByOkAndStopsByBack) {
    UseDemo();
    MakeSetProject(app_paths().analyser_projects_dir, L"Demo", {k2210::make_spectrum_definition(400, 1600.0f, 0)});
    ScreenModulAnalyser& s = Open(1, L"Demo");
    ASSERT_NE(s.m_graphWnd, nullptr);
    Answers answers;
    Press(VK_RETURN);  // START
    ASSERT_NE(s.engine, nullptr) << (answers.seen.empty() ? "" : answers.seen.front());
    EXPECT_TRUE(s.IsMeasuring());
    EXPECT_TRUE(s.engine->IsRunning());
    // A second start while measuring does nothing.
    MeasEngine* running = s.engine.get();
    s.StartMeasurement(false);
    EXPECT_EQ(s.engine.get(), running);

    Press(VK_ESCAPE);  // STOP
    for (int i = 0; i < 200 && s.engine; ++i) {
        ht::advance(125);
        ht::run_until_idle();
        usleep(5000);
    }
    EXPECT_EQ(s.engine, nullptr);
    const std::string log = LogText();
    EXPECT_NE(log.find("Starting meas"), std::string::npos);
    EXPECT_NE(log.find("Meas stopped"), std::string::npos);
}

// In route mode a set with a filled and an empty measurement asks ALL or
// EMPTY; EMPTY keeps the filled value.
TEST_F(AnalyserScreenTest, RouteAsksAllOrEmptyAndEmptyKeepsTheFilledValue) {
    k2210::DataCellTypeParam manual = k2210::make_definition(1);
    manual.subtype = k2210::kSubtypeManualEntry;
    UseDemo();
    MakeSetProject(app_paths().route_projects_dir, L"Route", {manual, manual});
    ScreenModulAnalyser& s = Open(2, L"Route");
    ASSERT_NE(s.m_graphWnd, nullptr);
    auto* first = dynamic_cast<k2210::DataBufferStatic*>(s.m_workspace.GetSetCells()->at(0));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(workspace_testing::put_reading(first, 132000000000000000ull, 7.0));

    Answers answers;
    answers.flags = {msg_flags::kContinue, msg_flags::kMeasureEmpty};
    answers.typed = {L"3"};
    s.StartMeasurement(false);
    EXPECT_TRUE(s.m_measureEmptyOnly);
    bool asked = false;
    for (const std::string& q : answers.seen) asked = asked || q == "box Meassure ALL or EMPTY measurements only?";
    EXPECT_TRUE(asked);
    EXPECT_DOUBLE_EQ(first->GetValue(0), 7.0);
    auto* second = dynamic_cast<k2210::DataBufferStatic*>(s.m_workspace.GetSetCells()->at(1));
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(second->GetValue(0), 3.0);
}

// "Always Continue" on a route point that holds data: the next start does
// not ask again. With "route save" an overload record shows "overload"
// before the set is saved.
TEST_F(AnalyserScreenTest, AlwaysContinueAndTheRouteResultsCheck) {
    k2210::DataCellTypeParam manual = k2210::make_definition(1);
    manual.subtype = k2210::kSubtypeManualEntry;
    UseDemo();
    instrument_globals().routeSave = true;
    MakeSetProject(app_paths().route_projects_dir, L"Route", {manual});
    ScreenModulAnalyser& s = Open(2, L"Route");
    auto* b = dynamic_cast<k2210::DataBufferStatic*>(s.m_workspace.GetSetCells()->at(0));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(workspace_testing::put_reading(b, 132000000000000000ull, 7.0));

    Answers answers;
    answers.flags = {msg_flags::kAlwaysContinue};
    answers.typed = {L"4", L"5"};
    s.StartMeasurement(false);
    EXPECT_TRUE(ScreenModulAnalyser::AlwaysContinue());
    ASSERT_FALSE(answers.seen.empty());
    EXPECT_EQ(answers.seen[0], "box Meas point already contains data");
    const std::size_t asked = answers.seen.size();
    s.StartMeasurement(false);
    for (std::size_t i = asked; i < answers.seen.size(); ++i)
        EXPECT_NE(answers.seen[i], "box Meas point already contains data");
    EXPECT_DOUBLE_EQ(b->GetValue(0), 5.0);

    answers.seen.clear();
    b->GetHeader().SetStatus(0x10);
    s.CheckRouteResults();
    EXPECT_EQ(answers.seen, std::vector<std::string>{"box overload"});
}

// A run on the demo board's 25 Hz sine of 1 V RMS (10 mm/s at 100 mV per
// mm/s): the overall RMS velocity reads 10 mm/s within 1 %, the spectrum of
// channel 1 (400 lines to 200 Hz) peaks at 25 Hz; the end of the run keeps both.
TEST_F(AnalyserScreenTest, DemoRunMeasuresTheOverallAndTheSpectrumPeak) {
    UseDemo();
    MakeSetProject(app_paths().analyser_projects_dir, L"Values",
                   {k2210::make_overall_definition(0), k2210::make_spectrum_definition(400, 200.0f, 0)});
    ScreenModulAnalyser& s = Open(1, L"Values");
    ASSERT_NE(s.m_graphWnd, nullptr);
    Answers answers;
    s.StartMeasurement(false);
    ASSERT_NE(s.engine, nullptr) << (answers.seen.empty() ? "" : answers.seen.front());
    k2210::DataBuffer* overall = s.m_workspace.GetSetCells()->at(0);
    k2210::DataBuffer* spectrum = s.m_workspace.GetSetCells()->at(1);
    for (int i = 0; i < 600 && !(overall->HasValue() && spectrum->HasValue()); ++i) {
        ht::advance(125);
        usleep(10000);
    }
    s.RequestStop();
    for (int i = 0; i < 400 && s.engine; ++i) {
        ht::advance(125);
        usleep(5000);
    }
    EXPECT_EQ(s.engine, nullptr);
    ASSERT_TRUE(overall->HasValue());
    ASSERT_TRUE(spectrum->HasValue());
    auto* value = dynamic_cast<k2210::DataBufferStatic*>(overall);
    ASSERT_NE(value, nullptr);
    EXPECT_NEAR(value->GetValue(0), 10.0, 0.1);
    std::lock_guard lock(spectrum->GetLock());
    const double* lines = spectrum->GetData();
    ASSERT_NE(lines, nullptr);
    int peak = 0;
    for (int i = 1; i < 400; ++i)
        if (lines[i] > lines[peak]) peak = i;
    EXPECT_NEAR(peak * spectrum->GetAbscissaStep(), 25.0, spectrum->GetAbscissaStep());
}

}  // namespace

namespace {

// Clear Data of an open set asks "Clear <title>?", and Yes empties the set's
// measurements in place: the graph's buffer stays the same object, the value
// and the saved data go, and the project no longer holds data.
TEST_F(AnalyserScreenTest, ClearDataOfTheOpenSetEmptiesItsBuffersInPlace) {
    k2210::DataCellTypeParam manual = k2210::make_definition(1);
    manual.subtype = k2210::kSubtypeManualEntry;
    UseDemo();
    MakeSetProject(app_paths().analyser_projects_dir, L"Manual", {manual});
    ScreenModulAnalyser& s = Open(1, L"Manual");
    ASSERT_NE(s.m_graphWnd, nullptr);
    Answers answers;
    answers.typed = {L"12.5"};
    s.StartMeasurement(false);
    k2210::DataBuffer* cell = s.m_workspace.GetSetCells()->front();
    ASSERT_TRUE(cell->HasValue());
    ASSERT_TRUE(s.m_workspace.SaveSet());
    k2210::ProjectAnalyser* tree = s.m_workspace.GetTreeProject();
    ASSERT_TRUE(tree->HasData(cell->GetCellNumber(), true));

    auto clear_row = [&s]() -> std::string {
        if (!s.OpenSidePanel1() || !s.sideDialog) return "no menu";
        std::string row = "absent";
        for (int i = 0; i < s.sideDialog->GetCount(); ++i)
            if (U(s.sideDialog->GetCellText(i)) == "Clear Data")
                row = s.sideDialog->IsCellSelectable(i) ? "on" : "off";
        s.CloseSidePanel(false);
        return row;
    };
    EXPECT_EQ(clear_row(), "on");

    // No keeps everything.
    answers.seen.clear();
    answers.flags = {msg_flags::kNo};
    ASSERT_TRUE(screen_testing::choose_menu_row_id(s, 0, 30));
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0], "box |Clear " + U(s.m_workspace.GetActualTitle()) + "?");
    EXPECT_TRUE(cell->HasValue());

    answers.seen.clear();
    answers.flags = {msg_flags::kYes};
    ASSERT_TRUE(screen_testing::choose_menu_row_id(s, 0, 30));
    ASSERT_EQ(answers.seen.size(), 1u) << answers.seen.back();  // no error box
    ASSERT_EQ(s.m_workspace.GetSetCells()->front(), cell);
    EXPECT_FALSE(cell->HasValue());
    EXPECT_EQ(cell->GetRecordCount(), 0);
    EXPECT_FALSE(s.m_workspace.IsSetModified());  // nothing left to save
    EXPECT_FALSE(tree->HasData(cell->GetCellNumber(), true));
    EXPECT_FALSE(s.m_workspace.SetHasData(true));
    ASSERT_NE(s.m_graphWnd, nullptr);
    s.m_graphWnd->RedrawWindow();
    ht::run_until_idle();
}

}  // namespace

namespace {

// A measurement the engine cannot set up names its failure in its empty graph
// ("No Data - Invalid channels setting") and asks "Error (Graph 1)"; "Run
// Meas" goes on and the active graph moves from the failed one to the first
// that measures; the next start begins without the old reason.
TEST_F(AnalyserScreenTest, ASetUpFailureNamesItsReasonInTheGraphAndTheActiveGraphMovesOn) {
    UseDemo();
    MakeSetProject(app_paths().analyser_projects_dir, L"Bad",
                   {k2210::make_spectrum_definition(400, 200.0f, 9), k2210::make_spectrum_definition(400, 200.0f, 0)});
    ScreenModulAnalyser& s = Open(1, L"Bad");
    ASSERT_NE(s.m_graphWnd, nullptr);
    ASSERT_EQ(s.m_graphWnd->GetActiveIndex(), 0);
    Answers answers;
    answers.flags = {msg_flags::kRunMeas};
    s.StartMeasurement(false);
    ASSERT_FALSE(answers.seen.empty());
    EXPECT_EQ(answers.seen[0], "box incorrect channels|Error (Graph 1)");
    const auto& graphs = s.m_graphWnd->OwnedGraphs();
    ASSERT_EQ(graphs.size(), 2u);
    EXPECT_EQ(U(graphs[0]->noDataDetail), "Invalid channels setting");
    EXPECT_TRUE(graphs[1]->noDataDetail.IsEmpty());
    ASSERT_NE(s.engine, nullptr);
    EXPECT_EQ(s.m_graphWnd->GetActiveIndex(), 1);
    // Drawn in the empty graph while the others measure.
    ht::run_until_idle();
    EXPECT_NE(ht::find_text(ht::texts(graphs[0].get()), L"No Data - Invalid channels setting"), nullptr);
    s.RequestStop();
    for (int i = 0; i < 400 && s.engine; ++i) {
        ht::advance(125);
        usleep(5000);
    }
    ASSERT_EQ(s.engine, nullptr);
}

// Renaming a project: the same name in other letters does nothing; a name the
// data disk already holds fails there, and the project keeps its old name here
// and on the disk while the dialog asks again; a free name moves both.
TEST_F(AnalyserScreenTest, RenamingAProjectMovesItHereAndOnTheDataDisk) {
    const std::wstring dir = app_paths().analyser_projects_dir;
    MakeProject(dir, L"Pump", k2210::Machine);
    ScreenModulAnalyser& s = Open(1);
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kProjectList));
    const fs::path local(host::native_path(dir));
    const fs::path disk(host::native_path(k2210::join_path(app_paths().data_disk_fallback_dir, L"QM7analyser")));
    {
        screen_analyser_testing::Answers answers;
        answers.typed = {L"PUMP"};
        s.RenameProject();
        ASSERT_EQ(answers.seen.size(), 1u);
        // The caption is the item label of the project's kind ("L1").
        EXPECT_EQ(answers.seen[0].substr(0, 14), "entry L1|Pump|") << answers.seen[0];
        EXPECT_TRUE(fs::exists(local / "Pump"));
    }
    fs::create_directories(disk / "Pump");
    fs::create_directories(disk / "Taken");
    {
        user_dialogs_testing::ScriptedDialogsScope diskBoxes;
        screen_analyser_testing::Answers answers;
        answers.typed = {L"Taken"};
        s.RenameProject();
        // The disk's failure is told, then the name is asked for again.
        EXPECT_EQ(diskBoxes->Messages().size(), 1u);
        ASSERT_EQ(answers.seen.size(), 2u);
        EXPECT_EQ(answers.seen[1].rfind("entry L1|Taken|", 0), 0u) << answers.seen[1];
        EXPECT_TRUE(fs::exists(local / "Pump"));
        EXPECT_FALSE(fs::exists(local / "Taken"));
        EXPECT_TRUE(fs::exists(disk / "Pump"));
    }
    {
        screen_analyser_testing::Answers answers;
        answers.typed = {L"Fan"};
        s.RenameProject();
        EXPECT_EQ(answers.seen.size(), 1u);
        EXPECT_TRUE(fs::exists(local / "Fan"));
        EXPECT_FALSE(fs::exists(local / "Pump"));
        EXPECT_TRUE(fs::exists(disk / "Fan"));
        EXPECT_FALSE(fs::exists(disk / "Pump"));
        ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kProjectList));
        EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Fan");
    }
}

// A typed name that is a path of its own ("../../evil", typed on a keyboard the entry's
// keys do not stand for) is refused with a box and asked again: the project stays, here and
// on the data disk, and nothing appears outside the projects' folder.
TEST_F(AnalyserScreenTest, RenamingRefusesATypedPath) {
    const std::wstring dir = app_paths().analyser_projects_dir;
    MakeProject(dir, L"Pump", k2210::Machine);
    ScreenModulAnalyser& s = Open(1);
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kProjectList));
    const fs::path local(host::native_path(dir));
    const fs::path disk(host::native_path(k2210::join_path(app_paths().data_disk_fallback_dir, L"QM7analyser")));
    fs::create_directories(disk / "Pump");
    for (const wchar_t* typed : {L"../../evil", L"sub/evil", L"a.b"}) {
        user_dialogs_testing::ScriptedDialogsScope diskBoxes;
        screen_analyser_testing::Answers answers;
        answers.typed = {typed};
        s.RenameProject();
        ASSERT_EQ(answers.seen.size(), 3u);
        EXPECT_EQ(answers.seen[1].rfind("box ", 0), 0u) << answers.seen[1];
        EXPECT_EQ(answers.seen[2].rfind("entry ", 0), 0u) << answers.seen[2];
        EXPECT_TRUE(fs::exists(local / "Pump"));
        EXPECT_TRUE(fs::exists(disk / "Pump"));
    }
    EXPECT_FALSE(fs::exists(local.parent_path().parent_path() / "evil"));
    EXPECT_FALSE(fs::exists(disk.parent_path().parent_path() / "evil"));
    EXPECT_FALSE(fs::exists(local / "sub"));
}

// The copy's name typed for the export of one record to the recorder's projects: a name that
// is a path of its own is refused with a box and asked again; nothing is copied outside.
TEST_F(AnalyserScreenTest, ARecordsCopyNameThatIsAPathIsRefused) {
    k2210::DataCellTypeParam manual = k2210::make_definition(1);
    manual.subtype = k2210::kSubtypeManualEntry;
    UseDemo();
    MakeSetProject(app_paths().analyser_projects_dir, L"Manual", {manual});
    ScreenModulAnalyser& s = Open(1, L"Manual");
    ASSERT_NE(s.m_graphWnd, nullptr);
    const std::wstring records = s.RecordsFolder();
    ASSERT_FALSE(records.empty());
    fs::create_directories(fs::path(host::native_path(k2210::join_path(records, L"R1"))));
    std::ofstream(fs::path(host::native_path(k2210::join_path3(records, L"R1", L"header")))) << "h";
    const fs::path target(host::native_path(app_paths().recorder_projects_dir));
    Answers answers;
    answers.typed = {L"../../../evil", L"Copy"};
    s.ExportRecords(false, {L"R1"});
    ASSERT_GE(answers.seen.size(), 3u);
    EXPECT_EQ(answers.seen[1].rfind("box ", 0), 0u) << answers.seen[1];
    EXPECT_EQ(answers.seen[2].rfind("entry ", 0), 0u) << answers.seen[2];
    EXPECT_FALSE(fs::exists((target / "../../../evil").lexically_normal()));
    EXPECT_TRUE(fs::exists(target / "Copy" / "header"));
}

// A launcher argument naming no project shows its open error once and falls
// back to the project list.
TEST_F(AnalyserScreenTest, AnArgumentThatCannotOpenFallsBackToTheList) {
    MakeProject(app_paths().analyser_projects_dir, L"Real", k2210::Machine);
    ScreenModulAnalyser& s = Open(1);
    screen_analyser_testing::Answers answers;
    s.openArgument = L"Missing";
    s.Activate();
    s.AfterCreate();
    EXPECT_EQ(s.m_workspace.GetTreeProject(), nullptr);
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kProjectList));
    EXPECT_EQ(Rows(*s.listPanel), std::vector<std::string>{"Real"});
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].rfind("box Cannot open (Missing)|", 0), 0u) << answers.seen[0];
}

// Items made in the PC database keep their names; another item is renamed
// through the level's prompt and its row is selected again.
TEST_F(AnalyserScreenTest, RenamingATreeItemSparesDatabaseItems) {
    const std::wstring dir = app_paths().route_projects_dir;
    const analyser_project_testing::SmallTree tree = workspace_testing::save_small_tree(dir, L"R1");
    ScreenModulAnalyser& s = Open(2, L"R1");
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kTreeLevel));
    s.listPanel->SelectById(tree.machine);
    {
        screen_analyser_testing::Answers answers;
        answers.typed = {L"Press"};
        s.RenameTreeItem();
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].rfind("entry Enter the machine name.|Machine|", 0), 0u) << answers.seen[0];
        ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kTreeLevel));
        EXPECT_EQ(Rows(*s.listPanel), std::vector<std::string>{"Press"});
        EXPECT_EQ(s.listPanel->GetSelectedId(), tree.machine);
    }
    k2210::CellRecord* machine = s.m_workspace.GetChild(tree.machine);
    ASSERT_NE(machine, nullptr);
    machine->cellId = 77;
    {
        screen_analyser_testing::Answers answers;
        answers.typed = {L"Other"};
        s.RenameTreeItem();
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0], "box Cannot rename item|Items created in KVR cannot be renamed.");
        EXPECT_EQ(host::from_utf8(machine->name), L"Press");
    }
}

// In run-up mode "View Trend" lists the set's trend folders instead of showing
// a trend: a folder of one time reads as that time, one cut from a recording
// as both times, any other folder gives no row; the newest is selected, and
// choosing it by Enter opens that folder's trend and forgets the list.
TEST_F(AnalyserScreenTest, RunupTrendViewListsTheTrendFolders) {
    const std::wstring dir = app_paths().runup_projects_dir;
    MakeSetProject(dir, L"Run", {k2210::make_overall_definition(0)});
    const fs::path project(host::native_path(k2210::join_path(dir, L"Run")));
    fs::create_directories(project / "2024_03_05_10_00_00_000");
    fs::create_directories(project / "2024_03_05_10_00_05_250_2024_03_05_10_00_00_000");
    MakeSetProject(project.wstring(), L"2024_3_5_9_0_0", {k2210::make_overall_definition(0)});
    fs::create_directories(project / "2024_03_05_trend");
    ScreenModulAnalyser& s = Open(3, L"Run");
    ASSERT_NE(s.m_graphWnd, nullptr);
    s.OpenTrendView();
    ASSERT_TRUE(s.SecondListShows(ScreenModulAnalyser::kTrendList));
    EXPECT_EQ(U(s.secondListPanel->options.title), "Trend List");
    EXPECT_EQ(Rows(*s.secondListPanel),
              (std::vector<std::string>{"2024-03-05 10:00:00", "2024-03-05 10:00:05 (2024-03-05 10:00:00)",
                                        "2024-03-05 09:00:00"}));
    EXPECT_EQ(s.secondListPanel->GetSelectedIndex(), 2);

    // Enter chooses the selected row: the folder behind it opens (the row only shows its time).
    screen_analyser_testing::Answers answers;
    Press(VK_RETURN);
    EXPECT_TRUE(answers.seen.empty()) << answers.seen.front();
    EXPECT_FALSE(s.SecondListShows(ScreenModulAnalyser::kTrendList));
    EXPECT_TRUE(s.m_workspace.IsHistoryOpen(L"2024_3_5_9_0_0"));
    EXPECT_TRUE(s.InTrendView());
    EXPECT_TRUE(s.m_workspace.GetHistoryList().empty());

    // The reload key opens the newest trend folder straight away.
    bool stop = false;
    ASSERT_TRUE(s.ShowGraphs(stop));
    EXPECT_FALSE(s.InTrendView());
    s.ReloadView();
    EXPECT_TRUE(answers.seen.empty()) << answers.seen.front();
    EXPECT_TRUE(s.m_workspace.IsHistoryOpen(L"2024_3_5_9_0_0"));
    EXPECT_TRUE(s.InTrendView());
}

// A trend folder that does not open is told about, and the set's graphs stay as they were
// (its reading's graph on the screen), not an empty trend view.
TEST_F(AnalyserScreenTest, ATrendThatDoesNotOpenLeavesTheSetsGraphs) {
    const std::wstring dir = app_paths().runup_projects_dir;
    MakeSetProject(dir, L"Run", {k2210::make_overall_definition(0)});
    const fs::path project(host::native_path(k2210::join_path(dir, L"Run")));
    fs::create_directories(project / "2024_03_05_10_00_00_000");  // no script in it
    ScreenModulAnalyser& s = Open(3, L"Run");
    ASSERT_NE(s.m_graphWnd, nullptr);
    const CGraph* shown = s.m_graphWnd->PeekActiveGraph();
    ASSERT_NE(shown, nullptr);
    s.OpenTrendView();
    ASSERT_TRUE(s.SecondListShows(ScreenModulAnalyser::kTrendList));
    screen_analyser_testing::Answers answers;
    Press(VK_RETURN);
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0], "box Error|Cannot convert");
    EXPECT_FALSE(s.InTrendView());
    EXPECT_EQ(s.m_graphWnd->PeekActiveGraph(), shown);
}

// Outside run-up mode "View Trend" on a route's point list opens the selected
// point's set and shows its trend in place of the list.
TEST_F(AnalyserScreenTest, TrendViewFromThePointListOpensThePointsTrend) {
    const analyser_project_testing::SmallTree tree =
        workspace_testing::save_small_tree(app_paths().route_projects_dir, L"R1");
    ScreenModulAnalyser& s = Open(2, L"R1");
    ASSERT_NE(s.m_workspace.EnterItem(tree.machine), nullptr);
    ASSERT_TRUE(s.ShowTreeLevel());
    s.listPanel->SelectById(tree.place);
    screen_analyser_testing::Answers answers;
    s.OpenTrendView();
    EXPECT_TRUE(answers.seen.empty()) << answers.seen.front();
    ASSERT_NE(s.m_workspace.GetActualSet(), nullptr);
    ASSERT_NE(s.m_workspace.GetActualPoint(), nullptr);
    EXPECT_EQ(s.m_workspace.GetActualPoint()->id, tree.place);
    EXPECT_FALSE(s.ListShows(ScreenModulAnalyser::kTreeLevel));
    ASSERT_NE(s.m_graphWnd, nullptr);
    EXPECT_TRUE(s.InTrendView());
}

// A project of an older script version is offered for conversion: Yes
// converts it and selects it in the list without opening it; opened again it
// opens.
TEST_F(AnalyserScreenTest, AnOldProjectIsConvertedOnRequestAndSelected) {
    const fs::path old = fs::path(host::native_path(app_paths().analyser_projects_dir)) / "Old";
    fs::create_directories(old);
    {
        // Version 4: a header and items of 74 bytes of head and 950 of payload.
        std::ofstream out(old / "script", std::ios::binary);
        const std::uint32_t header[2] = {4, 2};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        const auto item = [&out](std::uint32_t id, const char* name, std::int32_t kind) {
            std::vector<char> bytes(74 + 950, 0);
            std::memcpy(bytes.data(), &id, 4);
            std::memcpy(bytes.data() + 4, name, std::strlen(name));
            std::memcpy(bytes.data() + 58, &kind, 4);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        };
        item(0, "Root", 0);
        item(1, "Place", 2);
    }
    MakeProject(app_paths().analyser_projects_dir, L"New", k2210::Machine);
    ScreenModulAnalyser& s = Open(1);
    {
        screen_analyser_testing::Answers answers;
        answers.pressed = {msg_flags::kYes};
        EXPECT_FALSE(s.OpenProject(L"Old"));
        ASSERT_FALSE(answers.seen.empty());
        EXPECT_EQ(answers.seen[0], "box |Old format. Convert?");
        EXPECT_EQ(s.m_workspace.GetTreeProject(), nullptr);
        ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kProjectList));
        EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Old");
    }
    screen_analyser_testing::Answers none;
    EXPECT_TRUE(s.OpenProject(L"Old"));
    EXPECT_TRUE(none.seen.empty()) << none.seen.front();
}

// Deleting a trend from the "Trend List" asks with the count, removes the
// selected trend's folder and lists the rest with the old position kept.
TEST_F(AnalyserScreenTest, DeletingATrendRemovesItsFolderAndKeepsThePosition) {
    const std::wstring dir = app_paths().runup_projects_dir;
    MakeSetProject(dir, L"Run", {k2210::make_overall_definition(0)});
    const fs::path project(host::native_path(k2210::join_path(dir, L"Run")));
    for (const wchar_t* t : {L"2024_03_05_10_00_00_000", L"2024_03_06_10_00_00_000", L"2024_03_07_10_00_00_000"})
        MakeSetProject(project.wstring(), t, {k2210::make_overall_definition(0)});
    ScreenModulAnalyser& s = Open(3, L"Run");
    s.OpenTrendView();
    ASSERT_TRUE(s.SecondListShows(ScreenModulAnalyser::kTrendList));
    ASSERT_EQ(s.secondListPanel->GetCount(), 3);
    s.secondListPanel->Select(1, true);
    screen_analyser_testing::Answers answers;
    answers.pressed = {msg_flags::kYes};
    s.DeleteTrends();
    ASSERT_FALSE(answers.seen.empty());
    EXPECT_EQ(answers.seen[0], "box |Delete (1 items)?");
    EXPECT_FALSE(fs::exists(project / "2024_03_06_10_00_00_000"));
    EXPECT_TRUE(fs::exists(project / "2024_03_05_10_00_00_000"));
    ASSERT_TRUE(s.SecondListShows(ScreenModulAnalyser::kTrendList));
    EXPECT_EQ(Rows(*s.secondListPanel),
              (std::vector<std::string>{"2024-03-05 10:00:00", "2024-03-07 10:00:00"}));
    EXPECT_EQ(s.secondListPanel->GetSelectedIndex(), 1);
}

// New notes of a point shown with its trend take the newest record's time (the
// notes editor gets both halves of it); without a history they take the
// current time.
TEST_F(AnalyserScreenTest, PointNoticesAreStampedWithTheNewestShownRecord) {
    route_preview_testing::Route route = route_preview_testing::make_route(app_paths().route_projects_dir, 3);
    const std::uint32_t machine = route.machine, place = route.place;
    route.project.reset();
    ScreenModulAnalyser& s = Open(2, L"Route");
    ASSERT_NE(s.m_workspace.EnterItem(machine), nullptr);
    ASSERT_TRUE(s.OpenSetById(place));
    FILETIME stamp = s.PointNoticesTime();
    EXPECT_EQ(stamp.dwLowDateTime, 0u);
    EXPECT_EQ(stamp.dwHighDateTime, 0u);
    ASSERT_TRUE(s.m_workspace.OpenPointHistory());
    std::uint64_t first = std::numeric_limits<std::uint64_t>::max(), last = 0;
    s.m_workspace.GetHistoryTimes(first, last);
    ASSERT_LE(first, last);
    ASSERT_NE(last, 0u);
    stamp = s.PointNoticesTime();
    EXPECT_EQ((static_cast<std::uint64_t>(stamp.dwHighDateTime) << 32) | stamp.dwLowDateTime, last);
}

}  // namespace
