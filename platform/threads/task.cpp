#include "platform/threads/task.h"

#include <utility>

#include "platform/base/logger.h"

// What a worker owns: its own copy of the body and its own references to the
// task's events, so that it never reaches into a task that let it go.
struct Task::Worker {
    Body body;
    std::shared_ptr<CEvent> stop;
    std::shared_ptr<CEvent> finished;
};

namespace {

std::shared_ptr<CEvent> manual_event() { return std::make_shared<CEvent>(FALSE, TRUE); }

}  // namespace

Task::Task() : stop_(manual_event()) {}

Task::Task(Body body) : stop_(manual_event()), body_(std::move(body)) {}

Task::~Task() { Shutdown(); }

void Task::Shutdown() {
    std::vector<std::shared_ptr<CEvent>> pending = std::move(lingering_);
    lingering_.clear();
    if (thread_) {
        CurrentStop()->SetEvent();
        if (WaitForSingleObject(thread_->m_hThread, kDestructorTimeoutMs) != WAIT_OBJECT_0) pending.push_back(finished_);
        delete thread_;
        thread_ = nullptr;
        finished_.reset();
    } else if (!pending.empty()) {
        CurrentStop()->SetEvent();
    }
    bool logged = false;
    for (auto& finished : pending) {
        if (WaitForSingleObject(*finished, 0) == WAIT_OBJECT_0) continue;
        if (!logged) {
            main_log().Log(0, L"Task: worker did not end within its stop time-out; waiting for it");
            logged = true;
        }
        WaitForSingleObject(*finished, INFINITE);
    }
}

UINT Task::task_thread_proc(void* context) {
    auto* worker = static_cast<Worker*>(context);
    std::shared_ptr<CEvent> finished = worker->finished;
    worker->body();
    worker->stop->SetEvent();
    delete worker;  // the body's captures go while the task still waits for us
    finished->SetEvent();
    return 0;
}

bool Task::Start(Body body) {
    body_ = std::move(body);
    return Restart();
}

bool Task::Restart() {
    if (thread_) {
        CurrentStop()->SetEvent();
        WaitForSingleObject(thread_->m_hThread, INFINITE);
        delete thread_;
        thread_ = nullptr;
    }
    // Workers that a timed-out Stop let go have their stop set and end on
    // their own: the new body starts only after them.
    for (auto& finished : lingering_) WaitForSingleObject(*finished, INFINITE);
    lingering_.clear();
    if (!body_) return false;
    auto stop = manual_event();
    {
        std::lock_guard lock(stop_lock_);
        stop_ = stop;
    }
    auto* worker = new Worker{body_, std::move(stop), manual_event()};
    auto finished = worker->finished;
    CWinThread* t = AfxBeginThread(&Task::task_thread_proc, worker, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (t == nullptr) {
        delete worker;
        return false;
    }
    t->m_bAutoDelete = FALSE;
    thread_ = t;
    finished_ = std::move(finished);
    t->ResumeThread();
    return true;
}

void Task::Stop(DWORD timeout_ms) {
    if (!thread_) return;
    CurrentStop()->SetEvent();
    ReleaseWorker(timeout_ms);
}

void Task::ReleaseWorker(DWORD timeout_ms) {
    if (WaitForSingleObject(thread_->m_hThread, timeout_ms) != WAIT_OBJECT_0) lingering_.push_back(finished_);
    delete thread_;
    thread_ = nullptr;
    finished_.reset();
    PruneLingering();
}

void Task::PruneLingering() {
    std::erase_if(lingering_, [](const std::shared_ptr<CEvent>& e) { return WaitForSingleObject(*e, 0) == WAIT_OBJECT_0; });
}

std::shared_ptr<CEvent> Task::CurrentStop() const {
    std::lock_guard lock(stop_lock_);
    return stop_;
}

void Task::RequestStop() { CurrentStop()->SetEvent(); }

bool Task::ShouldRun() const { return WaitForSingleObject(*CurrentStop(), 0) == WAIT_TIMEOUT; }

DWORD Task::WaitStop(DWORD ms) const { return WaitForSingleObject(*CurrentStop(), ms); }

bool Task::IsAlive() const { return thread_ && WaitForSingleObject(thread_->m_hThread, 0) == WAIT_TIMEOUT; }

bool Task::IsStopped() const { return !IsAlive() || !ShouldRun(); }

// ---------------------------------------------------------------------------

RepeatingTask::RepeatingTask() : task_([this] { Run(); }) {}

RepeatingTask::RepeatingTask(Body loop_body, Body final_body, bool keep_triggered)
    : task_([this] { Run(); }),
      loop_body_(std::move(loop_body)),
      final_body_(std::move(final_body)),
      keep_triggered_(keep_triggered) {}

RepeatingTask::~RepeatingTask() {
    // Run uses the members below: every worker must be gone before they are.
    if (task_.IsAlive()) RequestStop();
    task_.Shutdown();
}

bool RepeatingTask::Start(Body loop_body, Body final_body, bool keep_triggered) {
    // The bodies may change only once the old worker has ended.
    if (task_.IsAlive()) RequestStop();
    task_.Stop(INFINITE);
    loop_body_ = std::move(loop_body);
    final_body_ = std::move(final_body);
    keep_triggered_ = keep_triggered;
    return task_.Restart();
}

bool RepeatingTask::Restart() {
    if (task_.IsAlive()) RequestStop();
    return task_.Restart();
}

void RepeatingTask::Trigger() { trigger_.SetEvent(); }

void RepeatingTask::RequestStop() {
    task_.RequestStop();
    trigger_.SetEvent();
}

void RepeatingTask::Run() {
    while (task_.ShouldRun()) {
        // Waiting on the stop event too lets a stop wake every worker of the
        // task, not only the one that an auto-reset trigger would release.
        const HANDLE events[2] = {task_.StopEvent(), trigger_};
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) break;
        if (!task_.ShouldRun()) break;
        if (loop_body_) loop_body_();
        if (!keep_triggered_) trigger_.ResetEvent();
    }
    if (final_body_) final_body_();
}
