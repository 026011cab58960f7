#include "modules/startup/qm7_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/dialogs/ac_point_dialog.h"
#include "gui/framework/instrument_dialogs.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme.h"
#include "host/codepage.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "host/ui/testing.h"
#include "platform/base/utils_error.h"
#include "platform/base/product_identity.h"
#include "modules/startup/exit_requests.h"
#include "platform/base/logger.h"
#include "platform/config/config.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/window_geometry.h"
#include "platform/system/ftdi/ftdi_api.h"
#include "platform/system/process/machine_backend.h"
#include "testsupport/temp_dir_test.h"

namespace {

namespace fs = std::filesystem;

TEST(SettlingWait, SleepsOnlyBelowThirtySecondsOfUptime) {
    const struct {
        DWORD uptime;
        DWORD sleep;
    } cases[] = {{10000, 8000}, {0, 8000}, {29999, 8000}, {30000, 0}, {4000000000u, 0}};
    for (const auto& c : cases) EXPECT_EQ(CQM7App::SettlingWait(c.uptime), c.sleep) << c.uptime;
    // The main dialog's shorter pause.
    EXPECT_EQ(CQM7App::SettlingWait(29999, CQM7App::kDialogSettleSleepMs), 3000u);
    EXPECT_EQ(CQM7App::SettlingWait(30000, CQM7App::kDialogSettleSleepMs), 0u);
}

class QM7AppTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        savedTable_.Save();
        MakeDir("lock");
        exit_requests().restart = false;
        exit_requests().logOff = false;
    }
    void TearDown() override {
        set_product_program(ProductProgram::Lumendeck);
        instrument_globals().useFlash = true;
        set_machine_backend(nullptr);
        savedTable_.Restore();
        TempDirTest::TearDown();
    }
    // A settings file (at `path`) naming this test's lock folder and a marker.
    void Settings(const std::wstring& path, const std::wstring& marker) {
        fs::create_directories(fs::path(path).parent_path());
        Tools::Config cfg(path);
        cfg.SetValue(CQM7App::kInstanceLockSection, CQM7App::kInstanceLockFolderKey, P(L"lock"));
        cfg.SetValue(L"TEST", L"marker", marker);
        ASSERT_TRUE(cfg.Save());
    }
    std::wstring Marker() const {
        Tools::Config cfg(P(L"work/data/QM7.cfg"));
        return cfg.Find(L"TEST", L"marker", L"");
    }
    int Start(CQM7App& app) {
        const std::string work = "-workdir:" + N("work").string();
        const char* argv[] = {"prog", work.c_str()};
        EXPECT_FALSE(app.InitInstance(2, argv));
        return app.ExitInstance();
    }
    std::string Log() const {
        std::string all;
        for (const auto& e : fs::directory_iterator(N("work/data/QM7log"))) {
            if (e.path().extension() != ".log") continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            all += s.str();
        }
        return all;
    }

private:
    // The start-up loads the board table: it comes back in TearDown.
    board_table_testing::SavedBoardTable savedTable_;
};

TEST_F(QM7AppTest, RestartWinsOverLogOffAndKeepsTheArguments) {
    Settings(P(L"work/data/QM7.cfg"), L"main");
    auto backend = std::make_shared<RecordingMachineBackend>();
    set_machine_backend(backend);
    CQM7App app;
    std::vector<std::string> restarted;
    std::string folder;
    app.restartProgram = [&](const std::string&, const std::vector<std::string>& args, const std::string& f) {
        restarted = args;
        folder = f;
        return true;
    };
    bool ran = false;
    app.mainRun = [&] {
        ran = true;
        exit_requests().restart = true;
        exit_requests().logOff = true;
    };
    EXPECT_EQ(Start(app), 0);
    EXPECT_TRUE(ran);
    ASSERT_EQ(restarted.size(), 2u);
    EXPECT_EQ(restarted[1], "-workdir:" + N("work").string());
    EXPECT_EQ(folder, "/");
    EXPECT_TRUE(backend->Requests().empty());
    const std::string log = Log();
    EXPECT_LT(log.find("App Endpoint"), log.find("Restarting..."));
    EXPECT_EQ(log.find("Logging off..."), std::string::npos);
}

