#include "core/params/band_edge_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/units/unit.h"

namespace k2210 {
namespace {

const CString kHz(L"Hz");
const FrequencyUnit kUnit{1.0, &kHz, 0};

// The unit chosen for a result, as the unit parameter of a set holds it.
class ResultUnit : public ParamDstTemplate<Unit> {
public:
    using ParamDstTemplate<Unit>::ParamDstTemplate;
    CString GetName() const override { return L"Unit"; }
    VariableList GetAllowedValues() const override { return {}; }
    Unit GetDefault() const override { return units::G; }
    CString ValueToText(const Unit& u) const override { return u.ToCString(); }
    Unit TextToValue(const CString&) const override { return units::G; }
    void Check(const Unit&) const override {}
};

template <class E, class F>
E thrown(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e;
    } catch (...) {
        ADD_FAILURE() << "another exception";
        throw;
    }
    ADD_FAILURE() << "nothing thrown";
    throw std::logic_error("nothing thrown");
}

std::vector<float> values_of(const VariableList& list, bool* withUser) {
    std::vector<float> out;
    *withUser = false;
    for (const auto& item : list) {
        if (item->IsUser()) *withUser = true;
        else out.push_back(dynamic_cast<const VariableTemplate<float>&>(*item).value);
    }
    return out;
}

TEST(BandEdges, LowpassTableOrFreeRange) {
    float field = 1000.0f;
    auto tableOnly = std::make_shared<ParamDstLowpass>(&field, NumberFormat{}, kUnit, false, false, nullptr);
    for (float v : tableOnly->GetStandardValues()) EXPECT_TRUE(tableOnly->IsValidValue(v)) << v;
    EXPECT_THROW(tableOnly->Set(30.0f), Exceptions::InvalidValue);
    EXPECT_EQ(field, 1000.0f);

    auto free = std::make_shared<ParamDstLowpass>(&field, NumberFormat{}, kUnit, false, true, nullptr);
    free->Set(30.0f);
    EXPECT_EQ(field, 30.0f);
    const auto e = thrown<Exceptions::MustBeGreaterOrEq>([&] { free->Set(20.0f); });
    EXPECT_EQ(e.limitText, free->ValueToText(25.0f));
    EXPECT_EQ(e.param, free.get());
    EXPECT_EQ(field, 30.0f);
    bool user = false;
    EXPECT_EQ(values_of(free->GetAllowedValues(), &user), free->GetStandardValues());
    EXPECT_TRUE(user);
    EXPECT_EQ(free->GetName(), CString(L"Band fmax [Hz]"));
    EXPECT_EQ(free->GetHint(), CString(L"Bmax"));
}

TEST(BandEdges, RangeTableCorrectionAndTolerance) {
    float field = 1600.0f;
    auto range = std::make_shared<ParamDstRange>(&field, NumberFormat{}, kUnit, false, nullptr, nullptr);
    EXPECT_THROW(range->Set(1000.0f), Exceptions::InvalidValue);
    EXPECT_EQ(range->GetKey(), CString(L"range[Hz]"));
    EXPECT_EQ(range->GetHint(), CString(L"Bmax"));
    struct Case {
        float stored, validated;
    };
    // 1000 rises to the 1600 band; 12.5 is no range, so 10 takes the default.
    for (const Case c : {Case{1000, 1600}, Case{10, 1600}, Case{700, 800}, Case{0, 1600}, Case{30000, 90000},
                         Case{NAN, 1600}, Case{400, 400}}) {
        field = c.stored;
        range->Validate();
        EXPECT_EQ(field, c.validated) << c.stored;
    }
    auto tolerant = std::make_shared<ParamDstRangeTolerateUser>(&field, NumberFormat{}, kUnit, false, nullptr, nullptr);
    tolerant->Set(1000.0f);
    tolerant->Set(0.0f);
    EXPECT_EQ(field, 0.0f);
    bool user = true;
    values_of(tolerant->GetAllowedValues(), &user);
    EXPECT_FALSE(user);  // tolerated, not offered

    float envField = 1600.0f;
    auto env = std::make_shared<ParamDstRangeEnv>(&envField, NumberFormat{}, kUnit, false, nullptr);
    EXPECT_EQ(env->GetHint(), CString(L"R"));
    EXPECT_THROW(env->Set(12800.0f), Exceptions::InvalidValue);
    envField = 10000.0f;  // rounds to 12800, outside its table
    env->Validate();
    EXPECT_EQ(envField, 1600.0f);
}

TEST(BandEdges, LowerAndUpperEdgeKeepApartBothWays) {
    float lowField = 500.0f, highField = 1000.0f;
    auto low = std::make_shared<ParamDstHighpass>(&lowField, NumberFormat{}, kUnit, false, nullptr,
                                                  std::vector<const Unit*>{});
    auto high = std::make_shared<ParamDstLowpass>(&highField, NumberFormat{}, kUnit, false, true, low);

    const auto tooLow = thrown<Exceptions::MustBeGreater>([&] { high->Set(400.0f); });
    EXPECT_EQ(tooLow.param, high.get());
    EXPECT_EQ(tooLow.limitText, low->GetName());
    EXPECT_EQ(highField, 1000.0f);

    const auto tooHigh = thrown<Exceptions::MustBeLess>([&] { low->Set(1000.0f); });
    EXPECT_EQ(tooHigh.param, low.get());
    EXPECT_EQ(tooHigh.limitText, high->GetName());
    EXPECT_EQ(lowField, 500.0f);

    low->Set(0.0f);  // 0 on either side lifts the comparison
    high->Set(400.0f);
    EXPECT_THROW(low->Set(500.0f), Exceptions::MustBeLess);  // 500 is not below 400
    EXPECT_EQ(lowField, 0.0f);
    high->Set(0.0f);
    low->Set(75000.0f);
    EXPECT_EQ(lowField, 75000.0f);
}

TEST(BandEdges, ValidatorNeverCallsADroppedUpperEdgeAndHoldsNoCycle) {
    float lowField = 500.0f, highField = 1000.0f;
    auto low = std::make_shared<ParamDstHighpass>(&lowField, NumberFormat{}, kUnit, false, nullptr,
                                                  std::vector<const Unit*>{});
    for (int i = 0; i < 10000; ++i) {
        auto high = std::make_shared<ParamDstLowpass>(&highField, NumberFormat{}, kUnit, false, true, low);
        EXPECT_EQ(low.use_count(), 2);
    }
    EXPECT_EQ(low.use_count(), 1);  // the upper edges are gone: nothing kept them alive
    low->Set(5000.0f);              // their validators stay behind, inert
    EXPECT_EQ(lowField, 5000.0f);
}

TEST(BandEdges, LowerEdgeRangesAndZero) {
    float field = 10.0f;
    auto vel = std::make_shared<ParamDstVelFmin>(&field, NumberFormat{}, kUnit, false, nullptr,
                                                 std::vector<const Unit*>{});
    EXPECT_THROW(vel->Set(0.0f), Exceptions::MustBeGreaterOrEq);
    EXPECT_EQ(vel->GetHint(), CString());
    float accField = 500.0f;
    auto acc = std::make_shared<ParamDstAccFmin>(&accField, NumberFormat{}, kUnit, false, nullptr,
                                                 std::vector<const Unit*>{});
    acc->Set(0.0f);
    EXPECT_EQ(accField, 0.0f);

    float hpField = 10.0f;
    auto hp = std::make_shared<ParamDstHighpass>(&hpField, NumberFormat{}, kUnit, false, nullptr,
                                                 std::vector<const Unit*>{});
    bool user = false;
    EXPECT_EQ(values_of(hp->GetAllowedValues(), &user), (std::vector<float>{0, 1, 2, 10}));
    EXPECT_TRUE(user);
    hp->Set(75000.0f);
    EXPECT_THROW(hp->Set(75001.0f), Exceptions::MustBeLessOrEq);
    EXPECT_THROW(hp->SetFromText(L"none"), Exceptions::InvalidText);  // the word is shown, not read
    EXPECT_THROW(hp->SetFromText(L"nan"), Exceptions::InvalidValue);  // NaN passes no range
    EXPECT_EQ(hpField, 75000.0f);
}

TEST(BandEdges, ZeroReadsNoneAndNamesTheIntegrator) {
    float field = 0.0f;
    Unit chosen = units::MmPerS;
    auto unitParam = std::make_shared<ResultUnit>(&chosen);
    const Unit accInput = units::G;
    auto hp = std::make_shared<ParamDstHighpass>(&field, NumberFormat{}, kUnit, false, unitParam,
                                                 std::vector<const Unit*>{nullptr, &accInput});
    EXPECT_EQ(hp->GetValueText(), CString(L"none"));
    EXPECT_EQ(hp->GetDescription(), CString(L"1 Hz (integrator)"));
    chosen = units::G;  // no integration needed
    EXPECT_EQ(hp->GetDescription(), CString());
    chosen = units::MmPerS;
    field = 2.0f;  // a filter is set
    EXPECT_EQ(hp->GetDescription(), CString());

    field = 0.0f;
    auto asNumber = std::make_shared<ParamDstHighpassVfdBearing>(&field, NumberFormat{}, kUnit, true);
    EXPECT_EQ(asNumber->GetValueText(), CString(L"0"));
    EXPECT_EQ(asNumber->GetDescription(), CString());  // takes no unit parameter
}

TEST(BandEdges, DescriptionsAndUnitNames) {
    const CString kCpm(L"CPM");
    const FrequencyUnit cpm{60.0, &kCpm, 0};
    float field = 1600.0f;
    auto range = std::make_shared<ParamDstRange>(&field, NumberFormat{}, cpm, false, nullptr, [] { return 4096; });
    EXPECT_EQ(range->GetDescription(), CString(L"fs = 245760 CPM"));
    EXPECT_EQ(range->GetValueText(), CString(L"96000"));
    range->SetFromText(L"48000");
    EXPECT_EQ(field, 800.0f);
    auto silent = std::make_shared<ParamDstRange>(&field, NumberFormat{}, cpm, false, nullptr, nullptr);
    EXPECT_EQ(silent->GetDescription(), CString());

    const CString kRpm(L"RPM");
    float ordField = 3200.0f;
    auto ord = std::make_shared<ParamDstLowpassOrdSpec>(&ordField, NumberFormat{}, kUnit, false,
                                                        FrequencyUnit{60.0, &kRpm, 0}, [] { return 2.5; });
    EXPECT_EQ(ord->GetDescription(), CString(L"low speed = 150 RPM"));
    ord->speedUnit.name = nullptr;
    EXPECT_EQ(ord->GetDescription(), CString(L"low speed = 150 ???"));

    const FrequencyUnit unnamed{1.0, nullptr, 0};
    auto nameless = std::make_shared<ParamDstLowpass>(&field, NumberFormat{}, unnamed, false, false, nullptr);
    EXPECT_EQ(nameless->GetName(), CString(L"Band fmax [???]"));
}

}  // namespace
}  // namespace k2210
