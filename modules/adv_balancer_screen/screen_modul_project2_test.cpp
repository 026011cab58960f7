// The project screens on the themed test host: the advanced balancer's and
// the waveform animation's project lists and their operations (the user's
// answers given by the scripted user dialogs, the shown errors caught from
// their message box), and the stand-in project window opened, measuring the
// demo board, stopped and closed by the keys.
#include "modules/screens/screen_modul_project2.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/datafile/record_playback_test_util.h"
#include "core/files/paths.h"
#include "core/ret.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/my_button.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/record_preview_wnd.h"
#include "gui/widgets/smart_display.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "modules/balancing/adv_balancer_project.h"
#include "modules/screens/project2_stand_in_wnd.h"
#include "modules/adv_balancer_screen/screen_adv_balancer.h"
#include "modules/screens/screen_test_util.h"
#include "modules/wav_animation_screen/screen_wav_animation.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "project/analyser/project_analyser.h"
#include "project/base/project_base.h"
#include "project/recorder/record_file.h"
#include "project/recorder/record_file_test_util.h"
#include "services/datadisk/data_disk_upkeep.h"
#include "services/ui/user_dialogs_test_util.h"

namespace {

namespace ht = host::ui::testing;
namespace fs = std::filesystem;
using screen_testing::ScreenTest;

std::string U(const CString& s) { return host::to_utf8(s.GetString()); }

class ProjectScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        table_.Save();
        setenv("K2_SHM_NAMESPACE", ("k2prj" + std::to_string(getpid())).c_str(), 1);
        init_paths(P());
        fs::create_directories(N("log"));
        main_log().Open(CString(P(L"log/prj.log").c_str()), 100000, 1, 0, "prj");
        k2210::set_mount_table_source([] { return k2210::MountTable(); });
        k2210::set_data_disk_wait_window(nullptr);
        k2210::set_disk_space_query([](const std::wstring&, std::uint64_t& free, std::uint64_t& total) {
            free = 900;
            total = 1000;
            return true;
        });
        oldHook_ = utils::set_message_box_hook(
            [this](const CString& caption, const CString& text) { shown.push_back(U(caption) + "|" + U(text)); });
        MeasEngineGuiUtils::SetMessageRunner([this](const CString& first, unsigned, const CString& second) {
            shown.push_back(U(first) + "|" + U(second));
        });
        instrument_globals().unitsType = 0;
        Instrument& t = instrument();
        t.InitCnt(1, 1);
        t.InitChannelsCnt(4, 4);
        BoardEntry& b = t.boards[0];
        b.runMode = 0;
        b.working = MeasSettingsBlock{};
        b.measPlace.trigger.trigMode = 0;
        b.measPlace.tacho.pulsesPerRotation = 1.0;
        // The demo board: a 25 Hz sine of 1 V RMS on channel 1.
        fs::create_directories(fs::path(host::native_path(demo_dir())));
        std::ofstream(fs::path(host::native_path(demo_dir())) / "demo.txt") << "1000 25 1\n";
        k2210::Sensor& s = b.measPlace.sensors[0];
        s.unit = k2210::units::MmPerS;
        s.sensitivity = 100.0f;
        s.icp = 0;
        b.SetDemo(L"demo.txt");
    }
    void TearDown() override {
        others.clear();
        screen.reset();
        MeasEngineGuiUtils::Delete();
        MeasEngineGuiUtils::SetMessageRunner(nullptr);
        utils::set_message_box_hook(oldHook_);
        k2210::run_start_time().Clear();
        k2210::live_trend_window() = k2210::LiveTrendWindow{};
        k2210::set_disk_space_query(nullptr);
        k2210::set_mount_table_source(nullptr);
        unsetenv("K2_SHM_NAMESPACE");
        instrument().boards.clear();
        table_.Restore();
        ScreenTest::TearDown();
    }
    // The screen made in a new host (its creation activates it), with the module argument.
    template <class S>
    S& Open(const CString& argument = CString()) {
        others.clear();
        if (!host_) StartHost(2, 1280, 800, false);
        host_ = true;
        // No USB library here: a run may start on the program's own boards (the demo board).
        instrument_globals().virtualUseWindow = true;
        auto made = std::make_unique<S>();
        S& s = *made;
        s.engineMaker = [] {
            auto e = std::make_unique<MeasEngine>();
            e->SetCoefFolder(engine_testing::coef_folder());
            return e;
        };
        s.openArgument = argument;
        others.push_back(std::move(made));
        s.CreateWindowIn(main_.get());
        ht::run_until_idle();
        return s;
    }
    std::wstring Folder(const wchar_t* module) const { return k2210::join_path(app_paths().data_dir, module); }
    fs::path Native(const std::wstring& path) const { return fs::path(host::native_path(path)); }
    // An advanced-balancer project of `planes` planes and `points` points, with one run when asked.
    void MakeBalancer(const std::wstring& name, int planes, int points, bool withRun) {
        balancing::AdvBalancerSettings settings;
        settings.planeCount = planes;
        settings.pointCount = points;
        settings.Normalize();
        balancing::AdvBalancerProject p(settings);
        if (withRun) p.SetReading(0, 0, balancing::RunReading{0, 2.5, 30.0, 25.0});
        ASSERT_EQ(p.SaveAs(k2210::join_path(Folder(ScreenModulAdvBalancer::kFolderName), name)), k2210::NoError);
    }
    static std::vector<std::string> Rows(const ScreenModulProject2& s) {
        std::vector<std::string> rows;
        if (s.listPanel)
            for (const CString& t : s.listPanel->GetAllTexts()) rows.push_back(U(t));
        return rows;
    }
    // The project menu (F5): each row's text with "+" when enabled, "-" when not.
    std::vector<std::string> Menu(ScreenModulProject2& s) {
        Press(VK_F5);
        std::vector<std::string> rows;
        if (s.sideDialog)
            for (int i = 0; i < s.sideDialog->GetCount(); ++i)
                rows.push_back(U(s.sideDialog->GetCellText(i)) + (s.sideDialog->IsCellSelectable(i) ? "+" : "-"));
        Press(VK_ESCAPE);
        return rows;
    }
    // Runs the row `id` of the project menu as the user does: F5, the row, Enter.
    void Run(ScreenModulProject2& s, std::int32_t id) {
        EXPECT_TRUE(screen_testing::choose_menu_row_id(s, 0, id)) << "row " << id;
    }
    std::vector<user_dialogs_testing::Asked> Edits() {
        std::vector<user_dialogs_testing::Asked> out;
        for (const auto& a : dialogs_->asked)
            if (a.kind == "edit") out.push_back(a);
        return out;
    }
    std::string LogText() const {
        std::ifstream in(N("log/prj_(1).log"), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    static Project2StandInWnd* Window(ScreenModulProject2& s) {
        return dynamic_cast<Project2StandInWnd*>(s.projectWnd.get());
    }

    user_dialogs_testing::ScriptedDialogsScope dialogs_;
    std::vector<std::string> shown;  // "caption|text" of every error box
    board_table_testing::SavedBoardTable table_;
    utils::MessageBoxHook oldHook_;
    bool host_ = false;
};

// New in an empty folder: the list is empty and offers only New; New proposes Balancer01 and
// makes "Balancer01/script" with one plane and one point on channel 1, next time Balancer02.
TEST_F(ProjectScreenTest, AdvancedBalancerNewProposesNumberedNames) {
    auto& s = Open<ScreenModulAdvBalancer>();
    ASSERT_TRUE(s.ProjectListShown());
    EXPECT_TRUE(s.listPanel->IsWindowVisible());
    EXPECT_TRUE(Rows(s).empty());
    EXPECT_EQ(U(s.listPanel->options.title), "Project List");
    // The list's keys: Enter "OK", Escape back to the main screen, F5 the project menu.
    EXPECT_EQ(U(btn_windows().Button(12)->label()), "OK");
    EXPECT_EQ(U(btn_windows().Button(2)->label()), "Main\nScreen");
    EXPECT_TRUE(btn_windows().Button(2)->IsWindowEnabled());
    EXPECT_EQ(U(btn_windows().Button(5)->label()), "Project");
    EXPECT_TRUE(btn_windows().Button(5)->IsWindowEnabled());
    EXPECT_EQ(U(btn_windows().Button(9)->label()), "Main\nScreen");
    EXPECT_EQ(Menu(s), (std::vector<std::string>{"New+", "Copy-", "Rename-", "Delete-", "Clear Data-", "Export-"}));

    dialogs_->edits = {{1, L"Balancer01"}};
    Run(s, ScreenModulProject2::kNew);
    ASSERT_EQ(Edits().size(), 1u);
    EXPECT_EQ(U(Edits()[0].text), "Enter the name.");
    EXPECT_EQ(U(Edits()[0].second), "Balancer01");
    EXPECT_EQ(Edits()[0].buttons, 49);
    EXPECT_EQ(U(Edits()[0].custom_label), "./\\|?*<>:\"");
    const std::wstring dir = s.ProjectDir(L"Balancer01");
    EXPECT_TRUE(fs::exists(Native(k2210::join_path(dir, L"script"))));
    balancing::AdvBalancerProject made;
    ASSERT_EQ(made.Load(dir), k2210::NoError);
    EXPECT_EQ(made.GetPlaneCount(), 1u);
    EXPECT_EQ(made.GetPointCount(), 1u);
    EXPECT_EQ(made.GetPointChannel(0), 0);
    EXPECT_EQ(Rows(s), std::vector<std::string>{"Balancer01"});
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Balancer01");

    // The next proposal; an existing name is refused with the creation error and asked again.
    dialogs_->edits = {{1, L"Balancer01"}, {2, L""}};
    Run(s, ScreenModulProject2::kNew);
    ASSERT_EQ(Edits().size(), 3u);
    EXPECT_EQ(U(Edits()[1].second), "Balancer02");
    EXPECT_EQ(U(Edits()[2].second), "Balancer01");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Error while creating project|", 0), 0u) << shown[0];
    EXPECT_EQ(Rows(s), std::vector<std::string>{"Balancer01"});
    EXPECT_EQ(made.Load(dir), k2210::NoError);
}

// The copy of a project with runs takes the settings only: Clear Data is off for it and on
// for the original, whose clearing drops the runs and keeps the planes and points.
// On the large display the project menu takes the list's place: beside it the list's ground
// shows, not the graphs' black.
TEST_F(ProjectScreenTest, BesideTheProjectMenuTheListsGroundShows) {
    auto& s = Open<ScreenModulAdvBalancer>();
    ASSERT_TRUE(s.ProjectListShown());
    ASSERT_TRUE(s.OpenSidePanel1());
    ht::run_until_idle();
    ASSERT_TRUE(s.sideDialog);
    CRect menu, screenRect;
    s.sideDialog->GetWindowRect(&menu);
    s.GetWindowRect(&screenRect);
    ASSERT_LT(menu.right + 20, screenRect.right);
    const auto shot = ht::screenshot(main_.get());
    CPoint beside((menu.right + screenRect.right) / 2, menu.CenterPoint().y);
    main_->ScreenToClient(&beside);
    EXPECT_EQ(shot.pixel(beside.x, beside.y), theme::listBackground[0]);
}

TEST_F(ProjectScreenTest, AdvancedBalancerCopyHasNoDataAndClearKeepsSettings) {
    MakeBalancer(L"Rotor", 2, 3, true);
    auto& s = Open<ScreenModulAdvBalancer>();
    ASSERT_EQ(Rows(s), std::vector<std::string>{"Rotor"});
    EXPECT_EQ(Menu(s)[4], "Clear Data+");

    dialogs_->edits = {{1, L"Rotor_copy01"}};
    Run(s, ScreenModulProject2::kCopy);
    ASSERT_EQ(Edits().size(), 1u);
    EXPECT_EQ(U(Edits()[0].second), "Rotor_copy01");
    EXPECT_EQ(Rows(s), (std::vector<std::string>{"Rotor", "Rotor_copy01"}));
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Rotor_copy01");
    EXPECT_FALSE(s.HasProjectData(L"Rotor_copy01"));
    EXPECT_TRUE(s.HasProjectData(L"Rotor"));
    EXPECT_EQ(Menu(s)[4], "Clear Data-");
    balancing::AdvBalancerProject copy;
    ASSERT_EQ(copy.Load(s.ProjectDir(L"Rotor_copy01")), k2210::NoError);
    EXPECT_EQ(copy.GetPlaneCount(), 2u);
    EXPECT_EQ(copy.GetPointCount(), 3u);

    // A copy of the copy is proposed from the name before its "_copy".
    dialogs_->edits = {};
    Run(s, ScreenModulProject2::kCopy);
    EXPECT_EQ(U(Edits().back().second), "Rotor_copy02");

    s.listPanel->SelectByText(L"Rotor");
    dialogs_->answers = {msg_buttons::kYes};
    Run(s, ScreenModulProject2::kClearData);
    ASSERT_FALSE(dialogs_->Messages().empty());
    EXPECT_EQ(U(dialogs_->Messages().back().text), "Clear Rotor?");
    EXPECT_EQ(dialogs_->Messages().back().buttons, msg_buttons::kYes | msg_buttons::kNo);
    balancing::AdvBalancerProject cleared;
    ASSERT_EQ(cleared.Load(s.ProjectDir(L"Rotor")), k2210::NoError);
    EXPECT_FALSE(cleared.HasRuns());
    EXPECT_EQ(cleared.GetPlaneCount(), 2u);
    EXPECT_EQ(cleared.GetPointCount(), 3u);
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Rotor");
    EXPECT_TRUE(shown.empty());
}

// Renaming onto an existing name shows the renaming error, offers the entry again and leaves
// both; the same name ends the entry without a change; a free name moves the folder.
TEST_F(ProjectScreenTest, AdvancedBalancerRenameRefusesAnExistingName) {
    MakeBalancer(L"A", 1, 1, false);
    MakeBalancer(L"B", 1, 1, true);
    auto& s = Open<ScreenModulAdvBalancer>();
    s.listPanel->SelectByText(L"B");
    dialogs_->edits = {{1, L"A"}, {2, L""}};
    Run(s, ScreenModulProject2::kRename);
    ASSERT_EQ(Edits().size(), 2u);
    EXPECT_EQ(U(Edits()[0].second), "B");
    EXPECT_EQ(U(Edits()[1].second), "A");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Error while renaming project|", 0), 0u) << shown[0];
    EXPECT_TRUE(s.HasProjectData(L"B"));
    EXPECT_FALSE(s.HasProjectData(L"A"));
    EXPECT_EQ(Rows(s), (std::vector<std::string>{"A", "B"}));

    dialogs_->edits = {{1, L"B"}};
    Run(s, ScreenModulProject2::kRename);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(Rows(s), (std::vector<std::string>{"A", "B"}));

    s.listPanel->SelectByText(L"B");
    dialogs_->edits = {{1, L"C"}};
    Run(s, ScreenModulProject2::kRename);
    EXPECT_EQ(Rows(s), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "C");
    EXPECT_TRUE(s.HasProjectData(L"C"));
}

// An unreadable second project of three: its error is shown and the third is still cleared.
TEST_F(ProjectScreenTest, AdvancedBalancerClearGoesOnAfterAnError) {
    MakeBalancer(L"P1", 1, 1, true);
    MakeBalancer(L"P2", 1, 1, true);
    MakeBalancer(L"P3", 1, 1, true);
    std::ofstream(Native(k2210::join_path(k2210::join_path(Folder(L"QM7advbalancer"), L"P2"), L"script")),
                  std::ios::trunc)
        << "not a project";
    auto& s = Open<ScreenModulAdvBalancer>();
    for (int i = 0; i < 3; ++i) s.listPanel->GetCell(i)->checked = true;
    dialogs_->answers = {msg_buttons::kYes};
    Run(s, ScreenModulProject2::kClearData);
    EXPECT_EQ(U(dialogs_->Messages().back().text), "Clear (3 items)?");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Error while clearing project|", 0), 0u) << shown[0];
    EXPECT_FALSE(s.HasProjectData(L"P1"));
    EXPECT_FALSE(s.HasProjectData(L"P3"));
    EXPECT_EQ(Rows(s).size(), 3u);
}

// Two rows marked by the keys (marking on, two steps down): Copy and Rename are off, Delete
// asks for two items and deletes both.
TEST_F(ProjectScreenTest, TwoMarkedRowsAreDeletedTogether) {
    MakeBalancer(L"A", 1, 1, false);
    MakeBalancer(L"B", 1, 1, false);
    MakeBalancer(L"C", 1, 1, false);
    auto& s = Open<ScreenModulAdvBalancer>();
    Press(VK_F3);
    Press(VK_DOWN);
    Press(VK_DOWN);
    ASSERT_TRUE(s.listPanel->HasCheckedCells());
    EXPECT_EQ(Menu(s), (std::vector<std::string>{"New+", "Copy-", "Rename-", "Delete+", "Clear Data-", "Export+"}));
    dialogs_->answers = {msg_buttons::kNo};
    Run(s, ScreenModulProject2::kDelete);
    EXPECT_EQ(U(dialogs_->Messages().back().text), "Delete (2 items)?");
    EXPECT_EQ(Rows(s).size(), 3u);
    dialogs_->answers = {msg_buttons::kYes};
    Run(s, ScreenModulProject2::kDelete);
    EXPECT_EQ(Rows(s), std::vector<std::string>{"C"});
    EXPECT_FALSE(fs::exists(Native(s.ProjectDir(L"A"))));
    EXPECT_FALSE(fs::exists(Native(s.ProjectDir(L"B"))));
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "C");
}

