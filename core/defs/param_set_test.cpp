#include "core/defs/param_set.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/defs/definition_builders.h"
#include "core/params/channel_params.h"
#include "core/params/line_params.h"
#include "core/params/order_params.h"

namespace k2210 {
namespace {

using Conditions = DataCellTypeParam::ParamsConditions;

template <class P>
std::shared_ptr<P> find(const ParamList& set) {
    for (const ParamPtr& p : set)
        if (auto typed = std::dynamic_pointer_cast<P>(p)) return typed;
    return nullptr;
}

bool same_bytes(const DataCellTypeParam& a, const DataCellTypeParam& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(DefinitionParamSet, CheckParamsGivesOneMessageAndLeavesTheDefinition) {
    Conditions conditions;
    DataCellTypeParam spec = make_spectrum_definition(1600, 1600.0f);
    spec.params.spec.lines = 1000;
    const DataCellTypeParam before = spec;
    std::vector<CString> messages;
    EXPECT_FALSE(spec.CheckParams(conditions, &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CString(L"Lines: invalid value"));
    EXPECT_TRUE(same_bytes(spec, before));

    std::vector<CString> inPlace;
    EXPECT_FALSE(spec.CheckParamsInPlace(conditions, &inPlace));
    EXPECT_EQ(inPlace, messages);
    EXPECT_FALSE(spec.CheckParams(conditions, nullptr));

    spec.params.spec.lines = 1600;
    messages.clear();
    EXPECT_TRUE(spec.CheckParams(conditions, &messages));
    EXPECT_TRUE(messages.empty());
}

TEST(DefinitionParamSet, ChannelsOfASetFollowTheConditions) {
    Conditions conditions;
    Sensor sensors[8];
    for (const Sensor& s : sensors) conditions.ac_sensors.push_back(&s);
    conditions.paired_channels = 1;
    DataCellTypeParam orbit = make_definition(3);
    orbit.params.orbit.channel = 5;
    orbit.params.orbit.channel2 = 1;  // not on the board of channel A
    std::vector<CString> messages;
    EXPECT_FALSE(orbit.CheckParams(conditions, &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CString(L"Channel B: must be greater or equal to 5"));

    ParamList set = build_param_set(orbit, conditions);
    auto second = std::dynamic_pointer_cast<ParamDstChannel>(set.at(1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->channelKind, 2);
    EXPECT_EQ(second->maxIndex, 7);
    EXPECT_TRUE(second->partner);

    DataCellTypeParam spec = make_spectrum_definition(1600, 1600.0f, 9);
    EXPECT_FALSE(spec.CheckParams(conditions, &messages));
    EXPECT_EQ(messages.back(), CString(L"Channel: must be less or equal to 8"));
}

TEST(DefinitionParamSet, OrderSpectrumCouplingInsideTheSet) {
    Conditions conditions;
    DataCellTypeParam ord = make_definition(29);
    ord.params.ord_spec.lines = 400;
    ord.params.ord_spec.orders_max = 50.0f;
    ParamList set = build_param_set(ord, conditions);
    auto orders = find<ParamDstNumOrders>(set);
    ASSERT_TRUE(orders);
    orders->Set(200.0f);
    EXPECT_EQ(ord.params.ord_spec.lines, 800u);
}

TEST(DefinitionParamSet, ManualEntryRebuildsAndValidates) {
    Conditions conditions;
    DataCellTypeParam value = make_overall_definition(0);
    value.subtype = kSubtypeManualEntry;
    ParamList set = build_param_set(value, conditions);
    ASSERT_EQ(set.size(), 2u);  // the switch and the unit, nothing else
    value.params.stat.avgnum = 20000000;  // out of range, corrected once measured
    EXPECT_THROW(set[0]->SetFromKey(L"0"), Exceptions::InvalidText);  // not a text the switch reads
    EXPECT_EQ(value.subtype, kSubtypeManualEntry);
    auto entry = std::dynamic_pointer_cast<ParamDstTemplate<std::int32_t>>(set[0]);
    ASSERT_TRUE(entry);
    entry->Set(0);  // measured again: the new set corrects its values
    EXPECT_EQ(value.subtype, 0);
    EXPECT_EQ(value.params.stat.avgnum, 1u);
    EXPECT_GT(build_param_set(value, conditions).size(), 2u);
}

TEST(DefinitionParamSet, RecordingSetupNeedsAnInput) {
    Conditions conditions;
    RecordParams record;
    std::memset(record.format.acChannels, 0, sizeof record.format.acChannels);
    std::memset(record.format.dcChannels, 0, sizeof record.format.dcChannels);
    record.format.extraChannel = 0;
    std::vector<CString> messages;
    EXPECT_FALSE(check_recording_setup_params(record, conditions, true, &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CString(L"All Channels Off"));
    EXPECT_TRUE(check_recording_setup_params(record, conditions, false, nullptr));
    record.format.dcChannels[2] = 1;
    EXPECT_TRUE(check_recording_setup_params(record, conditions, true, &messages));
}

// Building and dropping coupled sets leaks nothing (the sanitizer build
// fails on a leak) and leaves no hook behind.
TEST(DefinitionParamSet, BuildingAndDroppingCoupledSetsLeaksNothing) {
    Conditions conditions;
    Sensor sensors[8];
    for (const Sensor& s : sensors) conditions.ac_sensors.push_back(&s);
    DataCellTypeParam orbit = make_definition(3);
    DataCellTypeParam ord = make_definition(29);
    DataCellTypeParam aps = make_definition(10);
    DataCellTypeParam orders = make_definition(9);
    std::weak_ptr<Param> last;
    for (int i = 0; i < 10000; ++i) {
        for (DataCellTypeParam* d : {&orbit, &ord, &aps, &orders}) {
            ParamList set = build_param_set(*d, conditions);
            ASSERT_FALSE(set.empty());
            last = set.back();
        }
        ASSERT_TRUE(last.expired());
    }
    ParamList set = build_param_set(orbit, conditions);
    std::weak_ptr<Param> first = set.front();
    set.clear();
    EXPECT_TRUE(first.expired());
}

}  // namespace
}  // namespace k2210
