// The online projects of the start from a fixture "script.k16" in the data
// folder, answered by the scripted user dialogs; the data disk is the work
// folder's "QM8_DISC".
#include "modules/startup/online_projects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/defs/definition_builders.h"
#include "core/files/paths.h"
#include "core/records/cell_record.h"
#include "core/script/script_data.h"
#include "host/codepage.h"
#include "platform/base/log_test_util.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/module_settings.h"
#include "project/analyser/project_analyser.h"
#include "services/ui/user_dialogs_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

namespace fs = std::filesystem;
using namespace k2210;

CellRecord cell(std::uint32_t id, std::uint32_t kind, int channel, const char* name) {
    CellRecord c;
    MakeDefaultMeasCell(c);
    c.id = id;
    c.payload.kind = kind;
    c.SetName(name, 1252);
    c.payload.measurement.definition = make_definition(DataTypeStat);
    if (std::uint8_t* ch = c.payload.measurement.definition.GetChannel(0)) *ch = static_cast<std::uint8_t>(channel);
    return c;
}

class OnlineProjectsTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        table_.Save();
        reset_settings_records();
        set_mount_table_source([] { return MountTable(); });
        init_paths(P(L"work"));
        instrument().InitCnt(1, 1);
    }
    void TearDown() override {
        set_mount_table_source(nullptr);
        reset_settings_records();
        table_.Restore();
        TempDirTest::TearDown();
    }
    // "Line 1" on one board whose AC input 0 is enabled: measurements 1 and 3 are valid, 2
    // measures a disabled input, 4 has the root's id 0, 5 is a measuring place.
    void WriteScript(const std::wstring& name = L"Line 1") {
        ScriptData s;
        s.Resize(1, 0);
        s.name = name;
        s.boards[0].sensorFlags[0] = 1;
        s.boards[0].place.sensors[0].sensitivity = 42.0f;
        s.cells = {cell(1, Measurement, 0, "m1"), cell(2, Measurement, 2, "m2"), cell(3, Measurement, 0, "m3"),
                   cell(0, Measurement, 0, "m0"), cell(5, MeasPlace, 0, "place")};
        ASSERT_EQ(s.WriteFile(join_path(app_paths().data_dir, kScriptFileName)), NoError);
    }
    void WriteScriptEx() {
        settings_records().log.logAlive = true;
        std::ofstream(N("work/data/scriptEx.cfg")) << "[LOG]\r\nlog alive=off\r\n";
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : log_.Texts())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::wstring> Questions() const {
        std::vector<std::wstring> out;
        for (const auto& a : dialogs_.dialogs->Messages()) out.push_back(a.text.str());
        return out;
    }

    log_testing::MainLogCapture log_;
    user_dialogs_testing::ScriptedDialogsScope dialogs_;
    board_table_testing::SavedBoardTable table_;
};

TEST_F(OnlineProjectsTest, YesToBothWritesBothProjectsMarksThemAndTakesTheBoards) {
    WriteScript();
    WriteScriptEx();
    Put("work/data/QM7analyser/Online_Line 1/stale", "from before");
    dialogs_->default_answer = msg_buttons::kYes;
    update_online_projects();

    EXPECT_EQ(Questions(), (std::vector<std::wstring>{L"Download and overwrite Online_Line 1 in analyzer?",
                                                      L"Download and overwrite Online_Line 1 in runup?"}));
    for (const std::wstring& folder : {app_paths().analyser_projects_dir, app_paths().runup_projects_dir}) {
        ProjectAnalyser project;
        ASSERT_EQ(project.Open(folder, L"Online_Line 1", true), NoError) << folder;
        const auto items = project.Items();
        ASSERT_EQ(items.size(), 3u) << folder;
        EXPECT_EQ(items[0]->id, 0u);
        EXPECT_EQ(items[0]->payload.kind, static_cast<std::uint32_t>(MeasPlace));
        EXPECT_STREQ(items[0]->name, "Online_Line 1");
        EXPECT_FLOAT_EQ(items[0]->payload.place.sensors[0].sensitivity, 42.0f);
        EXPECT_EQ(items[1]->id, 1u);
        EXPECT_EQ(items[2]->id, 3u);
        for (std::size_t i = 1; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->parentId, 0u);
            EXPECT_EQ(items[i]->payload.kind, static_cast<std::uint32_t>(Measurement));
        }
        project.Close();
    }
    EXPECT_FALSE(Exists("work/data/QM7analyser/Online_Line 1/stale"));
    for (const char* mark : {"work/QM8_DISC/QM7analyser/Online_Line 1/script.qm7",
                             "work/QM8_DISC/QM7runup/Online_Line 1/script.qm7"}) {
        ASSERT_TRUE(Exists(mark)) << mark;
        EXPECT_EQ(fs::file_size(N(mark)), 0u);
    }
    // The board entry took the script's board: its sensor and the run-up settings of a station.
    EXPECT_FLOAT_EQ(instrument().boards[0].measPlace.sensors[0].sensitivity, 42.0f);
    EXPECT_FALSE(settings_records().log.logAlive);
    EXPECT_TRUE(Exists("work/data/scriptEx.cfg"));
}

