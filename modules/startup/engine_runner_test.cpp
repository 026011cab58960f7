#include "modules/startup/engine_runner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/codepage.h"
#include "host/file_io.h"
#include "core/records/cell_names.h"
#include "measure/admin/stop_signals.h"
#include "measure/online/online_config.h"
#include "measure/online/online_queue.h"
#include "platform/base/logger.h"
#include "platform/paths/app_paths.h"
#include "project/recorder/record_file.h"
#include "project/recorder/record_file_test_util.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "project/workspace/workspace_test_util.h"
#include "testsupport/temp_dir_test.h"
#include "core/defs/definition_builders.h"

namespace {

class EngineRunnerTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        savedTable_.Save();
        // As if run from the programs' folder, where the build puts the
        // filter coefficients beside them.
        set_program_path_for_tests(host::from_utf8(K2_PROGRAM_PATH));
        init_paths(P(L"work"));
        std::filesystem::create_directories(N("log"));
        main_log().Open(CString(P(L"log/runner.log").c_str()), 10000, 1, 0, "runner");
    }
    void TearDown() override {
        set_program_path_for_tests(L"");
        savedTable_.Restore();
        TempDirTest::TearDown();
    }
    std::string LogText() const {
        std::string all;
        for (const auto& e : std::filesystem::directory_iterator(N("log"))) {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            all += s.str();
        }
        return all;
    }

private:
    // The runner loads the board table of the place: it comes back in TearDown.
    board_table_testing::SavedBoardTable savedTable_;
};

TEST_F(EngineRunnerTest, EmptyRecordPathEndsTheRunWithCode1) {
    EngineRunner r(L"", L"/data/plant", 3);
    r.Run();
    EXPECT_EQ(r.errorCode, 1);
    const std::string log = LogText();
    EXPECT_NE(log.find("Engine started (rec: ; proj: /data/plant; id: 3)"), std::string::npos);
    EXPECT_NE(log.find("Engine error: Record path empty"), std::string::npos);
    EXPECT_EQ(log.find("OpenProject"), std::string::npos);
}

TEST_F(EngineRunnerTest, MissingRecordEndsTheRunWithCode2) {
    EngineRunner r(L"no_such_record", L"/data/plant", 3);
    r.Run();
    EXPECT_EQ(r.errorCode, 2);
    EXPECT_NE(LogText().find("Engine error: Record could not be opened"), std::string::npos);
}

TEST_F(EngineRunnerTest, ProjectSteps) {
    const std::wstring parent = P(L"projects");
    std::filesystem::create_directories(N("projects"));
    const auto tree = workspace_testing::save_small_tree(parent, L"plant");
    const std::wstring full = parent + L"/plant";
    const struct {
        std::wstring path;
        std::uint32_t id;
        int code;
    } cases[] = {
        {L"", 1, 3},
        {L"plant", 1, 3},             // no "/": no folder part
        {parent + L"/", 1, 3},        // no name part
        {parent + L"/other", 1, 4},
        {full, 0xFFFFFFFFu, 5},
        {full, tree.m1, 5},           // a measurement, not a measuring place
        {full, tree.place, 0},
    };
    for (const auto& c : cases) {
        EngineRunner r(L"rec", CString(c.path.c_str()), c.id);
        r.OpenProject();
        if (r.errorCode == 0) r.LoadSet();
        EXPECT_EQ(r.errorCode, c.code) << host::to_utf8(c.path);
    }
    EXPECT_NE(LogText().find("Engine error: Project path empty"), std::string::npos);
    EXPECT_NE(LogText().find("Engine error: Set could not be loaded"), std::string::npos);
}

TEST(EngineRunnerTexts, CodesAndStatusNames) {
    EXPECT_STREQ(EngineRunner::ErrorText(0), L"No error");
    EXPECT_STREQ(EngineRunner::ErrorText(7), L"Nothing to measure");
    EXPECT_STREQ(EngineRunner::ErrorText(10), L"Data could not be saved");
    EXPECT_STREQ(EngineRunner::ErrorText(11), L"Meas loop error");
    EXPECT_STREQ(EngineRunner::ErrorText(12), L"Stopped by a signal");
    EXPECT_STREQ(EngineRunner::ErrorText(13), L"Unknown error");
    EXPECT_STREQ(EngineRunner::StatusName(0), L"BUFFER_ERROR_OK");
    EXPECT_STREQ(EngineRunner::StatusName(11), L"BUFFER_ERROR_SENSOR_TYPE");
    EXPECT_STREQ(EngineRunner::StatusName(12), L"BUFFER_ERROR_UNKNOWN");
    CString folder, name;
    EXPECT_TRUE(EngineRunner::SplitProjectPath(L"/a/b/plant", folder, name));
    EXPECT_EQ(folder, CString(L"/a/b"));
    EXPECT_EQ(name, CString(L"plant"));
}

}  // namespace

