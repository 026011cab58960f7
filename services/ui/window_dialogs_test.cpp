#include "services/ui/window_dialogs.h"

#include <gtest/gtest.h>

#include "core/files/long_process.h"
#include "host/ui/testing.h"

namespace {

namespace ui_testing = host::ui::testing;

TEST(WindowDialogs, MessageBoxAnswersWithTheFlagOfTheChosenButton) {
    ui_testing::UiTestScope ui;
    WindowDialogs dialogs;
    ui_testing::key(VK_RETURN);  // the first button
    EXPECT_EQ(dialogs.MessageBox(L"Sure?", msg_buttons::kYes | msg_buttons::kNo), msg_buttons::kYes);
    ui_testing::key(VK_RIGHT);
    ui_testing::key(VK_RETURN);
    EXPECT_EQ(dialogs.MessageBox(L"Sure?", msg_buttons::kYes | msg_buttons::kNo), msg_buttons::kNo);
    ui_testing::key(VK_ESCAPE);
    EXPECT_EQ(dialogs.MessageBox(L"Item exists", msg_buttons::kRename | msg_buttons::kSkip | msg_buttons::kStop),
              msg_buttons::kStop);
    ui_testing::key(VK_ESCAPE);
    EXPECT_EQ(dialogs.WaitingBox(L"Disconnect USB Cable.", false), msg_buttons::kOk);
}

TEST(WindowDialogs, EditorRefusesCharactersAndConfirmsWithEnter) {
    ui_testing::UiTestScope ui;
    WindowDialogs dialogs;
    CString text = L"old";
    ui_testing::chars(L"new.name");
    ui_testing::key(VK_RETURN);
    EXPECT_EQ(dialogs.EditText(L"Enter the name.", text, 49, L"."), 1);
    EXPECT_EQ(text, L"newname");
    ui_testing::chars(L"x");
    ui_testing::key(VK_ESCAPE);
    EXPECT_EQ(dialogs.EditText(L"Enter the name.", text, 49, L"."), 2);
    EXPECT_EQ(text, L"newname");
}

class CountingJob : public k2210::LongProcess {
public:
    using LongProcess::LongProcess;
    k2210::Ret Run() override {
        ResetListener(10);
        for (int i = 0; i < 10; ++i) listener->AddDone(1);
        return result;
    }
    k2210::Ret result = k2210::NoError;
};

// Records the failure's message box instead of showing it.
class FailureRecorder : public WindowDialogs {
public:
    using UserDialogs::MessageBox;
    int MessageBox(const CString& text, int, const CString& second, const CString&) override {
        shown = text + L"|" + second;
        return msg_buttons::kOk;
    }
    CString shown;
};

TEST(WindowDialogs, LongOperationRunsOnAWorkerAndShowsItsFailure) {
    ui_testing::UiTestScope ui;
    FailureRecorder dialogs;
    LongProcessProgress progress;
    CountingJob job(&progress);
    EXPECT_FALSE(dialogs.RunLongProcess(L"Copying", job, progress));
    EXPECT_EQ(progress.ShownPercent(), 100);

    EXPECT_TRUE(dialogs.shown.IsEmpty());

    job.result = k2210::Write;
    job.failure_text = L"step";
    EXPECT_TRUE(dialogs.RunLongProcess(L"Copying", job, progress));
    EXPECT_EQ(dialogs.shown, L"Writing error|step");
}

}  // namespace
