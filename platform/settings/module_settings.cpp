#include "platform/settings/module_settings.h"

#include "platform/settings/instrument_globals.h"
#include "platform/settings/window_geometry.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

namespace {

std::mutex g_module_mutex;
std::function<int()> g_module_source;

int current_module() {
    std::lock_guard lock(g_module_mutex);
    return g_module_source ? g_module_source() : 0;
}

}  // namespace

bool BumpTestSettings::operator==(const BumpTestSettings& other) const {
    return channel == other.channel && hits == other.hits && pretrigPercent == other.pretrigPercent &&
           trigLevelPercent == other.trigLevelPercent && rangeHz == other.rangeHz && unit == other.unit &&
           negAveraging == other.negAveraging;
}

k2210::Unit BumpTestSettings::EffectiveUnit() const {
    return unit.IsEmpty() ? instrument_globals().VelocityUnit() : unit;
}

k2210::Sensor UltrasoundSettings::DefaultSensor() {
    k2210::Sensor s;
    s.icp = 0;
    s.sensitivity = 200.0f;
    s.unit = k2210::Unit{20, 4};  // Pa
    return s;
}

McaSettings McaSettings::Defaults() {
    McaSettings m;
    m.threeChannels = true;
    m.channels[0] = 0;
    m.channels[1] = 1;
    m.channels[2] = 2;
    m.polePairs = 1;
    m.rotorBars = 0;
    m.lineFreq = -1.0f;
    m.speedFreq = -1.0f;
    return m;
}

void RunupGlobals::SetModuleIdSource(std::function<int()> source) {
    std::lock_guard lock(g_module_mutex);
    g_module_source = std::move(source);
}

std::int64_t RunupGlobals::MemoryLimitBytes() const {
    constexpr std::int64_t kMiB = 1048576;
    if (maxMemorySize <= 0) return kMiB;
    return static_cast<std::int64_t>(std::min(maxMemorySize, 10000)) * kMiB;
}

std::int64_t RunupGlobals::LengthTicks() const {
    std::int64_t unit;
    if (timeUnit == 1)
        unit = 36000000000LL;
    else if (timeUnit == 2)
        unit = 600000000LL;
    else
        unit = 864000000000LL;
    const std::int64_t limit = std::numeric_limits<std::int64_t>::max() / unit;
    if (length > limit) return std::numeric_limits<std::int64_t>::max();
    if (length < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(length) * unit;
}

bool RunupGlobals::ReadingsExceeded(std::int64_t count) const {
    return maxReadings > 0 && current_module() == kRunupModuleId && count > maxReadings;
}

void ScreenGeometry::SetStyle(std::int32_t newStyle, bool newRightButtons) {
    style = newStyle;
    rightButtons = newRightButtons;
    // The window's last place (windowLeft, windowTop) is kept apart: the main window stores it
    // when its rectangle changes and at shut-down.
    window_geometry().SetLayoutType(style, rightButtons);
}

SettingsRecords& settings_records() {
    static SettingsRecords records;
    return records;
}

void reset_settings_records() { settings_records() = SettingsRecords{}; }
