// Base of the worker threads that talk over a byte-stream device: every read
// and write goes through here, and the first failure stops the link and
// keeps its text for the user interface.
#pragma once

#include <string>

#include "host/cstring.h"
#include "host/sync.h"
#include "host/win_types.h"
#include "platform/system/ports/comm_dev.h"
#include "platform/threads/thread.h"

class CommThread : public Thread {
public:
    // The device is the creator's: it outlives the thread.
    explicit CommThread(CommDev* device);

    // The text, plus a line break and the device's status text when the
    // device is not OK; only the first error of a link is kept.
    void Fail(const CString& text);
    void SetError(const CString& text);
    // The same as Fail, under the name the link threads use.
    void ReportError(const CString& text) { Fail(text); }
    CString GetErrorText();
    bool IsRunning();

    bool ReadSome(void* buffer, DWORD length, DWORD& done);
    // A read time-out is no failure: fewer bytes, possibly none.
    bool Read(void* buffer, DWORD length, DWORD& done) { return ReadSome(buffer, length, done); }
    bool ReadExact(void* buffer, DWORD length);
    bool ReceiveAll(void* buffer, DWORD length);
    bool DrainInput();
    bool WriteSome(const void* buffer, DWORD length, DWORD& done);
    bool WriteExact(const void* buffer, DWORD length);
    bool SendAll(const void* buffer, DWORD length);
    bool WriteText(const std::string& text);

protected:
    CommDev* device_;

private:
    void Store(const CString& text);

    CCriticalSection lock_;
    CString error_;
    bool running_ = true;
};
