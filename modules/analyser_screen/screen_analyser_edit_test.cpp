// The analyser screen's editing driven on a themed main window: the names it
// proposes, the projects and items it makes, copies, clears and deletes, the
// check log it writes, and the protection of items from the PC database.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/defs/definition_builders.h"
#include "core/params/param_texts.h"
#include "modules/screens/params_new_dlg.h"
#include "core/params/channel_params.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "core/defs/params_conditions.h"
#include "measure/instrument/meas_setup.h"
#include "modules/screens/dialog_script_test_util.h"
#include "modules/analyser_screen/meas_template_list.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "modules/screens/screen_test_util.h"
#include "platform/format/format_settings.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "project/analyser/project_analyser.h"

namespace ds = dialog_script_testing;
namespace ht = host::ui::testing;
using k2210::CellRecord;

namespace {

class AnalyserEditTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::filesystem::create_directories(root_ / "App" / "bin");
        set_program_path_for_tests(host::from_utf8((root_ / "App" / "bin" / "lumendeck").string()));
        init_paths(host::from_utf8((root_ / "work").string()));
        app_settings().ResetForTests();
        instrument_globals() = InstrumentGlobals();
        install_formatter_settings();
        instrument() = Instrument();
        instrument().InitCnt(1, 1);
    }
    void TearDown() override {
        others.clear();
        instrument() = Instrument();
        app_settings().ResetForTests();
        format_settings::set_source(nullptr);
        format_settings::reset_defaults();
        instrument_globals() = InstrumentGlobals();
        set_program_path_for_tests(L"");
        ScreenTest::TearDown();
    }
    // The screen of a module on its project list.
    ScreenModulAnalyser& Open(int moduleId) {
        instrument().currentModuleId = moduleId;
        StartHost(2, 1280, 800, false);
        ScreenModulAnalyser& s = CreateScreen<ScreenModulAnalyser>();
        s.Activate();
        if (!s.ListShows(ScreenModulAnalyser::kProjectList)) s.ShowProjectList();
        ht::run_until_idle();
        return s;
    }
    std::filesystem::path Dir(const ScreenModulAnalyser& s) const {
        return std::filesystem::path(host::native_path(s.m_dataDir));
    }
    // A project whose root has that kind, with `children` first-level items.
    static void MakeProject(const ScreenModulAnalyser& s, const std::wstring& name, std::uint32_t kind,
                            const std::vector<std::string>& children = {}) {
        CellRecord root = CellRecord::Default();
        root.payload.kind = kind;
        root.SetName(host::to_utf8(name).c_str(), 65001);
        ASSERT_EQ(k2210::create_analyser_project(s.m_dataDir, name, root), k2210::NoError);
        if (children.empty()) return;
        k2210::ProjectAnalyser p;
        ASSERT_EQ(p.Open(s.m_dataDir, name, false), k2210::NoError);
        for (const std::string& c : children) {
            CellRecord* added = nullptr;
            ASSERT_EQ(p.AddItem(p.Root()->id, 0, c.c_str(), true, &added), k2210::NoError);
        }
        ASSERT_EQ(p.Save(), k2210::NoError);
        p.Close();
    }
    // The project open on its first tree level.
    static void OpenTree(ScreenModulAnalyser& s, const CString& name) {
        ASSERT_TRUE(s.OpenProject(name));
        ASSERT_TRUE(s.ShowTreeLevel());
        ht::run_until_idle();
    }
    static std::vector<CString> Rows(const ScreenModulAnalyser& s) {
        return s.listPanel ? s.listPanel->GetAllTexts() : std::vector<CString>();
    }
    static void Check(ScreenModulAnalyser& s, const std::vector<CString>& texts) {
        for (int i = 0; i < s.listPanel->GetCount(); ++i)
            for (const CString& t : texts)
                if (s.listPanel->GetCellText(i) == t) s.listPanel->GetCell(i)->checked = true;
    }
};

