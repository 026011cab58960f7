#include "modules/calibration/calib_settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "host/codepage.h"
#include "testsupport/temp_dir_test.h"

namespace {

class CalibSettingsFileTest : public testsupport::TempDirTest {
protected:
    std::wstring Cfg() const { return P(L"calib.cfg"); }
    // Loads the lines below the given ones into fresh records.
    void LoadText(const std::string& text, KpPortSettings& port, KpSettings& s) const {
        Put("calib.cfg", text);
        CalibSettingsFile::Load(Cfg(), port, s);
    }
};

}  // namespace

TEST_F(CalibSettingsFileTest, DefaultsSaveThirtyLinesInKeyOrder) {
    KpPortSettings port;
    port.SetDefaults();
    ASSERT_TRUE(CalibSettingsFile::Save(Cfg(), port, KpSettings()));
    const std::string text = Read("calib.cfg");
    EXPECT_EQ(text.rfind("[connection]\r\ndescriptor=USB Serial Converter\r\nbaud=115200\r\n[device]\r\n"
                         "sensor.file=\r\nsensor.sensitivity=1\r\nsensor.unit=mV\r\nboard.fsc=32768\r\n",
                         0),
              0u)
        << text;
    EXPECT_TRUE(text.ends_with("[output]\r\nvalue=0\r\nunit=mV\r\ntolerance=10\r\nmaxDvt=0.1\r\n"
                               "[qm7]\r\nview=0\r\nexportCsv=0\r\ncsvPath=\r\n"))
        << text;
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 30u);
    EXPECT_EQ(CalibSettingsFile::WriteLines(port, KpSettings()).size(), 30u);
}

// An independent INI reader sees the same sections and keys. Runs where
// python3 is installed and is skipped elsewhere.
TEST_F(CalibSettingsFileTest, PythonConfigparserReadsTheFile) {
    if (std::system("python3 -c 'import configparser' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    KpPortSettings port;
    port.SetDefaults();
    KpSettings s;
    s.meas.sensor.sensitivity = 0.123456789;
    ASSERT_TRUE(CalibSettingsFile::Save(Cfg(), port, s));
    const std::string command =
        "python3 -c \"import configparser,sys\n"
        "c=configparser.ConfigParser()\n"
        "c.optionxform=str\n"
        "c.read(sys.argv[1])\n"
        "print(' '.join('%s:%d' % (n, len(c[n])) for n in c.sections()), c['device']['board.fsc'],"
        " c['device']['sensor.sensitivity'], c['connection']['descriptor'])\" '" +
        N("calib.cfg").string() + "'";
    std::FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ASSERT_EQ(::pclose(p), 0) << out;
    EXPECT_EQ(out, "connection:2 device:17 output:4 qm7:3 32768 0.123457 USB Serial Converter\n");
}

TEST_F(CalibSettingsFileTest, RoundTripKeepsSixDigits) {
    KpPortSettings port;
    port.descriptor = "FT232R";
    port.baud = 9600;
    KpSettings s;
    s.meas.sensor.sensitivity = 0.123456789;
    s.meas.sensor.file = L"/data/sens.txt";
    s.meas.board.channel = 7;
    s.meas.filters.hp = 0.00001;
    s.qm7.csvPath = L" out dir";
    s.output.unit = L"\u00B5m";
    ASSERT_TRUE(CalibSettingsFile::Save(Cfg(), port, s));
    EXPECT_NE(Read("calib.cfg").find("sensor.sensitivity=0.123457\r\n"), std::string::npos);
    EXPECT_NE(Read("calib.cfg").find("filters.hp=1e-05\r\n"), std::string::npos);

    KpPortSettings port2;
    KpSettings back(5);
    CalibSettingsFile::Load(Cfg(), port2, back);
    EXPECT_EQ(port2.descriptor, "FT232R");
    EXPECT_EQ(port2.baud, 9600u);
    EXPECT_EQ(back.stamp, 5u);
    EXPECT_EQ(back.meas.sensor.sensitivity, 0.123457);
    EXPECT_EQ(back.meas.filters.hp, 0.00001);
    EXPECT_EQ(back.meas.sensor.file, L"/data/sens.txt");
    EXPECT_EQ(back.meas.board.channel, 7);
    EXPECT_EQ(back.qm7.csvPath, L" out dir");
    EXPECT_EQ(back.output.unit, L"\u00B5m");
}

TEST_F(CalibSettingsFileTest, MissingOrEmptyFileGivesPortDefaultsAndKeepsTheRest) {
    for (bool empty : {false, true}) {
        if (empty) Put("calib.cfg", "");
        KpPortSettings port;
        KpSettings s;
        s.output.tolerance = 3;
        CalibSettingsFile::Load(Cfg(), port, s);
        EXPECT_EQ(port.descriptor, "USB Serial Converter");
        EXPECT_EQ(port.baud, 115200u);
        EXPECT_EQ(s.output.tolerance, 3.0);
    }
}

TEST_F(CalibSettingsFileTest, ConnectionBaudTexts) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"baud=9600x", 9600}, {"baud=abc", 0}, {"baud=", 115200}, {"baud = 9600", 115200}, {"baud", 115200},
    };
    for (const auto& [line, baud] : cases) {
        KpPortSettings port;
        KpSettings s;
        LoadText(std::string("[connection]\n") + line + "\n", port, s);
        EXPECT_EQ(port.baud, baud) << line;
    }
}

