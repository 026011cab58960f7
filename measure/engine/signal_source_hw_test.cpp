// The USB unit's source: the set-up packet built from the board and the
// timing, and the whole exchange against the simulated unit, loaded as the
// USB-serial library.
#include "measure/sources/usb/signal_source_hw.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "host/time.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "measure/engine/meas_engine.h"
#include "measure/instrument/instrument_status.h"
#include "measure/sources/frame_format.h"
#include "measure/sources/source_registry.h"
#include "platform/base/log_test_util.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "testsupport/source_dir.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Timing of the given rate and channel flags.
SignalSource::TimingRecord timing(std::uint32_t rate, std::initializer_list<int> ac, std::initializer_list<int> dc,
                                  bool highPass) {
    SignalSource::TimingRecord t;
    t.rate = rate;
    t.unitMode = highPass ? 1 : 0;
    for (int x = 0; x < 4; ++x) {
        t.acChannels[x] = 0;
        t.dcChannels[x] = 0;
    }
    for (int c : ac) t.acChannels[c] = 1;
    for (int c : dc) t.dcChannels[c] = 1;
    return t;
}

TEST(SignalSourceHwPacket, TriggerByteFollowsThresholdAndEdge) {
    struct Case {
        float volts;
        int edge;
        int expected;
    } cases[] = {{12.0f, 1, 0xFE}, {12.0f, 0, 0xFF}, {0.05f, 1, 2}, {0.05f, 0, 3}, {5.0f, 1, 126}, {5.0f, 0, 127}};
    for (const Case& c : cases)
        EXPECT_EQ(SignalSourceHw::TriggerByte(c.volts, c.edge), c.expected) << c.volts << " " << c.edge;
}

class SignalSourceHwSetup : public board_table_testing::BoardTableTest {
protected:
    void SetUp() override {
        BoardTableTest::SetUp();
        entry_.InitChannels(4, 4);
        entry_.id = 0;
        for (int c = 0; c < 4; ++c) entry_.OwnSensor(c).icp = 1;
        saved_ = settings_records().multiplexer;
        settings_records().multiplexer = MultiplexerSettings{};
    }
    void TearDown() override {
        settings_records().multiplexer = saved_;
        BoardTableTest::TearDown();
    }
    BoardEntry entry_;
    MultiplexerSettings saved_;
};

TEST_F(SignalSourceHwSetup, OnlyDcChannelTwoWithIcpSensor) {
    SignalSourceHw s(&entry_);
    ASSERT_TRUE(s.SetSettings(&entry_));
    entry_.OwnSensor(2).icp = 1;
    s.SetTiming(timing(196608, {}, {2}, true));
    std::uint8_t cmd[62];
    s.BuildSetupCommand(cmd);
    EXPECT_EQ(cmd[3], 0x93);
    EXPECT_EQ(cmd[4], 0x22);
    EXPECT_EQ(s.Settings().rateCode, 5u);
    EXPECT_TRUE(s.Settings().GetAcFlag(2));
    EXPECT_FALSE(s.Settings().GetAcFlag(0));
}

TEST_F(SignalSourceHwSetup, NoChannelEnablesChannelZeroAndIcpFollowsTheMultiplexer) {
    SignalSourceHw s(&entry_);
    s.SetSettings(&entry_);
    s.SetTiming(timing(32768, {}, {}, false));
    std::uint8_t cmd[62];
    s.BuildSetupCommand(cmd);
    EXPECT_EQ(cmd[3], 0x00);
    EXPECT_EQ(cmd[4], 0x88);
    EXPECT_EQ(s.Settings().rateCode, 12u);
    // A multiplexer that does not switch sensor power: no ICP bit.
    settings_records().multiplexer.port = 3;
    settings_records().multiplexer.setIcp = false;
    s.BuildSetupCommand(cmd);
    EXPECT_EQ(cmd[4], 0x80);
}

