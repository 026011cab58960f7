// The calibration screen on the themed test host: the link key connecting to
// the simulated converter bridged to a scripted station, the station's run
// shown in the result window, the screen's own CSV settings kept against the
// station's, the CSV report and its clearing, and the sensors given back on
// leaving. Timers run on the virtual clock; the link and the engine in real time.
#include "modules/calibration_screen/screen_modul_calib.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "modules/calibration/calib_settings_file.h"
#include "modules/calibration/kp_engine.h"
#include "modules/calibration/kp_link_test_util.h"
#include "modules/calibration/kp_wnd.h"
#include "modules/screens/screen_test_util.h"
#include "platform/base/logger.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/system/ftdi/ftdi_api.h"
#include "services/ui/user_dialogs_test_util.h"
#include "sim/calib_station_sim.h"

namespace {

namespace ht = host::ui::testing;
namespace fs = std::filesystem;
using screen_testing::ScreenTest;

std::string U(const CString& s) { return host::to_utf8(s.GetString()); }

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class CalibScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        table_.Save();
        init_paths(P());
        fs::create_directories(N("log"));
        main_log().Open(CString(P(L"log/calib.log").c_str()), 100000, 1, 0, "calib");
        app_settings().ResetForTests();
        app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
        MeasEngineGuiUtils::SetMessageRunner([this](const CString& first, unsigned, const CString& second) {
            shown.push_back(U(first) + "|" + U(second));
        });
        instrument() = Instrument();
        instrument().InitCnt(1, 1);
        instrument().InitChannelsCnt(4, 4);
        instrument().serialNumber.clear();
        // The stored sensors leaving must bring back: ICP accelerometers of 100 mV/g.
        for (int c = 0; c < 4; ++c) {
            k2210::Sensor s;
            s.icp = 1;
            s.sensitivity = 100.0f + static_cast<float>(c);
            instrument().SetChannelSettings(c, &s);
        }
        app_settings().SaveSensors();
        const fs::path cfg = fs::path(N("peer.cfg"));
        std::ofstream(cfg) << "log = " << N("peer.log") << "\n[converter]\ndevice = " << station.DevicePath()
                           << "\n[unit]\n";
        ::setenv("K2_USB_UNIT_SIM", cfg.c_str(), 1);
        set_ftdi_library_path(K2_USB_UNIT_SIM_PATH);
        load_ftdi_library();
        ASSERT_TRUE(is_ftdi_loaded());
    }
    void TearDown() override {
        others.clear();
        MeasEngineGuiUtils::Delete();
        MeasEngineGuiUtils::SetMessageRunner(nullptr);
        unload_ftdi_library();
        set_ftdi_library_path("");
        ::unsetenv("K2_USB_UNIT_SIM");
        instrument() = Instrument();
        app_settings().ResetForTests();
        table_.Restore();
        ScreenTest::TearDown();
    }
    // The screen as the main dialog makes it: created (Activate), then AfterCreate; the settings
    // dialog answered by `dialog` (none: left with Escape).
    ScreenModulCalib& Open(std::function<bool(KpSettings&)> dialog = nullptr, bool keyPanel = false) {
        StartHost(2, 1280, 800, keyPanel);
        auto made = std::make_unique<ScreenModulCalib>();
        ScreenModulCalib& s = *made;
        s.settingsDialog = dialog ? std::move(dialog) : [](KpSettings&) { return false; };
        s.engineSetup = [](KpEngine& e) { kp_testing::sine_board(e, 100.0, 100.0); };
        s.csvWaitMs = 0;
        others.push_back(std::move(made));
        s.CreateWindowIn(main_.get());
        s.AfterCreate();
        ht::run_until_idle();
        return s;
    }
    // Refresh ticks on the virtual clock until the condition holds or `seconds` of real time passed.
    static bool Tick(const std::function<bool()>& done, double seconds = 30.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            ht::advance(ScreenModul::kRefreshMs);
            ht::run_until_idle();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    static std::string LinkButton() { return U(screen_bar().record(0).Label()); }
    static std::string LinkStatus(ScreenModulCalib& s) {
        const auto& rows = s.statusBar.rows();
        return rows.empty() ? std::string() : U(rows.back().right);
    }
    std::string LogText() const { return read_all(N("log/calib_(1).log")); }

    calib_station_sim::Station station;
    user_dialogs_testing::ScriptedDialogsScope dialogs;
    std::vector<std::string> shown;

private:
    board_table_testing::SavedBoardTable table_;
};

