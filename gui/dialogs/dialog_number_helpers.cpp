#include "gui/dialogs/dialog_number_helpers.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <ios>
#include <limits>
#include <sstream>

#include "core/files/filesystem.h"
#include "core/text/text_conversions.h"
#include "core/units/unit_conversion.h"
#include "gui/framework/msg_dlg.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"

namespace dialog_numbers {

namespace {

// k2210::parse_double already refuses overflows; the check keeps every caller
// safe should the reader ever let a non-finite value through.
double read_finite(const CString& text) {
    const double value = k2210::parse_double(text);
    if (!std::isfinite(value)) throw std::ios_base::failure("ios_base::failbit set");
    return value;
}

CString significant3(double x) {
    CString t;
    round_significant_text(t, x, 3);
    return t;
}

bool convert(double& value, const UnitPair& units) {
    if (units.source == nullptr || units.target == nullptr) return true;
    return k2210::convert_value_in_place(value, units.source, units.target) && std::isfinite(value);
}

}  // namespace

void list_setting_files(std::vector<CString>& names, const CString& folder, bool skipUnderscore) {
    names.clear();
    std::vector<k2210::FindData> entries;
    if (k2210::list_dir(entries, folder.str(), L"*") != 0) entries.clear();
    for (const auto& e : entries) {
        const std::wstring& file = e.cFileName;
        if (file == L"." || file == L"..") continue;
        if (k2210::is_directory(folder.str() + L"/" + file)) continue;
        std::wstring name = file;
        const auto dot = name.find(L'.', 1);
        if (dot != std::wstring::npos) name.resize(dot);
        if (skipUnderscore && name.find(L'_') != std::wstring::npos) continue;
        names.emplace_back(name.c_str());
    }
}

bool read_typed_number(const CString& text, double& value) {
    try {
        value = read_finite(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::int32_t read_leading_int(const CString& text) {
    const std::wstring& t = text.str();
    std::size_t i = 0;
    while (i < t.size() && std::iswspace(static_cast<wint_t>(t[i]))) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == L'+' || t[i] == L'-')) negative = t[i++] == L'-';
    long long magnitude = 0;
    constexpr long long kCap = 1LL << 32;  // beyond either end of the range
    for (; i < t.size() && t[i] >= L'0' && t[i] <= L'9'; ++i)
        magnitude = std::min(kCap, magnitude * 10 + (t[i] - L'0'));
    const long long v = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

double read_number_or_zero(const CString& text) {
    double v = 0.0;
    return read_typed_number(text, v) ? v : 0.0;
}

void set_float_from_text(float* target, const CString& text) {
    if (target == nullptr) return;
    try {
        const double v = read_finite(text);
        if (std::fabs(v) > std::numeric_limits<float>::max()) return;
        *target = static_cast<float>(v);
    } catch (const std::exception&) {
    }
}

void set_float_from_text_scaled(float* target, double factor, const CString& text) {
    if (target == nullptr) return;
    try {
        const double v = read_finite(text) / factor;
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return;
        *target = static_cast<float>(v);
    } catch (const std::exception&) {
    }
}

void set_short_from_text(short* target, const std::function<short(const CString&)>& parser, const CString& text) {
    if (target == nullptr || !parser) return;
    try {
        *target = parser(text);
    } catch (...) {
    }
}

namespace {

short to_short(double v) {
    if (v < std::numeric_limits<short>::min() || v > std::numeric_limits<short>::max())
        throw std::ios_base::failure("ios_base::failbit set");
    return static_cast<short>(v);
}

}  // namespace

short parse_half_short(const CString& text) { return to_short(std::trunc(read_finite(text)) / 2.0); }

short parse_plain_short(const CString& text) { return to_short(std::trunc(read_finite(text))); }

namespace {

// A finite number of the text into `value`, or the "invalid value" box.
bool read_or_refuse(double& value, const CString& subject, const CString& text) {
    if (read_typed_number(text, value)) return true;
    show_invalid_value_box(subject, text);
    return false;
}

// A whole number (sign read) of the text into `value`, or the "invalid value" box.
bool read_whole_or_refuse(long long& value, const CString& subject, const CString& text) {
    std::wistringstream in(text.str());
    in.imbue(std::locale::classic());
    if (in >> value) return true;
    show_invalid_value_box(subject, text);
    return false;
}

// The boxes' words: "must be less than" and "greater than", or their "or equal to" forms.
enum class Words { Strict, OrEqual };

// True when the value lies in [minimum, maximum]; else the box of the crossed bound
// with its text. The bounds are checked in the caller's order (they only differ for
// a minimum above the maximum).
bool within(double value, double minimum, double maximum, const CString& subject, const CString& text,
            const CString& minimumText, const CString& maximumText, Words words, bool maximumFirst) {
    const bool above = value > maximum, below = value < minimum;
    if (above && (maximumFirst || !below)) {
        if (words == Words::Strict) show_must_be_less_box(subject, text, maximumText);
        else show_must_be_less_or_equal_box(subject, text, maximumText);
        return false;
    }
    if (below) {
        if (words == Words::Strict) show_must_be_greater_box(subject, text, minimumText);
        else show_must_be_greater_or_equal_box(subject, text, minimumText);
        return false;
    }
    return true;
}

template <class T>
CString decimal_text(T value) {
    std::wostringstream out;
    out << value;
    return CString(out.str().c_str());
}

}  // namespace

bool parse_bounded_double(double& target, const CString& caption, const CString& text, double minimum,
                          double maximum, const k2210::Unit* targetUnit, const k2210::Unit* sourceUnit,
                          std::int32_t targetDetection, std::int32_t sourceDetection) {
    double value = 0.0;
    if (!read_or_refuse(value, caption, text)) return false;
    if (targetUnit != nullptr && sourceUnit != nullptr) {
        if (!k2210::convert_value_in_place(value, sourceUnit, targetUnit, &sourceDetection, &targetDetection) ||
            !std::isfinite(value)) {
            show_invalid_value_box(caption, text);
            return false;
        }
    }
    if (!within(value, minimum, maximum, caption, text, significant3(minimum), significant3(maximum), Words::Strict,
                true))
        return false;
    target = value;
    return true;
}

CString format_uint(unsigned value) { return decimal_text(value); }

bool parse_unsigned_in_range(unsigned& target, const CString& subject, const CString& text, unsigned minimum,
                             unsigned maximum, const UnitPair& units) {
    long long whole = 0;
    if (!read_whole_or_refuse(whole, subject, text)) return false;
    double value = static_cast<double>(whole);
    if (!convert(value, units)) {
        show_invalid_value_box(subject, text);
        return false;
    }
    if (!within(value, minimum, maximum, subject, text, format_uint(minimum), format_uint(maximum), Words::Strict,
                false))
        return false;
    target = static_cast<unsigned>(value);
    return true;
}

bool parse_int_in_range(std::int32_t& target, const CString& subject, const CString& text, std::int32_t minimum,
                        std::int32_t maximum) {
    long long whole = 0;
    if (!read_whole_or_refuse(whole, subject, text)) return false;
    if (!within(static_cast<double>(whole), minimum, maximum, subject, text, decimal_text<long long>(minimum),
                decimal_text<long long>(maximum), Words::OrEqual, false))
        return false;
    target = static_cast<std::int32_t>(whole);
    return true;
}

bool parse_double_in_range(double& target, const CString& subject, const CString& text, double minimum,
                           double maximum, const UnitPair& units) {
    double value = 0.0;
    if (!read_or_refuse(value, subject, text)) return false;
    if (!convert(value, units)) {
        show_invalid_value_box(subject, text);
        return false;
    }
    if (!within(value, minimum, maximum, subject, text, significant3(minimum), significant3(maximum), Words::Strict,
                false))
        return false;
    target = value;
    return true;
}

bool parse_double_in_range(float& target, const CString& subject, const CString& text, double minimum,
                           double maximum, const UnitPair& units) {
    double value = target;
    if (!parse_double_in_range(value, subject, text, minimum, maximum, units)) return false;
    target = static_cast<float>(value);
    return true;
}

bool parse_speed_in_range(float& hertz, const CString& subject, const CString& text, double minimumHz,
                          double maximumHz) {
    double typed = 0.0;
    if (!read_or_refuse(typed, subject, text)) return false;
    const double factor = format_settings::speed_factor();
    const double value = typed / factor;
    if (!within(value, minimumHz, maximumHz, subject, text, significant3(minimumHz * factor),
                significant3(maximumHz * factor), Words::OrEqual, true))
        return false;
    hertz = static_cast<float>(value);
    return true;
}

}  // namespace dialog_numbers
