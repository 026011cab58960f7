// The board resetter and the watchdog of a live board.
//
// `Resetator` is the host side of a resetter board on a serial port: it sends
// "RST:%d,%x;" to reset one measuring board for a hold time, refuses a second
// reset of the same board within 30 s, counts how often it acted and asks
// for a reboot when that happens too often. Its settings are the section
// "RESETATOR" of the instrument settings file; its line is a pooled serial
// port (`SerialChannel`), which it borrows for one operation at a time. When
// the port cannot be had, the watchdog marks the board as just reset so that
// it tries again only after 30 s.
//
// `BoardWatchdog` runs during a pass of a live board and resets the board
// through its resetter after 60 s without a kick from the module loop.
#pragma once

#include <cstdint>
#include <string>

#include "host/cstring.h"
#include "host/event.h"
#include "host/win_types.h"
#include "measure/station/serial_port.h"
#include "platform/threads/thread.h"

class Resetator {
public:
    static constexpr DWORD kMinResetIntervalMs = 30000;
    static constexpr int kMaxCounted = 20;
    static constexpr const wchar_t* kSection = L"RESETATOR";

    // Settings from the instrument settings file, or from `settingsFile`.
    explicit Resetator(const CString& name);
    Resetator(const CString& name, const std::wstring& settingsFile);
    ~Resetator();
    Resetator(const Resetator&) = delete;
    Resetator& operator=(const Resetator&) = delete;

    bool MayReset(std::int32_t address);
    // Reserves the port; a counted open may ask for a reboot instead.
    bool Open(bool log, bool count);
    // Resets one board; the port must have been reserved with Open.
    bool Reset(std::int32_t address);
    void Return();
    static void MarkReset(std::int32_t address);
    std::int32_t GetHold() const { return hold_; }
    const char* Answer() const { return channel_.Answer(); }
    int Status() const { return channel_.Status(); }
    bool IsPortConfigured() const { return channel_.Settings().port >= 0; }
    bool Disabled() const { return disabled_; }
    bool SystemResetEnabled() const { return systemResetEnabled_; }
    const SerialChannel& Channel() const { return channel_; }
    bool ArmWatchdog();
    bool DisableWatchdog();
    bool Ready(bool log);
    bool SendCommand(const std::string& command, bool prefixMode, bool log);

    // Test hooks: the process-wide state back to its start, the counter, and
    // the tick count the 30 s rule reads (null: the system's).
    static void ResetSharedState();
    static std::int32_t Counter();
    static void SetClockForTest(DWORD (*clock)());

private:
    bool Exchange(const std::string& command, bool prefixMode, bool log);

    std::int32_t hold_ = 5000;
    bool disabled_ = false;
    bool systemResetEnabled_ = true;
    SerialChannel channel_;
};

class BoardWatchdog : public Thread {
public:
    explicit BoardWatchdog(std::int32_t board);
    ~BoardWatchdog() override;

    void Kick() { kick_.SetEvent(); }
    // Resets the board through the resetter when it may.
    void ResetBoard();
    std::int32_t Board() const { return board_; }
    Resetator& GetResetator() { return resetator_; }
    // Time without a kick before the board is reset (60000 ms; tests shorten it).
    DWORD timeoutMs = 60000;

protected:
    void Run() override;

private:
    Resetator resetator_;
    CEvent kick_;
    std::int32_t board_;
};
