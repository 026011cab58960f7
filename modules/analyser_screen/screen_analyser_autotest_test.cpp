#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/files/filesystem.h"
#include "core/units/unit_value.h"
#include "host/file_io.h"
#include "modules/screens/about_dlg.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "modules/screens/screen_test_util.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "project/analyser/project_analyser.h"
#include "services/ui/user_dialogs_test_util.h"

namespace {

namespace fs = std::filesystem;
using screen_analyser_testing::U;

// A route of two machines: A with the points P1 and P2, B with P3; one measurement each.
struct Route {
    std::uint32_t a = 0, b = 0, p1 = 0, p2 = 0, p3 = 0;
};

Route save_route(const std::wstring& parent, const std::wstring& name) {
    k2210::ProjectAnalyser p;
    k2210::CellRecord root = k2210::CellRecord::Default();
    root.SetName("Line", 65001);
    p.NewEmpty(root);
    p.parentFolder = parent;
    p.name = name;
    Route r;
    k2210::CellRecord* added = nullptr;
    const auto item = [&](std::uint32_t parentId, const char* itemName) {
        p.AddItem(parentId, 0, itemName, true, &added);
        return added->id;
    };
    r.a = item(0, "A");
    r.b = item(0, "B");
    r.p1 = item(r.a, "P1");
    r.p2 = item(r.a, "P2");
    r.p3 = item(r.b, "P3");
    for (std::uint32_t place : {r.p1, r.p2, r.p3}) item(place, "RMS");
    k2210::create_dir_tree(p.ProjectFolder());
    p.SaveTo(parent, name);
    return r;
}

class AnalyserAutoTest : public screen_analyser_testing::WorkFolderTest {
protected:
    void SetUp() override {
        WorkFolderTest::SetUp();
        reset_test_function_for_tests();
        instrument().currentModuleId = 2;
        StartHost(2, 1280, 800, false);
        route_ = save_route(app_paths().route_projects_dir, L"Line");
    }
    void TearDown() override {
        others.clear();
        reset_test_function_for_tests();
        instrument().currentModuleId = 0;
        WorkFolderTest::TearDown();
    }
    ScreenModulAnalyser& OpenRoute() {
        ScreenModulAnalyser& s = CreateScreen<ScreenModulAnalyser>();
        s.m_autoTestClock = [] { return std::uint64_t{133800000000000000ull}; };
        s.Activate();
        s.AfterCreate();
        EXPECT_TRUE(s.OpenProject(L"Line"));
        s.CloseListPanel(false);
        s.ShowOpenedProject();
        host::ui::testing::run_until_idle();
        return s;
    }
    std::string Selected(ScreenModulAnalyser& s) const {
        return s.listPanel ? U(s.listPanel->GetSelectedText()) : "";
    }

    Route route_;
};

TEST_F(AnalyserAutoTest, OfferedOnlyAfterTheUnlockAndAtTheRoot) {
    ScreenModulAnalyser& s = OpenRoute();
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kTreeLevel));
    EXPECT_FALSE(s.AllowsTest());
    unlock_test_function_for_tests();
    EXPECT_TRUE(s.AllowsTest());
    ASSERT_NE(s.m_workspace.EnterItem(route_.a), nullptr);
    EXPECT_FALSE(s.AllowsTest());
    s.RunTest();
    EXPECT_EQ(s.m_autoTest.Get(), nullptr);
}

