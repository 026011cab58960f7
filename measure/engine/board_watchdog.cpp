#include "measure/engine/board_watchdog.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

#include "host/time.h"
#include "platform/base/logger.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/config_access.h"
#include "platform/settings/module_settings.h"
#include "platform/system/ports/comm_dev.h"
#include "platform/system/process/machine_backend.h"

namespace {

std::mutex g_maker_lock;
ResetatorLinkMaker g_maker;

// Process-wide: the last reset of each board address, and the counter of
// counted opens.
std::mutex g_last_reset_lock;
std::map<std::int32_t, DWORD> g_last_reset;
std::mutex g_counter_lock;
std::int32_t g_counter = 0;

// The resetter board on the serial port configured for "COM n": a command,
// then its answer read up to ';' (at most 15 bytes).
class SerialResetatorLink : public ResetatorLink {
public:
    SerialResetatorLink(const CString& name, int port) : name_(name), port_(port) {}
    bool Reserve(bool log) override {
        if (log) main_log().Log(-1, L"%s: reserving...", name_);
        if (!device_.OpenComPort(port_)) {
            main_log().Log(0, L"%s: open ERROR %S", name_, device_.StatusText().c_str());
            return false;
        }
        if (log) main_log().Log(-1, L"%s: reserved", name_);
        return true;
    }
    void Return(bool log) override {
        if (log) main_log().Log(-1, L"%s: returning...", name_);
        device_.Close();
        if (log) main_log().Log(-1, L"%s: returned", name_);
    }
    bool SendExpect(const std::string& command, const std::string& expected, bool prefix, bool log) override {
        DWORD done = 0;
        if (!device_.Write(command.data(), static_cast<DWORD>(command.size()), done) || done != command.size()) {
            main_log().Log(0, L"%s: send ERROR %S", name_, command.c_str());
            return false;
        }
        std::string answer;
        char c = 0;
        while (answer.size() < 15 && device_.Read(&c, 1, done) && done == 1) {
            answer += c;
            if (c == ';') break;
        }
        const bool ok = prefix ? answer.compare(0, expected.size(), expected) == 0 : answer == expected;
        if (!ok) main_log().Log(0, L"%s: UNEXPECTED ANSWER %S -> %S", name_, command.c_str(), answer.c_str());
        else if (log) main_log().Log(-1, L"%s: %S -> %S", name_, command.c_str(), answer.c_str());
        return ok;
    }

private:
    CString name_;
    int port_;
    CommDevSerial device_;
};

int read_ini_int(const wchar_t* key, int def, const std::wstring& file) {
    if (file.empty()) return def;
    wchar_t text[257] = {};
    GetPrivateProfileStringW(L"RESETATOR", key, L"", text, 257, file.c_str());
    int value = 0;
    return std::swscanf(text, L"%d", &value) == 1 ? value : def;
}

}  // namespace

void set_resetator_link_maker(ResetatorLinkMaker maker) {
    std::lock_guard g(g_maker_lock);
    g_maker = std::move(maker);
}

Resetator::Resetator(const CString& name) : Resetator(name, app_paths().settings_file_path) {}

Resetator::Resetator(const CString& name, const std::wstring& file) : name_(name) {
    port_ = read_ini_int(L"port", -1, file);
    baud_ = read_ini_int(L"baud", 115200, file);
    hold_ = std::clamp(read_ini_int(L"hold[ms]", 5000, file), 0, 10000);
    disabled_ = !file.empty() && read_profile_bool(L"RESETATOR", L"disable", false, file.c_str());
    systemResetEnabled_ = read_ini_int(L"enable system reset", 1, file) != 0;
    if (disabled_) port_ = -1;
    channelName_.Format(L"%s (COM%d)", name_, static_cast<int>(port_));
}

Resetator::~Resetator() { Return(); }

void Resetator::ResetSharedState() {
    {
        std::lock_guard g(g_last_reset_lock);
        g_last_reset.clear();
    }
    std::lock_guard g(g_counter_lock);
    g_counter = 0;
}

std::int32_t Resetator::Counter() {
    std::lock_guard g(g_counter_lock);
    return g_counter;
}

bool Resetator::MayReset(std::int32_t address) {
    if (disabled_) return true;
    DWORD last = 0;
    {
        std::lock_guard g(g_last_reset_lock);
        const auto it = g_last_reset.find(address);
        if (it == g_last_reset.end()) return true;
        last = it->second;
    }
    const DWORD elapsed = GetTickCount() - last;
    if (elapsed >= kMinResetIntervalMs) return true;
    main_log().Log(-1, L"Resetator: short time passed for addr %d (%d ms)", static_cast<int>(address),
                   static_cast<int>(elapsed));
    return false;
}

