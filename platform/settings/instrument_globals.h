// The instrument globals record: the instrument-wide display, unit and option
// settings that the settings store loads and saves and every layer reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/units/unit.h"
#include "platform/settings/graph_properties_globals.h"

class Instrument;

// The instrument-wide display, unit and option settings. The default
// constructor gives the factory defaults.
struct InstrumentGlobals : k2210::GraphPropertiesGlobals {
    InstrumentGlobals();
    InstrumentGlobals(const InstrumentGlobals&) = default;
    InstrumentGlobals& operator=(const InstrumentGlobals&) = default;

    // [globals] display and units
    double minimalCoherence = 0.0;
    std::int32_t unitsType = 0;  // 0 metric, 1 imperial, 2 both
    std::int32_t cascadeSpectra = 32;
    std::wstring language = L"ENG";
    std::int32_t dateFormat = 0;
    std::int32_t dcHibernateTimeoutMin = 0;
    std::int32_t speedUnit = 13;      // unit id, Hz
    std::int32_t frequencyUnit = 13;  // unit id, Hz
    double utilityFreq = 0.0;
    std::int32_t phaseRange = 0;
    std::wstring dbRefs;
    // graphs and colours
    bool showCursorValues = false;
    bool alignGraphs = false;
    bool graphGrid = true;
    std::int32_t colorScheme = 0;
    std::uint32_t buttonTextColor = 0xFFFFFF;
    std::wstring colorSchemeName;
    std::int32_t cursorType = 0;
    // route and measuring behaviour
    bool routeGraphVisibility = true;
    bool smallNumVisible = false;
    bool routeSave = true;
    bool routeForward = false;
    bool checkRouteSettings = true;
    bool checkOffRouteSettings = false;
    bool stopIfIcpError = false;
    // [ONLINE] "always disable wd": the station switches the board resetter's
    // watchdog off whenever its measurement stops. Only the engine build
    // loads and saves it.
    bool alwaysDisableWd = false;
    // records, instrument and interface
    std::int32_t recPlaySpeed = 1;
    std::int32_t recPlayStart = 0;
    std::int32_t wavEncoding = 0;
    std::int32_t turnOffDisplayMinutes = 5;
    bool anglesCounting = false;  // set from the brand by the constructor
    bool enableTouchscreen = true;
    std::int32_t extUsbDefSetup = 2;
    // CSV export
    std::wstring csvExtension = L"csv";
    bool csvTrendFiles = false;
    bool csvInViewUnit = true;
    // options
    bool dummy = true;
    std::uint8_t modulOffset = 0;
    bool askSaveData = true;
    std::int32_t bandLines = 3;
    double bandHz = 2.0;
    bool alwaysAllChannels = false;
    bool exitButton = true;
    std::int32_t precisionGraph = 3;
    std::int32_t precisionStatus = 3;
    std::int32_t precisionParams = 3;
    double phaseStabilityCoef = 0.866;
    std::int32_t minimumStaticHeight = 0;
    std::int32_t minimumDynamicHeight = 0;
    bool showCursor = false;
    std::wstring updatePath;
    std::int32_t obsoleteProjectSpace = 50;
    std::int32_t obsoleteProjectDays = 30;
    std::int32_t maxUpdateFiles = 10;
    bool useFlash = true;
    bool tryExternalFlash = false;
    bool exportQuestion = false;
    std::int32_t minimalMeasCountDownGraph = 4;
    std::int32_t minimalMeasCountDownGlobal = 4;
    double minimalSensorAnglesDifference = 0.5;
    std::int32_t zeroEnvLines = 3;
    bool remeasuring = true;
    bool virtualUseWindow = true;
    bool virtualUseStandardBmp = false;
    std::wstring virtualTitle;
    bool fastMultipleChannels = false;
    bool enableSpeedCheck = false;
    bool enableChangeSpeed = false;
    bool txtExport = false;
    bool floatingAvg = false;
    std::wstring open;
    double pascalRef = 2e-05;
    std::int32_t screenshotOnBattery = 0;
    bool currentTimeInRecords = false;
    std::wstring enableNodra;
    // The networked units: the UDP port of the discovery, the network
    // interface of the hotspot they join, the hotspot program with its
    // arguments (separated by blanks, never run through a shell), and the
    // units' password, which has no built-in value.
    std::int32_t nodraDiscoveryPort = 5000;
    std::wstring nodraHotspotInterface;
    std::wstring nodraHotspotCommand;
    std::wstring nodraPassword;
    bool saveIcpValues = false;
    // [SPEC EVALUATION]
    std::int32_t peakSchema = 3;
    std::int32_t numHarms = 10;
    std::int32_t speedDetectionTolerancePct = 5;
    double speedDetectionToleranceHz = 2.0;
    double faultMinSpeedHarmToTotalCoef = 0.0;
    double unbalMaxHarmToSpeedCoef = 0.2;
    double misalParallelMinSpeed2ToSpeedCoef = 1.1;
    double bearMedianMaskHalfSizeHz = 500.0;
    // [globals] "record": the record opened without measuring boards; the
    // loader's default is "live" (none).
    std::wstring recordName;
    // [SHORTCUTS]
    std::vector<std::int32_t> shortcuts;

