#include "measure/sources/source_registry.h"

#include <gtest/gtest.h>

TEST(SourceRegistry, EachListedBoardTypeMakesItsKindAndNoOtherTypeMakesAny) {
    BoardEntry entry;
    const struct {
        std::int32_t type;
        const wchar_t* name;  // null: no kind listed
    } cases[] = {
        {BoardEntry::kDemo, L"DEMO"},      {BoardEntry::kMath, L"MATH"},
        {BoardEntry::kRecord, L"Rec"},     {BoardEntry::kWav, L"Wav"},    {BoardEntry::kGenerator, L"GENERATOR"},
        {-1, nullptr},                     {7, nullptr},
    };
    // The sound card: a live kind (its own test).
    EXPECT_NE(find_source_kind(BoardEntry::kSoundCard), nullptr);
    // Hardware boards: a maker that serves networked units only (its own test).
    EXPECT_NE(find_source_kind(BoardEntry::kHardware), nullptr);
    for (const auto& c : cases) {
        const SourceKindMaker make = find_source_kind(c.type);
        if (!c.name) {
            EXPECT_EQ(make, nullptr) << c.type;
            continue;
        }
        ASSERT_NE(make, nullptr) << c.type;
        entry.type = c.type;
        const std::unique_ptr<SignalSource> source = make(SourceRequest{entry});
        ASSERT_NE(source, nullptr) << c.type;
        EXPECT_EQ(source->Facts().name, CString(c.name));
        // Computed kinds and boards without their file: playback without
        // hardware, the base's rates.
        EXPECT_TRUE(source->Facts().playback);
        EXPECT_FALSE(source->Facts().live);
        EXPECT_FALSE(source->Facts().hardware);
        EXPECT_EQ(source->Facts().rate, 32768u);
    }
}