void Resetator::MarkReset(std::int32_t address) {
    std::lock_guard g(g_last_reset_lock);
    g_last_reset[address] = GetTickCount();
}

bool Resetator::Open(bool log, bool count) {
    if (disabled_) return true;
    if (link_) {
        main_log().Log(-1, L"%s: reopen", channelName_);
        link_->Return(true);
        link_.reset();
    }
    if (count) {
        bool reboot = false;
        {
            std::lock_guard g(g_counter_lock);
            const std::int32_t n = g_counter;
            main_log().Log(-1, L"Resetator counter: %d", static_cast<int>(n + 1));
            if (n < kMaxCounted) {
                g_counter = n + 1;
            } else {
                g_counter = 0;
                if (systemResetEnabled_) {
                    main_log().Log(0, L"Too many resetator calls -> system restart");
                    reboot = true;
                } else {
                    main_log().Log(0, L"Too many resetator calls, system restart disabled");
                }
            }
        }
        if (reboot) {
            machine_backend()->Shutdown(true);
            return false;
        }
    }
    if (port_ < 0) {
        main_log().Log(0, L"Resetator: port is not configured");
        return false;
    }
    ResetatorLinkMaker maker;
    {
        std::lock_guard g(g_maker_lock);
        maker = g_maker;
    }
    // Without a maker installed, the port configured for "COM n" is used.
    link_ = maker ? maker(channelName_, port_, baud_) : std::make_unique<SerialResetatorLink>(channelName_, port_);
    if (!link_) {
        main_log().Log(0, L"%s: no serial link", channelName_);
        return false;
    }
    if (!link_->Reserve(log)) {
        link_.reset();
        return false;
    }
    return true;
}

void Resetator::Return() {
    if (disabled_ || !link_) return;
    link_->Return(true);
    link_.reset();
}

bool Resetator::Reset(std::int32_t address) {
    if (disabled_) return true;
    main_log().Log(-1, L"%s reseting %d ...", channelName_, static_cast<int>(address));
    if (!MayReset(address)) return false;
    if (!link_) return false;
    char command[48];
    std::snprintf(command, sizeof command, "RST:%d,%x;", static_cast<int>(address), static_cast<unsigned>(hold_));
    if (!link_->SendExpect(command, "ACK;", false, true)) return false;
    MarkReset(address);
    return true;
}

bool Resetator::Send(const std::string& command, const std::string& expected, bool prefix, bool log) {
    if (disabled_) return true;
    if (!Open(log, false)) return false;
    const bool ok = link_->SendExpect(command, expected, prefix, log);
    Return();
    return ok;
}

bool Resetator::ArmWatchdog() { return Send("WDT:0258;", "ACK;", false, true); }
bool Resetator::DisableWatchdog() { return Send("WDT:F5A0;", "ACK;", false, true); }
bool Resetator::Ready(bool log) { return Send("RDY;", "ACK", true, log); }
bool Resetator::SendCommand(const std::string& command, bool prefixMode, bool log) {
    return Send(command, prefixMode ? "ACK" : "ACK;", prefixMode, log);
}

// ---------------------------------------------------------------- watchdog

namespace {
CString resetator_name(std::int32_t board) {
    CString n;
    n.Format(L"Resetator (board %d)", static_cast<int>(board));
    return n;
}
}  // namespace

BoardWatchdog::BoardWatchdog(std::int32_t board)
    : resetator_(resetator_name(board)), kick_(FALSE, FALSE), board_(board) {}

BoardWatchdog::~BoardWatchdog() {
    RequestStop();
    kick_.SetEvent();
    Stop();
}

void BoardWatchdog::Run() {
    while (GetTask().ShouldRun()) {
        const DWORD r = WaitForSingleObject(kick_, timeoutMs);
        if (GetTask().ShouldRun() && r == WAIT_TIMEOUT) {
            main_log().SetDefaultLevel(0);
            main_log().Log(0, L"Board Watchdog %d: watchdog timeout", static_cast<int>(board_));
            ResetBoard();
        }
    }
}

void BoardWatchdog::ResetBoard() {
    if (!resetator_.MayReset(board_)) return;
    if (resetator_.Open(true, true)) {
        const bool ok = resetator_.Reset(board_);
        resetator_.Return();
        if (ok) WaitStop(static_cast<DWORD>(resetator_.GetHold()));
    } else {
        Resetator::MarkReset(board_);
    }
}
