#include "platform/system/ports/freezing_detector.h"

#include "platform/base/logger.h"

FreezingDetector::FreezingDetector(const CString& name, int timeout_ms, Handler handler)
    : timeout_ms_(timeout_ms), name_(name), handler_(std::move(handler)) {
    if (task_.Start([this] { Run(); }))
        main_log().Log(1, Line(L"Initialized"));
    else
        log_last_error(Line(L"Error while initiliazation"));
}

FreezingDetector::~FreezingDetector() {
    task_.RequestStop();
    begin_.SetEvent();
    end_.SetEvent();
    task_.Stop(Task::kDestructorTimeoutMs);
}

CString FreezingDetector::Name() const {
    std::lock_guard lock(name_mutex_);
    return name_;
}

CString FreezingDetector::Line(const wchar_t* text) const { return L"Freezing detector (" + Name() + L"): " + text; }

void FreezingDetector::Begin() {
    timed_out_ = false;
    end_.ResetEvent();
    if (!begin_.SetEvent()) log_last_error(Line(L"Error while begining"));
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
    if (!end_.SetEvent()) log_last_error(Line(L"Error while finishing"));
}

void FreezingDetector::Run() {
    while (task_.ShouldRun()) {
        WaitForSingleObject(begin_, INFINITE);
        if (!task_.ShouldRun()) return;
        const int limit = timeout_ms_;
        const DWORD result = WaitForSingleObject(end_, limit < 0 ? 0u : static_cast<DWORD>(limit));
        if (!task_.ShouldRun()) return;
        if (result == WAIT_TIMEOUT) {
            timed_out_ = true;
            main_log().Log(0, Line(L"WAIT_TIMEOUT Error!!!"));
            if (handler_) handler_();
        } else if (result == WAIT_FAILED) {
            log_last_error(Line(L"WAIT_FAILED Error"));
        }
    }
}
