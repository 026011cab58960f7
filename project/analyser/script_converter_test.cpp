#include "project/analyser/script_converter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/data_buffer.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/files/paths.h"
#include "project/analyser/project_analyser.h"
#include "testsupport/temp_dir_test.h"

namespace {

namespace fs = std::filesystem;
using k2210::ProjectAnalyser;
using k2210::ScriptConverter;

// Builds a version-4 project "P": root, place, an overall (type 1) and a
// spectrum (type 4) measurement, a trailing root-kind item, a speed (type 6)
// measurement, each measurement with a data file of two records, a text file
// and a subfolder.
const char* kFixture = R"PY(
import os, struct, sys
folder, spec_values = sys.argv[1], int(sys.argv[2])
p = os.path.join(folder, 'P')
os.makedirs(os.path.join(p, 'data'))
def item(id, name, parent, kind, links, payload):
    payload = payload + bytes(950 - len(payload))
    return struct.pack('<I50sIiIiI', id, name.encode(), parent, kind, *links) + payload
def put(buf, off, fmt, *v):
    struct.pack_into('<' + fmt, buf, off, *v)
place = bytearray(950)
put(place, 0, 'IBfii', 7, 1, 100.0, 8, 4)
put(place, 84, 'd', 2.5)
put(place, 92, 'IIif', 1, 2, -3, 0.5)
place[108] = 2
put(place, 142, 'f', 45.0)
put(place, 158, 'ii', 12, 5); put(place, 170, 'ff', 2.0, 0.25)
overall = bytearray(950)
overall[0] = 1; overall[1] = 1
put(overall, 2, 'iB', 1, 4); put(overall, 7, 'ii', 5, 5); put(overall, 15, 'i', 3)
put(overall, 27, 'ffBI', 10.0, 1000.0, 1, 2048)
speed = bytearray(950)
speed[0] = 1
put(speed, 2, 'iB', 6, 1); put(speed, 7, 'ii', 14, 4); speed[35] = 2
spectrum = bytearray(950)
spectrum[0] = 1; spectrum[1] = 1
put(spectrum, 2, 'iB', 4, 2); put(spectrum, 7, 'ii', 5, 5)
put(spectrum, 27, 'ffBI', 2.0, 400.0, 0, 100); put(spectrum, 49, 'i', 1)
with open(os.path.join(p, 'script'), 'wb') as f:
    f.write(struct.pack('<II', 4, 2))
    f.write(item(0, 'Root', 0, 0, (0, 0, 0), b''))
    f.write(item(1, 'Place', 0, 2, (4, 5, 6), bytes(place)))
    f.write(item(2, 'Overall', 1, 3, (11, 22, 33), bytes(overall)))
    f.write(item(3, 'Spectrum', 1, 3, (0, 44, 0), bytes(spectrum)))
    f.write(item(0, '', 0, 0, (0, 0, 0), b''))
    f.write(item(4, 'Speed', 1, 3, (0, 0, 0), bytes(speed)))
def header(cell, time):
    h = bytearray(131)
    put(h, 0, 'iQQ', cell, time, time)
    h[24] = 4
    put(h, 41, 'dii', 25.0, 13, 4)
    return bytes(h)
with open(os.path.join(p, 'data', 'Data_00002.bin'), 'wb') as f:
    for i, v in enumerate((1.5, 2.5)):
        f.write(header(2, 1000 + i) + struct.pack('<d', v))
with open(os.path.join(p, 'data', 'Data_00003.bin'), 'wb') as f:
    for i in range(2):
        f.write(header(3, 2000 + i))
        for k in range(spec_values):
            f.write(struct.pack('<Bd', 0, 0.1 * k + i))
with open(os.path.join(p, 'data', 'Data_00004.bin'), 'wb') as f:
    for i in range(2):
        f.write(header(4, 3000 + i))  # 25 Hz: speed records carry no value block
open(os.path.join(p, 'notes.txt'), 'w').write('old notes')
os.makedirs(os.path.join(p, 'Images_00002'))
print('ok')
)PY";

class Listener : public k2210::ILongProcessListener {
public:
    void OnProgress() override {
        if (cancelAt != 0 && done >= cancelAt) cancel = true;
    }
    std::uint64_t cancelAt = 0;
};

std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        if (e.is_regular_file()) s << in.rdbuf();
        files[fs::relative(e.path(), root).string()] = s.str();
    }
    return files;
}

class ScriptConverterTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        k2210::DataCellTypeParam d = k2210::make_definition(4);
        d.params.spec.lines = 100;
        d.params.spec.fmax = 400.0f;
        specValues_ = d.GetValueCount();
        std::ofstream(N("fixture.py")) << kFixture;
        std::string out;
        const std::string command =
            "python3 " + N("fixture.py").string() + " " + N("").string() + " " + std::to_string(specValues_) + " 2>&1";
        if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
            ::pclose(pipe);
        }
        ASSERT_EQ(out, "ok\n");
    }
    int specValues_ = 0;
};

TEST_F(ScriptConverterTest, ConvertsTheTreeAndTheDataFiles) {
    Listener listener;
    ScriptConverter converter(P(), L"P", &listener);
    ASSERT_EQ(converter.Run(), 0);
    EXPECT_FALSE(fs::exists(N("P_tmp01")));
    EXPECT_TRUE(fs::exists(N("P_back01/script")));
    EXPECT_TRUE(fs::exists(N("P_back01/notes.txt")));
    EXPECT_FALSE(fs::exists(N("P/notes.txt")));
    EXPECT_TRUE(fs::is_directory(N("P/Images_00002")));
    EXPECT_GT(listener.done, 8u + 4 * 1024u);
    EXPECT_LE(listener.done, listener.total);

    ProjectAnalyser p;
    ASSERT_EQ(p.Open(P(), L"P", false), 0);
    ASSERT_EQ(p.Count(), 5u);  // the root-kind item after the root is dropped
    struct Expect {
        std::uint32_t id, parent, kind;
        const char* name;
        std::int32_t a;
        std::uint32_t b;
        std::int32_t c;
    };
    for (const Expect& e : {Expect{0, 0, 0, "Root", 0, 0, 0}, Expect{1, 0, 2, "Place", 4, 5, 6},
                            Expect{2, 1, 3, "Overall", 11, 22, 33}, Expect{3, 1, 3, "Spectrum", 0, 44, 0}}) {
        const k2210::CellRecord* r = p.Find(e.id);
        ASSERT_NE(r, nullptr) << e.id;
        EXPECT_EQ(r->parentId, e.parent);
        EXPECT_EQ(r->payload.kind, e.kind);
        EXPECT_STREQ(r->name, e.name);
        EXPECT_EQ(r->tagA, e.a);
        EXPECT_EQ(r->cellId, e.b);
        EXPECT_EQ(r->tagB, e.c);
    }
    const k2210::MeasPlaceRecord& place = p.Find(1)->payload.place;
    EXPECT_EQ(place.sensors[0].reserved, 7u);
    EXPECT_FLOAT_EQ(place.sensors[0].sensitivity, 100.0f);
    EXPECT_FLOAT_EQ(place.sensors[0].angle, 45.0f);
    EXPECT_EQ(place.sensors[0].unit, k2210::Unit(8, 4));
    EXPECT_FLOAT_EQ(place.tacho.trigThreshold, 2.5f);
    EXPECT_EQ(place.trigger.pretrig, -3);
    EXPECT_FLOAT_EQ(place.trigger.tresholdLevel, 0.5f);
    EXPECT_EQ(place.trigger.tresholdChannel, 2);
    EXPECT_EQ(place.dcSensors[0].unit, k2210::Unit(12, 5));
    EXPECT_FLOAT_EQ(place.dcSensors[0].offset, 0.25f);

    const k2210::CellRecord* overall = p.Find(2);
    const k2210::StatParams& stat = overall->payload.measurement.definition.params.stat;
    EXPECT_EQ(overall->payload.measurement.definition.type, 1);
    EXPECT_EQ(overall->payload.measurement.flags, 1);
    EXPECT_EQ(stat.avgnum, 4u);
    EXPECT_EQ(stat.detect, 2);  // old value kind 3
    EXPECT_FLOAT_EQ(stat.fmin, 10.0f);
    EXPECT_FLOAT_EQ(stat.fmax, 1000.0f);
    EXPECT_EQ(stat.channel, 1);
    EXPECT_EQ(stat.samples, 2048u);
    EXPECT_EQ(stat.unit, k2210::Unit(5, 5));
    const k2210::SpecParams& spec = p.Find(3)->payload.measurement.definition.params.spec;
    EXPECT_EQ(spec.lines, 100u);
    EXPECT_EQ(spec.window.type, 1);
    EXPECT_EQ(spec.avgnum, 2u);

    const std::wstring data = k2210::join_path(p.ProjectFolder(), L"data");
    auto values = k2210::create_cell_buffer(overall, nullptr);
    ASSERT_TRUE(values->OpenDataFile(data, p.ProjectFolder()));
    ASSERT_EQ(values->GetRecordCount(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(values->SelectRecord(i));
        EXPECT_DOUBLE_EQ(dynamic_cast<k2210::DataBufferStatic&>(*values).GetValue(0), 1.5 + i);
        EXPECT_EQ(values->GetHeader().GetValueCount(), overall->payload.measurement.definition.GetValueCount());
        EXPECT_EQ(values->GetHeader().GetTime(), 1000u + static_cast<unsigned>(i));
    }
    auto spectrum = k2210::create_cell_buffer(p.Find(3), nullptr);
    ASSERT_TRUE(spectrum->OpenDataFile(data, p.ProjectFolder()));
    ASSERT_EQ(spectrum->GetRecordCount(), 2);
    ASSERT_TRUE(spectrum->SelectRecord(1));
    EXPECT_EQ(spectrum->GetHeader().GetValueCount(), specValues_);
    // Speed records: the old speed converted into the definition's unit.
    auto speed = k2210::create_cell_buffer(p.Find(4), nullptr);
    ASSERT_TRUE(speed->OpenDataFile(data, p.ProjectFolder()));
    ASSERT_EQ(speed->GetRecordCount(), 2);
    ASSERT_TRUE(speed->SelectRecord(1));
    EXPECT_DOUBLE_EQ(dynamic_cast<k2210::DataBufferStatic&>(*speed).GetValue(0), 1500.0);
    EXPECT_EQ(p.Find(4)->payload.measurement.flags, 0);
}

TEST_F(ScriptConverterTest, TakenWorkAndBackupNamesGetTheNextNumber) {
    fs::create_directories(N("P_tmp01"));
    fs::create_directories(N("P_back01"));
    ScriptConverter converter(P(), L"P", nullptr);
    ASSERT_EQ(converter.Run(), 0);
    EXPECT_TRUE(fs::is_empty(N("P_tmp01")));
    EXPECT_FALSE(fs::exists(N("P_tmp02")));
    EXPECT_TRUE(fs::exists(N("P_back02/script")));
    ProjectAnalyser p;
    EXPECT_EQ(p.Open(P(), L"P", false), 0);
}

TEST_F(ScriptConverterTest, CancelDuringTheDataLeavesTheProjectAsItWas) {
    const auto before = snapshot(N("P"));
    Listener listener;
    // After the overall item (8 + 3 x 1024 bytes) its first data record counts.
    listener.cancelAt = 8 + 3 * 1024 + 1;
    ScriptConverter converter(P(), L"P", &listener);
    ASSERT_EQ(converter.Run(), 0);
    EXPECT_TRUE(listener.cancel);
    EXPECT_EQ(snapshot(N("P")), before);
    EXPECT_FALSE(fs::exists(N("P_tmp01")));
    EXPECT_FALSE(fs::exists(N("P_back01")));
}

TEST_F(ScriptConverterTest, AnUnreadableScriptSwapsNothing) {
    {
        std::fstream f(N("P/script"), std::ios::in | std::ios::out | std::ios::binary);
        f.put(2);  // version 2: not a script this converter reads
    }
    const auto before = snapshot(N("P"));
    ScriptConverter converter(P(), L"P", nullptr);
    EXPECT_EQ(converter.Run(), 22);
    EXPECT_EQ(snapshot(N("P")), before);
    EXPECT_FALSE(fs::exists(N("P_tmp01")));
    EXPECT_FALSE(fs::exists(N("P_back01")));
}

TEST(ScriptConversion, UnknownDataTypeKeepsTheDefaultDefinition) {
    std::uint8_t payload[950] = {};
    payload[2] = 5;  // old type 5 is not carried
    k2210::DataCellTypeParam d;
    EXPECT_FALSE(k2210::script_conversion::convert_definition(payload, d));
    EXPECT_EQ(d.type, k2210::default_definition.type);
    payload[2] = 15;
    payload[27] = 3;
    payload[155] = 0xE8;  // subtype 1000: manual entry
    payload[156] = 0x03;
    ASSERT_TRUE(k2210::script_conversion::convert_definition(payload, d));
    EXPECT_EQ(d.type, 15);
    EXPECT_EQ(d.subtype, 1000);
    EXPECT_EQ(d.params.speed_dc.channel, 3);
}

}  // namespace