TEST_F(CalibScreenTest, EnteringGivesEveryChannelABareMillivoltInputAndLeavingTheStoredSensor) {
    // The user measured from a demo profile: the calibration takes the hardware meanwhile.
    instrument().boards[0].SetDemo(L"Steady");
    ScreenModulCalib& s = Open();
    EXPECT_EQ(instrument().boards[0].type, BoardEntry::kHardware);
    for (int c = 0; c < 4; ++c) {
        const k2210::Sensor* now = instrument().ChannelSettings(c);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->icp, 0);
        EXPECT_FLOAT_EQ(now->sensitivity, 1.0f);
        EXPECT_TRUE(now->unit == k2210::units::MV);
    }
    EXPECT_FALSE(instrument().AnyIcpOn());
    EXPECT_EQ(U(s.statusBar.rows().front().left), "Calibration (AC 1)");
    s.Close(false);
    // Each channel has what the settings file holds for it again, and the board its source.
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(instrument().ChannelSettings(c)->icp, 1) << c;
        EXPECT_FLOAT_EQ(instrument().ChannelSettings(c)->sensitivity, 100.0f + static_cast<float>(c)) << c;
    }
    EXPECT_EQ(instrument().boards[0].type, BoardEntry::kDemo);
    EXPECT_EQ(instrument().boards[0].name, L"Steady");
}

TEST_F(CalibScreenTest, TheLinkKeyConnectsAndTheStationsRunIsShownWhileTheCsvSettingsStayTheScreens) {
    const std::wstring own = P(L"own.csv"), peer = P(L"peer.csv");
    ScreenModulCalib& s = Open([&](KpSettings& edited) {
        edited.qm7.csvPath = own.c_str();
        return true;
    });
    ASSERT_TRUE(s.resultWnd != nullptr);
    EXPECT_EQ(LinkButton(), "Connect");
    EXPECT_EQ(LinkStatus(s), "");

    Press(VK_F10);
    EXPECT_EQ(s.linkState, ScreenModulCalib::kConnecting);
    EXPECT_EQ(LinkButton(), "Stop\nConnect");
    EXPECT_EQ(LinkStatus(s), "Connecting");
    ht::advance(ScreenModulCalib::kConnectMs);
    ht::run_until_idle();
    ASSERT_EQ(s.linkState, ScreenModulCalib::kConnected);
    EXPECT_EQ(LinkButton(), "Disconnect");
    EXPECT_EQ(LinkStatus(s), "Connected");
    ASSERT_TRUE(s.kpEngine != nullptr);
    EXPECT_FALSE(s.kpEngine->IsRunning());  // the station starts it

    EXPECT_EQ(station.Exchange("s:meas.board.fsc=65536,qm7.csvPath=" + host::to_utf8(peer) +
                               ",qm7.exportCsv=1,qm7.view=1,;"),
              "1;");
    EXPECT_EQ(station.Exchange("X;"), "1;");
    ASSERT_TRUE(Tick([&] { return s.resultWnd && s.resultWnd->RowValue(KpWnd::kCount) == CString(L"5"); }));
    KpWnd& w = *s.resultWnd;
    EXPECT_EQ(s.settings.meas.board.fsc, 65536);
    EXPECT_EQ(U(s.settings.qm7.csvPath), host::to_utf8(own));
    EXPECT_EQ(s.settings.qm7.exportCsv, 0);
    EXPECT_EQ(s.settings.qm7.view, 0);
    EXPECT_EQ(U(w.RowLabel(KpWnd::kFreq)), "f:");
    EXPECT_NEAR(std::stod(U(w.RowValue(KpWnd::kFreq))), 100.0, 0.01);
    EXPECT_EQ(U(w.RowLabel(KpWnd::kRms)), "RMS:");
    EXPECT_NEAR(std::stod(U(w.RowValue(KpWnd::kRms))), 70.7107, 70.7107 * 0.002);
    EXPECT_EQ(U(w.RowValue(KpWnd::kThd)), "-");
    EXPECT_EQ(U(w.ValueLine()), U(kp_value_line(s.results.rms)));
    EXPECT_GT(w.WaveSamples(), 0u);

    EXPECT_EQ(station.Exchange("x;"), "1;");
    ASSERT_TRUE(Tick([&] { return s.kpEngine == nullptr; }, 10.0));
    EXPECT_EQ(s.linkState, ScreenModulCalib::kIdle);
    EXPECT_EQ(LinkButton(), "Connect");
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_FALSE(fs::exists(host::native_path(peer)));
    EXPECT_FALSE(fs::exists(host::native_path(own)));  // the export is off

    s.Close(false);
    KpPortSettings port;
    KpSettings saved;
    CalibSettingsFile::Load(s.SettingsPath(), port, saved);
    EXPECT_EQ(U(saved.qm7.csvPath), host::to_utf8(own));
    EXPECT_EQ(saved.qm7.exportCsv, 0);
    EXPECT_EQ(saved.meas.board.fsc, 65536);  // the station's part is kept
    const std::string log = LogText();
    EXPECT_NE(log.find("shift kdown: start connecting"), std::string::npos);
    EXPECT_NE(log.find("Meas stopped"), std::string::npos);
}

