#include "measure/engine/board_watchdog.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "host/time.h"
#include "platform/base/logger.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/config_access.h"
#include "platform/settings/ini_key_text.h"
#include "platform/settings/module_settings.h"
#include "platform/system/process/process.h"

namespace {

// Process-wide: the last reset of each board address, and the counter of
// counted opens.
std::mutex g_last_reset_lock;
std::map<std::int32_t, DWORD> g_last_reset;
std::mutex g_counter_lock;
std::int32_t g_counter = 0;

DWORD default_clock() { return GetTickCount(); }
std::atomic<DWORD (*)()> g_clock{&default_clock};
DWORD now_ms() { return g_clock.load()(); }

// One decimal number read with "%d" from the key's text (at most 256
// characters); the default for a missing key or a text without a number.
int read_ini_int(const wchar_t* key, int def, const std::wstring& file) {
    if (file.empty()) return def;
    int value = 0;
    return std::swscanf(read_ini_string(Resetator::kSection, key, L"", file.c_str()).GetString(), L"%d", &value) == 1
               ? value
               : def;
}

}  // namespace

Resetator::Resetator(const CString& name) : Resetator(name, app_paths().settings_file_path) {}

Resetator::Resetator(const CString& name, const std::wstring& file) {
    SerialPortSettings settings;
    settings.port = read_ini_int(L"port", -1, file);
    settings.baud = read_ini_int(L"baud", 115200, file);
    hold_ = std::clamp(read_ini_int(L"hold[ms]", 5000, file), 0, 10000);
    disabled_ = !file.empty() && read_profile_bool(kSection, L"disable", false, file.c_str());
    systemResetEnabled_ = read_ini_int(L"enable system reset", 1, file) != 0;
    if (disabled_) settings.port = -1;
    channel_.SetPort(name, settings);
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

void Resetator::SetClockForTest(DWORD (*clock)()) { g_clock = clock ? clock : &default_clock; }

bool Resetator::MayReset(std::int32_t address) {
    if (disabled_) return true;
    DWORD last = 0;
    {
        std::lock_guard g(g_last_reset_lock);
        const auto it = g_last_reset.find(address);
        if (it == g_last_reset.end()) return true;
        last = it->second;
    }
    const DWORD elapsed = now_ms() - last;
    if (elapsed >= kMinResetIntervalMs) return true;
    main_log().Log(0, L"Resetator: short time passed for addr %d (%d ms)", static_cast<int>(address),
                   static_cast<int>(elapsed));
    return false;
}

void Resetator::MarkReset(std::int32_t address) {
    const DWORD now = now_ms();
    std::lock_guard g(g_last_reset_lock);
    g_last_reset[address] = now;
}

bool Resetator::Open(bool log, bool count) {
    if (disabled_) return true;
    if (channel_.IsBorrowed() && channel_.Port()->IsOpen()) {
        main_log().Log(0, L"%s: reopen", channel_.Name());
        channel_.Return(true);
    }
    if (count) {
        bool reboot = false;
        {
            std::lock_guard g(g_counter_lock);
            const std::int32_t n = g_counter;
            main_log().Log(0, L"Resetator counter: %d", static_cast<int>(n + 1));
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
            system_shutdown(true);
            return false;
        }
    }
    if (channel_.Settings().port < 0) {
        main_log().Log(0, L"Resetator: port is not configured");
        return false;
    }
    // A port shared with the multiplexer needs no settling pause after opening.
    const bool waitAfterOpen = channel_.Settings().port != settings_records().multiplexer.port;
    return channel_.Reserve(log, true, waitAfterOpen);
}

void Resetator::Return() {
    if (disabled_) return;
    channel_.Return(true);
}

bool Resetator::Reset(std::int32_t address) {
    if (disabled_) return true;
    main_log().Log(0, L"%s reseting %d ...", channel_.Name(), static_cast<int>(address));
    if (!MayReset(address)) return false;
    char command[48];
    std::snprintf(command, sizeof command, "RST:%d,%x;", static_cast<int>(address), static_cast<unsigned>(hold_));
    if (!channel_.SendExpectAck(command, std::strlen(command), true, true, false)) return false;
    MarkReset(address);
    return true;
}

bool Resetator::Exchange(const std::string& command, bool prefixMode, bool log) {
    if (disabled_) return true;
    if (!Open(log, false)) return false;
    const bool ok = channel_.SendExpect(prefixMode, command.data(), command.size(), true, log, false);
    channel_.Return(log);
    return ok;
}

bool Resetator::ArmWatchdog() { return Exchange("WDT:0258;", false, true); }
bool Resetator::DisableWatchdog() { return Exchange("WDT:F5A0;", false, true); }
bool Resetator::Ready(bool log) { return Exchange("RDY;", true, log); }
bool Resetator::SendCommand(const std::string& command, bool prefixMode, bool log) {
    return Exchange(command, prefixMode, log);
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
