// Watchdog of one blocking operation at a time: the guarded thread calls
// Begin before the operation and Finish after it; when Finish does not come
// within the time-out, a worker of the detector logs the freeze and runs the
// handler given at construction, while the guarded thread stays blocked.
//
// Each Begin opens a numbered phase and each Finish closes the phase open at
// that moment; the worker times the newest phase and looks at the numbers, so
// a Finish followed at once by the next Begin is never missed (an edge-
// triggered end signal that the next Begin clears could be). Deadlines are
// counted on the host's tick count, which tests may replace.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "host/cstring.h"
#include "platform/threads/task.h"

class FreezingDetector {
public:
    using Handler = std::function<void()>;

    // The worker looks at the tick count at least this often while it times
    // a phase, so a replaced tick source is followed without a wake-up.
    static constexpr int kPollMs = 200;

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

    std::atomic<int> timeout_ms_;
    std::atomic<bool> timed_out_{false};
    mutable std::mutex name_mutex_;  // the name is read by the worker and replaced by BeginNamed
    CString name_;
    Handler handler_;

    // The phases: guarded by phase_mutex_, announced on phase_changed_.
    std::mutex phase_mutex_;
    std::condition_variable phase_changed_;
    std::uint64_t begun_ = 0;        // number of the newest phase (0: none yet)
    std::uint64_t finished_ = 0;     // number of the newest phase that finished
    std::uint64_t phase_start_ = 0;  // tick count at the newest Begin
    int phase_limit_ = 0;            // the time-out the newest phase got
    bool stop_ = false;

    Task task_;  // last: its worker ends before the members above go
};