TEST_F(AnalyserEditTest, NewProjectProposesTheFirstFreeNumberAndAnExistingNameIsAskedAgain) {
    ScreenModulAnalyser& s = Open(1);
    std::filesystem::create_directories(Dir(s) / "Analyzer01");
    std::filesystem::create_directories(Dir(s) / "Analyzer02");
    {
        ds::DialogScript script({ds::type(L"Line: A"), ds::box(msg_flags::kOk), ds::type(L"Analyzer01"),
                                 ds::box(msg_flags::kOk), ds::type(L"Pump")});
        s.NewProject(0);
        EXPECT_TRUE(script.Finished());
        ASSERT_GE(script.seen.size(), 4u);
        EXPECT_EQ(script.seen[0], L"> Enter the L2 name.||Analyzer03");
        EXPECT_EQ(script.seen[1], L"Invalid name.|");
        EXPECT_EQ(script.seen[2], L"> Enter the L2 name.||Line: A");
        // An existing folder is never written into.
        EXPECT_EQ(script.seen[3], L"Item exists|");
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(Dir(s) / "Pump" / "script"));
    EXPECT_EQ(k2210::project_root_kind(s.m_dataDir, L"Pump"), 0u);
    ASSERT_TRUE(s.listPanel);
    EXPECT_EQ(s.listPanel->GetSelectedText(), L"Pump");
}

TEST_F(AnalyserEditTest, CopyingAProjectAlwaysAppendsTheCounter) {
    ScreenModulAnalyser& s = Open(1);
    MakeProject(s, L"Line A", 0, {"M1"});
    s.ShowProjectList();
    s.listPanel->SelectByText(L"Line A");
    ds::DialogScript script({ds::type(L"Line A_copy01")});
    s.CopyProject();
    ASSERT_FALSE(script.seen.empty());
    EXPECT_EQ(script.seen[0], L"> Enter the L2 name.||Line A_copy01");
    EXPECT_TRUE(std::filesystem::is_regular_file(Dir(s) / "Line A_copy01" / "script"));
    EXPECT_EQ(s.listPanel->GetSelectedText(), L"Line A_copy01");
    EXPECT_EQ(Rows(s), (std::vector<CString>{L"Line A", L"Line A_copy01"}));
}

