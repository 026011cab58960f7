#include "platform/system/power/power_management.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/last_error.h"
#include "platform/base/log_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

struct RecordingPower : PowerBackend {
    int keep = 0, allow = 0;
    std::pair<int, int> version{10, 0};
    void KeepDisplayOn() override { ++keep; }
    void AllowDisplayOff() override { ++allow; }
    std::pair<int, int> SystemVersion() override { return version; }
};

TEST(PowerManagement, DisplayRequestsGoThroughTheBackend) {
    auto rec = std::make_shared<RecordingPower>();
    auto old = set_power_backend(rec);
    keep_display_on();
    keep_display_on();
    allow_display_off();
    EXPECT_EQ(rec->keep, 2);
    EXPECT_EQ(rec->allow, 1);
    set_power_backend(nullptr);
    keep_display_on();  // the default does nothing
    EXPECT_EQ(rec->keep, 2);
    set_power_backend(old);
}

TEST(PowerManagement, BrightnessStaysAtItsDefaultAndNothingChanges) {
    log_testing::MainLogCapture log;
    auto rec = std::make_shared<RecordingPower>();
    rec->version = {5, 1};
    auto old = set_power_backend(rec);
    SystemPowerManagement pm;
    pm.Initialize();
    EXPECT_FALSE(pm.IsSupported());
    EXPECT_FALSE(pm.HasScheme());
    DWORD b = 0;
    pm.GetBrightness(b);
    EXPECT_EQ(b, 100u);
    pm.BrightnessDown(b);
    EXPECT_EQ(b, 100u);
    pm.BrightnessUp(b);
    EXPECT_EQ(b, 100u);
    pm.SetBrightness(30);
    pm.GetBrightness(b);
    EXPECT_EQ(b, 100u);
    EXPECT_THAT(log.Texts(), ::testing::ElementsAre("Initializing power management", "Windows version: 5.1",
                                                    "Power management not supported for this windows version"));
    set_power_backend(old);
}

// A display whose brightness the test sets and reads back.
struct RecordingBacklight : PowerBackend {
    DWORD percent = 50;
    int writes = 0;
    bool ReadBrightness(DWORD& p) override {
        p = percent;
        return true;
    }
    bool WriteBrightness(DWORD p) override {
        ++writes;
        percent = p;
        return true;
    }
};

TEST(PowerManagement, BrightnessStepsByTenWithinZeroAndHundredThroughTheBackend) {
    auto rec = std::make_shared<RecordingBacklight>();
    auto old = set_power_backend(rec);
    SystemPowerManagement pm;
    struct Case {
        DWORD start;
        bool up;
        DWORD shown;
    } cases[] = {{50, true, 60}, {50, false, 40}, {55, true, 60}, {100, true, 100}, {0, false, 0}, {95, true, 100}};
    for (const Case& c : cases) {
        rec->percent = c.start;
        DWORD b = 0;
        if (c.up) pm.BrightnessUp(b);
        else pm.BrightnessDown(b);
        EXPECT_EQ(b, c.shown) << c.start << " " << c.up;
        EXPECT_EQ(rec->percent, c.shown) << c.start << " " << c.up;
    }
    pm.SetBrightness(250);
    EXPECT_EQ(rec->percent, 100u);
    set_power_backend(old);
}

class BacklightTest : public testsupport::TempDirTest {
protected:
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((Root() / relative).parent_path());
        std::ofstream(Root() / relative) << text;
    }
    std::string Read(const std::string& relative) {
        std::ifstream in(Root() / relative);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path Root() { return N("backlight"); }
};

TEST_F(BacklightTest, TheFirstDeviceIsReadAndWrittenInPercentOfItsRange) {
    Write("intel_backlight/max_brightness", "255\n");
    Write("intel_backlight/brightness", "128\n");
    Write("zz_other/max_brightness", "10\n");
    Write("zz_other/brightness", "10\n");
    BacklightPowerBackend b(Root().string());
    DWORD p = 0;
    ASSERT_TRUE(b.ReadBrightness(p));
    EXPECT_EQ(p, 50u);
    ASSERT_TRUE(b.WriteBrightness(60));
    EXPECT_EQ(Read("intel_backlight/brightness"), "153\n");
    EXPECT_EQ(Read("zz_other/brightness"), "10\n");
    ASSERT_TRUE(b.WriteBrightness(400));
    EXPECT_EQ(Read("intel_backlight/brightness"), "255\n");
    // The lowest setting keeps the backlight on, one step of a wide range reads as 0 percent.
    ASSERT_TRUE(b.WriteBrightness(0));
    EXPECT_EQ(Read("intel_backlight/brightness"), "1\n");
    ASSERT_TRUE(b.ReadBrightness(p));
    EXPECT_EQ(p, 0u);
    // A value above the range reads as full.
    Write("intel_backlight/brightness", "900");
    ASSERT_TRUE(b.ReadBrightness(p));
    EXPECT_EQ(p, 100u);
}

