#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "core/datafile/record_playback_test_util.h"
#include "core/files/filesystem.h"
#include "gui/graphs/graph_wnd.h"
#include "host/file_io.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "modules/screens/screen_test_util.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "project/analyser/project_analyser.h"
#include "project/recorder/record_file.h"
#include "project/recorder/record_file_test_util.h"

namespace {

namespace fs = std::filesystem;
using screen_analyser_testing::Answers;
using screen_analyser_testing::U;

class AnalyserMenus : public screen_analyser_testing::WorkFolderTest {
protected:
    void SetUp() override {
        WorkFolderTest::SetUp();
        instrument().currentModuleId = 1;
        StartHost(2, 1280, 800, false);
    }
    void TearDown() override {
        others.clear();
        instrument() = Instrument();
        instrument().currentModuleId = 0;
        WorkFolderTest::TearDown();
    }
    fs::path DataDir() const { return fs::path(host::native_path(app_paths().analyser_projects_dir)); }
    fs::path SortFile() const {
        return fs::path(host::native_path(app_paths().data_dir)) / "Sort" / "analyzer.txt";
    }
    static std::vector<std::string> Rows(MyCellBox& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetCount(); ++i) out.push_back(U(list.GetCellText(i)));
        return out;
    }
    // The module menu's rows as "text" or "text (off)".
    static std::vector<std::string> Menu(ScreenModulAnalyser& s) {
        std::vector<std::string> out;
        if (!s.OpenSidePanel1() || !s.sideDialog) return out;
        MyListBox& menu = *s.sideDialog;
        for (int i = 0; i < menu.GetCount(); ++i)
            out.push_back(U(menu.GetCellText(i)) + (menu.IsCellSelectable(i) ? "" : " (off)"));
        s.CloseSidePanel(false);
        return out;
    }
    // The measurement menu's rows, the same way.
    static std::vector<std::string> MeasMenu(ScreenModulAnalyser& s) {
        std::vector<std::string> out;
        if (!s.OpenSidePanel3() || !s.sideDialog) return out;
        MyListBox& menu = *s.sideDialog;
        for (int i = 0; i < menu.GetCount(); ++i)
            out.push_back(U(menu.GetCellText(i)) + (menu.IsCellSelectable(i) ? "" : " (off)"));
        s.CloseSidePanel(false);
        return out;
    }
    // A project whose root is a set of two overall values (or of the measurements named).
    static void SaveSet(const std::wstring& parent, const std::wstring& name,
                        std::initializer_list<const char*> measurements = {"RMS", "Peak"}) {
        k2210::ProjectAnalyser p;
        k2210::CellRecord root = k2210::CellRecord::Default();
        k2210::MakeDefaultPlaceCell(root);
        root.SetName("Pump", 65001);
        p.NewEmpty(root);
        p.parentFolder = parent;
        p.name = name;
        k2210::CellRecord* added = nullptr;
        for (const char* meas : measurements) p.AddItem(p.Root()->id, 0, meas, true, &added);
        k2210::create_dir_tree(p.ProjectFolder());
        p.SaveTo(parent, name);
    }
    static bool Has(const std::vector<std::string>& rows, const std::string& text) {
        return std::find(rows.begin(), rows.end(), text) != rows.end();
    }
    ScreenModulAnalyser& Open() {
        ScreenModulAnalyser& s = CreateScreen<ScreenModulAnalyser>();
        s.Activate();
        s.AfterCreate();
        host::ui::testing::run_until_idle();
        return s;
    }
};

TEST_F(AnalyserMenus, SortAlphabeticallyResetsTheUsersOrderAndIsThenNotOffered) {
    for (const char* name : {"B", "A", "C"}) fs::create_directories(DataDir() / name);
    fs::create_directories(SortFile().parent_path());
    std::ofstream(SortFile()) << "C\nB\n";
    ScreenModulAnalyser& s = Open();
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kProjectList));
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"C", "B", "A"}));
    ASSERT_TRUE(Has(Menu(s), "Sort Alphabetically"));
    s.listPanel->SelectByText(L"B");
    ASSERT_TRUE(screen_testing::choose_menu_row_id(s, 0, 54));
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kProjectList));
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "B");
    EXPECT_FALSE(fs::exists(SortFile()));
    EXPECT_FALSE(Has(Menu(s), "Sort Alphabetically"));
}

