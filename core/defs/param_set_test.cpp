#include "core/defs/param_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <typeindex>

#include "core/defs/data_type_param.h"
#include "core/params/alarm_limit_params.h"
#include "core/params/averaging_window_params.h"
#include "core/params/band_edge_params.h"
#include "core/params/component_params.h"
#include "core/params/manual_entry_param.h"
#include "core/params/octave_params.h"
#include "core/params/recorder_params.h"
#include "core/params/sample_rate_params.h"
#include "core/params/spectrum_flag_params.h"
#include "core/params/time_count_params.h"
#include "core/params/unit_params.h"
#include "host/codepage.h"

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
    auto second = std::dynamic_pointer_cast<ParamDstChannel>(set.at(2));  // after the type and channel A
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
    ASSERT_EQ(set.size(), 3u);  // the type, the switch and the unit, nothing else
    value.params.stat.avgnum = 20000000;  // out of range, corrected once measured
    EXPECT_THROW(set[1]->SetFromKey(L"0"), Exceptions::InvalidText);  // not a text the switch reads
    EXPECT_EQ(value.subtype, kSubtypeManualEntry);
    auto entry = std::dynamic_pointer_cast<ParamDstTemplate<std::int32_t>>(set[1]);
    ASSERT_TRUE(entry);
    entry->Set(0);  // measured again: the new set corrects its values
    EXPECT_EQ(value.subtype, 0);
    EXPECT_EQ(value.params.stat.avgnum, 1u);
    EXPECT_GT(build_param_set(value, conditions).size(), 3u);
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

    // On a copy: a correction of the check never reaches the caller's block.
    record.tacho.startOfRecord = 7;
    messages.clear();
    EXPECT_FALSE(check_recording_setup_copy(record, conditions, false, &messages));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(record.tacho.startOfRecord, 7);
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

namespace k2210 {
namespace {

using Row = std::pair<std::type_index, std::wstring>;

std::vector<Row> rows(const ParamList& set) {
    std::vector<Row> out;
    for (const ParamPtr& p : set) out.emplace_back(typeid(*p), p->GetKey().str());
    return out;
}

std::string show(const std::vector<Row>& table) {
    std::string s;
    for (const Row& r : table) s += std::string(r.first.name()) + " '" + host::to_utf8(r.second) + "'\n";
    return s;
}

template <class P>
Row row(const wchar_t* key) {
    return {typeid(P), key};
}

struct FilledConditions {
    std::shared_ptr<Conditions> conditions = std::make_shared<Conditions>();
    Sensor ac[8];
    DcSensor dc[8];
    TachoSensor speed[2];
    bool allChannels = false;

