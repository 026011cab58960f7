#include "services/datadisk/data_disk_scripts.h"

#include <gtest/gtest.h>

#include <memory>

#include "services/datadisk/data_disk_test_util.h"
#include "platform/system/process/machine_backend.h"

namespace {

class DataDiskScriptsTest : public data_disk_testing::DataDiskTest {
protected:
    void SetUp() override {
        DataDiskTest::SetUp();
        recorder_ = std::make_shared<RecordingMachineBackend>();
        old_ = set_machine_backend(recorder_);
    }
    void TearDown() override {
        set_machine_backend(old_);
        DataDiskTest::TearDown();
    }

    std::shared_ptr<RecordingMachineBackend> recorder_;
    std::shared_ptr<MachineBackend> old_;
};

TEST_F(DataDiskScriptsTest, AScriptAnsweredYesRunsWithExactlyThreeArgumentsAndNoShellParsesItsName) {
    Put(DiskRel("OnStartup 1;touch x.bat"), "echo hi\n");
    Put(DiskRel("OnButton.bat"), "other pattern\n");
    MakeDir(DiskRel("OnStartupFolder.bat"));  // not a regular file
    recorder_->run_exit_code = 3;
    dialogs_->answers = {msg_buttons::kYes, msg_buttons::kOk, msg_buttons::kNo};
    EXPECT_EQ(k2210::run_data_disk_scripts(L"OnStartup*.bat"), 1);  // started, whatever it returned

    const auto requests = recorder_->Requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].argv.size(), 5u);  // /bin/sh, the script, three arguments
    EXPECT_EQ(requests[0].argv[0], "/bin/sh");
    EXPECT_EQ(requests[0].argv[1], N(DiskRel("OnStartup 1;touch x.bat")).string());
    EXPECT_EQ(requests[0].argv[2], N("work/QM8_DISC").string());
    EXPECT_EQ(requests[0].argv[3], host::native_path(app_paths().data_dir));
    EXPECT_EQ(requests[0].argv[4], host::native_path(app_paths().work_root));
    EXPECT_FALSE(Exists(DiskRel("x")));
    EXPECT_FALSE(Exists("x"));

    const auto asked = dialogs_->Messages();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].text, CString((L"Execute \"" + k2210::join_path(disk_, L"OnStartup 1;touch x.bat") + L"\"?").c_str()));
    EXPECT_EQ(asked[0].buttons, msg_buttons::kYes | msg_buttons::kNo);
    EXPECT_EQ(asked[1].text, L"\"OnStartup 1;touch x.bat\" returned 3");
    EXPECT_EQ(asked[2].text, L"Delete \"OnStartup 1;touch x.bat\"?");
    EXPECT_TRUE(Exists(DiskRel("OnStartup 1;touch x.bat")));  // answered No
}

TEST_F(DataDiskScriptsTest, AScriptAnsweredNoRunsNothingAndMayBeDeleted) {
    Put(DiskRel("OnButton2.cmd"), "x");
    dialogs_->answers = {msg_buttons::kNo, msg_buttons::kYes};
    EXPECT_EQ(k2210::run_data_disk_scripts(L"OnButton*.cmd"), 0);
    EXPECT_TRUE(recorder_->Requests().empty());
    EXPECT_FALSE(Exists(DiskRel("OnButton2.cmd")));

    // A disk without matching scripts asks nothing.
    k2210::run_data_disk_scripts(L"OnButton*.cmd");
    EXPECT_EQ(dialogs_->asked.size(), 2u);
}

}  // namespace
