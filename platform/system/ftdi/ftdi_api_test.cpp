#include "platform/system/ftdi/ftdi_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/base/log_test_util.h"

namespace {

bool has_prefix(const std::vector<std::string>& texts, const std::string& prefix) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
}

bool table_empty() {
    const FtdiApiTable empty;
    return std::memcmp(&empty, &FtdiApi, sizeof empty) == 0;
}

class SystemFtdi : public ::testing::Test {
protected:
    void TearDown() override {
        unload_ftdi_library();
        set_ftdi_library_path("");
    }
    log_testing::MainLogCapture log_;
};

TEST_F(SystemFtdi, MissingOrRelativeLibraryLeavesItUnloaded) {
    set_ftdi_library_path((std::filesystem::path(::testing::TempDir()) / "no_such_libftd2xx.so").string());
    load_ftdi_library();
    EXPECT_FALSE(is_ftdi_loaded());
    EXPECT_TRUE(table_empty());
    auto texts = log_.Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Loading FTDI driver");
    EXPECT_TRUE(has_prefix(texts, "Error while loading FTDI. Err 126,"));
    // A bare name is never looked up on the library search path.
    set_ftdi_library_path("libc.so.6");
    load_ftdi_library();
    EXPECT_FALSE(is_ftdi_loaded());
    EXPECT_EQ(ftdi_library_path(), "libc.so.6");
    set_ftdi_library_path("");
    EXPECT_EQ(ftdi_library_path(), kDefaultFtdiLibraryPath);
}

// The signal file goes into the environment only when none is named there yet.
TEST_F(SystemFtdi, SimulatedUnitFileKeepsTheEnvironmentsChoice) {
    const char* was = std::getenv(kSimulatedUnitFileVariable);
    const std::string saved = was ? was : "";
    ::unsetenv(kSimulatedUnitFileVariable);
    EXPECT_FALSE(name_simulated_unit_file(""));
    EXPECT_EQ(std::getenv(kSimulatedUnitFileVariable), nullptr);
    EXPECT_TRUE(name_simulated_unit_file("/data/usb_unit_sim.cfg"));
    EXPECT_STREQ(std::getenv(kSimulatedUnitFileVariable), "/data/usb_unit_sim.cfg");
    EXPECT_FALSE(name_simulated_unit_file("/other/unit.cfg"));
    EXPECT_STREQ(std::getenv(kSimulatedUnitFileVariable), "/data/usb_unit_sim.cfg");
    // An empty variable names nothing.
    ::setenv(kSimulatedUnitFileVariable, "", 1);
    EXPECT_TRUE(name_simulated_unit_file("/other/unit.cfg"));
    EXPECT_STREQ(std::getenv(kSimulatedUnitFileVariable), "/other/unit.cfg");
    if (was) ::setenv(kSimulatedUnitFileVariable, saved.c_str(), 1);
    else ::unsetenv(kSimulatedUnitFileVariable);
}

TEST_F(SystemFtdi, StatusNames) {
    EXPECT_EQ(CStringA(ftdi_status_text(FT_OK)), CStringA("FT_OK"));
    EXPECT_EQ(CStringA(ftdi_status_text(FT_IO_ERROR)), CStringA("FT_IO_ERROR"));
    EXPECT_EQ(CStringA(ftdi_status_text(19)), CStringA("FT_DEVICE_LIST_NOT_READY"));
    EXPECT_EQ(CStringA(ftdi_status_text(20)), CStringA("Unknown ftdi status"));
    EXPECT_EQ(CStringA(ftdi_status_text(0xFFFFFFFFu)), CStringA("Unknown ftdi status"));
}

TEST_F(SystemFtdi, StandInLibraryFillsTheWholeTable) {
#ifndef K2_FAKE_D2XX_PATH
    GTEST_SKIP() << "the stand-in library is not built";
#else
    set_ftdi_library_path(K2_FAKE_D2XX_PATH);
    load_ftdi_library();
    ASSERT_TRUE(is_ftdi_loaded());
    const void* const* slots = reinterpret_cast<const void* const*>(&FtdiApi);
    for (std::size_t i = 0; i < sizeof(FtdiApiTable) / sizeof(void*); ++i) EXPECT_NE(slots[i], nullptr) << i;
    DWORD count = 0;
    EXPECT_EQ(FtdiApi.CreateDeviceInfoList(&count), FT_OK);
    EXPECT_EQ(count, 1u);
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(FtdiApi.OpenEx(const_cast<char*>("FAKE0001"), FT_OPEN_BY_SERIAL_NUMBER, &handle), FT_OK);
    EXPECT_EQ(CStringA(ftdi_status_text(FtdiApi.EE_Read(handle, nullptr))), CStringA("FT_EEPROM_NOT_PROGRAMMED"));
    EXPECT_EQ(FtdiApi.Close(handle), FT_OK);
    // Loading again starts from an unloaded table.
    load_ftdi_library();
    EXPECT_TRUE(is_ftdi_loaded());
    unload_ftdi_library();
    EXPECT_FALSE(is_ftdi_loaded());
    EXPECT_TRUE(table_empty());
#endif
}

// A library that another account may write is never loaded: its code would
// run inside the program.
TEST_F(SystemFtdi, ALibraryOthersMayWriteIsRefused) {
#ifndef K2_FAKE_D2XX_PATH
    GTEST_SKIP() << "the stand-in library is not built";
#else
    namespace fs = std::filesystem;
    const fs::path copy = fs::path(::testing::TempDir()) / ("k2_fake_d2xx_" + std::to_string(::getpid()) + ".so");
    fs::copy_file(K2_FAKE_D2XX_PATH, copy, fs::copy_options::overwrite_existing);
    set_ftdi_library_path(copy.string());
    for (const fs::perms p : {fs::perms::group_write, fs::perms::others_write}) {
        fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read | p);
        load_ftdi_library();
        EXPECT_FALSE(is_ftdi_loaded());
        EXPECT_TRUE(table_empty());
        EXPECT_TRUE(has_prefix(log_.Texts(), "FTDI driver " + copy.string() + " refused: writable by other accounts"));
    }
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    load_ftdi_library();
    EXPECT_TRUE(is_ftdi_loaded());
    unload_ftdi_library();
    fs::remove(copy);
#endif
}

TEST_F(SystemFtdi, MissingEntryPointUnloadsAgain) {
#ifndef K2_FAKE_D2XX_NO_EE_PATH
    GTEST_SKIP() << "the stand-in library is not built";
#else
    set_ftdi_library_path(K2_FAKE_D2XX_NO_EE_PATH);
    load_ftdi_library();
    EXPECT_FALSE(is_ftdi_loaded());
    EXPECT_TRUE(table_empty());
    EXPECT_TRUE(has_prefix(log_.Texts(), "Error while loading FT_EE_Program. Err 127,"));
#endif
}

}  // namespace
