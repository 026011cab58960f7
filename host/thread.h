// Worker threads in the platform's form: a thread object whose handle can be
// waited on, created suspended or running, deleting itself at its end unless
// the owner switched that off. Priorities are recorded only: Linux gives a
// normal process no say over them.
#pragma once

#include <memory>
#include <thread>

#include "host/event.h"
#include "host/win_types.h"

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

constexpr DWORD CREATE_SUSPENDED = 0x00000004u;
constexpr DWORD STILL_ACTIVE = 259;

using AFX_THREADPROC = UINT (*)(void*);

namespace host {
struct ThreadState;
}

class CWinThread {
public:
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;
    // An owner that switched auto-delete off deletes the object itself. When
    // the thread still runs then, it is left running on its own state (the
    // handle is closed); nothing it uses is freed under it.
    virtual ~CWinThread();

    // Lowers the suspend count; the thread starts when it reaches 0. Returns
    // the previous count (0 for a running thread).
    DWORD ResumeThread();
    BOOL SetThreadPriority(int priority);
    int GetThreadPriority() const;

    HANDLE m_hThread = nullptr;  // signalled once the thread function has returned
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;  // read when the thread function returns

private:
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, void*, int, UINT, DWORD, void*);
    CWinThread() = default;
    std::shared_ptr<host::ThreadState> state_;
    std::thread thread_;
    int priority_ = THREAD_PRIORITY_NORMAL;
};

// Starts `proc(param)` on a new thread; nullptr when the thread cannot be
// created. With CREATE_SUSPENDED the function waits for ResumeThread.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, void* param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stack_size = 0, DWORD flags = 0, void* security = nullptr);

// The exit code of a thread function, or STILL_ACTIVE while it runs.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exit_code);

// A small number unique to the calling thread for the life of the process.
DWORD GetCurrentThreadId();