TEST_F(AnalyserEditTest, ClearingChecksAsksNothingAndLogsOneLinePerProject) {
    ScreenModulAnalyser& s = Open(1);
    MakeProject(s, L"A", 0, {"M1"});
    MakeProject(s, L"B", 0, {"M1"});
    s.ShowProjectList();
    Check(s, {L"A", L"B"});
    for (int round = 0; round < 2; ++round) {
        ds::DialogScript script({});
        s.ClearProjectChecks();
        EXPECT_TRUE(script.seen.empty());
        Check(s, {L"A", L"B"});
    }
    for (const char* name : {"A", "B"}) {
        std::ifstream in(Dir(s) / name / "clearchecks", std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(log.size(), 2 * std::string("YYYY-MM-DD hh:mm:ss;-;ok").size() + 1) << log;
        EXPECT_EQ(log.substr(19, 5), ";-;ok");
        EXPECT_EQ(log[24], '\n');
        EXPECT_EQ(log.substr(25 + 19), ";-;ok");
    }
}

TEST_F(AnalyserEditTest, ProjectsWhoseCheckLogCannotBeWrittenAreNamedInOneBox) {
    ScreenModulAnalyser& s = Open(1);
    MakeProject(s, L"A", 0, {"M1"});
    MakeProject(s, L"B", 0, {"M1"});
    MakeProject(s, L"C", 0, {"M1"});
    // The log of A and C cannot be opened (a folder stands in its place); B's can.
    for (const char* name : {"A", "C"}) std::filesystem::create_directories(Dir(s) / name / "clearchecks");
    s.ShowProjectList();
    Check(s, {L"A", L"B", L"C"});
    ds::DialogScript script({ds::box(msg_flags::kOk)});
    s.ClearProjectChecks();
    ASSERT_EQ(script.Boxes().size(), 1u);
    const CString box = script.Boxes()[0];
    EXPECT_EQ(box.Left(18), L"Cannot clear item|");
    EXPECT_GE(box.Find(L"A: "), 0) << box.GetString();
    EXPECT_GE(box.Find(L"C: "), 0) << box.GetString();
    EXPECT_LT(box.Find(L"B: "), 0) << box.GetString();
    EXPECT_TRUE(std::filesystem::is_regular_file(Dir(s) / "B" / "clearchecks"));
}

TEST_F(AnalyserEditTest, AProjectThatCannotBeClearedIsShownAndTheOthersAreCleared) {
    ScreenModulAnalyser& s = Open(1);
    MakeProject(s, L"A", 0, {"M1"});
    MakeProject(s, L"B", 0, {"M1"});
    // A's old check log cannot be removed (a folder with a file stands in its place): its reset fails.
    std::filesystem::create_directories(Dir(s) / "A" / "clearchecks");
    std::ofstream(Dir(s) / "A" / "clearchecks" / "keep") << "x";
    std::ofstream(Dir(s) / "B" / "clearchecks") << "2026-01-01 00:00:00;-;ok";
    s.ShowProjectList();
    Check(s, {L"A", L"B"});
    ds::DialogScript script({ds::box(msg_flags::kYes), ds::box(msg_flags::kOk)});
    s.ClearProjects();
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[0], L"Clear (2 items)?|");
    EXPECT_EQ(script.Boxes()[1].Left(18), L"Cannot clear item|");
    // B went on: its check log went with its data.
    EXPECT_FALSE(std::filesystem::exists(Dir(s) / "B" / "clearchecks"));
    EXPECT_TRUE(std::filesystem::exists(Dir(s) / "A" / "clearchecks" / "keep"));
}

TEST_F(AnalyserEditTest, DeletingProjectsAsksWithTheCountAndNoKeepsThem) {
    ScreenModulAnalyser& s = Open(1);
    for (const wchar_t* n : {L"A", L"B", L"C"}) MakeProject(s, n, 0);
    s.ShowProjectList();
    Check(s, {L"A", L"C"});
    {
        ds::DialogScript script({ds::box(msg_flags::kNo)});
        s.DeleteProjects();
        EXPECT_EQ(script.Boxes(), std::vector<CString>{L"Delete (2 items)?|"});
    }
    EXPECT_EQ(Rows(s), (std::vector<CString>{L"A", L"B", L"C"}));
    Check(s, {L"A", L"C"});
    {
        ds::DialogScript script({ds::box(msg_flags::kYes)});
        s.DeleteProjects();
    }
    EXPECT_EQ(Rows(s), std::vector<CString>{L"B"});
    EXPECT_FALSE(std::filesystem::exists(Dir(s) / "A"));
    // One project: its name in the question.
    s.listPanel->SelectByText(L"B");
    ds::DialogScript script({ds::box(msg_flags::kNo)});
    s.ClearProjects();
    EXPECT_EQ(script.Boxes(), std::vector<CString>{L"Clear B?|"});
}

TEST_F(AnalyserEditTest, NewTreeItemsProposeTheLevelsLabelWithTheFirstFreeNumber) {
    ScreenModulAnalyser& s = Open(1);
    MakeProject(s, L"P", 0, {"L101"});
    OpenTree(s, L"P");
    {
        ds::DialogScript script({ds::type(L"L101"), ds::box(msg_flags::kOk), ds::type(L"Fan")});
        s.NewTreeItem();
        EXPECT_EQ(script.seen, (std::vector<CString>{L"> Enter the L1 name.||L102", L"L101 exists|",
                                                     L"> Enter the L1 name.||L101"}));
    }
    EXPECT_EQ(Rows(s), (std::vector<CString>{L"L101", L"Fan"}));
    EXPECT_EQ(s.listPanel->GetSelectedText(), L"Fan");
    // Copying the item proposes its copy name with a counter.
    ds::DialogScript script({ds::type(L"Fan_copy01")});
    s.CopyTreeItem();
    ASSERT_FALSE(script.seen.empty());
    EXPECT_EQ(script.seen[0], L"> Enter the L1 name.||Fan_copy01");
    EXPECT_EQ(Rows(s), (std::vector<CString>{L"L101", L"Fan", L"Fan_copy01"}));
}

