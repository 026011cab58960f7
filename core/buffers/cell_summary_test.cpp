#include "core/buffers/cell_summary.h"

#include <cstring>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/data_buffer.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/io/stream.h"
#include "core/records/cell_names.h"
#include "core/refs/reference.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;

namespace {

// A small project tree: a place (1) with a static cell that has a stored
// reference (2), a spectrum cell (3), a static cell without one (4) and a
// phase-shift cell (5, scalar but not a single-value buffer).
struct TreeProject final : BufferProject {
    std::wstring folder;
    std::map<std::uint32_t, CellRecord> nodes;
    std::vector<std::uint32_t> order;

    void UpdateNode(const CellRecord&, int) override {}
    bool SaveNode(const CellRecord&, bool) override { return true; }
    const CellRecord* FindNode(std::uint32_t id) override {
        const auto it = nodes.find(id);
        return it == nodes.end() ? nullptr : &it->second;
    }
    std::vector<const CellRecord*> ListCells(std::uint32_t id) override {
        std::vector<const CellRecord*> out;
        for (std::uint32_t c : order)
            if (nodes[c].parentId == id) out.push_back(&nodes[c]);
        return out;
    }
    std::wstring GetFolder() const override { return folder; }

    void Add(std::uint32_t id, std::uint32_t parent, std::int32_t type, const char* name) {
        CellRecord& n = nodes[id];
        MakeDefaultMeasCell(n);
        n.id = id;
        n.parentId = parent;
        n.payload.measurement.definition = make_definition(type);
        n.SetName(name, 65001);
        order.push_back(id);
    }
};

class RefsSummary : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        project.folder = P();
        CellRecord& place = project.nodes[1];
        MakeDefaultPlaceCell(place);
        place.id = 1;
        project.Add(2, 1, 1, "overall");
        project.Add(3, 1, 4, "spectrum");
        project.Add(4, 1, 1, "no reference");
        project.Add(5, 1, 24, "phase");
        project.nodes[2].payload.measurement.ownReference.values[1] = 9.0;
        MakeDir("ref");
        StreamFileBuffered f;
        ASSERT_TRUE(f.Create(RefFileInRefDir(P(), 2).c_str()));
        ASSERT_TRUE(write_reference_value(f, 4.5, FILETIME{}, 0.0, &project.nodes[2].payload.measurement.definition));
        f.Close();
    }
    TreeProject project;
};

}  // namespace

TEST_F(RefsSummary, SingleValueCellsCarryTheirReferenceValue) {
    CellSummaryCache cache(project);
    const CellSummary s = cache.GetSummary(2);
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(s.name, "overall");
    EXPECT_EQ(s.nameCodePage, 65001);
    EXPECT_EQ(s.cellId, 2u);
    EXPECT_EQ(s.ownReference.values[1], 9.0);
    EXPECT_EQ(s.referenceValue, 4.5);
    EXPECT_TRUE(s.unit == project.nodes[2].payload.measurement.definition.GetUnitOrDefault());

    const CellSummary none = cache.GetSummary(4);
    EXPECT_TRUE(none.valid);
    EXPECT_EQ(none.referenceValue, DBL_MAX);

    for (std::uint32_t id : {1u, 3u, 5u, 77u}) {
        const CellSummary d = cache.GetSummary(id);
        EXPECT_FALSE(d.valid) << id;
        EXPECT_TRUE(d.name.empty()) << id;
        EXPECT_EQ(d.referenceValue, DBL_MAX) << id;
    }

    // Cached: a later change of the project is not seen.
    std::filesystem::remove_all(N("ref"));
    project.nodes[2].SetName("renamed", 65001);
    EXPECT_EQ(cache.GetSummary(2).referenceValue, 4.5);
    EXPECT_EQ(cache.GetSummary(2).name, "overall");
}

TEST_F(RefsSummary, CollectKeepsValidCellsInProjectOrder) {
    CellSummaryCache cache(project);
    const std::vector<CellSummary> all = cache.Collect(1);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].cellId, 2u);
    EXPECT_EQ(all[1].cellId, 4u);
    EXPECT_EQ(cache.Collect(4).size(), 1u);
    EXPECT_TRUE(cache.Collect(3).empty());
    EXPECT_TRUE(cache.Collect(99).empty());
}

namespace {
// Readings of a single-value cell appended to its data file, oldest first.
void append_readings(TreeProject& project, std::uint32_t id, const std::vector<std::pair<double, std::uint32_t>>& readings) {
    std::unique_ptr<DataBuffer> b = create_cell_buffer(&project.nodes[id], nullptr);
    auto* s = dynamic_cast<DataBufferStatic*>(b.get());
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(b->OpenDataFileForAppend(ProjectDataDir(project.folder)));
    std::uint64_t time = 100;
    for (const auto& [value, status] : readings) {
        s->SetValue(0, value);
        RecordHeader h;
        h.SetCellId(static_cast<std::int32_t>(id));
        h.SetTime(time++);
        h.SetValueCount(1);
        h.SetStatus(status);
        ASSERT_TRUE(b->BeginRecord(h, true, false));
    }
}
}  // namespace

// The newest reading is the current value with its status word, the one
// before it the last value; fewer readings leave the slots absent.
TEST_F(RefsSummary, ReadingsGiveTheCurrentAndLastValue) {
    std::filesystem::create_directories(N("data"));
    append_readings(project, 2, {{1.0, 0}, {3.0, 0}, {5.0, 0x100}});
    append_readings(project, 4, {{7.0, 0}});
    CellSummaryCache cache(project);
    const CellSummary two = cache.GetSummary(2);
    EXPECT_TRUE(two.current.IsPresent());
    EXPECT_EQ(two.current.value, 5.0);
    EXPECT_EQ(two.status, 0x100u);
    EXPECT_TRUE(two.last.IsPresent());
    EXPECT_EQ(two.last.value, 3.0);

    const CellSummary four = cache.GetSummary(4);
    EXPECT_TRUE(four.current.IsPresent());
    EXPECT_EQ(four.current.value, 7.0);
    EXPECT_FALSE(four.last.IsPresent());

    // No data file, or one that is no data file: nothing present.
    project.Add(6, 1, 1, "unread");
    std::filesystem::create_directories(N("data/Data_00006.bin"));
    const CellSummary six = cache.GetSummary(6);
    EXPECT_TRUE(six.valid);
    EXPECT_FALSE(six.current.IsPresent());
    EXPECT_FALSE(six.last.IsPresent());
    EXPECT_EQ(six.status, 0u);
}
