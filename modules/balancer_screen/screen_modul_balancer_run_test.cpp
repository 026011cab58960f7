// The balancer screen's run checks before a change: a project counting angles
// otherwise than the instrument refuses every measure, edit and dynamic-factor
// entry, and typed values on a trial run without a trial weight first ask for
// the trial weight; component entries and the first trial run's notice.
#include <cstdio>
#include <map>
#include "modules/balancer_screen/screen_modul_balancer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/framework/list_box.h"
#include "gui/framework/msg_dlg.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/ui/testing.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "modules/balancing/balancer_run_test_util.h"
#include "modules/screens/dialog_script_test_util.h"
#include "modules/screens/module_screen_test_util.h"
#include "modules/screens/work_folder_test_util.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "core/units/angle_wrap.h"
#include "gui/widgets/display3.h"
#include "project/balancer/project_balancer.h"

namespace {

namespace ht = host::ui::testing;
namespace fs = std::filesystem;
namespace ds = dialog_script_testing;
using screen_analyser_testing::U;

class BalancerRunChecksTest : public module_screen_testing::ModuleScreenTest<ScreenModulBalancer> {
protected:
    BalancerRunChecksTest() : ModuleScreenTest("k2balr") {}
    void SetUp() override {
        ModuleScreenTest::SetUp();
        instrument_globals().unitsType = 0;
        instrument_globals().SetAnglesCounting(false);
        fs::create_directories(fs::path(host::native_path(Dir())));
    }
    static std::wstring Dir() { return app_paths().balancer_projects_dir; }