TEST_F(SignalSourceHwSetup, UnsupportedRateThrowsCodeFour) {
    SignalSourceHw s(&entry_);
    s.SetSettings(&entry_);
    s.SetTiming(timing(131072, {0}, {}, false));
    std::uint8_t cmd[62];
    try {
        s.BuildSetupCommand(cmd);
        FAIL() << "no throw";
    } catch (const SignalSourceError& e) {
        EXPECT_EQ(e.code, 4);
    }
}

TEST_F(SignalSourceHwSetup, BoardIdOutsideTheTableIsRefused) {
    SignalSourceHw s;
    s.SetBoardId(8);
    EXPECT_FALSE(s.Connect());
    EXPECT_EQ(s.Handle(), nullptr);
}

// ---------------------------------------------------------------- the peer

class SignalSourceHwPeer : public SignalSourceHwSetup {
protected:
    void SetUp() override {
        SignalSourceHwSetup::SetUp();
        dir_ = fs::path(::testing::TempDir()) / ("k2usb_" + std::to_string(::getpid()) + "_" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        log_ = dir_ / "packets.log";
        set_usb_wake_time(GetTickCount() - 10000);
        clear_usb_unit_table();
        set_ftdi_library_path(K2_USB_UNIT_SIM_PATH);
    }
    void TearDown() override {
        unload_ftdi_library();
        set_ftdi_library_path("");
        ::unsetenv("K2_USB_UNIT_SIM");
        clear_usb_unit_table();
        fs::remove_all(dir_);
        SignalSourceHwSetup::TearDown();
    }
    // Writes the unit's configuration and loads the library.
    void Peer(const std::string& unit) {
        const fs::path cfg = dir_ / "unit.cfg";
        std::ofstream(cfg) << "log = " << log_.string() << "\n[unit]\n" << unit;
        ::setenv("K2_USB_UNIT_SIM", cfg.c_str(), 1);
        load_ftdi_library();
        ASSERT_TRUE(is_ftdi_loaded());
    }
    std::string Log() const { return read_text(log_); }

    fs::path dir_, log_;
};

TEST_F(SignalSourceHwPeer, SetupPacketOrderAndSecondConnectBySerial) {
    Peer("serial = UNIT0042\norder = 0xE4\n");
    SignalSourceHw s(&entry_);
    s.SetStatus(std::make_shared<InstrumentStatus>());
    ASSERT_TRUE(s.SetSettings(&entry_));
    entry_.OwnSensor(2).icp = 1;
    s.SetTiming(timing(196608, {}, {2}, true));
    ASSERT_TRUE(s.Connect());
    EXPECT_EQ(usb_unit_serial(0), "UNIT0042");
    ASSERT_TRUE(s.Setup());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.Settings().channelOrder[i], 3 - i);
    EXPECT_TRUE(s.NeedsSettling());
    s.Disconnect();
    ASSERT_TRUE(s.Connect());
    s.Disconnect();
    const std::string log = Log();
    EXPECT_NE(log.find("open by description QM7\n"), std::string::npos);
    EXPECT_NE(log.find("open by serial UNIT0042\n"), std::string::npos);
    // The set-up packet: 05 ff 3d 93 22, and its XOR at byte 61.
    const auto at = log.find("H: 05 ff 3d 93 22");
    ASSERT_NE(at, std::string::npos);
    std::istringstream bytes(log.substr(at + 3, 62 * 3));
    std::uint8_t packet[62];
    for (auto& b : packet) {
        unsigned v;
        bytes >> std::hex >> v;
        b = static_cast<std::uint8_t>(v);
    }
    std::uint8_t x = 0;
    for (int i = 0; i < 61; ++i) x ^= packet[i];
    EXPECT_EQ(packet[61], x);
}

