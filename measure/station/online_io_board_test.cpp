#include "measure/station/online_io_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/system/devices/devcon.h"
#include "platform/system/process/machine_backend.h"
#include "sim/io_board_sim.h"

namespace {

constexpr int kPort = 43;

class OnlineIoBoardTest : public ::testing::Test {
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
    static SerialPortSettings Port() {
        SerialPortSettings s;
        s.port = kPort;
        return s;
    }
    static CurrentLoopDefinition Loop(int index, double min = 0.0, double max = 10.0) {
        CurrentLoopDefinition d;
        d.enabled = 1;
        d.outputChannel = index;
        d.measurementId = 7;
        d.valueAt4mA = min;
        d.valueAt20mA = max;
        d.currentBelow = 0.0;
        d.currentAbove = 25.0;
        d.faultCurrentA = 2.0;
        d.faultCurrentB = 23.0;
        return d;
    }

    sim::IoBoardSim sim_;
    std::shared_ptr<MachineBackend> previousBackend_;
};

TEST_F(OnlineIoBoardTest, NamesAndHandshake) {
    OnlineIoBoard board;
    EXPECT_TRUE(board.Init(0, Port(), OnlineIoBoardSettings()));
    EXPECT_EQ(board.BoardName(), CString(L"K1600_ONLINE_BOARD"));
    OnlineIoBoard second;
    EXPECT_FALSE(second.Init(2, SerialPortSettings(), OnlineIoBoardSettings()));
    EXPECT_EQ(second.BoardName(), CString(L"K1600_ONLINE_BOARD_2"));

    ASSERT_TRUE(board.ReserveAndHandshake(false, false));
    EXPECT_TRUE(board.Handshake(true));
    EXPECT_EQ(sim_.CommandTexts(), (std::vector<std::string>{"INIT;", "RDY;", "WDT:2710;", "RDY;", "WDT:2710;"}));
}

TEST_F(OnlineIoBoardTest, LoopCurrentsAndCommands) {
    OnlineIoBoard board;
    board.Init(0, Port(), OnlineIoBoardSettings());
    std::vector<CurrentLoopDefinition> defs{Loop(0), Loop(1), Loop(2), Loop(3)};
    ASSERT_TRUE(board.AddLoops(defs, nullptr));
    const CurrentLoop& loop = board.Loops()[3];
    struct Case {
        double value;
        std::uint32_t status;
        bool sent;
        const char* command;
    };
    const Case cases[] = {
        {5.0, 0, true, "LOP:03,12.0000;"},  {12.0, 0, true, "LOP:03,22.0000;"},
        {-1.0, 0, true, "LOP:03,3.7500;"},  {0.0, 0, true, "LOP:03,4.0000;"},
        {10.0, 0, true, "LOP:03,20.0000;"}, {5.0, 8, true, "LOP:03,3.7500;"},
        {5.0, 16, true, "LOP:03,23.0000;"}, {5.0, 64, false, ""},
        {std::nan(""), 0, false, ""},
    };
    for (const auto& c : cases) {
        double mA = 0.0;
        const bool sent = loop.CurrentFor({true, true, c.value, c.status}, mA);
        EXPECT_EQ(sent, c.sent) << c.value << " " << c.status;
        if (sent) {
            EXPECT_EQ(loop.CommandFor(mA), c.command) << c.value << " " << c.status;
        }
    }
}

TEST_F(OnlineIoBoardTest, LoopSendsOnceWhileValueHoldsAndAgainAfterPortLoss) {
    OnlineIoBoard board;
    board.Init(0, Port(), OnlineIoBoardSettings());
    ASSERT_TRUE(board.AddLoops({Loop(3), Loop(0), Loop(1), Loop(2)}, nullptr));
    double value = 5.0;
    board.BindLoops(7, [&] { return LoopReading{true, true, value, 0}; });
    board.RemoveUnusedLoops();
    ASSERT_EQ(board.Loops().size(), 4u);
    ASSERT_TRUE(board.Channel().Reserve(false, false, false));
    board.UpdateLoops();
    board.UpdateLoops();
    auto sent = sim_.CommandTexts();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string("LOP:03,12.0000;")), 1);
    EXPECT_DOUBLE_EQ(board.Status().loops[3].current, 12.0);
    EXPECT_EQ(board.Status().loops[3].status, 1);

    // An error answer loses the port; the loop reports it and, once the port
    // is back and the outputs forgotten, sends the same current again.
    sim_.ClearCommands();
    value = 6.0;
    sim_.SetFault(sim::IoBoardFault::kErrZz, 1);
    board.UpdateLoops();
    EXPECT_FALSE(board.Channel().IsBorrowed());
    // Loops after the failure see the lost port and report the channel's status.
    EXPECT_EQ(board.Status().loops[0].status, 3);
    EXPECT_EQ(board.Status().loops[0].errorCode, -1);
    EXPECT_DOUBLE_EQ(board.Status().loops[0].current, 0.0);
    ASSERT_TRUE(board.Channel().Reserve(false, false, false));
    board.ForgetOutputs();
    value = 5.0;
    board.UpdateLoops();
    sent = sim_.CommandTexts();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string("LOP:03,12.0000;")), 1);
}

