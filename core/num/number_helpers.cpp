#include "core/num/number_helpers.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <limits>
#include <stdexcept>
#include <string>

namespace k2210 {
namespace {

std::string print_fixed(double x, int decimals) {
    if (decimals < 0) decimals = 0;
    const int n = std::snprintf(nullptr, 0, "%.*f", decimals, x);
    if (n <= 0) return std::string();
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), "%.*f", decimals, x);
    s.resize(static_cast<std::size_t>(n));
    return s;
}

CString widen(const std::string& s) { return CString(std::wstring(s.begin(), s.end())); }

int floor_multiple_of_3(int e) {
    int r = e % 3;
    if (r < 0) r += 3;
    return e - r;
}

struct Row {
    int lines;
    int samples;
};
constexpr int kRows = 18;
constexpr Row row(int k) { return Row{25 << k, 64 << k}; }

// Signed decimal parse of `width` bits, with the run time's messages.
std::int64_t parse_signed(const std::wstring& text, bool wide64) {
    const char* invalid = wide64 ? "invalid stoll argument" : "invalid stoi argument";
    const char* range = wide64 ? "stoll argument out of range" : "stoi argument out of range";
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    const std::size_t first = i;
    // Magnitude limit: 2^63 for a negative 64-bit value, 2^63 - 1 for a positive one.
    const std::uint64_t limit = wide64 ? (negative ? 9223372036854775808ull : 9223372036854775807ull)
                                       : (negative ? 2147483648ull : 2147483647ull);
    std::uint64_t mag = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        const unsigned d = static_cast<unsigned>(text[i] - L'0');
        if (mag > (limit - d) / 10) overflow = true;
        else mag = mag * 10 + d;
    }
    if (i == first) throw std::invalid_argument(invalid);
    if (overflow) throw std::out_of_range(range);
    if (negative) return mag == 9223372036854775808ull ? INT64_MIN : -static_cast<std::int64_t>(mag);
    return static_cast<std::int64_t>(mag);
}

}  // namespace

CString format_significant(double x, int n, bool trim, bool exponent_below_milli, bool digits_below_tenth) {
    if (std::isnan(x)) return CString(L"nan");
    if (std::isinf(x)) return widen(x > 0 ? "inf" : "-inf");
    if (x == DBL_MAX || x == static_cast<double>(FLT_MAX)) return CString(L"-");
    // A double holds no more than max_digits10 significant digits; more would
    // only print noise and push 10^F out of the range of a double.
    n = std::clamp(n, 1, std::numeric_limits<double>::max_digits10);

    int p = 0;
    int e = 0;
    bool engineering = false;
    int scale = 0;  // x was multiplied by 10^scale to keep 10^F within a double
    if (x != 0.0) {
        const int D = static_cast<int>(std::floor(std::log10(std::fabs(x))));
        if (D >= 0 && D < 8 && n < D + 1) n = D + 1;
        int F = n - D - 1;
        if (F > 307 - n) {
            scale = 307 - n;
        } else if (F < n - 306) {
            scale = n - 306;
        }
        if (scale != 0) {
            x *= std::pow(10.0, scale);
            F = n - static_cast<int>(std::floor(std::log10(std::fabs(x)))) - 1;
        }
        const double m = std::pow(10.0, F);
        const double rounded = std::round(x * m) / m;
        if (std::isfinite(rounded) && rounded != 0.0) x = rounded;
    }
    if (x == 0.0) {
        p = n - 1;
    } else {
        const int E = static_cast<int>(std::floor(std::log10(std::fabs(x)))) - scale;
        if (E >= 8 || (E < -3 && exponent_below_milli)) {
            engineering = true;
            e = floor_multiple_of_3(E);
            p = n - 1 - (E - e);
            x /= std::pow(10.0, e + scale);
            scale = 0;
        } else if (E >= 0) {
            p = n - E - 1;
        } else if (E == -1) {
            p = n;
        } else if (E == -2) {
            p = digits_below_tenth ? n + 1 : n;
        } else if (E == -3) {
            p = digits_below_tenth ? n + 2 : n;
        } else {
            p = n;
        }
        if (scale != 0) x /= std::pow(10.0, scale);  // fixed rows print the value itself
    }
    if (p < 0) p = 0;
    std::string s = print_fixed(x, p);
    if (trim && p > 0) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        while (!s.empty() && s.back() == '.') s.pop_back();
    }
    if (engineering) {
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%+d", e);
        s += tail;
    }
    return widen(s);
}

