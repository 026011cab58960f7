// The least of the measurement engine's instrument-wide records that the
// settings store needs today: the instrument globals record, the board table
// with its per-channel records, and the measuring-place record of a board.
//
// This is the place the engine work will complete: the engine owns these
// records, adds what its devices need (device notification on a stored
// sensor, the networked-unit pool check, the graph-properties base of the
// globals record), and the settings store keeps using the members below.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/bearing.h"
#include "core/sensors/sensor.h"
#include "core/sensors/speed_source.h"
#include "core/units/unit_value.h"

// The instrument-wide display, unit and option settings. The default
// constructor gives the factory defaults.
struct InstrumentGlobals {
    InstrumentGlobals();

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
    bool saveIcpValues = false;
    // [SPEC EVALUATION]
    std::int32_t peakSchema = 3;
    std::int32_t numHarms = 10;
    std::int32_t speedDetectionTolerancePct = 5;
    double speedDetectionToleranceHz = 2.0;
    double faultMinSpeedHarmToTotalCoef = 0.0;
    double unbalMaxHarmToSpeedCoef = 0.2;
    double misalParalelMinSpeed2ToSpeedCoef = 1.1;
    double bearMedianMaskHalfSizeHz = 500.0;
    // [globals] "record"
    std::wstring recordName = L"live";
    // [SHORTCUTS]
    std::vector<std::int32_t> shortcuts;

    static const std::vector<std::int32_t>& FactoryShortcuts();
};

InstrumentGlobals& instrument_globals();
// "0.0.0.0" until start-up sets it from the program version.
std::wstring& program_version_text();

// Machine classification of a channel (ISO 10816-3).
struct MachineSettings {
    std::int32_t lead = 8;
    std::uint8_t group = 0;       // 0 undefined, 1..4
    std::uint8_t foundation = 0;  // 0 rigid, 1 flexible
    static const MachineSettings& Default();
};

// The measuring-place settings of a board entry. A copy clones the speed source.
struct MeasPlaceRecord {
    std::int32_t trigMode = 1;
    std::int32_t trigSource = 0;
    std::int32_t pretrig = 0;
    float thresholdLevel = 1.0f;
    std::uint8_t thresholdChannel = 0;
    std::int32_t runupMode = 3;
    float runupSpeed = 1.0f;
    float runupTime = 1.0f;
    bool amplTacho = false;
    float amplTachoHysteresis = 1.0f;
    float runupMinSpeedHz = 0.0f;
    float runupMaxSpeedHz = FLT_MAX;
    bool negAveraging = false;
    std::int32_t settlingProlongation = 0;
    k2210::SpeedSourcePtr speedSource;
    bool saveStreamSpeed = true;
    std::uint8_t routeTrigMode = 0;
    std::int32_t mpxInterval = 0;
    std::int32_t mpxWaitTrigTimeout = 10;
    k2210::UnitValue diameter;
    std::int32_t waitTrigTimeout = 0;

    MeasPlaceRecord() = default;
    MeasPlaceRecord(const MeasPlaceRecord& other);
    MeasPlaceRecord& operator=(const MeasPlaceRecord& other);
    MeasPlaceRecord(MeasPlaceRecord&&) = default;
    MeasPlaceRecord& operator=(MeasPlaceRecord&&) = default;
};

struct BoardEntry {
    static constexpr int kInputs = 4;
    std::int32_t type = 0;  // 0 hardware/networked, 1 record, 2 demo, 3 generator, 4 WAV, 5 sound card, 6 math
    std::int32_t acUsed = 4;
    std::int32_t dcUsed = 4;
    std::int32_t id = 0;        // index modulo the group count
    std::int32_t position = 0;  // index divided by the group count (multiplexer position)
    std::int32_t index = 0;
    std::int32_t deviceId = -1;
    std::wstring name;  // demo or generator name
    std::wstring recordName;
    k2210::Sensor sensors[kInputs];
    k2210::DcSensor dcSensors[kInputs];
    k2210::TachoSensor tacho;
    MeasPlaceRecord measPlace;
    k2210::BearingGeometry bearings[kInputs];
    MachineSettings machine[kInputs];
};

namespace k2210 {
// One board's entry in the board table.
using SignalSourceSettings = ::BoardEntry;
}  // namespace k2210

// The board table.
class Instrument {
public:
    static constexpr std::size_t kRecentBearingsCapacity = 10;
    static constexpr std::size_t kPhaseShiftCapacity = 5;

    Instrument() { InitCnt(1, 1, 4, 4); }

    // Board and unit-group counts; channels per board 1..4.
    void InitCnt(int boards, int groups, int acPerBoard = 4, int dcPerBoard = 4);

    int boardCount = 0;
    int groupCount = 1;
    int acChannelsPerBoard = 4;
    int dcChannelsPerBoard = 4;
    std::vector<BoardEntry> boards;
    std::vector<k2210::BearingData> recentBearings;  // oldest first
    std::vector<double> phaseShiftFrequencies;       // most recent last
    k2210::Sensor mcaSensors[4];
    std::uint8_t brand = 1;
    // Odd frames carry the unit's supply voltage and temperatures instead of
    // DC values while this is on (unit statistics screens).
    std::uint8_t unitDiagnostics = 0;

    // Entry 0 for an index beyond the table.
    BoardEntry& GetBoardEntry(int board);

    const k2210::Sensor* GetSensor(int index) const;
    const k2210::DcSensor* GetDcSensor(int index) const;
    const k2210::TachoSensor* GetTachoSensor(int index) const;
    const k2210::BearingGeometry* GetBearing(int index) const;
    const MachineSettings* GetMachineSettings(unsigned index) const;
    void SetSensor(int index, const k2210::Sensor* record);
    void SetDcSensor(int index, const k2210::DcSensor* record);
    void SetTachoSensor(int index, const k2210::TachoSensor* record);
    void SetBearing(int index, const k2210::BearingGeometry* record);
    void SetMachineSettings(unsigned index, const MachineSettings* record);

    bool HasRecordBoard() const;
    std::wstring FirstRecordBoardName() const;
    // Brand 1..6 different from the current one: stores it, sets "angles
    // counting" and saves the globals section; true when it changed.
    bool SetBrand(std::uint8_t brand);

private:
    // Board and input of a channel index, or false when out of the table.
    bool Locate(int index, int perBoard, int& board, int& input) const;
};

Instrument& instrument();
