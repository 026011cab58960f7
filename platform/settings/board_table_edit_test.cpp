#include "platform/settings/board_table_edit.h"

#include <gtest/gtest.h>

#include "platform/settings/module_settings.h"

namespace {
class BoardTableEditing : public ::testing::Test {
protected:
    void SetUp() override {
        reset_settings_records();
        table_ = Instrument();
    }
    void TearDown() override { reset_settings_records(); }
    Instrument table_;
};
}  // namespace

TEST_F(BoardTableEditing, CompareAndApplySensors) {
    table_.InitCnt(2, 2);
    std::vector<int> keys;
    BoardTableEdit(table_).CompareSensors(keys);
    EXPECT_EQ(keys[71], 1);
    table_.boards[1].measPlace.sensors[2].sensitivity = 50.0f;
    BoardTableEdit(table_).CompareSensors(keys);
    EXPECT_EQ(keys[71], 2);
    EXPECT_EQ(keys[70], 1);
    k2210::Sensor t;
    t.sensitivity = 10.0f;
    t.icp = 0;
    t.sourceSn = 99;
    keys.assign(104, 0);
    keys[71] = 3;
    keys[65] = 3;  // the source id, as in the comparison
    BoardTableEdit(table_).ApplySensorToAll(t, keys);
    for (k2210::Sensor* s : table_.AllSensors()) {
        EXPECT_EQ(s->sensitivity, 10.0f);
        EXPECT_EQ(s->sourceSn, 99);
        EXPECT_EQ(s->icp, k2210::Sensor().icp);  // not selected: kept
    }
    std::vector<int> again;
    BoardTableEdit(table_).CompareSensors(again);
    EXPECT_EQ(again[71], 1);
    EXPECT_EQ(again[65], 1);
}

TEST_F(BoardTableEditing, ApplyTachoAndMachineSettings) {
    table_.InitCnt(1, 2);
    k2210::TachoSensor t;
    t.pulsesPerRotation = 3.0;
    std::vector<int> keys(104, 0);
    keys[76] = 3;
    BoardTableEdit(table_).ApplyTachoToAll(t, keys);
    EXPECT_EQ(table_.boards[0].measPlace.tacho.pulsesPerRotation, 3.0);
    EXPECT_EQ(table_.boards[1].measPlace.tacho.pulsesPerRotation, 3.0);
    MachineSettings m;
    m.flagA = 2;  // group
    keys[92] = 3;
    BoardTableEdit(table_).ApplyMachineSettingsToAll(m, keys);
    EXPECT_EQ(table_.MachineSettingsFor(7)->flagA, 2);
    EXPECT_EQ(keys[92], 1);
    k2210::BearingGeometry b;
    b.source = k2210::BearingByType;
    EXPECT_TRUE(bearing_has_values(b));  // default geometry is not zero
    b.data.Nb = b.data.Bd = b.data.Pd = 0.0;
    EXPECT_FALSE(bearing_has_values(b));
}
