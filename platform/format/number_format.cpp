#include "platform/format/number_format.h"

#include <cfloat>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/format/format_settings.h"

const wchar_t* const kNoValueText = L"-";
const wchar_t* const kNullObjectText = L"???";
const wchar_t* const kUnknownValueText = L"???";

namespace {

// printf of one double with a precision; the output is ASCII, widened as is.
std::string print_fixed(double x, int decimals, bool show_sign) {
    if (decimals < 0) decimals = 0;
    const char* pattern = show_sign ? "%+.*f" : "%.*f";
    char small[64];
    const int n = std::snprintf(small, sizeof small, pattern, decimals, x);
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), pattern, decimals, x);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

// Trailing zeros, then a trailing point; only for texts printed with decimals.
void trim_decimals(std::string& s) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
}

void assign_ascii(CString& target, const std::string& s) {
    std::wstring w(s.begin(), s.end());
    target = w;
}

int floor_div3_multiple(int e) {
    // Largest multiple of 3 not above e.
    int r = e % 3;
    if (r < 0) r += 3;
    return e - r;
}

}  // namespace

bool is_no_value(double x) {
    const double a = std::fabs(x);
    return a >= DBL_MAX || a == static_cast<double>(FLT_MAX);
}

void format_value_into(CString& target, double x, int digits, bool trim_zeros, bool small_exponent,
                       bool small_full_digits, bool show_sign) {
    if (x == 0.0) {
        assign_ascii(target, print_fixed(x, trim_zeros ? 0 : digits - 1, show_sign));
        return;
    }
    if (is_no_value(x)) {
        target = kNoValueText;
        return;
    }
    if (std::isnan(x)) {
        // No caller relies on it; printf's own text, without a cast of log10(NaN).
        assign_ascii(target, print_fixed(x, 0, show_sign));
        return;
    }
    const double a = std::fabs(x);
    const int E = static_cast<int>(std::floor(std::log10(a)));
    const int D = digits;
    auto clamp0 = [](int v) { return v < 0 ? 0 : v; };

    bool exponent = false;
    int e = 0;
    int decimals = 0;
    if (E >= 7) {
        exponent = true;
        e = E - (E % 3);
        decimals = clamp0(D - 1 - (E % 3));
    } else if (E >= 0) {
        decimals = clamp0(D - 1 - E);
    } else if (E == -1) {
        decimals = clamp0(D);
    } else if (E == -2) {
        decimals = clamp0(small_full_digits ? D + 1 : D);
    } else if (E == -3) {
        decimals = clamp0(small_full_digits ? D + 2 : D);
    } else if (!small_exponent) {
        decimals = clamp0(D);
    } else {
        exponent = true;
        e = floor_div3_multiple(E);
        decimals = clamp0(D - 1 - (E - e));
    }

    if (!exponent) {
        std::string s = print_fixed(x, decimals, show_sign);
        if (trim_zeros && decimals > 0) trim_decimals(s);
        assign_ascii(target, s);
        return;
    }
    // Below 1e-306 the power itself would be subnormal or zero (5e-324 gave "infe-324"),
    // so the division is split in two steps there.
    const double mantissa = e < -306 ? (x * 1e300) / std::pow(10.0, e + 300) : x / std::pow(10.0, e);
    std::string s = print_fixed(mantissa, decimals, show_sign);
    if (trim_zeros && decimals > 0) trim_decimals(s);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%+03d", e);
    s += tail;
    assign_ascii(target, s);
}

CString format_value(double x, int digits, bool trim_zeros, bool small_exponent, bool small_full_digits,
                     bool show_sign) {
    CString s;
    format_value_into(s, x, digits, trim_zeros, small_exponent, small_full_digits, show_sign);
    return s;
}

CString format_calculator_value(double x, int digits) {
    CString target;
    if (is_no_value(x)) return CString(kNoValueText);
    if (x == 0.0 || std::isnan(x)) {
        assign_ascii(target, print_fixed(x, 0, false));
        return target;
    }
    if (digits < 1) digits = 1;
    const double a = std::fabs(x);
    const int E = static_cast<int>(std::floor(std::log10(a)));
    if (E >= -6 && E < 9) {
        std::string s = print_fixed(x, std::max(0, digits - 1 - E), false);
        if (s.find('.') != std::string::npos) trim_decimals(s);
        assign_ascii(target, s);
        return target;
    }
    int e = floor_div3_multiple(E);
    double mantissa = e < -306 ? (x * 1e300) / std::pow(10.0, e + 300) : x / std::pow(10.0, e);
    int decimals = std::max(0, digits - 1 - (E - e));
    std::string m = print_fixed(mantissa, decimals, false);
    // Rounding may carry the mantissa to 1000: one step of three up.
    if (std::fabs(std::strtod(m.c_str(), nullptr)) >= 1000.0) {
        e += 3;
        mantissa /= 1000.0;
        decimals = std::max(0, digits - 1);
        m = print_fixed(mantissa, decimals, false);
    }
    if (m.find('.') != std::string::npos) trim_decimals(m);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%+d", e);
    assign_ascii(target, m + tail);
    return target;
}

void format_status_value_into(CString& target, double x) {
    format_value_into(target, x, format_settings::precision_status(), false, format_settings::small_num_visible(),
                      false, false);
}
CString format_status_value(double x) {
    CString s;
    format_status_value_into(s, x);
    return s;
}

void format_graph_value_compact_into(CString& target, double x) {
    format_value_into(target, x, format_settings::precision_graph(), true, true, true, false);
}
CString format_graph_value_compact(double x) {
    CString s;
    format_graph_value_compact_into(s, x);
    return s;
}

void format_value_5_into(CString& target, const float* x) {
    if (!x) {
        target = kNullObjectText;
        return;
    }
    format_value_into(target, static_cast<double>(*x), 5, true, true, true, false);
}
CString format_value_5(const float* x) {
    CString s;
    format_value_5_into(s, x);
    return s;
}

void format_decimals_2_into(CString& target, double x) {
    if (x >= DBL_MAX || x == static_cast<double>(FLT_MAX)) {
        target = kNoValueText;
        return;
    }
    assign_ascii(target, print_fixed(x, 2, false));
}
CString format_decimals_2(double x) {
    CString s;
    format_decimals_2_into(s, x);
    return s;
}

namespace {
void format_trimmed_into(CString& target, double x, int decimals) {
    if (x >= static_cast<double>(FLT_MAX)) {
        target = kNoValueText;
        return;
    }
    std::string s = print_fixed(x, decimals, false);
    trim_decimals(s);
    assign_ascii(target, s);
}
}  // namespace

void format_value_4_into(CString& target, double x) { format_trimmed_into(target, x, 4); }
CString format_value_4(double x) {
    CString s;
    format_value_4_into(s, x);
    return s;
}
void format_decimals_3_into(CString& target, double x) { format_trimmed_into(target, x, 3); }
CString format_decimals_3(double x) {
    CString s;
    format_decimals_3_into(s, x);
    return s;
}

CString format_decimals(double x, int decimals) {
    CString s;
    assign_ascii(s, print_fixed(x, decimals, false));
    return s;
}
