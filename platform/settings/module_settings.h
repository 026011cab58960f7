// The global settings records that the settings store fills for the modules,
// the logger switches, the run-up and long-term-averaging settings, the
// spectrum-graph settings, the battery levels and the screen geometry's
// layout texts.
//
// Each record starts with its built-in defaults. The modules that use them
// (balancing, bump test, Pelto, greasing, multiplexer, speed check,
// stethoscope, IR camera, ultrasound, WAV export, current analysis, the
// graphs and the screen geometry) read and change these records directly; the
// engine and the user-interface work will move the records next to their
// code and keep the members below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/records/balancer_records.h"
#include "core/sensors/sensor.h"
#include "core/units/unit.h"

struct BumpTestSettings {
    std::uint8_t channel = 0;
    std::uint8_t hits = 4;
    float rangeHz = 400.0f;
    k2210::Unit unit{0, 4};
    bool negAveraging = false;
    std::int32_t pretrigPercent = 25;
    std::int32_t trigLevelPercent = 25;

    // All seven fields; a NaN range is never equal, not even to itself.
    bool operator==(const BumpTestSettings& other) const;
    bool operator!=(const BumpTestSettings& other) const { return !(*this == other); }
    // `unit`, or when it is empty the velocity unit of the configured units
    // type: ips for imperial ("units type" 1), mm/s otherwise.
    k2210::Unit EffectiveUnit() const;
};

struct PeltoSettings {
    std::uint8_t channel = 0;
    float fmin = 10.0f;
    float velCoef = 1.0f;
    float accFmin = 500.0f;
    float accCoef = 1.0f;
};

struct MavelSettings {
    std::uint8_t channel = 0;
};

struct MultiplexerSettings {
    std::int32_t port = -1;  // configured when above 0
    std::int32_t baud = 115200;
    bool setIcp = true;
    bool dcAndTachoMultiplexed = true;
    bool IsConfigured() const { return port > 0; }
};

struct SpeedCheckSettings {
    bool use = false;
    std::uint8_t channel = 0;
    double expectedSpeedHz = 50.0;
    std::int32_t tolerancePct = 5;
    double resolutionHz = 0.5;
};

struct StethoscopeSettings {
    bool stereo = false;
    std::int32_t volume = 50;  // not stored; reset restores it
};

struct IrCameraSettings {
    k2210::Unit unit{10, 4};  // °C; only the id is stored
    float emissivity = 0.95f;
    std::int32_t colorSpectrum = 0;
    bool isUserScale = false;
    double scaleMinimumK = 273.15;
    double scaleMaximumK = 373.15;
};

struct UltrasoundSettings {
    std::int32_t dbMin = 0;
    std::int32_t dbMax = 120;
    k2210::Sensor sensor = DefaultSensor();
    static k2210::Sensor DefaultSensor();
};

struct WavExportSettings {
    std::vector<double> acValues = std::vector<double>(4, 1.0);
    std::int32_t rangeType = 1;
    double rangeValue = 1.5;  // volts
    bool mixer = false;
    bool tacho = false;
};

struct McaSettings {
    bool threeChannels = false;
    std::uint8_t channels[3] = {0, 0, 0};
    std::uint16_t polePairs = 0;
    std::uint16_t rotorBars = 0;
    float lineFreq = 0.0f;
    float speedFreq = 0.0f;
    // The built-in values that a reset restores (the record is all zero
    // until the first reset load).
    static McaSettings Defaults();
};

// [LOG] switches besides the logger's level.
struct LogSettings {
    bool useSendingLogs = false;
    bool logDataHeads = false;
    bool logData = false;
    bool logOpcSaves = false;
    bool logDensity = false;
    bool logLoops = false;
    std::int32_t logLoopsFiles = 2;
    std::int32_t logLoopsLines = 1000000;
    bool logAlive = true;
};

struct InstrumentIoSettings {
    bool dcInputInMa = false;
    double dcInputResistorOhm = 250.0;
    // The USB unit's flash access code (7 characters), set by the service
    // staff; no built-in value, and never written back by the program.
    std::wstring flashAccessCode;
};

// "[USB SERIAL]": the USB-serial library the program loads (an absolute path;
// empty: the vendor's usual place) and the signal file the simulated unit's
// library plays (empty: none named; a relative path is the data folder's).
// Read once at start-up, before the library loads; the first start writes
// both, nothing else does: they belong to this machine, not to a profile.
struct UsbSerialSettings {
    std::wstring library;
    std::wstring simulatorFile;
};

// The run-up module's limits ("RUNUP GLOBALS").
struct RunupGlobals {
    static constexpr int kRunupModuleId = 3;

    std::int32_t maxMemorySize = 1000;  // MiB
    std::int32_t timeUnit = 0;          // of `length`: 1 hours, 2 minutes, else days
    std::int32_t length = 0;
    std::int32_t trendAxe = 0;
    std::int32_t onlineTrendMinutes = 0;
    std::int32_t maxReadings = -1;

    // 1 MiB for 0 (or less), else at most 10000 MiB.
    std::int64_t MemoryLimitBytes() const;
    // The length in 100-nanosecond units; saturates instead of overflowing.
    std::int64_t LengthTicks() const;
    // max readings > 0, the run-up module is open, and count is above it.
    bool ReadingsExceeded(std::int64_t count) const;

    // Where the id of the open module is read (set by the module launcher).
    static void SetModuleIdSource(std::function<int()> source);
};

struct LongTermAvgSettings {
    std::int32_t report = 0;
    bool createTrend = false;
    std::uint32_t intervalSec[4] = {3600, 82800, 518400, 1814400};
};

struct BatteryLevels {
    std::wstring critical;
    std::wstring shutdown;
    // Reads both texts from [BATTERY LEVELS] and writes them back.
    static void Load();
};

// What the settings store keeps of the screen geometry; the main window's own
// values (WindowGeometry, window_geometry.h) are computed from these texts.
struct ScreenGeometry {
    static constexpr int kLayoutTexts = 16;
    // Indexes of `texts`, in the order of the settings keys.
    enum Text {
        kScreenX, kScreenY, kScreenWidth, kScreenHeight, kSideButtonsTops, kBottomButtonsLefts,
        kSideButtonsHeight, kBottomButtonsWidth, kBottomButtonsHeight, kLeftButtonsWidth, kRightButtonsWidth,
        kKeyboardPenWidth, kKeyboardX, kKeyboardY, kSplitKeyboardY, kRecPreviewHeight,
    };
    std::int32_t style = -1;
    bool rightButtons = false;
    std::int32_t windowLeft = 0;
    std::int32_t windowTop = 0;
    // In the order of kLayoutKeys.
    std::wstring texts[kLayoutTexts];
    // Stores both and hands them to the window geometry, which parses the texts again.
    void SetStyle(std::int32_t newStyle, bool newRightButtons);
};

struct SettingsRecords {
    k2210::BalancerSettings balancer;
    BumpTestSettings bumpTest;
    PeltoSettings pelto;
    MavelSettings mavel;
    MultiplexerSettings multiplexer;
    SpeedCheckSettings speedCheck;
    StethoscopeSettings stethoscope;
    IrCameraSettings irCamera;
    UltrasoundSettings ultrasound;
    WavExportSettings wavExport;
    McaSettings mca{};
    LogSettings log;
    InstrumentIoSettings instrumentIo;
    UsbSerialSettings usbSerial;
    RunupGlobals runup;
    LongTermAvgSettings longTermAvg;
    BatteryLevels battery;
    ScreenGeometry screen;
};

// The program-wide records.
SettingsRecords& settings_records();
// Every record back to its start-up values (tests).
void reset_settings_records();
