// The tests module on the simulated USB unit: the pages and their stepping,
// the status line and keys, the sensors given back from the settings file,
// the ICP sequence with the channel records it sends, the AC calibration
// written into the unit's flash image (read back by an independent Python
// reader), the stroboscope entries and the temperature texts.
#include "modules/tests_screen/screen_modul_tests.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "core/datafile/record_header.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/ui_theme.h"
#include "host/time.h"
#include "measure/engine/meas_engine.h"
#include "measure/engine/qm7_device.h"
#include "measure/sources/usb/signal_source_hw.h"
#include "modules/screens/screen_test_util.h"
#include "modules/tests_screen/test_screen_calib.h"
#include "modules/tests_screen/test_screen_status.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/system/ftdi/ftdi_api.h"
#include "testsupport/source_dir.h"

namespace {

namespace fs = std::filesystem;
namespace ht = host::ui::testing;

std::string U(const CString& s) { return host::to_utf8(s.GetString()); }

class TestsModuleTest : public screen_testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        dir_ = fs::path(::testing::TempDir()) / ("k2tests_" + std::to_string(::getpid()) + "_" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "work");
        init_paths(host::from_utf8((dir_ / "work").string()));
        app_settings().ResetForTests();
        instrument_globals() = InstrumentGlobals();
        app_settings().SetPaths(host::from_utf8((dir_ / "QM7.cfg").string()), host::from_utf8((dir_ / "Profiles").string()));
        instrument() = Instrument();
        instrument().InitCnt(1, 1);
        instrument().boards[0].id = 0;
        log_ = dir_ / "packets.log";
        flash_ = dir_ / "flash.bin";
        set_usb_wake_time(GetTickCount() - 10000);
        clear_usb_unit_table();
        set_unit_flash_access_code("K2FLASH");
        test_page_dialogs().ask = [this](const CString& caption, const CString& text, unsigned flags) {
            asked.push_back(U(caption) + "|" + U(text));
            askedFlags.push_back(flags);
            if (answers.empty()) return flags & msg_flags::kOk ? msg_flags::kOk : msg_flags::kNo;
            const unsigned a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
        test_page_dialogs().edit = [this](const CString&, CString& text) {
            if (typed.empty()) return false;
            text = typed.front();
            typed.erase(typed.begin());
            return true;
        };
        test_page_dialogs().busy = [](const CString&, bool) {};
    }
    void TearDown() override {
        test_page_dialogs() = TestPageDialogs{};
        others.clear();
        MeasEngineGuiUtils::Delete();
        unload_ftdi_library();
        set_ftdi_library_path("");
        ::unsetenv("K2_USB_UNIT_SIM");
        clear_usb_unit_table();
        instrument() = Instrument();
        app_settings().ResetForTests();
        instrument_globals() = InstrumentGlobals();
        ScreenTest::TearDown();
        fs::remove_all(dir_);
    }
    // The unit's flash holds a new record (factors 1, offsets 0).
    void Peer(const std::string& unit) {
        const BoardCalibrationRecord fresh;
        std::ofstream(flash_, std::ios::binary)
            .write(reinterpret_cast<const char*>(fresh.Bytes().data()), BoardCalibrationRecord::kBytes);
        const fs::path cfg = dir_ / "unit.cfg";
        std::ofstream(cfg) << "log = " << log_.string() << "\n[unit]\nflash = " << flash_.string() << "\npaced = 0\n"
                           << unit;
        ::setenv("K2_USB_UNIT_SIM", cfg.c_str(), 1);
        set_ftdi_library_path(K2_USB_UNIT_SIM_PATH);
        load_ftdi_library();
        ASSERT_TRUE(is_ftdi_loaded());
    }
    ScreenModulTests& Open(bool keyPanel = false) {
        StartHost(2, 1280, 800, keyPanel);
        ScreenModulTests& s = CreateScreen<ScreenModulTests>();
        s.engineMaker = [] {
            auto e = std::make_unique<MeasEngine>();
            e->SetCoefFolder(testsupport::coef_dir().wstring());
            return e;
        };
        s.Activate();
        ht::run_until_idle();
        return s;
    }
    static std::string Status(ScreenModulTests& s, int part) {
        const auto& rows = s.statusBar.rows();
        if (rows.empty()) return {};
        return U(part == 0 ? rows.front().left : rows.back().right);
    }
    // Ticks the refresh timer until the page's run ended (the module's stop ran).
    static bool RunToEnd(ScreenModulTests& s, double seconds = 120.0) {
        const std::uint64_t until = GetTickCount64() + static_cast<std::uint64_t>(seconds * 1000);
        while (s.IsMeasuring()) {
            if (GetTickCount64() > until) return false;
            ht::advance(125);
            ht::run_until_idle();
            Sleep(5);
        }
        // A status page's worker ends by itself: the next tick takes the end.
        ht::advance(125);
        ht::run_until_idle();
        return true;
    }
    // Refresh ticks until the condition holds (false after `seconds`).
    static bool Tick(ScreenModulTests&, const std::function<bool()>& done, double seconds = 60.0) {
        const std::uint64_t until = GetTickCount64() + static_cast<std::uint64_t>(seconds * 1000);
        while (!done()) {
            if (GetTickCount64() > until) return false;
            ht::advance(125);
            ht::run_until_idle();
            Sleep(5);
        }
        return true;
    }
    std::vector<std::string> Sent(const std::string& head) const {
        std::ifstream in(log_);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            const std::size_t at = line.find(" H: ");
            if (at != std::string::npos && line.compare(at + 4, head.size(), head) == 0) out.push_back(line.substr(at + 4));
        }
        return out;
    }

    fs::path dir_, log_, flash_;
    std::vector<std::string> asked;
    std::vector<unsigned> askedFlags;
    std::vector<unsigned> answers;
    std::vector<CString> typed;
};

