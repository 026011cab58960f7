#include "modules/calibration/board_calibration_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "host/time.h"
#include "measure/sources/usb/signal_source_hw.h"
#include "platform/settings/module_settings.h"
#include "platform/system/ftdi/ftdi_api.h"
#include "testsupport/temp_dir_test.h"

namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class RecordingUi : public BoardFlashUi {
public:
    void ShowBusy(const CString& text) override { events.push_back(L"busy " + std::wstring(text.GetString())); }
    void CloseBusy() override { events.push_back(L"close"); }
    void ShowMessage(const CString& text) override { events.push_back(text.GetString()); }
    std::vector<std::wstring> events;
};

TEST(BoardCalibrationRecord, NewRecordBytes) {
    const BoardCalibrationRecord r;
    const auto& b = r.Bytes();
    EXPECT_EQ(r.Identity(), "000000   ");
    EXPECT_EQ(b[9], 0);
    for (std::size_t at : {10u, 22u, 26u, 46u, 50u, 62u, 75u}) {
        EXPECT_EQ(b[at], 0x3F) << at;
        EXPECT_EQ(b[at + 1], 0x80) << at;
        EXPECT_EQ(b[at + 2], 0x00) << at;
        EXPECT_EQ(b[at + 3], 0x00) << at;
    }
    for (std::size_t at = 66; at < 74; ++at) EXPECT_EQ(b[at], 0) << at;
    EXPECT_EQ(b[74], 39);
    EXPECT_EQ(b[79], 0);
    EXPECT_EQ(b[80], 0);
    EXPECT_EQ(b[525], 0x02);
    EXPECT_EQ(b[526], 0x00);
    std::uint8_t x = 0;
    for (std::size_t i = 0; i < 527; ++i) x ^= b[i];
    EXPECT_EQ(b[527], x);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(r.AcFactor(c), 1.0f);
        EXPECT_EQ(r.DcFactor(c), 1.0f);
        EXPECT_EQ(r.DcOffsetCode(c), 0);
    }
    EXPECT_EQ(r.BatteryFactor(), 1.0f);
    EXPECT_TRUE(r.FactorsValid());
}

TEST(BoardCalibrationRecord, DcOffsetsTruncateTowardZeroAndMustFitSixteenBits) {
    BoardCalibrationRecord r;
    struct Case {
        double volts;
        bool ok;
        std::int16_t code;
    } cases[] = {
        {-0.001, true, -1},  // -1.36 steps
        {0.001, true, 1},
        {0.0007, true, 0},
        {-0.0007, true, 0},
        {0.1, true, 135},
        {24.0997, true, 32767},
        {-24.1, true, -32768},  // -32768.4 steps, truncated to -32768
        {24.1, false, 0},       // 32768.4 steps
        {-24.101, false, 0},
        {1e300, false, 0},
        {std::numeric_limits<double>::quiet_NaN(), false, 0},
        {std::numeric_limits<double>::infinity(), false, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(r.SetDcOffsetVolts(2, 0.0));
        EXPECT_EQ(r.SetDcOffsetVolts(2, c.volts), c.ok) << c.volts;
        EXPECT_EQ(r.DcOffsetCode(2), c.ok ? c.code : 0) << c.volts;
    }
    ASSERT_TRUE(r.SetDcOffsetVolts(1, -0.001));
    EXPECT_EQ(r.Bytes()[68], 0xFF);
    EXPECT_EQ(r.Bytes()[69], 0xFF);
    EXPECT_DOUBLE_EQ(r.DcOffsetMv(1), -0.7354736328125);
    EXPECT_FALSE(r.SetDcOffsetVolts(4, 0.0));
    EXPECT_FALSE(r.SetDcOffsetVolts(-1, 0.0));
}

TEST(BoardCalibrationRecord, FactorsMustBeFiniteAndAboveZero) {
    const float bad[] = {0.0f, -1.0f, -0.0f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    BoardCalibrationRecord r;
    for (float f : bad) {
        EXPECT_FALSE(r.SetAcFactor(0, f)) << f;
        EXPECT_FALSE(r.SetDcFactor(3, f)) << f;
        EXPECT_FALSE(r.SetBatteryFactor(f)) << f;
    }
    EXPECT_EQ(r.Bytes(), BoardCalibrationRecord().Bytes());
    ASSERT_TRUE(r.SetAcFactor(1, 1.25f));
    ASSERT_TRUE(r.SetDcFactor(2, 0.5f));
    ASSERT_TRUE(r.SetBatteryFactor(2.0f));
    EXPECT_EQ(r.AcFactor(1), 1.25f);
    EXPECT_EQ(r.DcFactor(2), 0.5f);
    EXPECT_EQ(r.BatteryFactor(), 2.0f);
    // 1.25 = 3F A0 00 00, most significant byte first.
    EXPECT_EQ(r.Bytes()[14], 0x3F);
    EXPECT_EQ(r.Bytes()[15], 0xA0);
    EXPECT_FALSE(r.SetAcFactor(4, 1.0f));
    EXPECT_EQ(swap_bytes16(0x1234), 0x3412);
}

// ---------------------------------------------------------------- on the simulated unit

class BoardFlashTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        log_ = N("packets.log");
        flash_ = N("flash.bin");
        set_usb_wake_time(GetTickCount() - 10000);
        clear_usb_unit_table();
        set_ftdi_library_path(K2_USB_UNIT_SIM_PATH);
        set_unit_flash_access_code("K2FLASH");
    }
    void TearDown() override {
        unload_ftdi_library();
        set_ftdi_library_path("");
        ::unsetenv("K2_USB_UNIT_SIM");
        clear_usb_unit_table();
        reset_settings_records();
        TempDirTest::TearDown();
    }
    void Peer(const std::string& unit) {
        const fs::path cfg = N("unit.cfg");
        std::ofstream(cfg) << "log = " << log_.string() << "\n[unit]\nflash = " << flash_.string() << "\n" << unit;
        ::setenv("K2_USB_UNIT_SIM", cfg.c_str(), 1);
        load_ftdi_library();
        ASSERT_TRUE(is_ftdi_loaded());
    }
    std::string Log() const { return read_bytes(log_); }

    fs::path log_, flash_;
};

