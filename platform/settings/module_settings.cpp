#include "platform/settings/module_settings.h"

void BalancerSettings::ResetUnits() {
    const k2210::Unit empty{0, 4};
    amplitudeUnit = empty;
    speedUnit = empty;
    massUnit = empty;
    rotorMassUnit = empty;
    radiusUnit = empty;
}

const BalancerSettings& BalancerSettings::Default() {
    static const BalancerSettings record;
    return record;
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

void ScreenGeometry::SetStyle(std::int32_t newStyle, bool newRightButtons) {
    style = newStyle;
    rightButtons = newRightButtons;
}

SettingsRecords& settings_records() {
    static SettingsRecords records;
    return records;
}

void reset_settings_records() { settings_records() = SettingsRecords{}; }