TEST_F(SignalSourceHwPeer, AnswerEfRecoversBeforeTheNextAttempt) {
    Peer("answer_ef = 1\n");
    SignalSourceHw s(&entry_);
    auto status = std::make_shared<InstrumentStatus>();
    s.SetStatus(status);
    s.SetSettings(&entry_);
    s.SetTiming(timing(65536, {0}, {}, false));
    ASSERT_TRUE(s.Connect());
    ASSERT_TRUE(s.Setup());
    EXPECT_EQ(status->ErrorCode(), 0);
    const std::string log = Log();
    const auto first = log.find("H: 05 ff 3d");
    const auto recover = log.find("H: b4 ff 03");
    const auto second = log.find("H: 05 ff 3d", first + 1);
    ASSERT_NE(recover, std::string::npos);
    EXPECT_LT(first, recover);
    EXPECT_LT(recover, second);
}

TEST_F(SignalSourceHwPeer, ThreeBadChecksumsGiveErrorSeven) {
    Peer("bad_checksum = 3\n");
    SignalSourceHw s(&entry_);
    auto status = std::make_shared<InstrumentStatus>();
    s.SetStatus(status);
    s.SetSettings(&entry_);
    s.SetTiming(timing(32768, {0}, {}, false));
    ASSERT_TRUE(s.Connect());
    EXPECT_FALSE(s.Setup());
    EXPECT_EQ(status->ErrorCode(), 7);
}

TEST_F(SignalSourceHwPeer, FailedOpenAndMissingLibraryGiveNoSource) {
    Peer("fail_open = 1\n");
    SignalSourceHw s(&entry_);
    s.SetSettings(&entry_);
    EXPECT_FALSE(s.Connect());
    EXPECT_NE(s.LastStatus(), FT_OK);
    unload_ftdi_library();
    entry_.SetHardware();
    const SourceKindMaker make = find_source_kind(BoardEntry::kHardware);
    ASSERT_NE(make, nullptr);
    EXPECT_EQ(make(SourceRequest{entry_, false, 0}), nullptr);
}

TEST_F(SignalSourceHwPeer, StatisticsReportsAndFlashNeedsItsAccessCode) {
    Peer("");
    SignalSourceHw s(&entry_);
    s.SetSettings(&entry_);
    ASSERT_TRUE(s.Connect());
    ASSERT_TRUE(s.StartStatistics(true, 0.0f));
    std::uint32_t a = 0;
    std::uint16_t b = 0, c = 0, d = 0;
    ASSERT_TRUE(s.ReadStatistics(a, b, c, d));
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 0x81);
    ASSERT_TRUE(s.SetStatistics(false, 2.5f));
    ASSERT_TRUE(s.StopStatistics());
    s.Disconnect();
    EXPECT_NE(Log().find("H: 09 ff 3d 00 41 40 20 00 00 01"), std::string::npos);

}

