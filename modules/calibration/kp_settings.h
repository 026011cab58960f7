// The settings and the result of one sensor calibration, as stamped records
// that the calibration engine, its link and its screen exchange, and the text
// codec that stores the settings in "calib.cfg" and carries them in the link's
// settings text: ordered key/value maps, one reader and one writer per record,
// keys composed of words joined by ".".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/cstring.h"

// ---------------------------------------------------------------- stamps

// Stamps come from one rising counter (never 0, never repeated until it wraps
// after 2^32 changes), so two changes within one millisecond still differ and
// copy-if-changed never loses the second one.
std::uint32_t next_kp_stamp();

// ---------------------------------------------------------------- records

struct KpSensorSettings {
    CString file;               // sensitivities file; empty: the single sensitivity below
    double sensitivity = 1.0;   // device unit per sensor unit
    CString unit = L"mV";       // sensor unit
};

// The hardware settings: a change of any of them needs a new device set-up.
struct KpBoardSettings {
    std::int32_t fsc = 32768;       // requested sampling frequency, Hz
    std::uint8_t channel = 0;       // global channel index
    std::uint8_t icp = 0;           // flag
    std::uint8_t turnOffHipass = 0; // flag
};
bool operator==(const KpBoardSettings& a, const KpBoardSettings& b);

struct KpFilterSettings {
    std::uint8_t useDcCanceler = 0;
    std::uint8_t useFir = 0;
    double hp = 0;  // Hz
    double lp = 0;  // Hz
    std::uint8_t useEnvelope = 0;
};
bool operator==(const KpFilterSettings& a, const KpFilterSettings& b);

struct KpProcSettings {
    std::int32_t settlingLen = 65536;  // samples
    std::uint32_t measLen = 32768;     // samples
    std::uint32_t measCnt = 5;
    std::int32_t useSettlingHann = 0;  // 0, 1 or 2
    std::uint32_t viewPeriods = 4;
};

struct KpDeviceSettings {
    KpSensorSettings sensor;
    KpBoardSettings board;
    KpFilterSettings filters;
    KpProcSettings proc;
};

struct KpViewSettings {
    std::int32_t view = 0;  // 0 amplitude, 1 frequency
    std::uint8_t exportCsv = 0;
    CString csvPath;
};

struct KpOutputSettings {
    double value = 0;
    CString unit = L"mV";
    double tolerance = 10.0;
    double maxDvt = 0.1;
};

// The settings of one calibration measurement.
struct KpSettings {
    KpSettings() = default;
    explicit KpSettings(std::uint32_t stamp_) : stamp(stamp_) {}
    std::uint32_t stamp = 0;  // see next_kp_stamp
    KpDeviceSettings meas;
    KpViewSettings qm7;
    KpOutputSettings output;
};

// The published result of the calibration engine.
struct KpResult {
    std::uint32_t stamp = 0;
    std::vector<double> rms;    // output unit, one value per measurement
    std::vector<double> freq;   // Hz, the estimate when each RMS value was completed
    std::vector<double> view;   // last scaled measurement, or the settling samples so far
    std::vector<double> series4;  // kept empty by the engine; shown when present
    std::vector<double> series5;
};

// When the stamps differ the whole record (stamp included) is copied and the
// answer is true; otherwise nothing is copied.
bool copy_if_changed(const KpSettings& from, KpSettings& to);
bool copy_if_changed(const KpResult& from, KpResult& to);

// The calibration link's port.
struct KpPortSettings {
    std::string descriptor;  // narrow text in the thread's ANSI code page (the FTDI description)
    std::uint32_t baud = 0;
    // The defaults a load starts from (the record itself is built empty).
    void SetDefaults();
};
extern const char* const kKpDefaultPortDescriptor;  // "USB Serial Converter"
constexpr std::uint32_t kKpDefaultBaud = 115200;

// ---------------------------------------------------------------- maps and texts

// Keys ordered by their UTF-16 code units (case-sensitive, no locale).
struct KpKeyLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};
using KpKeyValueMap = std::map<std::wstring, std::wstring, KpKeyLess>;
// Section header ("[device]") to the section's lines in file order.
using KpSectionMap = std::map<std::wstring, std::vector<std::wstring>, KpKeyLess>;
using KpLines = std::vector<std::wstring>;

extern const wchar_t* const kKpSectionConnection;  // "[connection]"
extern const wchar_t* const kKpSectionDevice;      // "[device]"
extern const wchar_t* const kKpSectionOutput;      // "[output]"
extern const wchar_t* const kKpSectionQm7;         // "[qm7]"
extern const wchar_t* const kKpValueSeparator;     // "="
extern const wchar_t* const kKpItemSeparator;      // ","
extern const wchar_t* const kKpWordSeparator;      // "."

