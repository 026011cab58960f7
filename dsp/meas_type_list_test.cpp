#include "dsp/meas_type_list.h"

#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "core/io/stream.h"

using namespace k2210;

namespace {

std::vector<std::uint8_t> saved(const MeasTypeList& list) {
    std::vector<std::uint8_t> v;
    StreamMem s;
    s.AttachVector(&v);
    EXPECT_TRUE(list.Save(s));
    return v;
}

}  // namespace

TEST(MeasTypeList, DefaultsSaveLoadSaveIdentical) {
    MeasTypeList list;
    list.Reset();
    ASSERT_EQ(list.Entries().size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(list.Entries()[i].definition.subtype, static_cast<std::int32_t>(i + 1));
        EXPECT_TRUE(list.Entries()[i].IsBuiltIn());
    }
    EXPECT_EQ(list.Entries()[0].name, "SPEED");
    EXPECT_EQ(list.Entries()[0].definition.params.speed_dc.unit, units::Hz);
    EXPECT_EQ(list.Entries()[1].definition.params.stat.samples, 4096u);
    EXPECT_EQ(list.Entries()[10].definition.params.time.samples, 32768u);
    EXPECT_EQ(list.Entries()[14].definition.params.spec.avgnum, 16u);

    MeasTypeEntry own;
    own.tag = 9;
    own.name = "Mine";
    own.definition = list.Entries()[13].definition;
    own.definition.subtype = 0;
    list.Insert(own, 100);
    const std::vector<std::uint8_t> first = saved(list);
    ASSERT_GE(first.size(), 4u);
    EXPECT_EQ(first[0], 4);  // the empty opening block

    MeasTypeList back;
    std::vector<std::uint8_t> copy = first;
    StreamMem s;
    s.AttachVector(&copy);
    ASSERT_TRUE(back.Load(s));
    ASSERT_EQ(back.Entries().size(), 16u);
    EXPECT_EQ(back.Entries()[15].name, "Mine");
    EXPECT_EQ(back.Entries()[15].tag, 0);  // tags are not stored
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_TRUE(back.Entries()[i].definition.IsSameMeasurement(list.Entries()[i].definition)) << i;
    EXPECT_EQ(saved(back), first);

    // A cut file keeps the entries before the damage.
    std::vector<std::uint8_t> cut(first.begin(), first.begin() + static_cast<long>(first.size() / 2));
    StreamMem c;
    c.AttachVector(&cut);
    MeasTypeList partial;
    EXPECT_FALSE(partial.Load(c));
    EXPECT_GT(partial.Entries().size(), 0u);
    EXPECT_LT(partial.Entries().size(), 16u);

    fuzzing::run_mutations({first}, [](const fuzzing::Bytes& input) {
        fuzzing::Bytes b = input;
        StreamMem m;
        m.AttachVector(&b);
        MeasTypeList l;
        l.Load(m);
        return true;
    });
}

TEST(MeasTypeList, EditAndMakeDefinition) {
    MeasTypeList list;
    list.Reset();
    list.Erase(0);
    EXPECT_EQ(list.Entries()[0].name, "ISO RMS");
    list.Erase(99);
    EXPECT_EQ(list.Entries().size(), 14u);

    const std::vector<MeasTypeEntry> d = MeasTypeList::MakeDefaults();
    EXPECT_EQ(*d[0].MakeDefinition(units::RPM, false).GetUnit(), units::RPM);
    EXPECT_EQ(*d[1].MakeDefinition(units::RPM, true).GetUnit(), units::Ips);
    EXPECT_EQ(*d[1].MakeDefinition(units::RPM, false).GetUnit(), units::MmPerS);
    MeasTypeEntry own = d[1];
    own.definition.subtype = 0;
    EXPECT_EQ(*own.MakeDefinition(units::RPM, true).GetUnit(), units::MmPerS);
}
