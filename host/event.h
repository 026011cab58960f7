// Waitable objects: events with manual or automatic reset, and the wait
// functions with the platform's results. Handles are opaque; a handle that is
// not (or no longer) open makes a wait fail with ERROR_INVALID_HANDLE instead
// of touching freed memory. An object lives on while a wait on it is running,
// even when its handle is closed meanwhile.
#pragma once

#include <memory>

#include "host/win_types.h"

constexpr DWORD WAIT_OBJECT_0 = 0x00000000u;
constexpr DWORD WAIT_ABANDONED = 0x00000080u;
constexpr DWORD WAIT_ABANDONED_0 = 0x00000080u;
constexpr DWORD WAIT_TIMEOUT = 0x00000102u;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// Free-function form over handles.
HANDLE CreateEvent(void* security, BOOL manual_reset, BOOL initial_state, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the threads waiting right now (all of them for a manual-reset
// event, one for an auto-reset event) and leaves the event clear.
BOOL PulseEvent(HANDLE event);
// Closes a waitable handle (events, thread handles made by this layer).
BOOL CloseHandle(HANDLE handle);

// WAIT_OBJECT_0 when signalled (an auto-reset event is cleared by the wait
// that sees it), WAIT_TIMEOUT after `ms` milliseconds (INFINITE: no limit),
// WAIT_FAILED with the last error set for a bad handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);
// Any: WAIT_OBJECT_0 + the lowest index that is signalled. All: WAIT_OBJECT_0
// once every object is signalled at the same moment (auto-reset ones are then
// all cleared together). 1..MAXIMUM_WAIT_OBJECTS handles, else WAIT_FAILED
// with ERROR_INVALID_PARAMETER.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD ms);

namespace host {

// The shared state behind a handle; opaque outside event.cpp.
struct WaitObject;

// A new open handle to a fresh waitable object.
HANDLE open_waitable(bool manual_reset, bool initial_state);
// Sets or clears a waitable object; false for a handle that is not open.
bool signal_waitable(HANDLE handle);
bool clear_waitable(HANDLE handle);
// True when the handle is open.
bool is_open_handle(HANDLE handle);

}  // namespace host

// Base of the lockable platform objects: holds the handle.
class CSyncObject {
public:
    CSyncObject() = default;
    virtual ~CSyncObject();
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    operator HANDLE() const { return m_hObject; }
    // Waits for the object; TRUE when it was signalled within `ms`.
    virtual BOOL Lock(DWORD ms = INFINITE);
    virtual BOOL Unlock() = 0;

    HANDLE m_hObject = nullptr;
};

// Event in the platform's class form. Defaults as the platform's: auto reset,
// initially clear. Named events are process-local here.
class CEvent : public CSyncObject {
public:
    explicit CEvent(BOOL initially_signalled = FALSE, BOOL manual_reset = FALSE, LPCWSTR name = nullptr,
                    void* security = nullptr);
    ~CEvent() override;

    BOOL SetEvent();
    BOOL ResetEvent();
    BOOL PulseEvent();
    BOOL Unlock() override { return TRUE; }
};