// Export copies the chosen project to the data disk's module folder; opening the screen
// imports the disk's projects that the PC marked for import.
TEST_F(ProjectScreenTest, ExportAndImportGoThroughTheDataDisk) {
    MakeBalancer(L"Out", 1, 1, true);
    const std::wstring disk = k2210::data_disk_path();
    ASSERT_FALSE(disk.empty());
    const fs::path incoming = Native(k2210::join_path3(disk, L"QM7advbalancer", L"In"));
    {
        balancing::AdvBalancerProject p;
        ASSERT_EQ(p.SaveAs(host::from_utf8(incoming.string())), k2210::NoError);
    }
    std::ofstream(incoming / "script.kvr") << "";
    auto& s = Open<ScreenModulAdvBalancer>();
    EXPECT_EQ(Rows(s), (std::vector<std::string>{"In", "Out"}));
    s.listPanel->SelectByText(L"Out");
    Run(s, ScreenModulProject2::kExport);
    EXPECT_TRUE(fs::exists(Native(k2210::join_path(k2210::join_path3(disk, L"QM7advbalancer", L"Out"), L"script"))));
}

// Enter on a row opens the stand-in window over the work area; OK starts its measurement on the
// demo board, the back key stops it and the project stays open; the exit key with a busy window
// does nothing, with an idle one it closes the project and selects it in the list.
TEST_F(ProjectScreenTest, StandInWindowMeasuresAndCloses) {
    MakeBalancer(L"Fan", 1, 1, false);
    auto& s = Open<ScreenModulAdvBalancer>();
    Press(VK_RETURN);
    Project2StandInWnd* w = Window(s);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(s.listPanel);
    EXPECT_EQ(U(s.GetCaption()), "Fan");
    RECT work, placed;
    s.GetWorkRect(work);
    w->GetWindowRect(&placed);
    s.ScreenToClient(&placed);
    EXPECT_EQ(CRect(placed), CRect(work));
    EXPECT_EQ(w->calls.front(), "opened");
    EXPECT_TRUE(btn_windows().Button(12)->IsWindowEnabled());
    EXPECT_EQ(U(btn_windows().Button(12)->label()), "START");
    EXPECT_EQ(U(btn_windows().Button(2)->label()), "Close");
    EXPECT_EQ(U(btn_windows().Button(9)->label()), "Close\nProject");
    EXPECT_EQ(U(btn_windows().Button(5)->label()), "Project");
    EXPECT_TRUE(LogText().find("project \"Fan\" opened") != std::string::npos);

    Press(VK_RETURN);
    ASSERT_NE(s.engine, nullptr) << (shown.empty() ? "" : shown.back());
    EXPECT_TRUE(s.engine->IsRunning());
    EXPECT_TRUE(s.IsMeasuring());
    EXPECT_TRUE(w->measuring);
    EXPECT_TRUE(LogText().find("Starting meas") != std::string::npos);
    EXPECT_FALSE(btn_windows().Button(12)->IsWindowEnabled());
    EXPECT_EQ(U(btn_windows().Button(2)->label()), "STOP");
    for (int i = 5; i <= 9; ++i) EXPECT_FALSE(btn_windows().Button(i)->IsWindowEnabled()) << i;
    // OK again does nothing while measuring.
    Press(VK_RETURN);
    EXPECT_NE(s.engine, nullptr);
    ht::advance(400);
    ht::run_until_idle();
    EXPECT_GT(w->ticks, 0);

    Press(VK_ESCAPE);
    EXPECT_EQ(s.engine, nullptr);
    EXPECT_EQ(Window(s), w);
    EXPECT_EQ(w->calls.back(), "stopped");
    EXPECT_TRUE(LogText().find("Meas stopped") != std::string::npos);

    w->busy = true;
    Press(VK_F9);
    EXPECT_EQ(Window(s), w);
    w->busy = false;
    Press(VK_F9);
    EXPECT_EQ(s.projectWnd, nullptr);
    ASSERT_TRUE(s.ProjectListShown());
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Fan");
    EXPECT_TRUE(s.project.GetPath().empty());
}

