#include "project/analyser/limits_setup.h"

#include <gtest/gtest.h>

#include "core/defs/definition_builders.h"
#include "platform/localisation/text_catalogue.h"

using namespace k2210;
using namespace k2210::Ex;

namespace {

// An overall velocity value of 10 Hz to 1000 Hz: every limit type applies.
DataCellTypeParam velocity_overall() {
    DataCellTypeParam d = make_definition(1);
    *d.GetFmin() = 10.0f;
    *d.GetFmax() = 1000.0f;
    *d.GetUnit() = units::MmPerS;
    *d.GetDetect() = 0;
    return d;
}

Json::Value user_limits(std::vector<double> values, std::vector<unsigned> ids) {
    Json::Value o(Json::objectValue);
    o["type"] = "user";
    Json::Value v(Json::arrayValue), a(Json::arrayValue);
    for (double x : values) v.append(x);
    for (unsigned x : ids) a.append(x);
    o["lim_vals"] = v;
    o["alarm_ids"] = a;
    o["lim_unit"] = ValueTraits<Unit>::Write(units::MmPerS);
    return o;
}

std::vector<std::string> keys(const std::vector<std::shared_ptr<Ex::Param>>& params) {
    std::vector<std::string> out;
    for (const auto& p : params) out.push_back(p->GetKey());
    return out;
}

std::vector<double> doubles(const Json::Value& a) {
    std::vector<double> out;
    for (const Json::Value& v : a) out.push_back(static_cast<double>(static_cast<float>(v.asDouble())));
    return out;
}
std::vector<unsigned> uints(const Json::Value& a) {
    std::vector<unsigned> out;
    for (const Json::Value& v : a) out.push_back(v.asUInt());
    return out;
}

class Limits : public ::testing::Test {
protected:
    void SetUp() override { text_catalogue().RegisterSections(); }
    const Json::Value alarms = default_alarm_definitions();
};

TEST_F(Limits, WithoutObjectOnlyTheType) {
    LimitsSetup s(Json::Value(), alarms, velocity_overall(), std::nullopt);
    const auto params = s.GetParams(false);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0]->ToText(params[0]->Get(s.json)), key_label("none"));
}

TEST_F(Limits, UserRowsInOrder) {
    LimitsSetup s(user_limits({2.8, 7.1}, {1, 2, 3}), alarms, velocity_overall(), std::nullopt);
    const auto params = s.GetParams(false);
    const std::vector<std::string> expected = {"type",       "lim_unit",    "alarm_ids 1", "lim_vals 1",
                                               "alarm_ids 2", "lim_vals 2", "alarm_ids 3", "add_limit"};
    EXPECT_EQ(keys(params), expected);
    EXPECT_EQ(params[3]->GetLabel(), CString(L"Limit Value 1"));
    EXPECT_EQ(params[3]->entryCaption, CString(L"edit"));
    ASSERT_EQ(params[3]->actions.size(), 1u);
    EXPECT_EQ(params[3]->actions[0].label, CString(L"delete"));
    EXPECT_FALSE(keys(s.GetParams(true)).back() == "add_limit");

    // Limit Value 1 lies between the smallest normal float and 7.1.
    Json::Value edited = s.json;
    for (double bad : {8.0, 0.0}) {
        EXPECT_THROW(params[3]->Set(edited, Json::Value(bad)), Error) << bad;
        EXPECT_EQ(doubles(edited["lim_vals"]), doubles(s.json["lim_vals"]));
    }
    params[3]->Set(edited, Json::Value(3.0));
    EXPECT_EQ(edited["lim_vals"][0].asDouble(), 3.0);

    // The unit offers the velocity units only.
    const auto options = params[1]->GetOptions();
    ASSERT_FALSE(options.empty());
    for (const Json::Value& o : options) {
        Unit u;
        ValueTraits<Unit>::Read(o, u);
        EXPECT_TRUE(u.IsVelocity()) << u.ToKey();
    }
}

TEST_F(Limits, AddAndDeleteThroughTheEntries) {
    struct Case {
        std::vector<double> values;
        std::vector<unsigned> ids;
        const wchar_t* typed;
        std::vector<double> wantValues;
        std::vector<unsigned> wantIds;
    };
    const Case cases[] = {
        {{2.8, 7.1}, {1, 2, 3}, L"5.0", {2.8, 5.0, 7.1}, {1, 2, 3, 3}},
        {{2.8, 7.1}, {1, 2, 3}, L"1.0", {1.0, 2.8, 7.1}, {1, 2, 2, 3}},
        {{}, {1}, L"4.5", {4.5}, {1, 2}},
    };
    for (const Case& c : cases) {
        LimitsSetup s(user_limits(c.values, c.ids), alarms, velocity_overall(), std::nullopt);
        const auto params = s.GetParams(false);
        ASSERT_EQ(params.back()->GetKey(), "add_limit");
        params.back()->SetFromText(s.json, c.typed);
        std::vector<double> want;
        for (double x : c.wantValues) want.push_back(static_cast<double>(static_cast<float>(x)));
        EXPECT_EQ(doubles(s.json["lim_vals"]), want) << c.typed;
        EXPECT_EQ(uints(s.json["alarm_ids"]), c.wantIds) << c.typed;
    }
    LimitsSetup s(user_limits({2.8, 7.1}, {1, 2, 3}), alarms, velocity_overall(), std::nullopt);
    const auto params = s.GetParams(false);
    params[3]->actions[0].run(s.json);  // delete limit 0
    EXPECT_EQ(doubles(s.json["lim_vals"]), std::vector<double>{static_cast<float>(7.1)});
    EXPECT_EQ(uints(s.json["alarm_ids"]), (std::vector<unsigned>{1, 3}));
}

