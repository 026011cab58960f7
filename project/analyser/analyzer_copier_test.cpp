// The copy and export jobs, run by the progress dialog with scripted answers.
#include "project/analyser/analyzer_copier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/datafile/record_header.h"
#include "core/defs/definition_builders.h"
#include "host/ui/testing.h"
#include "services/jobs/processors_dlg.h"
#include "services/ui/user_dialogs.h"
#include "services/ui/user_dialogs_test_util.h"
#include "project/analyser/analyser_project_test_util.h"
#include "project/analyser/analyzer_buf_exporter.h"
#include "project/analyser/project_analyser.h"
#include "project/analyser/set_copier.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::ProjectAnalyser;
using user_dialogs_testing::ScriptedDialogsScope;
namespace fs = std::filesystem;

class CopierTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fs::create_directories(N("src"));
        fs::create_directories(N("dst"));
    }
    // A saved one-place project with one measurement.
    void MakePlaceProject(const std::wstring& name) {
        k2210::CellRecord root = k2210::CellRecord::Default();
        root.payload.kind = k2210::MeasPlace;
        root.SetName("Place", 65001);
        ProjectAnalyser p;
        p.NewEmpty(root);
        k2210::CellRecord* added = nullptr;
        ASSERT_EQ(p.AddItem(0, 0, "M1", true, &added), 0);
        ASSERT_EQ(p.SaveAs(P(L"src"), name), 0);
    }
    void MakeTreeProject(const std::wstring& name) {
        ProjectAnalyser p;
        analyser_project_testing::build_small_tree(p);
        ASSERT_EQ(p.SaveAs(P(L"src"), name), 0);
    }
    static int Run(Processor& job) {
        job.SetClosingDelay(0);
        ProcessorsDlg dlg(L"Copy", &job);
        return dlg.RunModal();
    }
    bool IsProject(const std::string& rel) { return fs::exists(N(rel + "/script")); }
};

TEST_F(CopierTest, TreeProjectIsRefusedAndNothingWritten) {
    MakeTreeProject(L"tree");
    host::ui::testing::UiTestScope ui;
    ScriptedDialogsScope dialogs;
    dialogs->answers = {msg_buttons::kSkip};
    AnalyzerCopier job;
    job.Setup({L"tree"}, P(L"src"), P(L"dst"));
    EXPECT_EQ(Run(job), 0);
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(dialogs->asked[0].text, L"Cannot export tree");
    EXPECT_EQ(dialogs->asked[0].second, L"Project is structured");
    EXPECT_EQ(dialogs->asked[0].buttons, msg_buttons::kSkip | msg_buttons::kStop);
    EXPECT_FALSE(fs::exists(N("dst/tree")));
}

TEST_F(CopierTest, SkippedExistingTargetCountsAsDoneAndRewriteReplaces) {
    for (const wchar_t* name : {L"a", L"b", L"c"}) MakePlaceProject(name);
    fs::create_directories(N("dst/b"));
    std::ofstream(N("dst/b/keep")) << "x";
    {
        host::ui::testing::UiTestScope ui;
        ScriptedDialogsScope dialogs;
        dialogs->answers = {msg_buttons::kSkip};
        AnalyzerCopier job;
        job.Setup({L"a", L"b", L"c"}, P(L"src"), P(L"dst"));
        EXPECT_EQ(Run(job), 0);
        ASSERT_EQ(dialogs->asked.size(), 1u);
        EXPECT_EQ(dialogs->asked[0].text, L"b exists");
        EXPECT_EQ(dialogs->asked[0].buttons,
                  msg_buttons::kRename | msg_buttons::kOverwrite | msg_buttons::kSkip | msg_buttons::kStop);
        std::int64_t done = 0, total = 0;
        job.GetProgress(done, total);
        EXPECT_EQ(done, 3);
        EXPECT_EQ(total, 3);
        EXPECT_TRUE(IsProject("dst/a"));
        EXPECT_TRUE(IsProject("dst/c"));
        EXPECT_TRUE(fs::exists(N("dst/b/keep")));
    }
    {
        host::ui::testing::UiTestScope ui;
        ScriptedDialogsScope dialogs;
        dialogs->answers = {msg_buttons::kOverwrite};
        AnalyzerCopier job;
        job.Setup({L"b"}, P(L"src"), P(L"dst"));
        EXPECT_EQ(Run(job), 0);
        EXPECT_FALSE(fs::exists(N("dst/b/keep")));
        ProjectAnalyser copy;
        ASSERT_EQ(copy.Open(P(L"dst"), L"b", false), 0);
        EXPECT_FALSE(copy.IsTree());
        EXPECT_EQ(copy.Count(), 2u);
    }
    {
        // Rename: the copy goes under the entered name.
        host::ui::testing::UiTestScope ui;
        ScriptedDialogsScope dialogs;
        dialogs->answers = {msg_buttons::kRename};
        dialogs->edits = {{1, L"b2"}};
        AnalyzerCopier job;
        job.Setup({L"b"}, P(L"src"), P(L"dst"));
        EXPECT_EQ(Run(job), 0);
        EXPECT_TRUE(IsProject("dst/b2"));
    }
}

