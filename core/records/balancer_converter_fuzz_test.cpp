// Damaged old balancer projects must be refused or converted cleanly: no
// crash, no overrun (the sanitizers watch), and a converted file no larger
// than the runs the old file held.
#include <filesystem>

#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "core/records/balancer_converter.h"
#include "core/records/balancer_records.h"
#include "testsupport/temp_dir_test.h"

namespace k2210 {
namespace {

using fuzzing::Bytes;

class BalancerConverterFuzz : public testsupport::TempDirTest {};

TEST_F(BalancerConverterFuzz, DamagedOldFilesAreRefusedOrConverted) {
    Bytes seed(4 + 155 + 3 * 128, 0);
    seed[0] = 2;
    seed[4 + 50] = 2;  // image
    seed[4 + 62] = 5;  // mm/s
    seed[4 + 66] = 5;
    for (int r = 0; r < 3; ++r) seed[159 + 128 * r + 28] = 2;
    const long runs = fuzzing::run_mutations({seed}, [&](const Bytes& input) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        Put("old", std::string(input.begin(), input.end()));
        const Ret code = BalancerConverter(P(), L"old", nullptr).Run();
        EXPECT_TRUE(code == NoError || code == ret_codes::Conversion) << code;
        if (code == NoError) {
            const std::uint64_t oldRuns = input.size() >= 159 ? (input.size() - 159) / 128 : 0;
            const std::uint64_t most = 4 + BalancerSettings::GetStoredSize() + 2 * BalancerPlane::GetStoredSize() +
                                       oldRuns * BalancerRunRecord::Default().GetStoredSize();
            EXPECT_LE(std::filesystem::file_size(N("old")), most);
            EXPECT_EQ(std::filesystem::file_size(N("old_back01")), input.size());
        } else {
            EXPECT_EQ(Read("old"), std::string(input.begin(), input.end()));
        }
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
}

}  // namespace
}  // namespace k2210
