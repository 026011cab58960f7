// Base of the long-lived worker objects whose body is a virtual member.
//
// A derived class whose Run uses its own members stops the worker in its own
// destructor (RequestStop, then Stop) before those members go: by the time
// this base's destructor runs, the derived part no longer exists.
#pragma once

#include "host/win_types.h"
#include "platform/threads/task.h"

class Thread {
public:
    Thread() = default;
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts Run on a new worker; a worker still running is stopped first
    // (without a time limit). False when the worker could not be created.
    bool Start();
    // Stop event set, then OnStopRequest. Any thread.
    void RequestStop();
    // Stop event set, then waits up to the stop time-out (INFINITE) and
    // releases the worker.
    void Stop();
    // The interruptible sleep of Run loops.
    DWORD WaitStop(DWORD ms) { return task_.WaitStop(ms); }

    Task& GetTask() { return task_; }
    const Task& GetTask() const { return task_; }

protected:
    virtual void Run() = 0;
    virtual void OnStopRequest() {}

    Task task_;
    DWORD stop_timeout_ = INFINITE;
};
