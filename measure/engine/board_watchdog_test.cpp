// The board resetter's commands and limits over the pooled serial port,
// against a simulated resetter board, and the watchdog that uses it.
#include "measure/engine/board_watchdog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/time.h"
#include "platform/base/logger.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/module_settings.h"
#include "platform/system/devices/devcon.h"
#include "platform/system/process/machine_backend.h"
#include "sim/resetter_sim.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPort = 7;

std::atomic<DWORD> g_now{100000};
DWORD test_clock() { return g_now.load(); }

class ResetatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resetator::ResetSharedState();
        Resetator::SetClockForTest(&test_clock);
        g_now = 100000;
        previousBackend_ = set_machine_backend(backend_);
        AccessArbiter::Create(SerialCom::Factory());
        AccessArbiter::Instance()->SetTimings(600, 20, 0);
        ASSERT_TRUE(board_.Start());
        set_com_port_path(kPort, board_.DevicePath());
        file_ = fs::path(::testing::TempDir()) / ("k2reset_" + std::to_string(::getpid()) + ".ini");
        logDir_ = fs::path(::testing::TempDir()) / ("k2reset_log_" + std::to_string(::getpid()));
        fs::remove_all(logDir_);
        fs::create_directories(logDir_);
        main_log().Open(CString((logDir_ / "main.log").wstring().c_str()), 100000, 1, 0, CStringA());
        main_log().SetLevel(0);
    }
    void TearDown() override {
        main_log().Reset();
        fs::remove_all(logDir_);
        AccessArbiter::Destroy();
        board_.Stop();
        clear_com_port_paths();
        set_machine_backend(previousBackend_);
        Resetator::SetClockForTest(nullptr);
        Resetator::ResetSharedState();
        fs::remove(file_);
    }
    void Settings(const std::string& body) { std::ofstream(file_) << "[RESETATOR]\n" << body; }
    std::unique_ptr<Resetator> Make(const wchar_t* name = L"Resetator (board 1)") {
        return std::make_unique<Resetator>(name, file_.wstring());
    }
    // The board watchdog's sequence after a time-out of `board`.
    bool WatchdogReset(Resetator& r, int board) {
        if (!r.MayReset(board)) return false;
        if (!r.Open(true, true)) {
            Resetator::MarkReset(board);
            return false;
        }
        const bool ok = r.Reset(board);
        r.Return();
        return ok;
    }
    std::vector<std::string> Resets() const { return board_.CommandsStartingWith("RST:"); }
    // The log's lines (the text after the time stamp) that contain `part`.
    std::vector<std::string> LogLines(const std::string& part) const {
        std::vector<std::string> lines;
        std::ifstream in(logDir_ / "main_(1).log");
        for (std::string line; std::getline(in, line);) {
            const auto cut = line.find(';');
            if (cut != std::string::npos) line = line.substr(cut + 1);
            if (line.find(part) != std::string::npos) lines.push_back(line);
        }
        return lines;
    }
    // The settings file of the installation, which the board watchdog's
    // resetter reads.
    void InstallationSettings(const std::string& body) {
        init_paths((fs::path(::testing::TempDir()) / "work").wstring());
        std::ofstream(fs::path(app_paths().settings_file_path)) << "[RESETATOR]\n" << body;
    }

    sim::ResetterSim board_;
    std::shared_ptr<RecordingMachineBackend> backend_ = std::make_shared<RecordingMachineBackend>();
    std::shared_ptr<MachineBackend> previousBackend_;
    fs::path file_;
    fs::path logDir_;
};

TEST_F(ResetatorTest, HoldIsLimitedAndSentInHex) {
    struct Case {
        const char* hold;
        int expected;
        const char* command;
    };
    const Case cases[] = {{"", 5000, "RST:1,1388;"}, {"hold[ms]=20000\n", 10000, "RST:1,2710;"},
                          {"hold[ms]=-5\n", 0, "RST:1,0;"}, {"hold[ms]=x\n", 5000, "RST:1,1388;"}};
    for (const Case& c : cases) {
        Resetator::ResetSharedState();
        board_.ClearCommands();
        Settings("port=7\n" + std::string(c.hold));
        auto r = Make();
        EXPECT_EQ(r->GetHold(), c.expected) << c.hold;
        EXPECT_TRUE(WatchdogReset(*r, 1)) << c.hold;
        EXPECT_EQ(Resets(), std::vector<std::string>{c.command}) << c.hold;
        EXPECT_STREQ(r->Answer(), "ACK;");
        EXPECT_EQ(r->Status(), 1);
        EXPECT_EQ(r->Channel().Name(), CString(L"Resetator (board 1) (COM7)"));
    }
}

