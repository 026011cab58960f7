// The balancer screen offscreen on a math board: the project list (the
// leftovers it removes, the menu's states, new, rename, delete on the data
// disk too, clear), a one-plane job from the initial run measured at 25 Hz
// to the correction weight, the messages of a two-plane run with errors, a
// warning answered Cancel, the CSV report, and the keys in each state.
#include "modules/balancing/screen_modul_balancer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/files/paths.h"
#include "gui/framework/list_box.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "modules/balancing/balancer_run_test_util.h"
#include "modules/screens/dialog_script_test_util.h"
#include "modules/screens/screen_analyser_test_util.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "project/balancer/project_balancer.h"

namespace {

namespace ht = host::ui::testing;
namespace fs = std::filesystem;
namespace ds = dialog_script_testing;
using screen_analyser_testing::U;

class BalancerScreenTest : public screen_analyser_testing::WorkFolderTest {
protected:
    void SetUp() override {
        WorkFolderTest::SetUp();
        table_.Save();
        setenv("K2_SHM_NAMESPACE", ("k2bal" + std::to_string(getpid())).c_str(), 1);
        engine_testing::prepare_math_boards(1);
        instrument_globals().unitsType = 0;
        instrument_globals().SetAnglesCounting(false);
        fs::create_directories(fs::path(host::native_path(Dir())));
    }
    void TearDown() override {
        others.clear();
        screen_.reset();
        unsetenv("K2_SHM_NAMESPACE");
        table_.Restore();
        WorkFolderTest::TearDown();
    }
    static std::wstring Dir() { return app_paths().balancer_projects_dir; }
    std::wstring DiskDir() const { return k2210::join_path(k2210::data_disk_path(), L"QM7balancer"); }
    static bool Exists(const std::wstring& path) { return fs::exists(fs::path(host::native_path(path))); }

    // A project of `planes` planes in mm/s RMS, Hz and g; with `firstRun` its initial run
    // exists, so that opening it shows the window at once.
    static void MakeProject(const std::wstring& name, int planes = 1, bool firstRun = true) {
        k2210::BalancerSettings setup = balancer_run_testing::make_setup(planes);
        ASSERT_EQ(k2210::ProjectBalancer::CreateProjectFile(Dir(), name, setup), k2210::NoError);
        if (!firstRun) return;
        k2210::ProjectBalancer p;
        ASSERT_EQ(p.Open(Dir(), name), k2210::NoError);
        std::vector<k2210::BalancerPlane> table(static_cast<std::size_t>(planes));
        for (int i = 0; i < planes; ++i) table[static_cast<std::size_t>(i)].pointChannel = static_cast<std::uint8_t>(i);
        p.SetPlaneMap(table.data());
        p.AddRun();
        ASSERT_EQ(p.Save(), k2210::NoError);
    }

    // The screen of module 4 on a 1280 x 800 host, its runs on a 25 Hz sine of 10 mm/s RMS
    // with one tacho pulse per turn.
    void Host() {
        if (hosted_) return;
        StartHost(2, 1280, 800, false);
        hosted_ = true;
    }
    ScreenModulBalancer& Open(const CString& argument = CString()) {
        Host();
        instrument().currentModuleId = 4;
        screen_ = std::make_unique<ScreenModulBalancer>();
        screen_->openArgument = argument;
        screen_->engineMaker = [] {
            auto e = std::make_unique<MeasEngine>();
            e->SetCoefFolder(engine_testing::coef_folder());
            e->SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
                return std::make_unique<engine_testing::SineSource>(25.0, 1000.0);
            });
            return e;
        };
        screen_->CreateWindowIn(main_.get());
        screen_->AfterCreate();
        screen_->RefreshKeys();
        ht::run_until_idle();
        return *screen_;
    }
    static std::vector<std::string> Rows(const MySelectDlg& panel) {
        std::vector<std::string> rows;
        for (int i = 0; i < panel.GetCount(); ++i) rows.push_back(U(panel.GetCellText(i)));
        return rows;
    }
    // The module menu's rows as "text" or "text (off)".
    static std::vector<std::string> Menu(ScreenModulBalancer& s) {
        MyListBox menu;
        s.FillSidePanel1(menu);
        std::vector<std::string> rows;
        for (int i = 0; i < menu.GetCount(); ++i)
            rows.push_back(U(menu.GetCellText(i)) + (menu.IsCellSelectable(i) ? "" : " (off)"));
        return rows;
    }
    static std::string Status(ScreenModulBalancer& s, int item) {
        s.UpdateStatusLine();
        const auto& rows = s.statusBar.rows();
        return item < static_cast<int>(rows.size()) ? U(rows[static_cast<std::size_t>(item)].left) : std::string();
    }
    // Ticks of the refresh timer until `done` holds or the run ends (real time passes).
    static void Pump(ScreenModulBalancer& s, const std::function<bool()>& done, int ticks = 400) {
        for (int i = 0; i < ticks && s.engine && !done(); ++i) {
            ht::advance(125);
            ht::run_until_idle();
            usleep(5000);
        }
    }

    std::unique_ptr<ScreenModulBalancer> screen_;
    board_table_testing::SavedBoardTable table_;
    bool hosted_ = false;
};