TEST_F(CalibScreenTest, AFailingPortKeepsConnectingUntilTheKeyIsPressedAgain) {
    ::setenv("K2_USB_UNIT_SIM", N("missing.cfg").c_str(), 1);
    unload_ftdi_library();
    std::ofstream(N("fail.cfg")) << "[converter]\ndevice = " << station.DevicePath() << "\nfail_baud = 1\n[unit]\n";
    ::setenv("K2_USB_UNIT_SIM", N("fail.cfg").c_str(), 1);
    load_ftdi_library();
    ScreenModulCalib& s = Open();
    Press(VK_F10);
    for (int i = 0; i < 3; ++i) {
        ht::advance(ScreenModulCalib::kConnectMs);
        ht::run_until_idle();
        EXPECT_EQ(s.linkState, ScreenModulCalib::kConnecting);
        EXPECT_EQ(s.link, nullptr);
        EXPECT_EQ(s.comm, nullptr);
        EXPECT_EQ(LinkButton(), "Stop\nConnect");
    }
    Press(VK_F10);
    EXPECT_EQ(s.linkState, ScreenModulCalib::kIdle);
    EXPECT_EQ(LinkButton(), "Connect");
    EXPECT_NE(LogText().find("shift kdown: stop connecting"), std::string::npos);
}

