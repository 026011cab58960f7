// Damaged limits objects and alarm lists of a project's extras (JSON text):
// the limits setup and the alarm parameter take whatever parses, give their
// parameters and texts, and add and delete limit values, without a crash
// or an overrun (the sanitizers watch) or an allocation sized by damage.
#include <gtest/gtest.h>

#include "core/defs/definition_builders.h"
#include "testsupport/byte_mutator.h"
#include "core/json/json_helpers.h"
#include "project/analyser/limit_values.h"
#include "project/analyser/limits_setup.h"
#include "platform/localisation/text_catalogue.h"

namespace k2210 {
namespace {

using fuzzing::Bytes;

DataCellTypeParam velocity_overall() {
    DataCellTypeParam d = make_definition(1);
    *d.GetFmin() = 10.0f;
    *d.GetFmax() = 1000.0f;
    *d.GetUnit() = units::MmPerS;
    *d.GetDetect() = 0;
    return d;
}

bool parse(const Bytes& input, Json::Value& out) {
    std::string messages;
    const char* begin = reinterpret_cast<const char*>(input.data());
    return parse_json_buffer(messages, begin, begin + input.size(), out);
}

TEST(LimitsSetupFuzz, DamagedLimitsAndAlarmListsGiveTheirParameters) {
    text_catalogue().RegisterSections();
    Json::Value limits(Json::objectValue);
    limits["type"] = "user";
    limits["lim_vals"].append(2.8);
    limits["lim_vals"].append(7.1);
    limits["alarm_ids"].append(1);
    limits["alarm_ids"].append(2);
    limits["alarm_ids"].append(4);
    limits["lim_unit"] = Ex::ValueTraits<Unit>::Write(units::MmPerS);
    limits["coef"] = 1.5;
    limits["mach_grp"] = 2;
    Json::Value both(Json::objectValue);
    both["limits"] = limits;
    both["alarms"] = default_alarm_definitions();
    Json::Value iso = both;
    iso["limits"]["type"] = "iso";
    std::string a, b;
    json_to_text(both, a);
    json_to_text(iso, b);
    const DataCellTypeParam definition = velocity_overall();
    // Members of the wrong types.
    const std::string c = R"({"limits":{"type":"user","lim_vals":"x","alarm_ids":{"a":1},"lim_unit":5,"coef":[]},)"
                          R"("alarms":[1,"x",{"id":"7"},{"id":-3,"severity":1e30,"color":7,"name":[]}]})";
    const std::string d = R"({"limits":[1,2],"alarms":{"id":1}})";
    const long runs = fuzzing::run_mutations({Bytes(a.begin(), a.end()), Bytes(b.begin(), b.end()),
                                              Bytes(c.begin(), c.end()), Bytes(d.begin(), d.end())},
                                             [&](const Bytes& input) {
        Json::Value root;
        if (!parse(input, root) || !root.isObject()) return true;
        const Json::Value& alarms = root["alarms"];
        Ex::LimitsSetup setup(root["limits"], alarms, definition, IsoClass::Unpack(0x21));
        for (const auto& p : setup.GetParams(false)) {
            (void)p->ToText(setup.json.isObject() ? setup.json[p->GetKey()] : Json::Value());
            for (const Json::Value& option : p->GetOptions()) (void)p->ToText(option);
        }
        Json::Value edited = setup.json;
        if (edited.isObject() && edited["type"] == "user") {
            setup.AddLimit(edited, L"4.5");
            setup.DeleteLimit(edited, 0);
            setup.DeleteLimit(edited, 1000000);
        }
        Ex::ParamAlarm alarm(alarms);
        EXPECT_LE(alarm.Sorted().size(), input.size());
        for (const Json::Value& option : alarm.GetOptions()) (void)alarm.ToText(option);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(fuzzing::largest_allocation(), fuzzing::kAllocationBound);
}

}  // namespace
}  // namespace k2210