TEST_F(AnalyserEditTest, ClearingItemChecksLogsEachItemAndShowsNoQuestion) {
    ScreenModulAnalyser& s = Open(1);
    MakeProject(s, L"P", 0, {"M1", "M2"});
    OpenTree(s, L"P");
    Check(s, {L"M1", L"M2"});
    std::vector<unsigned> ids;
    int first = -1;
    s.listPanel->GetCheckedIds(ids, first);
    ds::DialogScript script({});
    s.ClearItemChecks();
    EXPECT_TRUE(script.seen.empty());
    std::ifstream in(Dir(s) / "P" / "clearchecks", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(lines[i].size(), 19 + 1 + std::to_string(ids[i]).size() + 3) << lines[i];
        EXPECT_EQ(lines[i].substr(19), ";" + std::to_string(ids[i]) + ";ok");
        EXPECT_EQ(lines[i][4], '-');
        EXPECT_EQ(lines[i][13], ':');
    }
}

TEST_F(AnalyserEditTest, RouteItemsFromThePcDatabaseAreNotDeleted) {
    ScreenModulAnalyser& s = Open(2);
    MakeProject(s, L"R", 0, {"M1", "M2", "M3"});
    {
        k2210::ProjectAnalyser p;
        ASSERT_EQ(p.Open(s.m_dataDir, L"R", false), k2210::NoError);
        CellRecord changed(*p.Children(p.Root()->id)[1]);
        changed.tagA = 7;
        ASSERT_EQ(p.UpdateItem(changed, true), k2210::NoError);
        ASSERT_EQ(p.Save(), k2210::NoError);
        p.Close();
    }
    OpenTree(s, L"R");
    Check(s, {L"M1", L"M2", L"M3"});
    {
        ds::DialogScript script({ds::box(msg_flags::kYes)});
        s.DeleteTreeItems();
        EXPECT_EQ(script.Boxes(),
                  std::vector<CString>{L"Items created in KVR cannot be deleted.\nDelete (2 items)?|"});
    }
    EXPECT_EQ(Rows(s), std::vector<CString>{L"M2"});
    // The protected one alone: refused with its caption.
    ds::DialogScript script({});
    s.DeleteTreeItems();
    EXPECT_EQ(script.Boxes(), std::vector<CString>{L"Cannot delete item|Items created in KVR cannot be deleted."});
    EXPECT_EQ(Rows(s), std::vector<CString>{L"M2"});
}

}  // namespace

namespace {

class AnalyserSetLevelTest : public AnalyserEditTest {
protected:
    // An "L1" project "P" with a set "S" holding the measurements, the set's level shown.
    void OpenSet(ScreenModulAnalyser& s, const std::vector<std::string>& measurements) {
        MakeProject(s, L"P", 1, {"S"});
        {
            k2210::ProjectAnalyser p;
            ASSERT_EQ(p.Open(s.m_dataDir, L"P", false), k2210::NoError);
            const std::uint32_t set = p.Children(p.Root()->id).front()->id;
            for (const std::string& m : measurements) {
                CellRecord* added = nullptr;
                ASSERT_EQ(p.AddItem(set, 0, m.c_str(), true, &added), k2210::NoError);
                ASSERT_EQ(added->GetKind(), k2210::Measurement);
            }
            ASSERT_EQ(p.Save(), k2210::NoError);
            p.Close();
        }
        ASSERT_TRUE(s.OpenProject(L"P"));
        const CellRecord* set = s.m_workspace.GetCurrentChildren().front();
        ASSERT_TRUE(s.m_workspace.EnterItem(set->id));
        ASSERT_TRUE(s.ShowTreeLevel());
        ht::run_until_idle();
    }
};

TEST_F(AnalyserSetLevelTest, ANewMeasurementIsNamedMeas01AndMadeThroughTheParameterDialog) {
    ScreenModulAnalyser& s = Open(1);
    OpenSet(s, {});
    {
        // Left in the parameter dialog: nothing is made.
        ds::DialogScript script({ds::type(L"Meas01"), ds::cancel()});
        s.NewTreeItem();
        EXPECT_EQ(script.seen, (std::vector<CString>{L"> Enter the meas name.||Meas01", L"[params]"}));
    }
    EXPECT_EQ(s.listPanel->GetCount(), 0);
    ds::DialogScript script({ds::type(L"Meas01"), ds::save()});
    s.NewTreeItem();
    EXPECT_TRUE(script.Finished());
    ASSERT_EQ(s.listPanel->GetCount(), 1);
    const CellRecord* made = s.m_workspace.GetChild(s.listPanel->GetSelectedId());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKind(), k2210::Measurement);
    EXPECT_STREQ(made->name, "Meas01");
}

