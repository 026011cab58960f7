#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/defs/definition_builders.h"
#include "core/files/filesystem.h"
#include "core/script/script_data.h"
#include "host/file_io.h"
#include "modules/screens/work_folder_test_util.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "modules/screens/screen_test_util.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "project/analyser/project_analyser.h"

namespace {

namespace fs = std::filesystem;
using screen_analyser_testing::Answers;

// A project whose root is a set (kind 2) with `measurements` overall values, or a tree root.
void save_project(const std::wstring& parent, const std::wstring& name, bool set, int measurements) {
    k2210::ProjectAnalyser p;
    k2210::CellRecord root = k2210::CellRecord::Default();
    if (set) k2210::MakeDefaultPlaceCell(root);
    root.SetName("Root", 65001);
    p.NewEmpty(root);
    p.parentFolder = parent;
    p.name = name;
    k2210::CellRecord* added = nullptr;
    for (int i = 0; i < measurements; ++i)
        p.AddItem(p.Root()->id, 0, ("RMS" + std::to_string(i)).c_str(), true, &added);
    k2210::create_dir_tree(p.ProjectFolder());
    p.SaveTo(parent, name);
}

class AnalyserScreenExports : public screen_analyser_testing::WorkFolderTest {
protected:
    void SetUp() override {
        WorkFolderTest::SetUp();
        disk_ = fs::path(host::native_path(k2210::data_disk_path()));
        instrument().currentModuleId = 1;
        instrument().InitCnt(2, 1);
        StartHost(2, 1280, 800, false);
    }
    void TearDown() override {
        others.clear();
        instrument() = Instrument();
        WorkFolderTest::TearDown();
    }
    std::wstring DataDir() const { return app_paths().analyser_projects_dir; }
    ScreenModulAnalyser& Open() {
        ScreenModulAnalyser& s = CreateScreen<ScreenModulAnalyser>();
        s.Activate();
        s.AfterCreate();
        host::ui::testing::run_until_idle();
        return s;
    }
    static void Check(ScreenModulAnalyser& s, const wchar_t* name) {
        if (MyCell* cell = s.listPanel->GetCell(s.listPanel->IndexOfText(name))) cell->checked = true;
    }

    fs::path disk_;
};

TEST_F(AnalyserScreenExports, ALockedProjectBlocksTheDiskCopyOfAllCheckedOnes) {
    save_project(DataDir(), L"A", true, 1);
    save_project(DataDir(), L"B", true, 1);
    std::ofstream(fs::path(host::native_path(DataDir())) / "B" / "lock") << "";
    ScreenModulAnalyser& s = Open();
    ASSERT_TRUE(s.ListShows(ScreenModulAnalyser::kProjectList));
    Check(s, L"A");
    Check(s, L"B");
    s.ExportProjectsToDisk();
    EXPECT_FALSE(fs::exists(disk_ / "QM7analyser" / "A"));
    s.listPanel->GetCell(s.listPanel->IndexOfText(L"B"))->checked = false;
    s.ExportProjectsToDisk();
    EXPECT_TRUE(fs::is_directory(disk_ / "QM7analyser" / "A"));
    EXPECT_FALSE(fs::exists(disk_ / "QM7analyser" / "B"));
}

TEST_F(AnalyserScreenExports, OnlineScriptOfASetProjectAndItsRefusals) {
    save_project(DataDir(), L"Set", true, 2);
    save_project(DataDir(), L"Tree", false, 0);
    save_project(DataDir(), L"Hollow", true, 0);
    ScreenModulAnalyser& s = Open();
    const fs::path script = fs::path(host::native_path(app_paths().data_dir)) / "script.k16";
    for (const auto& [name, shown] :
         {std::pair{L"Tree", "box Error while reading project|Wrong Level"},
          std::pair{L"Hollow", "box Error while reading project|Empty project"}}) {
        Answers answers;
        s.listPanel->SelectByText(name);
        s.ExportOnlineScript();
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0], shown);
    }
    EXPECT_FALSE(fs::exists(script));

    Answers none;
    s.listPanel->SelectByText(L"Set");
    s.ExportOnlineScript();
    EXPECT_TRUE(none.seen.empty());
    k2210::ScriptData read;
    ASSERT_EQ(read.Load(host::from_utf8(script.string())), k2210::NoError);
    EXPECT_EQ(read.name, L"Set");
    ASSERT_EQ(read.boards.size(), instrument().boards.size());
    ASSERT_FALSE(read.boards.empty());
    EXPECT_EQ(read.boards.back().tachoFlag, 1);
    EXPECT_EQ(read.boards[0].sensorFlags[3], 1);
    EXPECT_EQ(read.boards[0].extraFlags[0], 1);
    EXPECT_EQ(read.cells.size(), 2u);
}

}  // namespace