TEST_F(AnalyserAutoTest, StepsWalkPointsMachinesAndTheRouteWithTheirDelays) {
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    dialogs->default_answer = msg_buttons::kNo;  // the set is not saved
    unlock_test_function_for_tests();
    ScreenModulAnalyser& s = OpenRoute();
    s.RunTest();
    AutoTest* test = s.m_autoTest.Get();
    ASSERT_NE(test, nullptr);
    // The steps below are taken by hand, not by the one-second timer.
    s.KillTimer(ScreenModulAnalyser::kAutoTestTimer);
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kTreeLevel));
    EXPECT_EQ(Selected(s), "A");

    // At the root a step enters the selected machine.
    s.NextTestStep(*test);
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kTreeLevel));
    EXPECT_EQ(s.m_workspace.GetCurrentItem()->id, route_.a);

    // After P1 the next point follows the point's delay.
    ASSERT_TRUE(s.OpenSetById(route_.p1));
    s.NextTestPoint(*test);
    EXPECT_EQ(Selected(s), "P2");
    EXPECT_EQ(test->Delay(), AutoTest::kDefaultDelayAfterPoint);

    // After the machine's last point the next machine, after the machine's delay.
    ASSERT_TRUE(s.OpenSetById(route_.p2));
    s.NextTestPoint(*test);
    EXPECT_EQ(s.m_workspace.GetCurrentItem()->id, 0u);
    EXPECT_EQ(Selected(s), "B");
    EXPECT_EQ(test->Delay(), AutoTest::kDefaultDelayAfterMachine);

    // After the last machine the route starts again, after the route's delay.
    ASSERT_NE(s.m_workspace.EnterItem(route_.b), nullptr);
    ASSERT_TRUE(s.ShowTreeLevel());
    ASSERT_TRUE(s.OpenSetById(route_.p3));
    s.NextTestPoint(*test);
    EXPECT_EQ(Selected(s), "A");
    EXPECT_EQ(test->Delay(), AutoTest::kDefaultDelayAfterRoute);

    // A tick only counts the delay down; the status line's third item shows it.
    test->SetDelay(75);
    s.OnTimer(ScreenModulAnalyser::kAutoTestTimer);
    EXPECT_EQ(test->Delay(), 74);
    EXPECT_EQ(U(test->DelayText()), "test delay: 1m14s");
}

}  // namespace

namespace {

// A tick that comes while a step waits in its question (the step still
// running) neither steps nor moves on inside it; the move on is kept.
TEST_F(AnalyserAutoTest, ATickDuringAStepWaits) {
    unlock_test_function_for_tests();
    ScreenModulAnalyser& s = OpenRoute();
    s.RunTest();
    AutoTest* test = s.m_autoTest.Get();
    ASSERT_NE(test, nullptr);
    s.KillTimer(ScreenModulAnalyser::kAutoTestTimer);
    s.m_autoTestStepping = true;
    s.NextTestStep(*test);
    EXPECT_EQ(s.m_workspace.GetCurrentItem()->id, 0u);
    s.NextTestPoint(*test);
    EXPECT_TRUE(test->MeasurementDone());
    EXPECT_EQ(test->Delay(), 0);
    s.m_autoTestStepping = false;
    s.NextTestStep(*test);
    EXPECT_EQ(s.m_workspace.GetCurrentItem()->id, route_.a);
}

}  // namespace

namespace {

// The status line's readouts of the actual set, on the same route.
class AnalyserStatusLine : public AnalyserAutoTest {};

TEST_F(AnalyserStatusLine, TheSpeedOfTheActualSet) {
    ScreenModulAnalyser& s = OpenRoute();
    EXPECT_EQ(U(s.SpeedReadouts()), "");
    ASSERT_NE(s.m_workspace.EnterItem(route_.a), nullptr);
    ASSERT_TRUE(s.ShowTreeLevel());
    ASSERT_TRUE(s.OpenSetById(route_.p1));
    EXPECT_EQ(U(s.SpeedReadouts()), "");
    s.m_workspace.GetSpeedReference().SetValue(k2210::UnitValue(25.0, k2210::units::Hz), true);
    EXPECT_EQ(U(s.SpeedReadouts()), "Speed: 25 Hz");
}

}  // namespace

namespace {

// The route's tree level offers no editing of the tree.
class AnalyserRouteMenu : public AnalyserAutoTest {};

TEST_F(AnalyserRouteMenu, TheTreeLevelOffersNoEditing) {
    ScreenModulAnalyser& s = OpenRoute();
    ASSERT_NE(s.m_workspace.EnterItem(route_.a), nullptr);
    ASSERT_TRUE(s.ShowTreeLevel());
    ASSERT_TRUE(s.OpenSidePanel1());
    ASSERT_TRUE(s.sideDialog != nullptr);
    std::vector<std::string> rows;
    for (int i = 0; i < s.sideDialog->GetCount(); ++i) rows.push_back(U(s.sideDialog->GetCellText(i)));
    s.CloseSidePanel(false);
    for (const char* absent : {"New", "Copy", "Edit", "Rename", "Delete", "New Basic", "New Advanced"})
        EXPECT_EQ(std::count(rows.begin(), rows.end(), absent), 0) << absent;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Clear Data"), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "View Actual"), 1);
}

}  // namespace