TEST_F(AnalyserSetLevelTest, NewAdvancedInOctaveModeOffersAnOctaveMeasurementTheInstrumentCanMeasure) {
    ScreenModulAnalyser& s = Open(9);
    OpenSet(s, {});
    ds::DialogScript script({ds::save()});
    s.NewMeasurement();
    EXPECT_EQ(script.seen, std::vector<CString>{L"[params]"});
    ASSERT_EQ(s.listPanel->GetCount(), 1);
    const CellRecord* made = s.m_workspace.GetChild(s.listPanel->GetSelectedId());
    ASSERT_NE(made, nullptr);
    const k2210::DataCellTypeParam& d = made->payload.measurement.definition;
    EXPECT_EQ(d.type, k2210::DataTypeOctave);
    const auto conditions =
        fill_meas_setup<k2210::DataCellTypeParam::ParamsConditions>(instrument(), instrument_globals(), true);
    std::vector<CString> refused;
    EXPECT_TRUE(d.CheckParams(*conditions, &refused)) << (refused.empty() ? CString() : refused.front()).GetString();
}

TEST_F(AnalyserSetLevelTest, FailedCheckResetsAreShownTogetherInOneBox) {
    ScreenModulAnalyser& s = Open(1);
    OpenSet(s, {"M1", "M2"});
    // The check log cannot be opened: no item is reset, every failure is listed once.
    std::filesystem::create_directories(Dir(s) / "P" / "clearchecks");
    Check(s, {s.listPanel->GetCellText(0), s.listPanel->GetCellText(1)});
    ds::DialogScript script({ds::box(msg_flags::kOk)});
    s.ClearItemChecks();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].Left(18), L"Cannot clear item|");
    EXPECT_EQ(s.listPanel->GetCount(), 2);
}

TEST_F(AnalyserSetLevelTest, AMeasurementFromThePcDatabaseIsNotEditedAndItsLimitsOnlyShown) {
    ScreenModulAnalyser& s = Open(2);
    OpenSet(s, {"M1"});
    const std::uint32_t id = s.listPanel->GetSelectedId();
    {
        CellRecord changed(*s.m_workspace.GetChild(id));
        changed.cellId = 3;
        ASSERT_EQ(s.m_workspace.GetTreeProject()->UpdateItem(changed, true), k2210::NoError);
    }
    {
        ds::DialogScript script({ds::box(msg_flags::kOk)});
        s.EditMeasurement();
        EXPECT_EQ(script.seen, std::vector<CString>{L"Cannot edit item|Items created in KVR cannot be changed."});
    }
    const Json::Value before = s.m_workspace.GetLimits(id);
    ds::DialogScript script({ds::box(msg_flags::kOk), ds::cancel()});
    s.EditLimits();
    EXPECT_EQ(script.seen,
              (std::vector<CString>{L"Cannot edit item|Items created in KVR cannot be changed.", L"[params]"}));
    EXPECT_EQ(s.m_workspace.GetLimits(id), before);
}

