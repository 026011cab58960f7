#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/params/variable.h"
#include "core/records/cell_names.h"
#include "core/refs/reference.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;

namespace {

CellRecord cell(std::uint32_t id, const DataCellTypeParam& d) {
    CellRecord node;
    MakeDefaultMeasCell(node);
    node.id = id;
    node.payload.measurement.definition = d;
    return node;
}

const FILETIME kTime = host::u64_to_filetime(0x01d9000000000001ull);

// A project that hands out one in-memory reference record.
struct RefProject final : BufferProject {
    std::vector<std::uint8_t> bytes;
    StreamMem stream;
    std::vector<std::shared_ptr<const Reference>> list;
    void UpdateNode(const CellRecord&, int) override {}
    bool SaveNode(const CellRecord&, bool) override { return true; }
    const CellRecord* FindNode(std::uint32_t) override { return nullptr; }
    bool FindReference(std::uint32_t, Stream*& s) override {
        if (bytes.empty()) return false;
        stream.Attach(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        s = &stream;
        return true;
    }
    std::vector<std::shared_ptr<const Reference>> GetReferenceList(std::uint32_t) override { return list; }
};

class BuffersReference : public testsupport::TempDirTest {
protected:
    // Writes the cell's reference file with `write` into the folder "ref".
    template <class Fn>
    void WriteFile(std::uint32_t id, Fn&& write) {
        MakeDir("ref");
        StreamFileBuffered f;
        ASSERT_TRUE(f.Create(RefFileIn(P(L"ref"), id).c_str()));
        write(f);
        f.Close();
    }
};

}  // namespace

TEST_F(BuffersReference, SingleValueBufferLoadsItsReferenceValue) {
    const DataCellTypeParam d = make_definition(1);
    CellRecord node = cell(4, d);
    auto b = create_cell_buffer(&node, nullptr);
    ASSERT_NE(dynamic_cast<DataBufferStatic*>(b.get()), nullptr);

    // No file: true, no reference.
    EXPECT_TRUE(b->LoadFromFolder(P(L"ref")));
    EXPECT_EQ(b->GetReference(), nullptr);

    WriteFile(4, [&](Stream& s) { ASSERT_TRUE(write_reference_value(s, 0.75, kTime, 0.0, &d)); });
    EXPECT_TRUE(b->LoadReference(P(L"ref")));
    const auto* v = dynamic_cast<const ReferenceValue*>(b->GetReference());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->value, 0.75);

    // A record without a definition takes the buffer's; a damaged file
    // leaves the buffer without the reference it had.
    WriteFile(4, [&](Stream& s) {
        RecordHeader h;
        ASSERT_TRUE(h.Write(s));
        const std::uint8_t value[8] = {0, 0, 0, 0, 0, 0, 0xf0, 0x3f};  // 1.0
        ASSERT_TRUE(s.Write(value, 8));
    });
    EXPECT_TRUE(b->LoadReference(P(L"ref")));
    v = dynamic_cast<const ReferenceValue*>(b->GetReference());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->value, 1.0);
    EXPECT_TRUE(v->definition.IsSameMeasurement(b->GetOwnDefinition()));

    WriteFile(4, [&](Stream& s) { ASSERT_TRUE(s.Write("short", 5)); });
    EXPECT_TRUE(b->LoadReference(P(L"ref")));
    EXPECT_EQ(b->GetReference(), nullptr);
}

TEST_F(BuffersReference, ProjectReferenceFirstThenTheFile) {
    const DataCellTypeParam d = make_definition(1);
    RefProject project;
    CellRecord node = cell(6, d);
    auto b = create_cell_buffer(&node, &project);
    WriteFile(6, [&](Stream& s) { ASSERT_TRUE(write_reference_value(s, 2.0, kTime, 0.0, &d)); });
    {
        StreamMem m;
        m.AttachVector(&project.bytes);
        ASSERT_TRUE(write_reference_value(m, 1.0, kTime, 0.0, &d));
    }
    ASSERT_TRUE(b->LoadReference(P(L"ref")));
    EXPECT_EQ(dynamic_cast<const ReferenceValue&>(*b->GetReference()).value, 1.0);
    // A project record that cannot be read falls back to the file.
    project.bytes.resize(40);
    ASSERT_TRUE(b->LoadReference(P(L"ref")));
    EXPECT_EQ(dynamic_cast<const ReferenceValue&>(*b->GetReference()).value, 2.0);
}

TEST_F(BuffersReference, SpectrumBuffersReadSpectraOtherArrayBuffersNone) {
    DataCellTypeParam d = make_definition(4);
    const std::int32_t n = d.GetValueCount();
    ASSERT_GT(n, 0);
    std::vector<double> values(static_cast<std::size_t>(n), 0.5);
    std::vector<float> floats(static_cast<std::size_t>(n), 0.25f);
    RefProject project;
    {
        StreamMem m;
        m.AttachVector(&project.bytes);
        ASSERT_TRUE(write_reference_spectrum_floats(m, floats, kTime, 0.0, &d));
    }
    WriteFile(8, [&](Stream& s) { ASSERT_TRUE(write_reference_spectrum(s, values, kTime, 0.0, &d)); });
    CellRecord node = cell(8, d);
    auto b = create_cell_buffer(&node, &project);
    auto* spectrum = dynamic_cast<DataBufferSpec*>(b.get());
    ASSERT_NE(spectrum, nullptr);
    ASSERT_TRUE(spectrum->LoadReference(P(L"ref")));
    ASSERT_NE(spectrum->GetReferenceSpectrum(), nullptr);
    EXPECT_EQ(spectrum->GetReferenceSpectrum()->values, std::vector<double>(values.size(), 0.25));
    b->SetProject(nullptr);
    ASSERT_TRUE(spectrum->LoadReference(P(L"ref")));
    EXPECT_EQ(spectrum->GetReferenceSpectrum()->values, values);

    for (std::int32_t type : {2, 19, 22}) {
        CellRecord other = cell(8, make_definition(type));
        auto o = create_cell_buffer(&other, nullptr);
        ASSERT_NE(o, nullptr) << type;
        EXPECT_TRUE(o->LoadReference(P(L"ref")));
        EXPECT_EQ(o->GetReference(), nullptr) << type;
    }
}

