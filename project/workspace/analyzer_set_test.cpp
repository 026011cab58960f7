#include "project/workspace/analyzer_set.h"

#include <gtest/gtest.h>

#include "core/records/cell_names.h"
#include "platform/settings/instrument_globals.h"
#include "project/workspace/workspace_test_util.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;
using namespace workspace_testing;

namespace {

class Set : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        tree = save_small_tree(P(), L"proj");
        ASSERT_EQ(project.Open(P(), L"proj", false), NoError);
        place = project.Find(tree.place);
    }
    std::vector<std::uint32_t> Ids(const AnalyzerSet& s) const {
        std::vector<std::uint32_t> ids;
        for (const DataBuffer* b : s.GetCells()) ids.push_back(b->GetCellNumber());
        return ids;
    }

    analyser_project_testing::SmallTree tree;
    ProjectAnalyser project;
    CellRecord* place = nullptr;
};

TEST_F(Set, OpenTakesPermanentOrAllMeasurements) {
    CellRecord* temp = nullptr;
    ASSERT_EQ(project.AddItem(tree.place, 0, "Temp", true, &temp), NoError);
    const std::uint32_t tempId = temp->id;
    analyser_project_testing::make_temporary(project, tempId);
    AnalyzerSet s;
    ASSERT_TRUE(s.Open(&project, place, true));
    EXPECT_EQ(Ids(s), (std::vector<std::uint32_t>{tree.m1, tree.m2}));
    ASSERT_TRUE(s.Open(&project, place, false));
    EXPECT_EQ(s.GetCells().size(), 3u);
    EXPECT_FALSE(s.Open(&project, project.Find(tree.machine), false));
    EXPECT_TRUE(s.GetCells().empty());
    EXPECT_EQ(s.GetProject(), nullptr);

    ASSERT_TRUE(s.OpenCell(&project, place, 999));  // no such child: open and empty
    EXPECT_TRUE(s.GetCells().empty());
    EXPECT_TRUE(s.IsSingleCell());
    ASSERT_TRUE(s.OpenCell(&project, place, tempId));
    EXPECT_EQ(Ids(s), std::vector<std::uint32_t>{tempId});
}

TEST_F(Set, AddRemoveMoveAndNames) {
    AnalyzerSet s;
    ASSERT_TRUE(s.Open(&project, place, true));
    MeasRecord payload;
    payload.definition = make_definition(1);
    DataBuffer* a = s.AddCell(payload, tree.m2, "A", nullptr);  // after the last: appended
    ASSERT_NE(a, nullptr);
    DataBuffer* b = s.AddCell(payload, 4242, "B", nullptr);  // after an unknown id: appended
    ASSERT_NE(b, nullptr);
    DataBuffer* c = s.AddCell(payload, tree.m1, "C", nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Ids(s), (std::vector<std::uint32_t>{tree.m1, c->GetCellNumber(), tree.m2, a->GetCellNumber(),
                                                  b->GetCellNumber()}));
    EXPECT_NE(project.Find(a->GetCellNumber()), nullptr);
    EXPECT_EQ(s.MakeFreeCellName("M"), "M01");
    EXPECT_TRUE(s.CellNameExists("C"));

    const std::uint32_t cId = c->GetCellNumber();
    s.MoveCell(tree.m1, cId, true);
    EXPECT_EQ(Ids(s)[0], cId);
    EXPECT_EQ(project.Children(tree.place)[0]->id, cId);
    s.RemoveCell(cId);
    EXPECT_EQ(project.Find(cId), nullptr);  // no data: gone from the project too
    EXPECT_EQ(s.IndexOfCell(cId), s.GetCells().size());
}

TEST_F(Set, ANewCellTakesTheGivenSettingsOrTheInstrumentDefaults) {
    SpecDisplaySettings& defaults = instrument_globals().graphProperties;
    const SpecDisplaySettings saved = defaults;
    defaults.detectType = 2;
    defaults.xAxis = 1;
    defaults.yAxis = 2;
    defaults.usePeaksList = 1;
    defaults.graphLines = 1;
    AnalyzerSet s;
    ASSERT_TRUE(s.Open(&project, place, true));
    for (const int type : {2, 1}) {  // a spectrum, then an overall value (one value per measurement)
        SCOPED_TRACE(type);
        MeasRecord payload;
        payload.definition = make_definition(type);
        DataBuffer* b = s.AddCell(payload, 0, "D", nullptr);
        ASSERT_NE(b, nullptr);
        const GraphProperties& g = project.Find(b->GetCellNumber())->payload.measurement.graphProperties;
        EXPECT_EQ(g.axisX, 1);
        EXPECT_EQ(g.axisY, payload.definition.IsScalarType() ? 0 : 2);
        EXPECT_EQ(g.peaksList, 1);
        EXPECT_EQ(g.graphLines, 1);
        EXPECT_EQ(g.detection, 0);  // the detection type is not among the defaults here
        EXPECT_EQ(g.displayFlagA, 0);
    }
    MeasRecord payload;
    payload.definition = make_definition(2);
    GraphProperties given;
    given.axisX = 2;
    DataBuffer* b = s.AddCell(payload, 0, "G", &given);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(project.Find(b->GetCellNumber())->payload.measurement.graphProperties == given);
    defaults = saved;
}