TEST_F(AnalyserMenus, LockAndUnlockAreNeverOfferedTogether) {
    fs::create_directories(DataDir() / "Pump");
    ScreenModulAnalyser& s = Open();
    std::vector<std::string> menu = Menu(s);
    EXPECT_TRUE(Has(menu, "Lock"));
    EXPECT_FALSE(Has(menu, "Unlock"));
    EXPECT_TRUE(Has(menu, "New"));
    EXPECT_TRUE(Has(menu, "Rename"));
    {
        Answers answers;
        answers.typed = {L"anything"};
        ASSERT_TRUE(screen_testing::choose_menu_row_id(s, 0, 49));
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0], "entry Enter 357||0-0");
    }
    EXPECT_TRUE(fs::exists(DataDir() / "Pump" / "lock"));
    menu = Menu(s);
    EXPECT_TRUE(Has(menu, "Unlock"));
    EXPECT_FALSE(Has(menu, "Lock"));
    // A locked project cannot be renamed nor go to the data disk.
    EXPECT_TRUE(Has(menu, "Rename (off)"));
    EXPECT_TRUE(Has(menu, "Export to online (off)"));
    {
        // Leaving the code dialog changes nothing.
        Answers answers;
        ASSERT_TRUE(screen_testing::choose_menu_row_id(s, 0, 50));
        EXPECT_TRUE(fs::exists(DataDir() / "Pump" / "lock"));
    }
    Answers answers;
    answers.typed = {L""};
    ASSERT_TRUE(screen_testing::choose_menu_row_id(s, 0, 50));
    EXPECT_FALSE(fs::exists(DataDir() / "Pump" / "lock"));
}

TEST_F(AnalyserMenus, TheRouteProjectListOffersNoNewCopyOrRename) {
    instrument().currentModuleId = 2;
    fs::create_directories(fs::path(host::native_path(app_paths().route_projects_dir)) / "Line");
    ScreenModulAnalyser& s = Open();
    const std::vector<std::string> menu = Menu(s);
    ASSERT_FALSE(menu.empty());
    for (const char* absent : {"New", "Copy", "Rename", "Export to runup"})
        EXPECT_FALSE(Has(menu, absent)) << absent;
    EXPECT_TRUE(Has(menu, "Clear Checks (off)") || Has(menu, "Clear Checks"));
}

TEST_F(AnalyserMenus, TheMeasurementMenuOfASetsGraphs) {
    SaveSet(app_paths().analyser_projects_dir, L"Pump");
    ScreenModulAnalyser& s = Open();
    ASSERT_TRUE(s.OpenProject(L"Pump"));
    s.CloseListPanel(false);
    s.ShowOpenedProject();
    ASSERT_TRUE(s.m_graphWnd != nullptr);
    // Without data every export is off; the set's editing is offered.
    EXPECT_EQ(MeasMenu(s),
              (std::vector<std::string>{"Info", "Limits", "New Basic", "New Advanced", "Copy", "Edit",
                                        "Delete", "Export to uff (off)", "Export to wav (off)",
                                        "Export to csv (off)", "Export to csv (all) (off)"}));
    const std::vector<std::string> module = Menu(s);
    EXPECT_TRUE(Has(module, "Save Data (off)"));
    EXPECT_TRUE(Has(module, "Notices"));
    EXPECT_TRUE(Has(module, "View Trend (off)"));
    EXPECT_EQ(U(s.GetCaption()), "Pump");
}