TEST_F(TestsModuleTest, WithoutTheFlagThreePagesSteppedByPrevAndNext) {
    Peer("");
    ScreenModulTests& s = Open();
    ASSERT_EQ(s.PageCount(), 3u);
    EXPECT_EQ(Status(s, 0), "Test 1 / 3");
    EXPECT_EQ(Status(s, 1), "ICP Separation");
    EXPECT_TRUE(s.Page(0)->IsWindowVisible());
    EXPECT_FALSE(s.Page(1)->IsWindowVisible());
    // F5 on the first page: nothing; its button is off.
    EXPECT_EQ(screen_bar().record(5).enabled, 0);
    Press(VK_F5);
    EXPECT_EQ(s.PageIndex(), 0u);
    Press(VK_F6);
    EXPECT_EQ(Status(s, 0), "Test 2 / 3");
    EXPECT_EQ(Status(s, 1), "Calibration AC");
    EXPECT_TRUE(s.Page(1)->IsWindowVisible());
    EXPECT_FALSE(s.Page(0)->IsWindowVisible());
    EXPECT_EQ(U(screen_bar().record(0).Label()), "Cals");
    EXPECT_EQ(U(screen_bar().record(1).Label()), "Meas");
    Press(VK_F6);
    EXPECT_EQ(Status(s, 0), "Test 3 / 3");
    EXPECT_EQ(Status(s, 1), "Calibration DC");
    EXPECT_EQ(screen_bar().record(6).enabled, 0);
    Press(VK_F6);
    EXPECT_EQ(s.PageIndex(), 2u);
    EXPECT_EQ(U(screen_bar().record(12).Label()), "START");
}

