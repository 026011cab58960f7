#include "core/records/meas_place_record.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/records/record_test_util.h"
#include "core/records/reference_list.h"

namespace k2210 {
namespace {

using namespace record_testing;

std::uint32_t sensor_bytes() {
    std::uint32_t n = 0;
    for (int i = 0; i < kPlaceChannels; ++i)
        n += MeasPlaceRecord::Default().sensors[i].GetStoredSize() + MeasPlaceRecord::Default().dcSensors[i].GetStoredSize();
    return n;
}

// A place of three records with something different in every one.
MeasPlaceRecord three_groups() {
    MeasPlaceRecord p;
    p.SetGroupCount(3);
    int c = 0;
    for (MeasPlaceRecord* g : p.GetGroups()) {
        for (int i = 0; i < kPlaceChannels; ++i, ++c) {
            g->sensors[i].sensitivity = 10.0f + c;
            g->dcSensors[i].offset = static_cast<float>(c);
            g->channelFlags[i].flagB = static_cast<std::uint8_t>(c);
        }
        g->bearings[1].source = BearingByGeometry;
        g->bearings[1].data.Nb = 7 + c;
    }
    p.trigger.pretrig = -100;
    p.placeValue = std::nan("");
    p.diameter = UnitValue(0.25, units::M);
    auto src = std::make_unique<SpeedSourceSpectrumParam>();
    src->channel = 2;
    p.speedSource = std::move(src);
    p.GetGroup(2)->speedSource = std::make_unique<SpeedSourceTachoParam>();
    return p;
}

TEST(MeasPlaceRecord, DefaultSizeAndCounts) {
    MeasPlaceRecord p;
    const std::uint32_t expected = 125 + sensor_bytes() + 32 + 4 * 86 + 4 + 48;
    EXPECT_EQ(p.GetStoredSize(), expected);
    p.sensorCount = 2;
    p.tachoCount = 0;
    bool ok = false;
    Bytes b = to_bytes(p, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(b.size(), expected);
    EXPECT_EQ(get_u32(b, 4), 4u);
    EXPECT_EQ(get_u32(b, b.size() - 4), 0u);  // no chain
    MeasPlaceRecord back;
    back.SetGroupCount(2);
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back.sensorCount, 4u);
    EXPECT_EQ(back.GetGroupCount(), 1);
    EXPECT_EQ(back, MeasPlaceRecord::Default());
}

TEST(MeasPlaceRecord, ChainOfThreeRoundTrips) {
    const MeasPlaceRecord p = three_groups();
    Bytes b = to_bytes(p);
    ASSERT_EQ(b.size(), p.GetStoredSize());
    MeasPlaceRecord back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back.GetGroupCount(), 3);
    EXPECT_EQ(back, p);
    ASSERT_NE(back.GetSensor(5), nullptr);
    EXPECT_EQ(back.GetSensor(5), &back.GetGroup(1)->sensors[1]);
    EXPECT_EQ(back.GetSensor(5)->sensitivity, 15.0f);
    EXPECT_EQ(back.GetDcSensor(11)->offset, 11.0f);
    EXPECT_EQ(back.GetSensor(12), nullptr);
    EXPECT_EQ(back.GetSensor(-1), nullptr);

    back.GetGroup(2)->channelFlags[3].flagA = 1;  // differs in the last record only
    EXPECT_NE(back, p);
    MeasPlaceRecord copy = p;
    EXPECT_EQ(copy, p);
    copy.GetGroup(2)->speedSource.reset();
    EXPECT_NE(copy, p);
    MeasPlaceRecord alone;
    EXPECT_EQ(alone.GetSensor(5), nullptr);
}

TEST(MeasPlaceRecord, EngineDefaultTimeoutReachesReaders) {
    MeasPlaceRecord::SetDefaultWaitTrigTimeout(10);
    MeasPlaceRecord p;
    Bytes b = cut_block(to_bytes(p), 8);  // only the sensor count
    MeasPlaceRecord back;
    const bool ok = from_bytes(b, back);
    MeasPlaceRecord::SetDefaultWaitTrigTimeout(0);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back.waitTrigTimeout, 10u);
}

TEST(MeasPlaceRecord, EqualityIgnoresExtrasAndCounts) {
    MeasPlaceRecord a, b;
    b.trigger.extraFloat = 9.0f;
    b.trigger.extraInt = 9;
    b.sensorCount = 1;
    b.runtimeWord = 5;
    EXPECT_EQ(a, b);
    b.trigger.negAveraging = 1;
    EXPECT_NE(a, b);
}

