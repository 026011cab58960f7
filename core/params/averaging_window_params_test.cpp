#include "core/params/averaging_window_params.h"

#include <gtest/gtest.h>

#include "core/io/stream.h"
#include "core/params/time_count_params.h"

namespace k2210 {
namespace {

// The value items of a choice list, in order (-1 for the user item).
template <class E>
std::vector<int> items(const Param& p) {
    std::vector<int> out;
    for (const VariablePtr& v : p.GetAllowedValues()) {
        const auto* typed = dynamic_cast<const VariableTemplate<E>*>(v.get());
        out.push_back(typed ? static_cast<int>(typed->value) : -1);
    }
    return out;
}

TEST(AveragingParams, SpectralAveragingWithoutTheExponentialFlag) {
    std::int32_t field = 2;
    ParamDstSpecAvg avg(&field, false);
    EXPECT_EQ(avg.GetName(), L"Averaging");
    EXPECT_EQ(avg.GetValueText(), L"exponential");
    EXPECT_EQ(items<SpecAveragingTypes>(avg), (std::vector<int>{0, 1, 2}));  // 2 appended as the current value
    EXPECT_THROW(avg.CheckOwn(), Exceptions::InvalidValue);
    avg.Validate();
    EXPECT_EQ(field, 0);
    EXPECT_EQ(items<SpecAveragingTypes>(avg), (std::vector<int>{0, 1}));
    // The text is found, the value refused.
    EXPECT_THROW(avg.SetFromText(L"exponential"), Exceptions::InvalidValue);
    EXPECT_EQ(field, 0);
    field = 2;
    EXPECT_NO_THROW(avg.SetFromText(L"exponential"));  // the same value: nothing to check

    std::int32_t allowed = 0;
    ParamDstSpecAvg withFlag(&allowed, true);
    withFlag.SetFromText(L"exponential");
    EXPECT_EQ(allowed, 2);
    // The list is one object, chosen by the flag.
    EXPECT_EQ(&withFlag.GetEnumValues(), &ParamDstSpecAvg(&field, true).GetEnumValues());
}

TEST(AveragingParams, ExtendedSpectralAndStatisticalLists) {
    std::int32_t field = 0;
    EXPECT_EQ(items<SpecAveragingTypesEx>(ParamDstSpecAvgEx(&field, false)), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(items<SpecAveragingTypesEx>(ParamDstSpecAvgEx(&field, true)), (std::vector<int>{0, 1, 2, 3}));
    field = 3;
    EXPECT_EQ(ParamDstSpecAvgEx(&field, false).GetValueText(), L"time synchro");
    ParamDstStatAvg stat(&field);
    EXPECT_EQ(stat.GetValueText(), L"median");
    EXPECT_EQ(items<StatAveragingTypes>(stat), (std::vector<int>{0, 1, 2, 3}));
    // The shared words are one object each.
    EXPECT_EQ(ParamDstSpecAvg(&field, false).GetEnumTexts()[0], stat.GetEnumTexts()[0]);
    SpecWindowParam window;
    EXPECT_NE(ParamDstSpecAvg(&field, false).GetEnumTexts()[2],
              ParamDstWindow(&window, NumberFormat{}, {}).GetEnumTexts()[3]);  // the window's own "exponential"

    std::vector<std::uint8_t> bytes;
    StreamMem out;
    ASSERT_TRUE(out.AttachVector(&bytes));
    ASSERT_TRUE(stat.Write(out));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{3, 0, 0, 0}));
}

TEST(AveragingParams, KeysAreNumbersAndOtherTextsAreRefused) {
    std::int32_t field = 1;
    ParamDstStatAvg stat(&field);
    EXPECT_EQ(stat.GetValueKey(), L"1");
    stat.SetFromKey(L"2");
    EXPECT_EQ(field, 2);
    for (const wchar_t* bad : {L"abc", L"", L"-1"}) {
        EXPECT_THROW(stat.SetFromKey(bad), Exceptions::InvalidText) << bad;
        EXPECT_EQ(field, 2);
    }
    EXPECT_THROW(stat.SetFromKey(L"7"), Exceptions::InvalidValue);
    EXPECT_EQ(field, 2);
}

TEST(WindowParam, UnknownKindShiftAndLength) {
    SpecWindowParam window;
    window.type = 7;
    ParamDstWindow param(&window, NumberFormat{}, [] { return 0.5; });
    EXPECT_EQ(param.GetName(), L"Window");
    EXPECT_EQ(param.GetValueText(), L"undef");
    param.Validate();
    EXPECT_EQ(window.type, 0);
    EXPECT_EQ(param.GetValueText(), L"hanning");

    for (std::int32_t kind : {0, 1, 4}) {
        window.type = kind;
        EXPECT_TRUE(param.GetSubParams().empty()) << kind;
    }
    for (std::int32_t kind : {2, 3}) {
        window.type = kind;
        const ParamList sub = param.GetSubParams();
        ASSERT_EQ(sub.size(), 2u);
        auto shift = std::dynamic_pointer_cast<ParamDstShift>(sub[0]);
        auto length = std::dynamic_pointer_cast<ParamDstLength>(sub[1]);
        ASSERT_TRUE(shift && length);
        EXPECT_EQ(shift->GetDestination(), &window.shift_ms);
        EXPECT_EQ(length->GetDestination(), &window.length_ms);
        ASSERT_TRUE(length->blockTimeSource);
        EXPECT_EQ(length->blockTimeSource(), 0.5);
        EXPECT_NE(sub[0], param.GetSubParams()[0]);  // made anew on every call
    }
    param.Set(WindowHanning);
    EXPECT_TRUE(param.GetSubParams().empty());
    window.type = 4;
    EXPECT_EQ(param.GetValueKey(), L"4");
    param.SetFromKey(L"3");
    EXPECT_EQ(window.type, 3);
    EXPECT_EQ(param.GetValueText(), L"exponential");
}

}  // namespace
}  // namespace k2210