// On the touch layout every key of the screen is on the panel: the page's keys with their
// captions and option icons, START/STOP, PREV and NEXT; touching them works the bench, and
// the X stops a run, then leaves the module.
TEST_F(TestsModuleTest, WithTheKeyPanelTheTouchKeysWorkTheBench) {
    Peer("sine0 = 100 100\n");
    ScreenModulTests& s = Open(true);
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const auto caption = [&](int k) { return U(keys.GetKeyText(k)); };
    const auto enabled = [&](int k) { return keyboard_panel_windows().keys[static_cast<std::size_t>(k)].IsWindowEnabled() != FALSE; };
    const auto touch = [&](int k) {
        CMyButton& b = keyboard_panel_windows().keys[static_cast<std::size_t>(k)];
        CRect r;
        b.GetClientRect(&r);
        ht::click(&b, r.CenterPoint());
        ht::run_until_idle();
    };
    EXPECT_EQ(caption(0), "AC 1");
    EXPECT_EQ(caption(3), "AC 4");
    EXPECT_EQ(caption(4), "ALL");
    EXPECT_EQ(caption(ScreenModulTests::kStartKey), "START");
    EXPECT_EQ(caption(ScreenModulTests::kPrevKey), "PREV");
    EXPECT_EQ(caption(ScreenModulTests::kNextKey), "NEXT");
    EXPECT_FALSE(enabled(ScreenModulTests::kPrevKey));
    EXPECT_TRUE(enabled(ScreenModulTests::kNextKey));

    auto* icp = dynamic_cast<TestScreenIcp*>(s.CurrentPage());
    ASSERT_NE(icp, nullptr);
    touch(0);
    EXPECT_TRUE(icp->Icp()[0]);
    EXPECT_EQ(caption(0), "AC 1\n\u25CF");
    EXPECT_EQ(caption(1), "AC 2");

    // The check runs until it is stopped; meanwhile the page and page keys are off.
    touch(ScreenModulTests::kStartKey);
    ASSERT_TRUE(s.IsMeasuring());
    EXPECT_EQ(caption(ScreenModulTests::kStartKey), "STOP");
    EXPECT_FALSE(enabled(ScreenModulTests::kNextKey));
    touch(ScreenModulTests::kCloseKey);
    ASSERT_TRUE(RunToEnd(s));
    EXPECT_EQ(caption(ScreenModulTests::kStartKey), "START");

    touch(ScreenModulTests::kNextKey);
    EXPECT_EQ(s.PageIndex(), 1u);
    EXPECT_EQ(caption(0), "Cals\n\u25CF");
    EXPECT_EQ(caption(1), "Meas");
    EXPECT_TRUE(enabled(ScreenModulTests::kPrevKey));
    touch(1);
    EXPECT_EQ(dynamic_cast<TestScreenCalibAc*>(s.CurrentPage())->Mode(), 1);
    EXPECT_EQ(caption(1), "Meas\n\u25CF");
    EXPECT_EQ(caption(0), "Cals");
    touch(ScreenModulTests::kPrevKey);
    EXPECT_EQ(s.PageIndex(), 0u);

    // Idle, the X leaves the module.
    touch(ScreenModulTests::kCloseKey);
    EXPECT_TRUE(main_->Got(WM_OPEN_MODULE));
}

TEST_F(TestsModuleTest, WithTheFlagSixPagesAndTheStatusPagesTexts) {
    Peer("");
    instrument().unitDiagnostics = 1;
    ScreenModulTests& s = Open();
    ASSERT_EQ(s.PageCount(), 6u);
    EXPECT_EQ(Status(s, 0), "Test 1 / 6");
    EXPECT_EQ(Status(s, 1), "Temperature / Battery");
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < s.PageCount(); ++i) {
        CString t;
        s.Page(i)->GetTitle(t);
        titles.push_back(U(t));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Temperature / Battery", "Strobo", "ICP Separation", "Calibration AC",
                                                "Calibration DC", "Calibration Battery"}));
    EXPECT_EQ(U(temperature_text(0)), "-273.1 \u00b0C");
    EXPECT_EQ(U(temperature_text(57644)), "error I2C (0xe12c)");
    EXPECT_EQ(U(temperature_text(32768)), "error (0x8000)");
    // Before the unit's first report the page shows no reading, not 0 K and 0 V.
    EXPECT_EQ(U(dynamic_cast<TestScreenTmprAndBat*>(s.CurrentPage())->ValueDisplay().text), "Tin: -\nTout: -\nVbat: - V");

    // The stroboscope: typed RPM and Hz clamped to 1..111 Hz.
    Press(VK_F6);
    auto* strobo = dynamic_cast<TestScreenStrobo*>(s.CurrentPage());
    ASSERT_NE(strobo, nullptr);
    typed = {L"7000"};
    Press(VK_F10);
    EXPECT_FLOAT_EQ(strobo->Frequency(), 111.0f);
    EXPECT_EQ(U(strobo->ValueDisplay().text), "USER\n111 Hz\n6660 RPM");
    typed = {L"30"};
    Press(VK_F10);
    EXPECT_FLOAT_EQ(strobo->Frequency(), 1.0f);
    typed = {L"abc"};
    Press(VK_TAB);
    EXPECT_FLOAT_EQ(strobo->Frequency(), 1.0f);
    Press(VK_LEFT);
    EXPECT_FLOAT_EQ(strobo->Frequency(), 2.0f);
    Press(VK_UP);
    EXPECT_NEAR(strobo->Frequency(), 2.0f + 1.0f / 60.0f, 1e-5);
    // One RPM up shows in both lines: the hertz carry the digit that makes them agree.
    EXPECT_EQ(U(strobo->ValueDisplay().text), "USER\n2.017 Hz\n121 RPM");
    Press(VK_ESCAPE);  // soft button 2: tacho without a signal
    EXPECT_TRUE(strobo->TachoMode());
    EXPECT_EQ(U(strobo->ValueDisplay().text), "TACHO\n0 Hz\n0 RPM");
    // The battery calibration before its reading: no voltage, not "0.00 V".
    for (int i = 0; i < 4; ++i) Press(VK_F6);
    ASSERT_NE(dynamic_cast<TestScreenCalibBat*>(s.CurrentPage()), nullptr);
    ht::run_until_idle();
    const auto shown = ht::desktop_drawing();
    EXPECT_NE(ht::find_text(shown, L"Vbat: - V"), nullptr);
    EXPECT_EQ(ht::find_text(shown, L"Vbat: 0.00 V"), nullptr);
}

