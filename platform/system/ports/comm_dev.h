// Byte-stream devices of a serial link: a USB-serial converter driven by the
// USB-serial library and opened by its description (`CommDevFtdi`), or a
// serial port (`CommDevSerial`). The caller reads and writes without knowing
// which.
//
// The status is sticky: after a failed read or write every further read and
// write fails at once without touching the device, until Open or Close sets
// a new status.
#pragma once

#include <map>
#include <string>

#include "host/win_types.h"
#include "platform/system/devices/devcon.h"
#include "platform/system/ftdi/ftdi_api.h"

class CommDev {
public:
    virtual ~CommDev() = default;
    virtual bool IsOk() const { return GetStatus() == 0; }
    virtual int GetStatus() const = 0;
    virtual std::string StatusText() const = 0;
    virtual bool Open(const std::string& name) = 0;
    virtual bool Close() = 0;
    virtual bool Read(void* buffer, DWORD length, DWORD& done) = 0;
    virtual bool Write(const void* buffer, DWORD length, DWORD& done) = 0;
    // Opens the serial port "COM n": the device node the [COM PORTS] section
    // gives it (com_port_path).
    bool OpenComPort(int number);

    const std::string& Name() const { return name_; }

protected:
    std::string name_;
};

class CommDevFtdi : public CommDev {
public:
    ~CommDevFtdi() override;
    int GetStatus() const override { return static_cast<int>(status_); }
    std::string StatusText() const override;
    bool Open(const std::string& description) override;
    bool Close() override;
    bool Read(void* buffer, DWORD length, DWORD& done) override;
    bool Write(const void* buffer, DWORD length, DWORD& done) override;
    bool SetTimeouts(ULONG readMs, ULONG writeMs);
    bool SetUsbParameters(ULONG in, ULONG out);
    bool SetLatencyTimer(BYTE ms);
    bool SetBaudRate(ULONG baud);
    bool SetDataCharacteristics(BYTE wordLength, BYTE stopBits, BYTE parity);

private:
    FT_HANDLE handle_ = nullptr;
    FT_STATUS status_ = FT_OK;
};

// A serial port on termios: raw mode, and reads that end when the bytes asked
// for have come or the read time-out has passed (fewer bytes then).
class CommDevSerial : public CommDev {
public:
    static constexpr DWORD kDefaultReadTimeoutMs = 1000;

    ~CommDevSerial() override;
    // The status is an errno value; 0 success.
    int GetStatus() const override { return status_; }
    std::string StatusText() const override;
    // `name` is a device path; "\\.\comN" is looked up as port N.
    bool Open(const std::string& name) override;
    bool Close() override;
    bool Read(void* buffer, DWORD length, DWORD& done) override;
    bool Write(const void* buffer, DWORD length, DWORD& done) override;
    void SetReadTimeout(DWORD ms) { readTimeoutMs_ = ms; }
    // A write that cannot go on for this long ends with the bytes written so far.
    void SetWriteTimeout(DWORD ms) { writeTimeoutMs_ = ms; }
    // The line of an open port: the baud rate, 8 data bits, no parity, one
    // stop bit, no flow control; DTR and RTS raised where the device has them.
    bool ConfigureLine(DWORD baud);
    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    int status_ = 0;
    std::string statusText_;  // set when the status is ours, not the system's
    DWORD readTimeoutMs_ = kDefaultReadTimeoutMs;
    DWORD writeTimeoutMs_ = 0;  // 0: no limit
};