TEST_F(SignalSourceHwPeer, FlashNeedsTheSettingsCodeMasksItAndWritesBlocksBack) {
    Peer("");
    log_testing::MainLogCapture mainLog;
    SignalSourceHw s(&entry_);
    // No built-in flash code: refused until the service setting supplies one.
    std::uint8_t flash[SignalSourceHw::kFlashBytes];
    set_unit_flash_access_code("");
    EXPECT_FALSE(s.ReadFlash(flash));
    EXPECT_EQ(Log().find("H: ae"), std::string::npos);
    settings_records().instrumentIo.flashAccessCode = L"ABCDEFG";
    std::uint8_t block[SignalSourceHw::kFlashBytes];
    for (std::size_t i = 0; i < sizeof block; ++i) block[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(s.WriteFlash(block));
    ASSERT_TRUE(s.ReadFlash(flash));
    EXPECT_EQ(std::memcmp(flash, block, sizeof block), 0);
    s.Disconnect();
    set_unit_flash_access_code("");
    EXPECT_NE(Log().find("H: ae ff 0a 41 42 43 44 45 46 47"), std::string::npos);
    // Our own log shows the packet with the code masked.
    bool masked = false;
    for (const std::string& line : mainLog.Texts()) {
        EXPECT_EQ(line.find("41 42 43 44 45 46 47"), std::string::npos) << line;
        if (line.find("send command OK ae ff 0a 2a 2a 2a 2a 2a 2a 2a") != std::string::npos) masked = true;
    }
    EXPECT_TRUE(masked);
}

TEST_F(SignalSourceHwPeer, WriteFlashReportsTheStepThatFailed) {
    Peer("fail_open = 1\n");
    log_testing::MainLogCapture mainLog;
    SignalSourceHw s(&entry_);
    std::uint8_t block[SignalSourceHw::kFlashBytes] = {};
    EXPECT_FALSE(s.WriteFlash(block));
    bool reported = false;
    for (const std::string& line : mainLog.Texts())
        if (line.find("QM7_0: write flash ERROR (connect)") != std::string::npos) reported = true;
    EXPECT_TRUE(reported);
}

TEST_F(SignalSourceHwPeer, StallEndsTheStreamWithErrorFourteenAfterTheEarlierBlocks) {
    Peer("paced = 0\nstall_after = 3\n");
    SignalSourceHw s(&entry_);
    auto status = std::make_shared<InstrumentStatus>();
    s.SetStatus(status);
    s.SetSettings(&entry_);
    s.SetTiming(timing(32768, {0}, {}, false));
    ASSERT_TRUE(s.Connect());
    ASSERT_TRUE(s.Setup());
    ASSERT_TRUE(s.StartTransfer(0));
    // Three frames of one channel: 3 x 25616 bytes, two whole blocks of 31744.
    int blocks = 0;
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    while (s.ReadBlock(data, length)) {
        ASSERT_EQ(length, SignalSourceHw::kBlockBytes);
        if (blocks == 0) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data) + 25600, 3), "QM7");
        }
        ++blocks;
    }
    EXPECT_EQ(blocks, 2);
    EXPECT_EQ(status->ErrorCode(), 14);
    s.Disconnect();
    // The stop command went out after the stall.
    EXPECT_NE(Log().find("H: dd ff 03"), std::string::npos);
}

// The whole road: the board table's hardware board made through the registry,
// measured by the engine, stopped by the test.
TEST_F(SignalSourceHwPeer, SineMeasuresItsRmsThroughTheEngine) {
    Peer("sine0 = 100 100\n");
    Instrument& table = instrument();
    table.InitCnt(1, 1);
    BoardEntry& board = table.boards[0];
    board.SetHardware();
    board.runMode = 0;
    board.working = MeasSettingsBlock{};
    k2210::Sensor& sensor = board.OwnSensor(0);
    sensor.icp = 0;
    sensor.sensitivity = 100.0f;  // mV per mm/s: 100 mV RMS reads 1 mm/s
    sensor.unit = k2210::units::MmPerS;

    k2210::DataBufferHolder holder;
    holder.Create(k2210::make_overall_definition(0), 1);
    {
        MeasEngine e;
        e.SetCoefFolder(testsupport::coef_dir().wstring());
        std::vector<CString> errors;
        ASSERT_TRUE(e.Open(errors, L"test"));
        std::int32_t status = -1;
        ASSERT_TRUE(e.AddMeas(holder.Get(), &status, errors)) << (errors.empty() ? CString() : errors.back()).GetString();
        ASSERT_TRUE(e.EndInitialisation(errors));
        ASSERT_TRUE(e.Start());
        auto* value = dynamic_cast<k2210::DataBufferStatic*>(holder.Get());
        ASSERT_NE(value, nullptr);
        engine_testing::run_until(e, [&] { return value->HasValue(); }, 60.0);
        EXPECT_EQ(e.Moduls()[0]->Status()->ErrorCode(), 0);
        e.Stop(0, false);
        engine_testing::wait_end(e, 30.0);
        EXPECT_FALSE(e.IsThreadAlive());
        ASSERT_TRUE(value->HasValue());
        EXPECT_NEAR(value->GetValue(0), 1.0, 1e-3);
    }
}

// ------------------------------------------------------- what the unit plays

// The unit's stream as its frames carry it: each channel in millivolts and
// the binary input, sample by sample (channel order 0 1 2 3, factors 1).
struct Recording {
    std::vector<double> mv[4];
    std::vector<int> bits;
    double rate = 0.0;
    std::string error;
};