TEST_F(TestsModuleTest, TemperaturePageShowsTheUnitsStatusReport) {
    Peer("status_battery = 56000\nstatus_temp_in = 0\nstatus_temp_out = 57644\n");
    instrument().unitDiagnostics = 1;
    ScreenModulTests& s = Open();
    auto* page = dynamic_cast<TestScreenTmprAndBat*>(s.CurrentPage());
    ASSERT_NE(page, nullptr);
    Press(VK_RETURN);
    ASSERT_TRUE(s.IsMeasuring());
    for (int i = 0; i < 400 && page->Values().rounds == 0; ++i) {
        Sleep(10);
        ht::advance(125);
        ht::run_until_idle();
    }
    EXPECT_EQ(U(page->ValueDisplay().text), "Tin: -273.1 \u00b0C\nTout: error I2C (0xe12c)\nVbat: 7.31 V");
    Press(VK_RETURN);
    ASSERT_TRUE(RunToEnd(s));
    EXPECT_FALSE(s.IsMeasuring());
    EXPECT_FALSE(page->IsRunning());
    EXPECT_EQ(U(screen_bar().record(12).Label()), "START");
}

TEST_F(TestsModuleTest, LeavingAPageOrTheModuleGivesEveryChannelItsStoredSensor) {
    Peer("");
    // The stored sensors: channel 1 with its ICP supply off.
    k2210::Sensor stored = *instrument().ChannelSettings(0);
    stored.icp = 0;
    stored.sensitivity = 55.0f;
    instrument().SetChannelSettings(0, &stored);
    app_settings().SaveSensors();
    ScreenModulTests& s = Open();
    // The ICP page put its bare millivolt inputs in.
    EXPECT_EQ(instrument().ChannelSettings(0)->sensitivity, 1.0f);
    Press(VK_F10);  // channel 1 supplied
    EXPECT_EQ(instrument().ChannelSettings(0)->icp, 1);
    Press(VK_F6);
    EXPECT_EQ(instrument().ChannelSettings(0)->sensitivity, 55.0f);
    EXPECT_EQ(instrument().ChannelSettings(0)->icp, 0);
    Press(VK_F5);
    EXPECT_EQ(instrument().ChannelSettings(0)->sensitivity, 1.0f);
    s.Close(false);
    EXPECT_EQ(instrument().ChannelSettings(0)->sensitivity, 55.0f);
    EXPECT_EQ(instrument().ChannelSettings(0)->icp, 0);
}

