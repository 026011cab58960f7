// The further settings sections of the calibration codec that a calibration
// station reads and writes with the same keys (commands, signal limits,
// alarms, signal generator, screen, delay), and the station text that carries
// a whole calibration job with a reference sensor and a device under
// calibration. Same rules as the settings codec (kp_settings.h).
#pragma once

#include <cstdint>
#include <string>

#include "host/cstring.h"
#include "modules/calibration/kp_settings.h"

struct KpComSettings {
    std::int32_t com = 0;
    std::string normalCommand;
    double low = 0;
    double lowCoef = 0;
    std::string lowCommand;
    double high = 0;
    double highCoef = 0;
    std::string highCommand;
};

struct KpSignalLimits {
    std::string type;
    CString unit;
    double minAmpl = 0;
    double minFreq = 0;
    double maxAmpl = 0;
    double maxFreq = 0;
    double initAmpl = 0;
    double initFreq = 0;
    double finishAmpl = 0;
    double finishFreq = 0;
    double initAmplMinExceeded = 0;
    double initAmplMaxExceeded = 0;
    std::uint8_t confirmTurnOn = 0;
    std::uint8_t confirmValue = 0;
};

enum KpAlarmType : std::int32_t {
    KpAlarmQm7 = 0,
    KpAlarmSensor = 1,
    KpAlarmManual = 2,
    KpAlarmPulsor = 3,
    KpAlarmUnknown = 4,
};

struct KpAlarmSettings {
    KpAlarmType type = KpAlarmUnknown;
    std::uint32_t alarmEntry = 0;
    std::uint32_t alarmError = 0;
    std::uint32_t alarmFinished = 0;
};

struct KpSignalSettings {
    double ampl = 0;
    double freq = 0;
    CString unit;
    double tolerance = 0;
    std::uint32_t maxIterations = 0;
    double coef = 0;
    double maxDvt = 0;
};

struct KpScreenSettings {
    std::string screen;
    std::string type;
    std::int32_t measCnt = 0;
    std::string calib;
};

// One calibration job.
struct KpStationSettings {
    KpDeviceSettings ethalon;  // the reference sensor
    KpDeviceSettings device;   // the device under calibration
    KpScreenSettings screen;
    KpViewSettings view;
    KpSignalSettings signal;
    KpOutputSettings output;
    std::int32_t delay = 0;
};

// The port as a station text names it.
struct KpPortText {
    CString description;
    std::uint32_t baud = 0;
};

// The first word of the value (leading blanks skipped) compared exactly with
// "qm7", "sensor", "manual", "pulsor"; anything else is 4, written "???".
void parse_kp_value(const std::wstring& text, KpAlarmType& field);
std::wstring kp_value_text(KpAlarmType value);

void ReadKpComSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpComSettings& s);
void ReadKpSignalLimits(const KpKeyValueMap& map, const std::wstring& prefix, KpSignalLimits& s);
void ReadKpAlarmSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpAlarmSettings& s);
void ReadKpDelay(const KpKeyValueMap& map, const std::wstring& prefix, std::int32_t& delay);
void ReadKpSignalSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpSignalSettings& s);
void ReadKpScreenSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpScreenSettings& s);

void WriteKpComSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep, const KpComSettings& s);
void WriteKpSignalLimits(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                         const KpSignalLimits& s);
void WriteKpAlarmSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                          const KpAlarmSettings& s);
void WriteKpDelay(KpLines& lines, const std::wstring& prefix, const std::wstring& sep, std::int32_t delay);
void WriteKpSignalSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                           const KpSignalSettings& s);
void WriteKpScreenSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                           const KpScreenSettings& s);

// "section:key=value,key=value;section:...". A key given in "ethalon&device"
// applies to both devices unless "ethalon" or "device" gives it again.
void ReadKpStationSettings(const std::wstring& text, KpStationSettings& s);
// "description;baud": a missing piece leaves its field.
void read_kp_port_text(const std::wstring& text, KpPortText& port);
