#include "host/event.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "host/last_error.h"

namespace host {

namespace {

// One thread blocked in a wait: the objects it waits on and which of them a
// pulse released.
struct Waiter {
    std::condition_variable cv;
    std::vector<WaitObject*> objects;
    std::vector<bool> pulsed;
};

}  // namespace

struct WaitObject {
    bool manual = false;
    bool signalled = false;
    std::vector<Waiter*> waiters;  // in arrival order
};

namespace {

// All waitable state shares one lock: waits on several objects then see and
// consume their states atomically, and the cost is negligible at the rates the
// instrument signals events.
std::mutex& state_lock() {
    static std::mutex m;
    return m;
}

std::unordered_map<HANDLE, std::shared_ptr<WaitObject>>& registry() {
    static auto* r = new std::unordered_map<HANDLE, std::shared_ptr<WaitObject>>();
    return *r;
}

std::shared_ptr<WaitObject> find_locked(HANDLE h) {
    auto& r = registry();
    auto it = r.find(h);
    return it == r.end() ? nullptr : it->second;
}

void wake_all_locked(WaitObject& o) {
    for (Waiter* w : o.waiters) w->cv.notify_one();
}

bool satisfied_locked(Waiter& w, bool wait_all, DWORD* index) {
    const std::size_t n = w.objects.size();
    if (!wait_all) {
        for (std::size_t i = 0; i < n; ++i) {
            WaitObject* o = w.objects[i];
            if (w.pulsed[i]) {
                *index = static_cast<DWORD>(i);
                return true;
            }
            if (o->signalled) {
                if (!o->manual) o->signalled = false;
                *index = static_cast<DWORD>(i);
                return true;
            }
        }
        return false;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!w.pulsed[i] && !w.objects[i]->signalled) return false;
    for (WaitObject* o : w.objects)
        if (!o->manual) o->signalled = false;
    *index = 0;
    return true;
}

}  // namespace

HANDLE open_waitable(bool manual_reset, bool initial_state) {
    auto o = std::make_shared<WaitObject>();
    o->manual = manual_reset;
    o->signalled = initial_state;
    HANDLE h = o.get();
    std::lock_guard<std::mutex> lk(state_lock());
    registry().emplace(h, std::move(o));
    return h;
}

bool signal_waitable(HANDLE handle) {
    std::lock_guard<std::mutex> lk(state_lock());
    auto o = find_locked(handle);
    if (!o) return false;
    o->signalled = true;
    wake_all_locked(*o);
    return true;
}

bool clear_waitable(HANDLE handle) {
    std::lock_guard<std::mutex> lk(state_lock());
    auto o = find_locked(handle);
    if (!o) return false;
    o->signalled = false;
    return true;
}

bool is_open_handle(HANDLE handle) {
    std::lock_guard<std::mutex> lk(state_lock());
    return find_locked(handle) != nullptr;
}

}  // namespace host

using host::WaitObject;

HANDLE CreateEvent(void*, BOOL manual_reset, BOOL initial_state, LPCWSTR) {
    return host::open_waitable(manual_reset != FALSE, initial_state != FALSE);
}

BOOL SetEvent(HANDLE event) {
    if (host::signal_waitable(event)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL ResetEvent(HANDLE event) {
    if (host::clear_waitable(event)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL PulseEvent(HANDLE event) {
    std::lock_guard<std::mutex> lk(host::state_lock());
    auto o = host::find_locked(event);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    for (host::Waiter* w : o->waiters) {
        for (std::size_t i = 0; i < w->objects.size(); ++i)
            if (w->objects[i] == o.get()) w->pulsed[i] = true;
        w->cv.notify_one();
        if (!o->manual) break;  // an auto-reset event releases one waiter
    }
    o->signalled = false;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<WaitObject> keep;  // freed outside the lock
    std::lock_guard<std::mutex> lk(host::state_lock());
    auto& r = host::registry();
    auto it = r.find(handle);
    if (it == r.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    keep = std::move(it->second);
    r.erase(it);
    return TRUE;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD ms) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::vector<std::shared_ptr<WaitObject>> held;  // keeps objects alive during the wait
    held.reserve(count);
    host::Waiter w;
    std::unique_lock<std::mutex> lk(host::state_lock());
    for (DWORD i = 0; i < count; ++i) {
        auto o = host::find_locked(handles[i]);
        if (!o) {
            lk.unlock();
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        if (wait_all && std::find(w.objects.begin(), w.objects.end(), o.get()) != w.objects.end()) {
            lk.unlock();
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
        w.objects.push_back(o.get());
        held.push_back(std::move(o));
    }
    w.pulsed.assign(count, false);
    DWORD index = 0;
    if (host::satisfied_locked(w, wait_all != FALSE, &index)) return WAIT_OBJECT_0 + index;
    if (ms == 0) return WAIT_TIMEOUT;

    for (WaitObject* o : w.objects) o->waiters.push_back(&w);
    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        if (host::satisfied_locked(w, wait_all != FALSE, &index)) {
            result = WAIT_OBJECT_0 + index;
            break;
        }
        if (ms == INFINITE) {
            w.cv.wait(lk);
        } else if (w.cv.wait_until(lk, deadline) == std::cv_status::timeout) {
            if (host::satisfied_locked(w, wait_all != FALSE, &index)) result = WAIT_OBJECT_0 + index;
            break;
        }
    }
    for (WaitObject* o : w.objects) {
        auto& v = o->waiters;
        v.erase(std::remove(v.begin(), v.end(), &w), v.end());
    }
    lk.unlock();
    return result;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) { return WaitForMultipleObjects(1, &handle, FALSE, ms); }

CSyncObject::~CSyncObject() = default;

BOOL CSyncObject::Lock(DWORD ms) { return WaitForSingleObject(m_hObject, ms) == WAIT_OBJECT_0 ? TRUE : FALSE; }

CEvent::CEvent(BOOL initially_signalled, BOOL manual_reset, LPCWSTR name, void* security) {
    m_hObject = ::CreateEvent(security, manual_reset, initially_signalled, name);
}

CEvent::~CEvent() {
    if (m_hObject) ::CloseHandle(m_hObject);
}

BOOL CEvent::SetEvent() { return ::SetEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return ::ResetEvent(m_hObject); }
BOOL CEvent::PulseEvent() { return ::PulseEvent(m_hObject); }
