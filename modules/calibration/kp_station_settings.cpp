#include "modules/calibration/kp_station_settings.h"

#include <cwctype>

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

void ReadKpComSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpComSettings& s) {
    get_kp_value(map, compose_kp_key(prefix, L"com"), s.com);
    get_kp_value(map, compose_kp_key(prefix, L"normalCommand"), s.normalCommand);
    get_kp_value(map, compose_kp_key(prefix, L"low"), s.low);
    get_kp_value(map, compose_kp_key(prefix, L"lowCoef"), s.lowCoef);
    get_kp_value(map, compose_kp_key(prefix, L"lowCommand"), s.lowCommand);
    get_kp_value(map, compose_kp_key(prefix, L"high"), s.high);
    get_kp_value(map, compose_kp_key(prefix, L"highCoef"), s.highCoef);
    get_kp_value(map, compose_kp_key(prefix, L"highCommand"), s.highCommand);
}

void ReadKpSignalLimits(const KpKeyValueMap& map, const std::wstring& prefix, KpSignalLimits& s) {
    get_kp_value(map, compose_kp_key(prefix, L"type"), s.type);
    get_kp_value(map, compose_kp_key(prefix, L"unit"), s.unit);
    get_kp_value(map, compose_kp_key(prefix, L"minAmpl"), s.minAmpl);
    get_kp_value(map, compose_kp_key(prefix, L"minFreq"), s.minFreq);
    get_kp_value(map, compose_kp_key(prefix, L"maxAmpl"), s.maxAmpl);
    get_kp_value(map, compose_kp_key(prefix, L"maxFreq"), s.maxFreq);
    get_kp_value(map, compose_kp_key(prefix, L"initAmpl"), s.initAmpl);
    get_kp_value(map, compose_kp_key(prefix, L"initFreq"), s.initFreq);
    get_kp_value(map, compose_kp_key(prefix, L"finishAmpl"), s.finishAmpl);
    get_kp_value(map, compose_kp_key(prefix, L"finishFreq"), s.finishFreq);
    get_kp_value(map, compose_kp_key(prefix, L"initAmplMinExceeded"), s.initAmplMinExceeded);
    get_kp_value(map, compose_kp_key(prefix, L"initAmplMaxExceeded"), s.initAmplMaxExceeded);
    get_kp_flag(map, compose_kp_key(prefix, L"confirmTurnOn"), s.confirmTurnOn);
    get_kp_flag(map, compose_kp_key(prefix, L"confirmValue"), s.confirmValue);
}

void ReadKpAlarmSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpAlarmSettings& s) {
    get_kp_value(map, compose_kp_key(prefix, L"type"), s.type);
    get_kp_value(map, compose_kp_key(prefix, L"alarmEntry"), s.alarmEntry);
    get_kp_value(map, compose_kp_key(prefix, L"alarmError"), s.alarmError);
    get_kp_value(map, compose_kp_key(prefix, L"alarmFinished"), s.alarmFinished);
}

void ReadKpDelay(const KpKeyValueMap& map, const std::wstring& prefix, std::int32_t& delay) {
    get_kp_value(map, compose_kp_key(prefix, L"delay"), delay);
}

void ReadKpSignalSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpSignalSettings& s) {
    get_kp_value(map, compose_kp_key(prefix, L"ampl"), s.ampl);
    get_kp_value(map, compose_kp_key(prefix, L"freq"), s.freq);
    get_kp_value(map, compose_kp_key(prefix, L"unit"), s.unit);
    get_kp_value(map, compose_kp_key(prefix, L"tolerance"), s.tolerance);
    get_kp_value(map, compose_kp_key(prefix, L"maxIterations"), s.maxIterations);
    get_kp_value(map, compose_kp_key(prefix, L"coef"), s.coef);
    get_kp_value(map, compose_kp_key(prefix, L"maxDvt"), s.maxDvt);
}

void ReadKpScreenSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpScreenSettings& s) {
    get_kp_value(map, compose_kp_key(prefix, L"screen"), s.screen);
    get_kp_value(map, compose_kp_key(prefix, L"type"), s.type);
    get_kp_value(map, compose_kp_key(prefix, L"measCnt"), s.measCnt);
    get_kp_value(map, compose_kp_key(prefix, L"calib"), s.calib);
}

void WriteKpComSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep, const KpComSettings& s) {
    put_kp_value(lines, compose_kp_key(prefix, L"com"), sep, s.com);
    put_kp_value(lines, compose_kp_key(prefix, L"normalCommand"), sep, s.normalCommand);
    put_kp_value(lines, compose_kp_key(prefix, L"low"), sep, s.low);
    put_kp_value(lines, compose_kp_key(prefix, L"lowCoef"), sep, s.lowCoef);
    put_kp_value(lines, compose_kp_key(prefix, L"lowCommand"), sep, s.lowCommand);
    put_kp_value(lines, compose_kp_key(prefix, L"high"), sep, s.high);
    put_kp_value(lines, compose_kp_key(prefix, L"highCoef"), sep, s.highCoef);
    put_kp_value(lines, compose_kp_key(prefix, L"highCommand"), sep, s.highCommand);
}

void WriteKpSignalLimits(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                         const KpSignalLimits& s) {
    put_kp_value(lines, compose_kp_key(prefix, L"type"), sep, s.type);
    put_kp_value(lines, compose_kp_key(prefix, L"unit"), sep, s.unit);
    put_kp_value(lines, compose_kp_key(prefix, L"minAmpl"), sep, s.minAmpl);
    put_kp_value(lines, compose_kp_key(prefix, L"minFreq"), sep, s.minFreq);
    put_kp_value(lines, compose_kp_key(prefix, L"maxAmpl"), sep, s.maxAmpl);
    put_kp_value(lines, compose_kp_key(prefix, L"maxFreq"), sep, s.maxFreq);
    put_kp_value(lines, compose_kp_key(prefix, L"initAmpl"), sep, s.initAmpl);
    put_kp_value(lines, compose_kp_key(prefix, L"initFreq"), sep, s.initFreq);
    put_kp_value(lines, compose_kp_key(prefix, L"finishAmpl"), sep, s.finishAmpl);
    put_kp_value(lines, compose_kp_key(prefix, L"finishFreq"), sep, s.finishFreq);
    put_kp_value(lines, compose_kp_key(prefix, L"initAmplMinExceeded"), sep, s.initAmplMinExceeded);
    put_kp_value(lines, compose_kp_key(prefix, L"initAmplMaxExceeded"), sep, s.initAmplMaxExceeded);
    put_kp_flag(lines, compose_kp_key(prefix, L"confirmTurnOn"), sep, s.confirmTurnOn);
    put_kp_flag(lines, compose_kp_key(prefix, L"confirmValue"), sep, s.confirmValue);
}

void WriteKpAlarmSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                          const KpAlarmSettings& s) {
    put_kp_value(lines, compose_kp_key(prefix, L"type"), sep, s.type);
    put_kp_value(lines, compose_kp_key(prefix, L"alarmEntry"), sep, s.alarmEntry);
    put_kp_value(lines, compose_kp_key(prefix, L"alarmError"), sep, s.alarmError);
    put_kp_value(lines, compose_kp_key(prefix, L"alarmFinished"), sep, s.alarmFinished);
}

void WriteKpDelay(KpLines& lines, const std::wstring& prefix, const std::wstring& sep, std::int32_t delay) {
    put_kp_value(lines, compose_kp_key(prefix, L"delay"), sep, delay);
}

void WriteKpSignalSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                           const KpSignalSettings& s) {
    put_kp_value(lines, compose_kp_key(prefix, L"ampl"), sep, s.ampl);
    put_kp_value(lines, compose_kp_key(prefix, L"freq"), sep, s.freq);
    put_kp_value(lines, compose_kp_key(prefix, L"unit"), sep, s.unit);
    put_kp_value(lines, compose_kp_key(prefix, L"tolerance"), sep, s.tolerance);
    put_kp_value(lines, compose_kp_key(prefix, L"maxIterations"), sep, s.maxIterations);
    put_kp_value(lines, compose_kp_key(prefix, L"coef"), sep, s.coef);
    put_kp_value(lines, compose_kp_key(prefix, L"maxDvt"), sep, s.maxDvt);
}

void WriteKpScreenSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                           const KpScreenSettings& s) {
    put_kp_value(lines, compose_kp_key(prefix, L"screen"), sep, s.screen);
    put_kp_value(lines, compose_kp_key(prefix, L"type"), sep, s.type);
    put_kp_value(lines, compose_kp_key(prefix, L"measCnt"), sep, s.measCnt);
    put_kp_value(lines, compose_kp_key(prefix, L"calib"), sep, s.calib);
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
