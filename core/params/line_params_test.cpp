#include "core/params/line_params.h"

#include <gtest/gtest.h>

#include "core/params/order_params.h"

namespace k2210 {
namespace {

// A frequency range in Hz, as the set's range parameter shows it.
class RangeInHz : public ParamDstFreqTempl<float> {
public:
    explicit RangeInHz(float* d) : ParamDstFreqTempl<float>(d, NumberFormat{}, FrequencyUnit{1.0, &unitText}) {}
    CString GetName() const override { return L"Range"; }
    float GetDefault() const override { return 1000.0f; }
    void Check(const float&) const override {}
    VariableList GetAllowedValues() const override { return {}; }
    static inline const CString unitText{L"Hz"};
};

std::vector<unsigned int> counts_of(const VariableList& items) {
    std::vector<unsigned int> out;
    for (const VariablePtr& v : items)
        if (auto* t = dynamic_cast<VariableTemplate<unsigned int>*>(v.get())) out.push_back(t->value);
    return out;
}

TEST(LinesParam, ListsByTheSelector) {
    int lines = 1600;
    ParamDstLines shortList(&lines, 0, {}, nullptr);
    ParamDstLines longList(&lines, 1, {}, nullptr);
    EXPECT_NO_THROW(shortList.Check(1600));
    EXPECT_THROW(shortList.Check(51200), Exceptions::InvalidValue);
    EXPECT_NO_THROW(longList.Check(51200));
    EXPECT_THROW(longList.Check(1000), Exceptions::InvalidValue);
    const VariableList items = shortList.GetAllowedValues();
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(dynamic_cast<VariableTemplate<int>&>(*items.front()).value, 25600);
    EXPECT_EQ(dynamic_cast<VariableTemplate<int>&>(*items.back()).value, 25);
    EXPECT_EQ(longList.GetAllowedValues().size(), 18u);
    EXPECT_EQ(shortList.GetName(), CString(L"Lines"));
    EXPECT_EQ(shortList.GetKey(), CString(L"Lines"));
    EXPECT_EQ(shortList.GetHint(), CString(L"L"));
    EXPECT_EQ(shortList.GetDefault(), 1600);

    int ord = 400;
    ParamDstLinesOrdSpec ordSpec(&ord);
    EXPECT_EQ(ordSpec.GetDefault(), 400);
    EXPECT_THROW(ordSpec.Check(51200), Exceptions::InvalidValue);
}

TEST(LinesParam, DescriptionGivesTimeAndLineSpacing) {
    int lines = 1600;
    float range = 1000.0f;
    auto rangeParam = std::make_shared<RangeInHz>(&range);
    ParamDstLines withRange(&lines, 0, [] { return 1.6; }, rangeParam);
    EXPECT_EQ(withRange.GetDescription(), CString(L"t = 1.6\t s, df = 0.625 Hz"));
    ParamDstLines timeOnly(&lines, 0, [] { return 1.6; }, nullptr);
    EXPECT_EQ(timeOnly.GetDescription(), CString(L"t = 1.6\t s"));
    ParamDstLines none(&lines, 0, [] { return 0.0; }, rangeParam);
    EXPECT_EQ(none.GetDescription(), CString());
}

TEST(ResolutionParam, ChoicesFollowTheOrder) {
    float order = 1.0f;
    unsigned int resolution = 4;
    auto orderParam = std::make_shared<ParamDstOrder>(&order, NumberFormat{});
    auto aps = ParamDstResolutionAps::Create(&resolution, orderParam, nullptr);
    VariableList items = aps->GetAllowedValues();
    std::vector<unsigned int> powers;
    for (unsigned int n = 4; n <= 65536; n *= 2) powers.push_back(n);
    EXPECT_EQ(counts_of(items), powers);
    EXPECT_TRUE(items.back()->IsUser());

    order = 0.3f;
    EXPECT_EQ(counts_of(aps->GetAllowedValues()), (std::vector<unsigned int>{20, 40, 100, 200, 2000}));

    order = 1.0f;
    orderParam->Set(0.5f);  // the resolution follows the order
    EXPECT_EQ(resolution, 8u);
}

TEST(ResolutionParam, TextsAndLimits) {
    float order = 1.0f;
    double frequency = 0.0;
    unsigned int resolution = 16;
    auto orderParam = std::make_shared<ParamDstOrder>(&order, NumberFormat{});
    struct Frequency : ParamDstUFloatTempl<double> {
        using ParamDstUFloatTempl<double>::ParamDstUFloatTempl;
        CString GetName() const override { return L"Frequency"; }
        double GetDefault() const override { return 0.0; }
        void Check(const double&) const override {}
        VariableList GetAllowedValues() const override { return {}; }
    };
    auto frequencyParam = std::make_shared<Frequency>(&frequency, NumberFormat{});
    auto aps = ParamDstResolutionAps::Create(&resolution, orderParam, frequencyParam);
    EXPECT_EQ(aps->GetValueText(), CString(L"speed / 16"));
    EXPECT_EQ(aps->GetDescription(), CString(L"t = 16 revs"));
    EXPECT_EQ(aps->GetValueKey(), CString(L"16"));  // reads back
    frequency = 50.0;
    EXPECT_EQ(aps->GetValueText(), CString(L"frequency / 16"));
    try {
        aps->Check(3);
        ADD_FAILURE();
    } catch (const Exceptions::MustBeGreaterOrEq& e) {
        EXPECT_EQ(e.limitText, CString(L"frequency / 4"));
    }
    EXPECT_THROW(aps->Check(100001), Exceptions::MustBeLessOrEq);
    EXPECT_NO_THROW(aps->Check(100000));
    aps->SetFromKey(L"32");
    EXPECT_EQ(resolution, 32u);
}

TEST(NumAvgParam, TextsActivityAndLimit) {
    unsigned int n = 1;
    ParamDstNumAvg plain(&n, {}, false, nullptr);
    ParamDstNumAvg numeric(&n, [] { return 2.5; }, true, nullptr);
    EXPECT_EQ(plain.GetValueText(), CString(L"off"));
    EXPECT_EQ(numeric.GetValueText(), CString(L"1"));
    n = 0;
    EXPECT_EQ(plain.GetValueText(), CString(L"off"));
    EXPECT_EQ(numeric.GetValueText(), CString(L"1"));
    n = 16;
    EXPECT_EQ(plain.GetValueText(), CString(L"16"));
    EXPECT_EQ(numeric.GetDescription(), CString(L"total t = 2.5\t s"));
    EXPECT_EQ(plain.GetDescription(), CString());
    plain.SetFromKey(L"off");  // the text it shows reads back
    EXPECT_EQ(n, 1u);
    EXPECT_NO_THROW(plain.Check(0));
    EXPECT_NO_THROW(plain.Check(9999999));
    EXPECT_THROW(plain.Check(10000000), Exceptions::MustBeLess);
    EXPECT_EQ(counts_of(plain.GetAllowedValues()), (std::vector<unsigned int>{1, 2, 4, 8, 16, 32}));

    bool full = true;
    auto offered = std::make_shared<ParamDstFullSpectrum>(&full, true);
    auto hidden = std::make_shared<ParamDstFullSpectrum>(&full, false);
    EXPECT_FALSE(ParamDstNumAvg(&n, {}, false, offered).IsActive());
    EXPECT_TRUE(ParamDstNumAvg(&n, {}, false, hidden).IsActive());
    full = false;
    EXPECT_TRUE(ParamDstNumAvg(&n, {}, false, offered).IsActive());
}

TEST(BandsPerIntervalParam, NameFollowsTheInterval) {
    unsigned int bands = 5;
    std::int32_t interval = 2;
    ParamDstBandsPerInterval p(&bands, &interval);
    EXPECT_EQ(p.GetName(), CString(L"Bands per Octave"));
    interval = 10;
    EXPECT_EQ(p.GetName(), CString(L"Bands per Decade"));
    interval = 3;
    EXPECT_EQ(p.GetName(), CString(L"Bands per Interval"));
    EXPECT_THROW(p.Check(0), Exceptions::MustBeGreaterOrEq);
    EXPECT_THROW(p.Check(1001), Exceptions::MustBeLessOrEq);
    EXPECT_NO_THROW(p.Check(1000));
    ASSERT_EQ(p.GetAllowedValues().size(), 1u);
    EXPECT_TRUE(p.GetAllowedValues()[0]->IsUser());
}

}  // namespace
}  // namespace k2210