TEST_F(BoardFlashTest, WrittenRecordReadsBackWithAFreshChecksumAndDecodesInPython) {
    Peer("");
    BoardCalibrationRecord r;
    ASSERT_TRUE(r.SetAcFactor(2, 1.5f));
    ASSERT_TRUE(r.SetDcOffsetVolts(1, -0.001));
    // The setters leave the checksum stale: the written copy gets a fresh one.
    const BoardCalibrationRecord stale = r;
    EXPECT_NE(stale.Checksum(), stale.ComputeChecksum());
    r.UpdateChecksum();
    RecordingUi ui;
    ASSERT_TRUE(WriteBoardCalibration(stale, ui));
    EXPECT_EQ(ui.events, (std::vector<std::wstring>{L"busy Writing", L"Writing successful", L"close"}));
    EXPECT_NE(stale.Checksum(), stale.ComputeChecksum());  // the caller's record is not changed

    BoardCalibrationRecord back;
    RecordingUi readUi;
    ASSERT_TRUE(ReadBoardCalibration(back, readUi));
    EXPECT_TRUE(readUi.events.empty());
    EXPECT_EQ(back.Bytes(), r.Bytes());
    EXPECT_EQ(back.Checksum(), back.ComputeChecksum());
    EXPECT_EQ(read_bytes(flash_), std::string(reinterpret_cast<const char*>(r.Bytes().data()), 528));
    // The packets: write request, then the block; access, then read request.
    const std::string log = Log();
    EXPECT_NE(log.find("H: fe ff 05 10 00"), std::string::npos);
    EXPECT_NE(log.find("H: fd ff 05 10 00"), std::string::npos);

    // An independent reader of the layout.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 not present";
    const fs::path script = N("decode.py");
    std::ofstream(script) << "import struct, sys\n"
                             "data = open(sys.argv[1], 'rb').read()\n"
                             "v = struct.unpack('>9sB4f6f4f4hBfh444s2sB', data)\n"
                             "x = 0\n"
                             "for b in data[:527]: x ^= b\n"
                             "print(v[0].decode(), v[1], *v[2:6], *v[12:16], *v[16:20], v[20], v[21], v[22],"
                             " v[24].hex(), v[25] == x)\n";
    const fs::path out = N("decoded.txt");
    const std::string command = "python3 " + script.string() + " " + flash_.string() + " > " + out.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read_bytes(out), "000000    0 1.0 1.0 1.5 1.0 1.0 1.0 1.0 1.0 0 -1 0 0 39 1.0 0 0200 True\n");
}

