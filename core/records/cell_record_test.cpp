#include "core/records/cell_record.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/records/record_test_util.h"

namespace k2210 {
namespace {

using namespace record_testing;

TEST(CellRecord, RootAndMachineSizes) {
    CellRecord root;
    root.id = 7;
    root.SetName("project", 0);
    Bytes b = to_bytes(root);
    ASSERT_EQ(b.size(), 91u);
    EXPECT_EQ(get_u32(b, 0), 91u);
    CellRecord back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back, root);

    CellRecord machine;
    machine.payload.kind = Machine;
    machine.payload.machine.classByte = 0x43;
    machine.payload.machine.extraByte = 9;
    b = to_bytes(machine);
    ASSERT_EQ(b.size(), 92u);
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back.payload.machine.classByte, 0x43);
    EXPECT_EQ(back.payload.machine.extraByte, 0);
    EXPECT_EQ(back, machine);
}

TEST(CellRecord, PlaceAndMeasurementCellsRoundTrip) {
    CellRecord place;
    MakeDefaultPlaceCell(place);
    place.id = 3;
    place.parentId = 2;
    place.tagA = -1;
    place.cellId = 40;
    place.tagB = 5;
    place.nameCodePage = 65001;
    place.payload.place.SetGroupCount(2);
    place.payload.place.GetSensor(6)->sensitivity = 3.0f;
    place.hasReferences = true;
    ReferenceEntry relay;
    relay.relayId = 2;
    relay.switchFlags[0] = relay.switchFlags[1] = relay.switchFlags[4] = 1;
    place.references.entries.push_back(relay);
    Bytes b = to_bytes(place);
    EXPECT_EQ(b.size(), place.GetStoredSize());
    CellRecord back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back, place);
    EXPECT_EQ(back.payload.place.GetSensor(6)->sensitivity, 3.0f);

    CellRecord meas;
    MakeDefaultMeasCell(meas);
    meas.payload.measurement.hasOption = true;
    meas.payload.measurement.settingE = 8;
    b = to_bytes(meas);
    EXPECT_EQ(b.size(), meas.GetStoredSize());
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back, meas);
    EXPECT_EQ(back.payload.measurement.settingE, 8u);
}

TEST(CellRecord, BlockEndingAfterTheNameKeepsDefaults) {
    CellRecord c;
    c.id = 9;
    c.SetName("motor", 0);
    c.parentId = 4;
    c.tagA = 2;
    c.payload.kind = Machine;
    c.hasReferences = true;
    Bytes b = cut_block(to_bytes(c), 58);
    CellRecord back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back.id, 9u);
    EXPECT_STREQ(back.name, "motor");
    EXPECT_EQ(back.parentId, 0u);
    EXPECT_EQ(back.tagA, 0);
    EXPECT_EQ(back.GetKind(), Root);
    EXPECT_FALSE(back.hasReferences);
}

TEST(CellRecord, UnknownKindFailsBothWays) {
    CellRecord c;
    c.payload.kind = 7;
    Bytes out;
    StreamMem s;
    s.AttachVector(&out);
    EXPECT_FALSE(c.Write(s));
    EXPECT_EQ(s.error, UnknownLevel);
    EXPECT_EQ(out.size(), 4u + 4 + 50 + 16 + 4 + 4);  // header fields, payload length and kind
    s.Detach();

    CellRecord root;
    Bytes b = to_bytes(root);
    put_u32(b, 78, 7);  // the payload's kind
    CellRecord back;
    Ret err = NoError;
    EXPECT_FALSE(from_bytes(b, back, &err));
    EXPECT_EQ(err, UnknownLevel);
}

TEST(CellRecord, EqualityFollowsTheKind) {
    CellRecord a, b;
    a.payload.kind = b.payload.kind = Machine;
    b.payload.measurement.settingA = 5;
    b.payload.place.placeValue = 1.0;
    b.owner = &a;
    b.runtimeWord = 3;
    EXPECT_EQ(a, b);
    a.payload.kind = b.payload.kind = Measurement;
    EXPECT_NE(a, b);
    b = a;
    b.hasReferences = true;
    EXPECT_NE(a, b);
    a.hasReferences = true;
    a.references.levels.levels[0] = 1.0;
    EXPECT_NE(a, b);
}

TEST(CellRecord, NamesAreBounded) {
    CellRecord c;
    const std::string sixty(60, 'n');
    c.SetName(sixty.c_str(), 1250);
    EXPECT_EQ(std::strlen(c.name), 49u);
    EXPECT_EQ(c.nameCodePage, 1250u);

    // A foreign block with no terminator in the 50 name bytes.
    Bytes b = to_bytes(c);
    std::memset(b.data() + 8, 'x', 50);
    CellRecord back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(std::strlen(back.name), 49u);
}

TEST(CellRecord, CutFileFails) {
    CellRecord c;
    MakeDefaultMeasCell(c);
    Bytes b = to_bytes(c);
    for (std::size_t keep : {std::size_t{30}, std::size_t{85}, b.size() - 1}) {
        CellRecord back;
        Ret err = NoError;
        EXPECT_FALSE(from_bytes(Bytes(b.begin(), b.begin() + static_cast<long>(keep)), back, &err)) << keep;
        EXPECT_EQ(err, StructSizeError) << keep;
    }
}

}  // namespace
}  // namespace k2210
