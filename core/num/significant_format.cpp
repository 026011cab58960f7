#include "core/num/significant_format.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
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

}  // namespace k2210