TEST_F(OnlineIoBoardTest, RefusedLoopDefinitions) {
    OnlineIoBoard board;
    board.Init(0, Port(), OnlineIoBoardSettings());
    // Out of range indexes, an empty range and a duplicate are skipped.
    ASSERT_TRUE(board.AddLoops({Loop(-1), Loop(6), Loop(0, 5.0, 5.0), Loop(1), Loop(1), Loop(2)}, nullptr));
    ASSERT_EQ(board.Loops().size(), 2u);
    EXPECT_EQ(board.Loops()[0].Definition().outputChannel, 1);
    EXPECT_EQ(board.Loops()[1].Definition().outputChannel, 2);
    EXPECT_EQ(board.Status().loopCount, 6);

    std::vector<CurrentLoopDefinition> many(129, Loop(0));
    EXPECT_FALSE(board.AddLoops(many, nullptr));
    EXPECT_EQ(board.Status().loopCount, 129);
}

TEST(OnlineIoBoardStatusTest, LayoutOffsets) {
    OnlineIoBoardStatus s;
    s.relayCount = 2;
    s.relays[1].state = 1;
    s.loops[2].current = 12.0;
    s.channelStatus = 3;
    s.channelErrorCode = -1;
    s.inputs = 0x30;
    const auto bytes = s.Serialize();
    ASSERT_EQ(bytes.size(), OnlineIoBoardStatus::kBytes);
    auto at = [&](std::size_t o) {
        return static_cast<std::uint32_t>(bytes[o] | bytes[o + 1] << 8 | bytes[o + 2] << 16 | bytes[o + 3] << 24);
    };
    EXPECT_EQ(at(0), 2u);
    EXPECT_EQ(at(4), 2u);
    EXPECT_EQ(at(16 + 12 + 8), 1u);
    EXPECT_EQ(at(1552 + 2 * 16 + 8 + 4), 0x40280000u);  // 12.0, high word
    EXPECT_EQ(at(3600), 3u);
    EXPECT_EQ(at(3604), 0xFFFFFFFFu);
    EXPECT_EQ(at(3608), 0x30u);
    for (std::size_t o = 3616; o < bytes.size(); ++o) ASSERT_EQ(bytes[o], 0) << o;
}

TEST(OnlineIoBoardSettingsTest, TextAndBadKeys) {
    const std::string path = ::testing::TempDir() + "/io_board.ini";
    { std::FILE* f = std::fopen(path.c_str(), "w"); std::fputs("[ONLINE BOARD]\nwdt=500\nkeep vals=yes\nturn off when icp error=0\n", f); std::fclose(f); }
    OnlineIoBoardSettings s;
    s.Load(L"ONLINE BOARD", CString(host::ansi_to_wide(path).c_str()));
    EXPECT_EQ(s.ToText(), CString(L"wdt=500, keepVals=0, turnOffWhenICPError=0"));
}

}  // namespace
