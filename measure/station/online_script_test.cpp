#include "measure/station/online_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/defs/definition_builders.h"
#include "platform/base/logger.h"
#include "platform/format/channel_text.h"
#include "platform/format/sensor_text.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/module_settings.h"

namespace {

namespace fs = std::filesystem;
using namespace k2210;

std::vector<std::string> read_lines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const auto cut = line.find(';');
        lines.push_back(cut == std::string::npos ? line : line.substr(cut + 1));
    }
    return lines;
}

CellRecord meas(std::uint32_t id, std::int32_t type, int channel, const char* name) {
    CellRecord c;
    MakeDefaultMeasCell(c);
    c.id = id;
    c.SetName(name, 1252);
    c.payload.measurement.definition = make_definition(type);
    if (std::uint8_t* ch = c.payload.measurement.definition.GetChannel(0)) *ch = static_cast<std::uint8_t>(channel);
    return c;
}

// Two boards measured together; the script enables board 0's AC inputs 0
// and 1, its DC input 0, and every input of board 1 with its tacho.
class OnlineScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(::testing::TempDir()) / (std::string("k2_script_") + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        main_log().Open(CString((dir_ / "main.log").wstring().c_str()), 100000, 1, 0, CStringA());
        main_log().SetLevel(0);
        savedTable_.Save();
        instrument().InitCnt(2, 2);
    }
    void TearDown() override {
        main_log().Reset();
        savedTable_.Restore();
        fs::remove_all(dir_);
    }
    std::vector<std::string> Log() const { return read_lines(dir_ / "main_(1).log"); }
    bool Logged(const std::string& line) const {
        for (const auto& l : Log())
            if (l == line) return true;
        return false;
    }
    std::wstring Folder() const { return dir_.wstring(); }
    // "scriptEx.cfg" switching the alive log off; the setting starts on.
    void ScriptEx() {
        settings_records().log.logAlive = true;
        std::ofstream(dir_ / "scriptEx.cfg") << "[LOG]\r\nlog alive=off\r\n";
    }

    void WriteScript(ScriptData& s) { ASSERT_EQ(s.WriteFile((dir_ / "script.k16").wstring()), NoError); }
    void StandardScript() {
        ScriptData s;
        s.Resize(2, 0);
        s.name = L"station";
        s.SetHeaderValue(60);
        s.SetFlag(1);
        s.boards[0].sensorFlags[0] = 1;
        s.boards[0].sensorFlags[1] = 1;
        s.boards[0].sensorFlags[2] = 2;  // only 1 enables
        s.boards[0].extraFlags[0] = 1;
        s.boards[0].place.sensors[0].sensitivity = 42.0f;
        for (int i = 0; i < 4; ++i) {
            s.boards[1].sensorFlags[i] = 1;
            s.boards[1].extraFlags[i] = 1;
        }
        s.boards[1].tachoFlag = 1;
        s.cells = {meas(1, DataTypeStat, 0, "ac0"),     meas(2, DataTypeStat, 2, "ac2"),
                   meas(3, DataTypeDc, 1, "dc1"),       meas(4, DataTypeSpeed, 1, "speed1"),
                   meas(5, DataTypeSpeed, 0, "speed0"), meas(6, DataTypeStat, 9, "ac9"),
                   meas(7, DataTypeStat, 5, "ac5")};
        ConditionCell condition;
        condition.cell = meas(8, DataTypeStat, 3, "cond3");
        s.conditions.push_back(condition);
        WriteScript(s);
    }
    static bool Valid(const CellRecord& c) { return c.payload.measurement.valid != 0; }

    fs::path dir_;
    board_table_testing::SavedBoardTable savedTable_;
};

TEST_F(OnlineScriptTest, MissingScriptFailsWithTheFileCode) {
    OnlineScript script;
    OnlineScript::Texts errors;
    EXPECT_FALSE(script.LoadFrom(Folder(), &errors, false));
    EXPECT_FALSE(script.loaded);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], ret_text(FileDescriptor));
    const std::string folder = dir_.string();
    EXPECT_TRUE(Logged("Talon: " + folder + "/script.talon not found."));
    EXPECT_TRUE(Logged("Cannot load script " + folder + "/script.k16 (" +
                       std::string(CStringA(ret_text(FileDescriptor)).GetString()) + ")."));
    // Without an error list the failure is only logged.
    EXPECT_FALSE(script.LoadFrom(Folder(), nullptr, false));
}

