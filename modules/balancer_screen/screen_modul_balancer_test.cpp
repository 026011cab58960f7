// The balancer screen offscreen on a math board: the project list (the
// leftovers it removes, the menu's states, new, rename, delete on the data
// disk too, clear), a one-plane job from the initial run measured at 25 Hz
// to the correction weight, the messages of a two-plane run with errors, a
// warning answered Cancel, the CSV report, and the keys in each state.
#include "modules/balancer_screen/screen_modul_balancer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "core/files/paths.h"
#include "gui/framework/list_box.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_record.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "modules/balancing/balancer_run_test_util.h"
#include "modules/screens/dialog_script_test_util.h"
#include "modules/screens/module_screen_test_util.h"
#include "modules/screens/work_folder_test_util.h"
#include "platform/files/data_disk.h"
#include "platform/format/date_format.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "project/balancer/project_balancer.h"
#include "services/ui/window_ops.h"
#include "testsupport/source_dir.h"

namespace {

namespace ht = host::ui::testing;
namespace fs = std::filesystem;
namespace ds = dialog_script_testing;
using screen_analyser_testing::U;

class BalancerScreenTest : public module_screen_testing::ModuleScreenTest<ScreenModulBalancer> {
protected:
    BalancerScreenTest() : ModuleScreenTest("k2bal") {}
    void SetUp() override {
        ModuleScreenTest::SetUp();
        instrument_globals().unitsType = 0;
        instrument_globals().SetAnglesCounting(false);
        fs::create_directories(fs::path(host::native_path(Dir())));
    }
    void TearDown() override {
        others.clear();
        ModuleScreenTest::TearDown();
    }
    static std::wstring Dir() { return app_paths().balancer_projects_dir; }
    std::wstring DiskDir() const { return k2210::join_path(k2210::data_disk_path(), L"QM7balancer"); }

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
    ScreenModulBalancer& Open(const CString& argument = CString()) {
        return OpenScreen(4, argument, [this](ScreenModulBalancer& s) { s.engineMaker = SineEngine(&sinePhase_); });
    }
    // The key through the window, as the keyboard gives it, and what it started.
    static void Press(UINT vk) {
        ht::key(vk);
        ht::run_until_idle();
    }
    // Ticks of the refresh timer until `done` holds or the run ends (real time passes).
    static void Pump(ScreenModulBalancer& s, const std::function<bool()>& done, int ticks = 400) {
        for (int i = 0; i < ticks && s.engine && !done(); ++i) {
            ht::advance(125);
            ht::run_until_idle();
            usleep(5000);
        }
    }