// A module argument naming a project opens it at once; one naming none shows the list.
TEST_F(ProjectScreenTest, ArgumentOpensTheProjectDirectly) {
    MakeBalancer(L"Direct", 1, 1, false);
    auto& s = Open<ScreenModulAdvBalancer>(L"Direct");
    ASSERT_NE(Window(s), nullptr);
    EXPECT_FALSE(s.listPanel);
    auto& other = Open<ScreenModulAdvBalancer>(L"Missing");
    EXPECT_EQ(other.projectWnd, nullptr);
    EXPECT_TRUE(other.ProjectListShown());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Error while opening project|", 0), 0u) << shown[0];
    // A name that would reach outside the module's folder opens nothing.
    MakeBalancer(L"../Outside", 1, 1, false);
    auto& outside = Open<ScreenModulAdvBalancer>(L"..\\Outside");
    EXPECT_EQ(outside.projectWnd, nullptr);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].find("Invalid name."), std::string::npos) << shown[1];
}

// A typed name with a separator or a leading full stop is refused and asked again.
TEST_F(ProjectScreenTest, NamesThatLeaveTheFolderAreRefused) {
    auto& s = Open<ScreenModulAdvBalancer>();
    dialogs_->edits = {{1, L"a/b"}, {1, L"..\\up"}, {1, L"Good"}};
    Run(s, ScreenModulProject2::kNew);
    EXPECT_EQ(Edits().size(), 3u);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rfind("Error while creating project|", 0), 0u) << shown[0];
    EXPECT_EQ(Rows(s), std::vector<std::string>{"Good"});
    EXPECT_FALSE(fs::exists(N("up")));
    EXPECT_FALSE(fs::exists(Native(k2210::join_path(app_paths().data_dir, L"up"))));
}

