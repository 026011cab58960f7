#include "core/script/script_data.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <json/json.h>

#include <gtest/gtest.h>

#include "core/io/stream.h"
#include "core/records/record_test_util.h"
#include "testsupport/source_dir.h"
#include "testsupport/temp_dir_test.h"

namespace k2210 {
namespace {

using record_testing::Bytes;
using record_testing::get_u32;
using record_testing::put_u32;

// Header offsets in the file: the version word, then the header block.
constexpr std::size_t kBoardCountAt = 8;
constexpr std::size_t kByteTableCountAt = 56 + 19;
constexpr std::size_t kReferenceCountAt = 279;

CellRecord meas_cell(std::uint32_t id, std::uint8_t channel) {
    CellRecord c;
    MakeDefaultMeasCell(c);
    c.id = id;
    c.SetName("meas", 1252);
    c.payload.measurement.definition.type = DataTypeTalonPoint;
    c.payload.measurement.definition.ResetParamBlock(DataTypeTalonPoint);
    c.payload.measurement.definition.params.talon.channel = channel;
    return c;
}

// Two boards, three cells, a relay, a loop output and a condition.
void fill_sample(ScriptData& s) {
    s.Resize(2, 3);
    s.name = L"Line 1";
    s.SetHeaderValue(17);
    const std::uint8_t flags[4] = {1, 2, 3, 4};
    s.SetHeaderFlags(flags, 4);
    s.headerBytes[31] = 9;
    s.SetFlag(1);
    s.tailFlag = 2;
    s.byteTable.table[5] = 55;
    ScriptBoard b;
    b.sensorFlags[1] = 1;
    b.extraFlags[3] = 1;
    b.tachoFlag = 1;
    b.reserved[0] = 7;
    b.place.sensors[1].sensitivity = 10.0f;
    b.place.tacho.minSpeedHz = 2.0;
    s.SetItem(1, b);
    for (int i = 0; i < 3; ++i) s.SetCell(i, meas_cell(100 + i, static_cast<std::uint8_t>(i)));
    ReferenceInfo r;
    r.relayIndex = 2;
    r.name = L"Horn";
    s.references.push_back(r);
    LoopOutputRecord l;
    l.enabled = 1;
    l.measurementId = 101;
    l.name = L"4-20";
    s.loopOutputs.push_back(l);
    ConditionCell c;
    c.cell = meas_cell(200, 0);
    c.condition.name = L"running";
    c.condition.type = ConditionType::AtLeast;
    c.condition.low = 3.0;
    s.conditions.push_back(c);
}

Bytes to_bytes(ScriptData& s) {
    Bytes b;
    StreamMem m;
    m.AttachVector(&b);
    EXPECT_EQ(s.Write(m), NoError);
    return b;
}

Ret from_bytes(Bytes b, ScriptData& s) {
    StreamMem m;
    m.AttachVector(&b);
    return s.Read(m);
}

class ScriptDataFile : public testsupport::TempDirTest {
protected:
    void PutBytes(const std::string& rel, const Bytes& b) { Put(rel, std::string(b.begin(), b.end())); }
};

TEST_F(ScriptDataFile, EmptyScriptIs297BytesAndReloadsEqual) {
    ScriptData s;
    s.byteTable.count = 7;
    EXPECT_EQ(s.GetHeaderStoredSize(), 293u);
    ASSERT_EQ(s.WriteFile(P(L"script.k16")), NoError);
    EXPECT_EQ(s.byteTable.count, 200u);
    const std::string file = Read("script.k16");
    ASSERT_EQ(file.size(), 297u);
    const Bytes b(file.begin(), file.end());
    EXPECT_EQ(get_u32(b, 0), 1u);
    EXPECT_EQ(get_u32(b, 4), 293u);
    EXPECT_EQ(get_u32(b, kByteTableCountAt), 200u);
    ScriptData back;
    ASSERT_EQ(back.LoadFromDir(P()), NoError);
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.byteTable.count, 200u);
}

TEST_F(ScriptDataFile, FullScriptRoundTrips) {
    ScriptData s;
    fill_sample(s);
    ASSERT_EQ(s.WriteFile(P(L"script.k16")), NoError);
    ScriptData back;
    ASSERT_EQ(back.Load(P(L"script.k16")), NoError);
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.boards.size(), 2u);
    EXPECT_EQ(back.cells.size(), 3u);
    EXPECT_EQ(back.boards[1].place.sensors[1].sensitivity, 10.0f);
    EXPECT_EQ(back.conditions.at(0).condition.name, L"running");
    std::uint8_t flags[4] = {};
    back.GetHeaderFlags(flags, 3);  // too small: nothing copied
    EXPECT_EQ(flags[0], 0);
    back.GetHeaderFlags(flags, 4);
    EXPECT_EQ(flags[3], 4);
    back.boards[0].extraFlags[0] = 1;
    EXPECT_NE(back, s);
    EXPECT_TRUE(back.HeaderEquals(s));
}