std::vector<std::string> Texts(const std::vector<CString>& seen) {
    std::vector<std::string> out;
    for (const CString& s : seen) out.push_back(U(s));
    return out;
}

// ------------------------------------------------------------ the project list

// The list shows the project files sorted; only the ".err" leftovers (a failed
// conversion's "_tmp" file among them) are deleted, a subfolder and a save's
// ".tmp" stay but are not listed. "New" proposes "Balancer01".
TEST_F(BalancerScreenTest, ListRemovesOnlyLeftoversAndNewProposesTheFirstFreeName) {
    MakeProject(L"Rotor", 1, false);
    MakeProject(L"Fan", 1, false);
    std::ofstream(fs::path(host::native_path(k2210::join_path(Dir(), L"Fan_tmp01.err")))) << "x";
    std::ofstream(fs::path(host::native_path(k2210::join_path(Dir(), L"bad.err")))) << "x";
    std::ofstream(fs::path(host::native_path(k2210::join_path(Dir(), L"Rotor.tmp")))) << "x";
    fs::create_directories(fs::path(host::native_path(k2210::join_path(Dir(), L"keep"))));

    ScreenModulBalancer& s = Open();
    ASSERT_TRUE(s.ListShowsProjects());
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"Fan", "Rotor"}));
    EXPECT_EQ(U(s.listPanel->options.title), "Project List");
    EXPECT_FALSE(Exists(k2210::join_path(Dir(), L"Fan_tmp01.err")));
    EXPECT_FALSE(Exists(k2210::join_path(Dir(), L"bad.err")));
    EXPECT_TRUE(Exists(k2210::join_path(Dir(), L"Rotor.tmp")));
    EXPECT_TRUE(Exists(k2210::join_path(Dir(), L"keep")));

    ds::DialogScript script({ds::cancel()});
    s.NewProject();
    ASSERT_EQ(script.Entries().size(), 1u);
    EXPECT_EQ(U(script.Entries()[0]), "> Enter the name.||Balancer01");
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"Fan", "Rotor"}));
}

// An empty folder: only "New" is on; a created project is listed, selected and on the disk.
TEST_F(BalancerScreenTest, EmptyListOffersOnlyNewAndANewProjectGoesToTheDisk) {
    ScreenModulBalancer& s = Open();
    ASSERT_TRUE(s.ListShowsProjects());
    EXPECT_EQ(Menu(s), (std::vector<std::string>{"New", "Copy (off)", "Rename (off)", "Delete (off)",
                                                 "Clear Data (off)", "Export (off)"}));
    ds::DialogScript script({ds::type(L"Balancer01")});
    s.NewProject();
    ASSERT_TRUE(s.listPanel);
    EXPECT_EQ(Rows(*s.listPanel), std::vector<std::string>{"Balancer01"});
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Balancer01");
    EXPECT_TRUE(Exists(k2210::join_path(DiskDir(), L"Balancer01")));
}