TEST_F(CopierTest, SetCopierWritesPlacesAndRefusesNamesOutsideTheTarget) {
    ProjectAnalyser tree;
    const analyser_project_testing::SmallTree t = analyser_project_testing::build_small_tree(tree);
    k2210::CellRecord* second = nullptr;
    ASSERT_EQ(tree.AddItem(t.machine, 0, "a/b", true, &second), 0);
    k2210::CellRecord* dots = nullptr;
    ASSERT_EQ(tree.AddItem(t.machine, 0, "..", false, &dots), 0);
    std::ofstream(N("dst/precious")) << "x";
    host::ui::testing::UiTestScope ui;
    ScriptedDialogsScope dialogs;
    dialogs->answers = {msg_buttons::kSkip};
    SetCopier job;
    job.Setup({t.place, dots->id, second->id}, &tree, P(L"dst"));
    EXPECT_EQ(Run(job), 0);
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(dialogs->asked[0].text, L"Cannot save ..");
    EXPECT_TRUE(fs::exists(N("dst/precious")));
    std::int64_t done = 0, total = 0;
    job.GetProgress(done, total);
    EXPECT_EQ(done, 3);
    ProjectAnalyser copy;
    ASSERT_EQ(copy.Open(P(L"dst"), L"Place", false), 0);
    EXPECT_FALSE(copy.IsTree());
    EXPECT_EQ(copy.Count(), 3u);  // the place and its two measurements
    EXPECT_FALSE(fs::exists(N("dst/Place/data")) && !fs::is_empty(N("dst/Place/data")));
    EXPECT_TRUE(IsProject("dst/a_b"));

    SetCopier empty;
    empty.Setup({}, &tree, P(L"dst"));
    EXPECT_EQ(Run(empty), 0);
    empty.GetProgress(done, total);
    EXPECT_EQ(done, 0);
}

TEST_F(CopierTest, BufferExportWritesAProjectAndNeverIntoAnExistingFolder) {
    k2210::CellRecord node;
    k2210::MakeDefaultMeasCell(node);
    node.id = 1;
    node.SetName("Bump", 65001);
    node.payload.measurement.definition = k2210::make_definition(1);
    auto buffer = k2210::create_cell_buffer(&node, nullptr);
    ASSERT_TRUE(buffer);
    dynamic_cast<k2210::DataBufferStatic*>(buffer.get())->SetValue(0, 2.5);
    k2210::RecordHeader h;
    h.SetCellId(1);
    h.SetTime(1000);
    h.SetValueCount(1);
    ASSERT_TRUE(buffer->BeginRecord(h, true, false));

    ASSERT_EQ(export_buffer_project(P(L"dst"), L"bump", nullptr, *buffer), 0);
    EXPECT_TRUE(IsProject("dst/bump"));
    EXPECT_TRUE(fs::exists(N("dst/bump/data/Data_00001.bin")));
    EXPECT_FALSE(fs::exists(N("dst/bump/error.qm7")));
    ProjectAnalyser p;
    ASSERT_EQ(p.Open(P(L"dst"), L"bump", false), 0);
    EXPECT_EQ(p.RootKind(), k2210::MeasPlace);
    ASSERT_NE(p.Find(1), nullptr);

    fs::create_directories(N("dst/old"));
    std::ofstream(N("dst/old/keep")) << "x";
    EXPECT_EQ(export_buffer_project(P(L"dst"), L"old", nullptr, *buffer), 24);
    EXPECT_TRUE(fs::exists(N("dst/old/keep")));

    // The job: a buffer without a measurement node is refused with one OK question.
    host::ui::testing::UiTestScope ui;
    ScriptedDialogsScope dialogs;
    AnalyzerBufExporter job;
    job.Setup(P(L"dst"), L"none", nullptr);
    EXPECT_EQ(Run(job), 0);
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(dialogs->asked[0].text, L"Error pointer");
    EXPECT_EQ(dialogs->asked[0].buttons, msg_buttons::kOk);
}

}  // namespace
