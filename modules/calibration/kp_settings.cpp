#include "modules/calibration/kp_settings.h"

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <limits>
#include <locale.h>
#include <locale>
#include <sstream>

#include "core/text/text_conversions.h"
#include "host/codepage.h"
#include "modules/calibration/kp_settings_fields.h"

// ---------------------------------------------------------------- stamps

std::uint32_t next_kp_stamp() {
    static std::atomic<std::uint32_t> counter{0};
    for (;;) {
        const std::uint32_t v = ++counter;
        if (v != 0) return v;  // 0 is the stamp of a record never changed
    }
}

// ---------------------------------------------------------------- records

bool operator==(const KpBoardSettings& a, const KpBoardSettings& b) {
    return a.fsc == b.fsc && a.channel == b.channel && a.icp == b.icp && a.turnOffHipass == b.turnOffHipass;
}

bool operator==(const KpFilterSettings& a, const KpFilterSettings& b) {
    return a.useDcCanceler == b.useDcCanceler && a.useFir == b.useFir && a.hp == b.hp && a.lp == b.lp &&
           a.useEnvelope == b.useEnvelope;
}

bool copy_if_changed(const KpSettings& from, KpSettings& to) {
    if (from.stamp == to.stamp) return false;
    to = from;
    return true;
}

bool copy_if_changed(const KpResult& from, KpResult& to) {
    if (from.stamp == to.stamp) return false;
    to = from;
    return true;
}

const char* const kKpDefaultPortDescriptor = "USB Serial Converter";

void KpPortSettings::SetDefaults() {
    descriptor = kKpDefaultPortDescriptor;
    baud = kKpDefaultBaud;
}

// ---------------------------------------------------------------- maps and texts

const wchar_t* const kKpSectionConnection = L"[connection]";
const wchar_t* const kKpSectionDevice = L"[device]";
const wchar_t* const kKpSectionOutput = L"[output]";
const wchar_t* const kKpSectionQm7 = L"[qm7]";
const wchar_t* const kKpValueSeparator = L"=";
const wchar_t* const kKpItemSeparator = L",";
const wchar_t* const kKpWordSeparator = L".";