    // The phase of the sine at each tacho pulse (radians).
    double sinePhase_ = 0.0;
};

std::wstring Value(const Display3& row) { return utils::window_text(&row.value).GetString(); }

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

// The list as drawn: the title "Project List" in the status bar, each row with its file's
// last-write time (no status text takes the title's place).
TEST_F(BalancerScreenTest, ListDrawsItsTitleAndEachFilesTime) {
    MakeProject(L"Fan", 1, false);
    MakeProject(L"Pump", 2, false);
    ScreenModulBalancer& s = Open();
    ASSERT_TRUE(s.ListShowsProjects());
    s.UpdateStatusLine();
    ht::run_until_idle();
    EXPECT_NE(ht::find_text(ht::texts(&s.statusBar), L"Project List"), nullptr);
    const auto rows = ht::texts(s.listPanel.get());
    for (const wchar_t* name : {L"Fan", L"Pump"}) {
        SCOPED_TRACE(U(CString(name)));
        const FILETIME written = file_mtime_filetime(k2210::join_path(Dir(), name));
        const CString when = format_filetime_date(written) + L" " + format_filetime_time(written);
        EXPECT_NE(ht::find_text(rows, name), nullptr);
        EXPECT_NE(ht::find_text(rows, when.GetString()), nullptr) << U(when);
    }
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

// A fresh settings file holds no balancer units: a new project takes those of the unit
// system (metric or imperial) and keeps the units the instrument's setup does hold.
TEST_F(BalancerScreenTest, ANewProjectTakesTheUnitSystemsUnitsWhereTheSetupHasNone) {
    namespace u = k2210::units;
    const struct {
        int system;
        bool chosenAmplitude;
        k2210::Unit amplitude, speed, mass, unbalance;
    } cases[] = {
        {0, false, u::MmPerS, u::RPM, u::Gram, u::GM},
        {1, false, u::Ips, u::RPM, u::Oz, u::OzM},
        {1, true, u::Um, u::RPM, u::Oz, u::OzM},
    };
    ScreenModulBalancer& s = Open();
    const k2210::BalancerSettings saved = settings_records().balancer;
    int n = 0;
    for (const auto& c : cases) {
        instrument_globals().unitsType = c.system;
        k2210::BalancerSettings& defaults = settings_records().balancer;
        defaults = k2210::BalancerSettings::Default();
        defaults.ClearUnits();  // as a reset load leaves them
        if (c.chosenAmplitude) defaults.amplitudeUnit = u::Um;
        const std::wstring name = L"Units" + std::to_wstring(++n);
        ds::DialogScript script({ds::type(name.c_str())});
        s.NewProject();
        k2210::ProjectBalancer p;
        ASSERT_EQ(p.Open(Dir(), name), k2210::NoError);
        EXPECT_EQ(p.settings.amplitudeUnit, c.amplitude) << n;
        EXPECT_EQ(p.settings.speedUnit, c.speed) << n;
        EXPECT_EQ(p.settings.massUnit, c.mass) << n;
        EXPECT_EQ(p.settings.unbalanceUnit, c.unbalance) << n;
    }
    settings_records().balancer = saved;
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

// "Copy" proposes the selected name with "_copy" and a free counter, creates the copy and
// puts it on the data disk; "Rename" renames the disk's copy too.
TEST_F(BalancerScreenTest, CopyGoesToTheDiskAndRenameRenamesTheDisksCopy) {
    MakeProject(L"A");
    ScreenModulBalancer& s = Open();
    s.listPanel->SelectByText(L"A");
    {
        ds::DialogScript copy({ds::type(L"A_copy01")});
        s.CopyProject();
        ASSERT_EQ(copy.Entries().size(), 1u);
        EXPECT_EQ(U(copy.Entries()[0]), "> Enter the name.||A_copy01");
    }
    ASSERT_TRUE(s.listPanel);
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"A", "A_copy01"}));
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "A_copy01");
    ASSERT_TRUE(Exists(k2210::join_path(DiskDir(), L"A_copy01")));
    {
        k2210::ProjectBalancer copied;
        EXPECT_EQ(copied.Open(Dir(), L"A_copy01"), k2210::NoError);
    }

    {
        ds::DialogScript rename({ds::type(L"B")});
        s.RenameProject();
    }
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "B");
    EXPECT_FALSE(Exists(k2210::join_path(DiskDir(), L"A_copy01")));
    EXPECT_TRUE(Exists(k2210::join_path(DiskDir(), L"B")));
}

// The disk's copy cannot be renamed (the new name is taken there): the failure's text is shown,
// the local rename is undone and the name dialog asks again; no file is lost on either side.
TEST_F(BalancerScreenTest, AFailedRenameOnTheDiskShowsItAndUndoesTheLocalRename) {
    MakeProject(L"A");
    ScreenModulBalancer& s = Open();
    // The disk holds A's copy and another file under the new name.
    fs::create_directories(fs::path(host::native_path(DiskDir())));
    fs::copy_file(fs::path(host::native_path(k2210::join_path(Dir(), L"A"))),
                  fs::path(host::native_path(k2210::join_path(DiskDir(), L"A"))), fs::copy_options::overwrite_existing);
    std::ofstream(fs::path(host::native_path(k2210::join_path(DiskDir(), L"B")))) << "another";
    s.listPanel->SelectByText(L"A");
    ds::DialogScript rename({ds::type(L"B"), ds::box(msg_flags::kOk), ds::cancel()});
    s.RenameProject();
    EXPECT_TRUE(rename.Finished());
    ASSERT_EQ(rename.Boxes().size(), 1u);
    EXPECT_EQ(U(rename.Boxes()[0]), U(k2210::ret_text(k2210::ret_codes::Write)) + "|");
    ASSERT_EQ(rename.Entries().size(), 2u);
    EXPECT_EQ(U(rename.Entries()[1]), "> Enter the name.||B");
    EXPECT_TRUE(Exists(k2210::join_path(Dir(), L"A")));
    EXPECT_FALSE(Exists(k2210::join_path(Dir(), L"B")));
    EXPECT_TRUE(Exists(k2210::join_path(DiskDir(), L"A")));
    std::ifstream kept(fs::path(host::native_path(k2210::join_path(DiskDir(), L"B"))));
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "another");
    k2210::ProjectBalancer p;
    EXPECT_EQ(p.Open(Dir(), L"A"), k2210::NoError);
    ASSERT_TRUE(s.listPanel);
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"A"}));
}

