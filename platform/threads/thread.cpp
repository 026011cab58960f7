#include "platform/threads/thread.h"

Thread::~Thread() = default;  // the task's destruction stops a worker still there

bool Thread::Start() { return task_.Start([this] { Run(); }); }

void Thread::RequestStop() {
    task_.RequestStop();
    OnStopRequest();
}

void Thread::Stop() { task_.Stop(stop_timeout_); }
