#include "core/params/unit_params.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/params/alarm_limit_params.h"

namespace k2210 {
namespace {

std::vector<Unit> units_of(const VariableList& items) {
    std::vector<Unit> out;
    for (const VariablePtr& v : items) out.push_back(dynamic_cast<VariableTemplate<Unit>&>(*v).value);
    return out;
}

TEST(UnitParam, EmptyInputsAcceptEveryUnitAndOfferTheCategory) {
    Unit unit = units::MmPerS;
    UnitDescriptor d;
    d.unitCategory = 6;
    d.unitSystem = 1;  // imperial
    ParamDstUnit p(&unit, d);
    EXPECT_NO_THROW(p.Check(units::Pa));
    std::vector<Unit> expected;
    for (const Unit& u : unit_category_list(6))
        if (u.IsInSystem(1)) expected.push_back(u);
    EXPECT_EQ(units_of(p.GetAllowedValues()), expected);
    EXPECT_EQ(p.GetDefault(), expected.front());
    EXPECT_EQ(p.GetName(), CString(L"Unit"));
    EXPECT_EQ(p.GetKey(), CString(L"unit"));
    EXPECT_EQ(p.GetHint(), CString(L"eu"));
    EXPECT_THROW(p.SetFromText(L"mm/s"), Exceptions::InvalidText);
}

TEST(UnitParam, InputsDecideWhatPasses) {
    Unit unit = units::DegC;
    UnitDescriptor temperature;
    temperature.unitCategory = 0;
    temperature.inputUnits = {units::DegC};
    temperature.preferredDefault = units::DegC;
    ParamDstUnit p(&unit, temperature);
    EXPECT_THROW(p.Check(units::G), Exceptions::InvalidValue);
    EXPECT_NO_THROW(p.Check(units::DegC));

    UnitDescriptor voltage = temperature;
    voltage.voltageAccepted = 1;
    EXPECT_NO_THROW(ParamDstUnit(&unit, voltage).Check(units::V));

    // The preferred default passes even when the inputs cannot deliver it.
    UnitDescriptor preferred = temperature;
    preferred.preferredDefault = units::MmPerS;
    EXPECT_NO_THROW(ParamDstUnit(&unit, preferred).Check(units::MmPerS));
}

TEST(UnitParam, InputUnitsTheCategoryLacksComeFirst) {
    Unit unit = units::G;
    Unit custom;
    custom.SetUser(L"rev");
    UnitDescriptor d;
    d.unitCategory = 12;  // g, m/s²
    d.inputUnits = {units::MPerS2};
    ParamDstUnit p(&unit, d);
    EXPECT_EQ(units_of(p.GetAllowedValues()), (std::vector<Unit>{units::G, units::MPerS2}));

    d.inputUnits = {custom};
    d.voltageAccepted = 0;
    ParamDstUnit user(&unit, d);
    const std::vector<Unit> offered = units_of(user.GetAllowedValues());
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), custom);  // the user unit passes and the category lacks it
    unit = custom;
    EXPECT_EQ(user.GetDescription(), CString(L"user"));

    d.unitCategory = 4;  // Pa
    d.inputUnits = {units::G, units::DegC};
    const std::vector<Unit> both = units_of(ParamDstUnit(&unit, d).GetAllowedValues());
    ASSERT_GE(both.size(), 2u);
    EXPECT_EQ(both[0], units::DegC);  // the later input before the earlier
    EXPECT_EQ(both[1], units::G);
}

TEST(UnitParam, ValueKeyRoundTrips) {
    Unit unit = units::MmPerS;
    ParamDstUnit p(&unit, UnitDescriptor{});
    const CString key = p.GetValueKey();
    EXPECT_NE(key.str().find(L"\"id\":5"), std::wstring::npos) << key.GetString();
    EXPECT_NE(key.str().find(L"\"prefix\":5"), std::wstring::npos) << key.GetString();
    unit = units::G;
    p.SetFromKey(key);
    EXPECT_EQ(unit, units::MmPerS);
    for (const wchar_t* bad : {L"", L"mm/s", L"[1]", L"{\"id\":5000,\"prefix\":4}", L"{\"id\":5,\"prefix\":99}"}) {
        EXPECT_THROW(p.SetFromKey(bad), Exceptions::InvalidText) << bad;
    }
    EXPECT_EQ(unit, units::MmPerS);
}

TEST(AlarmLimitParams, PositiveFactorsDefaultToOne) {
    double w = 0.5, danger = 2.0, ref = 3.0, m64 = 4.0;
    float m = 2.0f, acc = 2.0f, vel = 2.0f;
    ParamDstWarning warning(&w, NumberFormat{});
    EXPECT_THROW(warning.Check(0.0), Exceptions::MustBeGreater);
    EXPECT_THROW(warning.Check(std::nan("")), Exceptions::InvalidValue);
    EXPECT_NO_THROW(warning.Check(0.0001));
    ParamDstDanger d(&danger, NumberFormat{});
    ParamDstRef100 r(&ref, NumberFormat{});
    ParamDstMultiplier64 mm(&m64, NumberFormat{});
    ParamDstMultiplier mul(&m, NumberFormat{});
    ParamDstAccLimitsMultiplier a(&acc, NumberFormat{});
    ParamDstVelLimitsMultiplier v(&vel, NumberFormat{});
    Param* all[] = {&warning, &d, &r, &mm, &mul, &a, &v};
    for (Param* p : all) p->SetDefault();
    EXPECT_EQ(w, 1.0);
    EXPECT_EQ(danger, 1.0);
    EXPECT_EQ(ref, 1.0);
    EXPECT_EQ(m64, 1.0);
    EXPECT_EQ(m, 1.0f);
    EXPECT_EQ(acc, 1.0f);
    EXPECT_EQ(vel, 1.0f);
    danger = 0.0;
    d.Validate();
    EXPECT_EQ(danger, 1.0);
    EXPECT_EQ(a.GetName(), CString(L"Acc Limits Multiplier"));
    EXPECT_EQ(v.GetKey(), CString(L"Vel Limits Multiplier"));
    EXPECT_EQ(r.GetName(), CString(L"Ref100"));
    ASSERT_EQ(mul.GetAllowedValues().size(), 1u);
    EXPECT_TRUE(mul.GetAllowedValues()[0]->IsUser());
}

}  // namespace
}  // namespace k2210