TEST_F(Limits, UserWithoutAlarmsGetsTheFirstLevel) {
    Json::Value o(Json::objectValue);
    o["type"] = "user";
    LimitsSetup s(o, alarms, velocity_overall(), std::nullopt);
    EXPECT_EQ(keys(s.GetParams(false)), (std::vector<std::string>{"type", "lim_unit", "alarm_ids 1", "add_limit"}));
    EXPECT_EQ(uints(s.json["alarm_ids"]), std::vector<unsigned>{1});
}

TEST_F(Limits, StoredValuesConvertIntoTheMeasurementsUnit) {
    Json::Value o = user_limits({0.0028}, {1, 2});
    o["lim_unit"] = ValueTraits<Unit>::Write(units::MPerS);
    LimitsSetup s(o, alarms, velocity_overall(), std::nullopt);
    EXPECT_NEAR(s.json["lim_vals"][0].asDouble(), 2.8, 1e-5);
    Unit u;
    ValueTraits<Unit>::Read(s.json["lim_unit"], u);
    EXPECT_EQ(u, units::MmPerS);
}

// User limits come into the measurement's unit in single precision; "lim_unit" always
// follows the measurement, also where nothing could be converted; other types stay as stored.
TEST_F(Limits, UserValuesFollowTheMeasurementsUnitAndOtherTypesStayAsStored) {
    DataCellTypeParam inches = velocity_overall();
    *inches.GetUnit() = units::Ips;
    {
        LimitsSetup s(user_limits({2.0, 4.5}, {1, 2, 3}), alarms, inches, std::nullopt);
        ASSERT_EQ(s.json["lim_vals"].size(), 2u);
        EXPECT_EQ(s.json["lim_vals"][0].asDouble(), static_cast<double>(static_cast<float>(2.0 / 25.4)));
        EXPECT_EQ(s.json["lim_vals"][1].asDouble(), static_cast<double>(static_cast<float>(4.5 / 25.4)));
        Unit u;
        ValueTraits<Unit>::Read(s.json["lim_unit"], u);
        EXPECT_EQ(u, units::Ips);
    }
    struct Case {
        const char* what;
        Unit stored, measured;
        std::vector<double> values;
    };
    for (const Case& c : {Case{"not convertible", units::Hz, units::MmPerS, {2.0, 4.5}},
                          Case{"no values", units::MmPerS, units::Ips, {}},
                          Case{"no unit", units::MmPerS, Unit(), {2.0}}}) {
        DataCellTypeParam d = velocity_overall();
        *d.GetUnit() = c.measured;
        Json::Value o = user_limits(c.values, {1});
        o["lim_unit"] = ValueTraits<Unit>::Write(c.stored);
        LimitsSetup s(o, alarms, d, std::nullopt);
        EXPECT_EQ(doubles(s.json["lim_vals"]), c.values) << c.what;
        EXPECT_EQ(s.json["lim_unit"], ValueTraits<Unit>::Write(c.measured)) << c.what;
    }
    for (const char* type : {"none", "tarvel", "iso10816"}) {
        Json::Value o = user_limits({2.0}, {1, 2});
        o["type"] = type;
        o["mach_grp"] = 2;
        LimitsSetup s(o, alarms, inches, std::nullopt);
        EXPECT_EQ(s.json, o) << type;
    }
}

TEST_F(Limits, TypesByDefinitionAndSwitching) {
    // A spectrum allows neither built-in type: a stored "tarvel" becomes "none".
    Json::Value o(Json::objectValue);
    o["type"] = "tarvel";
    LimitsSetup spectrum(o, alarms, make_definition(4), std::nullopt);
    spectrum.GetParams(false);
    EXPECT_EQ(spectrum.json["type"], Json::Value("none"));

    LimitsSetup velocity(o, alarms, velocity_overall(), std::nullopt);
    const auto params = velocity.GetParams(false);
    EXPECT_EQ(keys(params), (std::vector<std::string>{"type", "coef"}));
    EXPECT_THROW(params[0]->Set(velocity.json, Json::Value("bogus")), Error);

    // ISO: the members get their defaults without a channel class ...
    o["type"] = "iso10816";
    LimitsSetup iso(o, alarms, velocity_overall(), std::nullopt);
    EXPECT_EQ(keys(iso.GetParams(false)), (std::vector<std::string>{"type", "mach_grp", "mach_fnd"}));
    EXPECT_EQ(iso.json["mach_grp"], Json::Value(1u));
    EXPECT_EQ(iso.json["mach_fnd"], Json::Value("rigid"));
    // ... and the channel's class applies when it has one; an undefined group warns.
    LimitsSetup channel(o, alarms, velocity_overall(), IsoClass{});
    const auto rows = channel.GetParams(false);
    EXPECT_EQ(keys(rows), std::vector<std::string>{"type"});
    EXPECT_THROW(rows[0]->Set(channel.json, Json::Value("iso10816")), Warning);
    EXPECT_EQ(channel.json["type"], Json::Value("iso10816"));

    // Leaving "user" drops the values at the next look.
    LimitsSetup user(user_limits({2.8}, {1, 2}), alarms, velocity_overall(), std::nullopt);
    user.GetParams(false)[0]->Set(user.json, Json::Value("none"));
    user.GetParams(false);
    EXPECT_FALSE(user.json.isMember("lim_vals"));
    EXPECT_FALSE(user.json.isMember("alarm_ids"));
}

TEST_F(Limits, NoUnitRowWithoutAUnit) {
    DataCellTypeParam d = velocity_overall();
    *d.GetUnit() = Unit();
    LimitsSetup s(user_limits({}, {1}), alarms, d, std::nullopt);
    EXPECT_EQ(keys(s.GetParams(false)), (std::vector<std::string>{"type", "alarm_ids 1", "add_limit"}));
}

}  // namespace
