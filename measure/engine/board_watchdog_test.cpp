// The board resetter's commands and limits, and the watchdog that uses it.
#include "measure/engine/board_watchdog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/time.h"
#include "platform/system/ports/comm_dev.h"
#include "platform/system/process/machine_backend.h"

namespace {

namespace fs = std::filesystem;

struct LinkLog {
    std::vector<std::string> sent;
    int reserves = 0;
    bool answer = true;
};

class FakeLink : public ResetatorLink {
public:
    explicit FakeLink(std::shared_ptr<LinkLog> log) : log_(std::move(log)) {}
    bool Reserve(bool) override {
        ++log_->reserves;
        return true;
    }
    void Return(bool) override {}
    bool SendExpect(const std::string& command, const std::string&, bool, bool) override {
        log_->sent.push_back(command);
        return log_->answer;
    }

private:
    std::shared_ptr<LinkLog> log_;
};

class ResetatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resetator::ResetSharedState();
        log_ = std::make_shared<LinkLog>();
        set_resetator_link_maker([log = log_](const CString&, int, int) { return std::make_unique<FakeLink>(log); });
        file_ = fs::path(::testing::TempDir()) / ("k2reset_" + std::to_string(::getpid()) + ".ini");
    }
    void TearDown() override {
        set_resetator_link_maker(nullptr);
        Resetator::ResetSharedState();
        fs::remove(file_);
    }
    void Settings(const std::string& body) { std::ofstream(file_) << "[RESETATOR]\n" << body; }

    std::shared_ptr<LinkLog> log_;
    fs::path file_;
};

TEST_F(ResetatorTest, HoldIsLimitedAndSentInHex) {
    Settings("port=2\nhold[ms]=20000\n");
    Resetator r(L"Resetator (board 1)", file_.wstring());
    EXPECT_EQ(r.GetHold(), 10000);
    ASSERT_TRUE(r.Open(true, true));
    EXPECT_TRUE(r.Reset(1));
    r.Return();
    ASSERT_EQ(log_->sent.size(), 1u);
    EXPECT_EQ(log_->sent[0], "RST:1,2710;");
    // A second reset of the same board within 30 s is refused without a send.
    ASSERT_TRUE(r.Open(true, true));
    EXPECT_FALSE(r.Reset(1));
    r.Return();
    EXPECT_EQ(log_->sent.size(), 1u);
    Settings("port=2\nhold[ms]=-5\n");
    EXPECT_EQ(Resetator(L"r", file_.wstring()).GetHold(), 0);
}

TEST_F(ResetatorTest, DisabledSendsNothingAndNoPortFails) {
    Settings("port=2\ndisable=TRUE\n");
    Resetator off(L"r", file_.wstring());
    EXPECT_FALSE(off.IsPortConfigured());
    EXPECT_TRUE(off.Open(true, true));
    EXPECT_TRUE(off.Reset(3));
    EXPECT_TRUE(off.ArmWatchdog());
    EXPECT_TRUE(log_->sent.empty());
    Settings("baud=9600\n");
    Resetator none(L"r", file_.wstring());
    EXPECT_FALSE(none.Open(true, false));
    EXPECT_FALSE(none.ArmWatchdog());
}

TEST_F(ResetatorTest, TwentyFirstCountedOpenAsksForReboot) {
    Settings("port=2\n");
    auto backend = std::make_shared<RecordingMachineBackend>();
    auto previous = set_machine_backend(backend);
    Resetator r(L"r", file_.wstring());
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(r.Open(false, true)) << i;
        r.Return();
    }
    EXPECT_TRUE(backend->Requests().empty());
    EXPECT_FALSE(r.Open(false, true));
    ASSERT_EQ(backend->Requests().size(), 1u);
    EXPECT_EQ(backend->Requests()[0].kind, "reboot");
    EXPECT_EQ(Resetator::Counter(), 0);
    set_machine_backend(previous);
}

TEST_F(ResetatorTest, WatchdogWithoutKicksMarksTheBoardWhenNoPortAnswers) {
    BoardWatchdog w(5);
    w.timeoutMs = 300;
    ASSERT_TRUE(w.Start());
    // Kicks keep it quiet.
    for (int i = 0; i < 10; ++i) {
        w.Kick();
        Sleep(20);
    }
    Resetator probe(L"probe", file_.wstring());
    EXPECT_TRUE(probe.MayReset(5));
    // Without kicks it fires; no resetter port: the board is marked as reset.
    Sleep(900);
    w.RequestStop();
    w.Kick();
    w.Stop();
    EXPECT_FALSE(probe.MayReset(5));
    EXPECT_TRUE(log_->sent.empty());
}

TEST_F(ResetatorTest, ResetOverTheConfiguredSerialPort) {
    set_resetator_link_maker(nullptr);
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    set_com_port_path(4, ::ptsname(master));
    // A slave side held open: the master never sees a hang-up meanwhile.
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    Settings("port=4\n");
    std::string received;
    std::thread board([&] {
        char c = 0;
        while (::read(master, &c, 1) == 1) {
            received += c;
            if (c == ';') break;
        }
        (void)!::write(master, "ACK;", 4);
    });
    Resetator r(L"Resetator (board 2)", file_.wstring());
    ASSERT_TRUE(r.Open(true, true));
    EXPECT_TRUE(r.Reset(2));
    r.Return();
    board.join();
    EXPECT_EQ(received, "RST:2,1388;");
    ::close(slave);
    ::close(master);
    clear_com_port_paths();
}

}  // namespace