    FilledConditions() {
        Conditions& c = *conditions;
        for (const Sensor& s : ac) c.ac_sensors.push_back(&s);
        for (const DcSensor& s : dc) c.dc_inputs.push_back(&s);
        for (const TachoSensor& s : speed) c.board_speeds.push_back(&s);
        c.mode = 4;
        c.board_count = 2;
        c.all_channels_target = &allChannels;
    }
};

TEST(DefinitionParamSetLists, SpectraFullAndZoomed) {
    auto conditions = std::make_shared<Conditions>();
    conditions->mode = 4;
    DataCellTypeParam full = make_definition(4);
    full.params.spec.full = true;
    full.params.spec.fs = 4096.0f;
    const std::vector<Row> fullRows{
        row<ParamDstDataType>(L"Type"),        row<ParamDstChannel>(L"channel_1"),
        row<ParamDstWindow>(L"Window"),        row<ParamDstChannel>(L"channel_2"),
        row<ParamDstWindow>(L"Window"),        row<ParamDstUnit>(L"unit"),
        row<ParamDstHighpass>(L"Band fmin [???]"), row<ParamDstRangeTolerateUser>(L"range[Hz]"),
        row<ParamDstFs>(L"Sampling Freq [???]"), row<ParamDstLines>(L"Lines"),
        row<ParamDstSpecAvgEx>(L"Averaging"),  row<ParamDstNumAvg>(L"Avg"),
        row<ParamDstOverlap>(L"Overlap"),      row<ParamDstFullSpectrum>(L"Full Spectrum")};
    const ParamList fullSet = full.BuildParamSet(conditions, true);
    EXPECT_EQ(rows(fullSet), fullRows) << show(rows(fullSet));
    // A full spectrum (and a full order spectrum) averages like any other,
    // so its number of averages stays shown while the switch is on.
    DataCellTypeParam fullOrders = make_definition(29);
    fullOrders.params.ord_spec.full = true;
    for (const ParamList& set : {fullSet, fullOrders.BuildParamSet(conditions, true)}) {
        for (const ParamPtr& p : set) {
            if (typeid(*p) == typeid(ParamDstNumAvg)) {
                EXPECT_TRUE(p->IsActive());
            }
        }
    }

    DataCellTypeParam zoom = make_definition(4);
    zoom.params.spec.truezoom = true;
    zoom.params.spec.fs = 4096.0f;  // no rate parameter for a zoom, whatever it holds
    const std::vector<Row> zoomRows{
        row<ParamDstDataType>(L"Type"),          row<ParamDstChannel>(L"channel"),
        row<ParamDstWindow>(L"Window"),          row<ParamDstUnit>(L"unit"),
        row<ParamDstZoomSpectrum>(L"Zoom Spectrum"), row<ParamDstCenterFreq>(L"Center Freq [???]"),
        row<ParamDstRange>(L"range[Hz]"),        row<ParamDstLines>(L"Lines"),
        row<ParamDstSpecAvgEx>(L"Averaging"),    row<ParamDstNumAvg>(L"Avg"),
        row<ParamDstOverlap>(L"Overlap"),        row<ParamDstFullSpectrum>(L"Full Spectrum")};
    const ParamList zoomSet = zoom.BuildParamSet(conditions, true);
    EXPECT_EQ(rows(zoomSet), zoomRows) << show(rows(zoomSet));

    // A plain spectrum lists its rate only when one is set.
    DataCellTypeParam plain = make_definition(4);
    plain.params.spec.fs = 0.0f;
    for (const Row& r : rows(plain.BuildParamSet(conditions, true))) EXPECT_NE(r.first, std::type_index(typeid(ParamDstFs)));
}

TEST(DefinitionParamSetLists, DensityOverDcMcsaAndHiddenFrfChannels) {
    FilledConditions filled;
    DataCellTypeParam density = make_definition(34, 15);
    const std::vector<Row> densityRows{
        row<ParamDstDataType>(L"Type"),         row<ParamDstAllChannels>(L"All Channels"),
        row<ParamDstDurationSeconds>(L"Duration [hh:mm]"), row<ParamDstDensityInterval>(L"Interval"),
        row<ParamDstBandsPerInterval>(L"Bands per Octave"), row<ParamDstDataType>(L"Subtype"),
        row<ParamDstAllChannels>(L"All Channels"), row<ParamDstManualEntry>(L"Manual Entry"),
        row<ParamDstChannel>(L"channel"),       row<ParamDstUnit>(L"unit"),
        row<ParamDstStatAvg>(L"Averaging"),     row<ParamDstNumAvg>(L"Avg")};
    const ParamList densitySet = density.BuildParamSet(filled.conditions, true);
    EXPECT_EQ(rows(densitySet), densityRows) << show(rows(densitySet));
    auto base = std::dynamic_pointer_cast<ParamDstDataType>(densitySet[5]);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->mode, 5);

    DataCellTypeParam mcsa = make_definition(32);
    const std::vector<Row> mcsaRows{row<ParamDstDataType>(L"Type")};
    EXPECT_EQ(rows(mcsa.BuildParamSet(filled.conditions, true)), mcsaRows);

    filled.conditions->hide_channels = true;
    DataCellTypeParam frf = make_definition(11);
    const std::vector<Row> frfRows{row<ParamDstDataType>(L"Type"), row<ParamDstFrespResult>(L"Result Type"),
                                   row<ParamDstRange>(L"range[Hz]"), row<ParamDstLines>(L"Lines"),
                                   row<ParamDstNumAvg>(L"Avg"), row<ParamDstOverlap>(L"Overlap")};
    const ParamList frfSet = frf.BuildParamSet(filled.conditions, true);
    EXPECT_EQ(rows(frfSet), frfRows) << show(rows(frfSet));