TEST(MeasPlaceRecord, GroupsAndChannelSetup) {
    MeasPlaceRecord p = three_groups();
    MeasPlaceRecord* second = p.GetGroup(1);
    p.SetGroupCount(1);
    EXPECT_EQ(p.GetGroupCount(), 1);
    EXPECT_EQ(p.trigger.pretrig, -100);
    p.SetGroupCount(3);
    EXPECT_EQ(p.GetGroupCount(), 3);
    EXPECT_EQ(p.GetGroup(2)->sensors[0], MeasPlaceRecord::Default().sensors[0]);
    (void)second;

    EXPECT_EQ(MeasPlaceRecord::SplitChannel(9), std::make_pair(2, 1));

    std::vector<MeasPlaceRecord> groups(2);
    groups[1].placeValue = 4.0;
    groups[1].SetGroupCount(2);  // a group's own chain is not taken
    p.AssignGroups(groups);
    EXPECT_EQ(p.GetGroupCount(), 2);
    EXPECT_EQ(p.GetGroup(1)->placeValue, 4.0);

    const MeasPlaceRecord src = three_groups();
    MeasPlaceRecord dst;
    dst.mpxInterval = 77;
    dst.diameter = UnitValue(1.0, units::Mm);
    dst.AssignChannelSetup(src);
    EXPECT_EQ(dst.GetGroupCount(), 3);
    EXPECT_EQ(dst.sensors[2], src.sensors[2]);
    EXPECT_EQ(dst.trigger, src.trigger);
    EXPECT_EQ(dst.mpxInterval, 77u);
    EXPECT_EQ(dst.diameter, UnitValue(1.0, units::Mm));
    EXPECT_EQ(dst.speedSource, nullptr);

    // Taking the setup of a record of one's own chain.
    MeasPlaceRecord self = three_groups();
    self.AssignChannelSetup(*self.GetGroup(1));
    EXPECT_EQ(self.GetGroupCount(), 2);
    EXPECT_EQ(self.sensors[0].sensitivity, 14.0f);
}

TEST(MeasPlaceRecord, DamagedChainsFail) {
    Bytes b = to_bytes(three_groups());
    // The head alone: the default size with a 36-byte spectrum source for the empty block, less the word.
    const std::size_t headFields = MeasPlaceRecord::Default().GetStoredSize() - 4 + 36 - 4;
    // The head's has-next word sits right before the second record.
    ASSERT_EQ(get_u32(b, headFields), 1u);
    Bytes many = b;
    put_u32(many, headFields, 0xFFFFFFF0u);
    MeasPlaceRecord back;
    Ret err = NoError;
    EXPECT_FALSE(from_bytes(many, back, &err));
    EXPECT_EQ(err, StructSizeError);

    Bytes cut(b.begin(), b.begin() + static_cast<long>(b.size() - 10));
    err = NoError;
    EXPECT_FALSE(from_bytes(cut, back, &err));
    EXPECT_EQ(err, StructSizeError);
}

TEST(MeasPlaceRecord, TooDeepChainIsRefused) {
    MeasPlaceRecord deep;
    deep.SetGroupCount(kMaxPlaceGroups);
    bool ok = false;
    Bytes b = to_bytes(deep, &ok);
    ASSERT_TRUE(ok);
    MeasPlaceRecord back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back.GetGroupCount(), kMaxPlaceGroups);

    // One record more is neither written nor read.
    deep.SetGroupCount(kMaxPlaceGroups + 1);
    Ret err = NoError;
    Bytes out;
    {
        StreamMem s;
        s.AttachVector(&out);
        EXPECT_FALSE(deep.Write(s));
        err = s.error;
    }
    EXPECT_EQ(err, BadArg);
    const std::uint32_t one = MeasPlaceRecord::Default().GetStoredSize();
    Bytes longer = b;
    put_u32(longer, longer.size() - 4, 1);  // the innermost record gets a next one
    Bytes extra = to_bytes(MeasPlaceRecord{});
    longer.insert(longer.end(), extra.begin(), extra.end());
    for (int i = 0; i < kMaxPlaceGroups; ++i) put_u32(longer, i * one, get_u32(longer, i * one) + one);
    err = NoError;
    EXPECT_FALSE(from_bytes(longer, back, &err));
    EXPECT_EQ(err, CorruptedData);
}

TEST(ReferenceList, RoundTripAndSize) {
    ReferenceList list;
    EXPECT_EQ(to_bytes(list).size(), 44u);
    ReferenceEntry first, second;
    first.relayId = 3;
    first.switchFlags[0] = first.switchFlags[2] = first.switchFlags[4] = 1;
    second.relayId = 0xFFFFFFFFu;
    second.switchFlags[1] = second.switchFlags[3] = 1;
    list.entries.push_back(first);
    list.entries.push_back(second);
    list.levels.levels[1] = std::nan("");
    list.levels.levels[3] = 1.7976931348623157e308;
    Bytes b = to_bytes(list);
    ASSERT_EQ(b.size(), 44u + 26u);
    ReferenceList back;
    ASSERT_TRUE(from_bytes(b, back));
    EXPECT_EQ(back, list);
    back.entries[1].switchFlags[4] = 1;
    EXPECT_NE(back, list);

    put_u32(b, 4, 100000);  // more entries than the block holds
    Ret err = NoError;
    EXPECT_FALSE(from_bytes(b, back, &err));
    EXPECT_EQ(err, StructSizeError);
}

}  // namespace
}  // namespace k2210