TEST_F(TestsModuleTest, IcpRunsStepThroughTheChannelsAndMarkValuesOutsideTheLimits) {
    Peer("sine0 = 100 100\nsine1 = 100 100\nsine2 = 100 100\nsine3 = 100 100\n");
    ScreenModulTests& s = Open();
    auto* icp = dynamic_cast<TestScreenIcp*>(s.CurrentPage());
    ASSERT_NE(icp, nullptr);
    std::vector<std::array<bool, 4>> seen;
    for (int run = 0; run < 6; ++run) {
        seen.push_back(icp->Icp());
        Press(VK_RETURN);
        ASSERT_TRUE(s.IsMeasuring()) << run;
        // The toggles do nothing while a run is in progress.
        Press(VK_F2);
        EXPECT_EQ(icp->Icp(), seen.back());
        // A check measures on until it is stopped: a reading, then Enter.
        ASSERT_TRUE(Tick(s, [&] {
            double v = 0;
            return channel_result_complete(*icp->Channel(3), v);
        })) << run;
        ASSERT_TRUE(s.IsMeasuring()) << run;
        Press(VK_RETURN);
        ASSERT_TRUE(RunToEnd(s)) << run;
        if (run == 0) {
            // 100 mV on an unsupplied channel is above its 0.2 mV limit.
            EXPECT_EQ(icp->LineColour(0), graph_colors().textError);
        }
    }
    using A = std::array<bool, 4>;
    EXPECT_EQ(seen, (std::vector<A>{A{false, false, false, false}, A{true, false, false, false},
                                    A{false, true, false, false}, A{false, false, true, false},
                                    A{false, false, false, true}, A{true, true, true, true}}));
    EXPECT_EQ(icp->Icp(), (A{true, true, true, true}));
    // 100 mV on a supplied channel is inside 1..12000 mV.
    EXPECT_EQ(icp->LineColour(0), graph_colors().textNotSelected);
    // The runs' set-up packets carried the channels' ICP bits.
    EXPECT_FALSE(Sent("05 ff").empty());
    // "ALL" with two on switches all on, again all off.
    Press(VK_F10);
    Press(VK_ESCAPE);
    EXPECT_EQ(icp->Icp(), (A{false, true, false, true}));
    Press(VK_F3);
    EXPECT_EQ(icp->Icp(), (A{true, true, true, true}));
    Press(VK_F3);
    EXPECT_EQ(icp->Icp(), (A{false, false, false, false}));
}

TEST_F(TestsModuleTest, AcCalsWritesTheFactorsIntoTheUnitsFlash) {
    Peer("sine0 = 100 50\nsine1 = 100 100\nsine2 = 100 100\nsine3 = 100 100\n");
    ScreenModulTests& s = Open();
    Press(VK_F6);
    auto* ac = dynamic_cast<TestScreenCalibAc*>(s.CurrentPage());
    ASSERT_NE(ac, nullptr);
    app_settings().SetInt(L"TESTS", L"ac cal avgs", 2);
    app_settings().SetInt(L"TESTS", L"ac cal meas delay", 1);
    answers = {msg_flags::kOk, msg_flags::kYes};
    Press(VK_RETURN);
    ASSERT_TRUE(s.IsMeasuring()) << (asked.empty() ? "" : asked.back());
    // The device loop drops the first second of the run; after it the time is back at 0.
    EXPECT_EQ(min_settling_time(), 1);
    ASSERT_TRUE(RunToEnd(s));
    EXPECT_EQ(min_settling_time(), 0);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], "SET 100 mV !!!|");
    EXPECT_EQ(asked[1].substr(0, asked[1].find('|')), "Write ac calibration constants?");
    const std::string lines = asked[1].substr(asked[1].find('|') + 1);
    // Reference / measured. The simulated RMS is read about 0.4 % low: at 100 Hz the channel
    // low-pass sits at the bottom of its pass band (-0.035 dB), which the factor takes in.
    std::istringstream rows(lines);
    std::vector<std::string> row(4);
    for (std::string& r : row) std::getline(rows, r);
    const auto factor = [](const std::string& r) { return std::stod(r.substr(r.find(':') + 1)); };
    EXPECT_TRUE(row[0].starts_with("AC 1: ") && row[0].ends_with(" WARNING")) << lines;
    EXPECT_NEAR(factor(row[0]), 2.0, 0.01);
    for (int c = 1; c < 4; ++c) {
        EXPECT_TRUE(row[c].starts_with("AC " + std::to_string(c + 1) + ": ") && row[c].ends_with(" ")) << lines;
        EXPECT_NEAR(factor(row[c]), 1.0, 0.005);
    }
    EXPECT_EQ(asked[2], "Writing successful|");
    EXPECT_EQ(ac->Mode(), 1);
    EXPECT_EQ(screen_bar().record(1).picture, &soft_key_images().selectedLeft);

    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 not present";
    const fs::path script = dir_ / "factors.py";
    std::ofstream(script) << "import struct, sys\n"
                             "data = open(sys.argv[1], 'rb').read()\n"
                             "x = 0\n"
                             "for b in data[:527]: x ^= b\n"
                             "print(' '.join('%.1f' % f for f in struct.unpack_from('>4f', data, 10)), x == data[527])\n";
    const fs::path out = dir_ / "factors.txt";
    ASSERT_EQ(std::system(("python3 " + script.string() + " " + flash_.string() + " > " + out.string()).c_str()), 0);
    std::ifstream in(out);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "2.0 1.0 1.0 1.0 True");
}

