#include "measure/engine/multiplexer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/settings/shared_memory_block.h"
#include "platform/settings/module_settings.h"
#include "platform/system/devices/devcon.h"
#include "sim/io_board_sim.h"

namespace {

namespace fs = std::filesystem;

// A device peer: records the commands, acknowledges all but the refused ones.
class FakeLink : public MultiplexerLink {
public:
    bool Reserve(bool) override { return reservable; }
    void Release(bool) override {}
    bool SendAck(const std::string& command, bool, bool) override {
        sent.push_back(command);
        return refused.count(command) == 0;
    }
    std::int32_t Status() const override { return status; }
    std::int32_t Error() const override { return error; }
    std::vector<std::string> sent;
    std::set<std::string> refused;
    bool reservable = true;
    std::int32_t status = 1;
    std::int32_t error = 0;
};

TEST(Multiplexer, CommandSequences) {
    auto owned = std::make_unique<FakeLink>();
    FakeLink& link = *owned;
    Multiplexer m(std::move(owned));
    const std::uint8_t icp[4] = {1, 0, 1, 0};

    // First switch: INIT, the position, two commands per channel (power on
    // only after AC coupling, off before DC coupling).
    ASSERT_TRUE(m.SelectChannel(0, 1, icp));
    EXPECT_EQ(link.sent, (std::vector<std::string>{"INIT;", "MPX:0,ff;", "ACDC:0,0;", "ICP:0,1;", "ICP:1,0;",
                                                    "ACDC:1,1;", "ACDC:2,0;", "ICP:2,1;", "ICP:3,0;", "ACDC:3,1;"}));
    // Same coupling, another position: only the position, 3 as 3 and fc.
    link.sent.clear();
    ASSERT_TRUE(m.SelectChannel(3, 1, icp));
    EXPECT_EQ(link.sent, (std::vector<std::string>{"MPX:3,fc;"}));
    EXPECT_EQ(m.Position(), 3);
    // Several boards per position: no coupling commands even when they change.
    link.sent.clear();
    const std::uint8_t none[4] = {};
    ASSERT_TRUE(m.SelectChannel(4, 2, none));
    EXPECT_EQ(link.sent, (std::vector<std::string>{"MPX:4,fb;"}));
    // A refused position leaves the device uninitialised: the next switch starts with INIT.
    link.sent.clear();
    link.refused = {"MPX:5,fa;"};
    EXPECT_FALSE(m.SelectChannel(5, 2, none));
    EXPECT_FALSE(m.Initialised());
    EXPECT_EQ(m.Position(), 4);
    link.refused.clear();
    link.sent.clear();
    ASSERT_TRUE(m.SelectChannel(5, 2, none));
    EXPECT_EQ(link.sent.front(), "INIT;");
    // A port in use counts as a failed switch.
    link.reservable = false;
    EXPECT_FALSE(m.SelectChannel(6, 2, none));
}

// The engine build publishes the state record in "K1600_MULTIPLEXER": made
// with the object, written after every switch (a failed one keeps the old
// position beside the link's failure), invalid once the object is gone.
TEST(Multiplexer, EngineBuildPublishesItsState) {
    // The block's name is fixed: this process keeps its own.
    setenv("K2_SHM_NAMESPACE", ("k2mpx" + std::to_string(getpid())).c_str(), 1);
    auto record = [](SharedMemoryBlock& block) {
        std::vector<std::int32_t> words;
        std::uint8_t bytes[Multiplexer::kRecordSize] = {};
        std::int32_t size = sizeof bytes;
        if (!block.Read(bytes, size) || size != Multiplexer::kRecordSize) return words;
        for (int f = 0; f < 4; ++f) {
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[4 * f + i]) << (8 * i);
            words.push_back(static_cast<std::int32_t>(v));
        }
        return words;
    };
    const std::uint8_t none[4] = {};
    {
        ScopedProductProgram program(ProductProgram::Lumendeck);
        Multiplexer m(std::make_unique<FakeLink>());
        ASSERT_TRUE(m.SelectChannel(1, 2, none));
        SharedMemoryBlock reader(Multiplexer::kBlockName);
        EXPECT_FALSE(reader.Exists());
    }
    ScopedProductProgram program(ProductProgram::Stationcore);
    SharedMemoryBlock reader(Multiplexer::kBlockName);
    {
        auto owned = std::make_unique<FakeLink>();
        FakeLink& link = *owned;
        Multiplexer m(std::move(owned));
        ASSERT_TRUE(reader.Open(SharedMemoryBlock::kRead, false));
        EXPECT_EQ(reader.GetCapacity(), 16);
        EXPECT_EQ(record(reader), (std::vector<std::int32_t>{2, 1, 0, 0}));
        ASSERT_TRUE(m.SelectChannel(3, 2, none));
        EXPECT_EQ(record(reader), (std::vector<std::int32_t>{2, 1, 0, 3}));
        link.refused = {"MPX:5,fa;"};
        link.status = 3;
        link.error = 4;
        EXPECT_FALSE(m.SelectChannel(5, 2, none));
        EXPECT_EQ(record(reader), (std::vector<std::int32_t>{2, 3, 4, 3}));
        EXPECT_EQ(reader.IsValid(), 1);
    }
    EXPECT_EQ(reader.IsValid(), 0);
    // A new multiplexer serves the block again from the start.
    {
        Multiplexer again(std::make_unique<FakeLink>());
        SharedMemoryBlock second(Multiplexer::kBlockName);
        ASSERT_TRUE(second.Open(SharedMemoryBlock::kRead, false));
        EXPECT_EQ(record(second), (std::vector<std::int32_t>{2, 1, 0, 0}));
    }
    unsetenv("K2_SHM_NAMESPACE");
}