TEST_F(AnalyserSetLevelTest, LimitsSavedInTheDialogAreStoredForTheMeasurement) {
    ScreenModulAnalyser& s = Open(1);
    OpenSet(s, {"M1"});
    const std::uint32_t id = s.listPanel->GetSelectedId();
    ds::DialogScript script({ds::save()});
    s.EditLimits();
    EXPECT_EQ(script.seen, std::vector<CString>{L"[params]"});
    EXPECT_EQ(s.m_workspace.GetLimits(id)["type"].asString(), "none");
}

TEST_F(AnalyserSetLevelTest, IsoLimitsTakeTheMachinesClassAndAskForItOnlyWithoutAMachine) {
    ScreenModulAnalyser& s = Open(1);
    // Machine "Pump" (group 3, flexible) > set "S" > "M1", and a project without machines.
    MakeProject(s, L"P", 0, {"Pump"});
    MakeProject(s, L"Q", 1, {"S"});
    for (const wchar_t* name : {L"P", L"Q"}) {
        k2210::ProjectAnalyser p;
        ASSERT_EQ(p.Open(s.m_dataDir, name, false), k2210::NoError);
        std::uint32_t set = p.Children(p.Root()->id).front()->id;
        if (p.Children(p.Root()->id).front()->GetKind() == k2210::Machine) {
            CellRecord machine(*p.Children(p.Root()->id).front());
            machine.payload.machine.classByte = 0x43;
            ASSERT_EQ(p.UpdateItem(machine, true), k2210::NoError);
            CellRecord* added = nullptr;
            ASSERT_EQ(p.AddItem(set, 0, "S", true, &added), k2210::NoError);
            set = added->id;
        }
        CellRecord* m = nullptr;
        ASSERT_EQ(p.AddItem(set, 0, "M1", true, &m), k2210::NoError);
        CellRecord overall(*m);
        k2210::DataCellTypeParam& d = overall.payload.measurement.definition;
        d = k2210::make_definition(1);
        *d.GetFmin() = 10.0f;
        *d.GetFmax() = 1000.0f;
        *d.GetUnit() = k2210::units::MmPerS;
        *d.GetDetect() = 0;
        ASSERT_EQ(p.UpdateItem(overall, true), k2210::NoError);
        ASSERT_EQ(p.Save(), k2210::NoError);
        p.Close();
    }
    for (const wchar_t* name : {L"P", L"Q"}) {
        ASSERT_TRUE(s.OpenProject(name));
        while (s.m_workspace.GetCurrentChildren().front()->GetKind() != k2210::Measurement)
            ASSERT_TRUE(s.m_workspace.EnterItem(s.m_workspace.GetCurrentChildren().front()->id));
        ASSERT_TRUE(s.ShowTreeLevel());
        ht::run_until_idle();
        const std::uint32_t id = s.listPanel->GetSelectedId();
        Json::Value iso(Json::objectValue);
        iso["type"] = "iso10816";
        s.m_workspace.SetLimits(id, iso, s.m_workspace.GetAlarms());
        ds::DialogScript script({ds::save()});
        s.EditLimits();
        ASSERT_TRUE(script.Finished()) << name;
        const Json::Value stored = s.m_workspace.GetLimits(id);
        EXPECT_EQ(stored["type"].asString(), "iso10816") << name;
        // The machine's class byte stands for the group and foundation; only without it are they stored.
        EXPECT_EQ(stored.isMember("mach_grp"), CString(name) == L"Q") << name;
    }
}

