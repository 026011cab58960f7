#include "platform/format/numeric_text.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cwchar>
#include <sstream>
#include <string>

#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/text_choice.h"
#include "platform/localisation/text_sections.h"
#include "platform/localisation/translatable_texts.h"

using formatting::returning;

namespace {

const CString& undef_text() { return k2210::meas_dlg_texts().undef; }

void print_int(CString& target, long long value) { target.Format(L"%d", value); }

template <class T>
bool null_into(CString& target, const T* p) {
    if (p != nullptr) return false;
    target = kNullObjectText;
    return true;
}

// "%.3f" with trailing "0", "." and "," stripped, in that order.
void trimmed_3(CString& target, double x) {
    target.Format(L"%.3f", x);
    target.TrimRight(L'0');
    target.TrimRight(L'.');
    target.TrimRight(L',');
}

// A decimal number at the start of the text in the C locale; 0 when there is none.
double leading_number(const wchar_t* text) {
    if (text == nullptr) return 0.0;
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0.0;
    if (!(in >> v)) return 0.0;
    return v;
}

// The unsigned 16-bit reader of the dialog rows: a wide stream that throws on failure.
std::uint16_t parse_uint16_text(const std::wstring& text) {
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    in.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    std::uint16_t v = 0;
    in >> v;
    return v;
}

}  // namespace

// --- integers

void format_int_into(CString& target, int value) { print_int(target, value); }
CString format_int(int value) { return returning(format_int_into, value); }

void format_int_ptr_into(CString& target, const int* value) {
    if (!null_into(target, value)) print_int(target, *value);
}
CString format_int_ptr(const int* value) { return returning(format_int_ptr_into, value); }

void format_uint16_into(CString& target, const std::uint16_t* value) {
    if (!null_into(target, value)) print_int(target, *value);
}
CString format_uint16(const std::uint16_t* value) { return returning(format_uint16_into, value); }

void format_count_or_undef_into(CString& target, int value) {
    if (value > 0) print_int(target, value);
    else target = undef_text();
}
CString format_count_or_undef(int value) { return returning(format_count_or_undef_into, value); }

CString format_int_or_undef(int value) { return format_int_or_undef(&value); }
void format_int_or_undef_into(CString& target, const int* value) {
    if (null_into(target, value)) return;
    if (*value != 0) print_int(target, *value);
    else target = undef_text();
}
CString format_int_or_undef(const int* value) { return returning(format_int_or_undef_into, value); }

void format_uint16_or_undef_into(CString& target, const std::uint16_t* value) {
    if (null_into(target, value)) return;
    if (*value != 0) print_int(target, *value);
    else target = undef_text();
}
CString format_uint16_or_undef(const std::uint16_t* value) { return returning(format_uint16_or_undef_into, value); }

void format_serial_number_into(CString& target, int value) {
    if (value != 0) print_int(target, value);
    else target = k2210::sensor_dlg_texts().undefinedsn;
}
CString format_serial_number(int value) {
    CString s;
    format_serial_number_into(s, value);
    return s;
}
void format_serial_number_into(CString& target, const int* value) {
    if (!null_into(target, value)) format_serial_number_into(target, *value);
}
CString format_serial_number(const int* value) {
    CString s;
    format_serial_number_into(s, value);
    return s;
}

void format_minutes_or_auto_into(CString& target, const int* value) {
    if (null_into(target, value)) return;
    if (*value != 0) print_int(target, *value);
    else target = k2210::runup_globals_texts().TrendLengthMinutesAuto;
}
CString format_minutes_or_auto(const int* value) { return returning(format_minutes_or_auto_into, value); }

void format_doubled_into(CString& target, const std::uint16_t* value) {
    if (!null_into(target, value)) print_int(target, 2 * static_cast<int>(*value));
}
CString format_doubled(const std::uint16_t* value) { return returning(format_doubled_into, value); }

void format_multiple_of_5_into(CString& target, const float* value) {
    if (null_into(target, value)) return;
    const double t = std::trunc(static_cast<double>(*value));
    // NaN fails both tests; values no int holds have no multiple to show.
    if (!(t >= static_cast<double>(INT_MIN) && t <= static_cast<double>(INT_MAX))) {
        target = kNoValueText;
        return;
    }
    print_int(target, static_cast<int>(t) / 5 * 5);
}
CString format_multiple_of_5(const float* value) { return returning(format_multiple_of_5_into, value); }

void format_percent_into(CString& target, const std::uint8_t* value) {
    if (!null_into(target, value)) target.Format(L"%d%%", *value);
}
CString format_percent(const std::uint8_t* value) { return returning(format_percent_into, value); }

void format_seconds_into(CString& target, int seconds) { target.Format(L"%d s", seconds); }
CString format_seconds(int seconds) { return returning(format_seconds_into, seconds); }