TEST_F(CalibScreenTest, ARunOnItsOwnAppendsTheCsvLineAndTheNextEntryOffersToEmptyTheFile) {
    const std::wstring csv = P(L"report.csv");
    ScreenModulCalib& s = Open([&](KpSettings& edited) {
        edited.qm7.csvPath = csv.c_str();
        edited.qm7.exportCsv = 1;
        edited.qm7.view = 0;
        edited.meas.board.fsc = 65536;
        edited.meas.proc.measCnt = 3;
        return true;
    });
    // F10 during a run only logs.
    Press(VK_RETURN);
    ASSERT_TRUE(s.kpEngine != nullptr);
    Press(VK_F10);
    EXPECT_EQ(s.linkState, ScreenModulCalib::kIdle);
    // The engine measures until it is stopped: the stop key once the series is whole.
    ASSERT_TRUE(Tick([&] { return s.results.rms.size() == 3; }));
    Press(VK_RETURN);
    ASSERT_TRUE(Tick([&] { return s.kpEngine == nullptr; }, 10.0));
    const std::string line = read_all(host::native_path(csv));
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n');
    std::vector<double> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ';'))
        if (field != "\n") fields.push_back(std::stod(field));
    ASSERT_EQ(fields.size(), 1u + s.results.rms.size());
    EXPECT_EQ(s.results.rms.size(), 3u);
    EXPECT_NEAR(fields[0], 100.0, 0.01);
    for (std::size_t i = 1; i < fields.size(); ++i) EXPECT_NEAR(fields[i], 70.7107, 0.2);
    const auto busy = std::find_if(dialogs->asked.begin(), dialogs->asked.end(),
                                   [](const auto& a) { return a.kind == "busy"; });
    ASSERT_NE(busy, dialogs->asked.end());
    EXPECT_EQ(U(busy->text), "Export to csv");
    s.Close(false);
    others.clear();

    // The next entry: "Delete old data?" answered Yes empties the file.
    dialogs->answers = {msg_buttons::kYes};
    Open();
    ASSERT_FALSE(dialogs->Messages().empty());
    EXPECT_EQ(U(dialogs->Messages().back().text), "Delete old data?");
    EXPECT_EQ(fs::file_size(host::native_path(csv)), 0u);
}

TEST_F(CalibScreenTest, WithViewOneTheCsvLineHoldsOnlyTheFrequencies) {
    const std::wstring csv = P(L"freq.csv");
    ScreenModulCalib& s = Open([&](KpSettings& edited) {
        edited.qm7.csvPath = csv.c_str();
        edited.qm7.exportCsv = 1;
        edited.qm7.view = 1;
        return true;
    });
    s.results.freq = {99.5, 100.5};
    s.results.rms = {1.0, 2.0, 3.0};
    s.WriteCsvReport();
    EXPECT_EQ(read_all(host::native_path(csv)), "99.5;100.5;\n");
    s.settings.qm7.view = 0;
    s.results.freq.clear();
    s.WriteCsvReport();
    EXPECT_EQ(read_all(host::native_path(csv)), "99.5;100.5;\n0;1;2;3;\n");
    // A file that cannot be written says so.
    s.settings.qm7.csvPath = P(L"no/such/folder/x.csv").c_str();
    s.WriteCsvReport();
    ASSERT_FALSE(dialogs->Messages().empty());
    EXPECT_EQ(U(dialogs->Messages().back().second), "Error write report");
}

// A report file the settings name outside the work folder (by its path, or through a link in
// the work folder) is never emptied nor written: no "Delete old data?", the write's error box,
// a logged line, and the file keeps what it held.
TEST_F(CalibScreenTest, AReportPathOutsideTheWorkFolderIsNeitherEmptiedNorWritten) {
    const fs::path outside = root_.parent_path() / "calib_outside";
    fs::create_directories(outside);
    const fs::path victim = outside / "victim.csv";
    fs::create_symlink(victim, N("linked.csv"));
    for (const std::wstring& named :
         {host::wide_path(victim.string()), P(L"linked.csv"), P(L"../calib_outside/victim.csv")}) {
        std::ofstream(victim) << "kept\n";
        ScreenModulCalib& first = Open([&](KpSettings& edited) {
            edited.qm7.csvPath = named.c_str();
            edited.qm7.exportCsv = 1;
            return true;
        });
        first.Close(false);
        others.clear();
        dialogs->answers = {msg_buttons::kYes};
        const std::size_t before = dialogs->Messages().size();
        ScreenModulCalib& s = Open();
        EXPECT_EQ(dialogs->Messages().size(), before) << "no question for " << host::to_utf8(named);
        s.results.freq = {99.5};
        s.results.rms = {1.0};
        s.WriteCsvReport();
        ASSERT_FALSE(dialogs->Messages().empty());
        EXPECT_EQ(U(dialogs->Messages().back().second), "Error write report");
        EXPECT_EQ(read_all(victim), "kept\n");
        EXPECT_NE(LogText().find("neither in the work folder nor on the data disk"), std::string::npos);
        s.Close(false);
        others.clear();
    }
    fs::remove_all(outside);
}

