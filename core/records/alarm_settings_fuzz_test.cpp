// Damaged alarm settings of a cell and damaged alarm lists of a project: a
// read fails with a code or gives settings within the entry bound that write
// and read back the same; an alarm list takes only well-typed entries.
#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "core/json/json_helpers.h"
#include "core/records/alarm_settings.h"
#include "core/records/project_alarms.h"
#include "core/records/record_test_util.h"

namespace k2210 {
namespace {

using namespace record_testing;

TEST(AlarmSettingsFuzz, DamagedBlocksFailOrRoundTrip) {
    AlarmSettings seed;
    for (std::uint32_t i = 0; i < 3; ++i) {
        AlarmEntry e;
        e.relayId = i + 1;
        e.switchFlags[i] = 1;
        seed.AddEntry(e);
    }
    seed.levels.levels[0] = 1.5;
    seed.levels.levels[3] = 99.0;
    const long runs = fuzzing::run_mutations({to_bytes(seed), to_bytes(AlarmSettings{})}, [](const Bytes& input) {
        AlarmSettings s;
        Ret err = NoError;
        if (!from_bytes(input, s, &err)) {
            EXPECT_NE(err, NoError) << "a failed read must leave a code";
            return !::testing::Test::HasFailure();
        }
        EXPECT_LE(s.entries.size(), AlarmSettings::kMaxEntries);
        bool written = false;
        const Bytes again = to_bytes(s, &written);
        EXPECT_TRUE(written);
        AlarmSettings back;
        EXPECT_TRUE(from_bytes(again, back));
        EXPECT_TRUE(back == s);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(fuzzing::largest_allocation(), fuzzing::kAllocationBound);
}

TEST(AlarmSettingsFuzz, DamagedProjectAlarmLists) {
    const std::string text =
        R"({"alarms":[{"id":1,"name":"Ok","severity":1,"color":"#00FF00"},)"
        R"({"id":2,"name":"Warn \u00e9","severity":2,"color":"#FFFF00"},{"id":4,"name":"Danger","severity":4}]})";
    const long runs = fuzzing::run_mutations({Bytes(text.begin(), text.end())}, [](const Bytes& input) {
        std::string messages;
        Json::Value root;
        const char* begin = reinterpret_cast<const char*>(input.data());
        if (!parse_json_buffer(messages, begin, begin + input.size(), root) || !root.isObject()) return true;
        ProjectAlarmList list;
        list.FromJson(root["alarms"]);
        EXPECT_LE(list.Alarms().size(), input.size() / 8);
        for (const ProjectAlarm& a : list.Alarms()) EXPECT_TRUE(list.Find(a.id) != nullptr);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(fuzzing::largest_allocation(), fuzzing::kAllocationBound);
}

}  // namespace
}  // namespace k2210