void print_duration(std::wostream& os, const DurationValue& d) {
    double v = d.seconds;
    if (v != 0.0 && std::isfinite(v)) {
        const int k = d.digits - static_cast<int>(std::floor(std::log10(std::fabs(v)))) - 1;
        const double m = std::pow(10.0, k);
        if (std::isfinite(m) && m != 0.0) {
            const double r = std::round(v * m) / m;
            if (std::isfinite(r)) v = r;
        }
    }
    struct Prefix {
        const wchar_t* name;
        double factor;
    };
    static const Prefix prefixes[] = {{L"n", 1e-9}, {L"\u00b5", 1e-6}, {L"m", 1e-3}, {L"", 1.0}};
    const Prefix* chosen = &prefixes[0];
    for (const auto& p : prefixes)
        if (p.factor <= v) chosen = &p;
    os << format_significant(v / chosen->factor, d.digits, true, true, true).GetString() << L"\t " << chosen->name
       << L"s";
}

int lines_to_samples(int lines) {
    for (int k = 0; k < kRows; ++k)
        if (row(k).lines >= lines) return row(k).samples;
    return row(kRows - 1).samples;
}

bool round_lines(int lines, int* out_lines, int* out_samples) {
    for (int k = 0; k < kRows; ++k) {
        if (row(k).lines >= lines) {
            if (out_lines) *out_lines = row(k).lines;
            if (out_samples) *out_samples = row(k).samples;
            return true;
        }
    }
    if (out_lines) *out_lines = row(kRows - 1).lines;
    if (out_samples) *out_samples = row(kRows - 1).samples;
    return false;
}

bool round_samples(int samples, int* out_lines, int* out_samples) {
    for (int k = 0; k < kRows; ++k) {
        if (row(k).samples >= samples) {
            if (out_lines) *out_lines = row(k).lines;
            if (out_samples) *out_samples = row(k).samples;
            return true;
        }
    }
    if (out_lines) *out_lines = row(kRows - 1).lines;
    if (out_samples) *out_samples = row(kRows - 1).samples;
    return false;
}

int round_to_int(double x) {
    const double r = x >= 0 ? x + 0.5 : x - 0.5;
    if (std::isnan(r)) return 0;
    if (r >= 2147483647.0) return INT_MAX;
    if (r <= -2147483648.0) return INT_MIN;
    return static_cast<int>(r);
}

int round_mul(unsigned n, double factor) { return round_to_int(static_cast<double>(n) * factor); }

unsigned block_length_of_code(unsigned code) { return code < 30 ? 4u << code : 0u; }

unsigned code_of_block_length(unsigned length) {
    if (length < 8) return 0;
    unsigned k = 0;
    while (k + 1 < 30 && (4u << (k + 1)) <= length) ++k;
    return k;
}

int fit_power_of_two(int a, float x) {
    const double q = static_cast<double>(a) / static_cast<double>(x);
    for (int p = 4096; p >= 8; p /= 2)
        if (static_cast<double>(p) <= q) return p;
    return 4;
}

int find_integer_multiplier(float x, int first, int last) {
    const double tolerance = last != 0 ? 1.0 / last : INFINITY;
    for (int i = first; i <= last; ++i) {
        const double v = static_cast<double>(i) * x;
        const double r = std::round(v);
        if (r > 3 && std::fabs(r - v) <= tolerance) return i;
        if (i == INT_MAX) break;
    }
    return last;
}

std::uint32_t text_to_uint32(const std::wstring& text) {
    const std::int64_t v = parse_signed(text, true);
    if (v < 0 || v > 4294967295LL) throw std::out_of_range("");
    return static_cast<std::uint32_t>(v);
}

std::uint8_t text_to_uchar(const std::wstring& text) {
    const std::int64_t v = parse_signed(text, false);
    if (v < 0 || v > 255) throw std::out_of_range("");
    return static_cast<std::uint8_t>(v);
}

int text_to_int(const std::wstring& text) { return static_cast<int>(parse_signed(text, false)); }

}  // namespace k2210