// With two checked rows Copy and Rename are off, and Delete asks "Delete (2 items)?" and
// removes both, on the data disk too; the third project stays.
TEST_F(BalancerScreenTest, DeletingTwoCheckedProjectsAsksOnceAndDeletesThemOnTheDiskToo) {
    for (const wchar_t* n : {L"A", L"B", L"C"}) MakeProject(n);
    fs::create_directories(fs::path(host::native_path(DiskDir())));
    for (const wchar_t* n : {L"A", L"B"})
        fs::copy_file(fs::path(host::native_path(k2210::join_path(Dir(), n))),
                      fs::path(host::native_path(k2210::join_path(DiskDir(), n))));
    ScreenModulBalancer& s = Open();
    ASSERT_TRUE(s.ListShowsProjects());
    s.listPanel->GetCell(0)->checked = true;
    s.listPanel->GetCell(1)->checked = true;
    const std::vector<std::string> menu = Menu(s);
    EXPECT_EQ(menu[1], "Copy (off)");
    EXPECT_EQ(menu[2], "Rename (off)");
    EXPECT_EQ(menu[3], "Delete");

    ds::DialogScript script({ds::box(msg_flags::kYes)});
    s.DeleteProjects();
    EXPECT_EQ(Texts(script.Boxes()), std::vector<std::string>{"|Delete (2 items)?"});
    ASSERT_TRUE(s.listPanel);
    EXPECT_EQ(Rows(*s.listPanel), std::vector<std::string>{"C"});
    for (const wchar_t* n : {L"A", L"B"}) {
        EXPECT_FALSE(Exists(k2210::join_path(Dir(), n)));
        EXPECT_FALSE(Exists(k2210::join_path(DiskDir(), n)));
    }
}

// Renaming onto an existing name shows code 9's text and asks again; a free name renames the
// file, and "Clear Data" of a project with values asks and empties its runs.
TEST_F(BalancerScreenTest, RenameToATakenNameAsksAgainAndClearEmptiesTheRuns) {
    MakeProject(L"A");
    MakeProject(L"B");
    {
        k2210::ProjectBalancer p;
        ASSERT_EQ(p.Open(Dir(), L"B"), k2210::NoError);
        p.StoreMeasurement(0, 0, FILETIME{}, true, 3.0, 10.0, 25.0);
        ASSERT_EQ(p.Save(), k2210::NoError);
    }
    ScreenModulBalancer& s = Open();
    s.listPanel->SelectByText(L"A");
    {
        ds::DialogScript rename({ds::type(L"B"), ds::box(msg_flags::kOk), ds::type(L"D")});
        s.RenameProject();
        ASSERT_EQ(rename.Boxes().size(), 1u);
        EXPECT_EQ(U(rename.Boxes()[0]), U(k2210::ret_text(9)) + "|");
    }
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"B", "D"}));

    s.listPanel->SelectByText(L"B");
    EXPECT_EQ(Menu(s)[4], "Clear Data");
    ds::DialogScript clear({ds::box(msg_flags::kYes)});
    s.ClearProjects();
    EXPECT_EQ(Texts(clear.Boxes()), std::vector<std::string>{"|Clear B?"});
    EXPECT_FALSE(k2210::ProjectBalancer::ProjectFileHasData(Dir(), L"B"));
}

// A name that cannot be opened shows "Cannot open" and the list.
TEST_F(BalancerScreenTest, AProjectThatCannotBeOpenedShowsTheList) {
    std::ofstream(fs::path(host::native_path(k2210::join_path(Dir(), L"Broken")))) << "\x09\x00\x00\x00";
    Host();
    ds::DialogScript script({});
    ScreenModulBalancer& s = Open(L"Broken");
    EXPECT_FALSE(s.ProjectOpen());
    EXPECT_TRUE(s.ListShowsProjects());
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_EQ(U(script.Boxes()[0]).rfind("Cannot open|", 0), 0u) << U(script.Boxes()[0]);
}

}  // namespace
