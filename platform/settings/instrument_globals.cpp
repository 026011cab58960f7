#include "platform/settings/instrument_globals.h"

#include <cstdio>

#include "host/codepage.h"
#include "platform/base/logger.h"
#include "platform/settings/board_table.h"

InstrumentGlobals::InstrumentGlobals() : shortcuts(FactoryShortcuts()) { anglesCounting = instrument().IsOemBrand(); }

const std::vector<std::int32_t>& InstrumentGlobals::FactoryShortcuts() {
    static const std::vector<std::int32_t> list = {26, 0, 0, 0, 0, 0, 0, 16, 0};
    return list;
}

bool InstrumentGlobals::SetNodraPassword(const std::wstring& password) {
    if (host::to_utf8(password).size() > 127) {
        main_log().Log(0, L"nodra password refused: longer than 127 bytes");
        return false;
    }
    nodraPassword = password;
    return true;
}

bool InstrumentGlobals::SetNodraDiscoveryPort(std::int32_t port) {
    if (port < 1 || port > 65535) {
        main_log().Log(0, L"nodra discovery port %d refused", port);
        return false;
    }
    nodraDiscoveryPort = port;
    return true;
}

InstrumentGlobals& instrument_globals() {
    static InstrumentGlobals globals;
    return globals;
}

ProgramVersion build_version() {
    return {K2_VERSION_MAJOR + 0, K2_VERSION_MINOR + 0, K2_VERSION_BUILD + 0, K2_VERSION_REVISION + 0};
}

std::string make_version_text(int major, int minor, int build, int revision) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d%02d", major, minor);
    std::string out = text;
    if (build != 0 || revision != 0) {
        std::snprintf(text, sizeof text, "%02d", build);
        out += text;
    }
    if (revision != 0) {
        std::snprintf(text, sizeof text, "%02d", revision);
        out += text;
    }
    return out;
}

std::wstring& program_version_text() {
    static std::wstring text = [] {
        const ProgramVersion v = build_version();
        return host::from_utf8(make_version_text(v.major, v.minor, v.build, v.revision));
    }();
    return text;
}

InstrumentGlobalGraphProperties InstrumentGlobals::GraphProperties() const {
    InstrumentGlobalGraphProperties copy = graphProperties;
    if (!copy.UnitsSet()) copy.FillDefaultUnits(unitsType == 1);
    copy.anglesCounting = AnglesCounting();
    return copy;
}

k2210::Unit InstrumentGlobals::VelocityUnit() const {
    return unitsType == 1 ? k2210::Unit(6, k2210::kPrefixNone) : k2210::Unit(5, 5);  // ips or mm/s
}

k2210::Unit InstrumentGlobals::DisplacementUnit() const {
    return unitsType == 1 ? k2210::Unit(4, k2210::kPrefixNone) : k2210::Unit(2, 6);  // mil or µm
}

k2210::Unit InstrumentGlobals::LinearSpeedUnit() const {
    return k2210::Unit(unitsType == 1 ? 114 : 113, k2210::kPrefixNone);  // fpm or m/min
}

bool InstrumentGlobals::AnglesCounting() const { return AnglesCounting(instrument()); }

bool InstrumentGlobals::AnglesCounting(const Instrument& table) const {
    return table.currentModuleId == 12 ? false : anglesCounting;
}

double InstrumentGlobals::WrapPhase(double degrees) const {
    if (phaseRange == 1) return degrees < 0 ? degrees + 360.0 : degrees;
    return degrees > 180.0 ? degrees - 360.0 : degrees;
}

bool InstrumentGlobals::ColorSchemeDiffers(std::int32_t scheme, const std::wstring& name) const {
    if (scheme != colorScheme) return true;
    if (scheme == 2) return name != colorSchemeName;
    return false;
}

void InstrumentGlobals::PrepareHeadless() {
    recPlaySpeed = 0;
    alwaysAllChannels = false;
    fastMultipleChannels = true;
}

k2210::Unit displacement_unit() { return instrument_globals().DisplacementUnit(); }
k2210::Unit velocity_unit() { return instrument_globals().VelocityUnit(); }
k2210::Unit acceleration_unit() { return instrument_globals().AccelerationUnit(); }