Recording record_stream(SignalSourceHw& s, std::uint32_t rate, int frames) {
    Recording r;
    r.rate = rate;
    s.SetTiming(timing(rate, {0, 1, 2, 3}, {}, false));
    if (!s.Setup() || !s.StartTransfer(0)) {
        r.error = "no transfer";
        return r;
    }
    const std::size_t frameBytes = frames::frame_size(4, SignalSourceHw::kGroups);
    std::vector<std::uint8_t> bytes;
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    while (bytes.size() < frameBytes * frames && s.ReadBlock(data, length)) bytes.insert(bytes.end(), data, data + length);
    s.StopTransfer();
    if (bytes.size() < frameBytes * frames) {
        r.error = "stream ended early";
        return r;
    }
    for (int f = 0; f < frames; ++f) {
        const std::uint8_t* p = bytes.data() + f * frameBytes;
        if (!frames::is_valid_frame_header(p + frameBytes - frames::kHeaderSize)) r.error = "bad header";
        for (std::uint32_t g = 0; g < SignalSourceHw::kGroups; ++g) {
            const std::uint8_t* group = p + g * (24 * 4 + 1);
            for (int k = 0; k < 8; ++k)
                for (int c = 0; c < 4; ++c)
                    r.mv[c].push_back(frames::get_sample24(group + 12 * k + 3 * c) * frames::kAcMvPerCount);
            for (int k = 0; k < 8; ++k) r.bits.push_back((group[96] >> k) & 1);
        }
    }
    return r;
}

// The complex amplitude of the tone at `hz` over [from, from + n), its time
// origin at sample `origin`: RMS * sqrt 2 * cos(w t + phi) gives (RMS, phi).
std::complex<double> tone_at(const std::vector<double>& x, double rate, double hz, std::size_t from, std::size_t n,
                             double origin = 0.0) {
    std::complex<double> sum;
    const double w = 2.0 * M_PI * hz / rate;
    for (std::size_t i = from; i < from + n; ++i) sum += x[i] * std::polar(1.0, -w * (static_cast<double>(i) - origin));
    return sum * (std::sqrt(2.0) / static_cast<double>(n));
}

double degrees(std::complex<double> z) { return std::arg(z) * 180.0 / M_PI; }

// The difference of two angles in degrees, folded into -180 .. 180.
double angle_diff(double a, double b) { return std::remainder(a - b, 360.0); }

std::vector<std::size_t> marks_of(const Recording& r) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < r.bits.size(); ++i)
        if (r.bits[i]) at.push_back(i);
    return at;
}

// The binary input leads the analogue samples by the program's delay of the
// bit at 32768 Hz.
constexpr std::size_t kBinaryLead = 12;