TEST_F(CalibSettingsFileTest, DeviceAndViewLines) {
    KpPortSettings port;
    KpSettings s;
    s.meas.board.turnOffHipass = 1;
    LoadText("[device]\r\n"
             "board.channel=300\r\n"
             "board.icp=2\r\n"
             "board.turnOffHipass=true\r\n"
             "sensor.file=  /x/sens.txt  \r\n"
             "proc.measCnt=3\r\n"
             "proc.measCnt=4\r\n"
             "[qm7]\r\n"
             "csvPath= a=b\r\n"
             "[device]\r\n"
             "proc.measLen=1024\r\n"
             "[output] \r\n"
             "proc.viewPeriods=9\r\n"
             "tolerance=1\r\n",
             port, s);
    EXPECT_EQ(s.meas.board.channel, 44);
    EXPECT_EQ(s.meas.board.icp, 1);
    EXPECT_EQ(s.meas.board.turnOffHipass, 0);
    EXPECT_EQ(s.meas.sensor.file, L"/x/sens.txt");
    EXPECT_EQ(s.meas.proc.measCnt, 4u);        // the later line wins
    EXPECT_EQ(s.meas.proc.measLen, 1024u);     // two [device] sections act as one
    EXPECT_EQ(s.qm7.csvPath, L" a");           // no trimming, the value ends at "="
    EXPECT_EQ(s.meas.proc.viewPeriods, 9u);    // "[output] " is no header
    EXPECT_EQ(s.output.tolerance, 10.0);
}

TEST_F(CalibSettingsFileTest, FailedSaveKeepsTheOldFile) {
    KpPortSettings port;
    port.SetDefaults();
    KpSettings old;
    old.output.value = 1.5;
    ASSERT_TRUE(CalibSettingsFile::Save(Cfg(), port, old));
    const std::string before = Read("calib.cfg");

    // The replace's temporary name is taken by a folder that cannot go.
    std::filesystem::create_directories(N("calib.cfg.tmp/keep"));
    KpSettings changed;
    changed.output.value = 2.5;
    EXPECT_FALSE(CalibSettingsFile::Save(Cfg(), port, changed));
    EXPECT_EQ(Read("calib.cfg"), before);

    // A save into a folder that does not exist fails and creates nothing.
    EXPECT_FALSE(CalibSettingsFile::Save(P(L"missing/calib.cfg"), port, changed));
    EXPECT_FALSE(Exists("missing"));
}

// The scratch file of a save is a new one of its own in $TMPDIR: links planted there under any
// name of this process lead nowhere, and the save leaves nothing behind.
TEST_F(CalibSettingsFileTest, TheSaveWritesThroughNothingPlantedInTheTemporaryFolder) {
    const std::filesystem::path tmp = std::getenv("TMPDIR");
    Put("victim.txt", "keep");
    std::error_code ec;
    std::vector<std::filesystem::path> planted;
    for (int n = 0; n < 64; ++n) {
        planted.push_back(tmp / ("k2_calib_cfg_" + std::to_string(::getpid()) + "_" + std::to_string(n) + ".tmp"));
        std::filesystem::create_symlink(N("victim.txt"), planted.back(), ec);
    }
    const auto before = std::distance(std::filesystem::directory_iterator(tmp), {});
    KpPortSettings port;
    port.SetDefaults();
    ASSERT_TRUE(CalibSettingsFile::Save(Cfg(), port, KpSettings()));
    EXPECT_EQ(Read("victim.txt"), "keep");
    EXPECT_EQ(Read("calib.cfg").rfind("[connection]", 0), 0u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp), {}), before);
    for (const auto& p : planted) std::filesystem::remove(p, ec);
}

TEST_F(CalibSettingsFileTest, LoadRepairsAnInterruptedSave) {
    KpPortSettings port;
    port.SetDefaults();
    KpSettings old;
    old.output.value = 1.5;
    ASSERT_TRUE(CalibSettingsFile::Save(Cfg(), port, old));
    // Killed between the renames: the old content waits under ".bck".
    std::filesystem::rename(N("calib.cfg"), N("calib.cfg.bck"));
    Put("calib.cfg.tmp", "[output]\nvalue=9\n");
    KpSettings s;
    CalibSettingsFile::Load(Cfg(), port, s);
    EXPECT_EQ(s.output.value, 1.5);
    EXPECT_TRUE(Exists("calib.cfg"));
    EXPECT_FALSE(Exists("calib.cfg.tmp"));
}

TEST_F(CalibSettingsFileTest, TextOutsideTheCodePageIsSavedAsUtf8) {
    const UINT before = GetACP();
    SetACP(CP_1252);
    KpPortSettings port;
    port.SetDefaults();
    KpSettings s;
    s.output.unit = L"\u0141";  // no character of page 1252
    s.meas.sensor.unit = L"\u00B5m";
    const bool saved = CalibSettingsFile::Save(Cfg(), port, s);
    KpSettings back;
    CalibSettingsFile::Load(Cfg(), port, back);
    SetACP(before);
    ASSERT_TRUE(saved);
    EXPECT_EQ(Read("calib.cfg").rfind("\xEF\xBB\xBF[connection]\r\n", 0), 0u);
    EXPECT_EQ(back.output.unit, L"\u0141");
    EXPECT_EQ(back.meas.sensor.unit, L"\u00B5m");
}