    // A hidden type parameter hides only the main one.
    filled.conditions->type_fixed = 1;
    const ParamList hidden = density.BuildParamSet(filled.conditions, true);
    ASSERT_FALSE(hidden.empty());
    EXPECT_EQ(std::type_index(typeid(*hidden[0])), std::type_index(typeid(ParamDstDurationSeconds)));
    EXPECT_EQ(rows(hidden)[3], row<ParamDstDataType>(L"Subtype"));
}

TEST(DefinitionParamSetLists, RecordsWithAndWithoutTrigger) {
    FilledConditions filled;
    DataCellTypeParam record = make_definition(25);
    record.params.record.tacho.startOfRecord = 0;
    std::vector<std::type_index> expected{typeid(ParamDstDataType), typeid(ParamDstFsRecord), typeid(ParamDstGroup)};
    for (int i = 0; i < 9; ++i) expected.push_back(typeid(ParamDstRecordChannel));  // 4 AC, 4 DC, the tacho
    expected.push_back(typeid(ParamDstRecordLength));
    expected.push_back(typeid(ParamDstStartOfRec));
    std::vector<std::type_index> triggered = expected;
    expected.push_back(typeid(ParamDstPretrig));
    triggered.push_back(typeid(ParamDstChannel));
    triggered.push_back(typeid(ParamDstTrigLevel));
    triggered.push_back(typeid(ParamDstPretrig));
    auto types = [](const ParamList& set) {
        std::vector<std::type_index> out;
        for (const ParamPtr& p : set) out.emplace_back(typeid(*p));
        return out;
    };
    EXPECT_EQ(types(record.BuildParamSet(filled.conditions, true)), expected);
    record.params.record.tacho.startOfRecord = 2;
    const ParamList set = record.BuildParamSet(filled.conditions, true);
    EXPECT_EQ(types(set), triggered);
    auto trigger = std::dynamic_pointer_cast<ParamDstChannel>(set[set.size() - 3]);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->channelKind, 5);
    EXPECT_EQ(trigger->maxIndex, 3);
    EXPECT_FALSE(trigger->allChannels);
    EXPECT_TRUE(trigger->group);

