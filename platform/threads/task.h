// Worker tasks: one body on a worker thread of its own, ended cooperatively
// through a manual-reset stop event that the body polls or sleeps on.
//
// Every worker has a stop event of its own. A body that ignores a stop
// request makes Stop return after its time-out; the worker then runs on
// with its own copy of the body and its own stop event, still set, so
// nothing of the task is freed under it and no later start clears its stop.
// Restart waits for such a released worker as for a running one, so two
// bodies of one task never run at once. Destruction, too, never returns
// while a body of the task still runs (bodies commonly hold the task's
// address): after the usual 5000 ms it logs the overrun and goes on waiting.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "host/event.h"
#include "host/thread.h"
#include "host/win_types.h"

class Task {
public:
    using Body = std::function<void()>;

    static constexpr DWORD kDestructorTimeoutMs = 5000;

    Task();
    explicit Task(Body body);
    ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // Stores the body, then Restart. An empty body is refused (false).
    bool Start(Body body);
    // Ends a running worker (stop event set, waiting without limit), waits
    // for workers released by a timed-out Stop, and starts the stored body on
    // a new worker with a new, clear stop event. False when the worker could
    // not be created or there is no body.
    bool Restart();
    // Sets the stop event, waits for the worker at most `timeout_ms` and
    // releases it. Nothing at all when there is no worker.
    void Stop(DWORD timeout_ms);
    // Sets the stop event only.
    void RequestStop();
    // True while no stop was requested (and the body has not returned).
    bool ShouldRun() const;
    // Interruptible sleep: WAIT_OBJECT_0 as soon as a stop is requested,
    // WAIT_TIMEOUT after `ms`.
    DWORD WaitStop(DWORD ms) const;
    bool IsAlive() const;
    // True without a worker, with an ended one, or once a stop was requested.
    bool IsStopped() const;
    // The stop event, for bodies that wait on it together with events of their own.
    HANDLE StopEvent() const { return *CurrentStop(); }

private:
    friend class RepeatingTask;
    struct Worker;
    // Destruction's stop: stop event set, bounded wait, then waiting on
    // (logged) for every worker of this task that still runs.
    void Shutdown();
    static UINT task_thread_proc(void* context);
    void ReleaseWorker(DWORD timeout_ms);
    void PruneLingering();
    std::shared_ptr<CEvent> CurrentStop() const;

    CWinThread* thread_ = nullptr;
    // The stop event of the current (or last) worker. Any thread reads it;
    // only Restart replaces it, under the lock.
    mutable std::mutex stop_lock_;
    std::shared_ptr<CEvent> stop_;
    Body body_;
    // "Finished" events of workers released while their body still ran.
    std::shared_ptr<CEvent> finished_;
    std::vector<std::shared_ptr<CEvent>> lingering_;
};

// A task whose worker sleeps until triggered, runs the loop body once per
// trigger and the final body once when stopped.
class RepeatingTask {
public:
    using Body = Task::Body;

    RepeatingTask();
    RepeatingTask(Body loop_body, Body final_body, bool keep_triggered = true);
    // Stops the worker first (stop and trigger set, then the task's bounded
    // wait), so that the bodies and the trigger event it uses outlive it.
    ~RepeatingTask();
    RepeatingTask(const RepeatingTask&) = delete;
    RepeatingTask& operator=(const RepeatingTask&) = delete;

    bool Start(Body loop_body, Body final_body, bool keep_triggered);
    bool Restart();
    void Trigger();
    // Sets the stop event, then the trigger event to wake a waiting worker.
    void RequestStop();

    void Stop(DWORD timeout_ms) { task_.Stop(timeout_ms); }
    bool IsStopped() const { return task_.IsStopped(); }
    bool ShouldRun() const { return task_.ShouldRun(); }
    bool IsAlive() const { return task_.IsAlive(); }
    DWORD WaitStop(DWORD ms) const { return task_.WaitStop(ms); }
    Task& GetTask() { return task_; }

private:
    void Run();

    Task task_;
    CEvent trigger_{FALSE, FALSE};
    Body loop_body_;
    Body final_body_;
    bool keep_triggered_ = true;
};
