#include "platform/system/power/power_management.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/last_error.h"
#include "platform/base/log_test_util.h"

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

}  // namespace
