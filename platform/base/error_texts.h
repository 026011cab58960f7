// System message texts of error codes, and the program's power management.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "host/cstring.h"
#include "host/win_types.h"

using HRESULT = std::int32_t;

// The message text of a Win32 (or Winsock) error code, without trailing white
// space; an empty text for a code that has no message. Never throws and never
// changes the thread's last error.
CString win32_error_text(DWORD code);
// win32_error_text of the calling thread's last error code.
CString last_error_text();

// The message of a COM result: the Win32 message for codes that wrap a Win32
// error (facility 7), "IDispatch error #%d" for 0x80040201..0x8004FFFF, else
// "Unknown error 0x%0lX".
CString com_error_text(HRESULT hr);

// What reaches the system of the power requests. The default does nothing:
// on this host no power scheme is bound and the display request is a no-op.
// Tests and headless runs install their own to see the requests.
class PowerBackend {
public:
    virtual ~PowerBackend() = default;
    virtual void KeepDisplayOn() {}
    virtual void AllowDisplayOff() {}
    // Version of the running system as (major, minor).
    virtual std::pair<int, int> SystemVersion();
};

// Installs a backend (null restores the default); returns the one in use before.
std::shared_ptr<PowerBackend> set_power_backend(std::shared_ptr<PowerBackend> backend);
std::shared_ptr<PowerBackend> power_backend();

// Display stays on (during a measurement) / ends that request.
void keep_display_on();
void allow_display_off();

// The single power-management object. No power scheme is ever loaded here, so
// reads give their defaults (brightness 100) and writes change nothing.
class SystemPowerManagement {
public:
    void Initialize();
    bool IsSupported() const { return false; }
    bool HasScheme() const { return has_scheme_; }
    void GetBrightness(DWORD& brightness);
    void BrightnessDown(DWORD& brightness);
    void BrightnessUp(DWORD& brightness);
    void SetBrightness(DWORD index);
    // Display switch-off time in minutes; only reached when IsSupported().
    void GetDisplayOffMinutes(DWORD& minutes);
    void SetValueIndex(DWORD minutes);
    void UpdatePowerScheme();

private:
    void StepBrightness(DWORD& brightness, int step);
    bool has_scheme_ = false;
};

SystemPowerManagement& system_power_management();
