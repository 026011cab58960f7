#include "core/params/sample_rate_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace k2210 {
namespace {

const CString kHz(L"Hz");
const FrequencyUnit kUnit{1.0, &kHz, 0};

// An upper edge and the rate coupled to it, as a parameter set builds them.
struct RateAndEdge {
    RateAndEdge(float edgeValue, float rateValue, bool independent, bool offersUser = true)
        : edgeField(edgeValue), rateField(rateValue) {
        edge = std::make_shared<ParamDstLowpass>(&edgeField, NumberFormat{}, kUnit, false, offersUser, nullptr);
        rate = std::make_shared<ParamDstFs>(&rateField, NumberFormat{}, kUnit, independent, edge);
    }
    float edgeField, rateField;
    std::shared_ptr<ParamDstLowpass> edge;
    std::shared_ptr<ParamDstFs> rate;
};

TEST(SampleRate, DependentRateFollowsTheEdge) {
    RateAndEdge s(1000.0f, 0.0f, false);
    EXPECT_TRUE(s.rate->IsValidValue(0.0f));
    for (float r : {4096.0f, 16384.0f, 1000.0f}) EXPECT_FALSE(s.rate->IsValidValue(r)) << r;
    EXPECT_EQ(s.rate->GetValueText(), CString(L"4096"));
    EXPECT_EQ(s.rate->ValueToText(0.0f), CString(L"by fmax"));
    EXPECT_EQ(s.rate->GetDescription(), CString(L"by fmax"));
    EXPECT_FALSE(s.rate->IsEditable());
    EXPECT_EQ(s.rate->GetName(), CString(L"Sampling Freq [Hz]"));
    EXPECT_EQ(s.rate->GetHint(), CString(L"FS"));

    s.edge->Set(3200.0f);  // a rate of 0 keeps following
    EXPECT_EQ(s.rateField, 0.0f);
    s.edge->Set(0.0f);  // switched off while followed: the rate it had is kept
    EXPECT_EQ(s.rateField, 8192.0f);
    EXPECT_TRUE(s.rate->IsEditable());
    EXPECT_THROW(s.rate->Set(0.0f), Exceptions::InvalidValue);  // without an edge the rate is explicit
    s.edge->Set(1600.0f);  // a dependent rate goes back to "by fmax"
    EXPECT_EQ(s.rateField, 0.0f);
}

TEST(SampleRate, EdgeSwitchedOffStoresTheRateOfItsBand) {
    RateAndEdge s(1000.0f, 0.0f, false);
    s.edge->Set(0.0f);
    EXPECT_EQ(s.rateField, 4096.0f);
}

TEST(SampleRate, IndependentRateOversamples) {
    RateAndEdge s(1000.0f, 16384.0f, true);
    EXPECT_EQ(s.rate->GetDescription(), CString(L"oversampling: 4x"));
    EXPECT_TRUE(s.rate->IsEditable());
    s.rate->Set(4096.0f);
    EXPECT_EQ(s.rate->GetDescription(), CString());

    s.edge->Set(1600.0f);  // 1600 needs 4096: kept
    EXPECT_EQ(s.rateField, 4096.0f);
    s.edge->Set(3200.0f);  // 3200 needs 8192: back to "by fmax"
    EXPECT_EQ(s.rateField, 0.0f);
}

TEST(SampleRate, LowerRateLowersTheEdgeFirst) {
    RateAndEdge s(1600.0f, 0.0f, true);
    std::vector<float> seenRates;
    s.edge->AddListener([&](const float&, const float&) {
        seenRates.push_back(s.rateField);  // the edge moves before the rate is stored
        return true;
    });
    s.rate->Set(2048.0f);
    EXPECT_EQ(s.edgeField, 800.0f);
    EXPECT_EQ(s.rateField, 2048.0f);
    EXPECT_EQ(seenRates, std::vector<float>{0.0f});
}

TEST(SampleRate, RefusedEdgeRefusesTheRate) {
    float edgeField = 1600.0f, rateField = 0.0f;
    // A demodulation edge offers only its table, which has no 800.
    auto edge = std::make_shared<ParamDstLowpassEnv>(&edgeField, NumberFormat{}, kUnit, false, false, nullptr,
                                                     nullptr);
    auto rate = std::make_shared<ParamDstFs>(&rateField, NumberFormat{}, kUnit, true, edge);
    EXPECT_THROW(rate->Set(2048.0f), Exceptions::InvalidValue);
    EXPECT_EQ(rateField, 0.0f);
    EXPECT_EQ(edgeField, 1600.0f);
}

TEST(SampleRate, HooksOutliveNeitherSideAndFormNoCycle) {
    float edgeField = 1000.0f, rateField = 0.0f;
    auto edge = std::make_shared<ParamDstLowpass>(&edgeField, NumberFormat{}, kUnit, false, true, nullptr);
    for (int i = 0; i < 10000; ++i) {
        auto rate = std::make_shared<ParamDstFs>(&rateField, NumberFormat{}, kUnit, false, edge);
        std::weak_ptr<ParamDstFs> watch = rate;
        rate.reset();
        ASSERT_TRUE(watch.expired());
    }
    EXPECT_EQ(edge.use_count(), 1);
    edge->Set(0.0f);  // the dropped rates' listeners do nothing
    EXPECT_EQ(rateField, 0.0f);
}

TEST(SampleRate, VornRecordAndCentre) {
    float vornField = 1024.0f;
    auto vorn = std::make_shared<ParamDstFsVorn>(&vornField, NumberFormat{}, kUnit, true);
    EXPECT_EQ(vorn->GetDescription(), CString(L"Range = 400 Hz"));
    EXPECT_THROW(vorn->Set(16384.0f), Exceptions::InvalidValue);
    EXPECT_EQ(vorn->GetAllowedValues().size(), 8u);
    vorn->showRange = false;
    EXPECT_EQ(vorn->GetDescription(), CString());

    int recordField = 65536;
    auto record = std::make_shared<ParamDstFsRecord>(&recordField, NumberFormat{}, kUnit);
    EXPECT_EQ(record->GetDescription(), CString(L"Frequency Range = 25600 Hz"));
    EXPECT_THROW(record->Set(1000), Exceptions::InvalidValue);
    record->Set(196608);
    EXPECT_EQ(record->GetDescription(), CString(L"Frequency Range = 90000 Hz"));

    float centreField = 6400.0f;
    double nearest = 6400.0;
    auto centre = std::make_shared<ParamDstCenterFreq>(&centreField, NumberFormat{}, kUnit, [&] { return nearest; });
    EXPECT_EQ(centre->GetDescription(), CString());
    nearest = 6450.0;
    EXPECT_EQ(centre->GetDescription(), CString(L"nearest possible = 6450 Hz"));
    EXPECT_THROW(centre->Set(0.0f), Exceptions::MustBeGreater);
    EXPECT_THROW(centre->Set(90001.0f), Exceptions::MustBeLessOrEq);
    EXPECT_THROW(centre->Set(NAN), Exceptions::InvalidValue);
    centre->Set(90000.0f);
    EXPECT_EQ(centreField, 90000.0f);
}

TEST(SampleRate, FrequencyZeroIsTheMachineSpeed) {
    double field = 0.0;
    auto f = std::make_shared<ParamDstFrequency>(&field, NumberFormat{}, kUnit);
    EXPECT_EQ(f->GetValueText(), CString(L"speed"));
    EXPECT_EQ(f->GetName(), CString(L"Frequency"));
    EXPECT_EQ(f->GetHint(), CString());
    EXPECT_THROW(f->Set(0.05), Exceptions::MustBeGreaterOrEq);
    EXPECT_THROW(f->Set(2000.5), Exceptions::MustBeLessOrEq);
    EXPECT_THROW(f->SetFromText(L"nan"), Exceptions::InvalidValue);
    f->Set(50.0);
    EXPECT_EQ(f->GetName(), CString(L"Frequency [Hz]"));
    EXPECT_EQ(f->GetHint(), CString(L"f"));
    EXPECT_EQ(f->GetAllowedValues().size(), 2u);  // 0 and the user item
}

TEST(SampleRate, FastSamplingOnlyWhereAllowed) {
    Sampling field = SamplingFast;
    auto s = std::make_shared<ParamDstSampling>(&field, false);
    EXPECT_TRUE(s->IsActive());  // a stored fast value stays visible
    EXPECT_EQ(s->GetValueText(), CString(L"fast"));
    s->Set(SamplingStandard);
    EXPECT_FALSE(s->IsActive());
    EXPECT_THROW(s->Set(SamplingFast), Exceptions::InvalidValue);
    EXPECT_THROW(s->Set(static_cast<Sampling>(2)), Exceptions::InvalidValue);
    EXPECT_EQ(s->GetAllowedValues().size(), 2u);
    s->fastAllowed = true;
    s->Set(SamplingFast);
    EXPECT_EQ(field, SamplingFast);
}

}  // namespace
}  // namespace k2210
