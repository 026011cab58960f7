#include "measure/station/serial_port.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "measure/station/serial_port_test_util.h"
#include "platform/base/logger.h"
#include "platform/system/devices/devcon.h"
#include "platform/system/process/machine_backend.h"
#include "sim/io_board_sim.h"

namespace {

constexpr int kPort = 41;

class SerialPortTest : public serial_port_testing::SimulatedBoardTest<kPort> {
protected:
    static SerialPortSettings Settings(int port = kPort) {
        SerialPortSettings s;
        s.port = port;
        return s;
    }
    bool Exchange(SerialChannel& channel, const char* command, bool prefix = false, bool tolerate1 = false) {
        return channel.SendExpect(prefix, command, std::strlen(command), false, false, tolerate1);
    }
};

TEST_F(SerialPortTest, UnconfiguredOrUnmappedPortFailsReservation) {
    for (int port : {-1, kPort + 1}) {
        SerialChannel channel;
        channel.SetPort(L"board", Settings(port));
        EXPECT_FALSE(channel.Reserve(false, false, false)) << port;
        EXPECT_EQ(channel.Status(), 2);
        EXPECT_EQ(channel.StatusText(), CString(L"connection error"));
        EXPECT_FALSE(channel.IsBorrowed());
    }
    EXPECT_TRUE(board_.Commands().empty());
}

TEST_F(SerialPortTest, NameAndStatusTexts) {
    SerialChannel channel;
    EXPECT_EQ(channel.StatusText(), CString(L"not used"));
    channel.SetPort(L"K1600_ONLINE_BOARD", Settings());
    EXPECT_EQ(channel.Name(), CString(L"K1600_ONLINE_BOARD (COM41)"));
    EXPECT_EQ(Settings().ToText(), CString(L"port=41, baud=115200"));
}

TEST_F(SerialPortTest, AcknowledgedCommandsAndInputAnswer) {
    SerialChannel channel;
    channel.SetPort(L"board", Settings());
    ASSERT_TRUE(channel.Reserve(false, false, false));
    EXPECT_EQ(channel.Status(), 1);
    EXPECT_TRUE(Exchange(channel, "RDY;"));
    EXPECT_STREQ(channel.Answer(), "ACK;");
    board_.SetInputs(0x3, 1);
    ASSERT_TRUE(channel.Send("TBI;", 4, false));
    EXPECT_STREQ(channel.Answer(), "BIN:3,1;");
    // "BIN:" is no acknowledgement in either mode.
    EXPECT_FALSE(Exchange(channel, "TBI;", true));
    EXPECT_EQ(channel.Status(), 3);
    EXPECT_EQ(channel.ErrorCode(), -1);
    EXPECT_FALSE(channel.IsBorrowed());
    EXPECT_EQ(board_.CommandTexts(), (std::vector<std::string>{"RDY;", "TBI;", "TBI;"}));
}

struct FaultCase {
    sim::IoBoardFault fault;
    bool tolerate1;
    bool result;
    int status;
    int code;
    bool stillBorrowed;
};

TEST_F(SerialPortTest, ErrorAnswers) {
    const FaultCase cases[] = {
        {sim::IoBoardFault::kErr4, false, false, 3, 4, true},
        {sim::IoBoardFault::kErr1, true, true, 1, -1, true},
        {sim::IoBoardFault::kErr1, false, false, 3, 1, false},
        {sim::IoBoardFault::kErrZz, false, false, 3, -1, false},
        {sim::IoBoardFault::kLong, false, false, 3, -1, false},
    };
    for (const auto& c : cases) {
        SerialChannel channel;
        channel.SetPort(L"board", Settings());
        ASSERT_TRUE(channel.Reserve(false, false, false));
        board_.SetFault(c.fault, 1);
        EXPECT_EQ(Exchange(channel, "REL:05,1;", false, c.tolerate1), c.result) << static_cast<int>(c.fault);
        EXPECT_EQ(channel.Status(), c.status) << static_cast<int>(c.fault);
        EXPECT_EQ(channel.ErrorCode(), c.code) << static_cast<int>(c.fault);
        EXPECT_EQ(channel.IsBorrowed(), c.stillBorrowed) << static_cast<int>(c.fault);
        if (c.stillBorrowed) {
            EXPECT_TRUE(channel.Port()->IsOpen());
        }
        channel.Return(false);
        // Whatever the previous answer left, the port serves the next user.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

TEST_F(SerialPortTest, AckWithContinuationOnlyInPrefixMode) {
    board_.SetCustomAnswer("ACK:5;");
    for (bool prefix : {true, false}) {
        SerialChannel channel;
        channel.SetPort(L"board", Settings());
        ASSERT_TRUE(channel.Reserve(false, false, false));
        board_.SetFault(sim::IoBoardFault::kCustom, 1);
        EXPECT_EQ(Exchange(channel, "RDY;", prefix), prefix);
        EXPECT_EQ(channel.Status(), prefix ? 1 : 3);
        channel.Return(false);
    }
}

TEST_F(SerialPortTest, SilentBoardFailsAfterReadTimeout) {
    SerialChannel channel;
    channel.SetPort(L"board", Settings());
    ASSERT_TRUE(channel.Reserve(false, false, false));
    board_.SetFault(sim::IoBoardFault::kSilent, 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Exchange(channel, "TBI;"));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(ms.count(), 2700);
    EXPECT_LE(ms.count(), 3300);
    EXPECT_EQ(channel.Status(), 2);
    EXPECT_FALSE(channel.IsBorrowed());
    // Reserving again reopens the port and talks normally.
    ASSERT_TRUE(channel.Reserve(false, false, false));
    EXPECT_TRUE(Exchange(channel, "RDY;"));
}

TEST_F(SerialPortTest, SecondChannelWaitsAndGetsOpenPortUnderItsName) {
    SerialChannel first, second;
    first.SetPort(L"first", Settings());
    second.SetPort(L"second", Settings());
    ASSERT_TRUE(first.Reserve(false, false, false));
    SerialCom* com = first.Port();
    bool secondOk = false;
    std::thread other([&] { secondOk = second.Reserve(false, false, false); });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    first.Return(false);
    other.join();
    ASSERT_TRUE(secondOk);
    EXPECT_EQ(second.Port(), com);
    EXPECT_EQ(com->Name(), CString(L"second (COM41)"));
    EXPECT_TRUE(Exchange(second, "RDY;"));
}

TEST_F(SerialPortTest, BusyPortIsRestartedAndUnknownDeviceReboots) {
    SerialChannel holder, late;
    holder.SetPort(L"holder", Settings());
    late.SetPort(L"late", Settings());
    ASSERT_TRUE(holder.Reserve(false, false, false));
    EXPECT_FALSE(late.Reserve(false, false, false));
    EXPECT_EQ(late.Status(), 2);
    // A pseudo-terminal is no device the restart can find: that counts as a
    // failed restart, and the machine is asked to reboot.
    const auto requests = backend_->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().kind, "reboot");
}

std::atomic<DWORD> g_now{100000};
DWORD test_clock() { return g_now.load(); }

// A port whose device was restarted and then cannot be opened: shortly after
// the restart the failure is only logged; more than 5 s after it the machine
// is asked to reboot.
TEST_F(SerialPortTest, OpenFailingAfterARestartRebootsOnlyWhenLate) {
    namespace fs = std::filesystem;
    constexpr int kLost = 43;
    const fs::path dir = fs::path(::testing::TempDir()) / ("k2_serial_restart_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // A sysfs with one serial device behind "/dev/k2lostS9", which does not exist.
    fs::create_directories(dir / "sys" / "class" / "tty" / "k2lostS9" / "device");
    main_log().Open(CString((dir / "main.log").wstring().c_str()), 100000, 1, 0, CStringA());
    main_log().SetLevel(0);
    SerialCom::SetSysRootForTest((dir / "sys").string());
    SerialCom::SetClockForTest(&test_clock);
    g_now = 100000;

    SerialCom com(kLost);
    SerialPortSettings settings = Settings(kLost);
    set_com_port_path(kLost, board_.DevicePath());
    ASSERT_TRUE(com.Open(L"late (COM43)", settings, false, true));
    ASSERT_TRUE(com.Close());
    set_com_port_path(kLost, "/dev/k2lostS9");
    com.Restart(L"test");
    EXPECT_EQ(com.State(), 2);
    ASSERT_EQ(backend_->Requests().size(), 1u);
    EXPECT_EQ(backend_->Requests()[0].kind, "restart-device");

    g_now += 3000;
    EXPECT_FALSE(com.Open(L"late (COM43)", settings, false, true));
    EXPECT_EQ(backend_->Requests().size(), 1u) << "no reboot 3 s after the restart";
    g_now += 3000;
    EXPECT_FALSE(com.Open(L"late (COM43)", settings, false, true));
    ASSERT_EQ(backend_->Requests().size(), 2u);
    EXPECT_EQ(backend_->Requests()[1].kind, "reboot");

    main_log().Reset();
    std::vector<std::string> lines;
    std::ifstream in(dir / "main_(1).log");
    for (std::string line; std::getline(in, line);)
        if (line.find("Couldn't open") != std::string::npos) lines.push_back(line.substr(line.find("late")));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "late (COM43): Couldn't open after restarting port (timeout elapsed = 0",
                         "late (COM43): Couldn't open after restarting port (timeout elapsed = 1"}));
    SerialCom::SetClockForTest(nullptr);
    SerialCom::SetSysRootForTest(std::string());
    fs::remove_all(dir);
}

TEST(SerialPortSettingsTest, LoadKeepsValuesOfMissingOrBadKeys) {
    const std::string path = ::testing::TempDir() + "/serial_settings.ini";
    std::ofstream(path) << "[ONLINE BOARD]\nport=3\nbaud=fast\n";
    const CString file(host::ansi_to_wide(path).c_str());
    SerialPortSettings s;
    s.baud = 9600;
    s.Load(L"ONLINE BOARD", file);
    EXPECT_EQ(s.port, 3);
    EXPECT_EQ(s.baud, 9600);
    s.port = 7;
    s.Save(L"OTHER", file);
    SerialPortSettings back;
    back.Load(L"OTHER", file);
    EXPECT_EQ(back.port, 7);
    EXPECT_EQ(back.baud, 9600);
}

}  // namespace
