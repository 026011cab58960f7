// The station's serial lines: short ASCII commands to small boards (the I/O
// boards, the board resetter, the multiplexer), each answered by one line
// ended by ";".
//
// `SerialCom` is one port of the process-wide pool (`AccessArbiter`), opened
// on the device the "COM n" setting names, with every blocking step under a
// freeze watch that restarts the port's device (and reboots when even that
// hangs). `SerialChannel` is a user's side: it borrows the port while it
// works, sends a command, reads the answer and keeps a status to show.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "host/cstring.h"
#include "host/sync.h"
#include "platform/system/ports/access_arbiter.h"
#include "platform/system/ports/comm_dev.h"

class FreezingDetector;

struct SerialPortSettings {
    std::int32_t port = -1;  // below 0: not configured
    std::int32_t baud = 115200;

    // Missing or unparsable keys keep the current values.
    void Load(const CString& section, const CString& file);
    void Save(const CString& section, const CString& file) const;
    CString ToText() const;
};

class SerialCom : public SharedPort {
public:
    static constexpr int kOpenTimeoutMs = 10000;
    static constexpr int kConfigTimeoutMs = 2000;
    static constexpr int kCloseTimeoutMs = 5000;
    static constexpr int kRestartTimeoutMs = 5000;
    static constexpr DWORD kRebootAfterRestartMs = 5000;
    static constexpr DWORD kReadTimeoutMs = 3000;
    static constexpr DWORD kWriteTimeoutMs = 1000;

    // What the port has been through: never opened, opened, or restarted
    // after it had been opened (an open that then fails may reboot the machine).
    enum PortState : int { kNeverOpened = 0, kOpened = 1, kRestarted = 2 };

    explicit SerialCom(int port);
    ~SerialCom() override;

    bool Open(const CString& name, const SerialPortSettings& settings, bool log, bool errorLog);
    bool Close() override;
    void Restart(const CString& reason);
    bool IsOpen() const override;
    int GetPort() const { return port_; }
    void SetName(const CString& name);
    CString Name() const;
    int State() const { return state_; }

    bool Write(const char* bytes, std::size_t count);
    bool ReadByte(char& out);
    // errno of the last failed read or write; 0 after a time-out.
    int LastError() const { return lastError_; }

    // The pool's side.
    bool Open(const CString& owner, int port, bool log_open, bool second_open) override;
    int PortNumber() const override { return port_; }
    void SetOwner(const CString& owner) override { SetName(owner); }
    void RestartPort(const CString& reason) override { Restart(reason); }

    // The baud rate the next open of this port number uses (the pool opens
    // by port number alone).
    static void SetBaudFor(int port, std::int32_t baud);
    // A pool whose port objects are SerialCom.
    static AccessArbiter::PortFactory Factory();
    // Test hooks: the tick count, and the sysfs root the device restart
    // looks the port up under (empty: the system's).
    static void SetClockForTest(DWORD (*clock)());
    static void SetSysRootForTest(const std::string& root);

private:
    bool OpenPort(const SerialPortSettings& settings, bool errorLog);

    int port_;
    mutable CCriticalSection nameLock_;
    CString name_;
    CommDevSerial dev_;
    std::atomic<int> state_{kNeverOpened};
    std::atomic<DWORD> restartTime_{0};
    CCriticalSection restartMutex_;
    int lastError_ = 0;
};

class SerialChannel {
public:
    static constexpr std::size_t kAnswerChars = 15;

    SerialChannel();
    ~SerialChannel();
    SerialChannel(const SerialChannel&) = delete;
    SerialChannel& operator=(const SerialChannel&) = delete;

    void SetPort(const CString& name, const SerialPortSettings& settings);
    bool Reserve(bool log, bool errorLog, bool waitAfterOpen);
    void Return(bool log);
    bool Send(const char* command, std::size_t length, bool log);
    void ParseAnswer(const char* command, bool log, bool tolerateCode1);
    bool SendExpectAck(const char* command, std::size_t length, bool logUnexpected, bool logSend, bool tolerateCode1);
    bool SendExpect(bool prefixMode, const char* command, std::size_t length, bool logUnexpected, bool logSend,
                    bool tolerateCode1);

    // The channel's state as the board's status record publishes it.
    enum State : int { kNotUsed = 0, kOk = 1, kConnectionError = 2, kUnexpectedAnswer = 3 };

    CString StatusText() const;
    const char* Answer() const { return answer_; }
    int Status() const { return status_; }
    int ErrorCode() const { return errorCode_; }
    const CString& Name() const { return name_; }
    const SerialPortSettings& Settings() const { return settings_; }
    bool IsBorrowed() const { return port_ != nullptr; }
    SerialCom* Port() const { return static_cast<SerialCom*>(port_); }

private:
    void ReleaseClosed();

    SharedPort* port_ = nullptr;
    CString name_;
    SerialPortSettings settings_;
    char answer_[kAnswerChars + 1] = {};
    bool verbose_ = false;
    int status_ = kNotUsed;
    int errorCode_ = -1;
};
