// The program's power management: the display request during a measurement
// and the brightness and display switch-off of the power scheme.
#pragma once

#include <memory>
#include <utility>

#include "host/win_types.h"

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
