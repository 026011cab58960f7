#include "gui/framework/gui_long_process_dlg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "core/files/long_process.h"
#include "gui/framework/instrument_dialogs.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "host/codepage.h"
#include "testsupport/wait_until.h"

namespace {

namespace ht = host::ui::testing;

// Steps of a test script: each waits (checked every 5 ms of the clock) until its condition holds, then acts.
class Script : public CWnd {
public:
    struct Step {
        std::function<bool()> when;
        std::function<void()> act;
    };
    explicit Script(std::vector<Step> steps) : steps_(std::move(steps)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(3, 5);
    }
    std::size_t done = 0;

protected:
    void OnTimer(UINT_PTR) override {
        // The job runs in real time while the modal loop's clock jumps: let the worker breathe.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (done < steps_.size() && steps_[done].when()) steps_[done++].act();
    }

private:
    std::vector<Step> steps_;
};

// A job of 100 units that stops at half until it is released or cancelled.
class HalfwayJob : public k2210::LongProcess {
public:
    HalfwayJob() : LongProcess(nullptr) {}
    std::atomic<bool> release{false}, ran{false}, sawCancel{false};
    k2210::Ret Run() override {
        ran = true;
        ResetListener(100);
        for (int i = 1; i <= 100; ++i) {
            if (i == 51) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!release && !Cancelled() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (Cancelled()) {
                sawCancel = true;
                return k2210::NoError;
            }
            listener->SetDone(static_cast<std::uint64_t>(i));
        }
        return k2210::NoError;
    }
};

class GuiLongProcessDlgTest : public instrument_keys_testing::KeysTest {
protected:
    CMsgDlg* focused_box() { return dynamic_cast<CMsgDlg*>(CWnd::GetFocus()); }
    void WriteFile(const std::filesystem::path& p, std::size_t bytes) {
        std::ofstream out(p, std::ios::binary);
        std::vector<char> block(64 * 1024, 'x');
        for (std::size_t n = 0; n < bytes; n += block.size()) out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), bytes - n)));
    }
    GuiLongProcessDlg dialog_;
    LongProcessProgress progress_;
};

TEST_F(GuiLongProcessDlgTest, AFolderCopyClimbsToAHundredAndTheBoxClosesItself) {
    StartSoftKeys();
    const auto src = N("src"), dst = N("dst");
    std::filesystem::create_directories(src / "rec");
    std::filesystem::create_directories(dst);
    for (int i = 0; i < 4; ++i) WriteFile(src / "rec" / ("part" + std::to_string(i) + ".bin"), 2 * 1024 * 1024);
    const std::vector<std::wstring> names{L"rec"};
    k2210::Copier copy(host::from_utf8(src.string()), host::from_utf8(dst.string()), &names, false, &progress_);
    std::vector<int> seen;
    CRect box, bar;
    CString label;
    Script script({{[&] { return dialog_.in_loop(); },
                    [&] {
                        dialog_.GetWindowRect(&box);
                        dialog_.bar().GetWindowRect(&bar);
                        label = dialog_.label().text();
                    }}});
    struct Watch : CWnd {
        std::function<void()> f;
        void OnTimer(UINT_PTR) override { f(); }
    } watch;
    watch.Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
    watch.f = [&] {
        if (seen.empty() || seen.back() != dialog_.last_percent()) seen.push_back(dialog_.last_percent());
    };
    watch.SetTimer(4, 7);
    dialog_.SetProcess(L"Copying records", &copy, &progress_);
    EXPECT_EQ(dialog_.RunModal(), 0);
    EXPECT_TRUE(dialog_.finished());
    EXPECT_EQ(dialog_.error, nullptr);
    EXPECT_EQ(dialog_.bar().Text(), CString(L"100%"));
    EXPECT_EQ(std::filesystem::file_size(dst / "rec" / "part3.bin"), 2u * 1024 * 1024);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1] % 101, seen[i]);  // never back
    // Centred in the content area, the bar a quarter of its width less 40 in the middle.
    const CRect c(content_rect());
    EXPECT_EQ(label, CString(L"Copying records"));
    EXPECT_NEAR(box.CenterPoint().x, c.CenterPoint().x, 1);
    EXPECT_EQ(bar.Width(), (c.Width() - 40) / 8 * 2);
    EXPECT_EQ(bar.bottom, box.bottom - 8);
}