void format_order_into(CString& target, int order) {
    if (order != 0) print_int(target, order);
    else target = L"1/2";
}
CString format_order(int order) { return returning(format_order_into, order); }

void format_orders_range_into(CString& target, const k2210::OrdersParam* orders) {
    if (null_into(target, orders)) return;
    if (orders->halfOrder != 0) target.Format(L"1/2, 1-%d", orders->highestOrder);
    else target.Format(L"1-%d", orders->highestOrder);
}
CString format_orders_range(const k2210::OrdersParam* orders) { return returning(format_orders_range_into, orders); }

void format_speed_input_number_into(CString& target, const std::uint8_t* input, int width) {
    if (!null_into(target, input)) target.Format(L"%0*d", width, format_settings::modul_offset() + *input + 1);
}
CString format_speed_input_number(const std::uint8_t* input, int width) {
    return returning(format_speed_input_number_into, input, width);
}

// --- significant digits

CString format_value_5(float value) { return format_value_5(&value); }

void format_double_5_into(CString& target, const double* value) {
    if (!null_into(target, value)) format_value_into(target, *value, 5, true, true, true, false);
}
CString format_double_5(const double* value) { return returning(format_double_5_into, value); }

void format_value_3_into(CString& target, const double* value) {
    if (!null_into(target, value)) format_value_into(target, *value, 3, true, true, true, false);
}
CString format_value_3(const double* value) { return returning(format_value_3_into, value); }

void format_value_6_fixed_into(CString& target, const float* value) {
    if (!null_into(target, value)) format_value_into(target, *value, 6, true, false, false, false);
}
CString format_value_6_fixed(const float* value) { return returning(format_value_6_fixed_into, value); }

void format_graph_value_into(CString& target, double value, bool sign) {
    format_value_into(target, value, format_settings::precision_graph(), true, format_settings::small_num_visible(), true, sign);
}
CString format_graph_value(double value, bool sign) { return returning(format_graph_value_into, value, sign); }

void format_graph_value_full_into(CString& target, double value) {
    format_value_into(target, value, format_settings::precision_graph(), false, true, true, false);
}
CString format_graph_value_full(double value) { return returning(format_graph_value_full_into, value); }

void format_graph_value_untrimmed_into(CString& target, double value) {
    format_value_into(target, value, format_settings::precision_graph(), false, format_settings::small_num_visible(), false, false);
}
CString format_graph_value_untrimmed(double value) { return returning(format_graph_value_untrimmed_into, value); }

void format_status_value_compact_into(CString& target, double value) {
    format_value_into(target, value, format_settings::precision_status(), true, true, true, false);
}

void format_param_value_into(CString& target, const float* value) {
    if (!null_into(target, value)) format_value_into(target, *value, format_settings::precision_params(), true, true, true, false);
}
CString format_param_value(const float* value) { return returning(format_param_value_into, value); }

void format_param_value_fixed_into(CString& target, const double* value) {
    if (!null_into(target, value)) format_value_into(target, *value, format_settings::precision_params(), true, false, false, false);
}
CString format_param_value_fixed(const double* value) { return returning(format_param_value_fixed_into, value); }

void format_record_minutes_into(CString& target, const float* value) {
    if (value != nullptr && *value == 0.0f) target = k2210::record_dlg_texts().RequiredTimeManuallyStopped;
    else format_param_value_into(target, value);
}
CString format_record_minutes(const float* value) { return returning(format_record_minutes_into, value); }

// --- fixed forms

void format_fixed_2_into(CString& target, double value) {
    if (value >= static_cast<double>(FLT_MAX)) target = kNoValueText;
    else target.Format(L"%.2f", value);
}
CString format_fixed_2(double value) { return returning(format_fixed_2_into, value); }

CString format_positive_decimals(double value, int decimals) {
    CString s;
    if (value <= 0.0) s = kNoValueText;
    else s.Format(L"%.*f", decimals, value);
    return s;
}

void format_balance_grade_into(CString& target, const double* value) {
    if (null_into(target, value)) return;
    if (!(*value >= DBL_MIN) || is_no_value(*value)) {
        target = kNoValueText;
        return;
    }
    target.Format(L"G %.1f", *value);
    target.TrimRight(L'0');
    target.TrimRight(L'.');
}
CString format_balance_grade(const double* value) { return returning(format_balance_grade_into, value); }

// --- speeds and frequencies

void format_speed_in_unit_into(CString& target, double hertz, int digits, bool trim) {
    format_value_into(target, hertz * format_settings::speed_factor(), digits, trim, true, true, false);
}
CString format_speed_in_unit(double hertz, int digits, bool trim) {
    return returning(format_speed_in_unit_into, hertz, digits, trim);
}