namespace {
// A buffer drawn against one signal, as the frequency responses are.
class SignalBuffer final : public DataBuffer {
public:
    SignalBuffer() : packet_(1, nullptr) {}
    ~SignalBuffer() override { CloseOnDestroy(); }
    void Resize(std::uint32_t) override {}
    std::int64_t GetByteSize(std::int64_t) const override { return 0; }
    void ExportValues(DataBufferOld&) override {}
    void ImportValues(DataBufferOld&) override {}
    std::int64_t WriteValues(Stream&) override { return 0; }
    bool ReadRecord(int) override { return false; }
    const SignalPacket* GetReferenceSignal() const override { return &packet_; }

private:
    SignalPacket packet_;
};
}  // namespace

TEST(BuffersReferenceSet, BuiltFromTheProjectListForTheSignal) {
    RefProject project;
    CellRecord node = cell(3, make_definition(4));
    SignalBuffer b;
    b.AttachNode(node, nullptr);
    b.LoadReferenceRecords();
    EXPECT_EQ(b.GetReferenceSet(), nullptr);  // no project
    b.SetProject(&project);
    b.LoadReferenceRecords();
    EXPECT_EQ(b.GetReferenceSet(), nullptr);  // empty list
    project.list.push_back(std::make_shared<ReferenceSpectrum>());
    b.LoadReferenceRecords();
    const ReferenceSet* set = b.GetReferenceSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->references.size(), 1u);
    EXPECT_EQ(set->signal, b.GetReferenceSignal());
    EXPECT_EQ(set->step, b.GetOwnDefinition().GetAbscissaStep());
    EXPECT_EQ(set->count, b.GetOwnDefinition().GetValueCount());
    // A buffer without a reference signal builds none.
    auto s = create_cell_buffer(&node, &project);
    s->LoadReferenceRecords();
    EXPECT_EQ(s->GetReferenceSet(), nullptr);
}

TEST(BuffersItemMap, FirstItemOfAKindOrOutOfRange) {
    CellRecord node = cell(1, make_definition(1));
    auto b = create_cell_buffer(&node, nullptr);
    ItemList& list = b->GetItemMap()[2];
    list.Add({10.0, 1.0, 1, L"fL", 0});
    list.AddPair({20.0, 1.0, 2, L"fL-fp", 0}, {30.0, 1.0, 2, L"fL+fp", 1});
    EXPECT_EQ(list.Links(), (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(b->GetMapItem(2, 2).label, L"fL-fp");
    EXPECT_EQ(b->GetMapItem(2, 2).endPosition, 20.0);
    try {
        (void)b->GetMapItem(3, 1);
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
    try {
        (void)b->GetMapItem(2, 9);
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
    EXPECT_TRUE(b->GetLevelMap().empty());
    list.Clear();
    EXPECT_TRUE(list.Marks().empty() && list.Links().empty());
}

namespace {
struct AlarmProject final : BufferProject {
    const ProjectCellData* data = nullptr;
    std::uint32_t takenCell = 0;
    const ProjectCellData* takenData = nullptr;
    const AlarmSettings* takenSettings = nullptr;
    void UpdateNode(const CellRecord&, int) override {}
    bool SaveNode(const CellRecord&, bool) override { return true; }
    const CellRecord* FindNode(std::uint32_t) override { return nullptr; }
    const ProjectCellData* GetCellData(std::uint32_t) override { return data; }
    void TakeCellAlarmSettings(std::uint32_t cell, const ProjectCellData* d, const AlarmSettings* s) override {
        takenCell = cell;
        takenData = d;
        takenSettings = s;
    }
};
}  // namespace

TEST(BuffersProjectData, AlarmSettingsOfTheOtherProjectsCell) {
    AlarmProject mine, theirs;
    const auto* data = reinterpret_cast<const ProjectCellData*>(&theirs);  // identity only
    const auto* settings = reinterpret_cast<const AlarmSettings*>(&mine);
    theirs.data = data;
    CellRecord node = cell(12, make_definition(1));
    auto a = create_cell_buffer(&node, &mine);
    auto b = create_cell_buffer(&node, &theirs);
    EXPECT_EQ(b->GetProjectCellData(), data);
    a->TakeAlarmSettings(*b, settings);
    EXPECT_EQ(mine.takenCell, 12u);
    EXPECT_EQ(mine.takenData, data);
    EXPECT_EQ(mine.takenSettings, settings);
    // Without a project nothing is handed on and there is no cell data.
    auto free = create_cell_buffer(&node, nullptr);
    EXPECT_EQ(free->GetProjectCellData(), nullptr);
    free->TakeAlarmSettings(*b, settings);
}

TEST(BuffersProjectData, TotalTimeOfAnAveragingItem) {
    CellRecord node = cell(1, make_definition(4));
    auto b = create_cell_buffer(&node, nullptr);
    for (std::int32_t mode : {0, 1, 3})
        EXPECT_EQ(b->GetTotalTimeOf(VariableTemplate<std::int32_t>(mode)), b->GetTotalTime(mode)) << mode;
    EXPECT_EQ(b->GetTotalTimeOf(VariableUser()), 0.0);
}
