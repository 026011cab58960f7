// Damaged item order files: whatever the file holds, the loaded order is the
// current items, each once, and saving that order reloads the same.
#include <algorithm>

#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "platform/files/item_order_file.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

class ItemOrderFuzz : public testsupport::TempDirTest {};

TEST_F(ItemOrderFuzz, DamagedFilesGiveEachCurrentItemOnce) {
    const std::vector<CString> current = {CString(L"alpha"), CString(L"beta"), CString(L"\u010cerpadlo"),
                                          CString(L"delta"), CString(L"")};
    const std::string seed = "delta\n\xC4\x8C" "erpadlo\nalpha\nbeta\ngone\nalpha\n";
    const CString path(P(L"order.txt").c_str());
    const long runs = k2210::fuzzing::run_mutations({Bytes(seed.begin(), seed.end())}, [&](const Bytes& input) {
        Put("order.txt", std::string(input.begin(), input.end()));
        ItemOrderFile file;
        const std::vector<CString> order = file.Load(current, path);
        EXPECT_EQ(order.size(), current.size());
        for (const CString& name : current) EXPECT_EQ(std::count(order.begin(), order.end(), name), 1);
        EXPECT_EQ(file.Save(order), k2210::NoError);
        ItemOrderFile again;
        EXPECT_TRUE(again.Load(current, path) == order);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
