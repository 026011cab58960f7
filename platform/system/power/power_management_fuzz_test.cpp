// Damaged texts of the backlight and power-supply folders (sysfs attributes
// that a driver or a test writes): the readings are a percentage or nothing,
// the battery's charge a percentage or no value, and a written brightness
// always a step of the device's own range, without a crash or an overrun.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/system/power/power_management.h"
#include "testsupport/byte_mutator.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

class PowerTextsFuzz : public testsupport::TempDirTest {};

TEST_F(PowerTextsFuzz, DamagedAttributesReadAsPercentagesOrNothing) {
    const std::string seeds[] = {"255\n", "128\n", "Battery\n", "1\n", "87\n", "0", "99999999999999999999999", "-5"};
    std::vector<Bytes> inputs;
    for (const std::string& s : seeds) inputs.emplace_back(s.begin(), s.end());
    std::mt19937 pick(7);
    const char* files[] = {"backlight/dev/max_brightness", "backlight/dev/brightness", "supply/BAT0/type",
                           "supply/BAT0/present", "supply/BAT0/capacity"};
    Put("backlight/dev/max_brightness", "255\n");
    Put("backlight/dev/brightness", "128\n");
    Put("supply/BAT0/type", "Battery\n");
    Put("supply/BAT0/present", "1\n");
    Put("supply/BAT0/capacity", "87\n");
    const long runs = k2210::fuzzing::run_mutations(inputs, [&](const Bytes& input) {
        const std::string file = files[pick() % 5];
        Put(file, std::string(input.begin(), input.end()));
        BacklightPowerBackend b(N("backlight").string(), N("supply").string());
        DWORD percent = 1000;
        if (b.ReadBrightness(percent)) {
            EXPECT_LE(percent, 100u);
        }
        const int charge = b.BatteryLifePercent();
        EXPECT_TRUE((charge >= 0 && charge <= 100) || charge == PowerBackend::kNoBatteryValue) << charge;
        const std::string before = Read("backlight/dev/brightness");
        if (b.WriteBrightness(pick() % 120)) {
            std::istringstream written(Read("backlight/dev/brightness"));
            long long value = 0;
            EXPECT_TRUE(static_cast<bool>(written >> value));
            EXPECT_GE(value, 1);
            std::istringstream max(Read("backlight/dev/max_brightness"));
            long long top = 0;
            max >> top;
            EXPECT_LE(value, top);
        } else {
            EXPECT_EQ(Read("backlight/dev/brightness"), before);
        }
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
