#include "gui/graphs/limits_checker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/defs/definition_builders.h"
#include "core/num/condition_indicators.h"
#include "core/json/json_helpers.h"
#include "core/units/unit_conversion.h"

using namespace k2210;

namespace {

Json::Value parse(const std::string& text) {
    Json::Value v;
    parse_json_text(text, v);
    return v;
}

ProjectAlarmList registry() {
    ProjectAlarmList r;
    r.FromJson(parse(R"([{"id": 1, "severity": 0}, {"id": 2, "severity": 1}, {"id": 3, "severity": 2}])"));
    return r;
}

DataCellTypeParam iso_overall(const Unit& unit, std::int32_t detect = 0) {
    DataCellTypeParam d = make_overall_definition(detect);
    d.params.stat.fmin = 10.0f;
    d.params.stat.fmax = 1000.0f;
    d.params.stat.unit = unit;
    return d;
}

}  // namespace

TEST(LimitsChecker, UserLimitsZonesAndLines) {
    const ProjectAlarmList r = registry();
    const Json::Value p = parse(R"({"limits": {"0": {"type": "user", "lim_vals": [2, 5], "alarm_ids": [1, 3, 2]}}})");
    auto c = create_limits_checker(p, 0, iso_overall(units::MmPerS), nullptr, &r);
    ASSERT_NE(dynamic_cast<LimitsCheckerUser*>(c.get()), nullptr);
    EXPECT_EQ(c->Evaluate(5.0, 0.0).alarm->id, 2);  // 5 is not below 5
    EXPECT_EQ(c->Evaluate(1.99, 0.0).alarm->id, 1);
    EXPECT_EQ(c->Evaluate(2.0, 0.0).alarm->id, 3);
    EXPECT_EQ(c->Evaluate(2.0, 0.0).lower, 2.0);
    const auto lines = c->LimitList();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].second->id, 3);  // the higher severity of the two zones
    EXPECT_EQ(lines[1].second->id, 3);

    // Nothing usable: no zones.
    for (const char* text : {R"({"limits": {"0": {"type": "none"}}})", R"({"limits": {"0": {"type": "bogus"}}})",
                             R"({"limits": {"0": {"type": "user", "lim_vals": [2], "alarm_ids": [1]}}})",
                             R"({"other": 1})"}) {
        auto n = create_limits_checker(parse(text), 0, iso_overall(units::MmPerS), nullptr, &r);
        EXPECT_NE(dynamic_cast<LimitsCheckerNone*>(n.get()), nullptr) << text;
        EXPECT_EQ(n->Evaluate(3.0, 0.0).alarm, nullptr);
        EXPECT_TRUE(n->LimitList().empty());
    }
}

TEST(LimitsChecker, IsoZonesInTheMeasurementsUnit) {
    const ProjectAlarmList r = registry();
    const Json::Value p = parse(R"({"limits": {"alarms": [{"id": 1}, {"id": 2}],
        "3": {"type": "iso10816", "mach_grp": 2, "mach_fnd": "rigid"}}})");
    double f = 1.0, o = 0.0;
    ASSERT_TRUE(unit_conversion(units::MmPerS, units::Ips, f, o));
    auto c = create_limits_checker(p, 3, iso_overall(units::Ips), nullptr, &r);
    ASSERT_EQ(c->Limits().size(), 3u);
    EXPECT_NEAR(c->Limits()[0], 1.4 * f, 1e-12);
    EXPECT_NEAR(c->Limits()[1], 2.8 * f, 1e-12);
    EXPECT_NEAR(c->Limits()[2], 4.5 * f, 1e-12);
    EXPECT_EQ(c->Levels()[3].letter, L'D');
    EXPECT_EQ(c->Levels()[0].text, L"ISO 20816: Group2, rigid");
    // Only two alarms: zones C and D both take the second.
    EXPECT_EQ(c->Levels()[2].alarm->id, 2);
    EXPECT_EQ(c->Levels()[3].alarm->id, 2);

    auto peak = create_limits_checker(p, 3, iso_overall(units::MmPerS, 6), nullptr, &r);
    ASSERT_EQ(peak->Limits().size(), 3u);
    EXPECT_NEAR(peak->Limits()[0], 1.4 * std::sqrt(2.0), 1e-12);

    // A class given by the caller wins over the JSON.
    const IsoClass flexible = IsoClass::Unpack(64 + 1);
    auto given = create_limits_checker(p, 3, iso_overall(units::MmPerS), &flexible, &r);
    EXPECT_NEAR(given->Limits()[0], 3.5, 1e-12);

    // An acceleration value has no ISO zones.
    auto none = create_limits_checker(p, 3, iso_overall(units::G), nullptr, &r);
    EXPECT_NE(dynamic_cast<LimitsCheckerNone*>(none.get()), nullptr);
}

TEST(LimitsChecker, SpeedCurve) {
    const ProjectAlarmList r = registry();
    const Json::Value p = parse(R"({"limits": {"alarms": [{"id": 1}, {"id": 2}, {"id": 3}],
        "0": {"type": "tarvel", "coef": 1}}})");
    auto c = create_limits_checker(p, 0, iso_overall(units::MmPerS), nullptr, &r);
    auto* t = dynamic_cast<LimitsCheckerTarvel*>(c.get());
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->Limit(1500.0 / 60.0), 1.5005, 1e-12);
    EXPECT_NEAR(t->Limit(20000.0 / 60.0), 2.5, 1e-12);
    // The one curve of the maker's limits, also the Pelto analysis's, on
    // either side of each row's bound.
    for (double rpm : {0.0, 400.0, 401.0, 2300.0, 2301.0, 12000.0, 12001.0, 40000.0})
        EXPECT_EQ(t->Limit(rpm / 60.0), k2210::tarvel_limit(rpm, k2210::LimitCurveVibration, 1.0)) << rpm;
    auto doubled = create_limits_checker(parse(R"({"limits": {"alarms": [{"id": 1}], "0": {"type": "tarvel", "coef": 2}}})"),
                                         0, iso_overall(units::MmPerS), nullptr, &r);
    EXPECT_NEAR(dynamic_cast<LimitsCheckerTarvel*>(doubled.get())->Limit(401.0 / 60.0), 2 * 0.152027, 1e-9);
    EXPECT_EQ(c->Evaluate(1.0, 25.0).alarm->id, 1);
    EXPECT_EQ(c->Evaluate(2.0, 25.0).alarm->id, 2);
    EXPECT_EQ(c->Evaluate(3.1, 25.0).alarm->id, 3);
    EXPECT_TRUE(c->LimitList().empty());
}

TEST(LimitsChecker, MachineParameters) {
    EXPECT_THROW(read_machine_group(parse(R"({})")), Ex::Error);
    EXPECT_THROW(read_machine_group(parse(R"({"mach_grp": 5})")), Ex::Error);
    EXPECT_THROW(read_machine_group(parse(R"({"mach_grp": "2"})")), Ex::Error);
    EXPECT_EQ(read_machine_group(parse(R"({"mach_grp": 3})")), 3u);
    EXPECT_EQ(read_machine_foundation(parse(R"({"mach_fnd": "flexible"})")), 1);
    EXPECT_EQ(read_machine_foundation(parse(R"({"mach_fnd": "rigid"})")), 0);
    EXPECT_THROW(read_machine_foundation(parse(R"({"mach_fnd": "soft"})")), Ex::Error);
    EXPECT_THROW(read_machine_foundation(parse(R"({"mach_fnd": 1})")), Ex::Error);
}