// Without a folder of its own in the settings the lock goes to the user's runtime folder,
// else to the work folder: never to a folder every user may write.
TEST_F(QM7AppTest, TheLockGoesWhereOnlyTheUserWrites) {
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::string kept = before ? before : "";
    init_paths(P(L"work"));
    app_settings().SetPaths(P(L"work/data/QM7.cfg"), P(L"Profiles"));
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(CQM7App::InstanceLockFolder(), app_paths().work_root);
    MakeDir("run");
    fs::permissions(N("run"), fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", N("run").c_str(), 1);
    EXPECT_EQ(CQM7App::InstanceLockFolder(), P(L"run"));
    app_settings().SetString(CQM7App::kInstanceLockSection, CQM7App::kInstanceLockFolderKey, P(L"lock"));
    EXPECT_EQ(CQM7App::InstanceLockFolder(), P(L"lock"));
    if (before) ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    app_settings().ResetForTests();
}

TEST_F(QM7AppTest, LogOffGoesThroughTheMachineBackEnd) {
    Settings(P(L"work/data/QM7.cfg"), L"main");
    auto backend = std::make_shared<RecordingMachineBackend>();
    set_machine_backend(backend);
    CQM7App app;
    app.mainRun = [] { exit_requests().logOff = true; };
    EXPECT_EQ(Start(app), 0);
    ASSERT_EQ(backend->Requests().size(), 1u);
    EXPECT_EQ(backend->Requests()[0].kind, "logoff");
    EXPECT_NE(Log().find("Logging off..."), std::string::npos);
}

TEST_F(QM7AppTest, DataDiskImportsAreTakenOnceAndRemoved) {
    Settings(P(L"work/data/QM7.cfg"), L"main");
    Settings(P(L"work/QM8_DISC/QM7.cfg"), L"from disk");
    {
        Tools::Config extra(P(L"work/QM8_DISC/qm7ex.cfg"));
        extra.SetValue(L"globals", L"cascade spectra", L"0");
        ASSERT_TRUE(extra.Save());
    }
    CQM7App app;
    EXPECT_EQ(Start(app), 0);
    EXPECT_EQ(Marker(), L"from disk");
    EXPECT_EQ(instrument_globals().cascadeSpectra, 0);
    EXPECT_EQ(Tools::Config(P(L"work/data/QM7.cfg")).Find(L"globals", L"cascade spectra", L""), L"0");
    EXPECT_FALSE(Exists("work/QM8_DISC/QM7.cfg"));
    EXPECT_FALSE(Exists("work/QM8_DISC/qm7ex.cfg"));
    const std::string log = Log();
    EXPECT_LT(log.find("importing config"), log.find("Loading qm7ex.cfg"));
}

TEST_F(QM7AppTest, EngineBuildWithoutUseFlashImportsNothing) {
    set_product_program(ProductProgram::Stationcore);
    Settings(P(L"work/data/QM7.cfg"), L"main");
    {
        Tools::Config cfg(P(L"work/data/QM7.cfg"));
        cfg.SetValue(L"globals", L"use flash", L"off");
        ASSERT_TRUE(cfg.Save());
    }
    Settings(P(L"work/QM8_DISC/QM7.cfg"), L"from disk");
    CQM7App app;
    DWORD slept = 0;
    app.sleep = [&](DWORD ms) { slept = ms; };
    bool ran = false;
    app.mainRun = [&] { ran = true; };
    EXPECT_EQ(Start(app), 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(Marker(), L"main");
    EXPECT_TRUE(Exists("work/QM8_DISC/QM7.cfg"));
    const std::string log = Log();
    EXPECT_NE(log.find("Meas Engine started..."), std::string::npos);
    EXPECT_NE(log.find("uptime = "), std::string::npos);
    EXPECT_TRUE(CQM7App::StartupDataDisk(false).empty());
    // With it on, only a labelled volume would do: the stand-in folder is none.
    EXPECT_TRUE(CQM7App::StartupDataDisk(true).empty());
}

// A program reads the user's display settings only through the start-up's
// installation: before it the formatters keep their own defaults.
// A first start (no settings file) names the USB-serial library and the
// simulated unit's file in the new settings and writes the signal file; a
// later start takes the keys as they stand and writes no signal file. (A
// project path keeps the starts headless: no instance lock is taken.)
TEST_F(QM7AppTest, FirstStartWritesTheUsbSerialDefaultsAndLaterStartsReadThem) {
    ::unsetenv(kSimulatedUnitFileVariable);
    const std::string work = "-workdir:" + N("work").string();
    const char* argv[] = {"prog", work.c_str(), "-proj:none/none"};
    {
        CQM7App app;
        EXPECT_FALSE(app.InitInstance(3, argv));
        app.ExitInstance();
    }
    const std::string signalFile = N("work/data/usb_unit_sim.cfg").string();
    EXPECT_TRUE(Exists("work/data/usb_unit_sim.cfg"));
    {
        Tools::Config cfg(P(L"work/data/QM7.cfg"));
        // The test program has no simulated unit beside it: the vendor's place.
        EXPECT_EQ(host::to_utf8(cfg.Find(L"USB SERIAL", L"library", L"")), kDefaultFtdiLibraryPath);
        EXPECT_EQ(host::to_utf8(cfg.Find(L"USB SERIAL", L"simulator file", L"")), signalFile);
        cfg.SetValue(L"USB SERIAL", L"library", L"/opt/unit/libftd2xx.so");
        cfg.SetValue(L"USB SERIAL", L"simulator file", L"other.cfg");
        ASSERT_TRUE(cfg.Save());
    }
    ASSERT_NE(std::getenv(kSimulatedUnitFileVariable), nullptr);
    EXPECT_EQ(std::string(std::getenv(kSimulatedUnitFileVariable)), signalFile);
    EXPECT_NE(Log().find("First start: USB-serial library"), std::string::npos);

    ::unsetenv(kSimulatedUnitFileVariable);
    fs::remove(N("work/data/usb_unit_sim.cfg"));
    Put("work/data/other.cfg", "[unit]\n");
    {
        CQM7App app;
        EXPECT_FALSE(app.InitInstance(3, argv));
        app.ExitInstance();
    }
    EXPECT_EQ(ftdi_library_path(), "/opt/unit/libftd2xx.so");
    ASSERT_NE(std::getenv(kSimulatedUnitFileVariable), nullptr);
    EXPECT_EQ(std::string(std::getenv(kSimulatedUnitFileVariable)), N("work/data/other.cfg").string());
    EXPECT_FALSE(Exists("work/data/usb_unit_sim.cfg"));
    ::unsetenv(kSimulatedUnitFileVariable);
    set_ftdi_library_path("");
}

// A headless run saves the settings without ever showing the window: the window's stored place
// and the screen-layout texts come out as they went in, so the next interactive start looks the
// same as the last one.
TEST_F(QM7AppTest, AHeadlessRunKeepsTheWindowsPlaceAndTheScreenLayout) {
    const std::string work = "-workdir:" + N("work").string();
    const char* argv[] = {"prog", work.c_str(), "-proj:none/none"};
    auto run = [&] {
        CQM7App app;
        EXPECT_FALSE(app.InitInstance(3, argv));
        app.ExitInstance();
    };
    run();  // the settings file made
    {
        Tools::Config cfg(P(L"work/data/QM7.cfg"));
        cfg.SetValue(L"globals", L"screen x", L"55");
        cfg.SetValue(L"globals", L"screen y", L"7");
        cfg.SetValue(L"globals", L"screen width", L"1000");
        cfg.SetValue(L"globals", L"side buttons tops", L"0,1,2,3,4,5,6");
        ASSERT_TRUE(cfg.Save());
    }
    run();
    Tools::Config cfg(P(L"work/data/QM7.cfg"));
    EXPECT_EQ(host::to_utf8(cfg.Find(L"globals", L"screen x", L"")), "55");
    EXPECT_EQ(host::to_utf8(cfg.Find(L"globals", L"screen y", L"")), "7");
    EXPECT_EQ(host::to_utf8(cfg.Find(L"globals", L"screen width", L"")), "1000");
    EXPECT_EQ(host::to_utf8(cfg.Find(L"globals", L"side buttons tops", L"")), "0,1,2,3,4,5,6");
    reset_settings_records();  // the layout read stays in the process otherwise
}

TEST_F(QM7AppTest, StartUpMakesTheFormattersReadTheSettings) {
    Settings(P(L"work/data/QM7.cfg"), L"main");
    {
        Tools::Config cfg(P(L"work/data/QM7.cfg"));
        cfg.SetValue(L"globals", L"precision status", L"5");
        ASSERT_TRUE(cfg.Save());
    }
    format_settings::set_source(nullptr);
    instrument_globals().precisionStatus = 5;
    EXPECT_EQ(format_status_value(1.0 / 3).str(), L"0.333");
    CQM7App app;
    CString shown;
    app.mainRun = [&] { shown = format_status_value(1.0 / 3); };
    EXPECT_EQ(Start(app), 0);
    EXPECT_EQ(shown.str(), L"0.33333");
    format_settings::set_source(nullptr);
}

// lumendeck, once it holds the lock, runs its main dialog: the bearing table on
// the data disk, the description and the signal sources are the dialog's, so
// nothing of them is taken, written or loaded before it runs.
TEST_F(QM7AppTest, InteractiveStartLeavesTheDataDiskAndTheSourcesToTheMainDialog) {
    Settings(P(L"work/data/QM7.cfg"), L"main");
    {
        Tools::Config cfg(P(L"work/data/QM7.cfg"));
        cfg.SetValue(L"SIGNAL SOURCE 0", L"type", L"2");
        cfg.SetValue(L"SIGNAL SOURCE 0", L"name", L"D1");
        ASSERT_TRUE(cfg.Save());
    }
    MakeDir("work/QM8_DISC");
    Put("work/QM8_DISC/BearTable.csv", "1;\"6205 2RS\";9;7.94;39;0;0.4;2.3;3.6;5.4;0\n");
    CQM7App app;
    std::wstring name = L"none";
    bool tableThere = false;
    app.mainRun = [&] {
        name = instrument().boards.empty() ? L"" : instrument().boards[0].name;
        tableThere = Exists("work/QM8_DISC/BearTable.csv");
    };
    EXPECT_EQ(Start(app), 0);
    EXPECT_NE(name, L"D1");
    EXPECT_TRUE(tableThere);
    EXPECT_FALSE(Exists("work/data/Dtb/bdx01.qm7"));
    EXPECT_FALSE(Exists("work/data/info"));
    EXPECT_FALSE(Exists("work/QM8_DISC/info"));
}

// The station has no main dialog: its administrator reads the sources, and
// the bearing table stays on the disk.
TEST_F(QM7AppTest, EngineBuildLeavesTheBearingTableAndTheSources) {
    set_product_program(ProductProgram::Stationcore);
    Settings(P(L"work/data/QM7.cfg"), L"main");
    {
        Tools::Config cfg(P(L"work/data/QM7.cfg"));
        cfg.SetValue(L"SIGNAL SOURCE 0", L"type", L"2");
        cfg.SetValue(L"globals", L"use flash", L"off");
        ASSERT_TRUE(cfg.Save());
    }
    MakeDir("work/QM8_DISC");
    Put("work/QM8_DISC/BearTable.csv", "1;\"6205\";9;7.94;39;0;0.4;2.3;3.6;5.4;0\n");
    // The boards as a fresh process has them, whatever kinds an earlier test left: the settings'
    // demo source must not reach them.
    instrument() = Instrument();
    CQM7App app;
    app.sleep = [](DWORD) {};
    int kind = -1;
    app.mainRun = [&] { kind = instrument().boards.empty() ? -1 : instrument().boards[0].type; };
    EXPECT_EQ(Start(app), 0);
    EXPECT_EQ(kind, BoardEntry::kHardware);
    EXPECT_TRUE(Exists("work/QM8_DISC/BearTable.csv"));
    EXPECT_FALSE(Exists("work/data/Dtb/bdx01.qm7"));
}

TEST(QM7AppDialogs, StartUpInstallsTheInstrumentBoxesAndRemovesThem) {
    host::ui::testing::UiTestScope ui(800, 600);
    CQM7App::InstallUserDialogs();
    EXPECT_NE(dynamic_cast<InstrumentDialogs*>(&user_dialogs()), nullptr);
    EXPECT_TRUE(bearing_search_installed());  // the measuring point's "database" choice
    CQM7App::RemoveUserDialogs();
    EXPECT_EQ(dynamic_cast<InstrumentDialogs*>(&user_dialogs()), nullptr);
    EXPECT_FALSE(bearing_search_installed());
    // Back to the default hook: an error is only logged, no box is waited for.
    utils::UtilsError(L"A", L"").Show();
}

// The theme step once the main window exists: the layout of the settings places the window, the
// user's skin colours reach the theme.
TEST_F(QM7AppTest, ThemeStepPlacesTheWindowAndBuildsTheThemeFromTheSettingsAndTheSkin) {
    Settings(P(L"work/data/QM7.cfg"), L"main");
    {
        Tools::Config cfg(P(L"work/data/QM7.cfg"));
        cfg.SetValue(L"globals", L"facelift", L"0");
        cfg.SetValue(L"globals", L"virtual use window", L"off");
        ASSERT_TRUE(cfg.Save());
    }
    fs::create_directories(N("work/data/Bmp"));
    std::ofstream(N("work/data/Bmp/skin.cfg"), std::ios::binary) << "[MAIN SCREEN]\r\ncolor=1;2;3\r\n";
    CQM7App app;
    CRect placed;
    app.mainRun = [&] {
        host::ui::testing::UiTestScope ui(1280, 800);
        CWnd main;
        main.Create(nullptr, L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0);
        host::ui::set_main_window(&main);
        CQM7App::InitUiTheme();
        main.GetWindowRect(&placed);
        host::ui::set_main_window(nullptr);
    };
    EXPECT_EQ(Start(app), 0);
    EXPECT_EQ(placed, CRect(0, 0, 800, 600));
    EXPECT_EQ(window_geometry().layoutType, 0);
    EXPECT_STREQ(theme::faceName, L"Arial");
    EXPECT_EQ(theme::screenColor, RGB(1, 2, 3));
    EXPECT_EQ(theme::workArea.right, 800 - 86 - 4);
    reset_settings_records();
    LoadScreenLayout(nullptr, nullptr);
}

}  // namespace