namespace {

TEST_F(EngineRunnerTest, MeasuresAPlaceFromARecordAndSavesIt) {
    record_playback_testing::MemoryRecord model(400, 65536, 1, 16);
    ASSERT_TRUE(record_file_testing::write_record(app_paths().recorder_projects_dir, L"rec", model, 400));
    const std::wstring parent = P(L"projects");
    std::filesystem::create_directories(N("projects"));
    const auto tree = workspace_testing::save_small_tree(parent, L"plant");
    instrument().InitCnt(1, 1);
    EngineRunner r(L"rec", CString((parent + L"/plant").c_str()), tree.place);
    ASSERT_TRUE(std::filesystem::exists(host::native_path(app_paths().lp_coef_file)));
    r.Run();
    const std::string log = LogText();
    EXPECT_EQ(r.errorCode, 0) << log;
    std::size_t at = 0;
    for (const char* line : {"OpenRecord OK", "OpenProject OK", "LoadSet OK", "SetEnviroment OK", "Meas OK",
                             "InitMeasEngine OK", "StartMeasuring OK", "MeasLoop OK", "END OF RECORD!!!", "SaveData OK"}) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
}

TEST_F(EngineRunnerTest, ARunWhoseSourceFailsIsAnErrorAndSavesNothing) {
    record_playback_testing::MemoryRecord model(400, 65536, 1, 16);
    ASSERT_TRUE(record_file_testing::write_record(app_paths().recorder_projects_dir, L"rec", model, 400));
    const std::wstring parent = P(L"projects");
    std::filesystem::create_directories(N("projects"));
    const auto tree = workspace_testing::save_small_tree(parent, L"plant");
    instrument().InitCnt(1, 1);
    // Without the programs' folder the playback finds no filter coefficients
    // and its board stops at once.
    set_program_path_for_tests(P(L"nowhere"));
    init_paths(P(L"work"));
    EngineRunner r(L"rec", CString((parent + L"/plant").c_str()), tree.place);
    r.Run();
    const std::string log = LogText();
    EXPECT_EQ(r.errorCode, EngineRunner::kMeasFailed) << log;
    EXPECT_NE(log.find("Engine error: Meas loop error"), std::string::npos) << log;
    EXPECT_EQ(log.find("MeasLoop OK"), std::string::npos) << log;
    EXPECT_EQ(log.find("SaveData OK"), std::string::npos) << log;
}

}  // namespace

namespace {

TEST_F(EngineRunnerTest, ASetWithNoValidMeasurementHasNothingToMeasure) {
    record_playback_testing::MemoryRecord model(40, 65536, 1, 16);
    ASSERT_TRUE(record_file_testing::write_record(app_paths().recorder_projects_dir, L"rec", model, 40));
    const std::wstring parent = P(L"projects");
    std::filesystem::create_directories(N("projects"));
    const auto tree = analyser_project_testing::save_tree_with_nothing_to_measure(parent, L"plant");
    instrument().InitCnt(1, 1);
    EngineRunner r(L"rec", CString((parent + L"/plant").c_str()), tree.place);
    r.Run();
    EXPECT_EQ(r.errorCode, 7);
    const std::string log = LogText();
    EXPECT_NE(log.find("Engine error: Nothing to measure"), std::string::npos) << log;
    EXPECT_EQ(log.find("Meas OK"), std::string::npos);
}

}  // namespace