// An old-format project (version 2) asks "Old format. Convert?"; Yes converts it under the
// converter's progress, keeps the old content under "_back01" and shows the list with it
// selected; the converted project then opens.
TEST_F(BalancerScreenTest, AnOldProjectIsConvertedOnRequestAndThenOpens) {
    std::string old(4 + 155, '\0');
    const auto put = [&old](std::size_t at, std::int32_t v) { std::memcpy(&old[4 + at], &v, sizeof v); };
    old[0] = 2;
    put(50, 0);                   // a one-plane rotor
    put(62, 5), put(66, 5);       // mm/s
    put(70, 3);                   // RMS
    put(74, 13), put(78, 4);      // Hz
    put(86, 18), put(90, 3);      // kg
    put(98, 2);
    old[4 + 110] = static_cast<char>(200);
    const float radius = 1.5f;
    std::memcpy(&old[4 + 119], &radius, sizeof radius);
    old[4 + 123] = 1;
    std::ofstream(fs::path(host::native_path(k2210::join_path(Dir(), L"Old"))), std::ios::binary) << old;
    Host();
    ds::DialogScript script({ds::box(msg_flags::kYes)});
    ScreenModulBalancer& s = Open(L"Old");
    EXPECT_EQ(Texts(script.Boxes()), std::vector<std::string>{"|Old format. Convert?"});
    EXPECT_FALSE(s.ProjectOpen());
    ASSERT_TRUE(s.ListShowsProjects());
    EXPECT_EQ(Rows(*s.listPanel), (std::vector<std::string>{"Old", "Old_back01"}));
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Old");
    EXPECT_TRUE(s.OpenProject(L"Old"));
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

// ------------------------------------------------------------ runs

// One plane: START on the initial run over the 25 Hz sine of 10 mm/s RMS (a cosine at the
// pulse: phase 0) shows the live amplitude and speed and stores them; Down shows the trial
// run, F10 enters 5 g at 0°, Edit types the trial run (5 mm/s at 90°, 25 Hz); Down then shows
// the result page with the notice to remove the trial weight and the correction weight.
TEST_F(BalancerScreenTest, OnePlaneFromTheInitialRunToTheCorrectionWeight) {
    MakeProject(L"One");
    {
        // "online meter": the run goes on until STOP, its values live meanwhile.
        k2210::ProjectBalancer p;
        ASSERT_EQ(p.Open(Dir(), L"One"), k2210::NoError);
        p.settings.measMode = 0;
        ASSERT_EQ(p.Save(), k2210::NoError);
    }
    sinePhase_ = 1.5707963267948966;
    ScreenModulBalancer& s = Open(L"One");
    ASSERT_TRUE(s.ProjectOpen());
    ASSERT_NE(s.m_measWnd, nullptr);
    EXPECT_EQ(s.Page(), 0);
    EXPECT_EQ(Status(s, 1), "Initial Run");
    BalancerMeasWnd::Panel& panel = *s.m_measWnd->GetPanel(0);
    {
        ds::DialogScript script({});
        Press(VK_RETURN);
        ASSERT_NE(s.engine, nullptr) << ::testing::PrintToString(Texts(script.seen));
        std::wstring live, liveSpeed;
        Pump(s, [&] {
            live = Value(panel.amplitude);
            liveSpeed = Value(panel.speed);
            return !live.empty() && std::iswdigit(live[0]);
        });
        EXPECT_NEAR(std::wcstod(live.c_str(), nullptr), 10.0, 0.1) << live;
        EXPECT_NEAR(std::wcstod(liveSpeed.c_str(), nullptr), 25.0, 0.1) << liveSpeed;
        ASSERT_NE(s.engine, nullptr) << "an online run ends only by STOP";
        s.RequestStop();
        Pump(s, [] { return false; });
        EXPECT_EQ(s.engine, nullptr);
        EXPECT_TRUE(script.Boxes().empty()) << U(script.Boxes().front());
    }
    double a = 0, p = 0, hz = 0;
    ASSERT_TRUE(s.m_run.Project().GetMeasurement(0, 0, a, p, hz));
    EXPECT_NEAR(a, 10.0, 0.1);
    EXPECT_NEAR(hz, 25.0, 0.05);
    EXPECT_NEAR(p, 0.0, 0.5);
    ASSERT_TRUE(s.RunComplete());

    Press(VK_DOWN);
    EXPECT_EQ(s.RunIndex(), 1);
    EXPECT_EQ(Status(s, 1), "Trial Run");
    {
        ds::DialogScript script({ds::type(L"5"), ds::type(L"0")});
        Press(VK_F10);
        EXPECT_TRUE(script.Finished()) << ::testing::PrintToString(Texts(script.seen));
    }
    double mass = 0, angle = 0;
    ASSERT_TRUE(s.m_run.Project().GetTrialWeight(0, mass, angle));
    EXPECT_DOUBLE_EQ(mass, 5.0);
    EXPECT_DOUBLE_EQ(angle, 0.0);
    {
        ds::DialogScript script({ds::type(L"5"), ds::type(L"90"), ds::type(L"25")});
        Press(VK_F2);
        EXPECT_TRUE(script.Finished()) << ::testing::PrintToString(Texts(script.seen));
        EXPECT_TRUE(script.Boxes().empty()) << "the last trial run's notice waits for its result page";
    }
    ASSERT_TRUE(s.RunComplete());
    {
        ds::DialogScript script({});
        Press(VK_DOWN);
        EXPECT_EQ(Texts(script.Boxes()), std::vector<std::string>{"|Remove trial weight!"});
    }
    EXPECT_EQ(s.Page(), 1);
    EXPECT_EQ(Status(s, 1), "Mass and position of correction weight");
    EXPECT_EQ(Value(panel.results[0]), L"4.47");
    // The correction of the same vectors (10 mm/s at 0°, 5 mm/s at 90° with 5 g at 0°):
    //   python3 -c "import numpy as np; v0=10; v1=5j; c=-v0*5/(v1-v0); print(abs(c), np.degrees(np.angle(c)))"
    //   4.47213595499958 26.565051177077994
    constexpr double kNumpyMass = 4.47213595499958, kNumpyAngle = 26.565051177077994;
    ASSERT_TRUE(s.m_run.Project().GetCorrection(1, 0, mass, angle));
    EXPECT_NEAR(mass, kNumpyMass, 0.01);
    EXPECT_NEAR(angle, kNumpyAngle, 0.3);
}

// A start refused after the run's buffers were built ("Stop Meas" in the box of a buffer the
// engine refuses) keeps what the run held: only a run that started stores results.
TEST_F(BalancerScreenTest, ARefusedStartKeepsTheRunsStoredValues) {
    MakeProject(L"One");
    {
        k2210::ProjectBalancer p;
        ASSERT_EQ(p.Open(Dir(), L"One"), k2210::NoError);
        p.StoreMeasurement(0, 0, FILETIME{}, true, 7.0, 30.0, 25.0);
        ASSERT_EQ(p.Save(), k2210::NoError);
    }
    ScreenModulBalancer& s = Open(L"One");
    ASSERT_NE(s.m_measWnd, nullptr);
    // A sound-pressure sensor cannot give the run's mm/s: the engine refuses the built buffer.
    instrument().boards[0].measPlace.sensors[0].unit = k2210::units::Pa;
    ds::DialogScript script({ds::box(msg_flags::kStopMeas)});
    s.StartRunMeasurement();
    EXPECT_EQ(s.engine, nullptr);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(Texts(script.Boxes())[0].find("is not available for sensor unit"), std::string::npos)
        << Texts(script.Boxes())[0];
    double a = 0, p = 0, hz = 0;
    ASSERT_TRUE(s.m_run.Project().GetMeasurement(0, 0, a, p, hz));
    EXPECT_DOUBLE_EQ(a, 7.0);
}

// Two planes, point A flagged 0x01 and plane 1's trial weight moving the vector by 0.5 %:
// "Balancing Error" lists both, the low effect with its percentage and the final line.
TEST_F(BalancerScreenTest, TwoPlaneErrorsArePrefixedAndTheLowEffectGivesItsPercentage) {
    MakeProject(L"Two", 2);
    {
        k2210::ProjectBalancer p;
        ASSERT_EQ(p.Open(Dir(), L"Two"), k2210::NoError);
        p.StoreMeasurement(0, 0, FILETIME{}, true, 10.0, 0.0, 25.0);
        p.StoreMeasurement(0, 1, FILETIME{}, true, 10.0, 0.0, 25.0);
        p.SetTrialWeight(0, 5.0, 0.0);
        p.StoreMeasurement(1, 0, FILETIME{}, true, 10.05, 0.0, 25.0);
        p.StoreMeasurement(1, 1, FILETIME{}, true, 10.0, 30.0, 25.0);
        ASSERT_EQ(p.Save(), k2210::NoError);
    }
    ScreenModulBalancer& s = Open(L"Two");
    ASSERT_TRUE(s.ProjectOpen());
    s.m_run.SetCurrentRun(1);
    k2210::BalancerRunRecord* a = s.m_run.Project().GetRecord(1, 0);
    ASSERT_NE(a, nullptr);
    a->flags |= 0x01;
    ds::DialogScript script({});
    s.CheckRun(true);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(U(script.Boxes()[0]),
              "Balancing Error|Point A: Undefined values\nPlane 1: The effect of trial weight is low.\n"
              "(ampl vector change = 0.50%)\nYou cannot continue with such measurement values.");
    EXPECT_EQ(Status(s, 1), "Trial Run 1");
}

// The low effect is judged at each point: plane 1's weight moving point B by only 0.5 %
// stops trial run 1 with "Plane 2" (the record of point B), as plane 2's weight moving
// point B as little stops trial run 2.
TEST_F(BalancerScreenTest, TheLowEffectNamesThePlaneOfThePoint) {
    const std::string low =
        "Balancing Error|Plane 2: The effect of trial weight is low.\n"
        "(ampl vector change = 0.50%)\nYou cannot continue with such measurement values.";
    for (int run : {1, 2}) {
        SCOPED_TRACE(run);
        const std::wstring name = run == 1 ? L"Cross" : L"Own";
        MakeProject(name, 2);
        {
            k2210::ProjectBalancer p;
            ASSERT_EQ(p.Open(Dir(), name), k2210::NoError);
            p.StoreMeasurement(0, 0, FILETIME{}, true, 10.0, 0.0, 25.0);
            p.StoreMeasurement(0, 1, FILETIME{}, true, 10.0, 0.0, 25.0);
            p.SetTrialWeight(0, 5.0, 0.0);
            p.SetTrialWeight(1, 5.0, 0.0);
            p.StoreMeasurement(1, 0, FILETIME{}, true, 10.0, 30.0, 25.0);
            p.StoreMeasurement(1, 1, FILETIME{}, true, run == 1 ? 10.05 : 10.0, run == 1 ? 0.0 : 20.0, 25.0);
            if (run == 2) {
                p.StoreMeasurement(2, 0, FILETIME{}, true, 10.0, 30.0, 25.0);
                p.StoreMeasurement(2, 1, FILETIME{}, true, 10.05, 0.0, 25.0);
            }
            ASSERT_EQ(p.Save(), k2210::NoError);
        }
        ScreenModulBalancer& s = Open(CString(name.c_str()));
        ASSERT_TRUE(s.ProjectOpen());
        ds::DialogScript script({});
        s.m_run.SetCurrentRun(run);
        s.CheckRun(true);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(U(script.Boxes()[0]), low);
    }
}

// One plane without prefixes; the warning of a low effect (5 %) answered "Cancel" makes the
// run incomplete again, "Continue" keeps it.
TEST_F(BalancerScreenTest, CancelInTheWarningBoxMakesTheRunIncomplete) {
    MakeProject(L"One");
    {
        k2210::ProjectBalancer p;
        ASSERT_EQ(p.Open(Dir(), L"One"), k2210::NoError);
        p.StoreMeasurement(0, 0, FILETIME{}, true, 10.0, 0.0, 25.0);
        p.SetTrialWeight(0, 5.0, 0.0);
        p.StoreMeasurement(1, 0, FILETIME{}, true, 10.5, 0.0, 25.0);
        ASSERT_EQ(p.Save(), k2210::NoError);
    }
    ScreenModulBalancer& s = Open(L"One");
    s.m_run.SetCurrentRun(1);
    ASSERT_TRUE(s.RunComplete());
    {
        ds::DialogScript script({ds::box(msg_flags::kContinue)});
        s.CheckRun(false);
        EXPECT_EQ(Texts(script.Boxes()),
                  std::vector<std::string>{"Balancing Warning|The effect of trial weight is low.\n"
                                           "(ampl vector change = 5%)"});
        EXPECT_TRUE(s.RunComplete());
    }
    ds::DialogScript script({ds::box(msg_flags::kCancel)});
    s.CheckRun(false);
    EXPECT_FALSE(s.RunComplete());
    EXPECT_EQ(s.m_run.Project().GetRunCount(), 2);
}

// "Balancing Report (csv)" writes "<name>.csv" in the data disk's "QM7balancer_protocol".
TEST_F(BalancerScreenTest, TheCsvReportRowWritesTheProtocolOnTheDataDisk) {
    MakeProject(L"One");
    ScreenModulBalancer& s = Open(L"One");
    ASSERT_TRUE(s.ProjectOpen());
    const std::vector<std::string> menu = Menu(s);
    ASSERT_GE(menu.size(), 2u);
    EXPECT_EQ(menu[1], "Balancing Report (csv)");
    ds::DialogScript script({});
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Balancing Report (csv)"));
    EXPECT_EQ(Texts(script.Boxes()), std::vector<std::string>{"|Balancing Report saved"});
    EXPECT_TRUE(Exists(k2210::join_path3(k2210::data_disk_path(), L"QM7balancer_protocol", L"One.csv")));
}

// ------------------------------------------------------------ keys

// The soft keys and the key panel of the list, the run pages of the initial and the trial
// run, the result page and a run being measured.
TEST_F(BalancerScreenTest, SoftKeysAndPanelKeysFollowTheState) {
    MakeProject(L"One");
    {
        k2210::ProjectBalancer p;
        ASSERT_EQ(p.Open(Dir(), L"One"), k2210::NoError);
        p.settings.measMode = 0;
        p.StoreMeasurement(0, 0, FILETIME{}, true, 10.0, 0.0, 25.0);
        p.SetTrialWeight(0, 5.0, 0.0);
        p.StoreMeasurement(1, 0, FILETIME{}, true, 5.0, 90.0, 25.0);
        ASSERT_EQ(p.Save(), k2210::NoError);
    }
    ScreenModulBalancer& s = Open();
    ASSERT_TRUE(s.ListShowsProjects());
    s.RefreshKeys();
    EXPECT_EQ(Key(7), "Balancer Settings (off)");
    EXPECT_EQ(Key(9), "Main Screen");

    ASSERT_TRUE(screen_testing::choose_list_row(s, L"One"));
    ASSERT_TRUE(s.ProjectOpen());
    ASSERT_NE(s.m_measWnd, nullptr);
    EXPECT_FALSE(s.listPanel);
    s.RefreshKeys();
    // The initial run: no trial weight, no way up.
    EXPECT_EQ(Key(0), "Enter Trial Weight (off)");
    EXPECT_EQ(Key(1), "Enter DF (off)");
    EXPECT_EQ(Key(2), "Close");  // the back key; "Close Project" is the exit key's alone
    EXPECT_EQ(Key(3), "Edit");
    EXPECT_EQ(Key(12), "START");
    EXPECT_EQ(Key(5), "Balancer");
    EXPECT_EQ(Key(7), "Balancer Settings");
    EXPECT_EQ(Key(9), "Close Project");
    EXPECT_EQ(screen_bar().record(14).enabled, 0) << "up";
    EXPECT_NE(screen_bar().record(13).enabled, 0) << "down: the run is complete";
    EXPECT_EQ(screen_bar().record(10).enabled, 0) << "right: each plane has its point";
    s.FillKeyPanel();
    EXPECT_EQ(PanelKey(0), "START");
    EXPECT_EQ(PanelKey(1), "Enter Trial Weight (off)");
    EXPECT_EQ(PanelKey(3), "Edit");
    EXPECT_EQ(PanelKey(6), "Balancer");
    EXPECT_EQ(PanelKey(9), "MENU");

    // The trial run.
    Press(VK_DOWN);
    ASSERT_EQ(s.RunIndex(), 1);
    ASSERT_EQ(s.Page(), 0);
    s.RefreshKeys();
    EXPECT_EQ(Key(0), "Enter Trial Weight");
    EXPECT_EQ(Key(1), "Enter DF");
    EXPECT_NE(screen_bar().record(14).enabled, 0);
    s.FillKeyPanel();
    EXPECT_EQ(PanelKey(1), "Enter Trial Weight");
    EXPECT_EQ(PanelKey(2), "Enter DF");

    // The result page: no entries, no START; OK does nothing there.
    {
        ds::DialogScript script({});
        Press(VK_DOWN);
    }
    ASSERT_EQ(s.Page(), 1);
    s.RefreshKeys();
    for (int i : {0, 1, 3, 12}) EXPECT_EQ(screen_bar().record(i).enabled, 0) << i;
    EXPECT_NE(screen_bar().record(14).enabled, 0);
    Press(VK_RETURN);
    EXPECT_EQ(s.engine, nullptr);
    std::vector<std::string> menu = Menu(s);
    EXPECT_EQ(menu, (std::vector<std::string>{"Balancing Report", "Balancing Report (csv)", "Balancing Vectors",
                                              "Total Mass", "Split correction weight"}));

    // Back to the trial run page, then measuring: only STOP.
    Press(VK_UP);
    ASSERT_EQ(s.Page(), 0);
    {
        ds::DialogScript script({ds::box(msg_flags::kYes)});
        Press(VK_RETURN);
        ASSERT_NE(s.engine, nullptr) << ::testing::PrintToString(Texts(script.seen));
    }
    s.RefreshKeys();
    EXPECT_EQ(Key(2), "STOP");
    for (int i : {0, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) EXPECT_EQ(screen_bar().record(i).enabled, 0) << i;
    s.FillKeyPanel();
    EXPECT_EQ(PanelKey(0), "STOP");
    EXPECT_EQ(PanelKey(1), " (off)");
    Press(VK_ESCAPE);
    Pump(s, [] { return false; });
    EXPECT_EQ(s.engine, nullptr);
}

// ------------------------------------------------------------ entries and saving

// F10 on a measured trial run asks "Delete next runs?"; a mass entry cancelled after Yes loses
// nothing: the trial run keeps its values and the trial weight stays.
TEST_F(BalancerScreenTest, CancellingTheTrialMassLosesNothing) {
    MakeProject(L"One");
    {
        k2210::ProjectBalancer p;
        ASSERT_EQ(p.Open(Dir(), L"One"), k2210::NoError);
        p.StoreMeasurement(0, 0, FILETIME{}, true, 10.0, 0.0, 25.0);
        p.SetTrialWeight(0, 5.0, 0.0);
        p.StoreMeasurement(1, 0, FILETIME{}, true, 5.0, 90.0, 25.0);
        ASSERT_EQ(p.Save(), k2210::NoError);
    }
    ScreenModulBalancer& s = Open(L"One");
    Press(VK_DOWN);
    ASSERT_EQ(s.RunIndex(), 1);
    ds::DialogScript script({ds::box(msg_flags::kYes), ds::cancel()});
    Press(VK_F10);
    EXPECT_TRUE(script.Finished()) << ::testing::PrintToString(Texts(script.seen));
    EXPECT_EQ(Texts(script.Boxes()), std::vector<std::string>{"|Delete next runs?"});
    EXPECT_TRUE(s.m_run.Project().RunHasData(1));
    EXPECT_TRUE(s.RunComplete());
    double mass = 0, angle = 0;
    ASSERT_TRUE(s.m_run.Project().GetTrialWeight(0, mass, angle));
    EXPECT_DOUBLE_EQ(mass, 5.0);
}

// A save that fails after typed values (a folder stands where the save writes its temporary
// file) shows the code's text.
TEST_F(BalancerScreenTest, AFailedSaveAfterAnEditShowsItsText) {
    MakeProject(L"One");
    ScreenModulBalancer& s = Open(L"One");
    ASSERT_NE(s.m_measWnd, nullptr);
    fs::create_directories(fs::path(host::native_path(k2210::join_path(Dir(), L"One.tmp"))) / "x");
    const k2210::Ret expected = s.m_run.Project().Save();
    ASSERT_NE(expected, k2210::NoError);
    ds::DialogScript script({ds::type(L"4"), ds::type(L"10"), ds::type(L"25")});
    Press(VK_F2);
    EXPECT_TRUE(script.Finished()) << ::testing::PrintToString(Texts(script.seen));
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_EQ(U(script.Boxes().front()), U(k2210::ret_text(expected)) + "|");
}

// "Balancing Report" writes "<name>.rtf" from the data folder's template into the data disk's
// "QM7balancer_protocol" and says so.
TEST_F(BalancerScreenTest, TheRtfReportRowWritesTheReportOnTheDataDisk) {
    MakeProject(L"One");
    const fs::path templates(host::native_path(app_paths().data_template_dir));
    fs::create_directories(templates);
    fs::copy_file(testsupport::source_dir() / "skin/QM7template/bal1_templ.rtf", templates / "bal1_templ.rtf");
    ScreenModulBalancer& s = Open(L"One");
    ASSERT_TRUE(s.ProjectOpen());
    EXPECT_EQ(Menu(s)[0], "Balancing Report");
    ds::DialogScript script({});
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Balancing Report"));
    EXPECT_EQ(Texts(script.Boxes()), std::vector<std::string>{"|Balancing Report saved"});
    EXPECT_TRUE(Exists(k2210::join_path3(k2210::data_disk_path(), L"QM7balancer_protocol", L"One.rtf")));
}

}  // namespace

// The three settings rows of side panel 3 open their dialogs from the screen: cancelled, the
// project keeps its runs and values; saved unchanged, the window and the measured run stay.
TEST_F(BalancerScreenTest, TheSettingsRowsOpenTheirDialogsAndKeepTheRuns) {
    MakeProject(L"One");
    {
        k2210::ProjectBalancer p;
        ASSERT_EQ(p.Open(Dir(), L"One"), k2210::NoError);
        p.StoreMeasurement(0, 0, FILETIME{}, true, 10.0, 0.0, 25.0);
        ASSERT_EQ(p.Save(), k2210::NoError);
    }
    ScreenModulBalancer& s = Open(L"One");
    ASSERT_NE(s.m_measWnd, nullptr);
    const auto& rows = k2210::menu_balancer_settings_texts();
    for (const CString& row : {rows.BasicSettings, rows.UnitsSettings, rows.RotorSettings}) {
        SCOPED_TRACE(U(row));
        ds::DialogScript script({ds::cancel()});
        ASSERT_TRUE(screen_testing::choose_menu_row(s, 2, row));
        EXPECT_TRUE(script.Finished()) << ::testing::PrintToString(Texts(script.seen));
        EXPECT_EQ(Texts(script.seen), std::vector<std::string>{"[params]"});
        EXPECT_NE(s.m_measWnd, nullptr);
        EXPECT_TRUE(s.m_run.Project().RunHasData(0));
        EXPECT_EQ(s.RunIndex(), 0);
    }
    ds::DialogScript script({ds::save()});
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 2, rows.UnitsSettings));
    EXPECT_TRUE(script.Finished()) << ::testing::PrintToString(Texts(script.seen));
    EXPECT_NE(s.m_measWnd, nullptr);
    EXPECT_TRUE(s.m_run.Project().RunHasData(0));
    EXPECT_EQ(Status(s, 1), "Initial Run");
}