    // A one-plane project whose initial run holds 10 mm/s at 0 degrees, counting angles as
    // `direction` says.
    static void MakeMeasuredProject(const std::wstring& name, std::uint8_t direction) {
        k2210::BalancerSettings setup = balancer_run_testing::make_setup(1);
        ASSERT_EQ(k2210::ProjectBalancer::CreateProjectFile(Dir(), name, setup), k2210::NoError);
        k2210::ProjectBalancer p;
        ASSERT_EQ(p.Open(Dir(), name), k2210::NoError);
        k2210::BalancerPlane table[1];
        table[0].pointChannel = 0;
        p.SetPlaneMap(table);
        p.AddRun();
        p.StoreMeasurement(0, 0, FILETIME{}, true, 10.0, 0.0, 25.0);
        p.settings.flagD = direction;
        ASSERT_EQ(p.Save(), k2210::NoError);
    }
    // As above, corrected on `components` components, with a trial weight of 5 g at 0 degrees
    // and the trial run measured, so that run 1 has its correction weight.
    static void MakeComponentProject(const std::wstring& name, std::uint8_t components) {
        MakeMeasuredProject(name, 0);
        k2210::ProjectBalancer p;
        ASSERT_EQ(p.Open(Dir(), name), k2210::NoError);
        p.settings.flagA = components;
        p.SetTrialWeight(0, 5.0, 0.0);
        p.StoreMeasurement(1, 0, FILETIME{}, true, 5.0, 90.0, 25.0);
        ASSERT_EQ(p.Save(), k2210::NoError);
    }
    // Two planes whose trial weights are both to be removed; the first `runs` runs hold
    // values (10 mm/s at 0 degrees, a trial run 5 mm/s more at 90 degrees), each trial run
    // with its 5 g trial weight; `temporarily` keeps plane 1's weight during trial run 2.
    static void MakeTwoPlaneProject(const std::wstring& name, int runs, bool temporarily) {
        k2210::BalancerSettings setup = balancer_run_testing::make_setup(2);
        ASSERT_EQ(k2210::ProjectBalancer::CreateProjectFile(Dir(), name, setup), k2210::NoError);
        k2210::ProjectBalancer p;
        ASSERT_EQ(p.Open(Dir(), name), k2210::NoError);
        k2210::BalancerPlane table[2];
        table[0].pointChannel = 0;
        table[1].pointChannel = 1;
        p.SetPlaneMap(table);
        p.settings.flagB = 0;
        p.settings.flagE = temporarily ? 1 : 0;
        p.settings.flagD = 0;
        p.AddRun();
        for (int r = 0; r < runs; ++r) {
            if (r > 0) p.SetTrialWeight(r - 1, 5.0, 0.0);
            for (int i = 0; i < 2; ++i)
                p.StoreMeasurement(r, i, FILETIME{}, true, r == 0 ? 10.0 : 15.0, r == 0 ? 0.0 : 40.0 * r, 25.0);
        }
        ASSERT_EQ(p.Save(), k2210::NoError);
    }
    // The module menu's rows, whether they can be chosen or not.
    static std::vector<std::string> Menu(ScreenModulBalancer& s) { return ModuleScreenTest::Menu(s, false); }
    ScreenModulBalancer& Open(const CString& argument) {
        return OpenScreen(4, argument, [](ScreenModulBalancer& s) { s.engineMaker = SineEngine(); });
    }
    // The key through the window, as the keyboard gives it, and what it started.
    static void Press(UINT vk) {
        ht::key(vk);
        ht::run_until_idle();
    }
};

// A project counting against rotation on an instrument counting with it: on the trial run
// (where the dynamic factor can be entered) OK, Edit and the dynamic factor each show the one
// error and change nothing.
TEST_F(BalancerRunChecksTest, OtherAngleCountingRefusesMeasureEditAndDynamicFactor) {
    MakeMeasuredProject(L"Against", 1);
    ScreenModulBalancer& s = Open(L"Against");
    ASSERT_NE(s.m_measWnd, nullptr);
    {
        ds::DialogScript down({});
        Press(VK_DOWN);
    }
    ASSERT_EQ(s.RunIndex(), 1);
    const std::string error =
        "Balancing Error|Angles counting in project is different from settings in instrument.\n"
        "Change the value in menu Global Settings / Angles Counting or create new project.";
    for (const UINT key : {VK_RETURN, VK_F2, VK_TAB}) {
        ds::DialogScript script({ds::box(msg_flags::kOk)});
        Press(key);
        EXPECT_TRUE(script.Finished()) << key << ::testing::PrintToString(Texts(script.seen));
        EXPECT_EQ(Texts(script.Boxes()), std::vector<std::string>{error}) << key;
        EXPECT_EQ(s.engine, nullptr);
        double a = 0, p = 0, hz = 0;
        ASSERT_TRUE(s.m_run.Project().GetMeasurement(0, 0, a, p, hz));
        EXPECT_DOUBLE_EQ(a, 10.0);
        EXPECT_EQ(s.m_run.Project().settings.flagD, 1);
    }
}

// Edit on the trial run before a trial weight: "Trial weight is not defined", then the trial
// mass is asked (cancelled here); no value of the run is typed.
TEST_F(BalancerRunChecksTest, EditOnATrialRunWithoutTrialWeightAsksForTheWeightFirst) {
    MakeMeasuredProject(L"One", 0);
    ScreenModulBalancer& s = Open(L"One");
    ASSERT_NE(s.m_measWnd, nullptr);
    {
        ds::DialogScript down({});
        Press(VK_DOWN);
    }
    ASSERT_EQ(s.RunIndex(), 1);
    ds::DialogScript script({ds::box(msg_flags::kOk), ds::cancel()});
    Press(VK_F2);
    EXPECT_TRUE(script.Finished()) << ::testing::PrintToString(Texts(script.seen));
    EXPECT_EQ(Texts(script.Boxes()), std::vector<std::string>{"|Trial weight is not defined"});
    EXPECT_FALSE(s.m_run.Project().RunHasData(1));
    EXPECT_FALSE(s.m_run.Project().IsTrialWeightDefinedForRun(1));
}

// On the result page of a plane corrected on 6 components: "Change components" asks
// "(1 - 6)", asks again for 0 and 7, stores the entries less one, and "Set default
// components" brings the row back; the project on disk holds the choice.
TEST_F(BalancerRunChecksTest, ComponentEntriesOutsideTheRangeAreAskedAgain) {
    MakeComponentProject(L"Comp", 6);
    ScreenModulBalancer& s = Open(L"Comp");
    ASSERT_NE(s.m_measWnd, nullptr);
    {
        ds::DialogScript quiet({ds::box(msg_flags::kOk), ds::box(msg_flags::kOk)});
        Press(VK_DOWN);
        Press(VK_DOWN);
    }
    ASSERT_EQ(s.RunIndex(), 1);
    ASSERT_EQ(s.Page(), 1);
    EXPECT_EQ(Menu(s).back(), "Change components");
    ds::DialogScript script({ds::type(L"0"), ds::type(L"7"), ds::type(L"2"), ds::type(L"6")});
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Change components"));
    EXPECT_TRUE(script.Finished()) << ::testing::PrintToString(Texts(script.seen));
    std::vector<std::string> titles;
    for (const CString& t : script.seen) titles.push_back(U(t));
    ASSERT_FALSE(titles.empty());
    EXPECT_NE(titles.front().find("Enter first component (1 - 6)"), std::string::npos) << titles.front();
    const k2210::BalancerRunRecord* r = s.m_run.Project().GetRecord(1, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->byteC, 1);
    EXPECT_EQ(r->byteD, 5);
    EXPECT_EQ(Menu(s).back(), "Set default components");
    {
        k2210::ProjectBalancer disk;
        ASSERT_EQ(disk.Open(Dir(), L"Comp"), k2210::NoError);
        EXPECT_TRUE(disk.HasSplitComponents(1, 0));
    }
    ASSERT_TRUE(screen_testing::choose_menu_row(s, 0, L"Set default components"));
    EXPECT_EQ(Menu(s).back(), "Change components");
    EXPECT_FALSE(s.m_run.Project().HasSplitComponents(1, 0));
}

// Two planes, both trial weights to be removed: after trial run 1 the notice asks whether
// plane 1's weight stays during trial run 2, and the answer is saved with the project.
TEST_F(BalancerRunChecksTest, AfterTheFirstOfTwoTrialRunsTheNoticeAsksAndSavesTheAnswer) {
    MakeTwoPlaneProject(L"Ask", 2, false);
    {
        ScreenModulBalancer& s = Open(L"Ask");
        ASSERT_NE(s.m_measWnd, nullptr);
        ds::DialogScript script({ds::box(msg_flags::kYes)});
        Press(VK_DOWN);
        ASSERT_EQ(s.RunIndex(), 1);
        ASSERT_EQ(s.Page(), 0);
        s.m_trialNoticePending = true;
        s.RefreshRun();
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(Texts(script.Boxes()),
                  std::vector<std::string>{
                      "|Temporarily keep trial weight in plane 1 also during measurement with trial weight in plane 2?"});
        EXPECT_FALSE(s.m_trialNoticePending);
        EXPECT_EQ(s.m_run.Project().settings.flagE, 1);
        screen_.reset();
        k2210::ProjectBalancer disk;
        ASSERT_EQ(disk.Open(Dir(), L"Ask"), k2210::NoError);
        EXPECT_EQ(disk.settings.flagE, 1);
    }
}

// Two planes, the last trial run: its notice comes with the result page and names plane 2's
// weight to remove; plane 1's weight, removed after trial run 1, is named only when it was
// kept temporarily during trial run 2.
TEST_F(BalancerRunChecksTest, TheLastTrialRunsNoticeComesWithTheResultPage) {
    struct Case {
        bool temporarily;
        std::vector<std::string> notice;
    } const cases[] = {
        {false, {"|Remove trial weight from plane 2!"}},
        {true, {"|Remove trial weight from plane 1!\nRemove trial weight from plane 2!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temporarily);
        const std::wstring name = c.temporarily ? L"Kept" : L"Removed";
        MakeTwoPlaneProject(name, 0, c.temporarily);
        {
            k2210::ProjectBalancer p;
            ASSERT_EQ(p.Open(Dir(), name), k2210::NoError);
            const double readings[3][2][2] = {{{10, 0}, {8, 45}}, {{15, 40}, {9, 60}}, {{11, 10}, {14, 120}}};
            for (int r = 0; r < 3; ++r) {
                if (r > 0) p.SetTrialWeight(r - 1, 5.0, 0.0);
                for (int i = 0; i < 2; ++i)
                    ASSERT_TRUE(p.StoreMeasurement(r, i, FILETIME{}, true, readings[r][i][0], readings[r][i][1], 25.0));
            }
            ASSERT_TRUE(p.IsRunMeasured(2));
            ASSERT_EQ(p.Save(), k2210::NoError);
        }
        ScreenModulBalancer& s = Open(name.c_str());
        ASSERT_NE(s.m_measWnd, nullptr);
        s.m_run.SetCurrentRun(2);
        s.RefreshRun();
        ds::DialogScript script({});
        s.m_trialNoticePending = true;
        s.RefreshRun();
        EXPECT_TRUE(script.Boxes().empty()) << "the run page of the last trial run shows no notice";
        EXPECT_TRUE(s.m_trialNoticePending);
        Press(VK_DOWN);
        ASSERT_EQ(s.Page(), 1);
        EXPECT_EQ(Texts(script.Boxes()), c.notice);
        EXPECT_FALSE(s.m_trialNoticePending);
        screen_.reset();
    }
}

// Sliding blocks: F10 on the initial run asks every block's angle in turn, as many as the
// project has (a refused angle is asked again), and the run holds them all; six blocks have a
// row each, forty show their first rows and the range of the rest in the last one; so does a
// count whose second page the rest fill exactly, which then is the last page.
TEST_F(BalancerRunChecksTest, EverySlidingBlockOfTheProjectIsEntered) {
    std::vector<int> counts{6, 40};
    for (std::size_t c = 0; c < counts.size(); ++c) {
        const int blocks = counts[c];
        SCOPED_TRACE(blocks);
        const std::wstring name = L"Blocks" + std::to_wstring(blocks);
        k2210::BalancerSettings setup = balancer_run_testing::make_setup(1);
        setup.correctionWeights = 2;
        setup.slidingBlocksNumber = blocks;
        ASSERT_EQ(k2210::ProjectBalancer::CreateProjectFile(Dir(), name, setup), k2210::NoError);
        {
            k2210::ProjectBalancer p;
            ASSERT_EQ(p.Open(Dir(), name), k2210::NoError);
            k2210::BalancerPlane table[1];
            p.SetPlaneMap(table);
            p.AddRun();
            ASSERT_EQ(p.Save(), k2210::NoError);
        }
        ScreenModulBalancer& s = Open(name.c_str());
        ASSERT_NE(s.m_measWnd, nullptr);
        std::vector<ds::Answer> answers{ds::type(L"400"), ds::box(msg_flags::kOk)};
        for (int k = 0; k < blocks; ++k) answers.push_back(ds::type(std::to_wstring(k * 7).c_str()));
        ds::DialogScript script(answers);
        Press(VK_F10);
        EXPECT_TRUE(script.Finished()) << ::testing::PrintToString(Texts(script.seen));
        ASSERT_GE(script.seen.size(), 2u);
        EXPECT_EQ(U(script.seen[0]), "> Initial Run|Sliding Block 1 [\u00B0\u1D42\u1D3F]|");
        EXPECT_EQ(U(script.seen.back()),
                  "> Initial Run|Sliding Block " + std::to_string(blocks) + " [\u00B0\u1D42\u1D3F]|");
        const k2210::BalancerRunRecord* r = s.m_run.Project().GetRecord(0, 0);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->blockAngles.size(), static_cast<std::size_t>(blocks));
        EXPECT_DOUBLE_EQ(r->blockAngles.back(), k2210::normalize_angle_180((blocks - 1) * 7.0));
        EXPECT_TRUE(s.m_run.Project().BlockAnglesComplete(0));
        const BalancerMeasWnd::Panel& panel = *s.m_measWnd->GetPanel(0);
        int shown = 0;
        for (const Display3& row : panel.blocks) shown += row.value.IsWindowVisible() ? 1 : 0;
        if (blocks == 6) {
            EXPECT_EQ(shown, 6);
            EXPECT_EQ(U(panel.blocks[5].GetText(false)), "Sliding Block 6: +35.0 [\u00B0\u1D42\u1D3F]");
        } else {
            ASSERT_GT(shown, 6);
            EXPECT_EQ(U(panel.blocks[static_cast<std::size_t>(shown - 1)].label.text()),
                      "Sliding Block " + std::to_string(shown) + "-" + std::to_string(blocks) + ":");
            if (blocks == 40) counts.push_back(2 * shown - 1);  // page 2 holds the rest, its rows full
            // The arrows page through the rest: every block's angle is shown on some page, the
            // last page ends at the last block and Right stays there, and Left goes back to the first.
            const auto page = [&] {
                std::map<int, double> seen;
                for (const Display3& row : panel.blocks) {
                    if (!row.value.IsWindowVisible()) continue;
                    int block = 0;
                    double angle = 0;
                    if (std::sscanf(U(row.GetText(false)).c_str(), "Sliding Block %d: %lf", &block, &angle) == 2)
                        seen[block] = angle;
                }
                return seen;
            };
            std::map<int, double> all = page();
            for (int k = 0; k < 10 && all.size() < static_cast<std::size_t>(blocks); ++k) {
                Press(VK_RIGHT);
                for (const auto& [block, angle] : page()) all[block] = angle;
            }
            ASSERT_EQ(all.size(), static_cast<std::size_t>(blocks));
            for (const auto& [block, angle] : all)
                EXPECT_NEAR(angle, k2210::normalize_angle_180((block - 1) * 7.0), 0.05) << "block " << block;
            const int lastFirst = page().begin()->first;
            Press(VK_RIGHT);  // no page after the last
            EXPECT_EQ(page().rbegin()->first, blocks);
            EXPECT_EQ(page().begin()->first, lastFirst);
            for (int k = 0; k < 10; ++k) Press(VK_LEFT);
            EXPECT_EQ(page().begin()->first, 1);
        }
        screen_.reset();
    }
}

}  // namespace