TEST_F(OnlineProjectsTest, OnlyYesWritesAndDecliningBothKeepsProjectsAndBoards) {
    WriteScript();
    WriteScriptEx();
    Put("work/data/QM7analyser/Online_Line 1/stale", "from before");
    const auto before = instrument().boards[0].measPlace;
    // No to the analyser, a box closed without an answer to the run-up.
    dialogs_->answers = {msg_buttons::kNo, 0};
    update_online_projects();
    EXPECT_EQ(Questions().size(), 2u);
    EXPECT_EQ(Read("work/data/QM7analyser/Online_Line 1/stale"), "from before");
    EXPECT_FALSE(Exists("work/data/QM7runup/Online_Line 1"));
    EXPECT_FALSE(Exists("work/QM8_DISC/QM7analyser/Online_Line 1"));
    EXPECT_EQ(instrument().boards[0].measPlace, before);
    EXPECT_FALSE(settings_records().log.logAlive) << "scriptEx.cfg is imported either way";

    // Yes to the run-up alone rewrites only that one and still takes the boards.
    dialogs_->answers = {msg_buttons::kNo, msg_buttons::kYes};
    update_online_projects();
    EXPECT_EQ(Read("work/data/QM7analyser/Online_Line 1/stale"), "from before");
    EXPECT_TRUE(Exists("work/data/QM7runup/Online_Line 1/script"));
    EXPECT_FLOAT_EQ(instrument().boards[0].measPlace.sensors[0].sensitivity, 42.0f);
}

TEST_F(OnlineProjectsTest, ANameThatIsNoPlainFolderNameWritesNothing) {
    Put("work/data/keep/script", "not ours");
    for (const wchar_t* name : {L"../../keep", L"a/b", L"a\\b", L"x..y"}) {
        WriteScript(name);
        dialogs_->default_answer = msg_buttons::kYes;
        update_online_projects();
        EXPECT_TRUE(Questions().empty()) << name;
        EXPECT_TRUE(Logged("not written: no valid folder name")) << name;
    }
    EXPECT_EQ(Read("work/data/keep/script"), "not ours");
    EXPECT_FALSE(Exists("work/data/QM7analyser/Online_a"));
}

// The root keeps 49 bytes of the name: a long one is cut before a character, not inside it.
TEST_F(OnlineProjectsTest, ALongNameIsCutBeforeACharacter) {
    // "Online_a" and 21 two-byte letters: the 49th byte would be the first half of the last.
    const std::wstring name = L"a" + std::wstring(21, L'\u017E');
    WriteScript(name);
    dialogs_->answers = {msg_buttons::kYes, msg_buttons::kNo};
    update_online_projects();
    ProjectAnalyser project;
    ASSERT_EQ(project.Open(app_paths().analyser_projects_dir, L"Online_" + name, true), NoError);
    const std::string root(project.Items()[0]->name);
    EXPECT_EQ(root.size(), 48u);
    EXPECT_EQ(host::from_utf8(root), (L"Online_" + name).substr(0, 28));
    project.Close();
}

TEST_F(OnlineProjectsTest, WithoutAScriptNoQuestionButScriptExIsImported) {
    WriteScriptEx();
    update_online_projects();
    EXPECT_TRUE(dialogs_->asked.empty());
    EXPECT_FALSE(settings_records().log.logAlive);
}

}  // namespace
