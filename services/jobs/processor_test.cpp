#include "services/jobs/processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>

#include "host/time.h"
#include "host/ui/testing.h"
#include "services/jobs/processors_dlg.h"
#include "services/ui/user_dialogs_test_util.h"
#include "testsupport/wait_until.h"

namespace {

using user_dialogs_testing::ScriptedDialogsScope;
namespace ui_testing = host::ui::testing;

// A job whose body is given by the test.
class TestJob : public Processor {
public:
    explicit TestJob(std::function<void(TestJob&)> body) : body_(std::move(body)) { SetClosingDelay(0); }
    ~TestJob() override { StopWorker(); }

    bool IsNameFree(const CString& name) override { return name != L"taken"; }
    const wchar_t* TargetName() override { return L"start"; }
    using Processor::Finish;

    std::atomic<int> answer{-1};
    std::atomic<bool> stopped{false};
    CString reply;

protected:
    void Run() override {
        body_(*this);
        Finish();
    }

private:
    std::function<void(TestJob&)> body_;
};

void wait_for(const std::function<bool()>& done) {
    testsupport::wait_until(done, 60.0, std::chrono::milliseconds(1));
}

TEST(Processor, PercentIsDoneOverTotalAndZeroWithoutTotal) {
    TestJob job([](TestJob&) {});
    EXPECT_EQ(job.GetPercent(), 0);
    job.SetDone(5);
    EXPECT_EQ(job.GetPercent(), 0);
    job.SetTotal(100);
    job.SetDone(42);
    EXPECT_EQ(job.GetPercent(), 42);
    // 64-bit counters: more than 4 GB of work.
    job.SetTotal(std::int64_t{6} << 32);
    job.SetDone(std::int64_t{3} << 32);
    EXPECT_EQ(job.GetPercent(), 50);
    std::int64_t done = 0;
    std::int64_t total = 0;
    job.GetProgress(done, total);
    EXPECT_EQ(done, std::int64_t{3} << 32);
    EXPECT_EQ(total, std::int64_t{6} << 32);
}

TEST(Processor, WithoutWindowAQuestionIsAnsweredZeroAndCancelOfAnIdleJobReturns) {
    TestJob job([](TestJob& j) { j.answer = j.AskUi(L"q", msg_buttons::kYes, CString()); });
    job.Cancel();  // idle: returns at once
    job.Start();
    wait_for([&] { return !job.IsRunning(); });
    EXPECT_EQ(job.answer.load(), 0);
}

// A window that receives the job's question and leaves it unanswered.
class SilentWnd : public CWnd {};

TEST(Processor, CancelWhileTheJobWaitsForAnAnswerEndsIt) {
    ui_testing::UiTestScope ui;
    SilentWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    TestJob job([](TestJob& j) {
        j.answer = j.AskUi(L"q", msg_buttons::kYes | msg_buttons::kNo, CString());
        // Once cancelled, every further question is answered 0 at once.
        if (j.AskUi(L"again", msg_buttons::kYes, CString()) == 0) j.stopped = true;
    });
    job.SetWindow(wnd.GetSafeHwnd(), WM_PROCESSOR_ASK);
    job.Start();
    CString text;
    CString second;
    int buttons = 0;
    wait_for([&] { return job.PendingQuestion(text, buttons, second); });
    EXPECT_EQ(text, L"q");
    EXPECT_EQ(buttons, msg_buttons::kYes | msg_buttons::kNo);

    const auto begin = std::chrono::steady_clock::now();
    job.Cancel();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
    EXPECT_FALSE(job.IsRunning());
    EXPECT_EQ(job.answer.load(), 0);
    EXPECT_TRUE(job.stopped.load());
    // The question posted earlier finds nothing to answer any more.
    EXPECT_FALSE(job.PendingQuestion(text, buttons, second));
    job.SetAnswer(msg_buttons::kYes);
}

TEST(Processor, DestructionAnswersAPendingQuestion) {
    ui_testing::UiTestScope ui;
    SilentWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    std::atomic<int> answer{-1};
    {
        TestJob job([&](TestJob& j) { answer = j.AskUi(L"q", msg_buttons::kYes, CString()); });
        job.SetWindow(wnd.GetSafeHwnd(), WM_PROCESSOR_ASK);
        job.Start();
        CString text;
        CString second;
        int buttons = 0;
        wait_for([&] { return job.PendingQuestion(text, buttons, second); });
    }
    EXPECT_EQ(answer.load(), 0);
}

// The dialog runs the job; the scripted dialogs answer its questions.
int run_dialog(Processor& job) {
    ProcessorsDlg dlg(L"Working", &job);
    return dlg.RunModal();
}

TEST(ProcessorsDlg, RenameHandsTheNewNameToTheJobAfterATakenOne) {
    ui_testing::UiTestScope ui;
    ScriptedDialogsScope dialogs;
    dialogs->answers = {msg_buttons::kRename, msg_buttons::kOk};
    dialogs->edits = {{1, L"taken"}, {1, L"fresh"}};
    TestJob job([](TestJob& j) {
        j.answer = j.AskUi(L"exists", msg_buttons::kRename | msg_buttons::kSkip | msg_buttons::kStop, CString());
        j.reply = j.QuestionText();
    });
    EXPECT_EQ(run_dialog(job), 0);
    EXPECT_EQ(job.answer.load(), msg_buttons::kRename);
    EXPECT_EQ(job.reply, L"fresh");
    const auto& asked = dialogs->asked;
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].text, L"exists");
    EXPECT_EQ(asked[0].buttons, msg_buttons::kRename | msg_buttons::kSkip | msg_buttons::kStop);
    EXPECT_EQ(asked[1].kind, "edit");
    EXPECT_EQ(asked[1].text, L"Enter the name.");
    EXPECT_EQ(asked[1].second, L"start");  // the editor starts from the job's target name
    EXPECT_EQ(asked[2].text, L"taken exists");
    EXPECT_EQ(asked[2].buttons, msg_buttons::kOk);
    EXPECT_EQ(asked[3].kind, "edit");
    EXPECT_EQ(asked[3].second, L"taken");  // and again with the taken name
}

