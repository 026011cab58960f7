#include <gtest/gtest.h>

#include "core/records/record_test_util.h"
#include "core/script/reference_info.h"

namespace k2210 {
namespace {

using namespace record_testing;

TEST(ScriptItem, StoredSizeCountsUtf16Units) {
    struct Case {
        std::wstring name;
        std::size_t size;
    } cases[] = {
        {L"", 29},
        {L"abc", 35},
        {L"\U0001F600", 33},  // one character, a surrogate pair on disk
        {L"\u00e9\U00010348z", 37},
    };
    for (const Case& c : cases) {
        ScriptItem item;
        item.relayIndex = 4;
        item.hold = 1;
        item.alarmLevel = 0;
        item.name = c.name;
        EXPECT_EQ(item.GetStoredSize(), c.size);
        const Bytes b = to_bytes(item);
        ASSERT_EQ(b.size(), c.size);
        EXPECT_EQ(get_u32(b, 25), c.size - 29);  // the name's byte count
        ScriptItem back;
        back.name = L"old";
        StreamMem s;
        Bytes copy = b;
        s.AttachVector(&copy);
        ASSERT_TRUE(back.Load(s));
        s.Detach();
        EXPECT_EQ(back, item);
        EXPECT_EQ(back.name.size(), c.name.size());
    }
    // The defaults: numbers 0, the last two 1, no name.
    const Bytes d = to_bytes(ScriptItem());
    EXPECT_EQ(get_u32(d, 4), 0u);
    EXPECT_EQ(d[16], 0);
    EXPECT_EQ(get_u32(d, 17), 1u);
    EXPECT_EQ(get_u32(d, 21), 1u);
    // A block that ends after the flag keeps the defaults after it.
    ScriptItem full;
    full.anyMode = 5;
    full.name = L"x";
    ScriptItem back;
    ASSERT_TRUE(from_bytes(cut_block(to_bytes(full), 17), back));
    EXPECT_EQ(back, ScriptItem());
}

}  // namespace
}  // namespace k2210
