#include "services/jobs/file_copy_task.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "host/ui/testing.h"
#include "platform/base/log_test_util.h"
#include "services/jobs/processors_dlg.h"
#include "services/ui/user_dialogs_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

namespace fs = std::filesystem;
using user_dialogs_testing::ScriptedDialogsScope;

class CopyTaskTest : public testsupport::TempDirTest {
protected:
    // Runs the job in its dialog; the scripted dialogs answer.
    void RunCopy(fstask::Copy& job) {
        job.SetClosingDelay(0);
        host::ui::testing::UiTestScope ui;
        ProcessorsDlg dlg(L"Copying", &job);
        EXPECT_EQ(dlg.RunModal(), 0);
    }
    bool SameTrees(const std::string& a, const std::string& b) {
        const std::string command = "diff -r '" + N(a).string() + "' '" + N(b).string() + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    ScriptedDialogsScope dialogs_;
};

TEST_F(CopyTaskTest, TreeOntoAnExistingTargetWithOverwriteAllIsCopiedWithoutAQuestion) {
    Put("src/a.txt", "alpha");
    Put("src/sub/b.bin", std::string(200000, 'b'));
    Put("src/sub/deeper/c.txt", "");
    Put("dst/old.txt", "stale");
    Put("dst/a.txt", "old alpha");
    // Both flags: overwrite wins.
    fstask::Copy job(false, true, true, {{P(L"src"), P(L"dst")}});
    ASSERT_TRUE(job.HasItems());
    RunCopy(job);
    EXPECT_TRUE(dialogs_->asked.empty());
    EXPECT_TRUE(SameTrees("src", "dst"));
    EXPECT_EQ(job.GetPercent(), 100);
}

TEST_F(CopyTaskTest, ExistingTargetAsksAndARenameRetriesUnderTheNewName) {
    Put("src.txt", "new content");
    Put("out/taken.txt", "keep me");
    dialogs_->answers = {msg_buttons::kRename};
    dialogs_->edits = {{1, L"fresh"}};  // the editor refuses "."
    fstask::Copy job(false, false, false, {{P(L"src.txt"), P(L"out/taken.txt")}});
    RunCopy(job);
    ASSERT_EQ(dialogs_->asked.size(), 2u);
    EXPECT_EQ(dialogs_->asked[0].text, L"taken.txt exists");
    EXPECT_EQ(dialogs_->asked[0].buttons,
              msg_buttons::kRename | msg_buttons::kOverwrite | msg_buttons::kSkip | msg_buttons::kStop);
    EXPECT_EQ(dialogs_->asked[1].second, L"taken.txt");  // the editor starts from the item name
    EXPECT_EQ(Read("out/taken.txt"), "keep me");
    EXPECT_EQ(Read("out/fresh"), "new content");
}

TEST_F(CopyTaskTest, SkipAllSkipsAndStopEndsTheList) {
    Put("a.txt", "a");
    Put("b.txt", "b");
    Put("c.txt", "c");
    Put("out/a.txt", "old");
    {
        fstask::Copy job(false, true, false, {{P(L"a.txt"), P(L"out/a.txt")}, {P(L"b.txt"), P(L"out/b.txt")}});
        RunCopy(job);
        EXPECT_TRUE(dialogs_->asked.empty());
        EXPECT_EQ(Read("out/a.txt"), "old");
        EXPECT_EQ(Read("out/b.txt"), "b");
        EXPECT_EQ(job.GetPercent(), 100);  // the skipped item counts as done
    }
    {
        dialogs_->answers = {msg_buttons::kStop};
        fstask::Copy job(false, false, false, {{P(L"a.txt"), P(L"out/a.txt")}, {P(L"c.txt"), P(L"out/c.txt")}});
        RunCopy(job);
        EXPECT_EQ(dialogs_->asked.size(), 1u);
        EXPECT_FALSE(Exists("out/c.txt"));
    }
}

TEST_F(CopyTaskTest, AFileOverTheFat32LimitAsksWithSkipAndStopOnly) {
    MakeDir("out");
    {
        std::ofstream(N("big.bin"));
    }
    fs::resize_file(N("big.bin"), 4000000000ull);  // sparse: no space taken
    Put("small.txt", "s");
    dialogs_->answers = {msg_buttons::kSkip};
    fstask::Copy job(true, false, false, {{P(L"big.bin"), P(L"out/big.bin")}, {P(L"small.txt"), P(L"out/small.txt")}});
    RunCopy(job);
    ASSERT_EQ(dialogs_->asked.size(), 1u);
    EXPECT_EQ(dialogs_->asked[0].text, L"Cannot copy item (big.bin)\nNot enough space");
    EXPECT_EQ(dialogs_->asked[0].buttons, msg_buttons::kSkip | msg_buttons::kStop);
    EXPECT_FALSE(Exists("out/big.bin"));
    EXPECT_EQ(Read("out/small.txt"), "s");
}

TEST_F(CopyTaskTest, AMissingSourceCountsNothingAndLogsCopyOk) {
    log_testing::MainLogCapture log;
    fstask::Copy job(false, false, false, {{P(L"nothing"), P(L"out/nothing")}});
    RunCopy(job);
    EXPECT_TRUE(dialogs_->asked.empty());
    EXPECT_FALSE(Exists("out/nothing"));
    const auto texts = log.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Copy ok"), texts.end());
}

// Cancelled as the copy of its folder begins, as the dialog's Cancel does it.
class CancelledCopy : public fstask::Copy {
public:
    using Copy::Copy;

protected:
    void BeforeCopy(const std::wstring&, const std::wstring&) override {
        StopKeepGoing();
        OnCancel();
    }
};

TEST_F(CopyTaskTest, ACancelledFolderCopyKeepsItsDamageMarkerAndEndsTheList) {
    Put("src/a.txt", "a");
    Put("src/sub/b.txt", "b");
    Put("more.txt", "m");
    log_testing::MainLogCapture log;
    CancelledCopy job(false, false, false, {{P(L"src"), P(L"dst")}, {P(L"more.txt"), P(L"more-out.txt")}});
    RunCopy(job);
    EXPECT_TRUE(dialogs_->asked.empty());  // cancelled: no question
    EXPECT_TRUE(Exists("dst/error.qm7"));  // the partial copy is not passed off as whole
    EXPECT_FALSE(Exists("more-out.txt"));
    const auto texts = log.Texts();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Copy ok"), texts.end());
}

TEST_F(CopyTaskTest, ATargetThatCannotBeDeletedAsksCannotRewrite) {
    Put("src.txt", "x");
    Put("out/t.txt", "old");
    // The safe deletion first renames the target to "t.txt.err": a folder of
    // that name blocks it, whatever rights the test runs with.
    MakeDir("out/t.txt.err");
    dialogs_->answers = {msg_buttons::kOverwrite, msg_buttons::kSkip};
    fstask::Copy job(false, false, false, {{P(L"src.txt"), P(L"out/t.txt")}});
    RunCopy(job);
    ASSERT_EQ(dialogs_->asked.size(), 2u);
    EXPECT_EQ(dialogs_->asked[1].text, L"Cannot rewrite item (t.txt)\nWriting error");
    EXPECT_EQ(dialogs_->asked[1].buttons, msg_buttons::kSkip | msg_buttons::kStop);
    EXPECT_EQ(Read("out/t.txt"), "old");
    EXPECT_EQ(job.GetPercent(), 100);  // skipped: counted as done
}

}  // namespace