// The speed items of a roller's set (a place with a diameter): the speed is typed as a surface
// speed, shown as "LS: ", offered again from its value, kept until "Cancel linear speed".
TEST_F(AnalyserMenus, ARollersSetTakesATypedLinearSpeedUntilItIsCancelled) {
    {
        k2210::ProjectAnalyser p;
        k2210::CellRecord root = k2210::CellRecord::Default();
        k2210::MakeDefaultPlaceCell(root);
        root.SetName("Roll", 65001);
        root.payload.place.diameter = k2210::UnitValue(200.0, k2210::units::Mm);
        p.NewEmpty(root);
        p.parentFolder = app_paths().analyser_projects_dir;
        p.name = L"Roll";
        k2210::CellRecord* added = nullptr;
        p.AddItem(p.Root()->id, 0, "RMS", true, &added);
        k2210::create_dir_tree(p.ProjectFolder());
        ASSERT_EQ(p.SaveTo(p.parentFolder, p.name), k2210::NoError);
    }
    ScreenModulAnalyser& s = Open();
    ASSERT_TRUE(s.OpenProject(L"Roll"));
    s.CloseListPanel(false);
    s.ShowOpenedProject();
    ASSERT_TRUE(s.m_graphWnd != nullptr);
    std::vector<std::string> menu = Menu(s);
    EXPECT_TRUE(Has(menu, "Enter linear speed"));
    EXPECT_FALSE(Has(menu, "Cancel linear speed") || Has(menu, "Cancel speed"));

    Answers answers;
    answers.typed = {L"120"};
    ASSERT_TRUE(screen_testing::choose_menu_row_id(s, 0, 33));
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].rfind("entry Linear speed||", 0), 0u) << answers.seen[0];
    EXPECT_EQ(U(s.SpeedReadouts()).rfind("LS: 120 m/min; D: 200 mm; Speed: 3.18 Hz", 0), 0u) << U(s.SpeedReadouts());
    menu = Menu(s);
    EXPECT_TRUE(Has(menu, "Cancel linear speed"));

    // Entered again from the speed it has; cancelled on the entry, it is kept.
    ASSERT_TRUE(screen_testing::choose_menu_row_id(s, 0, 33));
    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(answers.seen[1].rfind("entry Linear speed|120|", 0), 0u) << answers.seen[1];
    EXPECT_TRUE(s.m_workspace.GetSpeedReference().HasTypedSpeed());

    ASSERT_TRUE(screen_testing::choose_menu_row_id(s, 0, 34));
    EXPECT_FALSE(s.m_workspace.GetSpeedReference().HasTypedSpeed());
    EXPECT_EQ(U(s.SpeedReadouts()), "D: 200 mm");
    EXPECT_FALSE(Has(Menu(s), "Cancel linear speed"));
}

// An empty set: nothing to show, edit or export, but a new measurement is how it begins.
TEST_F(AnalyserMenus, TheMeasurementMenuOfAnEmptySetOffersOnlyTheNewMeasurements) {
    SaveSet(app_paths().analyser_projects_dir, L"Empty", {});
    ScreenModulAnalyser& s = Open();
    ASSERT_TRUE(s.OpenProject(L"Empty"));
    s.CloseListPanel(false);
    s.ShowOpenedProject();
    ASSERT_TRUE(s.m_graphWnd != nullptr);
    EXPECT_EQ(MeasMenu(s),
              (std::vector<std::string>{"Info (off)", "Limits (off)", "New Basic", "New Advanced", "Copy (off)",
                                        "Edit (off)", "Delete (off)", "Export to uff (off)", "Export to wav (off)",
                                        "Export to csv (off)", "Export to csv (all) (off)"}));
}

// An empty set's graph window is no black void: it names the key and the item that add a
// measurement, "New Basic" (an octave set's "New"); with a measurement the graphs show instead.
class AnalyserEmptySetHint : public AnalyserMenus {
protected:
    std::vector<host::ui::DrawRecord> GraphTexts(int module, const std::wstring& folder,
                                                 std::initializer_list<const char*> measurements) {
        instrument().currentModuleId = module;
        SaveSet(folder, L"Set", measurements);
        ScreenModulAnalyser& s = Open();
        screen = &s;
        EXPECT_TRUE(s.OpenProject(L"Set"));
        s.CloseListPanel(false);
        s.ShowOpenedProject();
        host::ui::testing::run_until_idle();
        if (!s.m_graphWnd) return {};
        return host::ui::testing::texts(s.m_graphWnd.get());
    }
    ScreenModulAnalyser* screen = nullptr;
};