TEST(Multiplexer, NoneWithoutAPortOrALink) {
    EXPECT_FALSE(multiplexer_enabled());
    EXPECT_EQ(CreateMultiplexer(), nullptr);
    Multiplexer unlinked{std::unique_ptr<MultiplexerLink>()};
    const std::uint8_t none[4] = {};
    EXPECT_FALSE(unlinked.SelectChannel(0, 1, none));
}

// The multiplexer's own line: the pooled serial port of the [MULTIPLEXER]
// settings, against a simulated peer that acknowledges every command.
TEST(Multiplexer, SwitchesOverThePooledSerialPort) {
    constexpr int kPort = 12;
    sim::IoBoardSim device;
    ASSERT_TRUE(device.Start());
    set_com_port_path(kPort, device.DevicePath());
    AccessArbiter::Create(SerialCom::Factory());
    AccessArbiter::Instance()->SetTimings(600, 20, 0);
    MultiplexerSettings& settings = settings_records().multiplexer;
    const MultiplexerSettings previous = settings;
    for (int port : {-1, 0}) {
        settings.port = port;
        EXPECT_EQ(CreateMultiplexer(), nullptr) << port;
    }
    settings.port = kPort;
    const fs::path logDir = fs::path(::testing::TempDir()) / "k2_mpx_log";
    fs::create_directories(logDir);
    main_log().Open(CString((logDir / "main.log").wstring().c_str()), 100000, 1, 0, CStringA());
    main_log().SetLevel(0);
    auto linkLines = [&] {
        int n = 0;
        std::ifstream in(logDir / "main_(1).log");
        for (std::string line; std::getline(in, line);) n += line.find("MULTIPLEXER (COM12)") != std::string::npos;
        return n;
    };
    {
        std::unique_ptr<Multiplexer> m = CreateMultiplexer();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->LinkStatus(), 1);
        EXPECT_EQ(m->LinkError(), 0);
        const std::uint8_t icp[4] = {1, 1, 1, 1};
        ASSERT_TRUE(m->SelectChannel(2, 1, icp));
        EXPECT_EQ(device.CommandTexts(),
                  (std::vector<std::string>{"INIT;", "MPX:2,fd;", "ACDC:0,0;", "ICP:0,1;", "ACDC:1,0;", "ICP:1,1;",
                                            "ACDC:2,0;", "ICP:2,1;", "ACDC:3,0;", "ICP:3,1;"}));
        EXPECT_EQ(m->LinkStatus(), 1);
        // The first switch logs the link's reservation, commands and return;
        // a later one of an initialised multiplexer logs nothing.
        const int logged = linkLines();
        EXPECT_GT(logged, 10);
        device.ClearCommands();
        ASSERT_TRUE(m->SelectChannel(1, 1, icp));
        EXPECT_EQ(device.CommandTexts(), std::vector<std::string>{"MPX:1,fe;"});
        EXPECT_EQ(linkLines(), logged);

        // The coupling commands tolerate the error code 1.
        device.ClearCommands();
        const std::uint8_t dc0[4] = {0, 1, 1, 1};
        device.SetFault(sim::IoBoardFault::kErr1, 1);
        EXPECT_FALSE(m->SelectChannel(2, 1, dc0)) << "MPX does not tolerate ERR:1;";
        device.SetFault(sim::IoBoardFault::kNone, 0);
        device.ClearCommands();
        ASSERT_TRUE(m->SelectChannel(2, 1, dc0));
        // Not initialised after the refusal: INIT, and every channel again.
        EXPECT_EQ(device.CommandTexts().front(), "INIT;");
        device.ClearCommands();
        const std::uint8_t dc1[4] = {0, 0, 1, 1};
        ASSERT_TRUE(m->SelectChannel(2, 1, dc1));
        EXPECT_EQ(device.CommandTexts(), (std::vector<std::string>{"MPX:2,fd;", "ICP:1,0;", "ACDC:1,1;"}));

        // ERR:4 keeps the port but fails the switch; the state fields show it.
        device.SetFault(sim::IoBoardFault::kErr4, 1);
        EXPECT_FALSE(m->SelectChannel(3, 1, dc1));
        EXPECT_EQ(m->LinkStatus(), 3);
        EXPECT_EQ(m->LinkError(), 4);
        EXPECT_EQ(m->Position(), 2);
        device.ClearCommands();
        ASSERT_TRUE(m->SelectChannel(3, 1, dc1));
        EXPECT_EQ(device.CommandTexts().front(), "INIT;");
        EXPECT_EQ(m->LinkStatus(), 1);
        EXPECT_EQ(m->Position(), 3);
    }
    // The coupling and sensor-power commands go in the tolerant mode, in
    // which "ERR:1;" counts as done.
    {
        SerialPortSettings s;
        s.port = kPort;
        SerialMultiplexerLink link(s);
        EXPECT_EQ(link.Channel().Name(), CString(L"MULTIPLEXER (COM12)"));
        ASSERT_TRUE(link.Reserve(false));
        device.SetFault(sim::IoBoardFault::kErr1, 1);
        EXPECT_TRUE(link.SendAck("ICP:0,1;", true, false));
        EXPECT_EQ(link.Status(), 1);
        device.SetFault(sim::IoBoardFault::kErr1, 1);
        EXPECT_FALSE(link.SendAck("MPX:0,ff;", false, false));
        EXPECT_EQ(link.Status(), 3);
        EXPECT_EQ(link.Error(), 1);
        link.Release(false);
    }
    // The port went back to the pool: another holder gets it at once.
    SerialChannel other;
    SerialPortSettings s;
    s.port = kPort;
    other.SetPort(L"other", s);
    EXPECT_TRUE(other.Reserve(false, false, false));
    other.Return(false);
    settings = previous;
    main_log().Reset();
    AccessArbiter::Destroy();
    clear_com_port_paths();
    device.Stop();
}

}  // namespace