TEST_F(AnalyserSetLevelTest, TheTemplateListShowsEveryTemplateAndANewOneGoesAfterTheSelectedRow) {
    ScreenModulAnalyser& s = Open(1);
    meas_template_list().Forget();
    s.ShowTemplateList(2);
    ASSERT_TRUE(s.SecondListShows(ScreenModulAnalyser::kTemplateList));
    EXPECT_EQ(s.secondListPanel->GetCount(), static_cast<int>(meas_template_list().Count()));
    EXPECT_EQ(s.secondListPanel->GetSelectedIndex(), 2);
    EXPECT_EQ(s.secondListPanel->options.title, L"Select required measurement");
    {
        // A name already in the list is refused with the library's text and asked again.
        const CString taken = meas_template_list().DisplayName(0);
        ds::DialogScript script({ds::type(taken.GetString()), ds::box(msg_flags::kOk), ds::type(L"Fan"), ds::save()});
        s.NewTemplate();
        EXPECT_EQ(script.Boxes(), std::vector<CString>{L"Item exists|"});
    }
    ASSERT_TRUE(s.SecondListShows(ScreenModulAnalyser::kTemplateList));
    EXPECT_EQ(s.secondListPanel->GetSelectedIndex(), 3);
    EXPECT_EQ(s.secondListPanel->GetSelectedText(), L"Fan");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(host::native_path(template_path()))));
    meas_template_list().Forget();
}

TEST_F(AnalyserSetLevelTest, TheTemplateListsDeleteKeyAsksAndRemovesTheSelectedTemplate) {
    ScreenModulAnalyser& s = Open(1);
    meas_template_list().Forget();
    const std::size_t before = meas_template_list().Count();
    ASSERT_GT(before, 2u);
    const CString second = meas_template_list().DisplayName(1), third = meas_template_list().DisplayName(2);
    s.ShowTemplateList(1);
    ASSERT_TRUE(s.SecondListShows(ScreenModulAnalyser::kTemplateList));
    const CString question = L"|Do you really want to delete \"" + second + L"\" from the basic measurement list?";
    {
        ds::DialogScript script({ds::box(msg_flags::kNo)});
        Press(VK_F3);
        EXPECT_EQ(script.Boxes(), std::vector<CString>{question});
    }
    EXPECT_EQ(meas_template_list().Count(), before);
    {
        ds::DialogScript script({ds::box(msg_flags::kYes)});
        Press(VK_F3);
        EXPECT_EQ(script.Boxes(), std::vector<CString>{question});
    }
    EXPECT_EQ(meas_template_list().Count(), before - 1);
    ASSERT_TRUE(s.SecondListShows(ScreenModulAnalyser::kTemplateList));
    EXPECT_EQ(s.secondListPanel->GetCount(), static_cast<int>(before - 1));
    EXPECT_EQ(s.secondListPanel->GetSelectedIndex(), 1);
    EXPECT_EQ(s.secondListPanel->GetSelectedText(), third);
    // The list was saved: read again, the template stays gone.
    meas_template_list().Forget();
    EXPECT_EQ(meas_template_list().Count(), before - 1);
    EXPECT_FALSE(meas_template_list().NameExists(second));
    meas_template_list().Forget();
}

// Answers the measurement parameter dialog with "All channels" set to yes and Save, and the
// name entries with `typed` in order (Escape when none is left), noting each as "title|text".
class AllChannelsAnswer : public CWnd {
public:
    explicit AllChannelsAnswer(std::vector<CString> names = {}) : typed(std::move(names)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }
    std::vector<CString> typed, entries;
    int dialogs = 0;
    bool found = false;

protected:
    void OnTimer(UINT_PTR) override {
        for (CWnd* w = CWnd::GetFocus(); w != nullptr; w = w->GetParent()) {
            if (auto* e = dynamic_cast<CTextEditDlg*>(w)) {
                entries.push_back(e->title + L"|" + e->text);
                if (next_ < typed.size()) {
                    e->edit.SetText(typed[next_++]);
                    ht::key(VK_RETURN);
                } else {
                    ht::key(VK_ESCAPE);
                }
                return;
            }
            auto* dlg = dynamic_cast<ParamsNewDlg*>(w);
            if (dlg == nullptr) continue;
            ++dialogs;
            for (unsigned id = 0; id < 1000; ++id)
                if (std::dynamic_pointer_cast<k2210::ParamDstAllChannels>(dlg->ParamOfRow(id))) {
                    dlg->ParamOfRow(id)->SetFromText(k2210::param_texts::Yes().Current());
                    found = true;
                }
            ht::key(VK_LEFT);
            return;
        }
    }

private:
    std::size_t next_ = 0;
};