    // Runtime values, not stored.
    std::uint8_t analyserFlags[2] = {};
    std::wstring commandLineRecord;
    bool furtherFlag = true;
    std::int32_t runtimeInt = 0;
    std::int32_t runtimeInts[4] = {-1, -1, -1, -1};
    std::uint8_t runtimeBytes[2] = {};
    // The keyboard dialog's backlight switch, handed to the keypad link.
    bool keyboardBacklight = false;
    // "num hw boards": start-up builds the table with this many boards, at least 1.
    std::int32_t numHwBoards = -1;
    // The display units and options of the graphs; its spectrum display
    // part is the [SPEC SETTINGS] section.
    InstrumentGlobalGraphProperties graphProperties;

    static const std::vector<std::int32_t>& FactoryShortcuts();

    // The password must fit the units' 128-byte field with its terminator:
    // more than 127 UTF-8 bytes is refused (logged, the old one kept).
    bool SetNodraPassword(const std::wstring& password);
    // A port outside 1-65535 is refused (logged, the old one kept).
    bool SetNodraDiscoveryPort(std::int32_t port);

    // Graph-facing answers.
    bool IsPhase0To360() const override { return phaseRange == 1; }
    // The detection type of the spectrum display defaults.
    std::int32_t DetectType() const override { return graphProperties.detectType; }
    k2210::Unit ForceUnit() const override { return k2210::Unit(21, k2210::kPrefixNone); }
    k2210::Unit AccelerationUnit() const override { return k2210::Unit(8, k2210::kPrefixNone); }
    k2210::Unit VelocityUnit() const override;
    k2210::Unit DisplacementUnit() const override;
    // A copy of the graph properties with empty units filled by the units
    // type and the angle counting of this object.
    InstrumentGlobalGraphProperties GraphProperties() const;
    void SetBalancerUnits(const InstrumentGlobalGraphProperties& properties) { graphProperties.CopyUnits(properties); }
    k2210::Unit LinearSpeedUnit() const;
    // False while the shape-animation module (12) is open (in the given
    // table; the instrument's own by default).
    bool AnglesCounting() const;
    bool AnglesCounting(const Instrument& table) const;
    void SetAnglesCounting(bool on) { anglesCounting = on; }
    double WrapPhase(double degrees) const;
    bool ColorSchemeDiffers(std::int32_t scheme, const std::wstring& name) const;
    bool RunsAsInstrument() const { return !virtualUseWindow; }
    bool SaveIcpValues() const { return saveIcpValues; }
    void PrepareHeadless();
};

k2210::Unit displacement_unit();
k2210::Unit velocity_unit();
k2210::Unit acceleration_unit();

InstrumentGlobals& instrument_globals();
// Makes the formatters (platform/format/format_settings.h) read their
// "globals" settings from instrument_globals() at every call. Start-up calls
// it before the settings are loaded; until then, and in a program that never
// calls it, the formatters keep their own defaults.
void install_formatter_settings();
struct ProgramVersion {
    int major = 0, minor = 0, build = 0, revision = 0;
};
// The version the program was built as (the build's project version).
ProgramVersion build_version();
// "%02d%02d" of major and minor, then the third and the fourth number as
// "%02d" when they are not zero (the third also when only the fourth is).
std::string make_version_text(int major, int minor, int build, int revision);
// The text of the build's version until start-up sets it from the program version.
std::wstring& program_version_text();