// Waveform animation: New makes an analyser project ("01": the module has no caption); a
// locked project fails to open with the lock code and the list stays; clearing it reports
// nothing and copying it works; unlocked it opens into the workspace and closing saves it.
TEST_F(ProjectScreenTest, WaveformAnimationLockedProjectDoesNotOpen) {
    auto& s = Open<ScreenModulWavAnimation>();
    s.windowMaker = make_wav_animation_stand_in;
    dialogs_->edits = {{1, L"01"}};
    Run(s, ScreenModulProject2::kNew);
    ASSERT_EQ(Edits().size(), 1u);
    EXPECT_EQ(U(Edits()[0].second), "01");
    const std::wstring folder = Folder(ScreenModulWavAnimation::kFolderName);
    EXPECT_EQ(k2210::project_root_kind(folder, L"01"), static_cast<std::uint32_t>(k2210::MeasPlace));
    ASSERT_EQ(k2210::lock_project(folder, L"01"), k2210::NoError);

    Press(VK_RETURN);
    EXPECT_EQ(s.projectWnd, nullptr);
    ASSERT_TRUE(s.ProjectListShown());
    EXPECT_EQ(Rows(s), std::vector<std::string>{"01"});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Error while opening project|", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find(U(k2210::ret_text(k2210::ProjectLocked))), std::string::npos) << shown[0];

    // Nothing stored, so nothing to clear: the menu does not offer it, and the lock is not
    // reported again.
    EXPECT_EQ(Menu(s).at(4), "Clear Data-");
    EXPECT_EQ(shown.size(), 1u);
    // A locked project is still copied.
    dialogs_->edits = {{1, L"01_copy01"}};
    Run(s, ScreenModulProject2::kCopy);
    EXPECT_EQ(U(Edits().back().second), "01_copy01");
    EXPECT_EQ(Rows(s), (std::vector<std::string>{"01", "01_copy01"}));
    EXPECT_EQ(k2210::project_root_kind(folder, L"01_copy01"), static_cast<std::uint32_t>(k2210::MeasPlace));
    EXPECT_EQ(shown.size(), 1u);
    s.listPanel->SelectByText(L"01");

    ASSERT_EQ(k2210::unlock_project(folder, L"01"), k2210::NoError);
    Press(VK_RETURN);
    ASSERT_NE(Window(s), nullptr);
    ASSERT_NE(s.workspace.GetTreeProject(), nullptr);
    ASSERT_NE(s.workspace.GetTreeProject()->Root(), nullptr);
    // What the window changed in the workspace is on the disk once the project is closed.
    k2210::AnalyzerWorkspace::ErrorList errors;
    ASSERT_TRUE(s.workspace.RenameItem(s.workspace.GetTreeProject()->Root()->id, L"Renamed place", errors));
    dialogs_->asked.clear();
    Press(VK_F9);
    // Saved by the workspace's history save, under its busy text.
    ASSERT_FALSE(dialogs_->asked.empty());
    EXPECT_EQ(dialogs_->asked.front().kind, "busy");
    EXPECT_EQ(U(dialogs_->asked.front().text), "Saving...");
    EXPECT_EQ(s.projectWnd, nullptr);
    EXPECT_EQ(s.workspace.GetTreeProject(), nullptr);
    EXPECT_TRUE(s.ProjectListShown());
    k2210::ProjectAnalyser saved;
    ASSERT_EQ(saved.Open(folder, L"01", false), k2210::NoError);
    ASSERT_NE(saved.Root(), nullptr);
    EXPECT_STREQ(saved.Root()->name, "Renamed place");
    saved.Close();
}

}  // namespace