TEST_F(SignalSourceHwPeer, TonesOrdersAndTachoOfAConstantSpeed) {
    // Two tones on channel 0; 1x and 2x of a 25 Hz shaft on channel 1 with
    // their phases; one tacho mark per revolution.
    Peer("paced = 0\nspeed = 25\ntacho = 1\nsine0 = 100 50\nsine0 = 1000 20\n"
         "order1 = 1 30 40\norder1 = 2 10 -90\noffset3 = 7\n");
    for (int edge : {0, 1}) {
        k2210::TachoSensor* tacho = entry_.Tacho(0);
        ASSERT_NE(tacho, nullptr);
        tacho->trigEdge = edge;
        SignalSourceHw s(&entry_);
        s.SetSettings(&entry_);
        ASSERT_TRUE(s.Connect());
        const Recording r = record_stream(s, 32768, 5);
        s.Disconnect();
        ASSERT_EQ(r.error, "");
        const std::size_t second = 32768;
        EXPECT_NEAR(std::abs(tone_at(r.mv[0], r.rate, 100.0, 0, second)), 50.0, 0.05);
        EXPECT_NEAR(std::abs(tone_at(r.mv[0], r.rate, 1000.0, 0, second)), 20.0, 0.02);
        EXPECT_LT(std::abs(tone_at(r.mv[0], r.rate, 200.0, 0, second)), 0.01);
        EXPECT_NEAR(std::abs(tone_at(r.mv[1], r.rate, 25.0, 0, second)), 30.0, 0.03);
        EXPECT_NEAR(std::abs(tone_at(r.mv[1], r.rate, 50.0, 0, second)), 10.0, 0.01);
        EXPECT_LT(std::abs(tone_at(r.mv[2], r.rate, 25.0, 0, second)), 0.01);
        EXPECT_NEAR(r.mv[3][1000], 7.0, 0.01);

        // One mark per revolution: 25 a second, 1310.72 samples apart.
        const std::vector<std::size_t> marks = marks_of(r);
        ASSERT_GE(marks.size(), 30u);
        for (std::size_t i = 1; i < marks.size(); ++i) EXPECT_NEAR(marks[i] - marks[i - 1], 1310.72, 1.0) << i;
        // Counted from a decoded mark (the bit of 12 samples later), the tones
        // carry their phases; the falling edge comes half a turn after the rising one.
        for (std::size_t m = 2; m < 6; ++m) {
            const double origin = static_cast<double>(marks[m] + kBinaryLead);
            const double turn = edge == 0 ? 0.0 : 180.0;
            // Marks fall on the sample at or just after the edge: up to 0.27
            // degrees of 1x later, which adds as much to the phase.
            EXPECT_NEAR(angle_diff(degrees(tone_at(r.mv[1], r.rate, 25.0, 0, second, origin)), 40.0 + turn), 0.14, 0.16);
            EXPECT_NEAR(angle_diff(degrees(tone_at(r.mv[1], r.rate, 50.0, 0, second, origin)), -90.0 + 2 * turn), 0.28,
                        0.31);
        }
    }
}

TEST_F(SignalSourceHwPeer, RampIntegratesTheRotationSoOrdersStayCoherent) {
    // 10 -> 30 Hz over 2 s, then holding; four marks a revolution and the 1x tone.
    Peer("paced = 0\nspeed = 10 30 2\ntacho = 4\norder0 = 1 100\n");
    SignalSourceHw s(&entry_);
    s.SetSettings(&entry_);
    ASSERT_TRUE(s.Connect());
    const Recording r = record_stream(s, 32768, 12);
    s.Disconnect();
    ASSERT_EQ(r.error, "");
    const std::vector<std::size_t> marks = marks_of(r);
    // 40 revolutions during the ramp (10 * 2 + 20 * 2 / 2), 30 a second after it.
    std::size_t inRamp = 0;
    for (std::size_t m : marks)
        if (m + kBinaryLead < 2 * 32768) ++inRamp;
    EXPECT_NEAR(static_cast<double>(inRamp), 160.0, 1.0);
    for (std::size_t i = 1; i < marks.size(); ++i) {
        // The instantaneous speed from the spacing against the ramp at the middle.
        const double mid = (marks[i] + marks[i - 1]) / 2.0 + kBinaryLead;
        const double t = mid / r.rate;
        const double expected = t < 2.0 ? 10.0 + 10.0 * t : 30.0;
        const double measured = r.rate / (4.0 * static_cast<double>(marks[i] - marks[i - 1]));
        EXPECT_NEAR(measured, expected, expected * 0.005 + 0.05) << "at " << t << " s";
    }
    // At each mark the 1x tone stands at its quarter turn. The stream starts
    // on the edge at angle 0, which the lead puts before the first sample:
    // the n-th mark is the edge at (n + 1) quarter turns.
    const double peak = 100.0 * std::sqrt(2.0);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const std::size_t at = marks[i] + kBinaryLead;
        if (at >= r.mv[0].size()) break;
        EXPECT_NEAR(r.mv[0][at], peak * std::cos(M_PI / 2.0 * static_cast<double>(i + 1)), peak * 0.01) << i;
    }
}