TEST_F(Set, LoadingReferencesGivesEachCellItsBorderFiles) {
    Json::Value borders(Json::objectValue);
    borders[std::to_string(tree.m1)]["names"].append("a.txt");
    project.SetExtra("borders", borders);
    AnalyzerSet s;
    ASSERT_TRUE(s.Open(&project, place, true));
    ASSERT_TRUE(s.LoadReferences(&project));
    const DataBuffer* m1 = s.GetCells()[s.IndexOfCell(tree.m1)];
    ASSERT_EQ(m1->GetBorderFiles().size(), 1u);
    EXPECT_EQ(m1->GetBorderFiles()[0], join_path3(project.ProjectFolder(), L"borders", L"a.txt"));
    EXPECT_TRUE(s.GetCells()[s.IndexOfCell(tree.m2)]->GetBorderFiles().empty());
}

TEST_F(Set, ChangedFlagsAndFirstTime) {
    AnalyzerSet s;
    ASSERT_TRUE(s.Open(&project, place, true));
    for (DataBuffer* b : s.GetCells()) b->ClearChanged();
    EXPECT_FALSE(s.IsModified());
    put_reading(s.GetCells()[1], 700, 1.0);
    s.GetCells()[1]->ClearChanged();
    s.GetCells()[0]->SetActive(false);
    put_reading(s.GetCells()[0], 700, 1.0);
    s.GetCells()[0]->ClearChanged();
    s.MarkChangedAt(700);  // the inactive buffer stays as it is
    EXPECT_FALSE(s.GetCells()[0]->IsChanged());
    EXPECT_TRUE(s.GetCells()[1]->IsChanged());
    std::uint64_t t = 0;
    ASSERT_TRUE(s.GetFirstTime(t, true));
    EXPECT_EQ(t, 700u);
    s.MarkAllChanged();
    EXPECT_FALSE(s.GetCells()[0]->IsChanged());
}

// A graph clears a buffer's change once it drew it; the reading is still to be saved.
TEST_F(Set, AReadingNotYetSavedIsAChangeUntilSaved) {
    AnalyzerSet s;
    ASSERT_TRUE(s.Open(&project, place, true));
    for (DataBuffer* b : s.GetCells()) b->ClearChanged();
    put_reading(s.GetCells()[0], 900, 2.0);
    s.GetCells()[0]->ClearChanged();
    EXPECT_TRUE(s.IsModified());
    ASSERT_TRUE(s.Save());
    s.GetCells()[0]->ClearChanged();
    EXPECT_FALSE(s.IsModified());
}

TEST_F(Set, SaveWritesDataFilesAndTheScriptOnlyWhenStructureChanged) {
    AnalyzerSet s;
    ASSERT_TRUE(s.Open(&project, place, true));
    for (DataBuffer* b : s.GetCells()) put_reading(b, 900, 2.0);
    ASSERT_TRUE(s.Save());
    EXPECT_FALSE(s.IsSaved());  // the structure did not change
    EXPECT_TRUE(is_file(DataFileInDataDir(P(L"proj"), tree.m1)));

    MeasRecord payload;
    payload.definition = make_definition(1);
    ASSERT_NE(s.AddCell(payload, 0, "New", nullptr), nullptr);
    ASSERT_TRUE(s.Save());
    EXPECT_TRUE(s.IsSaved());

    ASSERT_TRUE(s.Open(&project, place, true));
    ASSERT_TRUE(s.LoadData());
    EXPECT_EQ(s.GetCells()[0]->GetRecordCount(), 1);
}

TEST_F(Set, NodeSettingsWriteBackAndCarryOverInOrder) {
    AnalyzerSet actual, other;
    ASSERT_TRUE(actual.Open(&project, place, true));
    ASSERT_TRUE(other.Open(&project, place, true));
    // A buffer's graph settings reach the project through its node.
    GraphProperties settings = actual.GetCells()[0]->GetNode().payload.measurement.graphProperties;
    settings.apsView = 3;
    actual.GetCells()[0]->SetNodeExtras(settings);
    EXPECT_EQ(project.Find(tree.m1)->payload.measurement.graphProperties.apsView, 3);

    // Reversed order: only matches at or after each own position are found.
    std::swap(other.GetCells()[0], other.GetCells()[1]);
    other.GetCells()[0]->GetNode().payload.measurement.graphProperties.apsView = 4;  // m2
    other.GetCells()[1]->GetNode().payload.measurement.graphProperties.apsView = 5;  // m1
    actual.TakeSettingsFrom(&other);
    EXPECT_EQ(actual.GetCells()[0]->GetNode().payload.measurement.graphProperties.apsView, 5);
    EXPECT_NE(actual.GetCells()[1]->GetNode().payload.measurement.graphProperties.apsView, 4);
}

}  // namespace