TEST_F(ScriptDataFile, WriteFailuresLeaveNothingBehind) {
    ScriptData s;
    fill_sample(s);
    EXPECT_EQ(s.WriteFile(P(L"missing/script.k16")), FileDescriptor);
    EXPECT_FALSE(Exists("missing"));
    // A text that the file cannot carry reads back different: 19, the file stays.
    s.name = std::wstring(1, static_cast<wchar_t>(0x110000));
    EXPECT_EQ(s.WriteFile(P(L"odd.k16")), ValidityError);
    EXPECT_TRUE(Exists("odd.k16"));
}

TEST_F(ScriptDataFile, AFailedWriteKeepsTheScriptThatWasThere) {
    ScriptData s;
    fill_sample(s);
    ASSERT_EQ(s.WriteFile(P(L"script.k16")), NoError);
    // A folder where the temporary file would go makes the next create fail.
    ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::path(P(L"script.k16.tmp"))));
    ScriptData other;
    EXPECT_NE(other.WriteFile(P(L"script.k16")), NoError);
    ScriptData back;
    ASSERT_EQ(back.Load(P(L"script.k16")), NoError);
    EXPECT_EQ(back, s);
}

TEST_F(ScriptDataFile, BadVersionAndDamageLeaveTheListsEmpty) {
    ScriptData s;
    fill_sample(s);
    Bytes b = to_bytes(s);
    put_u32(b, 0, 2);
    PutBytes("v2.k16", b);
    ScriptData back;
    fill_sample(back);
    EXPECT_EQ(back.Load(P(L"v2.k16")), BadVersion);
    EXPECT_TRUE(back.boards.empty());
    EXPECT_TRUE(back.cells.empty());
    EXPECT_EQ(back.boardCount, 0);

    PutBytes("empty.k16", {});
    EXPECT_EQ(back.Load(P(L"empty.k16")), Eof);
    EXPECT_EQ(back.Load(P(L"none.k16")), FileDescriptor);

    Bytes cut = to_bytes(s);
    cut.resize(cut.size() - 10);  // inside the last cell
    PutBytes("cut.k16", cut);
    EXPECT_NE(back.Load(P(L"cut.k16")), NoError);
    EXPECT_TRUE(back.cells.empty());
    EXPECT_EQ(back.name, L"Line 1");  // the header keeps what was read
}

TEST(ScriptData, CountsTheBytesCannotHoldFailWith20) {
    ScriptData s;
    fill_sample(s);
    const Bytes good = to_bytes(s);
    struct Case {
        std::size_t at;
        std::uint32_t value;
    } cases[] = {{kBoardCountAt, 0x7FFFFFFF}, {kBoardCountAt, 0xFFFFFFFF}, {kBoardCountAt + 4, 0x40000000},
                 {kReferenceCountAt, 0xFFFFFFF0}};
    for (const Case& c : cases) {
        Bytes b = good;
        put_u32(b, c.at, c.value);
        ScriptData back;
        EXPECT_EQ(from_bytes(b, back), StructSizeError) << c.at;
        EXPECT_LE(back.boards.size() + back.cells.size() + back.references.size(), 3u) << c.at;
    }
}

TEST(ScriptData, OlderAndShorterHeadersKeepTheirDefaults) {
    ScriptData s;
    fill_sample(s);
    const Bytes full = to_bytes(s);
    const std::size_t headerEnd = 4 + get_u32(full, 4);

    // A header that ends after the header bytes.
    Bytes old(full.begin(), full.begin() + 56);
    put_u32(old, 4, 52);
    old.insert(old.end(), full.begin() + static_cast<long>(headerEnd), full.end());
    ScriptData back;
    ASSERT_EQ(from_bytes(old, back), NoError);
    EXPECT_EQ(back.headerValue, 17);
    EXPECT_EQ(back.headerBytes[31], 9);
    EXPECT_EQ(back.byteTable, ScriptByteTable::Default());
    EXPECT_TRUE(back.references.empty());
    EXPECT_TRUE(back.loopOutputs.empty());
    EXPECT_TRUE(back.conditions.empty());
    EXPECT_TRUE(back.name.empty());
    EXPECT_EQ(back.flag, 0);
    ASSERT_EQ(back.boards.size(), 2u);
    EXPECT_EQ(back.boards[1], s.boards[1]);
    ASSERT_EQ(back.cells.size(), 3u);
    EXPECT_EQ(back.cells[2], s.cells[2]);

    // A list count of 3 in a header that ends after the first entry.
    const std::size_t firstEntryEnd = kReferenceCountAt + 4 + s.references[0].GetStoredSize();
    Bytes three(full.begin(), full.begin() + static_cast<long>(firstEntryEnd));
    put_u32(three, 4, static_cast<std::uint32_t>(firstEntryEnd - 4));
    put_u32(three, kReferenceCountAt, 3);
    three.insert(three.end(), full.begin() + static_cast<long>(headerEnd), full.end());
    ASSERT_EQ(from_bytes(three, back), NoError);
    ASSERT_EQ(back.references.size(), 3u);
    EXPECT_EQ(back.references[0], s.references[0]);
    EXPECT_EQ(back.references[1], ReferenceInfo::Default());
    EXPECT_EQ(back.references[2], ReferenceInfo::Default());
}