// A range as wide as a driver may state: every write stays within it, full is its top.
TEST_F(BacklightTest, AWideRangeIsNeverWrittenPastItsTop) {
    Write("dev/max_brightness", "99999999999999999\n");
    Write("dev/brightness", "1\n");
    BacklightPowerBackend b(Root().string());
    for (DWORD percent : {99u, 100u, 400u}) {
        ASSERT_TRUE(b.WriteBrightness(percent));
        EXPECT_LE(std::stoll(Read("dev/brightness")), 99999999999999999LL) << percent;
    }
    EXPECT_EQ(Read("dev/brightness"), "99999999999999999\n");
    Write("dev/max_brightness", "9223372036854775807\n");
    ASSERT_TRUE(b.WriteBrightness(100));
    EXPECT_EQ(Read("dev/brightness"), "9223372036854775807\n");
}

TEST_F(BacklightTest, NoDeviceOrBadAttributesReadNothingAndWriteNothing) {
    DWORD p = 7;
    EXPECT_FALSE(BacklightPowerBackend((Root() / "missing").string()).ReadBrightness(p));
    EXPECT_FALSE(BacklightPowerBackend((Root() / "missing").string()).WriteBrightness(50));
    for (const char* max : {"0", "abc", "-5", "", "99999999999999999999999"}) {
        SCOPED_TRACE(max);
        Write("dev/max_brightness", max);
        Write("dev/brightness", "3");
        BacklightPowerBackend b(Root().string());
        EXPECT_FALSE(b.ReadBrightness(p));
        EXPECT_FALSE(b.WriteBrightness(50));
        EXPECT_EQ(Read("dev/brightness"), "3");
    }
    Write("dev/max_brightness", "100");
    Write("dev/brightness", "x1");
    EXPECT_FALSE(BacklightPowerBackend(Root().string()).ReadBrightness(p));
    EXPECT_EQ(p, 7u);
    // Through the power management: nothing to ask reads the default of 100.
    auto old = set_power_backend(std::make_shared<BacklightPowerBackend>((Root() / "missing").string()));
    SystemPowerManagement pm;
    pm.GetBrightness(p);
    EXPECT_EQ(p, 100u);
    set_power_backend(old);
}

}  // namespace

namespace {

class BatteryTest : public testsupport::TempDirTest {
protected:
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((Root() / relative).parent_path());
        std::ofstream(Root() / relative) << text;
    }
    std::filesystem::path Root() { return N("power_supply"); }
    int Percent() { return BacklightPowerBackend(N("none").string(), Root().string()).BatteryLifePercent(); }
};

TEST_F(BatteryTest, TheFirstPresentBatteryGivesTheChargeElseNoValue) {
    EXPECT_EQ(PowerBackend().BatteryLifePercent(), PowerBackend::kNoBatteryValue);
    EXPECT_EQ(Percent(), PowerBackend::kNoBatteryValue);  // no folder
    Write("AC/type", "Mains\n");
    Write("AC/online", "1\n");
    EXPECT_EQ(Percent(), PowerBackend::kNoBatteryValue);  // mains only
    Write("BAT0/type", "Battery\n");
    Write("BAT0/present", "0\n");
    Write("BAT0/capacity", "10\n");
    Write("BAT1/type", "Battery\n");
    Write("BAT1/capacity", "87\n");
    EXPECT_EQ(Percent(), 87);  // BAT0 is absent
    Write("BAT0/present", "1\n");
    EXPECT_EQ(Percent(), 10);
    for (const char* bad : {"101", "-1", "abc", ""}) {
        SCOPED_TRACE(bad);
        Write("BAT0/capacity", bad);
        EXPECT_EQ(Percent(), PowerBackend::kNoBatteryValue);
    }
}

}  // namespace
