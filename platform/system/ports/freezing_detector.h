// Watchdog of one blocking operation at a time: the guarded thread calls
// Begin before the operation and Finish after it; when Finish does not come
// within the time-out, a worker of the detector logs the freeze and runs the
// handler given at construction, while the guarded thread stays blocked.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "host/cstring.h"
#include "host/event.h"
#include "platform/threads/task.h"

class FreezingDetector {
public:
    using Handler = std::function<void()>;

    FreezingDetector(const CString& name, int timeout_ms, Handler handler = {});
    // Stops the worker before anything it uses goes; a handler still running
    // is waited for.
    ~FreezingDetector();
    FreezingDetector(const FreezingDetector&) = delete;
    FreezingDetector& operator=(const FreezingDetector&) = delete;

    void Begin();
    // A new name when it differs and a new time-out when not 0, then Begin.
    void BeginNamed(const CString& name, int timeout_ms);
    void Finish();

    bool TimedOut() const { return timed_out_; }
    CString Name() const;
    int TimeoutMs() const { return timeout_ms_; }

private:
    void Run();
    CString Line(const wchar_t* text) const;

    CEvent begin_{FALSE, FALSE};
    CEvent end_{FALSE, FALSE};
    std::atomic<int> timeout_ms_;
    std::atomic<bool> timed_out_{false};
    mutable std::mutex name_mutex_;  // the name is read by the worker and replaced by BeginNamed
    CString name_;
    Handler handler_;
    Task task_;
};