namespace {

// A size change re-places the entered children in percent of the client area and gives the
// text displays one common font at which every text fits (a fixed font stays).
TEST_F(ProjectScreenTest, ProjectWindowPlacesChildrenAndFitsOneFont) {
    MakeBalancer(L"Fit", 1, 1, false);
    auto& s = Open<ScreenModulAdvBalancer>(L"Fit");
    Project2StandInWnd* w = Window(s);
    ASSERT_NE(w, nullptr);
    smart::Display::Style style;
    smart::Display shortText, longText, fixed;
    CFont* fixedFont = &theme::fontTiny;
    ASSERT_TRUE(shortText.Create(w, CRect(0, 0, 10, 10), style, L"1"));
    ASSERT_TRUE(longText.Create(w, CRect(0, 0, 10, 10), style, L"Runs 1"));
    style.fixedFont = true;
    style.font = fixedFont;
    ASSERT_TRUE(fixed.Create(w, CRect(0, 0, 10, 10), style, L"Fixed"));
    w->placements[&shortText] = RelativePlacement{0, 0, 50, 50};
    w->placements[&longText] = RelativePlacement{50, 50, 100, 100};
    w->MoveWindow(CRect(0, 0, 400, 200), TRUE);
    ht::run_until_idle();
    RECT r;
    longText.GetWindowRect(&r);
    w->ScreenToClient(&r);
    EXPECT_EQ(CRect(r), CRect(200, 100, 400, 200));
    shortText.GetWindowRect(&r);
    w->ScreenToClient(&r);
    EXPECT_EQ(CRect(r), CRect(0, 0, 200, 100));
    ASSERT_NE(shortText.StyleRef().font, nullptr);
    EXPECT_EQ(shortText.StyleRef().font, longText.StyleRef().font);
    EXPECT_NE(shortText.StyleRef().font, font_from_table(theme::fontTable, 29));
    EXPECT_EQ(fixed.StyleRef().font, fixedFont);
    // The size is the one at which the long text fits in bold, though it is drawn plain.
    CClientDC dc(&longText);
    int bold = 29, plain = 29;
    longText.ShrinkFontToFit(dc, theme::fontTableBold, bold);
    longText.ShrinkFontToFit(dc, theme::fontTable, plain);
    ASSERT_LT(bold, plain);
    EXPECT_EQ(longText.StyleRef().font, font_from_table(theme::fontTable, bold));
    w->placements.clear();
}

}  // namespace