TEST_F(CalibScreenTest, TheKeyPanelFollowsTheLinkStateAndTheRun) {
    ScreenModulCalib& s = Open(nullptr, true);
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const auto caption = [&](int k) { return keys.IsKeySet(k) ? U(keys.record(k).Label()) : std::string(); };
    EXPECT_EQ(caption(0), "Connect");
    EXPECT_EQ(caption(8), "Calibration\nSettings");
    EXPECT_EQ(caption(9), "MENU");
    EXPECT_EQ(caption(5), "START");
    EXPECT_TRUE(keys.record(15).enabled);
    EXPECT_FALSE(keys.record(10).enabled);
    EXPECT_FALSE(keys.record(1).enabled);  // every ICP supply is off
    Press(VK_F2);  // the key panel's first key
    EXPECT_EQ(caption(0), "Stop\nConnect");
    Press(VK_F2);
    EXPECT_EQ(caption(0), "Connect");
    s.StartMeasurement(false);
    ASSERT_TRUE(s.IsMeasuring());
    EXPECT_TRUE(keys.record(10).enabled);
    EXPECT_FALSE(keys.record(15).enabled);
    EXPECT_EQ(caption(5), "STOP");
    EXPECT_FALSE(keys.record(8).enabled);
    s.RequestStop();
    ASSERT_TRUE(Tick([&] { return !s.IsMeasuring(); }, 10.0));
    EXPECT_TRUE(keys.record(15).enabled);
    EXPECT_EQ(caption(5), "START");
}

TEST_F(CalibScreenTest, ALinkThatFailsDuringTheRunEndsItWithTheLinksError) {
    unload_ftdi_library();
    std::ofstream(N("fail.cfg")) << "[converter]\ndevice = " << station.DevicePath() << "\nfail_read_after = 3\n[unit]\n";
    ::setenv("K2_USB_UNIT_SIM", N("fail.cfg").c_str(), 1);
    load_ftdi_library();
    ScreenModulCalib& s = Open();
    Press(VK_F10);
    ht::advance(ScreenModulCalib::kConnectMs);
    ht::run_until_idle();
    ASSERT_EQ(s.linkState, ScreenModulCalib::kConnected);
    station.Send("v;");
    ASSERT_TRUE(Tick([&] { return s.kpEngine == nullptr; }, 15.0));
    EXPECT_EQ(s.linkState, ScreenModulCalib::kIdle);
    EXPECT_EQ(s.link, nullptr);
    EXPECT_EQ(s.comm, nullptr);
    ASSERT_FALSE(dialogs->Messages().empty());
    EXPECT_EQ(U(dialogs->Messages().front().text), "KpThread error");
    EXPECT_FALSE(dialogs->Messages().front().second.IsEmpty());
}

}  // namespace

namespace {

TEST_F(CalibScreenTest, DisconnectEndsTheLinkWithoutAnError) {
    ScreenModulCalib& s = Open();
    Press(VK_F10);
    ht::advance(ScreenModulCalib::kConnectMs);
    ht::run_until_idle();
    ASSERT_EQ(s.linkState, ScreenModulCalib::kConnected);
    Press(VK_F10);
    ASSERT_TRUE(Tick([&] { return s.kpEngine == nullptr; }, 15.0));
    EXPECT_EQ(s.linkState, ScreenModulCalib::kIdle);
    EXPECT_EQ(s.link, nullptr);
    EXPECT_EQ(s.comm, nullptr);
    EXPECT_EQ(LinkButton(), "Connect");
    EXPECT_EQ(LinkStatus(s), "");
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_NE(LogText().find("shift kdown: seasuring"), std::string::npos);
}

}  // namespace