TEST_F(AnalyserEmptySetHint, AnEmptySetNamesMeasAndNewBasic) {
    EXPECT_NE(host::ui::testing::find_text(GraphTexts(1, app_paths().analyser_projects_dir, {}),
                                           L"Meas \u2192 New Basic"),
              nullptr);
}

// A panel over the screen (the measurement menu, the new measurement's settings) would cut the
// hint at its edge: it goes while the panel stands and comes back after.
TEST_F(AnalyserEmptySetHint, TheHintGoesWhileAPanelStandsOverTheScreen) {
    ASSERT_NE(host::ui::testing::find_text(GraphTexts(1, app_paths().analyser_projects_dir, {}),
                                           L"Meas \u2192 New Basic"),
              nullptr);
    ASSERT_NE(screen, nullptr);
    ScreenModulAnalyser& s = *screen;
    ASSERT_TRUE(s.OpenSidePanel3());
    host::ui::testing::run_until_idle();
    EXPECT_EQ(host::ui::testing::find_text(host::ui::testing::texts(s.m_graphWnd.get()), L"Meas \u2192 New Basic"),
              nullptr);
    s.CloseSidePanel(true);
    host::ui::testing::run_until_idle();
    EXPECT_NE(host::ui::testing::find_text(host::ui::testing::texts(s.m_graphWnd.get()), L"Meas \u2192 New Basic"),
              nullptr);
}

TEST_F(AnalyserEmptySetHint, AnEmptyOctaveSetNamesMeasAndNew) {
    EXPECT_NE(host::ui::testing::find_text(GraphTexts(9, app_paths().octave_projects_dir, {}), L"Meas \u2192 New"),
              nullptr);
}

TEST_F(AnalyserEmptySetHint, ASetWithMeasurementsShowsItsGraphsAndNoHint) {
    const auto texts = GraphTexts(1, app_paths().analyser_projects_dir, {"RMS", "Peak"});
    EXPECT_FALSE(texts.empty());
    EXPECT_EQ(host::ui::testing::find_text(texts, L"Meas \u2192 New Basic"), nullptr);
}

}  // namespace

namespace {

class AnalyserSetLevelMenus : public AnalyserMenus {
protected:
    // An "L1" project "P": a set "S" with two measurements, the set's level shown.
    ScreenModulAnalyser& OpenSetLevel() {
        ScreenModulAnalyser& s = Open();
        k2210::CellRecord root = k2210::CellRecord::Default();
        root.payload.kind = 1;
        root.SetName("P", 65001);
        EXPECT_EQ(k2210::create_analyser_project(s.m_dataDir, L"P", root), k2210::NoError);
        k2210::ProjectAnalyser p;
        EXPECT_EQ(p.Open(s.m_dataDir, L"P", false), k2210::NoError);
        k2210::CellRecord* set = nullptr;
        EXPECT_EQ(p.AddItem(p.Root()->id, 0, "S", true, &set), k2210::NoError);
        const std::uint32_t setId = set ? set->id : 0;
        for (const char* meas : {"M1", "M2"}) {
            k2210::CellRecord* added = nullptr;
            EXPECT_EQ(p.AddItem(setId, 0, meas, true, &added), k2210::NoError);
        }
        EXPECT_EQ(p.Save(), k2210::NoError);
        p.Close();
        EXPECT_TRUE(s.OpenProject(L"P"));
        EXPECT_TRUE(s.m_workspace.EnterItem(setId) != nullptr);
        EXPECT_TRUE(s.ShowTreeLevel());
        host::ui::testing::run_until_idle();
        return s;
    }
};

TEST_F(AnalyserSetLevelMenus, ViewActualOnASetsLevelOpensTheSetWithTheChosenMeasurement) {
    ScreenModulAnalyser& s = OpenSetLevel();
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kTreeLevel));
    ASSERT_EQ(s.listPanel->GetCount(), 2);
    s.listPanel->Select(1, true);
    const std::uint32_t chosen = s.listPanel->GetSelectedId();
    ASSERT_TRUE(Has(Menu(s), "View Actual"));
    ASSERT_TRUE(screen_testing::choose_menu_row_id(s, 0, 28));
    ASSERT_NE(s.m_workspace.GetActualSet(), nullptr);
    EXPECT_TRUE(s.m_graphWnd != nullptr);
    EXPECT_FALSE(s.ListShows(ScreenModulAnalyser::kTreeLevel));
    ASSERT_NE(s.m_workspace.GetActualPoint(), nullptr);
    const k2210::DataBuffer* focus = s.m_graphWnd ? s.m_graphWnd->GetActiveBuffer() : nullptr;
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->GetNode().id, chosen);
    EXPECT_TRUE(s.IsWindowEnabled()) << "the screen under the closed list keeps no keys";
}