TEST_F(OnlineScriptTest, DamagedScriptFailsAndEmptiesTheScript) {
    StandardScript();
    OnlineScript script;
    ASSERT_TRUE(script.LoadFrom(Folder(), nullptr, false));
    ASSERT_FALSE(script.script.cells.empty());
    fs::resize_file(dir_ / "script.k16", fs::file_size(dir_ / "script.k16") - 10);
    OnlineScript::Texts errors;
    EXPECT_FALSE(script.LoadFrom(Folder(), &errors, false));
    EXPECT_FALSE(script.loaded);
    EXPECT_TRUE(script.script.cells.empty());
    EXPECT_TRUE(script.script.boards.empty());
    // Nothing of the last script is left for the readers.
    EXPECT_TRUE(script.script.conditions.empty());
    EXPECT_TRUE(script.script.name.empty());
    EXPECT_EQ(script.MeasuringInterval(), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0], ret_text(FileDescriptor));
}

TEST_F(OnlineScriptTest, DisabledChannelsInvalidateMeasurementsAndConditions) {
    StandardScript();
    ScriptEx();
    const auto before = instrument().boards[0].measPlace;
    OnlineScript script;
    ASSERT_TRUE(script.LoadFrom(Folder(), nullptr, false));
    EXPECT_TRUE(script.loaded);
    EXPECT_EQ(script.MeasuringInterval(), 60);
    EXPECT_TRUE(script.DataLoggerFlag());
    EXPECT_EQ(script.script.name, L"station");
    EXPECT_EQ(script.pointNames, nullptr);
    const auto& cells = script.script.cells;
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_TRUE(Valid(cells[0]));   // AC 0 enabled
    EXPECT_FALSE(Valid(cells[1]));  // AC 2: enable byte 2 is no enable
    EXPECT_FALSE(Valid(cells[2]));  // DC 1 not enabled
    EXPECT_TRUE(Valid(cells[3]));   // speed on tacho input 1: board item 1's tacho
    EXPECT_FALSE(Valid(cells[4]));  // speed on tacho input 0
    EXPECT_TRUE(Valid(cells[5]));   // board 2 has no item: enabled
    EXPECT_TRUE(Valid(cells[6]));   // AC 5 = board 1 input 1
    EXPECT_FALSE(Valid(script.script.conditions[0].cell));
    EXPECT_TRUE(Logged("meas name: ac2, opcname: 002_stat_ch:3_B:10-1000_NS:4096_mm/s invalidated, channels are not enabled"));
    EXPECT_TRUE(Logged("meas name: cond3, opcname: 008_stat_ch:4_B:10-1000_NS:4096_mm/s invalidated, channels are not enabled"));
    EXPECT_TRUE(Logged("Script loaded succesfully (7 meases)."));
    // Without apply: the board table is untouched and no channel report.
    EXPECT_EQ(instrument().boards[0].measPlace, before);
    for (const auto& l : Log()) EXPECT_EQ(l.find("enbaled"), std::string::npos) << l;
    EXPECT_TRUE(settings_records().log.logAlive) << "scriptEx.cfg is imported only when applying";
}

TEST_F(OnlineScriptTest, PlaceRecordsTakeTheBoardsOwnBlocksAndTheRunUpSettings) {
    StandardScript();
    instrument().boards[0].measPlace.channelFlags[2].flagA = 3;
    instrument().boards[1].measPlace.bearings[1].rotOut = 1;
    ScriptEx();
    OnlineScript script;
    ASSERT_TRUE(script.LoadFrom(Folder(), nullptr, true));
    EXPECT_FALSE(settings_records().log.logAlive) << "scriptEx.cfg imported";
    settings_records().log.logAlive = true;
    ASSERT_EQ(script.placeRecords.size(), 2u);
    const MeasPlaceRecord& p0 = script.placeRecords[0];
    EXPECT_EQ(p0.sensors[0].sensitivity, 42.0f);  // the script's sensor
    EXPECT_EQ(p0.channelFlags[2].flagA, 3);         // the board's own block
    EXPECT_EQ(script.placeRecords[1].bearings[1].rotOut, 1);
    EXPECT_EQ(p0.trigger.runupMode, 3u);
    EXPECT_EQ(p0.trigger.runupTime, 60.0f);
    // Applied: the board table holds the records, and every input is reported.
    EXPECT_EQ(instrument().boards[0].measPlace.sensors[0].sensitivity, 42.0f);
    EXPECT_EQ(instrument().boards[0].measPlace.trigger.runupTime, 60.0f);
    int reported = 0, disabled = 0;
    for (const auto& l : Log()) {
        if (l.find(" , enbaled: ") == std::string::npos) continue;
        ++reported;
        if (l.size() > 2 && l.compare(l.size() - 2, 2, " 0") == 0) ++disabled;
    }
    EXPECT_EQ(reported, 8 + instrument().DcInputCount() + instrument().TachoInputCount());
    // AC 2 and 3 of board 0, its DC inputs 1 to 3, its tacho.
    EXPECT_EQ(disabled, 6);
    // The sensor text, then the input's name.
    const std::string ac2 = std::string(CStringA(format_sensor_summary(*instrument().ChannelSettings(2))).GetString()) +
                            ": " + CStringA(format_channel_name(2)).GetString() + " , enbaled: 0";
    EXPECT_TRUE(Logged(ac2)) << ac2;

    // A script without board items builds no records, and applies none.
    ScriptData bare;
    WriteScript(bare);
    instrument().boards[0].measPlace.sensors[0].sensitivity = 7.0f;
    ASSERT_TRUE(script.LoadFrom(Folder(), nullptr, true));
    EXPECT_TRUE(script.placeRecords.empty());
    EXPECT_EQ(instrument().boards[0].measPlace.sensors[0].sensitivity, 7.0f);
}