TEST_F(GuiLongProcessDlgTest, EscapeAndYesAtHalfStopTheJobNoLetsItGoOn) {
    StartSoftKeys();
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        HalfwayJob job;
        LongProcessProgress progress;
        GuiLongProcessDlg dialog;
        CString caption;
        Script script({{[&] { return progress.ShownPercent() == 50 && dialog.last_percent() == 50; },
                        [] { ht::key('A'), ht::key(VK_ESCAPE); }},
                       {[&] { return dialog.open_confirm() != nullptr && focused_box() == dialog.open_confirm(); },
                        [&] {
                            caption = dialog.open_confirm()->caption();
                            ht::key(yes ? VK_RETURN : VK_ESCAPE);
                        }},
                       {[&] { return dialog.open_confirm() == nullptr; }, [&] { job.release = true; }}});
        dialog.SetProcess(L"Copying", &job, &progress);
        EXPECT_EQ(dialog.RunModal(), 0);
        EXPECT_EQ(script.done, 3u);
        EXPECT_EQ(caption, CString(L"Cancel?"));
        EXPECT_EQ(job.sawCancel.load(), yes);
        EXPECT_EQ(dialog.bar().Text(), CString(yes ? L"50%" : L"100%"));
        EXPECT_EQ(dialog.error, nullptr);
    }
}

TEST_F(GuiLongProcessDlgTest, TheQuestionClosesItselfWhenTheJobEndsAndAnEarlyCancelSkipsTheJob) {
    StartSoftKeys();
    {
        HalfwayJob job;
        Script script({{[&] { return dialog_.last_percent() == 50; }, [] { ht::key(VK_HOME); }},
                       {[&] { return dialog_.open_confirm() != nullptr; }, [&] { job.release = true; }}});
        dialog_.SetProcess(L"Converting", &job, &progress_);
        EXPECT_EQ(dialog_.RunModal(), 0);
        EXPECT_FALSE(job.sawCancel);
        EXPECT_EQ(dialog_.open_confirm(), nullptr);
    }
    HalfwayJob job;
    LongProcessProgress progress;
    GuiLongProcessDlg dialog;
    Script script({{[&] { return dialog.in_loop(); }, [] { ht::key(VK_ESCAPE); }},
                   {[&] { return dialog.open_confirm() != nullptr; }, [] { ht::key(VK_RETURN); }}});
    // The job's start waits for the answer: however slow the machine, the cancel comes first.
    dialog.beforeStart = [&] { testsupport::wait_until([&] { return progress.cancel.load(); }, 120.0); };
    dialog.SetProcess(L"Copying", &job, &progress);
    EXPECT_EQ(dialog.RunModal(), 0);
    EXPECT_FALSE(job.ran);
    EXPECT_EQ(dialog.bar().Text(), CString());  // the bar stayed empty
}

TEST_F(GuiLongProcessDlgTest, AFailingCopyClosesTheBoxThenShowsItsErrorLines) {
    StartSoftKeys();
    install_instrument_dialogs();
    const std::vector<std::wstring> names{L"missing.rec"};
    k2210::Copier copy(host::from_utf8(N("nowhere").string()), host::from_utf8(root_.string()), &names, false,
                       &progress_);
    bool progressHidden = false;
    CString text;
    Script script({{[&] { return focused_box() != nullptr; },
                    [&] {
                        GuiLongProcessDlg* shown = nullptr;
                        for (CWnd* w : AfxGetMainWnd()->children())
                            if (auto* d = dynamic_cast<GuiLongProcessDlg*>(w)) shown = d;
                        progressHidden = !shown || !shown->IsWindowVisible();
                        text = focused_box()->text();
                        ht::key(VK_RETURN);
                    }}});
    EXPECT_TRUE(user_dialogs().RunLongProcess(L"Copying", copy, progress_));
    set_user_dialogs(nullptr);
    EXPECT_EQ(script.done, 1u);
    EXPECT_TRUE(progressHidden);
    EXPECT_FALSE(text.IsEmpty());
}

}  // namespace
