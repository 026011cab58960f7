// Damaged texts of the power-supply folder as the battery gauge reads them:
// the status is a level of 0..100 or unknown, charging and present only for a
// battery that is there, without a crash or an overrun (the sanitizers watch).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gui/framework/power_source.h"
#include "testsupport/byte_mutator.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

class PowerSourceFuzz : public testsupport::TempDirTest {};

TEST_F(PowerSourceFuzz, DamagedSupplyTextsGiveASoundStatus) {
    const std::string seeds[] = {"Battery\n", "Mains\n", "Charging\n", "1\n", "87\n", "0", "-1", "2147483648", ""};
    std::vector<Bytes> inputs;
    for (const std::string& s : seeds) inputs.emplace_back(s.begin(), s.end());
    const char* files[] = {"BAT0/type", "BAT0/present", "BAT0/capacity", "BAT0/status", "AC/type", "AC/online"};
    Put("BAT0/type", "Battery\n");
    Put("BAT0/present", "1\n");
    Put("BAT0/capacity", "87\n");
    Put("BAT0/status", "Charging\n");
    Put("AC/type", "Mains\n");
    Put("AC/online", "1\n");
    std::mt19937 pick(11);
    const long runs = k2210::fuzzing::run_mutations(inputs, [&](const Bytes& input) {
        Put(files[pick() % 6], std::string(input.begin(), input.end()));
        const PowerStatus s = SysfsPowerSource(root_.string()).Read();
        EXPECT_TRUE((s.level >= 0 && s.level <= 100) || s.level == PowerStatus::kUnknownLevel) << s.level;
        if (!s.present) {
            EXPECT_EQ(s.level, PowerStatus::kUnknownLevel);
            EXPECT_FALSE(s.charging);
        }
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