namespace {

// On the key panel an opened project offers START on key 0 only while the window can start;
// a window that declines its preparation starts nothing and says nothing.
TEST_F(ProjectScreenTest, KeyPanelOffersStartAsTheWindowAllows) {
    MakeBalancer(L"Keys", 1, 1, false);
    StartHost(2, 1280, 800, true);
    host_ = true;
    auto& s = Open<ScreenModulAdvBalancer>(L"Keys");
    Project2StandInWnd* w = Window(s);
    ASSERT_NE(w, nullptr);
    s.RefreshKeys();
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    EXPECT_EQ(U(keys.GetKeyText(0)), "START");
    EXPECT_TRUE(keys.record(0).enabled);
    EXPECT_EQ(U(keys.GetKeyText(9)), "MENU");
    w->canStart = false;
    s.RefreshKeys();
    EXPECT_FALSE(keys.record(0).enabled);
    w->canStart = true;
    w->prepare = false;
    Press(VK_F2);  // START, the key panel's first key
    EXPECT_EQ(s.engine, nullptr);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(LogText().find("Starting meas"), std::string::npos);
}

}  // namespace

namespace {

// While a recording plays, an advanced-balancer project lies under the preview strip: "Record"
// (soft button 4) is offered, F3 makes the strip take the arrow keys and their buttons (down
// steps to the next channel, right scrolls, the window hears neither), F3 again gives them
// back to the window; when the source changes away from the recording the strip goes.
TEST_F(ProjectScreenTest, RecordPreviewStripTakesTheArrowsWhileActive) {
    MakeBalancer(L"Rec", 1, 1, false);
    record_playback_testing::MemoryRecord model(40, 65536, 4, 16);
    ASSERT_TRUE(record_file_testing::write_record(P(), L"rec", model, 40));
    auto record = std::make_shared<RecordFile>();
    ASSERT_TRUE(record->Open(P(), L"rec", true));
    record->Reader().WaitIdle();
    instrument().boards[0].SetKind(BoardEntry::kRecord, L"rec");
    instrument().boards[0].recordReader = record;

    auto& s = Open<ScreenModulAdvBalancer>(L"Rec");
    Project2StandInWnd* w = Window(s);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(s.recordPreview, nullptr);
    EXPECT_EQ(s.GetGraphWnd(), s.recordPreview.get());
    CRect work, strip, placed;
    s.GetWorkRect(work);
    s.recordPreview->GetWindowRect(&strip);
    s.ScreenToClient(&strip);
    w->GetWindowRect(&placed);
    s.ScreenToClient(&placed);
    EXPECT_EQ(strip.top, work.top);
    EXPECT_EQ(placed.top, strip.bottom);
    EXPECT_EQ(placed.bottom, work.bottom);
    CMyButton* recordButton = btn_windows().Button(4);
    ASSERT_NE(recordButton, nullptr);
    EXPECT_TRUE(recordButton->IsWindowEnabled());
    EXPECT_EQ(U(recordButton->label()), "Record");
    EXPECT_FALSE(btn_windows().Button(13)->IsWindowEnabled());

    Press(VK_F3);
    ASSERT_TRUE(s.recordPreview->IsActive());
    // The strip's buttons: down to the next of the record's channels, right to scroll.
    EXPECT_TRUE(btn_windows().Button(13)->IsWindowEnabled());
    EXPECT_TRUE(btn_windows().Button(10)->IsWindowEnabled());
    ASSERT_TRUE(arrow_hints()[3].GetSafeHwnd());
    EXPECT_TRUE(arrow_hints()[3].IsWindowVisible());
    const std::int64_t before = s.recordPreview->Position();
    Press(VK_RIGHT);
    EXPECT_GT(s.recordPreview->Position(), before);
    Press(VK_DOWN);
    for (const std::string& call : w->calls) EXPECT_EQ(call.rfind("arrow", 0), std::string::npos) << call;

    Press(VK_F3);
    EXPECT_FALSE(s.recordPreview->IsActive());
    EXPECT_FALSE(arrow_hints()[3].IsWindowVisible());
    Press(VK_DOWN);
    EXPECT_EQ(w->calls.back(), "arrow " + std::to_string(VK_DOWN));

    // On the key panel key 0 leads to the strip's own key page, key 16 back to the window's.
    StartHost(2, 1280, 800, true);
    auto& k = Open<ScreenModulAdvBalancer>(L"Rec");
    ASSERT_NE(k.recordPreview, nullptr);
    k.RefreshKeys();
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    EXPECT_EQ(U(keys.GetKeyText(0)), "Record");
    ASSERT_NE(keys.GetCommand(0), nullptr);
    keys.GetCommand(0)->Call();
    k.RefreshKeys();
    EXPECT_EQ(k.keyPage, 1);
    EXPECT_TRUE(k.previewKeysShown);
    EXPECT_TRUE(k.recordPreview->IsActive());
    EXPECT_TRUE(keys.IsKeySet(15));
    ASSERT_NE(keys.GetCommand(16), nullptr);
    keys.GetCommand(16)->Call();
    k.RefreshKeys();
    EXPECT_EQ(k.keyPage, 0);
    EXPECT_NE(k.projectWnd, nullptr);
    EXPECT_FALSE(k.recordPreview->IsActive());
    EXPECT_EQ(U(keys.GetKeyText(0)), "Record");

    // The source back on the demo board: the strip goes and the window takes the work area.
    instrument().boards[0].SetDemo(L"demo.txt");
    instrument().boards[0].recordReader.reset();
    k.OnSignalSourceChanged();
    EXPECT_EQ(k.recordPreview, nullptr);
    Project2StandInWnd* kw = Window(k);
    ASSERT_NE(kw, nullptr);
    EXPECT_EQ(kw->calls.back(), "inputs");
    k.GetWorkRect(work);
    kw->GetWindowRect(&placed);
    k.ScreenToClient(&placed);
    EXPECT_EQ(CRect(placed), work);
    k.RefreshKeys();
    EXPECT_EQ(U(keys.GetKeyText(0)), "START");

    others.clear();
    instrument().boards.clear();
    record->Close();
}

}  // namespace

