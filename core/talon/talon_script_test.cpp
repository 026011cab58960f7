#include "core/talon/talon_script.h"

#include <gtest/gtest.h>

#include "core/defs/data_type.h"
#include "core/json/json_helpers.h"

using namespace k2210;

namespace {

Json::Value parse(const std::string& text) {
    Json::Value v;
    parse_json_text(text, v);
    return v;
}

const char* kScript = R"({
  "id": 0, "name": "Plant \u00e9", "type": "root",
  "sensors": {"2": {}, "x": {}, " 3z": {}},
  "tachos": {"1": {}},
  "subitems": [
    {"id": 10, "name": "pump", "type": "machine", "stop_meas": true, "subitems": [
      {"id": 11, "name": "drive", "type": "machine_part", "subitems": [
        {"id": 101, "name": "../../x", "type": "point", "stop_meas": false, "channel": 2,
         "speed_source": {"type": "spectrum with line freq"}, "speed_coef": 2.0,
         "minimum_speed": 20, "maximum_speed": 40,
         "machine_severity": {"type": 1, "multiplier": 1}}]},
      {"id": 12, "name": "fan", "type": "machine_part", "subitems": [
        {"id": 102, "name": "p2", "type": "point", "speed_source": {"type": "Spectrum"}}]}]},
    {"id": 20, "name": "m2", "type": "machine", "subitems": [
      {"id": 201, "name": "p3", "type": "point"},
      {"id": 5, "type": "unknown kind", "subitems": [{"id": 202, "name": "p4", "type": "point"}]}]}]
})";

}  // namespace

TEST(TalonScript, ReadsCellsTreeAndMaps) {
    std::wstring name;
    std::vector<CellRecord> cells;
    std::map<std::int32_t, Sensor> sensors;
    std::map<std::int32_t, TachoSensor> tachos;
    TalonTreeItem root;
    TalonScriptReader(name, cells, sensors, tachos, &root).Read(parse(kScript));
    EXPECT_EQ(name, L"Plant \u00e9");
    ASSERT_EQ(sensors.size(), 2u);  // "x" is skipped, " 3z" reads as 3
    EXPECT_TRUE(sensors.count(2));
    EXPECT_TRUE(sensors.count(3));
    EXPECT_EQ(tachos.size(), 1u);

    ASSERT_EQ(cells.size(), 4u);
    const CellRecord& p1 = cells[0];
    const TalonPointParams& t1 = p1.payload.measurement.definition.params.talon;
    EXPECT_EQ(p1.id, 101u);
    EXPECT_STREQ(p1.name, "../../x");
    EXPECT_EQ(p1.payload.measurement.definition.type, DataTypeTalonPoint);
    EXPECT_EQ(t1.machine_id, 10u);
    EXPECT_EQ(t1.machine_part_id, 11u);
    EXPECT_EQ(t1.channel, 2);
    EXPECT_EQ(p1.payload.measurement.valid, 0);  // the machine stops it
    ASSERT_NE(p1.payload.measurement.speedSource, nullptr);
    EXPECT_EQ(p1.payload.measurement.speedSource->GetKind(), SpeedSourceSpectrumWithLineFreq);
    EXPECT_EQ(p1.payload.measurement.speedCoefficient, 2.0);
    // Limits by speed fixed from the middle of the range (30): 0.66.
    EXPECT_EQ(t1.machine_severity.type, 0);
    EXPECT_NEAR(t1.machine_severity.warning, 0.66, 1e-12);
    EXPECT_EQ(cells[1].payload.measurement.definition.params.talon.machine_part_id, 12u);
    EXPECT_EQ(cells[1].payload.measurement.speedSource, nullptr);  // "Spectrum" is no kind
    EXPECT_EQ(cells[1].payload.measurement.valid, 0);
    EXPECT_EQ(cells[2].payload.measurement.valid, 1);
    EXPECT_EQ(cells[2].payload.measurement.definition.params.talon.machine_part_id, 20u);
    EXPECT_EQ(cells[3].payload.measurement.definition.params.talon.machine_id, 20u);  // below an unknown type

    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_TRUE(root.children[0].stop);
    ASSERT_EQ(root.children[0].children.size(), 2u);
    ASSERT_EQ(root.children[0].children[0].children.size(), 1u);
    const TalonTreeItem& point = root.children[0].children[0].children[0];
    EXPECT_TRUE(point.point);
    EXPECT_TRUE(point.stop);
    EXPECT_EQ(point.id, 101);
    EXPECT_FALSE(root.children[1].stop);
}

TEST(TalonScript, WriteThenReadKeepsThePoints) {
    std::wstring name;
    std::vector<CellRecord> cells;
    std::map<std::int32_t, Sensor> sensors;
    std::map<std::int32_t, TachoSensor> tachos;
    TalonTreeItem root;
    TalonScriptReader(name, cells, sensors, tachos, &root).Read(parse(kScript));
    std::vector<const CellRecord*> list;
    for (const CellRecord& c : cells) list.push_back(&c);
    Json::Value doc;
    write_talon_script(L"Plant", list, doc);
    // Two parts under machine 10: the part level; one part under 20: points directly.
    ASSERT_EQ(doc["subitems"].size(), 2u);
    EXPECT_EQ(doc["subitems"][0]["name"].asString(), "machine10");
    EXPECT_EQ(doc["subitems"][0]["subitems"][1]["name"].asString(), "machinepart12");
    EXPECT_EQ(doc["subitems"][1]["subitems"][0]["type"].asString(), "point");
    EXPECT_EQ(doc["subitems"][0]["subitems"][0]["subitems"][0]["speed_source"]["type"].asString(),
              "spectrum with line freq");

    std::wstring name2;
    std::vector<CellRecord> back;
    TalonTreeItem root2;
    TalonScriptReader(name2, back, sensors, tachos, &root2).Read(doc);
    ASSERT_EQ(back.size(), cells.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].id, cells[i].id);
        EXPECT_STREQ(back[i].name, cells[i].name);
        EXPECT_EQ(back[i].payload.measurement.definition.params.talon.machine_id,
                  cells[i].payload.measurement.definition.params.talon.machine_id);
        EXPECT_EQ(back[i].payload.measurement.definition.params.talon.machine_part_id,
                  cells[i].payload.measurement.definition.params.talon.machine_part_id);
        EXPECT_EQ(back[i].payload.measurement.valid, 1);  // stop flags are not written
    }

    Json::Value untouched(Json::objectValue);
    untouched["keep"] = 1;
    write_talon_script(L"none", {}, untouched);
    EXPECT_EQ(untouched["keep"].asInt(), 1);
}
