#include "platform/system/ports/comm_thread.h"

#include "host/codepage.h"

CommThread::CommThread(CommDev* device) : device_(device) {}

void CommThread::Store(const CString& text) {
    CSingleLock g(&lock_, true);
    if (running_) {
        if (error_.IsEmpty()) error_ = text;
        running_ = false;
    }
}

void CommThread::Fail(const CString& text) {
    CString full = text;
    if (device_ && !device_->IsOk()) {
        full += L"\n";
        full += CString(host::from_utf8(device_->StatusText()).c_str());
    }
    Store(full);
}

void CommThread::SetError(const CString& text) { Store(text); }

CString CommThread::GetErrorText() {
    CSingleLock g(&lock_, true);
    return error_;
}

bool CommThread::IsRunning() {
    CSingleLock g(&lock_, true);
    return running_;
}

bool CommThread::ReadSome(void* buffer, DWORD length, DWORD& done) {
    done = 0;
    if (!device_ || !device_->Read(buffer, length, done)) {
        Fail(L"Error read");
        return false;
    }
    return true;
}

bool CommThread::ReadExact(void* buffer, DWORD length) {
    DWORD done = 0;
    if (!ReadSome(buffer, length, done)) return false;
    if (done < length) {
        Fail(L"Error read timeout");
        return false;
    }
    return true;
}

bool CommThread::ReceiveAll(void* buffer, DWORD length) {
    auto* p = static_cast<std::uint8_t*>(buffer);
    DWORD got = 0;
    while (got < length && IsRunning()) {
        DWORD done = 0;
        if (!ReadSome(p + got, length - got, done)) return false;
        if (done == 0) {
            Fail(L"Receive timeout");
            return false;
        }
        got += done;
    }
    return got == length;
}

bool CommThread::DrainInput() {
    std::uint8_t scratch[1024];
    for (;;) {
        DWORD done = 0;
        if (!ReadSome(scratch, sizeof scratch, done)) return false;
        if (done == 0) return true;
    }
}

bool CommThread::WriteSome(const void* buffer, DWORD length, DWORD& done) {
    done = 0;
    if (!device_ || !device_->Write(buffer, length, done)) {
        Fail(L"Error write");
        return false;
    }
    return true;
}

bool CommThread::WriteExact(const void* buffer, DWORD length) {
    DWORD done = 0;
    if (!WriteSome(buffer, length, done)) return false;
    if (done < length) {
        Fail(L"Error write timeout");
        return false;
    }
    return true;
}

bool CommThread::SendAll(const void* buffer, DWORD length) {
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    DWORD sent = 0;
    while (sent < length && IsRunning()) {
        DWORD done = 0;
        if (!WriteSome(p + sent, length - sent, done)) return false;
        if (done == 0) {
            Fail(L"Send timeout");
            return false;
        }
        sent += done;
    }
    return sent == length;
}

bool CommThread::WriteText(const std::string& text) {
    return WriteExact(text.data(), static_cast<DWORD>(text.size()));
}