TEST(ScriptData, ReadKeepsAListWhoseCountIsZero) {
    ScriptData empty;
    const Bytes b = to_bytes(empty);
    ScriptData s;
    fill_sample(s);
    ASSERT_EQ(from_bytes(b, s), NoError);
    EXPECT_EQ(s.boards.size(), 2u);  // Read does not empty the lists first
    EXPECT_EQ(s.boardCount, 0);
}

TEST(ScriptData, ListOperations) {
    ScriptData s;
    s.Resize(2, 1);
    EXPECT_EQ(s.boardCount, 2);
    ScriptBoard b;
    b.tachoFlag = 1;
    s.SetItem(2, b);  // index equal to the count: nothing
    s.SetItem(-1, b);
    EXPECT_EQ(s.boards[0].tachoFlag, 0);
    EXPECT_EQ(s.boards[1].tachoFlag, 0);
    s.SetItem(1, b);
    MeasPlaceRecord p;
    p.placeValue = 3.0;
    s.SetPlace(1, p);
    EXPECT_EQ(s.boards[1].tachoFlag, 1);
    EXPECT_EQ(s.boards[1].place.placeValue, 3.0);
    s.SetCell(1, meas_cell(5, 0));
    EXPECT_EQ(s.cells[0].id, 0u);
    s.name = L"kept";
    s.Clear();
    EXPECT_TRUE(s.boards.empty());
    EXPECT_EQ(s.cellCount, 0);
    EXPECT_EQ(s.name, L"kept");
}

TEST(ScriptData, ParseAddsBoardsSensorsAndCells) {
    ScriptData s;
    s.name = L"set";
    s.Parse(TalonScriptDesc{}, {});
    EXPECT_EQ(s.boards.size(), 1u);
    EXPECT_EQ(s.boards[0], ScriptBoard::Default());
    EXPECT_TRUE(s.cells.empty());
    EXPECT_EQ(s.name, L"set");

    TalonScriptDesc d;
    d.name = L"talon";
    d.cells = {meas_cell(1, 2), meas_cell(2, 5)};
    Sensor sensor;
    sensor.sensitivity = 42.0f;
    d.sensorsByChannel[9] = sensor;
    TachoSensor tacho;
    tacho.minSpeedHz = 7.0;
    d.tachoSensorsByBoard[1] = tacho;
    MeasPlaceRecord place0, place1;
    place0.placeValue = 10.0;
    place1.placeValue = 11.0;
    ScriptData t;
    t.Parse(d, {&place0, &place1});
    EXPECT_EQ(t.name, L"talon");
    ASSERT_EQ(t.boards.size(), 3u);
    EXPECT_EQ(t.boardCount, 3);
    EXPECT_EQ(t.boards[0].place.placeValue, 10.0);
    EXPECT_EQ(t.boards[1].place.placeValue, 11.0);
    EXPECT_EQ(t.boards[2].place.placeValue, MeasPlaceRecord::Default().placeValue);
    EXPECT_EQ(t.boards[2].sensorFlags[1], 1);
    EXPECT_EQ(t.boards[2].place.sensors[1].sensitivity, 42.0f);
    EXPECT_EQ(t.boards[1].tachoFlag, 1);
    EXPECT_EQ(t.boards[1].place.tacho.minSpeedHz, 7.0);
    EXPECT_EQ(t.cellCount, 2);

    // Again: every slot is taken, so no board changes; the cells come twice.
    std::vector<ScriptBoard> before = t.boards;
    d.sensorsByChannel[9].sensitivity = 1.0f;
    t.Parse(d, {});
    EXPECT_EQ(t.boards, before);
    EXPECT_EQ(t.cells.size(), 4u);
    EXPECT_EQ(t.cellCount, 4);

    // The highest channel is counted in 8 bits: board 64 x 4 wraps to channel 0.
    TalonScriptDesc wrap;
    wrap.tachoSensorsByBoard[64] = tacho;
    wrap.sensorsByChannel[255] = sensor;
    ScriptData w;
    w.Parse(wrap, {});
    EXPECT_EQ(w.boards.size(), 64u);
    EXPECT_EQ(w.boards[63].sensorFlags[3], 1);
}