TEST_F(BoardFlashTest, AccessAnswerWithUnequalBytesEndsTheReadBeforeTheReadRequest) {
    Peer("flash_refuse = 1\n");
    BoardCalibrationRecord out;
    ASSERT_TRUE(out.SetAcFactor(0, 3.0f));
    RecordingUi ui;
    EXPECT_FALSE(ReadBoardCalibration(out, ui));
    EXPECT_EQ(ui.events, (std::vector<std::wstring>{L"Error while reading flash!"}));
    EXPECT_EQ(out.AcFactor(0), 3.0f);
    const std::string log = Log();
    EXPECT_NE(log.find("H: ae ff 0a"), std::string::npos);
    EXPECT_EQ(log.find("H: fd"), std::string::npos);
}

TEST_F(BoardFlashTest, ReadWithoutTheUnitOrAccessCodeFails) {
    Peer("fail_open = 1\n");
    BoardCalibrationRecord out;
    RecordingUi ui;
    EXPECT_FALSE(ReadBoardCalibration(out, ui));
    EXPECT_EQ(ui.events, (std::vector<std::wstring>{L"Error while reading flash!"}));
    // The write fails at its first step: no wait, the same text.
    RecordingUi writeUi;
    EXPECT_FALSE(WriteBoardCalibration(BoardCalibrationRecord(), writeUi));
    EXPECT_EQ(writeUi.events,
              (std::vector<std::wstring>{L"busy Writing", L"Error while reading flash!", L"close"}));
}

TEST_F(BoardFlashTest, AByteChangedWhenStoredFailsTheVerificationEvenTheChecksum) {
    Peer("flash_corrupt_at = 527\n");
    RecordingUi ui;
    EXPECT_FALSE(WriteBoardCalibration(BoardCalibrationRecord(), ui));
    EXPECT_EQ(ui.events, (std::vector<std::wstring>{L"busy Writing", L"Error while verification!", L"close"}));
}

TEST_F(BoardFlashTest, InvalidFactorsAreNeverWritten) {
    Peer("");
    BoardCalibrationRecord r;
    std::uint8_t bytes[528];
    std::copy(r.Bytes().begin(), r.Bytes().end(), bytes);
    bytes[75] = 0x7F;  // battery factor: a NaN
    bytes[76] = 0xC0;
    RecordingUi ui;
    EXPECT_FALSE(WriteBoardCalibration(BoardCalibrationRecord::FromBytes(bytes), ui));
    EXPECT_EQ(ui.events, (std::vector<std::wstring>{L"busy Writing", L"Invalid calibration values, nothing written!",
                                                    L"close"}));
    EXPECT_EQ(Log().find("H: fe"), std::string::npos);
}

TEST_F(BoardFlashTest, StatusStreamModesAndReports) {
    Peer("status_battery = 0x1234\nstatus_temp_in = 15000\nstatus_temp_out = 57644\nstatus_strobe = 0x01020304\n");
    SignalSourceHw link;
    link.SetBoardId(0);
    ASSERT_TRUE(link.Connect());
    ASSERT_TRUE(StartStatus(link, true, 0.0f));
    StatValues v;
    ASSERT_TRUE(ReadStatus(link, v));
    EXPECT_EQ(v.batteryRaw, 0x1234);
    EXPECT_EQ(v.tempInRaw, 15000);
    EXPECT_EQ(v.tempOutRaw, 57644);
    EXPECT_EQ(v.strobePeriod, 0x01020304u);
    ASSERT_TRUE(SetStatus(link, false, 25.0f));
    ASSERT_TRUE(SetStatus(link, false, 0.0f));
    ASSERT_TRUE(StopStatus(link));
    link.Disconnect();
    const std::string log = Log();
    EXPECT_NE(log.find("H: 09 ff 3d 00 81 00 00 00 00 01"), std::string::npos);
    EXPECT_NE(log.find("H: 09 ff 3d 00 41 41 c8 00 00 01"), std::string::npos);  // 25.0 = 41 C8 00 00
    EXPECT_NE(log.find("H: 09 ff 3d 00 01 00 00 00 00 01"), std::string::npos);
    EXPECT_NE(log.find("H: 09 ff 3d 00 00 00 00 00 00 00"), std::string::npos);
    EXPECT_NE(log.find("H: dd ff 03 21"), std::string::npos);
    // A read on a closed link fails.
    EXPECT_FALSE(ReadStatus(link, v));
}

}  // namespace