void format_speed_param_into(CString& target, const float* hertz) {
    if (!null_into(target, hertz))
        format_value_into(target, *hertz * format_settings::speed_factor(), format_settings::precision_params(), false, true, true, false);
}
CString format_speed_param(const float* hertz) { return returning(format_speed_param_into, hertz); }

void format_speed_value_into(CString& target, const float* hertz) {
    if (null_into(target, hertz)) return;
    const double factor = format_settings::speed_factor();
    if (factor == 1.0) target.Format(L"%.2f", static_cast<double>(*hertz));
    else target.Format(L"%.0f", *hertz * factor);
}
CString format_speed_value(const float* hertz) { return returning(format_speed_value_into, hertz); }

CString format_positive_speed_value(const float* hertz) {
    if (hertz != nullptr && *hertz <= 0.0f) return kNoValueText;
    return format_speed_value(hertz);
}

void format_frequency_or_speed_into(CString& target, const double* hertz) {
    if (null_into(target, hertz)) return;
    if (*hertz != 0.0) format_value_into(target, *hertz * format_settings::frequency_factor(), 3, true, true, true, false);
    else target = formatting::lower_case(k2210::common_texts().Speed);
}
CString format_frequency_or_speed(const double* hertz) { return returning(format_frequency_or_speed_into, hertz); }

void format_power_line_frequency_into(CString& target, double factor, const double* hertz) {
    if (null_into(target, hertz)) return;
    if (*hertz <= 0.0) target = k2210::global_dlg_texts().PowerFrequencyUndef;
    else trimmed_3(target, *hertz * factor);
}
CString format_power_line_frequency(double factor, const double* hertz) {
    return returning(format_power_line_frequency_into, factor, hertz);
}
void format_power_line_frequency_in_unit_into(CString& target, const double* hertz) {
    format_power_line_frequency_into(target, format_settings::frequency_factor(), hertz);
}
CString format_power_line_frequency_in_unit(const double* hertz) {
    return returning(format_power_line_frequency_in_unit_into, hertz);
}

CString format_power_line_frequency_caption(const wchar_t* unit) {
    CString s;
    s.Format(L"%s[%s]", k2210::global_dlg_texts().PowerFrequency, unit != nullptr ? unit : L"");
    return s;
}
CString format_power_line_frequency_caption() {
    return format_power_line_frequency_caption(format_settings::frequency_symbol().GetString());
}

// --- readers

double parse_frequency(const wchar_t* text) { return leading_number(text) / format_settings::frequency_factor(); }
double parse_speed(const wchar_t* text) { return leading_number(text) / format_settings::speed_factor(); }

float parse_float(const wchar_t* text) {
    float v = 0.0f;
    if (text == nullptr || std::swscanf(text, L"%f", &v) != 1) return 0.0f;
    return v;
}

int parse_int_callback(const CString& text) { return parse_uint16_text(text.str()); }
int parse_halved(const CString& text) { return (parse_uint16_text(text.str()) & 0xFFFF) / 2; }

// --- angles

void format_phase_into(CString& target, double degrees) {
    if (degrees >= DBL_MAX || degrees == static_cast<double>(FLT_MAX)) {
        target = kNoValueText;
        return;
    }
    // One shift only: the angle is expected within one turn of the range.
    if (format_settings::phase_range() == 1) {
        if (degrees < 0.0) degrees += 360.0;
    } else if (degrees > 180.0) {
        degrees -= 360.0;
    }
    target.Format(L"%+.1f", degrees);
}
CString format_phase(double degrees) { return returning(format_phase_into, degrees); }

void format_angle_1_into(CString& target, double degrees) {
    if (degrees < -360.0 || degrees > 360.0) target = kNoValueText;
    else target.Format(L"%.1f", degrees);
}
CString format_angle_1(double degrees) { return returning(format_angle_1_into, degrees); }

void format_phase_range_into(CString& target, const int* setting) {
    formatting::choose_text_into(target, setting, {{0, L"-180\u00B0;180\u00B0"}, {1, L"0\u00B0;360\u00B0"}});
}
CString format_phase_range(const int* setting) { return returning(format_phase_range_into, setting); }

// --- stored texts

k2210::CodePageString to_utf8_std_string(const CString& text) {
    k2210::CodePageString out;
    to_utf8_std_string(text, out);
    return out;
}
bool to_utf8_std_string(const CString& text, k2210::CodePageString& out) {
    return k2210::to_code_page_string(text.GetString(), k2210::kCodePageUtf8, out);
}

void format_code_page_string_into(CString& target, const k2210::CodePageString* text) {
    if (null_into(target, text)) return;
    target = k2210::from_codepage(text->text.c_str(), static_cast<UINT>(text->codePage));
}
CString format_code_page_string(const k2210::CodePageString* text) {
    return returning(format_code_page_string_into, text);
}