namespace {

// Waveform animation: a new project named like an existing one, or with a name that ends in a
// full stop or a blank, is refused with the creation error and the entry asked again; the
// existing project keeps what it holds.
TEST_F(ProjectScreenTest, WaveformAnimationNewRefusesTakenAndTrailingNames) {
    auto& s = Open<ScreenModulWavAnimation>();
    dialogs_->edits = {{1, L"Gearbox"}};
    Run(s, ScreenModulProject2::kNew);
    ASSERT_EQ(Rows(s), std::vector<std::string>{"Gearbox"});
    const std::wstring folder = Folder(ScreenModulWavAnimation::kFolderName);
    {
        k2210::ProjectAnalyser p;
        ASSERT_EQ(p.Open(folder, L"Gearbox", false), k2210::NoError);
        ASSERT_EQ(p.RenameItem(0, p.Root()->id, "Kept", false), k2210::NoError);
        ASSERT_EQ(p.Save(), k2210::NoError);
        p.Close();
    }
    dialogs_->edits = {{1, L"Gearbox"}, {1, L"Pump."}, {1, L"Pump "}, {2, L""}};
    Run(s, ScreenModulProject2::kNew);
    EXPECT_EQ(Edits().size(), 5u);
    ASSERT_EQ(shown.size(), 3u);
    for (const std::string& box : shown) EXPECT_EQ(box.rfind("Error while creating project|", 0), 0u) << box;
    EXPECT_EQ(Rows(s), std::vector<std::string>{"Gearbox"});
    EXPECT_FALSE(fs::exists(Native(k2210::join_path(folder, L"Pump."))));
    EXPECT_FALSE(fs::exists(Native(k2210::join_path(folder, L"Pump "))));
    k2210::ProjectAnalyser kept;
    ASSERT_EQ(kept.Open(folder, L"Gearbox", false), k2210::NoError);
    EXPECT_STREQ(kept.Root()->name, "Kept");
    kept.Close();
}

}  // namespace