TEST_F(ResetatorTest, SecondTimeoutWithinThirtySecondsSendsNothing) {
    Settings("port=7\n");
    auto r = Make();
    EXPECT_TRUE(WatchdogReset(*r, 1));
    g_now += 29999;
    EXPECT_FALSE(WatchdogReset(*r, 1));
    EXPECT_EQ(Resets(), std::vector<std::string>{"RST:1,1388;"});
    // The rule is per board and shared by every resetter of the process.
    auto other = Make(L"Resetator (board 2)");
    EXPECT_TRUE(WatchdogReset(*other, 2));
    EXPECT_FALSE(other->MayReset(1));
    g_now += 1;
    EXPECT_TRUE(WatchdogReset(*r, 1));
    EXPECT_EQ(Resets(), (std::vector<std::string>{"RST:1,1388;", "RST:2,1388;", "RST:1,1388;"}));
}

// The same through the board watchdog's own sequence: two time-outs of
// board 1 within 30 s send one reset, and the second is logged as too soon.
TEST_F(ResetatorTest, WatchdogTimeoutsWithinThirtySecondsSendOneReset) {
    InstallationSettings("port=7\n");
    BoardWatchdog watchdog(1);
    // Not running: the wait for the hold after a reset returns at once.
    watchdog.RequestStop();
    watchdog.ResetBoard();
    g_now += 12000;
    watchdog.ResetBoard();
    EXPECT_EQ(Resets(), std::vector<std::string>{"RST:1,1388;"});
    EXPECT_EQ(LogLines("short time passed"),
              std::vector<std::string>{"Resetator: short time passed for addr 1 (12000 ms)"});
    EXPECT_EQ(LogLines("reseting"), std::vector<std::string>{"Resetator (board 1) (COM7) reseting 1 ..."});
    EXPECT_EQ(Resetator::Counter(), 1);
    g_now += 18000;
    watchdog.ResetBoard();
    EXPECT_EQ(Resets(), (std::vector<std::string>{"RST:1,1388;", "RST:1,1388;"}));
}

TEST_F(ResetatorTest, DisabledSendsNothingAndSucceeds) {
    Settings("port=7\ndisable=TRUE\n");
    auto off = Make();
    EXPECT_TRUE(off->Disabled());
    EXPECT_FALSE(off->IsPortConfigured());
    for (int i = 0; i < 25; ++i) EXPECT_TRUE(off->Open(true, true));
    EXPECT_TRUE(off->Reset(3));
    EXPECT_TRUE(off->MayReset(3));
    EXPECT_TRUE(off->ArmWatchdog());
    EXPECT_TRUE(off->DisableWatchdog());
    EXPECT_TRUE(off->Ready(true));
    off->Return();
    EXPECT_TRUE(board_.Commands().empty());
    EXPECT_TRUE(backend_->Requests().empty());
    // Anything but a truth word keeps the default (on).
    Settings("port=7\ndisable=maybe\n");
    EXPECT_FALSE(Make()->Disabled());
}

TEST_F(ResetatorTest, UnconfiguredPortFailsAndTheWatchdogMarksTheBoard) {
    Settings("baud=9600\n");
    auto none = Make();
    EXPECT_FALSE(none->IsPortConfigured());
    EXPECT_FALSE(none->Open(true, false));
    EXPECT_FALSE(none->ArmWatchdog());
    EXPECT_FALSE(WatchdogReset(*none, 4));
    // Marked as just reset: the next attempt waits 30 s.
    EXPECT_FALSE(none->MayReset(4));
    g_now += 30000;
    EXPECT_TRUE(none->MayReset(4));
    EXPECT_TRUE(board_.Commands().empty());
}

TEST_F(ResetatorTest, TwentyFirstCountedOpenAsksForOneReboot) {
    for (const char* enable : {"1", "0"}) {
        Resetator::ResetSharedState();
        backend_ = std::make_shared<RecordingMachineBackend>();
        set_machine_backend(backend_);
        Settings(std::string("port=7\nenable system reset=") + enable + "\n");
        auto r = Make();
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(r->Open(false, true)) << i;
            r->Return();
        }
        EXPECT_EQ(Resetator::Counter(), 20);
        EXPECT_TRUE(backend_->Requests().empty());
        const bool opened = r->Open(false, true);
        r->Return();
        EXPECT_EQ(Resetator::Counter(), 0);
        const std::vector<std::string> tooMany = LogLines("Too many resetator calls");
        if (std::string(enable) == "1") {
            EXPECT_FALSE(opened);
            ASSERT_EQ(backend_->Requests().size(), 1u);
            EXPECT_EQ(backend_->Requests()[0].kind, "reboot");
            EXPECT_EQ(tooMany, std::vector<std::string>{"Too many resetator calls -> system restart"});
        } else {
            EXPECT_TRUE(opened);
            EXPECT_TRUE(backend_->Requests().empty());
            ASSERT_FALSE(tooMany.empty());
            EXPECT_EQ(tooMany.back(), "Too many resetator calls, system restart disabled");
        }
        const std::vector<std::string> counts = LogLines("Resetator counter:");
        ASSERT_FALSE(counts.empty());
        EXPECT_EQ(counts.back(), "Resetator counter: 21");
        // Uncounted opens (the watchdog commands) never count.
        EXPECT_TRUE(r->ArmWatchdog());
        EXPECT_EQ(Resetator::Counter(), 0);
    }
}

