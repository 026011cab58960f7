#include "platform/system/power/power_management.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/base/logger.h"

namespace {

std::mutex g_backend_mutex;
std::shared_ptr<PowerBackend>& backend_slot() {
    static std::shared_ptr<PowerBackend> slot = std::make_shared<BacklightPowerBackend>();
    return slot;
}

constexpr DWORD kDefaultBrightness = 100;
constexpr DWORD kMaxPercent = 100;

// A sysfs attribute: one non-negative decimal number, optionally followed by a line end.
bool read_number(const std::filesystem::path& file, long long& value) {
    std::ifstream in(file);
    std::string text;
    if (!in || !std::getline(in, text)) return false;
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == 0;
}

}  // namespace

std::pair<int, int> PowerBackend::SystemVersion() {
    utsname u{};
    int major = 0, minor = 0;
    if (uname(&u) == 0) std::sscanf(u.release, "%d.%d", &major, &minor);
    return {major, minor};
}

bool PowerBackend::ReadBrightness(DWORD& /*percent*/) { return false; }
bool PowerBackend::WriteBrightness(DWORD /*percent*/) { return false; }

std::string BacklightPowerBackend::Device() const {
    std::error_code ec;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    if (names.empty()) return {};
    std::sort(names.begin(), names.end());
    return (std::filesystem::path(folder_) / names.front()).string();
}

bool BacklightPowerBackend::ReadBrightness(DWORD& percent) {
    const std::string device = Device();
    long long max = 0, now = 0;
    if (device.empty() || !read_number(std::filesystem::path(device) / "max_brightness", max) || max <= 0 ||
        !read_number(std::filesystem::path(device) / "brightness", now))
        return false;
    const long long p = static_cast<long long>(std::llround(static_cast<double>(std::min(now, max)) * 100.0 /
                                                            static_cast<double>(max)));
    percent = static_cast<DWORD>(p);
    return true;
}

bool BacklightPowerBackend::WriteBrightness(DWORD percent) {
    const std::string device = Device();
    long long max = 0;
    if (device.empty() || !read_number(std::filesystem::path(device) / "max_brightness", max) || max <= 0) return false;
    const double share = static_cast<double>(std::min(percent, kMaxPercent)) / 100.0;
    // Never 0: many panels switch their backlight off at 0 and the screen goes black, leaving
    // nothing to see to raise it again. The lowest step still reads back as 0 percent.
    // Within the device's own range: a wide one (a driver may state any) rounds past its top in
    // double arithmetic, and its top itself must not go through a double.
    const long long value =
        share >= 1.0 ? max : std::clamp(std::llround(share * static_cast<double>(max)), 1LL, max);
    std::ofstream out(std::filesystem::path(device) / "brightness");
    out << value << "\n";
    out.flush();
    return static_cast<bool>(out);
}

int BacklightPowerBackend::BatteryLifePercent() {
    std::error_code ec;
    std::vector<std::filesystem::path> supplies;
    for (std::filesystem::directory_iterator it(supplyFolder_, ec), end; !ec && it != end; it.increment(ec))
        supplies.push_back(it->path());
    std::sort(supplies.begin(), supplies.end());
    for (const std::filesystem::path& dir : supplies) {
        std::ifstream typeFile(dir / "type");
        std::string type;
        if (!typeFile || !std::getline(typeFile, type)) continue;
        while (!type.empty() && (type.back() == '\n' || type.back() == '\r' || type.back() == ' ')) type.pop_back();
        if (type != "Battery") continue;
        long long present = 1;
        if (std::filesystem::exists(dir / "present", ec) && (!read_number(dir / "present", present) || present == 0))
            continue;
        long long capacity = 0;
        if (!read_number(dir / "capacity", capacity) || capacity > 100) return kNoBatteryValue;
        return static_cast<int>(capacity);
    }
    return kNoBatteryValue;
}

std::shared_ptr<PowerBackend> set_power_backend(std::shared_ptr<PowerBackend> backend) {
    std::lock_guard<std::mutex> lock(g_backend_mutex);
    std::shared_ptr<PowerBackend> old = backend_slot();
    backend_slot() = backend ? std::move(backend) : std::make_shared<BacklightPowerBackend>();
    return old;
}

std::shared_ptr<PowerBackend> power_backend() {
    std::lock_guard<std::mutex> lock(g_backend_mutex);
    return backend_slot();
}

void keep_display_on() { power_backend()->KeepDisplayOn(); }
void allow_display_off() { power_backend()->AllowDisplayOff(); }
bool keep_system_awake() {
    const std::shared_ptr<PowerBackend> backend = power_backend();
    return backend->KeepSystemAwake(true) || backend->KeepSystemAwake(false);
}

void SystemPowerManagement::Initialize() {
    has_scheme_ = false;
    Logger& log = main_log();
    log.Log(0, L"Initializing power management");
    const auto [major, minor] = power_backend()->SystemVersion();
    log.Log(0, L"Windows version: %d.%d", major, minor);
    if (major < 6) log.Log(0, L"Power management not supported for this windows version");
}

void SystemPowerManagement::GetBrightness(DWORD& brightness) {
    DWORD percent = kDefaultBrightness;
    // Without a display to ask, the default stands.
    brightness = power_backend()->ReadBrightness(percent) ? std::min(percent, kMaxPercent) : kDefaultBrightness;
}

void SystemPowerManagement::StepBrightness(DWORD& brightness, int step) {
    DWORD current = kDefaultBrightness;
    GetBrightness(current);
    const int rounded = static_cast<int>(current / 10 * 10);
    SetBrightness(static_cast<DWORD>(std::clamp(rounded + step, 0, static_cast<int>(kMaxPercent))));
    // What the display took, which may differ from what was asked.
    GetBrightness(brightness);
}

void SystemPowerManagement::BrightnessDown(DWORD& brightness) { StepBrightness(brightness, -10); }
void SystemPowerManagement::BrightnessUp(DWORD& brightness) { StepBrightness(brightness, 10); }

void SystemPowerManagement::SetBrightness(DWORD index) {
    const DWORD percent = std::min(index, kMaxPercent);
    if (!power_backend()->WriteBrightness(percent)) return;
    main_log().Log(0, L"SystemPowerManagement::SetBrightness: index = %d", static_cast<int>(percent));
    if (has_scheme_) UpdatePowerScheme();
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
