// The board resetter and the watchdog of a live board.
//
// `Resetator` is the host side of a resetter board on a serial port: it sends
// "RST:%d,%x;" to reset one measuring board for a hold time, refuses a second
// reset of the same board within 30 s, counts how often it acted and asks
// for a reboot when that happens too often. Its settings are the section
// "RESETATOR" of the instrument settings file. The serial line is reached
// through a small link interface; without a link maker installed every open
// fails, which the watchdog handles by marking the board as just reset.
//
// `BoardWatchdog` runs during a pass of a live board and resets the board
// through its resetter after 60 s without a kick from the module loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/cstring.h"
#include "host/event.h"
#include "host/win_types.h"
#include "platform/threads/thread.h"

// The serial line of the resetter board.
class ResetatorLink {
public:
    virtual ~ResetatorLink() = default;
    virtual bool Reserve(bool log) = 0;
    virtual void Return(bool log) = 0;
    // Sends the command and reads the answer up to ';': true when it is
    // `expected`, or starts with it when `prefix`.
    virtual bool SendExpect(const std::string& command, const std::string& expected, bool prefix, bool log) = 0;
};

using ResetatorLinkMaker = std::function<std::unique_ptr<ResetatorLink>(const CString& name, int port, int baud)>;
// Installs the maker of resetter links (null: no serial support, every open fails).
void set_resetator_link_maker(ResetatorLinkMaker maker);

class Resetator {
public:
    static constexpr DWORD kMinResetIntervalMs = 30000;
    static constexpr int kMaxCounted = 20;

    // Settings from the instrument settings file, or from `settingsFile`.
    explicit Resetator(const CString& name);
    Resetator(const CString& name, const std::wstring& settingsFile);
    ~Resetator();

    bool MayReset(std::int32_t address);
    bool Open(bool log, bool count);
    bool Reset(std::int32_t address);
    void Return();
    static void MarkReset(std::int32_t address);
    std::int32_t GetHold() const { return hold_; }
    bool IsPortConfigured() const { return port_ >= 0; }
    bool Disabled() const { return disabled_; }
    bool ArmWatchdog();
    bool DisableWatchdog();
    bool Ready(bool log);
    bool SendCommand(const std::string& command, bool prefixMode, bool log);

    // Test hooks: the process-wide state back to its start.
    static void ResetSharedState();
    static std::int32_t Counter();

private:
    bool Send(const std::string& command, const std::string& expected, bool prefix, bool log);

    CString name_;
    CString channelName_;
    std::int32_t port_ = -1;
    std::int32_t baud_ = 115200;
    std::int32_t hold_ = 5000;
    bool disabled_ = false;
    bool systemResetEnabled_ = true;
    std::unique_ptr<ResetatorLink> link_;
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
