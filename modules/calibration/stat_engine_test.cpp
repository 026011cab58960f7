// The service tests' status worker against the simulated USB unit: the strobe
// frames it sends, its failures, and the screen thread reading while it runs.
#include "modules/calibration/stat_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/time.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/system/ftdi/ftdi_api.h"
#include "testsupport/temp_dir_test.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned>;

class StatEngineTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        table_.Save();
        log_ = N("packets.log");
        set_usb_wake_time(GetTickCount() - 10000);
        clear_usb_unit_table();
    }
    void TearDown() override {
        unload_ftdi_library();
        set_ftdi_library_path("");
        ::unsetenv("K2_USB_UNIT_SIM");
        clear_usb_unit_table();
        table_.Restore();
        TempDirTest::TearDown();
    }
    // One board, the simulated unit behind it.
    void Peer(const std::string& unit) {
        instrument().InitCnt(1, 1);
        instrument().boards[0].id = 0;
        const fs::path cfg = N("unit.cfg");
        std::ofstream(cfg) << "log = " << log_.string() << "\n[unit]\n" << unit;
        ::setenv("K2_USB_UNIT_SIM", cfg.c_str(), 1);
        set_ftdi_library_path(K2_USB_UNIT_SIM_PATH);
        load_ftdi_library();
        ASSERT_TRUE(is_ftdi_loaded());
    }
    // The packets the host sent, as bytes.
    std::vector<Bytes> Sent() const {
        std::ifstream in(log_);
        std::vector<Bytes> packets;
        for (std::string line; std::getline(in, line);) {
            // "<unit> H: 09 ff ...": the unit's description, then the direction.
            const std::size_t at = line.find(" H: ");
            if (at == std::string::npos) continue;
            std::istringstream s(line.substr(at + 4));
            Bytes b;
            for (unsigned v; s >> std::hex >> v;) b.push_back(v);
            packets.push_back(b);
        }
        return packets;
    }
    static bool Starts(const Bytes& b, const Bytes& head) {
        return b.size() >= head.size() && std::equal(head.begin(), head.end(), b.begin());
    }
    std::size_t Count(const Bytes& head) const {
        std::size_t n = 0;
        for (const Bytes& b : Sent()) n += Starts(b, head) ? 1 : 0;
        return n;
    }
    // Waits until the published rounds reach `rounds` (false after 5 s or when the worker ended).
    static bool WaitRounds(const StatEngine& e, int rounds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            if (e.GetStatus().rounds >= rounds) return true;
            if (!e.GetTask().IsAlive()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Waits for a worker that ends by itself.
    static bool WaitEnd(const StatEngine& e) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (e.GetTask().IsAlive())
            if (std::chrono::steady_clock::now() > end) return false;
            else std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return true;
    }
    static void Finish(StatEngine& e) {
        e.RequestStop();
        e.Stop();
    }

    board_table_testing::SavedBoardTable table_;
    fs::path log_;
};

