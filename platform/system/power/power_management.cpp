#include "platform/system/power/power_management.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/base/logger.h"

namespace {

std::mutex g_backend_mutex;
std::shared_ptr<PowerBackend>& backend_slot() {
    static std::shared_ptr<PowerBackend> slot = std::make_shared<PowerBackend>();
    return slot;
}

constexpr DWORD kDefaultBrightness = 100;

}  // namespace

std::pair<int, int> PowerBackend::SystemVersion() {
    utsname u{};
    int major = 0, minor = 0;
    if (uname(&u) == 0) std::sscanf(u.release, "%d.%d", &major, &minor);
    return {major, minor};
}

std::shared_ptr<PowerBackend> set_power_backend(std::shared_ptr<PowerBackend> backend) {
    std::lock_guard<std::mutex> lock(g_backend_mutex);
    std::shared_ptr<PowerBackend> old = backend_slot();
    backend_slot() = backend ? std::move(backend) : std::make_shared<PowerBackend>();
    return old;
}

std::shared_ptr<PowerBackend> power_backend() {
    std::lock_guard<std::mutex> lock(g_backend_mutex);
    return backend_slot();
}

void keep_display_on() { power_backend()->KeepDisplayOn(); }
void allow_display_off() { power_backend()->AllowDisplayOff(); }

void SystemPowerManagement::Initialize() {
    has_scheme_ = false;
    Logger& log = main_log();
    log.Log(0, L"Initializing power management");
    const auto [major, minor] = power_backend()->SystemVersion();
    log.Log(0, L"Windows version: %d.%d", major, minor);
    if (major < 6) log.Log(0, L"Power management not supported for this windows version");
}

void SystemPowerManagement::GetBrightness(DWORD& brightness) {
    // No scheme and no read function are ever bound here: the default stands.
    brightness = kDefaultBrightness;
}

void SystemPowerManagement::StepBrightness(DWORD& brightness, int step) {
    DWORD current = kDefaultBrightness;
    GetBrightness(current);
    const int rounded = static_cast<int>(current / 10 * 10);
    SetBrightness(static_cast<DWORD>(std::max(0, rounded + step)));
    GetBrightness(brightness);
}

void SystemPowerManagement::BrightnessDown(DWORD& brightness) { StepBrightness(brightness, -10); }
void SystemPowerManagement::BrightnessUp(DWORD& brightness) { StepBrightness(brightness, 10); }

void SystemPowerManagement::SetBrightness(DWORD index) {
    if (!has_scheme_) return;
    main_log().Log(0, L"SystemPowerManagement::SetBrightness: index = %d", static_cast<int>(index));
    UpdatePowerScheme();
}

void SystemPowerManagement::GetDisplayOffMinutes(DWORD& minutes) {
    if (!has_scheme_) return;
    minutes = 0;
}

void SystemPowerManagement::SetValueIndex(DWORD /*minutes*/) {
    if (!has_scheme_) return;
    UpdatePowerScheme();
}

void SystemPowerManagement::UpdatePowerScheme() {
    // The set-active function is never bound on this host.
}

SystemPowerManagement& system_power_management() {
    static SystemPowerManagement instance;
    return instance;
}