// The module closed while a page measures: the page's run ends before the
// page's own buffers go (it measured into freed buffers on its way out).
TEST_F(TestsModuleTest, ClosedWhileAPageMeasuresTheRunEndsBeforeThePagesBuffersGo) {
    Peer("sine0 = 100 100\nsine1 = 100 100\nsine2 = 100 100\nsine3 = 100 100\n");
    ScreenModulTests& s = Open();
    Press(VK_F6);
    ASSERT_NE(dynamic_cast<TestScreenCalibAc*>(s.CurrentPage()), nullptr);
    app_settings().SetInt(L"TESTS", L"ac cal avgs", 50);
    answers = {msg_flags::kOk};
    Press(VK_RETURN);
    ASSERT_TRUE(s.IsMeasuring()) << (asked.empty() ? "" : asked.back());
    s.DestroyWindow();
    ht::run_until_idle();
    EXPECT_FALSE(s.IsMeasuring());
}

TEST_F(TestsModuleTest, AChannelReadingZeroIsMarkedAndNothingIsWritten) {
    Peer("sine1 = 100 100\nsine2 = 100 100\nsine3 = 100 100\n");
    ScreenModulTests& s = Open();
    Press(VK_F6);
    app_settings().SetInt(L"TESTS", L"ac cal avgs", 1);
    answers = {msg_flags::kOk};
    Press(VK_RETURN);
    ASSERT_TRUE(RunToEnd(s));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].find("AC 1: no signal WARNING"), std::string::npos) << asked[1];
    EXPECT_TRUE(Sent("fe ff").empty());
    EXPECT_EQ(dynamic_cast<TestScreenCalibAc*>(s.CurrentPage())->Mode(), 0);
}

// A calibration step ends after its one reading whatever the measuring place triggers on; the
// check ("Meas") reads on until it is stopped.
TEST_F(TestsModuleTest, CalsEndsByItselfAndMeasReadsOnUntilStoppedWhateverThePlaceTriggers) {
    Peer("sine0 = 100 100\nsine1 = 100 100\nsine2 = 100 100\nsine3 = 100 100\n");
    instrument().boards[0].measPlace.trigger.trigMode = 1;  // the place waits for a trigger
    ScreenModulTests& s = Open();
    Press(VK_F6);
    auto* ac = dynamic_cast<TestScreenCalibAc*>(s.CurrentPage());
    ASSERT_NE(ac, nullptr);
    app_settings().SetInt(L"TESTS", L"ac cal avgs", 1);
    answers = {msg_flags::kOk, msg_flags::kNo};
    Press(VK_RETURN);
    ASSERT_TRUE(s.IsMeasuring());
    EXPECT_EQ(instrument().boards[0].modeValue, 0);
    EXPECT_EQ(instrument().boards[0].runMode, BoardEntry::kRunSingle);
    ASSERT_TRUE(RunToEnd(s, 60.0));
    ASSERT_EQ(asked.size(), 2u);  // the reference, then the factors offered
    EXPECT_EQ(asked[1].substr(0, asked[1].find('|')), "Write ac calibration constants?");

    Press(VK_TAB);  // "Meas"
    Press(VK_RETURN);
    ASSERT_TRUE(s.IsMeasuring());
    EXPECT_EQ(instrument().boards[0].runMode, BoardEntry::kRunRetrigger);
    // Reading after reading of every channel, the run still on.
    for (int reading = 0; reading < 3; ++reading) {
        for (int c = 0; c < 4; ++c) clear_channel(*ac->Channel(c));
        ASSERT_TRUE(Tick(s, [&] {
            double v = 0.0;
            for (int c = 0; c < 4; ++c)
                if (!channel_result_complete(*ac->Channel(c), v)) return false;
            return true;
        }, 20.0)) << reading;
        double v = 0.0;
        ASSERT_TRUE(channel_result_complete(*ac->Channel(3), v));
        EXPECT_NEAR(v, 100.0, 1.0);
    }
    EXPECT_TRUE(s.IsMeasuring());
    Press(VK_RETURN);
    ASSERT_TRUE(RunToEnd(s));
    EXPECT_EQ(asked.size(), 2u);  // "Meas" asks nothing
}