namespace {

// Rank of a code point in UTF-16 code-unit order: characters beyond the basic
// plane are written with surrogates (0xD800..), which sort below 0xE000..0xFFFF.
std::uint32_t utf16_rank(wchar_t c) {
    const auto u = static_cast<std::uint32_t>(c);
    if (u >= 0xE000 && u <= 0xFFFF) return u + 0x200000;
    return u;
}

bool is_blank(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

std::size_t skip_blanks(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    return i;
}

bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Optional sign, then decimal digits; saturates at the 64-bit limits (the
// callers clamp further). False when no digit follows.
bool read_signed(const std::wstring& text, std::size_t i, std::int64_t& out) {
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    if (i >= text.size() || !is_digit(text[i])) return false;
    constexpr std::int64_t kCap = std::int64_t{1} << 40;  // far beyond every 32-bit field
    std::int64_t v = 0;
    for (; i < text.size() && is_digit(text[i]); ++i)
        if (v < kCap) v = v * 10 + (text[i] - L'0');
    out = negative ? -v : v;
    return true;
}

bool read_unsigned(const std::wstring& text, std::size_t i, std::uint32_t& out) {
    if (i >= text.size() || !is_digit(text[i])) return false;
    std::uint64_t v = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        v = v * 10 + static_cast<std::uint64_t>(text[i] - L'0');
        if (v > std::numeric_limits<std::uint32_t>::max()) v = std::numeric_limits<std::uint32_t>::max();
    }
    out = static_cast<std::uint32_t>(v);
    return true;
}

locale_t c_locale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

}  // namespace

bool KpKeyLess::operator()(const std::wstring& a, const std::wstring& b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t x = utf16_rank(a[i]);
        const std::uint32_t y = utf16_rank(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::vector<std::wstring> split_text(const std::wstring& text, const std::wstring& separators) {
    std::vector<std::wstring> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(separators, start);
        const std::size_t stop = end == std::wstring::npos ? text.size() : end;
        if (stop > start) pieces.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return pieces;
}

std::pair<std::wstring, std::wstring> split_key_value(const std::wstring& item, const std::wstring& separators) {
    std::vector<std::wstring> pieces = split_text(item, separators);
    std::pair<std::wstring, std::wstring> kv;
    if (!pieces.empty()) kv.first = std::move(pieces[0]);
    if (pieces.size() > 1) kv.second = std::move(pieces[1]);
    return kv;
}

KpKeyValueMap parse_key_values(const std::vector<std::wstring>& items, const std::wstring& separators) {
    KpKeyValueMap map;
    for (const auto& item : items) {
        auto kv = split_key_value(item, separators);
        map[std::move(kv.first)] = std::move(kv.second);
    }
    return map;
}

KpKeyValueMap parse_key_value_lines(const std::vector<std::wstring>& lines) {
    return parse_key_values(lines, kKpValueSeparator);
}

KpKeyValueMap parse_key_value_text(const std::wstring& text) {
    return parse_key_values(split_text(text, kKpItemSeparator), kKpValueSeparator);
}

bool is_section_header(const std::wstring& line) {
    return line.size() >= 3 && line.front() == L'[' && line.back() == L']';
}

KpSectionMap split_sections(const std::vector<std::wstring>& lines) {
    KpSectionMap sections;
    std::wstring current;
    for (const auto& line : lines) {
        if (is_section_header(line))
            current = line;
        else
            sections[current].push_back(line);
    }
    return sections;
}

std::wstring join_texts(const std::vector<std::wstring>& texts, const std::wstring& separator) {
    std::wstring out;
    for (const auto& t : texts) {
        out += t;
        out += separator;
    }
    return out;
}

std::wstring strip_comment(const std::wstring& line) {
    const std::size_t hash = line.find(L'#');
    if (hash == std::wstring::npos) return line;
    std::size_t begin = 0;
    std::size_t end = hash;
    while (begin < end && is_blank(line[begin])) ++begin;
    while (end > begin && is_blank(line[end - 1])) --end;
    return line.substr(begin, end - begin);
}

void strip_comments(std::vector<std::wstring>& lines) {
    for (auto& line : lines) line = strip_comment(line);
}

std::wstring compose_kp_key(const std::wstring& prefix, const wchar_t* word) {
    if (prefix.empty()) return word;
    return prefix + kKpWordSeparator + word;
}

// ---------------------------------------------------------------- values

void parse_kp_value(const std::wstring& text, std::int32_t& field) {
    const std::size_t i = skip_blanks(text);
    if (i == text.size()) return;
    std::int64_t v = 0;
    if (!read_signed(text, i, v)) {
        field = 0;
        return;
    }
    if (v > std::numeric_limits<std::int32_t>::max()) v = std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) v = std::numeric_limits<std::int32_t>::min();
    field = static_cast<std::int32_t>(v);
}

void parse_kp_value(const std::wstring& text, std::uint32_t& field) {
    const std::size_t i = skip_blanks(text);
    if (i == text.size()) return;
    std::uint32_t v = 0;
    field = read_unsigned(text, i, v) ? v : 0;
}

void parse_kp_value(const std::wstring& text, double& field) {
    std::size_t i = skip_blanks(text);
    if (i == text.size()) return;
    // The decimal number at the front: sign, digits, fraction, exponent. Words
    // such as "inf" or "nan" and hexadecimal forms are no decimal numbers.
    std::string number;
    if (text[i] == L'+' || text[i] == L'-') number.push_back(static_cast<char>(text[i++]));
    std::size_t digits = 0;
    for (; i < text.size() && is_digit(text[i]); ++i, ++digits) number.push_back(static_cast<char>(text[i]));
    if (i < text.size() && text[i] == L'.') {
        number.push_back('.');
        for (++i; i < text.size() && is_digit(text[i]); ++i, ++digits) number.push_back(static_cast<char>(text[i]));
    }
    if (digits == 0) {
        field = 0.0;
        return;
    }
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        std::size_t k = i + 1;
        std::string exponent = "e";
        if (k < text.size() && (text[k] == L'+' || text[k] == L'-')) exponent.push_back(static_cast<char>(text[k++]));
        if (k < text.size() && is_digit(text[k])) {
            for (; k < text.size() && is_digit(text[k]); ++k) exponent.push_back(static_cast<char>(text[k]));
            number += exponent;
        }
    }
    field = strtod_l(number.c_str(), nullptr, c_locale());
}

void parse_kp_value(const std::wstring& text, CString& field) { field = CString(text); }

void parse_kp_value(const std::wstring& text, std::string& field) {
    CStringA narrow;
    k2210::calib_text::text_to_ansi(CString(text), narrow);
    field = narrow.str();
}

// Not calib_text::text_to_uchar: a blank value keeps the field, and a sign
// is no number here (the stream reading would take "-1" as 255).
void parse_kp_byte(const std::wstring& text, std::uint8_t& field) {
    std::uint32_t v = field;
    const std::size_t i = skip_blanks(text);
    if (i == text.size()) return;
    parse_kp_value(text, v);
    field = static_cast<std::uint8_t>(v & 0xFF);
}

void parse_kp_flag(const std::wstring& text, std::uint8_t& field) {
    const std::size_t i = skip_blanks(text);
    if (i == text.size()) return;
    std::int64_t v = 0;
    if (!read_signed(text, i, v)) v = 0;
    field = v != 0 ? 1 : 0;
}

std::wstring kp_value_text(std::int32_t value) { return std::to_wstring(value); }

std::wstring kp_value_text(std::uint32_t value) { return std::to_wstring(value); }

std::wstring kp_value_text(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;  // general form, 6 significant digits: "%g"
    const std::string s = out.str();
    return std::wstring(s.begin(), s.end());
}

std::wstring kp_value_text(const CString& value) { return value.str(); }

std::wstring kp_value_text(const std::string& value) {
    CString wide;
    k2210::calib_text::ansi_to_text(wide, CStringA(value));
    return wide.str();
}

std::wstring kp_byte_text(std::uint8_t value) {
    CString text;
    k2210::calib_text::uchar_to_text(text, value);
    return text.str();
}

std::wstring kp_flag_text(std::uint8_t value) { return value != 0 ? L"1" : L"0"; }

void get_kp_byte(const KpKeyValueMap& map, const std::wstring& key, std::uint8_t& field) {
    const auto it = map.find(key);
    if (it != map.end()) parse_kp_byte(it->second, field);
}

void get_kp_flag(const KpKeyValueMap& map, const std::wstring& key, std::uint8_t& field) {
    const auto it = map.find(key);
    if (it != map.end()) parse_kp_flag(it->second, field);
}

void put_kp_byte(KpLines& lines, const std::wstring& key, const std::wstring& separator, std::uint8_t field) {
    lines.push_back(key + separator + kp_byte_text(field));
}

void put_kp_flag(KpLines& lines, const std::wstring& key, const std::wstring& separator, std::uint8_t field) {
    lines.push_back(key + separator + kp_flag_text(field));
}

// ---------------------------------------------------------------- readers and writers
// Each walks the record's field list (kp_settings_fields.h).

void ReadKpPortSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpPortSettings& s) {
    read_kp_fields(map, prefix, s);
}

void ReadKpSensorSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpSensorSettings& s) {
    read_kp_fields(map, prefix, s);
}

void ReadKpBoardSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpBoardSettings& s) {
    read_kp_fields(map, prefix, s);
}

void ReadKpFilterSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpFilterSettings& s) {
    read_kp_fields(map, prefix, s);
}

void ReadKpProcSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpProcSettings& s) {
    read_kp_fields(map, prefix, s);
}

void ReadKpDeviceSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpDeviceSettings& s) {
    read_kp_fields(map, prefix, s);
}

void ReadKpViewSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpViewSettings& s) {
    read_kp_fields(map, prefix, s);
}

void ReadKpOutputSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpOutputSettings& s) {
    read_kp_fields(map, prefix, s);
}

void ReadKpSettings(const KpKeyValueMap& map, const std::wstring& prefix, KpSettings& s) {
    read_kp_fields(map, prefix, s);
}

void WriteKpPortSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep, const KpPortSettings& s) {
    write_kp_fields(lines, prefix, sep, s);
}

void WriteKpSensorSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                           const KpSensorSettings& s) {
    write_kp_fields(lines, prefix, sep, s);
}

void WriteKpBoardSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                          const KpBoardSettings& s) {
    write_kp_fields(lines, prefix, sep, s);
}

void WriteKpFilterSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                           const KpFilterSettings& s) {
    write_kp_fields(lines, prefix, sep, s);
}

void WriteKpProcSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep, const KpProcSettings& s) {
    write_kp_fields(lines, prefix, sep, s);
}

void WriteKpDeviceSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                           const KpDeviceSettings& s) {
    write_kp_fields(lines, prefix, sep, s);
}

void WriteKpViewSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep, const KpViewSettings& s) {
    write_kp_fields(lines, prefix, sep, s);
}

void WriteKpOutputSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep,
                           const KpOutputSettings& s) {
    write_kp_fields(lines, prefix, sep, s);
}

void WriteKpSettings(KpLines& lines, const std::wstring& prefix, const std::wstring& sep, const KpSettings& s) {
    write_kp_fields(lines, prefix, sep, s);
}

// ---------------------------------------------------------------- the settings text

void read_kp_settings_text(const std::wstring& text, KpSettings& s) {
    ReadKpSettings(parse_key_value_text(text), std::wstring(), s);
}

void ParseKpSettings(const std::string& payload_utf8, KpSettings& s) {
    s.stamp = next_kp_stamp();
    read_kp_settings_text(k2210::utf8_to_utf16(CStringA(payload_utf8)).str(), s);
}

std::wstring kp_settings_text(const KpSettings& s) {
    KpLines items;
    WriteKpSettings(items, std::wstring(), kKpValueSeparator, s);
    return join_texts(items, kKpItemSeparator);
}

std::string format_kp_settings(const KpSettings& s) {
    return k2210::utf16_to_utf8(CString(kp_settings_text(s))).str();
}