// The non-empty pieces between separator characters, in order.
std::vector<std::wstring> split_text(const std::wstring& text, const std::wstring& separators);
// The first piece is the key, the second the value; further pieces are dropped.
std::pair<std::wstring, std::wstring> split_key_value(const std::wstring& item, const std::wstring& separators);
// A key that occurs again replaces the earlier value.
KpKeyValueMap parse_key_values(const std::vector<std::wstring>& items, const std::wstring& separators);
KpKeyValueMap parse_key_value_lines(const std::vector<std::wstring>& lines);
KpKeyValueMap parse_key_value_text(const std::wstring& text);
// Lines are taken as they are; a header that occurs twice continues its list.
KpSectionMap split_sections(const std::vector<std::wstring>& lines);
// Each text followed by the separator.
std::wstring join_texts(const std::vector<std::wstring>& texts, const std::wstring& separator);
std::wstring strip_comment(const std::wstring& line);
void strip_comments(std::vector<std::wstring>& lines);
bool is_section_header(const std::wstring& line);
// word alone for an empty prefix, else prefix + "." + word.
std::wstring compose_kp_key(const std::wstring& prefix, const wchar_t* word);

// ---------------------------------------------------------------- values

// Value texts: numbers in the classic C conventions whatever the user
// interface's language. An empty or all-blank value leaves a numeric field
// or flag as it was; a value that does not begin with a number gives 0.
void parse_kp_value(const std::wstring& text, std::int32_t& field);
void parse_kp_value(const std::wstring& text, std::uint32_t& field);
void parse_kp_value(const std::wstring& text, double& field);
void parse_kp_value(const std::wstring& text, CString& field);
void parse_kp_value(const std::wstring& text, std::string& field);  // narrow: thread's ANSI page
// Unsigned 8-bit (low 8 bits of the unsigned reading) and flags (0 or 1) are
// both bytes, so they have names of their own.
void parse_kp_byte(const std::wstring& text, std::uint8_t& field);
void parse_kp_flag(const std::wstring& text, std::uint8_t& field);

std::wstring kp_value_text(std::int32_t value);
std::wstring kp_value_text(std::uint32_t value);
std::wstring kp_value_text(double value);  // 6 significant digits, as "%g"
std::wstring kp_value_text(const CString& value);
std::wstring kp_value_text(const std::string& value);
std::wstring kp_byte_text(std::uint8_t value);
std::wstring kp_flag_text(std::uint8_t value);

// When the map holds the key its value is parsed into the field; otherwise the
// field keeps its value.
template <class T>
void get_kp_value(const KpKeyValueMap& map, const std::wstring& key, T& field) {
    const auto it = map.find(key);
    if (it != map.end()) parse_kp_value(it->second, field);
}
void get_kp_byte(const KpKeyValueMap& map, const std::wstring& key, std::uint8_t& field);
void get_kp_flag(const KpKeyValueMap& map, const std::wstring& key, std::uint8_t& field);

template <class T>
void put_kp_value(KpLines& lines, const std::wstring& key, const std::wstring& separator, const T& field) {
    lines.push_back(key + separator + kp_value_text(field));
}
void put_kp_byte(KpLines& lines, const std::wstring& key, const std::wstring& separator, std::uint8_t field);
void put_kp_flag(KpLines& lines, const std::wstring& key, const std::wstring& separator, std::uint8_t field);

// ---------------------------------------------------------------- readers and writers

void ReadKpPortSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpPortSettings& s);
void ReadKpSensorSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpSensorSettings& s);
void ReadKpBoardSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpBoardSettings& s);
void ReadKpFilterSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpFilterSettings& s);
void ReadKpProcSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpProcSettings& s);
void ReadKpDeviceSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpDeviceSettings& s);
void ReadKpViewSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpViewSettings& s);
void ReadKpOutputSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpOutputSettings& s);
// Reads meas, qm7 and output under their section words; the stamp is left alone.
void ReadKpSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpSettings& s);

void WriteKpPortSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep, const KpPortSettings& s);
void WriteKpSensorSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                           const KpSensorSettings& s);
void WriteKpBoardSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                          const KpBoardSettings& s);
void WriteKpFilterSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                           const KpFilterSettings& s);
void WriteKpProcSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep, const KpProcSettings& s);
void WriteKpDeviceSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                           const KpDeviceSettings& s);
void WriteKpViewSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep, const KpViewSettings& s);
void WriteKpOutputSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                           const KpOutputSettings& s);
// The stamp is never written.
void WriteKpSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep, const KpSettings& s);

// ---------------------------------------------------------------- the settings text

// Reads a settings text ("meas.board.fsc=65536,output.unit=V,") into the
// record: absent keys leave their fields, unknown keys are ignored; the stamp
// is left alone.
void read_kp_settings_text(const std::wstring& text, KpSettings& s);
// The link's 's' payload (UTF-8): a fresh stamp, then read_kp_settings_text.
void ParseKpSettings(const std::string& payload_utf8, KpSettings& s);
// The settings as the text a station sends: every item followed by ",".
std::wstring kp_settings_text(const KpSettings& s);
// kp_settings_text in UTF-8.
std::string format_kp_settings(const KpSettings& s);