TEST_F(TestsModuleTest, DcCalsReadsTheRecordBeforeItCanWriteOne) {
    Peer("");
    ScreenModulTests& s = Open();
    Press(VK_F6);
    Press(VK_F6);
    auto* dc = dynamic_cast<TestScreenCalibDc*>(s.CurrentPage());
    ASSERT_NE(dc, nullptr);
    Press(VK_TAB);  // "Cals" without "Offs" before
    EXPECT_EQ(dc->Mode(), 1);
    answers = {msg_flags::kCancel};
    Press(VK_RETURN);
    EXPECT_FALSE(s.IsMeasuring());
    EXPECT_EQ(asked, (std::vector<std::string>{"SET 24 V !!!|"}));
    // The record was read from the board first.
    EXPECT_FALSE(Sent("fd ff 05 10 00").empty());
}

// A finished reading of `value` with all its averages, as the engine leaves it.
void put_value(k2210::DataBuffer* buffer, double value) {
    std::lock_guard g(buffer->GetLock());
    k2210::RecordHeader header;
    header.SetAverages(static_cast<std::int32_t>(buffer->GetDefinition().params.speed_dc.avgnum));
    buffer->BeginRecord(header, false, false);
    buffer->GetData()[0] = value;
}

TEST_F(TestsModuleTest, AnOffsetWhoseCodeDoesNotFitSixteenBitsIsShownWithOkOnlyAndNotWritten) {
    Peer("");
    ScreenModulTests& s = Open();
    Press(VK_F6);
    Press(VK_F6);
    auto* dc = dynamic_cast<TestScreenCalibDc*>(s.CurrentPage());
    ASSERT_NE(dc, nullptr);
    // The start's checks read the record and ask for the shorted inputs.
    answers = {msg_flags::kOk};
    ASSERT_TRUE(dc->PrepareStart());
    asked.clear();
    askedFlags.clear();
    // 30 V is far beyond the 16-bit code of 0.735 mV steps.
    const double volts[] = {30.0, 0.0005, -0.0005, 0.0};
    for (int c = 0; c < 4; ++c) put_value(dc->Channel(c), volts[c]);
    dc->AfterStop();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Write dc offsets?|DC 1: 30 WARNING\nDC 2: 0.0005 \nDC 3: -0.0005 \nDC 4: 0 \n");
    EXPECT_EQ(askedFlags[0], msg_flags::kOk);
    EXPECT_TRUE(Sent("fe ff").empty());
    EXPECT_EQ(dc->Mode(), 0);

    // Within the code range the offsets are offered and written, then "Cals" follows.
    const double small[] = {0.001, -0.001, 0.0, 0.0};
    for (int c = 0; c < 4; ++c) put_value(dc->Channel(c), small[c]);
    answers = {msg_flags::kYes};
    dc->AfterStop();
    EXPECT_EQ(askedFlags[1], msg_flags::kYes | msg_flags::kNo);
    EXPECT_EQ(dc->Mode(), 1);
    EXPECT_EQ(dc->Record().DcOffsetCode(0), 1);
    EXPECT_EQ(dc->Record().DcOffsetCode(1), -1);
    EXPECT_FALSE(Sent("fe ff").empty());
}

TEST_F(TestsModuleTest, DcCalsStartsFromTheBoardsRecordNotFromDeclinedOffsets) {
    Peer("");
    ScreenModulTests& s = Open();
    Press(VK_F6);
    Press(VK_F6);
    auto* dc = dynamic_cast<TestScreenCalibDc*>(s.CurrentPage());
    ASSERT_NE(dc, nullptr);
    answers = {msg_flags::kOk};
    ASSERT_TRUE(dc->PrepareStart());
    const double volts[] = {0.001, -0.001, 0.0, 0.0};
    for (int c = 0; c < 4; ++c) put_value(dc->Channel(c), volts[c]);
    answers = {msg_flags::kNo};
    dc->AfterStop();
    EXPECT_EQ(dc->Mode(), 0);
    EXPECT_EQ(dc->Record().DcOffsetCode(0), 1);  // computed, declined
    Press(VK_TAB);
    answers = {msg_flags::kOk};
    ASSERT_TRUE(dc->PrepareStart());
    // The factors will be written over the board's own offsets.
    EXPECT_EQ(dc->Record().DcOffsetCode(0), 0);
    EXPECT_EQ(dc->Record().DcOffsetCode(1), 0);
    EXPECT_TRUE(Sent("fe ff").empty());
}

}  // namespace