TEST(ScriptData, PlaceChainHoldsEveryBoard) {
    ScriptData s;
    MeasPlaceRecord empty;
    s.GetPlaceChain(empty);
    EXPECT_EQ(empty.GetGroupCount(), 1);
    s.Resize(3, 0);
    for (int i = 0; i < 3; ++i) {
        MeasPlaceRecord p;
        p.sensors[0].sensitivity = static_cast<float>(i + 1);
        s.SetPlace(i, p);
    }
    MeasPlaceRecord chain;
    chain.placeValue = 99.0;
    s.GetPlaceChain(chain);
    EXPECT_EQ(chain.GetGroupCount(), 3);
    EXPECT_EQ(chain.placeValue, 0.0);
    EXPECT_EQ(chain.GetSensor(8)->sensitivity, 3.0f);
}

// The independent reader and writer in testdata/ swaps scripts with ours both
// ways. It runs where python3 is installed (CI has it) and is skipped elsewhere.
class ScriptStructCheck : public ScriptDataFile {
protected:
    void SetUp() override {
        ScriptDataFile::SetUp();
        if (std::system("python3 -c 1 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
        tool_ = testsupport::source_dir() / "core/script/testdata/script_struct.py";
        ASSERT_TRUE(std::filesystem::exists(tool_)) << tool_;
    }
    // Runs the tool; its standard output in `out`.
    bool Run(const std::string& args, std::string* out = nullptr) {
        const std::string command = "python3 '" + tool_.string() + "' " + args;
        std::FILE* p = ::popen(command.c_str(), "r");
        if (p == nullptr) return false;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            if (out != nullptr) out->append(buffer, n);
        return ::pclose(p) == 0;
    }
    std::string Q(const std::string& rel) const { return "'" + N(rel).string() + "'"; }

    std::filesystem::path tool_;
};

TEST_F(ScriptStructCheck, TheToolReadsOurScript) {
    ScriptData s;
    fill_sample(s);
    ASSERT_EQ(s.WriteFile(P(L"ours.k16")), NoError);
    std::string text;
    ASSERT_TRUE(Run("dump " + Q("ours.k16"), &text));
    Json::Value j;
    ASSERT_TRUE(Json::Reader().parse(text, j)) << text;
    EXPECT_EQ(j["boardCount"].asInt(), 2);
    EXPECT_EQ(j["cellCount"].asInt(), 3);
    EXPECT_EQ(j["headerValue"].asInt(), 17);
    EXPECT_EQ(j["headerFlags"][3].asInt(), 4);
    EXPECT_EQ(j["byteTable"]["count"].asUInt(), 200u);
    EXPECT_EQ(j["byteTable"]["valueA"].asInt(), -1);
    EXPECT_EQ(j["byteTable"]["table"].asString().substr(10, 2), "37");  // byte 5 = 55
    EXPECT_EQ(j["references"][0]["relayIndex"].asInt(), 2);
    EXPECT_EQ(j["references"][0]["anyMode"].asInt(), 1);
    EXPECT_EQ(j["references"][0]["name"].asString(), "Horn");
    EXPECT_EQ(j["loopOutputs"][0]["measurementId"].asInt(), 101);
    EXPECT_EQ(j["loopOutputs"][0]["valueAt20mA"].asDouble(), 32.0);
    EXPECT_EQ(j["loopOutputs"][0]["faultCurrentA"].asDouble(), 3.5);
    EXPECT_EQ(j["loopOutputs"][0]["name"].asString(), "4-20");
    EXPECT_EQ(j["conditions"][0]["condition"]["name"].asString(), "running");
    EXPECT_EQ(j["conditions"][0]["condition"]["type"].asInt(), 2);
    EXPECT_EQ(j["conditions"][0]["condition"]["low"].asDouble(), 3.0);
    EXPECT_EQ(j["conditions"][0]["cell"].asUInt(), s.conditions[0].cell.GetStoredSize());
    EXPECT_EQ(j["flag"].asInt(), 1);
    EXPECT_EQ(j["name"].asString(), "Line 1");
    EXPECT_EQ(j["tailFlag"].asInt(), 2);
    EXPECT_EQ(j["boards"][1]["sensorFlags"][1].asInt(), 1);
    EXPECT_EQ(j["boards"][1]["extraFlags"][3].asInt(), 1);
    EXPECT_EQ(j["boards"][1]["tachoFlag"].asInt(), 1);
    EXPECT_EQ(j["boards"][1]["place"].asUInt(), s.boards[1].place.GetStoredSize());
    EXPECT_EQ(j["cells"][2].asUInt(), s.cells[2].GetStoredSize());

    // Written again from what it read, byte for byte the same.
    ASSERT_TRUE(Run("rewrite " + Q("ours.k16") + " " + Q("again.k16")));
    EXPECT_EQ(Read("again.k16"), Read("ours.k16"));
}

TEST_F(ScriptStructCheck, WeReadTheToolsScript) {
    ASSERT_TRUE(Run("make " + Q("theirs.k16")));
    ScriptData s;
    ASSERT_EQ(s.Load(P(L"theirs.k16")), NoError);
    EXPECT_EQ(s.headerValue, -5);
    EXPECT_EQ(s.headerFlags[0], 0);
    EXPECT_EQ(s.headerFlags[3], 3);
    EXPECT_EQ(s.headerBytes[31], 7);
    EXPECT_EQ(s.byteTable.valueA, 12);
    EXPECT_EQ(s.byteTable.valueB, -3);
    EXPECT_EQ(s.byteTable.valueC, 70000);
    EXPECT_EQ(s.byteTable.byteC, 3);
    EXPECT_EQ(s.byteTable.table[3], 33);
    ASSERT_EQ(s.references.size(), 1u);
    EXPECT_EQ(s.references[0].relayIndex, 4);
    EXPECT_EQ(s.references[0].dealarmDelay, 20);
    EXPECT_EQ(s.references[0].hold, 1);
    EXPECT_EQ(s.references[0].anyMode, 0);
    EXPECT_EQ(s.references[0].alarmLevel, 2);
    EXPECT_EQ(s.references[0].name, L"Siren");
    ASSERT_EQ(s.loopOutputs.size(), 1u);
    const LoopOutputRecord& l = s.loopOutputs[0];
    EXPECT_EQ(l.enabled, 1);
    EXPECT_EQ(l.outputChannel, 3);
    EXPECT_EQ(l.measurementId, 1002);
    EXPECT_EQ(l.valueAt4mA, 1.5);
    EXPECT_EQ(l.valueAt20mA, 12.25);
    EXPECT_EQ(l.currentBelow, 3.75);
    EXPECT_EQ(l.currentAbove, 21.0);
    EXPECT_EQ(l.faultCurrentA, 3.0);
    EXPECT_EQ(l.faultCurrentB, 22.5);
    EXPECT_EQ(l.name, L"Pump \u00e9");
    ASSERT_EQ(s.conditions.size(), 1u);
    EXPECT_EQ(s.conditions[0].condition.name, L"Running");
    EXPECT_EQ(s.conditions[0].condition.type, ConditionType::Between);
    EXPECT_EQ(s.conditions[0].condition.low, 2.0);
    EXPECT_EQ(s.conditions[0].condition.high, 8.5);
    EXPECT_EQ(s.flag, 1);
    EXPECT_EQ(s.name, L"Py script");
    EXPECT_EQ(s.tailFlag, 6);
    ASSERT_EQ(s.boards.size(), 2u);
    EXPECT_EQ(s.boards[0].sensorFlags[3], 1);
    EXPECT_EQ(s.boards[0].tachoFlag, 1);
    EXPECT_EQ(s.boards[0].reserved[0], 9);
    EXPECT_EQ(s.boards[1].extraFlags[2], 1);
    EXPECT_EQ(s.boards[0].place, MeasPlaceRecord::Default());
    ASSERT_EQ(s.cells.size(), 3u);
    EXPECT_EQ(s.cells[1], CellRecord::Default());

    // Ours, written from what we read, reads back the same in the tool.
    ASSERT_EQ(s.WriteFile(P(L"ours.k16")), NoError);
    std::string text;
    ASSERT_TRUE(Run("dump " + Q("ours.k16"), &text));
    Json::Value j;
    ASSERT_TRUE(Json::Reader().parse(text, j));
    EXPECT_EQ(j["loopOutputs"][0]["name"].asString(), "Pump \xc3\xa9");
    EXPECT_EQ(j["byteTable"]["valueC"].asInt(), 70000);
}

}  // namespace
}  // namespace k2210
