// The calibration settings' field lists: each record's keys in their written
// order, walked by one reader and one writer (kp_fields with KpFieldReader or
// KpFieldWriter), so a key is spelt once. Internal to the settings codec.
//
// Visitor calls:
//   v.value(key, x)    a number or text in its own value-text rules
//   v.byte(key, x)     an unsigned 8-bit number
//   v.flag(key, x)     a flag (0 or 1)
//   v.record(key, r)   a nested record under the key's word
#pragma once

#include <concepts>
#include <type_traits>

#include "modules/calibration/kp_settings.h"

// S is the record R, const or not (the writer walks a const record).
template <class S, class R>
concept KpRecordOf = std::same_as<std::remove_const_t<S>, R>;

template <class V, KpRecordOf<KpPortSettings> S>
void kp_fields(V& v, S& s) {
    v.value(L"descriptor", s.descriptor);
    v.value(L"baud", s.baud);
}
template <class V, KpRecordOf<KpSensorSettings> S>
void kp_fields(V& v, S& s) {
    v.value(L"file", s.file);
    v.value(L"sensitivity", s.sensitivity);
    v.value(L"unit", s.unit);
}
template <class V, KpRecordOf<KpBoardSettings> S>
void kp_fields(V& v, S& s) {
    v.value(L"fsc", s.fsc);
    v.byte(L"channel", s.channel);
    v.flag(L"icp", s.icp);
    v.flag(L"turnOffHipass", s.turnOffHipass);
}
template <class V, KpRecordOf<KpFilterSettings> S>
void kp_fields(V& v, S& s) {
    v.flag(L"useDcCanceler", s.useDcCanceler);
    v.flag(L"useFir", s.useFir);
    v.value(L"hp", s.hp);
    v.value(L"lp", s.lp);
    v.flag(L"useEnvelope", s.useEnvelope);
}
template <class V, KpRecordOf<KpProcSettings> S>
void kp_fields(V& v, S& s) {
    v.value(L"settlingLen", s.settlingLen);
    v.value(L"measLen", s.measLen);
    v.value(L"measCnt", s.measCnt);
    v.value(L"useSettlingHann", s.useSettlingHann);
    v.value(L"viewPeriods", s.viewPeriods);
}
template <class V, KpRecordOf<KpDeviceSettings> S>
void kp_fields(V& v, S& s) {
    v.record(L"sensor", s.sensor);
    v.record(L"board", s.board);
    v.record(L"filters", s.filters);
    v.record(L"proc", s.proc);
}
template <class V, KpRecordOf<KpViewSettings> S>
void kp_fields(V& v, S& s) {
    v.value(L"view", s.view);
    v.flag(L"exportCsv", s.exportCsv);
    v.value(L"csvPath", s.csvPath);
}
template <class V, KpRecordOf<KpOutputSettings> S>
void kp_fields(V& v, S& s) {
    v.value(L"value", s.value);
    v.value(L"unit", s.unit);
    v.value(L"tolerance", s.tolerance);
    v.value(L"maxDvt", s.maxDvt);
}
// The stamp is no key: it is neither read nor written.
template <class V, KpRecordOf<KpSettings> S>
void kp_fields(V& v, S& s) {
    v.record(L"meas", s.meas);
    v.record(L"qm7", s.qm7);
    v.record(L"output", s.output);
}

// What a record does once its keys are read (the sensor's file name loses
// its surrounding blanks).
template <class R>
void kp_after_read(R&) {}
inline void kp_after_read(KpSensorSettings& s) {
    s.file.Trim();
}

// Reads the keys present under the prefix; absent keys leave their fields.
struct KpFieldReader {
    const KpKeyValueMap& map;
    std::wstring prefix;

    template <class T>
    void value(const wchar_t* key, T& field) {
        get_kp_value(map, compose_kp_key(prefix, key), field);
    }
    void byte(const wchar_t* key, std::uint8_t& field) {
        get_kp_byte(map, compose_kp_key(prefix, key), field);
    }
    void flag(const wchar_t* key, std::uint8_t& field) {
        get_kp_flag(map, compose_kp_key(prefix, key), field);
    }
    template <class R>
    void record(const wchar_t* key, R& r) {
        read_kp_fields(map, compose_kp_key(prefix, key), r);
    }

    template <class R>
    static void read_kp_fields(const KpKeyValueMap& map, const std::wstring& prefix, R& r) {
        KpFieldReader reader{map, prefix};
        kp_fields(reader, r);
        kp_after_read(r);
    }
};

// Appends "key<sep>value" per field, in the list's order.
struct KpFieldWriter {
    KpLines& lines;
    std::wstring prefix;
    const std::wstring& sep;

    template <class T>
    void value(const wchar_t* key, const T& field) {
        put_kp_value(lines, compose_kp_key(prefix, key), sep, field);
    }
    void byte(const wchar_t* key, std::uint8_t field) {
        put_kp_byte(lines, compose_kp_key(prefix, key), sep, field);
    }
    void flag(const wchar_t* key, std::uint8_t field) {
        put_kp_flag(lines, compose_kp_key(prefix, key), sep, field);
    }
    template <class R>
    void record(const wchar_t* key, const R& r) {
        write_kp_fields(lines, compose_kp_key(prefix, key), sep, r);
    }

    template <class R>
    static void write_kp_fields(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                                const R& r) {
        KpFieldWriter writer{lines, prefix, sep};
        kp_fields(writer, r);
    }
};

template <class R>
void read_kp_fields(const KpKeyValueMap& map, const std::wstring& prefix, R& r) {
    KpFieldReader::read_kp_fields(map, prefix, r);
}
template <class R>
void write_kp_fields(KpLines& lines, const std::wstring& prefix, const std::wstring& sep, const R& r) {
    KpFieldWriter::write_kp_fields(lines, prefix, sep, r);
}