TEST_F(ResetatorTest, WatchdogCommandsAndTheirAnswers) {
    Settings("port=7\n");
    auto r = Make(L"Resetator (meas loop)");
    EXPECT_TRUE(r->ArmWatchdog());
    EXPECT_TRUE(r->Ready(false));
    EXPECT_TRUE(r->DisableWatchdog());
    EXPECT_TRUE(r->SendCommand("RDY;", true, true));
    EXPECT_EQ(board_.CommandTexts(), (std::vector<std::string>{"WDT:0258;", "RDY;", "WDT:F5A0;", "RDY;"}));
    // Each operation gives the port back: another holder gets it at once.
    SerialChannel other;
    SerialPortSettings s;
    s.port = kPort;
    other.SetPort(L"other", s);
    EXPECT_TRUE(other.Reserve(false, false, false));
    other.Return(false);

    struct Case {
        sim::ResetterFault fault;
        int status;
        int code;
    };
    for (const Case& c : {Case{sim::ResetterFault::kErr1, 3, 1}, Case{sim::ResetterFault::kErr4, 3, 4},
                          Case{sim::ResetterFault::kErrZz, 3, -1}, Case{sim::ResetterFault::kLong, 3, -1}}) {
        board_.SetFault(c.fault, 1);
        EXPECT_FALSE(r->ArmWatchdog());
        EXPECT_EQ(r->Status(), c.status);
        EXPECT_EQ(r->Channel().ErrorCode(), c.code);
        EXPECT_FALSE(r->Channel().IsBorrowed());
        // The next exchange reserves the port again and succeeds.
        EXPECT_TRUE(r->Ready(true));
    }
}

TEST_F(ResetatorTest, SilentBoardFailsTheReadAndThePortIsOpenedAgain) {
    Settings("port=7\n");
    auto r = Make(L"Resetator (meas loop)");
    board_.SetFault(sim::ResetterFault::kSilent, 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(r->DisableWatchdog());
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(ms, 2700);
    EXPECT_EQ(r->Status(), 2);
    EXPECT_EQ(r->Channel().StatusText(), CString(L"connection error"));
    EXPECT_FALSE(r->Channel().IsBorrowed());
    EXPECT_TRUE(r->Ready(false));
    EXPECT_EQ(board_.CommandTexts(), (std::vector<std::string>{"WDT:F5A0;", "RDY;"}));
}

TEST_F(ResetatorTest, FailedResetIsNotRecorded) {
    Settings("port=7\n");
    auto r = Make();
    board_.SetFault(sim::ResetterFault::kErrZz, 1);
    EXPECT_FALSE(WatchdogReset(*r, 1));
    EXPECT_EQ(r->Status(), 3);
    // Not marked: the next time-out may reset at once.
    EXPECT_TRUE(WatchdogReset(*r, 1));
    EXPECT_EQ(Resets(), (std::vector<std::string>{"RST:1,1388;", "RST:1,1388;"}));
}

TEST_F(ResetatorTest, PauseAfterOpenOnlyWhenThePortIsNotTheMultiplexers) {
    AccessArbiter::Instance()->SetTimings(600, 20, 400);
    Settings("port=7\n");
    const int previous = settings_records().multiplexer.port;
    for (int mpx : {kPort, -1}) {
        settings_records().multiplexer.port = mpx;
        AccessArbiter::Create(SerialCom::Factory());
        AccessArbiter::Instance()->SetTimings(600, 20, 400);
        auto r = Make();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(r->Open(false, false));
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        r->Return();
        if (mpx == kPort)
            EXPECT_LT(ms, 300) << "no pause on the multiplexer's port";
        else
            EXPECT_GE(ms, 400) << "pause after opening another port";
    }
    settings_records().multiplexer.port = previous;
}

TEST_F(ResetatorTest, WatchdogResetsAfterMissingKicks) {
    init_paths((fs::path(::testing::TempDir()) / "work").wstring());
    {
        std::ofstream settings(fs::path(app_paths().settings_file_path));
        settings << "[RESETATOR]\nport=7\nhold[ms]=100\n";
    }
    BoardWatchdog w(5);
    w.timeoutMs = 300;
    ASSERT_TRUE(w.Start());
    // Kicks keep it quiet.
    for (int i = 0; i < 10; ++i) {
        w.Kick();
        Sleep(20);
    }
    EXPECT_TRUE(board_.Commands().empty());
    // Without kicks it fires once; the 30 s rule (on the frozen test clock)
    // keeps later time-outs quiet.
    Sleep(1000);
    w.RequestStop();
    w.Kick();
    w.Stop();
    EXPECT_EQ(Resets(), std::vector<std::string>{"RST:5,64;"});
    EXPECT_EQ(Resetator::Counter(), 1);
}

}  // namespace
