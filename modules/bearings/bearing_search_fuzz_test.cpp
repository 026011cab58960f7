// A damaged bearing database through everything the search does with it:
// names, sorting, finding, the choice copied into a bearing record and that
// record's defect frequencies. A load that passed gives entries every step
// takes without a crash or undefined arithmetic (the sanitizers watch), and
// the database saves and reloads with the same entries.
#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "core/io/stream.h"
#include "modules/bearings/bearing_database.h"
#include "modules/bearings/bearing_search.h"

namespace {

using k2210::fuzzing::Bytes;

Bytes image_of(BearingDatabase& db) {
    Bytes b;
    k2210::StreamMem m;
    m.AttachVector(&b);
    EXPECT_TRUE(db.WriteToStream(m));
    m.Detach();
    return b;
}

bool load(Bytes bytes, BearingDatabase& db) {
    k2210::StreamMem m;
    m.AttachVector(&bytes);
    const bool ok = db.LoadFromStream(m);
    m.Detach();
    return ok;
}

TEST(BearingSearchFuzz, DamagedDatabasesThroughTheSearch) {
    BearingDatabase seed;
    const wchar_t* names[] = {L"6205", L"NU 2210", L"6206-2RS", L"\u010cSN 1"};
    for (int i = 0; i < 4; ++i) {
        BearingEntry e;
        e.SetType(names[i]);
        e.ident = i + 1;
        e.Nb = 9.0 + i;
        e.Bd = 7.5;
        e.Pd = 39.0;
        e.FTF = 0.4;
        e.flags = static_cast<std::uint8_t>(i % 2);
        seed.Append(e);
    }
    long loaded = 0;
    const long runs = k2210::fuzzing::run_mutations({image_of(seed)}, [&](const Bytes& input) {
        BearingDatabase db;
        if (!load(input, db)) return true;
        ++loaded;
        const std::vector<CString> listed = bearings::search_names(db);
        EXPECT_EQ(listed.size(), db.entries.size());
        for (const CString& name : listed) {
            k2210::BearingGeometry g;
            bearings::select_by_name(db, name.GetString(), g);
            (void)g.InnerRaceFactor();
            (void)g.OuterRaceFactor();
            (void)g.RollingElementFactor();
            (void)g.CageFactor();
        }
        db.SortByName();
        for (const BearingEntry& e : db.entries) EXPECT_NE(db.FindByName(e.type), nullptr);
        BearingDatabase again;
        EXPECT_TRUE(load(image_of(db), again));
        EXPECT_EQ(again.entries.size(), db.entries.size());
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
    EXPECT_GT(loaded, 0);
}

}  // namespace