// Enter on a measurement of the set's level opens the set; the screen under the list takes the
// keys again (a disabled screen kept the list's keys and refused STOP and Back).
TEST_F(AnalyserSetLevelMenus, EnterOnAMeasurementOpensTheSetAndTheScreenTakesTheKeys) {
    ScreenModulAnalyser& s = OpenSetLevel();
    s.RefreshKeys();
    Press(VK_RETURN);
    ASSERT_TRUE(s.m_graphWnd != nullptr);
    EXPECT_FALSE(s.ListShows(ScreenModulAnalyser::kTreeLevel));
    EXPECT_TRUE(s.IsWindowEnabled());
}

}  // namespace

namespace {

TEST_F(AnalyserSetLevelMenus, EscapeLeavesTheTemplateListWithoutAMeasurement) {
    ScreenModulAnalyser& s = OpenSetLevel();
    ASSERT_TRUE(screen_testing::choose_menu_row_id(s, 0, 16));
    ASSERT_TRUE(s.SecondListShows(ScreenModulAnalyser::kTemplateList));
    s.secondListPanel->SetFocus();
    host::ui::testing::key(VK_ESCAPE);
    host::ui::testing::run_until_idle();
    EXPECT_FALSE(s.SecondListShows(ScreenModulAnalyser::kTemplateList));
    EXPECT_TRUE(s.ListShows(ScreenModulAnalyser::kTreeLevel));
    EXPECT_EQ(s.listPanel->GetCount(), 2);
}

}  // namespace

namespace {

// The graphs of a set over a recording carry its preview strip; when the source goes back to the
// demo board the strip goes with it.
TEST_F(AnalyserMenus, AnotherSignalSourceTakesTheRecordPreviewAway) {
    instrument().InitCnt(1, 1);
    record_playback_testing::MemoryRecord model(40, 65536, 4, 16);
    const std::wstring folder = root_.wstring();
    ASSERT_TRUE(record_file_testing::write_record(folder, L"rec", model, 40));
    auto record = std::make_shared<RecordFile>();
    ASSERT_TRUE(record->Open(folder, L"rec", true));
    record->Reader().WaitIdle();
    instrument().boards[0].SetKind(BoardEntry::kRecord, L"rec");
    instrument().boards[0].recordReader = record;
    SaveSet(app_paths().analyser_projects_dir, L"Pump");
    ScreenModulAnalyser& s = Open();
    ASSERT_TRUE(s.OpenProject(L"Pump"));
    s.CloseListPanel(false);
    s.ShowOpenedProject();
    ASSERT_TRUE(s.m_graphWnd != nullptr);
    s.OnSignalSourceChanged();
    EXPECT_NE(s.m_graphWnd->GetPreview(), nullptr);
    instrument().boards[0].SetDemo(L"demo.txt");
    instrument().boards[0].recordReader.reset();
    s.OnSignalSourceChanged();
    EXPECT_EQ(s.m_graphWnd->GetPreview(), nullptr);
    EXPECT_FALSE(s.m_graphWnd->ShownGraphs().empty());
}

}  // namespace