namespace {

// On the key panel the opened project's key 6 opens its menu, whose "Close Project" closes the
// project and selects it in the list again.
TEST_F(ProjectScreenTest, KeyPanelMenuKeyClosesTheProject) {
    MakeBalancer(L"Menu", 1, 1, false);
    StartHost(2, 1280, 800, true);
    host_ = true;
    auto& s = Open<ScreenModulAdvBalancer>(L"Menu");
    ASSERT_NE(Window(s), nullptr);
    s.RefreshKeys();
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    EXPECT_EQ(U(keys.GetKeyText(6)), "Project");
    ASSERT_TRUE(keys.record(6).enabled);
    ASSERT_NE(keys.GetCommand(6), nullptr);
    keys.GetCommand(6)->Call();
    ht::run_until_idle();
    ASSERT_TRUE(s.sideDialog);
    ASSERT_EQ(s.sideDialog->GetCount(), 1);
    EXPECT_EQ(U(s.sideDialog->GetCellText(0)), "Close\nProject");
    Press(VK_RETURN);
    EXPECT_EQ(s.projectWnd, nullptr);
    ASSERT_TRUE(s.ProjectListShown());
    EXPECT_EQ(U(s.listPanel->GetSelectedText()), "Menu");
}

}  // namespace

namespace {

// A new advanced-balancer project takes the units, detection, angle direction and sampling of
// the instrument's balancing settings.
TEST_F(ProjectScreenTest, AdvancedBalancerNewTakesTheBalancingSettings) {
    const k2210::BalancerSettings saved = settings_records().balancer;
    k2210::BalancerSettings& b = settings_records().balancer;
    b.detection = 3;
    b.flagD = 1;
    b.sampling = 2;
    b.speedUnit = k2210::Unit(13, 4);
    auto& s = Open<ScreenModulAdvBalancer>();
    dialogs_->edits = {{1, L"Balancer01"}};
    Run(s, ScreenModulProject2::kNew);
    settings_records().balancer = saved;
    balancing::AdvBalancerProject made;
    ASSERT_EQ(made.Load(s.ProjectDir(L"Balancer01")), k2210::NoError);
    const balancing::AdvBalancerSettings& m = made.GetSettings();
    EXPECT_EQ(m.detection, 3);
    EXPECT_EQ(m.anglesAgainstRotation, 1);
    EXPECT_EQ(m.sampling, 2);
    EXPECT_TRUE(m.speedUnit.Is(13, 4));
    EXPECT_EQ(m.planeCount, 1);
    EXPECT_EQ(m.pointCount, 1);
}

}  // namespace