namespace {

// With "online.cfg" asking for it, the headless run serves clients as the
// station does: the interface is made at the end of initialisation, opens
// both listeners, and goes with its queue when the run ends.
TEST_F(EngineRunnerTest, OnlineConfigurationGivesTheRunItsOnlineInterface) {
    record_playback_testing::MemoryRecord model(40, 65536, 1, 16);
    ASSERT_TRUE(record_file_testing::write_record(app_paths().recorder_projects_dir, L"rec", model, 40));
    std::filesystem::create_directories(std::filesystem::path(host::native_path(app_paths().data_dir)));
    {
        std::ofstream cfg(host::native_path(online_cfg_path()));
        cfg << "[Queue]\nuse queue=2\n[Server]\nport 1=0\nport 2=0\n";
    }
    const std::wstring parent = P(L"projects");
    std::filesystem::create_directories(N("projects"));
    const auto tree = workspace_testing::save_small_tree(parent, L"plant");
    instrument().InitCnt(1, 1);
    EngineRunner r(L"rec", CString((parent + L"/plant").c_str()), tree.place);
    r.Run();
    const std::string log = LogText();
    EXPECT_EQ(r.errorCode, 0) << log;
    std::size_t at = 0;
    for (const char* line : {"MeasEngine: registering OnlineInterface", "MeasEngine: creating OnlineServer",
                             "OnlineInterface: OnlineServer created", "InitMeasEngine OK", "MeasLoop OK"}) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
    EXPECT_EQ(r.online, nullptr);
    EXPECT_EQ(OnlineQueue::LiveCount(), 0);
    online_config() = OnlineQueueCfg();
}

// A measurement the engine takes with a set-up warning (a gap sensor whose
// DC input does not match it) is logged as a warning line with its text, and
// the run goes on.
TEST_F(EngineRunnerTest, SetUpWarningsAreShown) {
    record_playback_testing::MemoryRecord model(400, 65536, 1, 16);
    ASSERT_TRUE(record_file_testing::write_record(app_paths().recorder_projects_dir, L"rec", model, 400));
    const std::wstring parent = P(L"projects");
    std::filesystem::create_directories(N("projects"));
    k2210::ProjectAnalyser p;
    const auto tree = analyser_project_testing::build_small_tree(p, parent, L"plant");
    k2210::CellRecord place(*p.Find(tree.place));
    place.payload.place.sensors[0].unit = k2210::units::Um;
    place.payload.place.sensors[0].gapChannel = 0;  // its DC input measures mV
    p.UpdateItem(place, true);
    for (std::uint32_t id : {tree.m1, tree.m2}) {
        k2210::CellRecord copy(*p.Find(id));
        k2210::DataCellTypeParam waveform = k2210::make_waveform_definition(1024, 1600.0f);
        waveform.params.time.unit = k2210::units::Um;
        copy.payload.measurement.definition = id == tree.m1 ? waveform : k2210::make_definition(1);
        p.UpdateItem(copy, true);
    }
    k2210::create_dir_tree(p.ProjectFolder());
    p.SaveTo(parent, L"plant");
    instrument().InitCnt(1, 1);
    EngineRunner r(L"rec", CString((parent + L"/plant").c_str()), tree.place);
    r.Run();
    const std::string log = LogText();
    EXPECT_EQ(r.errorCode, 0) << log;
    EXPECT_NE(log.find("Warning meas: M1"), std::string::npos) << log;
    EXPECT_NE(log.find("DC gap channel not set correctly."), std::string::npos) << log;
    EXPECT_NE(log.find("Meas OK: M2"), std::string::npos) << log;
}

}  // namespace

namespace {

// SIGTERM and SIGINT stop the run at its next check: before a step nothing
// is opened; in the measuring loop the engine stops and nothing is saved.
TEST_F(EngineRunnerTest, AStopSignalEndsTheRunWithItsCodeAndSavesNothing) {
    record_playback_testing::MemoryRecord model(400, 65536, 1, 16);
    ASSERT_TRUE(record_file_testing::write_record(app_paths().recorder_projects_dir, L"rec", model, 400));
    const std::wstring parent = P(L"projects");
    std::filesystem::create_directories(N("projects"));
    const auto tree = workspace_testing::save_small_tree(parent, L"plant");
    const CString project((parent + L"/plant").c_str());
    instrument().InitCnt(1, 1);
    {
        StopSignalGuard guard;
        std::raise(SIGTERM);
        EngineRunner r(L"rec", project, tree.place);
        r.Run();
        EXPECT_EQ(r.errorCode, EngineRunner::kStopped);
        const std::string log = LogText();
        EXPECT_NE(log.find("Stop requested by signal SIGTERM"), std::string::npos) << log;
        EXPECT_NE(log.find("Engine error: Stopped by a signal (SIGTERM, nothing saved)"), std::string::npos) << log;
        EXPECT_EQ(log.find("OpenRecord OK"), std::string::npos) << log;
    }
    {
        StopSignalGuard guard;
        EXPECT_EQ(stop_signal(), 0);  // a new guard starts without a signal
        install_record_file_opener();
        EngineRunner r(L"rec", project, tree.place);
        r.OpenRecord();
        r.OpenProject();
        r.LoadSet();
        r.SetEnvironment();
        r.InitMeasEngine();
        r.StartMeasuring();
        ASSERT_EQ(r.errorCode, 0) << LogText();
        std::raise(SIGINT);
        r.MeasLoop();
        EXPECT_EQ(r.errorCode, EngineRunner::kStopped);
        EXPECT_FALSE(r.engine.IsRunning());
        EXPECT_NE(LogText().find("Stop requested by signal SIGINT"), std::string::npos);
        EXPECT_EQ(LogText().find("MeasLoop OK"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(host::native_path(k2210::DataFileInDataDir(project.str(), tree.m1))));
    // Outside every guard no signal is pending.
    EXPECT_EQ(stop_signal(), 0);
}

}  // namespace
