// The program's power management: the display request during a measurement
// and the brightness and display switch-off of the power scheme.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "host/ui/messages.h"
#include "host/win_types.h"

// What reaches the system of the power requests. This base does nothing: no
// power scheme is bound, the display request is a no-op and there is no
// brightness to read or write. Tests and headless runs install their own to
// see the requests.
class PowerBackend {
public:
    virtual ~PowerBackend() = default;
    virtual void KeepDisplayOn() {}
    virtual void AllowDisplayOff() {}
    // The system is not to sleep while the program runs; with `awayMode` it may
    // look asleep (display and sound off) but keeps running. False when refused.
    virtual bool KeepSystemAwake(bool awayMode) {
        (void)awayMode;
        return true;
    }
    // The system's power-setting notifications (posted to a window as WM_POWERBROADCAST with
    // PBT_POWERSETTINGCHANGE): whether the service is there at all, whether it can register a
    // window, and the registration of a window for one setting. This base has none: the
    // battery indicator then follows the older power-status event.
    enum class SettingNotifications { kNoService, kNoRegistration, kAvailable };
    enum class PowerSetting { kBatteryPercentageRemaining, kAcDcPowerSource };
    virtual SettingNotifications PowerSettingNotifications() { return SettingNotifications::kNoService; }
    virtual bool RegisterPowerSettingNotification(HWND window, PowerSetting setting) {
        (void)window;
        (void)setting;
        return false;
    }
    // Version of the running system as (major, minor).
    virtual std::pair<int, int> SystemVersion();
    // The display brightness in percent (0..100); false when there is no display to ask.
    virtual bool ReadBrightness(DWORD& percent);
    // Sets it (percent clamped to 100; 0 keeps the lowest lit step); false when it could not be written.
    virtual bool WriteBrightness(DWORD percent);
    // The battery charge in percent (0..100), kNoBatteryValue when the system has no charge value
    // (no battery, or none that reports it). The base has no battery.
    static constexpr int kNoBatteryValue = 255;
    virtual int BatteryLifePercent() { return kNoBatteryValue; }
};

// The default backend: the brightness of the first backlight under a sysfs
// folder (/sys/class/backlight: "brightness" out of "max_brightness", in the
// alphabetically first device folder), and the charge of the first battery
// under the power-supply folder (/sys/class/power_supply: the alphabetically
// first supply of "type" "Battery" that is present, its "capacity").
class BacklightPowerBackend : public PowerBackend {
public:
    explicit BacklightPowerBackend(std::string folder = "/sys/class/backlight",
                                   std::string supplyFolder = "/sys/class/power_supply")
        : folder_(std::move(folder)), supplyFolder_(std::move(supplyFolder)) {}
    bool ReadBrightness(DWORD& percent) override;
    bool WriteBrightness(DWORD percent) override;
    // A capacity outside 0..100 or one that cannot be read is no value.
    int BatteryLifePercent() override;
    const std::string& folder() const { return folder_; }
    const std::string& supply_folder() const { return supplyFolder_; }

private:
    // The device folder, empty when there is none.
    std::string Device() const;
    std::string folder_;
    std::string supplyFolder_;
};

// Installs a backend (null restores the default); returns the one in use before.
std::shared_ptr<PowerBackend> set_power_backend(std::shared_ptr<PowerBackend> backend);
std::shared_ptr<PowerBackend> power_backend();

// Display stays on (during a measurement) / ends that request.
void keep_display_on();
void allow_display_off();
// The main window's request for its whole run: awake in away mode, or simply
// awake when the system refuses away mode. False when both were refused.
bool keep_system_awake();

// The single power-management object. No power scheme is ever loaded here:
// the display switch-off reads its default and is never written. The
// brightness goes to the backend; without a display to ask it reads 100 and
// writes change nothing.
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
