#include "core/params/octave_params.h"

#include <gtest/gtest.h>

#include <memory>

namespace k2210 {
namespace {

template <class E>
std::vector<int> items(const Param& p) {
    std::vector<int> out;
    for (const VariablePtr& v : p.GetAllowedValues()) {
        const auto* typed = dynamic_cast<const VariableTemplate<E>*>(v.get());
        out.push_back(typed ? static_cast<int>(typed->value) : -1);
    }
    return out;
}

TEST(OctaveParams, RangeTextsFollowTheFrequencyUnit) {
    static const CString cpm(L"CPM");
    auto unit = std::make_shared<FrequencyUnit>();
    unit->factor = 60.0;
    unit->name = &cpm;
    std::int32_t field = 0;
    ParamDstOctRange range(&field, unit);
    EXPECT_EQ(range.GetName(), L"Frequency Range [CPM]");
    EXPECT_EQ(range.GetValueText(), L"960-960000");
    field = 8;
    EXPECT_EQ(range.GetValueText(), L"60-3780");  // 63 Hz, not 62.5
    EXPECT_THROW(range.SetFromText(L"16-16000"), Exceptions::InvalidText);
    EXPECT_EQ(field, 8);
    range.SetFromText(L"960-960000");
    EXPECT_EQ(field, 0);

    // The unit is read at every call; a unit without a symbol shows "???".
    unit->factor = 1.0;
    unit->name = nullptr;
    EXPECT_EQ(range.GetValueText(), L"16-16000");
    EXPECT_EQ(range.GetName(), L"Frequency Range [???]");
    ParamDstOctRange noUnit(&field, nullptr);
    EXPECT_EQ(noUnit.GetValueText(), L"16-16000");
}

TEST(OctaveParams, RangeListAppendsNothingAndRefusesOtherValues) {
    std::int32_t field = 9;
    ParamDstOctRange range(&field, nullptr);
    const std::vector<int> order{0, 4, 3, 2, 1, 5, 6, 7, 8};
    EXPECT_EQ(items<OctRanges>(range), order);
    EXPECT_EQ(range.GetValueText(), L"undef");
    EXPECT_THROW(range.CheckOwn(), Exceptions::InvalidValue);
    range.Validate();
    EXPECT_EQ(field, 0);
    EXPECT_EQ(range.GetValueKey(), L"0");
    range.SetFromKey(L"4");
    EXPECT_EQ(field, 4);
    EXPECT_THROW(range.SetFromKey(L"x4"), Exceptions::InvalidText);
    EXPECT_THROW(range.SetFromKey(L"9"), Exceptions::InvalidValue);
    EXPECT_EQ(field, 4);
}

TEST(OctaveParams, DensityInterval) {
    std::int32_t field = 5;
    ParamDstDensityInterval interval(&field);
    EXPECT_EQ(interval.GetName(), L"Interval");
    EXPECT_EQ(interval.GetValueText(), L"undef");
    EXPECT_EQ(items<DensityInterval>(interval), (std::vector<int>{2, 10}));
    interval.Validate();
    EXPECT_EQ(field, 2);
    interval.SetFromText(L"decade");
    EXPECT_EQ(field, 10);
    EXPECT_EQ(interval.GetValueKey(), L"10");
    EXPECT_THROW(interval.SetFromText(L"third"), Exceptions::InvalidText);
    EXPECT_THROW(interval.SetFromKey(L"3"), Exceptions::InvalidValue);
    EXPECT_THROW(interval.SetFromKey(L"ten"), Exceptions::InvalidText);
    EXPECT_EQ(field, 10);
}

TEST(OctaveParams, ResolutionAndWeighting) {
    std::int32_t field = 2;
    ParamDstOctResolution resolution(&field);
    EXPECT_EQ(resolution.GetValueText(), L"1/12");
    resolution.SetTranslated(false);
    EXPECT_EQ(resolution.GetValueText(), L"1/12");
    field = 0;
    ParamDstOctWeighting weighting(&field);
    EXPECT_EQ(weighting.GetName(), L"Frequency Weighting");
    EXPECT_EQ(weighting.GetValueText(), L"none");
    EXPECT_EQ(items<OctWeightings>(weighting), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_THROW(weighting.SetFromKey(L"A"), Exceptions::InvalidText);
}

}  // namespace
}  // namespace k2210
