#include "platform/format/value_text.h"

#include <cfloat>
#include <climits>
#include <cwchar>

#include "core/units/unit_conversion.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"
#include "platform/format/number_format.h"
#include "platform/format/text_choice.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"

using formatting::returning;

namespace {

CString compact_3(double x) { return format_value(x, 3, true, true, true, false); }

void trim_decimals(CString& target) {
    target.TrimRight(L'0');
    target.TrimRight(L'.');
}

}  // namespace

void format_length_value_into(CString& target, double x, const k2210::Unit& unit) {
    namespace u = k2210::units;
    struct Length {
        k2210::Unit unit;
        int decimals;
    };
    static const Length lengths[] = {{u::Mm, 0},          {{2, 10}, 1} /* cm */, {{2, 9}, 2} /* dm */, {u::M, 3},
                                     {u::Mil, 0},         {u::In, 1},           {{36, 4}, 2} /* ft */, {{39, 4}, 3} /* yd */};
    for (const Length& l : lengths) {
        if (unit == l.unit) {
            target.Format(L"%.*f", l.decimals, x);
            return;
        }
    }
    format_value_by_unit_into(target, x, unit);
}
CString format_length_value(double x, const k2210::Unit& unit) { return returning(format_length_value_into, x, unit); }

void format_float_1_into(CString& target, float x) {
    // A float beyond the int range has no fraction: it prints whole.
    const bool whole = !(x > -2147483648.0f && x < 2147483648.0f) || x == static_cast<float>(static_cast<int>(x));
    target.Format(whole ? L"%.0f" : L"%.1f", static_cast<double>(x));
}
CString format_float_1(float x) { return returning(format_float_1_into, x); }

void format_decimals_trimmed_into(CString& target, double x, int decimals, bool trim) {
    if (trim && decimals <= 0) decimals = 1;
    target.Format(L"%.*f", decimals, x);
    if (trim) trim_decimals(target);
}
CString format_decimals_trimmed(double x, int decimals, bool trim) {
    return returning(format_decimals_trimmed_into, x, decimals, trim);
}

void format_ratio_into(CString& target, double x) {
    target.Format(L"%.3f", x < 0 ? -x : x);
    trim_decimals(target);
    target += L"x";
}
CString format_ratio(double x) { return returning(format_ratio_into, x); }

void format_ratio_2_0_into(CString& target, double x) { target.Format(x < 1.0 ? L"%.2f" : L"%.0f", x); }
CString format_ratio_2_0(double x) { return returning(format_ratio_2_0_into, x); }
void format_fixed_3_into(CString& target, double x) { target.Format(L"%.3f", x); }
CString format_fixed_3(double x) { return returning(format_fixed_3_into, x); }
void format_fixed_6_into(CString& target, double x) { target.Format(L"%.6f", x); }
CString format_fixed_6(double x) { return returning(format_fixed_6_into, x); }

void format_letter_into(CString& target, int n) { target = CString(static_cast<wchar_t>(L'A' + n)); }
CString format_letter(int n) { return returning(format_letter_into, n); }

void format_divided_by_into(CString& target, const std::uint8_t* n, bool speed) {
    if (n == nullptr) {
        target = kNullObjectText;
        return;
    }
    const CString word = formatting::lower_case(speed ? k2210::common_texts().Speed : k2210::meas_dlg_texts().Frequency);
    // A shift beyond the width of the number has no divisor to show.
    if (*n > 60) target.Format(L"%s / ???", word);
    else target.Format(L"%s / %d", word, 4LL << *n);
}
CString format_divided_by(const std::uint8_t* n, bool speed) { return returning(format_divided_by_into, n, speed); }

void format_value_or_dash_into(CString& target, double x) {
    if (!(x >= DBL_MIN)) target = kNoValueText;
    else target = compact_3(x);
}
CString format_value_or_dash(double x) { return returning(format_value_or_dash_into, x); }

void format_speed_or_same_into(CString& target, double x) {
    if (!(x >= DBL_MIN)) target = k2210::balancer_rotor_dlg_texts().sameasbalancingspeed;
    else target = compact_3(x);
}
CString format_speed_or_same(double x) { return returning(format_speed_or_same_into, x); }

void format_value_4digits_into(CString& target, const double* x) {
    if (x == nullptr) target = kNullObjectText;
    else format_value_into(target, *x, 4, true, true, true, false);
}
CString format_value_4digits(const double* x) { return returning(format_value_4digits_into, x); }

int parse_nonnegative_int(const wchar_t* text) {
    if (text == nullptr) return 0;
    const long long v = std::wcstoll(text, nullptr, 10);
    if (v < 0) return 0;
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

void format_speed_limit_into(CString& target, float a, float b) {
    if (a == b) target = k2210::meas_dlg_texts().undef;
    else target = compact_3(a * format_settings::speed_factor());
}
CString format_speed_limit(float a, float b) { return returning(format_speed_limit_into, a, b); }

void format_sampling_freq_label_into(CString& target) {
    target.Format(L"%s [%s]", k2210::meas_dlg_texts().SamplingFreq, format_settings::frequency_symbol());
}
CString format_sampling_freq_label() { return returning(format_sampling_freq_label_into); }

void format_with_speed_unit_into(CString& target, const wchar_t* text) {
    target = text != nullptr ? text : L"";
    target += L" [";
    target += format_settings::speed_symbol();
    target += L"]";
}
CString format_with_speed_unit(const wchar_t* text) { return returning(format_with_speed_unit_into, text); }

CString choose_units_type_unit(const k2210::Unit& metric, const k2210::Unit& imperial) {
    return format_unit_name(format_settings::units_type() == 1 ? imperial : metric);
}

double convert_for_units_type(double value, const k2210::Unit& metric, const k2210::Unit& imperial) {
    if (format_settings::units_type() != 1) return value;
    double out = value;
    if (!k2210::convert_value_ex(value, out, &metric, &imperial)) return value;
    return out;
}