TEST_F(AnalyserSetLevelTest, AnAllChannelSeriesOfATwoChannelTypeMakesPairsEachNamedInRouteMode) {
    ScreenModulAnalyser& s = Open(2);
    OpenSet(s, {});
    ASSERT_EQ(instrument().ChannelCountFor(k2210::make_definition(3)), 4);
    k2210::MeasRecord record = s.m_measTemplate.payload.measurement;
    record.definition = k2210::make_definition(3);
    ASSERT_EQ(record.definition.GetChannelCount(), 2);
    {
        // The series' names are proposed from the first name, each confirmed as it stands.
        AllChannelsAnswer answers({L"X", L"X_1_2", L"X_3_4"});
        s.CreateMeasurements(record, true, L"Meas01", nullptr);
        EXPECT_TRUE(answers.found);
        EXPECT_EQ(answers.dialogs, 1);
        EXPECT_EQ(answers.entries, (std::vector<CString>{L"Enter the meas name.|Meas01",
                                                         L"Enter the meas name.|X_1_2",
                                                         L"Enter the meas name.|X_3_4"}));
    }
    ASSERT_EQ(s.listPanel->GetCount(), 2);
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> made;
    for (const CellRecord* item : s.m_workspace.GetCurrentChildren())
        made.push_back({item->name, item->payload.measurement.definition.GetAcChannels()});
    std::sort(made.begin(), made.end());
    using Made = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;
    EXPECT_EQ(made, (Made{{"X_1_2", {0, 1}}, {"X_3_4", {2, 3}}}));
    {
        // A name left in the middle of a series stops it; what was made stays.
        AllChannelsAnswer answers({L"Y", L"Y_1_2"});
        s.CreateMeasurements(record, true, L"Y", nullptr);
        EXPECT_EQ(answers.entries.size(), 3u);
    }
    EXPECT_EQ(s.listPanel->GetCount(), 3);
}

TEST_F(AnalyserSetLevelTest, AnAllChannelSeriesOutsideRouteModeAsksNoNames) {
    ScreenModulAnalyser& s = Open(1);
    OpenSet(s, {});
    k2210::MeasRecord record = s.m_measTemplate.payload.measurement;
    record.definition = k2210::make_overall_definition(3);
    AllChannelsAnswer answers;
    s.CreateMeasurements(record, false, CString(), nullptr);
    EXPECT_TRUE(answers.found);
    EXPECT_TRUE(answers.entries.empty());
    std::vector<std::vector<std::uint8_t>> channels;
    for (const CellRecord* item : s.m_workspace.GetCurrentChildren())
        channels.push_back(item->payload.measurement.definition.GetAcChannels());
    std::sort(channels.begin(), channels.end());
    EXPECT_EQ(channels, (std::vector<std::vector<std::uint8_t>>{{0}, {1}, {2}, {3}}));
}

TEST(AnalyserChannelSeries, PairsAndSinglesOverTheChannels) {
    using Series = std::vector<std::vector<std::uint8_t>>;
    EXPECT_EQ(ScreenModulAnalyser::ChannelSeries(2, 4), (Series{{0, 1}, {2, 3}}));
    EXPECT_EQ(ScreenModulAnalyser::ChannelSeries(2, 5), (Series{{0, 1}, {2, 3}}));
    EXPECT_EQ(ScreenModulAnalyser::ChannelSeries(1, 3), (Series{{0}, {1}, {2}}));
    EXPECT_TRUE(ScreenModulAnalyser::ChannelSeries(2, 1).empty());
    EXPECT_TRUE(ScreenModulAnalyser::ChannelSeries(1, 0).empty());
}

}  // namespace