TEST_F(SignalSourceHwPeer, BurstsDecayAndRepeatAtTheirInterval) {
    // 500 Hz hits of 1000 mV peak, 50 ms decay, every half second, on channel 2.
    Peer("paced = 0\nburst2 = 500 1000 0.05 0.5\n");
    SignalSourceHw s(&entry_);
    s.SetSettings(&entry_);
    ASSERT_TRUE(s.Connect());
    const Recording r = record_stream(s, 32768, 5);
    s.Disconnect();
    ASSERT_EQ(r.error, "");
    // Windows of 8 ms (four cycles) at 20 ms and 120 ms after each hit.
    const std::size_t n = 262;  // 8 ms
    auto amplitude = [&](double t) {
        return std::abs(tone_at(r.mv[2], r.rate, 500.0, static_cast<std::size_t>(t * r.rate), n));
    };
    for (double hit : {0.0, 0.5, 1.0}) {
        const double early = amplitude(hit + 0.02);
        const double late = amplitude(hit + 0.12);
        EXPECT_NEAR(late / early, std::exp(-0.1 / 0.05), 0.005) << hit;
        // Its envelope: 1000 mV * e^(-t / 50 ms) averaged over the window, as RMS.
        EXPECT_NEAR(early, 1000.0 / std::sqrt(2.0) * std::exp(-0.024 / 0.05), 15.0) << hit;
    }
    EXPECT_NEAR(amplitude(0.52), amplitude(0.02), 0.5);
    EXPECT_LT(amplitude(0.45), 0.5);
}

TEST_F(SignalSourceHwPeer, TheSignalChangesAtTheNextStreamStartWhileTheUnitStaysOpen) {
    Peer("paced = 0\nsine0 = 100 100\n");
    SignalSourceHw s(&entry_);
    s.SetSettings(&entry_);
    ASSERT_TRUE(s.Connect());
    const Recording first = record_stream(s, 32768, 2);
    ASSERT_EQ(first.error, "");
    EXPECT_NEAR(std::abs(tone_at(first.mv[0], first.rate, 100.0, 0, 16384)), 100.0, 0.1);
    std::ofstream(dir_ / "unit.cfg") << "log = " << log_.string() << "\n[unit]\npaced = 0\nsine0 = 200 50\n";
    const Recording second = record_stream(s, 32768, 2);
    s.Disconnect();
    ASSERT_EQ(second.error, "");
    EXPECT_LT(std::abs(tone_at(second.mv[0], second.rate, 100.0, 0, 16384)), 0.05);
    EXPECT_NEAR(std::abs(tone_at(second.mv[0], second.rate, 200.0, 0, 16384)), 50.0, 0.05);
    EXPECT_NE(Log().find("(signal read again)"), std::string::npos);
}

TEST_F(SignalSourceHwPeer, BadSignalLinesAreLoggedAndSkipped) {
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"order0 = 0 5", "order: order (above 0)"},
        {"order0 = 1 5 east", "order: the phase is not a number"},
        {"speed = 10 20", "speed: a ramp needs"},
        {"speed = fast", "speed: Hz"},
        {"burst0 = 500 100 0 1", "burst: Hz, peak mV"},
        {"sine0 = 100", "sine: Hz and RMS mV"},
        {"tacho = -1", "unknown key or bad value: tacho"},
    };
    std::string unit = "paced = 0\nsine1 = 100 10\n";
    for (const Case& c : cases) unit += std::string(c.line) + "\n";
    Peer(unit);
    SignalSourceHw s(&entry_);
    s.SetSettings(&entry_);
    ASSERT_TRUE(s.Connect());
    const Recording r = record_stream(s, 32768, 1);
    s.Disconnect();
    ASSERT_EQ(r.error, "");
    EXPECT_NEAR(std::abs(tone_at(r.mv[1], r.rate, 100.0, 0, 8192)), 10.0, 0.02);
    // Nothing of the bad lines plays.
    double peak = 0.0;
    for (double v : r.mv[0]) peak = std::max(peak, std::abs(v));
    EXPECT_LT(peak, 0.01);
    EXPECT_TRUE(marks_of(r).empty());
    const std::string log = Log();
    for (const Case& c : cases) EXPECT_NE(log.find(c.why), std::string::npos) << c.line;
}

}  // namespace
