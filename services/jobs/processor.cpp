#include "services/jobs/processor.h"

#include <exception>
#include <system_error>

#include "host/time.h"
#include "host/ui/wnd.h"
#include "platform/base/logger.h"

Processor::~Processor() { StopWorker(); }

void Processor::Start() {
    if (running_.load()) return;
    if (worker_.joinable()) worker_.join();  // the previous run has ended
    keep_going_.store(true);
    running_.store(true);
    try {
        worker_ = std::thread([this] {
            try {
                Run();
            } catch (const std::exception& e) {
                main_log().Log(0, L"Job ended by an exception: %S", e.what());
            } catch (...) {
                main_log().Log(0, L"Job ended by an exception");
            }
            // A body that did not end with Finish (or threw) still ends the job.
            ClearRunning();
        });
    } catch (const std::system_error&) {
        keep_going_.store(false);
        ClearRunning();
    }
}

void Processor::Cancel() {
    keep_going_.store(false);
    OnCancel();
    WaitForEnd();
}

void Processor::StopWorker() {
    keep_going_.store(false);
    WaitForEnd();
    if (worker_.joinable()) worker_.join();
}

void Processor::WaitForEnd() {
    std::unique_lock lock(lock_);
    while (running_.load()) {
        if (question_pending_ && !answered_) {
            answer_ = 0;
            answered_ = true;
            changed_.notify_all();
        }
        changed_.wait(lock, [this] { return !running_.load() || (question_pending_ && !answered_); });
    }
}

void Processor::ClearRunning() {
    std::lock_guard lock(lock_);
    running_.store(false);
    changed_.notify_all();
}

void Processor::Finish() {
    Sleep(closing_delay_ms_.load());
    ClearRunning();
}

void Processor::SetWindow(HWND window, UINT message) {
    std::lock_guard lock(lock_);
    window_ = window;
    message_ = message;
}

void Processor::SetTotal(std::int64_t total) {
    std::lock_guard lock(lock_);
    total_ = total;
}

void Processor::SetDone(std::int64_t done) {
    std::lock_guard lock(lock_);
    done_ = done;
}

int Processor::GetPercent() const {
    std::lock_guard lock(lock_);
    if (total_ == 0) return 0;
    return static_cast<int>(done_ * 100 / total_);
}

void Processor::GetProgress(std::int64_t& done, std::int64_t& total) const {
    std::lock_guard lock(lock_);
    done = done_;
    total = total_;
}

int Processor::AskUi(const CString& text, int buttons, const CString& second_text) {
    std::unique_lock lock(lock_);
    if (!keep_going_.load() || window_ == nullptr || question_pending_) return 0;
    text_ = text;
    buttons_ = buttons;
    second_text_ = second_text;
    question_pending_ = true;
    answered_ = false;
    answer_ = 0;
    const HWND window = window_;
    const UINT message = message_;
    changed_.notify_all();  // a waiting Cancel answers it
    lock.unlock();
    const BOOL posted = ::PostMessage(window, message, 0, 0);
    lock.lock();
    if (!posted && !answered_) {
        answered_ = true;
        answer_ = 0;
    }
    changed_.wait(lock, [this] { return answered_; });
    question_pending_ = false;
    changed_.notify_all();
    return answer_;
}

void Processor::SetAnswer(int answer) {
    std::lock_guard lock(lock_);
    if (!question_pending_ || answered_) return;
    answer_ = answer;
    answered_ = true;
    changed_.notify_all();
}

void Processor::SetReplyText(const CString& text) {
    std::lock_guard lock(lock_);
    text_ = text;
}

bool Processor::PendingQuestion(CString& text, int& buttons, CString& second_text) const {
    std::lock_guard lock(lock_);
    if (!question_pending_ || answered_) return false;
    text = text_;
    buttons = buttons_;
    second_text = second_text_;
    return true;
}

CString Processor::QuestionText() const {
    std::lock_guard lock(lock_);
    return text_;
}