TEST_F(OnlineScriptTest, ShortIntervalRunsUpForOneSecondAndNoItemsBuildNoRecords) {
    ScriptData s;
    s.Resize(1, 0);
    s.SetHeaderValue(0);
    WriteScript(s);
    OnlineScript script;
    ASSERT_TRUE(script.LoadFrom(Folder(), nullptr, false));
    ASSERT_EQ(script.placeRecords.size(), 2u);
    EXPECT_EQ(script.placeRecords[0].trigger.runupTime, 1.0f);

    ScriptData empty;
    WriteScript(empty);
    OnlineScript none;
    ASSERT_TRUE(none.LoadFrom(Folder(), nullptr, true));
    EXPECT_TRUE(none.placeRecords.empty());
}

TEST_F(OnlineScriptTest, TalonScriptMergesBoardsChannelsAndPoints) {
    ScriptData s;
    s.Resize(1, 0);
    s.cells = {meas(1, DataTypeStat, 0, "ac0")};
    s.boards[0].sensorFlags[0] = 1;
    WriteScript(s);
    std::ofstream(dir_ / "script.talon") << R"({"id": 0, "name": "Plant", "type": "root",
        "sensors": {"6": {}}, "tachos": {"1": {}},
        "subitems": [{"id": 10, "name": "m", "type": "machine", "subitems": [
            {"id": 101, "name": "p1", "type": "point", "channel": 6},
            {"id": 102, "name": "p2", "type": "point", "channel": 6}]}]})";
    OnlineScript script;
    ASSERT_TRUE(script.LoadFrom(Folder(), nullptr, false));
    EXPECT_TRUE(Logged("Talon: reading " + (dir_ / "script.talon").string() + "."));
    EXPECT_TRUE(Logged("Talon: succesfully read (2 meases)"));
    ASSERT_NE(script.talonScript, nullptr);
    EXPECT_EQ(script.talonName, CString(L"Plant"));
    EXPECT_EQ(script.script.name, L"Plant");
    ASSERT_NE(script.pointNames, nullptr);
    EXPECT_EQ(script.pointNames->size(), 2u);
    EXPECT_EQ(script.pointNames->at(101), CString(L"Plant"));
    // Board items up to the point's board (channel 6: board 1), its channel
    // and tacho enabled, the points appended.
    ASSERT_EQ(script.script.boards.size(), 2u);
    EXPECT_EQ(script.script.boards[1].sensorFlags[2], 1);
    EXPECT_EQ(script.script.boards[1].tachoFlag, 1);
    ASSERT_EQ(script.script.cells.size(), 3u);
    EXPECT_EQ(script.script.cells[2].id, 102u);
    EXPECT_TRUE(Valid(script.script.cells[1]));
    ASSERT_EQ(script.talonScript->root.children.size(), 1u);

    // Loading again starts from a fresh script: nothing is merged twice.
    ASSERT_TRUE(script.LoadFrom(Folder(), nullptr, false));
    EXPECT_EQ(script.script.cells.size(), 3u);
    script.Clear();
    EXPECT_FALSE(script.loaded);
    EXPECT_EQ(script.pointNames, nullptr);
    EXPECT_TRUE(script.script.cells.empty());
}

TEST_F(OnlineScriptTest, BadTalonScriptIsDroppedAndAloneMakesNoScript) {
    std::ofstream(dir_ / "script.talon") << "{ not json";
    OnlineScript script;
    // A Talon script alone makes no script.
    EXPECT_FALSE(script.LoadFrom(Folder(), nullptr, false));
    EXPECT_EQ(script.talonScript, nullptr);
    bool logged = false;
    for (const auto& l : Log()) logged = logged || l.rfind("Talon: err while reading script - ", 0) == 0;
    EXPECT_TRUE(logged);

    ScriptData s;
    s.Resize(1, 0);
    s.cells = {meas(1, DataTypeStat, 0, "ac0")};
    s.boards[0].sensorFlags[0] = 1;
    WriteScript(s);
    ASSERT_TRUE(script.LoadFrom(Folder(), nullptr, false));
    EXPECT_EQ(script.script.cells.size(), 1u);
    EXPECT_EQ(script.pointNames, nullptr);
}

}  // namespace
