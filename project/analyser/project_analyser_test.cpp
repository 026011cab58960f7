#include "project/analyser/project_analyser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/cell_summary.h"
#include "core/refs/reference.h"
#include "core/refs/reference_file.h"
#include "project/analyser/alarm_levels.h"
#include "project/analyser/analyser_project_test_util.h"
#include "project/analyser/limit_values.h"
#include "core/json/json_helpers.h"
#include "platform/localisation/text_catalogue.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;
using namespace analyser_project_testing;

namespace {
std::vector<std::uint32_t> ids_of(const ProjectAnalyser::ItemList& list) {
    std::vector<std::uint32_t> out;
    for (const CellRecord* c : list) out.push_back(c->id);
    return out;
}
// Numbers compare by value, whatever JSON type holds them.
std::vector<double> numbers(const Json::Value& a) {
    std::vector<double> out;
    for (const Json::Value& v : a) out.push_back(v.asDouble());
    return out;
}
Json::Value parse(const char* text) {
    Json::Value v;
    parse_json_text(text, v);
    return v;
}
}  // namespace

TEST(AnalyserTree, QueriesAndAddItem) {
    ProjectAnalyser p;
    const SmallTree t = build_small_tree(p);
    EXPECT_EQ(ids_of(p.Items()), (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(p.IndexOf(static_cast<std::uint32_t>(-1)), p.Count());
    EXPECT_EQ(p.IndexOf(77), p.Count());
    EXPECT_EQ(p.RootKind(), 0u);
    EXPECT_TRUE(p.IsTree());
    EXPECT_EQ(p.MachineOf(t.m2)->id, t.machine);
    EXPECT_EQ(p.Parent(t.m1)->id, t.place);
    EXPECT_EQ(p.Parent(0), nullptr);
    EXPECT_EQ(ids_of(p.Children(t.place)), (std::vector<std::uint32_t>{t.m1, t.m2}));
    EXPECT_EQ(ids_of(p.Subtree(t.machine)), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(p.NextSibling(t.place, t.m1)->id, t.m2);

    CellRecord* added = nullptr;
    EXPECT_EQ(p.AddItem(t.m1, 0, "x", false, &added), ParrentBadLevel);
    EXPECT_EQ(p.AddItem(99, 0, "x", false, &added), ParrentNotFound);
    EXPECT_EQ(p.AddItem(t.place, 0, "M1", true, &added), ItemExists);
    EXPECT_EQ(p.AddItem(t.place, 0, "m1", true, &added), NoError);  // names compare exactly
    EXPECT_EQ(added->id, 5u);
    EXPECT_EQ(added->payload.measurement.valid, 1);
    EXPECT_EQ(added->GetKind(), Measurement);
    // afterId not a child of the parent: appended as the last child.
    EXPECT_EQ(p.AddItem(t.place, t.machine, "last", false, &added), NoError);
    EXPECT_EQ(p.Children(t.place).back()->id, added->id);
    // afterId a child: just after its subtree.
    EXPECT_EQ(p.AddItem(t.place, t.m1, "second", false, &added), NoError);
    EXPECT_EQ(ids_of(p.Children(t.place))[1], added->id);
    EXPECT_TRUE(p.IsStructureModified());
}

TEST(AnalyserTree, StatusRollUpSwapAndUpdate) {
    ProjectAnalyser p;
    const SmallTree t = build_small_tree(p);
    CellRecord* empty = nullptr;
    p.AddItem(t.machine, 0, "Empty place", false, &empty);
    EXPECT_EQ(p.SubtreeStatus(empty->id), 0);
    set_status(p, t.m1, 1);
    EXPECT_TRUE(p.IsContentModified());
    EXPECT_EQ(p.SubtreeStatus(t.place), 4);
    set_status(p, t.m2, 3);
    EXPECT_EQ(p.SubtreeStatus(t.place), 3);

    EXPECT_EQ(p.SwapItems(t.place, t.m1, t.m2), NoError);
    EXPECT_EQ(p.IndexOf(t.m1), 4u);
    EXPECT_EQ(p.IndexOf(t.m2), 3u);
    EXPECT_EQ(p.SwapItems(t.machine, t.m1, t.m2), ParrentNotFound);
    EXPECT_EQ(p.SwapItems(t.place, t.m1, 99), ItemNotFound);

    CellRecord copy(*p.Find(t.m1));
    copy.payload.kind = MeasPlace;
    EXPECT_EQ(p.UpdateItem(copy, false), ItemBadLevel);
    copy = *p.Find(t.m1);
    copy.parentId = t.machine;
    EXPECT_EQ(p.UpdateItem(copy, false), ParrentNotFound);
    EXPECT_EQ(p.RenameItem(t.place, t.m1, "M2", true), ItemExists);
    EXPECT_EQ(p.RenameItem(t.place, t.m1, "New", true), NoError);
    EXPECT_STREQ(p.Find(t.m1)->name, "New");
}

class AnalyserTreeFiles : public testsupport::TempDirTest {};

TEST_F(AnalyserTreeFiles, DuplicateMachineRenumbersInTreeOrderAndCopiesLimits) {
    ProjectAnalyser p;
    const SmallTree t = build_small_tree(p, P(), L"proj");
    CellRecord* temp = nullptr;
    p.AddItem(t.place, 0, "Temp", false, &temp);
    const std::uint32_t tempId = temp->id;
    make_temporary(p, tempId);
    p.SetLimits(t.m1, parse(R"({"type":"user","lim_vals":[2.8],"alarm_ids":[1,2]})"), default_alarm_definitions());
    CellRecord linked(*p.Find(t.m2));
    linked.cellId = 42;
    p.UpdateItem(linked, true);

    CellRecord* copy = nullptr;
    EXPECT_EQ(p.DuplicateItem(0, t.machine, "Machine", &copy), ItemExists);
    EXPECT_EQ(p.DuplicateItem(t.m1, t.machine, "x", &copy), ParrentBadLevel);
    ASSERT_EQ(p.DuplicateItem(0, t.machine, "Machine 2", &copy), NoError);
    // Old ids 0..5, copies 6 (machine), 7 (place), 8 and 9 (permanent measurements).
    EXPECT_EQ(copy->id, 6u);
    EXPECT_STREQ(copy->name, "Machine 2");
    EXPECT_EQ(ids_of(p.Subtree(6)), (std::vector<std::uint32_t>{6, 7, 8, 9}));
    EXPECT_EQ(p.Find(7)->parentId, 6u);
    EXPECT_EQ(p.Find(8)->parentId, 7u);
    EXPECT_EQ(p.Find(9)->cellId, 0u);
    for (std::uint32_t id = 6; id <= 9; ++id) EXPECT_NE(p.Find(id)->payload.measurement.valid, 0) << id;
    EXPECT_EQ(p.LimitsOf(8), p.LimitsOf(t.m1));
    EXPECT_FALSE(p.LimitsOf(t.m1).isNull());  // the old entry stays
    EXPECT_TRUE(p.ExtrasModified());
    EXPECT_TRUE(p.Contains(tempId));
}

TEST_F(AnalyserTreeFiles, RemovePlaceDeletesFilesExtrasAndEmptiedFolders) {
    ProjectAnalyser p;
    const SmallTree t = build_small_tree(p, P(), L"proj");
    CellRecord* other = nullptr;
    p.AddItem(t.machine, 0, "Other", false, &other);
    CellRecord* keep = nullptr;
    p.AddItem(other->id, 0, "Keep", false, &keep);
    const std::uint32_t keepId = keep->id;
    for (std::uint32_t id : {t.m1, t.m2, keepId}) {
        put_data_file(p, id);
        Put("proj/ref/" + std::string("Ref_0000") + std::to_string(id) + ".bin", "r");
    }
    Put("proj/notices/Notices_00003.txt", "n");
    Put("proj/records/Records_00003/rec/header", "h");
    Put("proj/images/Images_00004/a.png", "i");
    p.SetLimits(t.m1, parse(R"({"type":"none"})"), default_alarm_definitions());
    Json::Value borders(Json::objectValue);
    borders["3"]["names"].append("b.txt");
    p.SetExtra("borders", borders);

    EXPECT_EQ(p.RemoveItem(t.machine, 99), ItemNotFound);
    EXPECT_EQ(p.RemoveItem(0, t.place), ParrentNotFound);
    ASSERT_EQ(p.RemoveItem(t.machine, t.place), NoError);
    EXPECT_FALSE(p.Contains(t.place));
    EXPECT_FALSE(p.Contains(t.m1));
    EXPECT_FALSE(p.Contains(t.m2));
    EXPECT_FALSE(Exists("proj/data/Data_00003.bin"));
    EXPECT_TRUE(Exists("proj/data/Data_0000" + std::to_string(keepId) + ".bin"));
    EXPECT_FALSE(Exists("proj/ref/Ref_00003.bin"));
    EXPECT_FALSE(Exists("proj/notices"));
    EXPECT_FALSE(Exists("proj/records"));
    EXPECT_FALSE(Exists("proj/images"));
    EXPECT_TRUE(Exists("proj/ref"));
    EXPECT_FALSE(p.Extras()["limits"].isMember("3"));
    EXPECT_FALSE(p.Extras()["borders"].isMember("3"));
    EXPECT_TRUE(p.Extras()["limits"].isMember("alarms"));
}

TEST_F(AnalyserTreeFiles, DropUpdateAndTemporaries) {
    ProjectAnalyser p;
    const SmallTree t = build_small_tree(p, P(), L"proj");
    put_data_file(p, t.m1);
    EXPECT_TRUE(p.HasData(t.m1, false));
    CellRecord changed(*p.Find(t.m1));
    changed.payload.measurement.definition.type = 2;
    changed.payload.measurement.definition.ResetParamBlock(2);
    EXPECT_EQ(p.UpdateItem(changed, false), BadArg);
    CellRecord changed2(*p.Find(t.m2));
    changed2.payload.measurement.definition = changed.payload.measurement.definition;
    changed2.payload.measurement.definition.type = 2;
    EXPECT_EQ(p.UpdateItem(changed2, false), NoError);

    EXPECT_EQ(p.DropItem(t.place, t.m1), NoError);  // has data: only loses its permanent flag
    ASSERT_TRUE(p.Contains(t.m1));
    EXPECT_EQ(p.Find(t.m1)->payload.measurement.valid, 0);
    EXPECT_TRUE(p.IsRetained(*p.Find(t.m1)));
    EXPECT_EQ(p.DropItem(t.place, t.m2), NoError);  // no data: removed
    EXPECT_FALSE(p.Contains(t.m2));
    EXPECT_EQ(p.DeleteTemporary(0), NoError);
    EXPECT_FALSE(p.Contains(t.m1));
    EXPECT_FALSE(Exists("proj/data"));
}

TEST_F(AnalyserTreeFiles, BorderFilesArePlainNamesInsideBorders) {
    ProjectAnalyser p;
    const SmallTree t = build_small_tree(p, P(), L"proj");
    Json::Value borders(Json::objectValue);
    for (const char* n : {"a.txt", "../../etc/passwd", "sub/b.txt", "..", ".", "c\\d", "", "e.csv"})
        borders[std::to_string(t.m1)]["names"].append(n);
    borders[std::to_string(t.m1)]["names"].append(5);
    p.SetExtra("borders", borders);
    const std::vector<std::wstring> files = p.BorderFiles(t.m1);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], join_path3(p.ProjectFolder(), L"borders", L"a.txt"));
    EXPECT_EQ(files[1], join_path3(p.ProjectFolder(), L"borders", L"e.csv"));
    EXPECT_TRUE(p.BorderFiles(t.m2).empty());
    EXPECT_TRUE(p.BorderFiles(99).empty());
}

TEST(AnalyserAlarms, ParamAlarmOffersIdsBySeverity) {
    const Ex::ParamAlarm defaults(default_alarm_definitions());
    EXPECT_EQ(defaults.options, (std::vector<unsigned>{1, 2, 3, 4}));
    EXPECT_EQ(defaults.defaultValue, 1u);
    EXPECT_EQ(defaults.ToText(Json::Value(3)), key_label_map().Get("Alert"));
    EXPECT_EQ(std::wstring(defaults.ToText(Json::Value(9)).GetString()), L"???");
    EXPECT_EQ(defaults.Definition(2)["color"].asString(), "#00F0FF");
    EXPECT_TRUE(defaults.Definition(9).isNull());

    Json::Value list(Json::arrayValue);
    list.append(make_alarm_definition(7, 3, "#000001", "High"));
    list.append(make_alarm_definition(5, 1, "#000002", "Low"));
    list.append(make_alarm_definition(6, 2, "#000003", "Mid"));
    Json::Value noId = make_alarm_definition(8, 0, "#000004", "No id");
    noId.removeMember("id");
    list.append(noId);
    const Ex::ParamAlarm sorted(list);
    EXPECT_EQ(sorted.options, (std::vector<unsigned>{5, 6, 7}));
    EXPECT_EQ(std::wstring(sorted.ToText(Json::Value(7)).GetString()), L"High");

    const Ex::ParamAlarm none(Json::Value(Json::arrayValue));
    EXPECT_TRUE(none.options.empty());
    EXPECT_EQ(none.defaultValue, 0u);
}

TEST(AnalyserAlarms, SetLimitsTakesInTheLevelsItNeeds) {
    ProjectAnalyser p;
    const SmallTree t = build_small_tree(p);
    const Json::Value setup = parse(R"({"type":"user","lim_vals":[2.8],"alarm_ids":[1,9]})");
    p.SetLimits(99, setup, default_alarm_definitions());
    EXPECT_FALSE(p.ExtrasModified());
    p.SetLimits(t.m1, setup, default_alarm_definitions());
    EXPECT_EQ(p.AlarmDefinitions(), default_alarm_definitions());  // copied whole
    EXPECT_EQ(p.LimitsOf(t.m1), setup);

    // A project with only level 1 takes in level 3 of the given list.
    ProjectAnalyser q;
    const SmallTree u = build_small_tree(q);
    Json::Value own(Json::arrayValue);
    own.append(make_alarm_definition(1, 1, "#009900", "Ok"));
    q.SetLimits(u.m1, parse(R"({"type":"none"})"), own);
    q.SetLimits(u.m2, parse(R"({"type":"user","alarm_ids":[1,3,3,9]})"), default_alarm_definitions());
    ASSERT_EQ(q.AlarmDefinitions().size(), 2u);
    EXPECT_EQ(q.AlarmDefinitions()[1]["id"].asUInt(), 3u);
}

TEST_F(AnalyserTreeFiles, SameLimitsAgainChangeNothingAndExtrasNeedAFolder) {
    const Json::Value setup = parse(R"({"type":"user","lim_vals":[2.8],"alarm_ids":[1,2]})");
    {
        // Run in the test folder, so that a file written "nowhere" would show.
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(root_);
        ProjectAnalyser loose;
        const SmallTree u = build_small_tree(loose);
        loose.SetLimits(u.m1, setup, default_alarm_definitions());
        const Ret saved = loose.SaveExtras();
        const Ret cleared = loose.ClearChecksAll();
        const Ret reset = loose.ResetAll(true, false);
        std::filesystem::current_path(before);
        EXPECT_EQ(saved, FileNotSpecified);
        EXPECT_TRUE(loose.ExtrasModified());
        EXPECT_EQ(cleared, Write);  // no folder, no log
        EXPECT_EQ(reset, NoError);
        EXPECT_TRUE(std::filesystem::is_empty(root_));
    }

    MakeDir("proj");
    ProjectAnalyser r;
    const SmallTree v = build_small_tree(r, P(), L"proj");
    r.SetLimits(v.m1, setup, default_alarm_definitions());
    ASSERT_EQ(r.SaveExtras(), NoError);
    ASSERT_FALSE(r.ExtrasModified());
    r.SetLimits(v.m1, setup, default_alarm_definitions());
    EXPECT_FALSE(r.ExtrasModified());
    r.SetLimits(v.m1, parse(R"({"type":"none"})"), default_alarm_definitions());
    EXPECT_TRUE(r.ExtrasModified());
}

TEST(AnalyserAlarms, LimitArrays) {
    const std::vector<unsigned> ids{1, 2, 3, 4};
    Json::Value limits = parse(R"({"type":"user","lim_vals":[2.8,7.1],"alarm_ids":[1,2,3]})");
    Json::Value added = limits;
    add_limit_value(added, 5.0f, ids);
    EXPECT_EQ(numbers(added["lim_vals"]), numbers(parse("[2.8,5.0,7.1]")));
    EXPECT_EQ(numbers(added["alarm_ids"]), numbers(parse("[1,2,3,3]")));
    Json::Value low = limits;
    add_limit_value(low, 1.0f, ids);
    EXPECT_EQ(numbers(low["lim_vals"]), numbers(parse("[1.0,2.8,7.1]")));
    EXPECT_EQ(numbers(low["alarm_ids"]), numbers(parse("[1,2,2,3]")));
    Json::Value first = parse(R"({"alarm_ids":[1]})");
    add_limit_value(first, 4.5f, ids);
    EXPECT_EQ(numbers(first["lim_vals"]), numbers(parse("[4.5]")));
    EXPECT_EQ(numbers(first["alarm_ids"]), numbers(parse("[1,2]")));
    Json::Value deleted = limits;
    delete_limit_value(deleted, 0);
    EXPECT_EQ(numbers(deleted["lim_vals"]), numbers(parse("[7.1]")));
    EXPECT_EQ(numbers(deleted["alarm_ids"]), numbers(parse("[1,3]")));
}

TEST_F(AnalyserTreeFiles, BuffersWriteTheirNodeIntoTheProject) {
    ProjectAnalyser p;
    const SmallTree t = build_small_tree(p, P(), L"proj");
    MakeDir("proj");
    ASSERT_EQ(p.Save(), NoError);
    std::unique_ptr<DataBuffer> buffer = create_cell_buffer(p.Find(t.m1), &p);
    ASSERT_NE(buffer, nullptr);
    GraphProperties extras = GraphProperties::Default();
    extras.spectrumView = 2;
    buffer->SetNodeExtras(extras);
    EXPECT_TRUE(p.IsContentModified());
    EXPECT_FALSE(p.IsStructureModified());
    EXPECT_EQ(p.Find(t.m1)->payload.measurement.graphProperties, extras);

    // The route preview's summaries come from the project's cells.
    CellSummaryCache cache(p);
    const std::vector<CellSummary> summaries = cache.Collect(t.place);
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0].cellId, t.m1);
    EXPECT_EQ(summaries[1].name, "M2");
}

TEST_F(AnalyserTreeFiles, SummariesTakeReferenceValuesFromTheReferencesFile) {
    MakeDir("proj");
    SmallTree t;
    {
        ProjectAnalyser p;
        t = build_small_tree(p, P(), L"proj");
        ASSERT_EQ(p.Save(), NoError);
        ReferenceFile refs;
        ASSERT_TRUE(refs.Create(N("proj/references").wstring().c_str()));
        Stream* s = nullptr;
        ASSERT_TRUE(refs.BeginRecord(static_cast<std::int32_t>(t.m1), s));
        ASSERT_TRUE(write_reference_value(*s, 6.25, FILETIME{}, 0.0, &p.Find(t.m1)->payload.measurement.definition));
        ASSERT_TRUE(refs.Finish());
    }
    ProjectAnalyser q;
    ASSERT_EQ(q.Open(P(), L"proj", false), NoError);
    CellSummaryCache cache(q);
    const std::vector<CellSummary> summaries = cache.Collect(t.machine);
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0].cellId, t.m1);
    EXPECT_EQ(summaries[0].referenceValue, 6.25);
    EXPECT_EQ(summaries[1].referenceValue, DBL_MAX);
    EXPECT_TRUE(cache.Collect(4242).empty());
}
