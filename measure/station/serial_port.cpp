#include "measure/station/serial_port.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "host/time.h"
#include "platform/base/logger.h"
#include "platform/settings/config_access.h"
#include "platform/settings/ini_key_text.h"
#include "platform/system/devices/devcon.h"
#include "platform/system/ports/freezing_detector.h"
#include "platform/system/process/process.h"

namespace {

std::mutex g_baud_mutex;
std::map<int, std::int32_t> g_bauds;

DWORD default_clock() { return GetTickCount(); }
std::atomic<DWORD (*)()> g_clock{&default_clock};
DWORD now_ms() { return g_clock.load()(); }

std::mutex g_sys_root_mutex;
std::string g_sys_root;

std::string sys_root() {
    std::lock_guard lock(g_sys_root_mutex);
    return g_sys_root.empty() ? std::string("/sys") : g_sys_root;
}

bool parse_int(const std::wstring& text, std::int32_t& out) {
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    errno = 0;
    const long value = std::wcstol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != L'\0' || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

std::int32_t read_int(const CString& section, const wchar_t* key, const CString& file, std::int32_t current) {
    std::int32_t value = current;
    return parse_int(read_ini_string(section.GetString(), key, L"", file.GetString()).str(), value) ? value : current;
}

CString wide(const char* text) { return CString(host::ansi_to_wide(text).c_str()); }

}  // namespace

// ---------------------------------------------------------------- settings

void SerialPortSettings::Load(const CString& section, const CString& file) {
    port = read_int(section, L"port", file, port);
    baud = read_int(section, L"baud", file, baud);
}

void SerialPortSettings::Save(const CString& section, const CString& file) const {
    write_ini_string(section.GetString(), L"port", std::to_wstring(port).c_str(), file.GetString());
    write_ini_string(section.GetString(), L"baud", std::to_wstring(baud).c_str(), file.GetString());
}

CString SerialPortSettings::ToText() const {
    CString text;
    text.Format(L"port=%d, baud=%d", port, baud);
    return text;
}

// ---------------------------------------------------------------- SerialCom

SerialCom::SerialCom(int port) : port_(port) {
    dev_.SetReadTimeout(kReadTimeoutMs);
    dev_.SetWriteTimeout(kWriteTimeoutMs);
}

SerialCom::~SerialCom() { Close(); }

void SerialCom::SetBaudFor(int port, std::int32_t baud) {
    std::lock_guard lock(g_baud_mutex);
    g_bauds[port] = baud;
}

AccessArbiter::PortFactory SerialCom::Factory() {
    return [](int port) -> std::unique_ptr<SharedPort> { return std::make_unique<SerialCom>(port); };
}

void SerialCom::SetClockForTest(DWORD (*clock)()) { g_clock = clock ? clock : &default_clock; }

void SerialCom::SetSysRootForTest(const std::string& root) {
    std::lock_guard lock(g_sys_root_mutex);
    g_sys_root = root;
}

void SerialCom::SetName(const CString& name) {
    std::lock_guard lock(nameLock_);
    name_ = name;
}

CString SerialCom::Name() const {
    std::lock_guard lock(nameLock_);
    return name_;
}

bool SerialCom::IsOpen() const { return dev_.IsOpen(); }

bool SerialCom::Open(const CString& owner, int port, bool log_open, bool second_open) {
    SerialPortSettings settings;
    settings.port = port;
    {
        std::lock_guard lock(g_baud_mutex);
        const auto it = g_bauds.find(port);
        if (it != g_bauds.end()) settings.baud = it->second;
    }
    return Open(owner, settings, log_open, second_open);
}

bool SerialCom::Open(const CString& name, const SerialPortSettings& settings, bool log, bool errorLog) {
    SetName(name);
    port_ = settings.port;
    if (log) main_log().Log(0, L"%s: opening...", Name());
    if (OpenPort(settings, errorLog)) {
        if (log) main_log().Log(0, L"%s: opened...", Name());
        return true;
    }
    if (state_ == kRestarted) {
        const DWORD elapsed = now_ms() - restartTime_.load();
        const bool late = elapsed > kRebootAfterRestartMs;
        main_log().Log(0, L"%s: Couldn't open after restarting port (timeout elapsed = %d", Name(), late ? 1 : 0);
        if (late) system_shutdown(true);
    }
    return false;
}

bool SerialCom::OpenPort(const SerialPortSettings& settings, bool errorLog) {
    FreezingDetector watch(Name() + L" xOpen", kOpenTimeoutMs, [this] { Restart(CString()); });
    auto arm = [&](const wchar_t* suffix, int timeoutMs) { watch.BeginNamed(Name() + L" " + suffix, timeoutMs); };
    auto fail = [&](const wchar_t* text, bool close) {
        const int code = dev_.GetStatus();
        if (close) {
            dev_.Close();
        }
        if (errorLog) {
            CString line;
            line.Format(text, Name());
            log_error_code(static_cast<DWORD>(code), line);
        }
        return false;
    };

    arm(L"xOpen", kOpenTimeoutMs);
    // The device comes from the "COM n" setting; an unmapped port fails here.
    bool ok = dev_.OpenComPort(port_);
    watch.Finish();
    if (!ok) return fail(L"%s: error while opening port", false);

    // The line set-up and the time-outs: the termios settings are read and
    // written in one call, the time-outs are the device's own.
    arm(L"xGetCommState", kConfigTimeoutMs);
    arm(L"xSetCommState", kConfigTimeoutMs);
    ok = dev_.ConfigureLine(static_cast<DWORD>(settings.baud));
    watch.Finish();
    if (!ok) return fail(L"%s: error while configuring port (SetCommState)", true);

    // What the device sent before this open (the tail of an over-long answer
    // that made the last holder close the port) is no answer to anything.
    dev_.SetReadTimeout(5);
    char stale[64];
    // Bounded: a device that never stops talking must not hold the open.
    DWORD got = 1;
    for (int round = 0; round < 16 && got > 0; ++round)
        if (!dev_.Read(stale, sizeof(stale), got)) break;
    dev_.SetReadTimeout(kReadTimeoutMs);
    dev_.SetWriteTimeout(kWriteTimeoutMs);
    state_ = kOpened;
    return true;
}

bool SerialCom::Close() {
    if (!dev_.IsOpen()) return true;
    main_log().Log(0, L"%s: closing...", Name());
    bool ok;
    {
        FreezingDetector watch(Name() + L" Close", kCloseTimeoutMs, [this] { Restart(CString()); });
        watch.Begin();
        ok = dev_.Close();
        watch.Finish();
    }
    main_log().Log(0, L"%s: closed", Name());
    if (!ok) {
        CString line;
        line.Format(L"%s: error while closing com", Name());
        log_error_code(static_cast<DWORD>(dev_.GetStatus()), line);
        return false;
    }
    return true;
}

void SerialCom::Restart(const CString& reason) {
    if (!reason.IsEmpty())
        main_log().Log(0, L"%s: restarting port (%s)", Name(), reason);
    else
        main_log().Log(0, L"%s: restarting port", Name());
    if (!restartMutex_.TryLock()) {
        main_log().Log(0, L"%s: restarting from another thread", Name());
        return;
    }
    std::lock_guard lock(restartMutex_, std::adopt_lock);
    try {
        FreezingDetector watch(Name() + L" Restart", kRestartTimeoutMs, [] { system_shutdown(true); });
        watch.Begin();
        Devcon::RestartCom(port_, sys_root());
        watch.Finish();
    } catch (...) {
        main_log().Log(0, L"%s: Error while reseting port", Name());
        system_shutdown(true);
        return;
    }
    if (state_ != kNeverOpened) {
        state_ = kRestarted;
        restartTime_ = now_ms();
    }
    main_log().Log(0, L"%s: port restarted", Name());
}

bool SerialCom::Write(const char* bytes, std::size_t count) {
    DWORD done = 0;
    const bool ok = dev_.Write(bytes, static_cast<DWORD>(count), done);
    lastError_ = ok ? 0 : dev_.GetStatus();
    return ok && done == count;
}

bool SerialCom::ReadByte(char& out) {
    DWORD done = 0;
    const bool ok = dev_.Read(&out, 1, done);
    lastError_ = ok ? 0 : dev_.GetStatus();
    return ok && done == 1;
}

// ---------------------------------------------------------------- SerialChannel

SerialChannel::SerialChannel() : verbose_(main_log().GetLevel() > 0) {}

SerialChannel::~SerialChannel() {
    if (port_ != nullptr && port_->IsOpen()) {
        main_log().Log(0, L"%s: returning...", name_);
        if (AccessArbiter* arbiter = AccessArbiter::Instance()) arbiter->Release(port_, false);
        main_log().Log(0, L"%s: returned", name_);
    }
}

void SerialChannel::SetPort(const CString& name, const SerialPortSettings& settings) {
    name_.Format(L"%s (COM%d)", name, settings.port);
    settings_ = settings;
}

bool SerialChannel::Reserve(bool log, bool errorLog, bool waitAfterOpen) {
    if (verbose_) log = errorLog = true;
    if (log) main_log().Log(0, L"%s: reserving...", name_);
    AccessArbiter* arbiter = AccessArbiter::Instance();
    if (settings_.port >= 0) SerialCom::SetBaudFor(settings_.port, settings_.baud);
    port_ = arbiter != nullptr ? arbiter->Acquire(name_, settings_.port, log, errorLog, waitAfterOpen) : nullptr;
    if (port_ == nullptr) {
        status_ = kConnectionError;
        return false;
    }
    if (log) main_log().Log(0, L"%s: reserved", name_);
    status_ = kOk;
    return true;
}

void SerialChannel::Return(bool log) {
    if (port_ == nullptr || !port_->IsOpen()) return;
    AccessArbiter* arbiter = AccessArbiter::Instance();
    if (log || verbose_) main_log().Log(0, L"%s: returning...", name_);
    if (arbiter) arbiter->Release(port_, false);
    if (log || verbose_) main_log().Log(0, L"%s: returned", name_);
}

void SerialChannel::ReleaseClosed() {
    if (AccessArbiter* arbiter = AccessArbiter::Instance())
        arbiter->Release(port_, true);
    else
        port_ = nullptr;
}

bool SerialChannel::Send(const char* command, std::size_t length, bool log) {
    SerialCom* com = Port();
    if (com == nullptr || !com->IsOpen()) return false;
    const int level = (log || verbose_) ? 0 : 1;
    const CString text = wide(std::string(command, length).c_str());
    main_log().Log(level, L"%s: sending %s", name_, text);

    if (!com->Write(command, length)) {
        status_ = kConnectionError;
        const int error = com->LastError();
        if (error == 0)
            main_log().Log(0, L"%s: Error while writing / cmd = %s / writing timeout", name_, text);
        else
            main_log().Log(0, L"%s: Error while writing / cmd = %s / error = %d (%s)", name_, text, error,
                           wide(std::strerror(error)));
        ReleaseClosed();
        return false;
    }

    std::memset(answer_, 0, sizeof(answer_));
    for (std::size_t n = 0; n < kAnswerChars; ++n) {
        char byte = 0;
        if (!com->ReadByte(byte)) {
            status_ = kConnectionError;
            const int error = com->LastError();
            if (error == 0)
                main_log().Log(0, L"%s: Error while reading / cmd = %s / reading timeout", name_, text);
            else
                main_log().Log(0, L"%s: Error while reading / cmd = %s / error = %d (%s)", name_, text, error,
                               wide(std::strerror(error)));
            ReleaseClosed();
            return false;
        }
        answer_[n] = byte;
        if (byte == ';') {
            main_log().Log(level, L"%s: received %s", name_, wide(answer_));
            status_ = kOk;
            return true;
        }
    }
    ParseAnswer(std::string(command, length).c_str(), true, false);
    return false;
}

void SerialChannel::ParseAnswer(const char* command, bool log, bool tolerateCode1) {
    int code = -1;
    if (std::strncmp(answer_, "ERR:", 4) == 0) {
        unsigned value = 0;
        code = std::sscanf(answer_ + 4, "%x", &value) == 1 ? static_cast<int>(value) : -1;
    }
    if (code == 1 && tolerateCode1) return;
    if (log || verbose_)
        main_log().Log(0, L"%s: UNEXPECTED ANSWER %s -> %s", name_, wide(command), wide(answer_));
    status_ = kUnexpectedAnswer;
    errorCode_ = code;
    if (code != 4) ReleaseClosed();
}

bool SerialChannel::SendExpectAck(const char* command, std::size_t length, bool logUnexpected, bool logSend,
                                  bool tolerateCode1) {
    return SendExpect(false, command, length, logUnexpected, logSend, tolerateCode1);
}

bool SerialChannel::SendExpect(bool prefixMode, const char* command, std::size_t length, bool logUnexpected,
                               bool logSend, bool tolerateCode1) {
    if (verbose_) logUnexpected = logSend = true;
    if (!Send(command, length, logSend)) return false;
    const bool expected = prefixMode ? std::strncmp(answer_, "ACK", 3) == 0 : std::strcmp(answer_, "ACK;") == 0;
    if (!expected) ParseAnswer(std::string(command, length).c_str(), logUnexpected, tolerateCode1);
    return status_ == kOk;
}

CString SerialChannel::StatusText() const {
    switch (status_) {
        case kNotUsed: return L"not used";
        case kOk: return L"ok";
        case kConnectionError: return L"connection error";
        default: {
            CString text;
            text.Format(L"unexpected answer %d", errorCode_);
            return text;
        }
    }
}
