#include "core/records/alarm_settings.h"

#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "core/records/record_test_util.h"

namespace k2210 {
namespace {

using namespace record_testing;

AlarmEntry entry(std::uint32_t relay, std::uint8_t flag) {
    AlarmEntry e;
    e.relayId = relay;
    e.switchFlags[relay % 5] = flag;
    return e;
}

AlarmSettings three() {
    AlarmSettings s;
    s.AddEntry(entry(1, 1));
    s.AddEntry(entry(7, 2));
    s.AddEntry(entry(0xFFFFFFFFu, 3));
    s.levels.levels[0] = 1.5;
    s.levels.levels[1] = DBL_MAX;
    s.levels.levels[2] = std::nan("");
    s.levels.levels[3] = -4.0;
    return s;
}

TEST(AlarmSettings, StoredFormAndRoundTrip) {
    AlarmSettings empty;
    const Bytes e = to_bytes(empty);
    ASSERT_EQ(e.size(), 44u);
    EXPECT_EQ(empty.GetStoredSize(), 44u);
    EXPECT_EQ(get_u32(e, 0), 44u);
    EXPECT_EQ(get_u32(e, 4), 0u);
    EXPECT_EQ(get_u32(e, 8), 36u);

    const AlarmSettings s = three();
    const Bytes b = to_bytes(s);
    ASSERT_EQ(b.size(), 83u);
    EXPECT_EQ(s.GetStoredSize(), 83u);
    EXPECT_EQ(alarm_entries_stored_size(s.entries), 43u);
    EXPECT_EQ(get_u32(b, 4), 3u);
    EXPECT_EQ(get_u32(b, 8), 13u);   // the first entry block
    EXPECT_EQ(get_u32(b, 12), 1u);   // its relay
    EXPECT_EQ(b[17], 1);             // its second switch flag
    EXPECT_EQ(get_u32(b, 47), 36u);  // the levels block
    AlarmSettings back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back, s);  // the NaN level counts as equal
    EXPECT_EQ(back.entries[2].relayId, 0xFFFFFFFFu);

    back.entries[1].switchFlags[4] = 1;
    EXPECT_NE(back, s);
    EXPECT_FALSE(alarm_entries_equal(back.entries, s.entries));
    back.entries.pop_back();
    EXPECT_FALSE(alarm_entries_equal(back.entries, s.entries));

    const std::vector<std::uint8_t>::size_type capacity = back.entries.capacity();
    back.ClearEntries();
    EXPECT_TRUE(back.entries.empty());
    EXPECT_EQ(back.entries.capacity(), capacity);
}

TEST(AlarmSettings, ShortBlocksKeepDefaults) {
    // A block that ends after the count 2: two default entries, levels 0.
    Bytes b = to_bytes(three());
    b = cut_block(b, 8);
    put_u32(b, 4, 2);
    AlarmSettings s = three();
    ASSERT_TRUE(from_bytes(b, s));
    ASSERT_EQ(s.entries.size(), 2u);
    EXPECT_EQ(s.entries[0], AlarmEntry());
    EXPECT_EQ(s.entries[1], AlarmEntry());
    EXPECT_EQ(s.levels, AlarmLevels());

    // Without even the count: no entries.
    ASSERT_TRUE(from_bytes(cut_block(to_bytes(three()), 4), s));
    EXPECT_TRUE(s.entries.empty());

    // An entry block that ends after its relay: flags keep their defaults.
    Bytes c = to_bytes(three());
    put_u32(c, 8, 8);
    c.erase(c.begin() + 16, c.begin() + 21);
    put_u32(c, 0, 78);
    ASSERT_TRUE(from_bytes(c, s));
    EXPECT_EQ(s.entries[0].relayId, 1u);
    EXPECT_EQ(s.entries[0].switchFlags[1], 0);
    EXPECT_EQ(s.entries[1], three().entries[1]);
}

TEST(AlarmSettings, DamagedCountsAndCutDataFail) {
    struct Case {
        const char* what;
        Bytes bytes;
        Ret code;
    } cases[] = {
        // A count no relay list reaches, in a 12-byte block: fails at once.
        {"huge count", [] {
             Bytes b = cut_block(to_bytes(three()), 12);
             put_u32(b, 4, 0xFFFFFFFFu);
             return b;
         }(), StructSizeError},
        {"count above the ceiling", [] {
             Bytes b = to_bytes(three());
             put_u32(b, 4, AlarmSettings::kMaxEntries + 1);
             return b;
         }(), StructSizeError},
        {"data cut inside an entry", [] {
             Bytes b = to_bytes(three());
             b.resize(30);
             return b;
         }(), StructSizeError},
        {"data cut inside the levels", [] {
             Bytes b = to_bytes(three());
             b.resize(70);
             return b;
         }(), StructSizeError},
    };
    for (const Case& c : cases) {
        AlarmSettings s;
        Ret err = NoError;
        EXPECT_FALSE(from_bytes(c.bytes, s, &err)) << c.what;
        EXPECT_EQ(err, c.code) << c.what;
        EXPECT_LE(s.entries.size(), 3u) << c.what;
    }
    // The ceiling itself still loads, from a block that holds no entry.
    Bytes b = cut_block(to_bytes(three()), 8);
    put_u32(b, 4, AlarmSettings::kMaxEntries);
    AlarmSettings s;
    ASSERT_TRUE(from_bytes(b, s));
    EXPECT_EQ(s.entries.size(), AlarmSettings::kMaxEntries);

    // Nothing is written that could not be read back.
    s.AddEntry(AlarmEntry());
    bool ok = true;
    EXPECT_TRUE(to_bytes(s, &ok).empty());
    EXPECT_FALSE(ok);
}

TEST(AlarmSettings, LevelsAndEntries) {
    AlarmLevels l;
    EXPECT_EQ(l.sizeWord, 40u);
    EXPECT_EQ(AlarmEntry().sizeWord, 16u);
    EXPECT_EQ(to_bytes(l).size(), 36u);
    EXPECT_EQ(to_bytes(AlarmEntry()).size(), 13u);
    EXPECT_FALSE(l.IsUnset());
    l.levels[0] = l.levels[1] = l.levels[2] = DBL_MAX;
    l.levels[3] = 5.0;
    EXPECT_FALSE(l.IsUnset());
    l.levels[3] = DBL_MAX;
    EXPECT_TRUE(l.IsUnset());
    l.levels[3] = HUGE_VAL;
    EXPECT_TRUE(l.IsUnset());

    AlarmLevels a, b;
    a.levels[2] = b.levels[2] = std::nan("");
    EXPECT_EQ(a, b);
    b.levels[2] = 0.0;
    EXPECT_NE(a, b);
    // The size word is no part of the record.
    AlarmEntry x, y;
    y.sizeWord = 0;
    EXPECT_EQ(x, y);
    y.switchFlags[4] = 1;
    EXPECT_NE(x, y);

    // A levels block that ends after two levels keeps the rest at 0.
    AlarmLevels full;
    for (double& v : full.levels) v = 9.0;
    Bytes cut = cut_block(to_bytes(full), 20);
    AlarmLevels back;
    ASSERT_TRUE(from_bytes(cut, back));
    EXPECT_EQ(back.levels[1], 9.0);
    EXPECT_EQ(back.levels[2], 0.0);
}

}  // namespace
}  // namespace k2210