    // The record hook judges the recording as it was when the list was built.
    int calls = 0;
    std::uint32_t rateSeen = 0;
    filled.conditions->record_hook = [&](const raw::RecordFormat& format, const raw::RecordSettings&,
                                         std::uint64_t& bytes, std::int64_t& time) {
        ++calls;
        rateSeen = format.rate;
        bytes = 2000000;
        time = 0;
    };
    record.params.record.format.rate = 32768;
    const ParamList hooked = record.BuildParamSet(filled.conditions, true);
    record.params.record.format.rate = 65536;
    for (const ParamPtr& p : hooked) {
        if (typeid(*p) == typeid(ParamDstRecordLength)) {
            EXPECT_NE(p->GetDescription().str().find(L"2 MB"), std::wstring::npos) << p->GetDescription().str();
        }
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(rateSeen, 32768u);
}

TEST(DefinitionParamSetLists, EveryCodeBuildsUnderEmptyAndFilledConditions) {
    FilledConditions filled;
    auto empty = std::make_shared<Conditions>();
    for (std::int32_t code = 0; code <= 60; ++code) {
        for (const auto& c : {empty, filled.conditions}) {
            DataCellTypeParam d = make_definition(code == 0 ? 1 : code);
            d.type = code;
            const DataCellTypeParam before = d;
            const ParamList set = d.BuildParamSet(c, true);
            EXPECT_TRUE(same_bytes(d, before)) << code;  // building changes nothing
            for (const ParamPtr& p : set) {
                EXPECT_NO_THROW(p->GetName()) << code;
                EXPECT_NO_THROW(p->GetValueText()) << code;
                EXPECT_NO_THROW(p->GetSubParams()) << code;
                p->Validate();
            }
        }
    }
}

TEST(DefinitionParamSetLists, OctaveAmpPhaseAndTalonChoices) {
    FilledConditions filled;
    DataCellTypeParam octave = make_definition(19);
    octave.params.octave.octrange = 3;
    auto has = [](const ParamList& set, const std::type_info& type) {
        for (const ParamPtr& p : set)
            if (typeid(*p) == type) return true;
        return false;
    };
    EXPECT_FALSE(has(octave.BuildParamSet(filled.conditions, true), typeid(ParamDstOctWeighting)));
    octave.params.octave.octrange = 0;
    EXPECT_TRUE(has(octave.BuildParamSet(filled.conditions, true), typeid(ParamDstOctWeighting)));

    // A time signal counting triggers takes no averages.
    DataCellTypeParam time = make_definition(2);
    for (bool trigger : {true, false}) {
        time.params.time.trigger = trigger;
        for (const ParamPtr& p : time.BuildParamSet(filled.conditions, true)) {
            if (typeid(*p) == typeid(ParamDstNumAvg)) {
                EXPECT_EQ(p->IsActive(), !trigger);
            }
        }
    }

    DataCellTypeParam aps = make_definition(10);
    aps.params.aps.frequency = 50.0;
    const ParamList apsSet = aps.BuildParamSet(filled.conditions, true);
    EXPECT_FALSE(has(apsSet, typeid(ParamDstOrder)));
    auto resolution = std::dynamic_pointer_cast<ParamDstResolutionAps>(apsSet.back());
    ASSERT_TRUE(resolution);
    EXPECT_TRUE(resolution->orderParam);  // linked to the order it does not list

    DataCellTypeParam talon = make_definition(52);
    talon.params.talon.bearing_severity.type = 0;
    int warnings = 0;
    for (const ParamPtr& p : talon.BuildParamSet(filled.conditions, true))
        warnings += typeid(*p) == typeid(ParamDstWarning);
    EXPECT_EQ(warnings, 2);
    talon.params.talon.bearing_severity.type = 1;
    talon.params.talon.diagnostic_type = 1;
    const ParamList bySpeed = talon.BuildParamSet(filled.conditions, true);
    EXPECT_TRUE(has(bySpeed, typeid(ParamDstMultiplier64)));
    auto threshold = std::dynamic_pointer_cast<ParamDstTreshold>(bySpeed.back());
    ASSERT_TRUE(threshold);
    EXPECT_EQ(threshold->GetDestination(), &talon.params.talon.acc_th);
}

// The parameters that read the conditions keep them alive, and the hooks
// build and drop their own lists: many cycles of building, changing the
// type through the set and dropping it leak nothing (the sanitizer build
// fails on a leak or a use after free).
TEST(DefinitionParamSetLists, BuildChangeTypeAndDropCycles) {
    std::weak_ptr<const Conditions> weakConditions;
    ParamList kept;
    DataCellTypeParam d = make_definition(19);
    {
        FilledConditions filled;
        weakConditions = filled.conditions;
        kept = d.BuildParamSet(filled.conditions, true);
    }
    EXPECT_FALSE(weakConditions.expired());  // the octave range and the hooks hold them
    for (const ParamPtr& p : kept) EXPECT_NO_THROW(p->GetName());
    kept.clear();
    EXPECT_TRUE(weakConditions.expired());

    FilledConditions filled;
    const std::int32_t cycle[] = {1, 4, 12, 19, 25, 29, 34, 52, 10, 3, 35, 13};
    DataCellTypeParam def = make_definition(1);
    for (int i = 0; i < 10000; ++i) {
        ParamList set = def.BuildParamSet(filled.conditions, true);
        auto type = std::dynamic_pointer_cast<ParamDstDataType>(set.front());
        ASSERT_TRUE(type);
        const std::int32_t next = cycle[i % std::size(cycle)];
        if (next != def.type) type->Set(static_cast<DataType>(next));
        ASSERT_EQ(def.type, next);
    }
}

}  // namespace
}  // namespace k2210
