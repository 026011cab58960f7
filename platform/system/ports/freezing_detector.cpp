#include "platform/system/ports/freezing_detector.h"

#include <algorithm>
#include <chrono>

#include "host/time.h"
#include "platform/base/logger.h"

FreezingDetector::FreezingDetector(const CString& name, int timeout_ms, Handler handler)
    : timeout_ms_(timeout_ms), name_(name), handler_(std::move(handler)) {
    if (task_.Start([this] { Run(); }))
        main_log().Log(1, Line(L"Initialized"));
    else
        log_last_error(Line(L"Error while initiliazation"));
}

FreezingDetector::~FreezingDetector() {
    {
        std::lock_guard lock(phase_mutex_);
        stop_ = true;
    }
    phase_changed_.notify_all();
    task_.Stop(Task::kDestructorTimeoutMs);
}

CString FreezingDetector::Name() const {
    std::lock_guard lock(name_mutex_);
    return name_;
}

CString FreezingDetector::Line(const wchar_t* text) const { return L"Freezing detector (" + Name() + L"): " + text; }

void FreezingDetector::Begin() {
    {
        // Cleared under the lock, so that a time-out of the phase before
        // cannot mark this one.
        std::lock_guard lock(phase_mutex_);
        timed_out_ = false;
        ++begun_;
        phase_start_ = GetTickCount64();
        phase_limit_ = timeout_ms_;
    }
    phase_changed_.notify_all();
}

void FreezingDetector::BeginNamed(const CString& name, int timeout_ms) {
    {
        std::lock_guard lock(name_mutex_);
        if (name_ != name) name_ = name;
    }
    if (timeout_ms != 0) timeout_ms_ = timeout_ms;
    Begin();
}

void FreezingDetector::Finish() {
    if (timed_out_) main_log().Log(0, Line(L"Finished after timeout."));
    {
        std::lock_guard lock(phase_mutex_);
        finished_ = begun_;
    }
    phase_changed_.notify_all();
}

void FreezingDetector::Run() {
    std::unique_lock lock(phase_mutex_);
    std::uint64_t timed = 0;  // the newest phase already timed to its end
    for (;;) {
        // Idle until a phase is open that was not timed yet.
        phase_changed_.wait(lock, [&] { return stop_ || (begun_ > finished_ && begun_ != timed); });
        if (stop_) return;
        const std::uint64_t phase = begun_;
        const std::uint64_t deadline = phase_start_ + static_cast<std::uint64_t>(std::max(0, phase_limit_));
        bool expired = false;
        // Until its Finish, a newer Begin (which is timed afresh) or the deadline.
        while (!stop_ && finished_ < phase && begun_ == phase) {
            const std::uint64_t now = GetTickCount64();
            if (now >= deadline) {
                expired = true;
                break;
            }
            const std::uint64_t wait = std::min<std::uint64_t>(deadline - now, kPollMs);
            phase_changed_.wait_for(lock, std::chrono::milliseconds(wait));
        }
        if (stop_) return;
        timed = phase;
        if (!expired) continue;
        timed_out_ = true;
        lock.unlock();
        main_log().Log(0, Line(L"WAIT_TIMEOUT Error!!!"));
        if (handler_) handler_();
        lock.lock();
    }
}
