// Damaged "info" files: each load fails with a code and leaves the default
// record, or reads within its bytes; a rewrite after either gives a file that
// reads back as the record written.
#include <gtest/gtest.h>

#include "core/info/info_record.h"
#include "testsupport/byte_mutator.h"
#include "testsupport/temp_dir_test.h"

namespace k2210 {
namespace {

using fuzzing::Bytes;

class InfoFuzz : public testsupport::TempDirTest {};

TEST_F(InfoFuzz, DamagedFilesFailWithACodeOrReadWithinTheirBytes) {
    InfoRecord seed;
    seed.type = "K2210";
    seed.serialNumber = "SN-1";
    seed.firmware = "1.2.3";
    seed.acChannelsOnBoard = 4;
    seed.boards = 2;
    seed.mpx = 8;
    seed.cpu = "Atom \xC3\xA9";
    seed.modules = {"analyser", "balancer", "recorder"};
    ASSERT_EQ(seed.WriteFile(P(L"info")), NoError);
    const std::string text = Read("info");
    const std::wstring path = P(L"fuzz");
    const long runs = fuzzing::run_mutations({Bytes(text.begin(), text.end())}, [&](const Bytes& input) {
        Put("fuzz", std::string(input.begin(), input.end()));
        InfoRecord r;
        r.type = "stale";
        const Ret code = r.LoadFile(path);
        if (code != NoError) {
            EXPECT_TRUE(r == InfoRecord()) << "a failed load keeps nothing";
        }
        EXPECT_LE(r.modules.size(), input.size());
        EXPECT_LE(r.type.size() + r.serialNumber.size() + r.cpu.size(), input.size());
        // Whatever was there, the rewrite is whole.
        EXPECT_EQ(seed.WriteIfChanged(path), NoError);
        InfoRecord back;
        EXPECT_EQ(back.LoadFile(path), NoError);
        EXPECT_TRUE(back == seed);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(fuzzing::largest_allocation(), fuzzing::kAllocationBound);
}

}  // namespace
}  // namespace k2210