const Bytes kOff = {0x09, 0xFF, 0x3D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const Bytes kAt12_5 = {0x09, 0xFF, 0x3D, 0x00, 0x41, 0x41, 0x48, 0x00, 0x00, 0x01};
const Bytes kAt20 = {0x09, 0xFF, 0x3D, 0x00, 0x41, 0x41, 0xA0, 0x00, 0x00, 0x01};
const Bytes kNoFrequency = {0x09, 0xFF, 0x3D, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01};
const Bytes kStop = {0xDD, 0xFF, 0x03};

TEST_F(StatEngineTest, StartsAtTheRequestSendsOneFrameForAChangeAndStopsWithTheOffFrameAndTheStopCommand) {
    Peer("status_battery = 0x1234\nstatus_temp_in = 15000\nstatus_temp_out = 57644\n");
    StatEngine e;
    e.SetRequest({false, 12.5f});
    ASSERT_TRUE(e.Start());
    ASSERT_TRUE(WaitRounds(e, 1));
    const StatSnapshot first = e.GetStatus();
    EXPECT_GE(first.rounds, 1);
    EXPECT_EQ(first.battery, 0x1234);
    EXPECT_EQ(first.innerTemperature, 15000);
    EXPECT_EQ(first.outerTemperature, 57644);
    EXPECT_GE(first.period, 1u);  // the unit's report counter

    // The same request again: nothing sent. A new frequency: one frame in the next pass.
    e.SetRequest({false, 12.5f});
    ASSERT_TRUE(WaitRounds(e, e.GetStatus().rounds + 3));
    e.SetRequest({false, 20.0f});
    ASSERT_TRUE(WaitRounds(e, e.GetStatus().rounds + 3));
    e.SetRequest({false, 20.0f});
    ASSERT_TRUE(WaitRounds(e, e.GetStatus().rounds + 3));
    Finish(e);
    EXPECT_FALSE(e.GetTask().IsAlive());
    EXPECT_EQ(e.GetErrorText(), L"");

    const std::vector<Bytes> sent = Sent();
    ASSERT_GE(sent.size(), 4u);
    std::size_t at = 0;
    while (at < sent.size() && !Starts(sent[at], {0x09})) ++at;
    ASSERT_LT(at, sent.size());
    const Bytes& start = sent[at];
    ASSERT_TRUE(Starts(start, kAt12_5));
    ASSERT_EQ(start.size(), 62u);
    unsigned x = 0;
    for (int i = 0; i < 61; ++i) x ^= start[static_cast<std::size_t>(i)];
    EXPECT_EQ(start[61], x);
    EXPECT_EQ(Count(kAt12_5), 1u);
    EXPECT_EQ(Count(kAt20), 1u);
    // The last two packets: the strobe off, then the unit's stop command.
    EXPECT_TRUE(Starts(sent[sent.size() - 2], kOff));
    EXPECT_TRUE(Starts(sent.back(), kStop));
    // Released: another source opens the unit at once.
    SignalSourceHw other;
    other.SetBoardId(0);
    EXPECT_TRUE(other.Connect());
}

TEST_F(StatEngineTest, ANaNFrequencyIsSentInEveryPassAndTachoModeWithoutFrequency) {
    Peer("");
    StatEngine e;
    e.SetRequest({false, std::numeric_limits<float>::quiet_NaN()});
    ASSERT_TRUE(e.Start());
    ASSERT_TRUE(WaitRounds(e, 5));
    Finish(e);
    // The start and then one set after each published report.
    EXPECT_EQ(Count(kNoFrequency), static_cast<std::size_t>(e.GetStatus().rounds) + 1);

    // Tacho mode: the mode byte 0x81 and no frequency.
    StatEngine tacho;
    tacho.SetRequest({true, 50.0f});
    ASSERT_TRUE(tacho.Start());
    ASSERT_TRUE(WaitRounds(tacho, 1));
    Finish(tacho);
    EXPECT_EQ(Count({0x09, 0xFF, 0x3D, 0x00, 0x81, 0x00, 0x00, 0x00, 0x00, 0x01}), 1u);
}

TEST_F(StatEngineTest, NoUnitOrNoBoardGivesErrorWhileConnectingAndStatusStaysZero) {
    for (const bool board : {true, false}) {
        SCOPED_TRACE(board);
        if (board) instrument().InitCnt(1, 1);  // a board, but no USB-serial library: no unit
        StatEngine e;
        e.SetRequest({false, 12.5f});
        ASSERT_TRUE(e.Start());
        EXPECT_TRUE(WaitEnd(e));
        CString text;
        EXPECT_EQ(e.GetStatus(text), StatSnapshot{});
        EXPECT_EQ(text, L"Error while connecting.");
        table_.Restore();
        table_.Save();
    }
}

TEST_F(StatEngineTest, AUnitThatStopsReportingEndsWithErrorWhileReadingAndTheStrobeOff) {
    Peer("silent = 1\n");
    StatEngine e;
    e.SetRequest({false, 12.5f});
    ASSERT_TRUE(e.Start());
    EXPECT_TRUE(WaitEnd(e));  // the body ends by itself once the read times out
    EXPECT_EQ(e.GetErrorText(), L"Error while reading values.");
    EXPECT_EQ(e.GetStatus(), StatSnapshot{});
    const std::vector<Bytes> sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_TRUE(Starts(sent[sent.size() - 2], kOff));
    EXPECT_TRUE(Starts(sent.back(), kStop));
}

TEST_F(StatEngineTest, AFailedSetStillSwitchesTheStrobeOffAndReleasesTheUnit) {
    Peer("refuse_strobe = 2\n");  // the start goes through, the first set does not
    StatEngine e;
    e.SetRequest({false, 12.5f});
    ASSERT_TRUE(e.Start());
    ASSERT_TRUE(WaitRounds(e, 1));
    e.SetRequest({false, 20.0f});
    EXPECT_TRUE(WaitEnd(e));
    EXPECT_EQ(e.GetErrorText(), L"Error while setting.");
    EXPECT_EQ(Count(kAt20), 0u);
    const std::vector<Bytes> sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_TRUE(Starts(sent[sent.size() - 2], kOff));
    EXPECT_TRUE(Starts(sent.back(), kStop));
    SignalSourceHw other;
    other.SetBoardId(0);
    EXPECT_TRUE(other.Connect());
}

// The screen thread reads snapshots and writes requests while the worker runs; with
// ThreadSanitizer this shows any state the two share unguarded.
TEST_F(StatEngineTest, TheScreenReadsAndRequestsWhileTheWorkerRuns) {
    Peer("");
    StatEngine e;
    ASSERT_TRUE(e.Start());
    int last = 0;
    for (int i = 0; i < 200; ++i) {
        CString text;
        const StatSnapshot s = e.GetStatus(text);
        EXPECT_GE(s.rounds, last);
        EXPECT_TRUE(text.IsEmpty());
        last = s.rounds;
        e.SetRequest({i % 2 == 0, static_cast<float>(i)});
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    Finish(e);
    EXPECT_GT(e.GetStatus().rounds, 0);
    // A later start runs the whole sequence again, from a fresh connect.
    const std::size_t starts = Count({0x09, 0xFF, 0x3D, 0x00, 0x01});
    e.SetRequest({false, 0.0f});
    ASSERT_TRUE(e.Start());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Count({0x09, 0xFF, 0x3D, 0x00, 0x01}) == starts && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Finish(e);
    EXPECT_GT(Count({0x09, 0xFF, 0x3D, 0x00, 0x01}), starts);
    EXPECT_TRUE(e.GetErrorText().IsEmpty());
}

}  // namespace
