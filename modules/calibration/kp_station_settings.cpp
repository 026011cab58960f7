#include "modules/calibration/kp_station_settings.h"

#include <cwctype>

#include "modules/calibration/kp_settings_fields.h"

namespace {

const wchar_t* const kAlarmTexts[] = {L"qm7", L"sensor", L"manual", L"pulsor", L"???"};

const std::wstring& section_text(const KpKeyValueMap& groups, const wchar_t* word) {
    static const std::wstring kNone;
    const auto it = groups.find(word);
    return it == groups.end() ? kNone : it->second;
}

}  // namespace

void parse_kp_value(const std::wstring& text, KpAlarmType& field) {
    std::size_t begin = 0;
    while (begin < text.size() && std::iswspace(static_cast<wint_t>(text[begin]))) ++begin;
    std::size_t end = begin;
    while (end < text.size() && !std::iswspace(static_cast<wint_t>(text[end]))) ++end;
    const std::wstring word = text.substr(begin, end - begin);
    for (std::int32_t i = 0; i < KpAlarmUnknown; ++i) {
        if (word == kAlarmTexts[i]) {
            field = static_cast<KpAlarmType>(i);
            return;
        }
    }
    field = KpAlarmUnknown;
}

std::wstring kp_value_text(KpAlarmType value) {
    const auto i = static_cast<std::int32_t>(value);
    return kAlarmTexts[i >= 0 && i <= KpAlarmUnknown ? i : KpAlarmUnknown];
}

// The station records' field lists, walked like the settings' own
// (kp_settings_fields.h).
template <class V, KpRecordOf<KpComSettings> S>
void kp_fields(V& v, S& s) {
    v.value(L"com", s.com);
    v.value(L"normalCommand", s.normalCommand);
    v.value(L"low", s.low);
    v.value(L"lowCoef", s.lowCoef);
    v.value(L"lowCommand", s.lowCommand);
    v.value(L"high", s.high);
    v.value(L"highCoef", s.highCoef);
    v.value(L"highCommand", s.highCommand);
}
template <class V, KpRecordOf<KpSignalLimits> S>
void kp_fields(V& v, S& s) {
    v.value(L"type", s.type);
    v.value(L"unit", s.unit);
    v.value(L"minAmpl", s.minAmpl);
    v.value(L"minFreq", s.minFreq);
    v.value(L"maxAmpl", s.maxAmpl);
    v.value(L"maxFreq", s.maxFreq);
    v.value(L"initAmpl", s.initAmpl);
    v.value(L"initFreq", s.initFreq);
    v.value(L"finishAmpl", s.finishAmpl);
    v.value(L"finishFreq", s.finishFreq);
    v.value(L"initAmplMinExceeded", s.initAmplMinExceeded);
    v.value(L"initAmplMaxExceeded", s.initAmplMaxExceeded);
    v.flag(L"confirmTurnOn", s.confirmTurnOn);
    v.flag(L"confirmValue", s.confirmValue);
}
template <class V, KpRecordOf<KpAlarmSettings> S>
void kp_fields(V& v, S& s) {
    v.value(L"type", s.type);
    v.value(L"alarmEntry", s.alarmEntry);
    v.value(L"alarmError", s.alarmError);
    v.value(L"alarmFinished", s.alarmFinished);
}
template <class V, KpRecordOf<KpSignalSettings> S>
void kp_fields(V& v, S& s) {
    v.value(L"ampl", s.ampl);
    v.value(L"freq", s.freq);
    v.value(L"unit", s.unit);
    v.value(L"tolerance", s.tolerance);
    v.value(L"maxIterations", s.maxIterations);
    v.value(L"coef", s.coef);
    v.value(L"maxDvt", s.maxDvt);
}
template <class V, KpRecordOf<KpScreenSettings> S>
void kp_fields(V& v, S& s) {
    v.value(L"screen", s.screen);
    v.value(L"type", s.type);
    v.value(L"measCnt", s.measCnt);
    v.value(L"calib", s.calib);
}
// The options' one key.
template <class V, class D>
void kp_delay_field(V& v, D& delay) {
    v.value(L"delay", delay);
}

void ReadKpComSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpComSettings& s) {
    read_kp_fields(map, prefix, s);
}

void ReadKpSignalLimits(const KpKeyValueMap& map, const std::wstring& prefix, KpSignalLimits& s) {
    read_kp_fields(map, prefix, s);
}

void ReadKpAlarmSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpAlarmSettings& s) {
    read_kp_fields(map, prefix, s);
}

void ReadKpDelay(const KpKeyValueMap& map, const std::wstring& prefix, std::int32_t& delay) {
    KpFieldReader reader{map, prefix};
    kp_delay_field(reader, delay);
}

void ReadKpSignalSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpSignalSettings& s) {
    read_kp_fields(map, prefix, s);
}

void ReadKpScreenSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpScreenSettings& s) {
    read_kp_fields(map, prefix, s);
}

void WriteKpComSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep, const KpComSettings& s) {
    write_kp_fields(lines, prefix, sep, s);
}

void WriteKpSignalLimits(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                         const KpSignalLimits& s) {
    write_kp_fields(lines, prefix, sep, s);
}

void WriteKpAlarmSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                          const KpAlarmSettings& s) {
    write_kp_fields(lines, prefix, sep, s);
}

void WriteKpDelay(KpLines& lines, const std::wstring& prefix, const std::wstring& sep, std::int32_t delay) {
    KpFieldWriter writer{lines, prefix, sep};
    kp_delay_field(writer, delay);
}

void WriteKpSignalSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                           const KpSignalSettings& s) {
    write_kp_fields(lines, prefix, sep, s);
}

void WriteKpScreenSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                           const KpScreenSettings& s) {
    write_kp_fields(lines, prefix, sep, s);
}

void ReadKpStationSettings(const std::wstring& text, KpStationSettings& s) {
    const KpKeyValueMap groups = parse_key_values(split_text(text, L";"), L":");
    const std::wstring none;
    const auto section = [&](const wchar_t* word) { return parse_key_value_text(section_text(groups, word)); };
    const KpKeyValueMap both = section(L"ethalon&device");
    ReadKpDeviceSettings(both, none, s.ethalon);
    ReadKpDeviceSettings(both, none, s.device);
    ReadKpDeviceSettings(section(L"ethalon"), none, s.ethalon);
    ReadKpDeviceSettings(section(L"device"), none, s.device);
    ReadKpScreenSettings(section(L"pulsor"), none, s.screen);
    ReadKpViewSettings(section(L"qm7"), none, s.view);
    ReadKpSignalSettings(section(L"signal"), none, s.signal);
    ReadKpOutputSettings(section(L"output"), none, s.output);
    ReadKpDelay(section(L"options"), none, s.delay);
}

void read_kp_port_text(const std::wstring& text, KpPortText& port) {
    const std::vector<std::wstring> pieces = split_text(text, L";");
    if (!pieces.empty()) port.description = CString(pieces[0]);
    if (pieces.size() > 1) parse_kp_value(pieces[1], port.baud);
}
