#include "host/thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "host/last_error.h"

namespace host {

// What the thread and its object share; lives as long as either of them.
struct ThreadState {
    std::mutex m;
    std::condition_variable resumed;
    DWORD suspend_count = 0;
    bool launched = false;        // the creator has stored the std::thread in the object
    bool owner_gone = false;      // the CWinThread object no longer exists
    CWinThread* object = nullptr; // valid while !owner_gone
    DWORD exit_code = STILL_ACTIVE;
    bool finished = false;
    HANDLE done = nullptr;        // manual-reset, set when the function returns
};

namespace {

std::atomic<DWORD> g_next_thread_id{1};
thread_local DWORD t_thread_id = 0;

// Exit codes by handle, for GetExitCodeThread.
std::mutex g_exit_mutex;
std::unordered_map<HANDLE, std::weak_ptr<ThreadState>>& exit_table() {
    static auto* t = new std::unordered_map<HANDLE, std::weak_ptr<ThreadState>>();
    return *t;
}

}  // namespace
}  // namespace host

DWORD GetCurrentThreadId() {
    if (host::t_thread_id == 0) host::t_thread_id = host::g_next_thread_id.fetch_add(1);
    return host::t_thread_id;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, void* param, int priority, UINT, DWORD flags, void*) {
    if (proc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto state = std::make_shared<host::ThreadState>();
    state->done = host::open_waitable(true, false);
    state->suspend_count = (flags & CREATE_SUSPENDED) ? 1 : 0;
    auto* obj = new CWinThread();
    obj->state_ = state;
    obj->m_hThread = state->done;
    obj->priority_ = priority;
    obj->m_nThreadID = host::g_next_thread_id.fetch_add(1);
    state->object = obj;
    {
        std::lock_guard<std::mutex> lk(host::g_exit_mutex);
        host::exit_table()[state->done] = state;
    }
    const DWORD id = obj->m_nThreadID;
    try {
        std::thread worker([state, proc, param, id] {
            host::t_thread_id = id;
            {
                std::unique_lock<std::mutex> lk(state->m);
                // Wait for the creator to finish storing the std::thread too: an
                // auto-deleting object may be destroyed by this thread.
                state->resumed.wait(lk, [&] { return state->launched && state->suspend_count == 0; });
            }
            const UINT code = proc(param);
            CWinThread* to_delete = nullptr;
            {
                std::lock_guard<std::mutex> lk(state->m);
                state->exit_code = code;
                state->finished = true;
                // A deleted object closed the handle, whose value may name a
                // new object by now: only an open handle is signalled.
                if (!state->owner_gone) host::signal_waitable(state->done);
                if (!state->owner_gone && state->object->m_bAutoDelete) {
                    to_delete = state->object;
                    state->owner_gone = true;
                }
            }
            delete to_delete;
        });
        std::lock_guard<std::mutex> lk(state->m);
        obj->thread_ = std::move(worker);
        state->launched = true;
        state->resumed.notify_all();
    } catch (const std::system_error&) {
        {
            std::lock_guard<std::mutex> lk(host::g_exit_mutex);
            host::exit_table().erase(state->done);
        }
        obj->state_.reset();
        CloseHandle(state->done);
        obj->m_hThread = nullptr;
        delete obj;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return obj;
}

CWinThread::~CWinThread() {
    if (state_) {
        bool finished = false;
        {
            std::lock_guard<std::mutex> lk(state_->m);
            state_->owner_gone = true;
            state_->object = nullptr;
            finished = state_->finished;
            // A suspended thread that is never resumed would wait forever:
            // release it so that it runs to its end on its own.
            if (state_->suspend_count != 0) {
                state_->suspend_count = 0;
                state_->resumed.notify_all();
            }
        }
        if (thread_.joinable()) {
            if (finished && thread_.get_id() != std::this_thread::get_id())
                thread_.join();  // it has only its return left to do
            else
                thread_.detach();
        }
        {
            std::lock_guard<std::mutex> lk(host::g_exit_mutex);
            host::exit_table().erase(state_->done);
        }
        CloseHandle(state_->done);
    }
}

DWORD CWinThread::ResumeThread() {
    if (!state_) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0xFFFFFFFFu;
    }
    std::lock_guard<std::mutex> lk(state_->m);
    const DWORD prev = state_->suspend_count;
    if (prev > 0 && --state_->suspend_count == 0) state_->resumed.notify_all();
    return prev;
}

BOOL CWinThread::SetThreadPriority(int priority) {
    priority_ = priority;
    return TRUE;
}

int CWinThread::GetThreadPriority() const { return priority_; }

BOOL GetExitCodeThread(HANDLE thread, DWORD* exit_code) {
    std::shared_ptr<host::ThreadState> s;
    {
        std::lock_guard<std::mutex> lk(host::g_exit_mutex);
        auto it = host::exit_table().find(thread);
        if (it != host::exit_table().end()) s = it->second.lock();
    }
    if (!s || exit_code == nullptr) {
        SetLastError(s ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lk(s->m);
    *exit_code = s->exit_code;
    return TRUE;
}
