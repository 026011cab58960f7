#include "platform/settings/usb_serial_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/log_test_util.h"
#include "platform/system/ftdi/ftdi_api.h"
#include "platform/settings/settings_test_util.h"

using settings_testing::Sections;
using settings_testing::SettingsTest;

namespace {

bool logged(const log_testing::MainLogCapture& log, const std::string& part) {
    for (const std::string& line : log.Texts())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// A data folder and a program folder in the test's folder, the settings file
// in the data folder; the library path and the environment put back after.
class UsbSerialSettingsTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        const char* env = std::getenv(kSimulatedUnitFileVariable);
        hadEnv_ = env != nullptr;
        if (env) savedEnv_ = env;
        ::unsetenv(kSimulatedUnitFileVariable);
        MakeDir("program");
        MakeDir("data");
    }
    void TearDown() override {
        set_ftdi_library_path("");
        if (hadEnv_) ::setenv(kSimulatedUnitFileVariable, savedEnv_.c_str(), 1);
        else ::unsetenv(kSimulatedUnitFileVariable);
        SettingsTest::TearDown();
    }
    std::wstring Program() const { return P(L"program"); }
    std::wstring Data() const { return P(L"data"); }
    std::string Native(const std::string& rel) const { return N(rel).string(); }
    // Starts the store on the data folder's settings file, as the program does.
    bool StartOnData() {
        const bool first = !Exists("data/QM7.cfg");
        store().SetPaths(P(L"data/QM7.cfg"), P(L"data/Profiles"));
        return first;
    }
    static const char* Env() { return std::getenv(kSimulatedUnitFileVariable); }

    bool hadEnv_ = false;
    std::string savedEnv_;
};

TEST_F(UsbSerialSettingsTest, FirstStartTakesTheSimulatedUnitBesideTheProgramElseTheVendorLibrary) {
    UsbSerialSettings record;
    make_first_start_usb_serial(record, Program(), Data());
    EXPECT_EQ(host::to_utf8(record.library), kDefaultFtdiLibraryPath);
    EXPECT_EQ(host::to_utf8(record.simulatorFile), Native("data/usb_unit_sim.cfg"));
    EXPECT_EQ(Read("data/usb_unit_sim.cfg"), default_simulated_unit_text());

    Put("program/libk2_usb_unit_sim.so", "x");
    // A user's own signal file is kept.
    Put("data/usb_unit_sim.cfg", "[unit]\nsine0 = 50 10\n");
    make_first_start_usb_serial(record, Program(), Data());
    EXPECT_EQ(host::to_utf8(record.library), Native("program/libk2_usb_unit_sim.so"));
    EXPECT_EQ(Read("data/usb_unit_sim.cfg"), "[unit]\nsine0 = 50 10\n");
}

TEST_F(UsbSerialSettingsTest, AnUnwritableSignalFileIsNamedNowhere) {
    log_testing::MainLogCapture log;
    UsbSerialSettings record;
    make_first_start_usb_serial(record, Program(), P(L"no such folder"));
    EXPECT_TRUE(record.simulatorFile.empty());
    EXPECT_TRUE(logged(log, "cannot be written"));
}

// The first start writes both keys into the new settings file and applies
// them; the next start reads them back and never writes the signal file again.
TEST_F(UsbSerialSettingsTest, FirstStartWritesTheKeysAndTheNextStartReadsThem) {
    Put("program/libk2_usb_unit_sim.so", "x");
    ASSERT_TRUE(StartOnData());
    prepare_usb_serial(store(), true, Program(), Data());
    EXPECT_EQ(ftdi_library_path(), Native("program/libk2_usb_unit_sim.so"));
    ASSERT_NE(Env(), nullptr);
    EXPECT_EQ(std::string(Env()), Native("data/usb_unit_sim.cfg"));
    const Sections file = ReadCfg("data/QM7.cfg");
    ASSERT_EQ(file.count(L"USB SERIAL"), 1u);
    EXPECT_EQ(host::to_utf8(file.at(L"USB SERIAL").at(L"library")), Native("program/libk2_usb_unit_sim.so"));
    EXPECT_EQ(host::to_utf8(file.at(L"USB SERIAL").at(L"simulator file")), Native("data/usb_unit_sim.cfg"));

    // The next start: the keys as the user changed them, relative signal file
    // in the data folder; the signal file is the user's.
    set_ftdi_library_path("");
    ::unsetenv(kSimulatedUnitFileVariable);
    reset_settings_records();
    PutCfg("data/QM7.cfg", L"[USB SERIAL]\r\nlibrary=/opt/vendor/libftd2xx.so\r\nsimulator file=mine.cfg\r\n");
    Put("data/mine.cfg", "[unit]\n");
    store().ResetForTests();
    ASSERT_FALSE(StartOnData());
    prepare_usb_serial(store(), false, Program(), Data());
    EXPECT_EQ(ftdi_library_path(), "/opt/vendor/libftd2xx.so");
    ASSERT_NE(Env(), nullptr);
    EXPECT_EQ(std::string(Env()), Native("data/mine.cfg"));
    EXPECT_EQ(Read("data/usb_unit_sim.cfg"), default_simulated_unit_text());
}

TEST_F(UsbSerialSettingsTest, TheEnvironmentsFileWinsAndAMissingFileIsNotNamed) {
    log_testing::MainLogCapture log;
    ::setenv(kSimulatedUnitFileVariable, "/tests/own.cfg", 1);
    UsbSerialSettings record;
    record.simulatorFile = host::from_utf8(Native("data/there.cfg"));
    Put("data/there.cfg", "[unit]\n");
    apply_usb_serial_settings(record, Data());
    EXPECT_STREQ(Env(), "/tests/own.cfg");

    ::unsetenv(kSimulatedUnitFileVariable);
    record.simulatorFile = L"gone.cfg";
    apply_usb_serial_settings(record, Data());
    EXPECT_EQ(Env(), nullptr);
    EXPECT_TRUE(logged(log, "is missing"));
    // No library key: the vendor's usual place.
    EXPECT_EQ(ftdi_library_path(), kDefaultFtdiLibraryPath);
}

// Machine keys, not a profile's: the whole store's save leaves the section alone.
TEST_F(UsbSerialSettingsTest, SaveAllNeverWritesTheSection) {
    StartOnData();
    store().LoadAll(true);
    settings_records().usbSerial.library = L"/x/lib.so";
    store().SaveAll();
    EXPECT_EQ(ReadCfg("data/QM7.cfg").count(L"USB SERIAL"), 0u);
}

}  // namespace
