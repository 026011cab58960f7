// A long job (copy, export, conversion) on a worker thread of its own, with
// 64-bit done and total counters, a keep-going flag that the job polls and
// Cancel clears, and a question hand-shake: the job posts a message to the
// progress dialog and waits until the user-interface thread answers.
//
// Run's contract: work item by item while KeepGoing(), SetTotal and SetDone
// as it goes, and end with Finish() (the closing pause that lets the dialog
// show the final percentage, then running cleared). A job class whose Run
// uses its own members calls StopWorker() in its destructor.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "host/cstring.h"
#include "host/ui/messages.h"
#include "host/win_types.h"

// The message a job posts to ask its question.
constexpr UINT WM_PROCESSOR_ASK = 0x801C;

class Processor {
public:
    Processor() = default;
    // Clears keep-going and waits for the worker, answering a pending
    // question with 0 so that a job blocked in AskUi returns.
    virtual ~Processor();
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    // The name the rename dialog starts from (null: empty).
    virtual const wchar_t* TargetName() { return nullptr; }
    // Whether a name chosen in the rename dialog can be used.
    virtual bool IsNameFree(const CString& /*name*/) { return true; }

    // User-interface thread. Nothing while running; else starts Run on a new
    // worker. A worker that cannot be started leaves the job idle.
    void Start();
    // User-interface thread: clears keep-going, calls OnCancel and waits
    // until the job has ended. A question pending meanwhile is answered 0.
    void Cancel();
    void SetWindow(HWND window, UINT message);

    void SetTotal(std::int64_t total);
    void SetDone(std::int64_t done);
    // done x 100 / total; 0 while the total is 0.
    int GetPercent() const;
    void GetProgress(std::int64_t& done, std::int64_t& total) const;

    // Worker: puts the question and waits for the answer. 0 at once without a
    // window, with a question already pending, or once keep-going is false.
    int AskUi(const CString& text, int buttons, const CString& second_text);
    // User-interface thread: answers the pending question (nothing without one).
    void SetAnswer(int answer);
    // Replaces the question text: how the dialog hands a new name back.
    void SetReplyText(const CString& text);
    // The pending, not yet answered question; false when there is none.
    bool PendingQuestion(CString& text, int& buttons, CString& second_text) const;
    // The question text (after a rename answer: the new name).
    CString QuestionText() const;

    bool IsRunning() const { return running_.load(); }
    bool KeepGoing() const { return keep_going_.load(); }

    // The closing pause of Finish (jobs: 500 ms, copies 1000 ms); tests shorten it.
    void SetClosingDelay(DWORD ms) { closing_delay_ms_.store(ms); }

protected:
    // The job body, on the worker thread.
    virtual void Run() = 0;
    // Called by Cancel (user-interface thread) before it waits.
    virtual void OnCancel() {}
    // The end of every Run: the closing pause, then running cleared.
    void Finish();
    // Clears keep-going: the job itself decided to stop.
    void StopKeepGoing() { keep_going_.store(false); }
    // Clears keep-going, answers a pending question with 0 and waits for the worker.
    void StopWorker();

    std::atomic<DWORD> closing_delay_ms_{500};

private:
    void ClearRunning();
    void WaitForEnd();

    std::atomic<bool> running_{false};
    std::atomic<bool> keep_going_{false};
    mutable std::mutex lock_;  // the counters and the question
    std::condition_variable changed_;
    std::int64_t total_ = 0;
    std::int64_t done_ = 0;
    bool question_pending_ = false;
    bool answered_ = false;
    HWND window_ = nullptr;
    UINT message_ = 0;
    CString text_;
    int buttons_ = 0;
    CString second_text_;
    int answer_ = 0;
    std::thread worker_;  // touched only by the user-interface thread
};
