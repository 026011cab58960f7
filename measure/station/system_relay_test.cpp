#include "measure/station/system_relay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/system/devices/devcon.h"
#include "platform/system/process/machine_backend.h"
#include "sim/io_board_sim.h"

namespace {

constexpr int kPort = 47;
using namespace std::chrono_literals;

class SystemRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousBackend_ = set_machine_backend(std::make_shared<RecordingMachineBackend>());
        AccessArbiter::Create(SerialCom::Factory());
        AccessArbiter::Instance()->SetTimings(600, 20, 0);
        ASSERT_TRUE(sim_.Start());
        set_com_port_path(kPort, sim_.DevicePath());
    }
    void TearDown() override {
        AccessArbiter::Destroy();
        sim_.Stop();
        clear_com_port_paths();
        set_machine_backend(previousBackend_);
    }
    void InitBoard(int index, bool keep) {
        SerialPortSettings s;
        s.port = kPort;
        OnlineIoBoardSettings io;
        io.keepVals = keep;
        board_.Init(index, s, io);
    }
    static long Count(const std::vector<std::string>& v, const char* text) {
        return std::count(v.begin(), v.end(), std::string(text));
    }

    sim::IoBoardSim sim_;
    std::shared_ptr<MachineBackend> previousBackend_;
    OnlineIoBoard board_;
    OnlineRelayList relays_;
};

TEST_F(SystemRelayTest, HandshakeThenInputsAboutOnceASecond) {
    InitBoard(0, false);
    SystemRelay worker(board_, relays_);
    ASSERT_TRUE(worker.Start());
    std::this_thread::sleep_for(2500ms);
    worker.RequestStop();
    worker.Join();
    const auto sent = sim_.CommandTexts();
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4),
              (std::vector<std::string>{"INIT;", "RDY;", "WDT:2710;", "TBI;"}));
    EXPECT_GE(Count(sent, "TBI;"), 2);
    EXPECT_LE(Count(sent, "TBI;"), 4);
    EXPECT_EQ(Count(sent, "WDT:0;"), 0);
    EXPECT_FALSE(worker.Running());
}

TEST_F(SystemRelayTest, KeepValuesSkipsInitAndSecondBoardShiftsInputs) {
    InitBoard(2, true);
    sim_.SetInputs(0x1, 0);
    std::vector<std::uint16_t> seen;
    std::mutex m;
    SystemRelay worker(board_, relays_);
    worker.SetInputHandler([&](std::uint16_t bits, bool) {
        std::lock_guard lock(m);
        seen.push_back(bits);
    });
    ASSERT_TRUE(worker.Start());
    std::this_thread::sleep_for(500ms);
    worker.RequestStop();
    worker.Join();
    const auto sent = sim_.CommandTexts();
    EXPECT_EQ(sent.front(), "RDY;");
    EXPECT_EQ(Count(sent, "INIT;"), 0);
    EXPECT_EQ(sent.back(), "WDT:0;");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0x10);
    EXPECT_EQ(board_.Status().inputs, 0x10u);
}

TEST_F(SystemRelayTest, FaultyBoardTurnsSystemRelayOffUntilHealthy) {
    InitBoard(0, false);
    std::atomic<bool> faulty{false};
    SystemRelay worker(board_, relays_);
    worker.SetFaultCheck([&](bool) { return faulty.load(); });
    ASSERT_TRUE(worker.Start());
    std::this_thread::sleep_for(300ms);
    faulty = true;
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(worker.SystemRelayOff());
    sim_.ClearCommands();
    std::this_thread::sleep_for(1200ms);
    EXPECT_TRUE(sim_.CommandTexts().empty());  // nothing while off
    faulty = false;
    std::this_thread::sleep_for(1200ms);
    worker.RequestStop();
    worker.Join();
    const auto sent = sim_.CommandTexts();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "RDY;");
    EXPECT_EQ(sent[1], "WDT:2710;");
    EXPECT_EQ(Count(sent, "INIT;"), 0);
}

TEST_F(SystemRelayTest, SilentBoardIsReservedAgainAfterTwoSeconds) {
    InitBoard(0, false);
    SystemRelay worker(board_, relays_);
    ASSERT_TRUE(worker.Start());
    std::this_thread::sleep_for(300ms);
    sim_.SetFault(sim::IoBoardFault::kSilent, 1);
    sim_.ClearCommands();
    std::this_thread::sleep_for(6500ms);
    worker.RequestStop();
    worker.Join();
    const auto commands = sim_.Commands();
    ASSERT_GE(commands.size(), 4u);
    EXPECT_EQ(commands[0].text, "TBI;");  // the unanswered one
    EXPECT_EQ(commands[1].text, "INIT;");
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(commands[1].time - commands[0].time);
    EXPECT_GE(gap.count(), 4700);  // 3 s read time-out, then 2 s
    EXPECT_LE(gap.count(), 5600);
    EXPECT_EQ(commands[2].text, "RDY;");
    EXPECT_EQ(commands[3].text, "WDT:2710;");
}

}  // namespace