TEST(ProcessorsDlg, RenameLeftOrEmptyOrWrongNamesReachTheJobAsSkip) {
    struct Case {
        std::deque<std::pair<int, CString>> edits;
        std::size_t questions;
    };
    const Case cases[] = {
        {{{2, L""}}, 2},                  // editor left
        {{{1, L""}}, 2},                  // empty name
        {{{1, L"a/b"}, {2, L""}}, 4},     // refused character: "Wrong name", then left
        {{{1, L"   "}, {2, L""}}, 4},     // only blanks
    };
    for (const Case& c : cases) {
        ui_testing::UiTestScope ui;
        ScriptedDialogsScope dialogs;
        dialogs->answers = {msg_buttons::kRename, msg_buttons::kOk};
        dialogs->edits = c.edits;
        TestJob job([](TestJob& j) { j.answer = j.AskUi(L"q", msg_buttons::kRename | msg_buttons::kSkip, CString()); });
        run_dialog(job);
        EXPECT_EQ(job.answer.load(), msg_buttons::kSkip);
        ASSERT_EQ(dialogs->asked.size(), c.questions);
        if (c.questions == 4) {
            EXPECT_EQ(dialogs->asked[2].text, L"Wrong name");
        }
    }
}

// Watches the bar and presses Escape once it shows the job's percentage.
class WatchedDlg : public ProcessorsDlg {
public:
    WatchedDlg(const CString& caption, Processor* job) : ProcessorsDlg(caption, job), job_(job) {}
    int escapes_left = 0;
    bool seen = false;
    bool running_after_no = false;

protected:
    void OnTimer(UINT_PTR id) override {
        ProcessorsDlg::OnTimer(id);
        if (!GetSafeHwnd() || !Bar().GetSafeHwnd()) return;
        const auto texts = ui_testing::texts(&Bar());
        if (ui_testing::find_text(texts, L"42%") && escapes_left > 0) {
            // The second Escape comes after the first was answered No: the job still runs.
            if (seen) running_after_no = job_->IsRunning();
            seen = true;
            --escapes_left;
            ui_testing::key(VK_ESCAPE);
        }
    }

private:
    Processor* job_;
};

TEST(ProcessorsDlg, BarShowsThePercentageAndEscapeAnsweredYesReturnsAfterTheJobStopped) {
    ui_testing::UiTestScope ui;
    ScriptedDialogsScope dialogs;
    dialogs->answers = {msg_buttons::kNo, msg_buttons::kYes};
    TestJob job([&](TestJob& j) {
        j.SetTotal(100);
        j.SetDone(42);
        while (j.KeepGoing()) Sleep(1);
        Sleep(20);  // the job winds down after it saw the cancel
        j.stopped = true;
    });
    WatchedDlg dlg(L"Working", &job);
    dlg.escapes_left = 2;
    EXPECT_EQ(dlg.RunModal(), 0);
    EXPECT_TRUE(dlg.seen);
    EXPECT_TRUE(dlg.running_after_no);
    EXPECT_TRUE(job.stopped.load());
    EXPECT_FALSE(job.IsRunning());
    ASSERT_EQ(dialogs->asked.size(), 2u);
    EXPECT_EQ(dialogs->asked[0].text, L"Cancel?");
    EXPECT_EQ(dialogs->asked[0].buttons, msg_buttons::kYes | msg_buttons::kNo);
}

TEST(ProcessorsDlg, OtherKeysAreConsumedAndTheDialogEndsWithTheJob) {
    ui_testing::UiTestScope ui;
    ScriptedDialogsScope dialogs;
    TestJob job([](TestJob& j) {
        j.SetTotal(0);
        Sleep(5);
    });
    ui_testing::key('A');
    EXPECT_EQ(run_dialog(job), 0);
    EXPECT_TRUE(dialogs->asked.empty());
}

}  // namespace
