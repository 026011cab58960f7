#include "modules/expression/number_text.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace Lepton::number_text {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The "C" locale, made once: strtod_l reads with it whatever the process uses.
locale_t c_locale() {
    static const locale_t loc = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

}  // namespace

double read_leading_number(std::string_view text) {
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t exponentStart = j;
        while (j < text.size() && is_digit(text[j])) ++j;
        if (j > exponentStart) end = j;
    }
    // Only digits, a point and an exponent reach the library: no hexadecimal,
    // "inf" or locale-dependent separators. Overflow gives infinity, underflow
    // the nearest subnormal or zero.
    const std::string prefix(text.substr(0, end));
    const locale_t loc = c_locale();
    if (loc != static_cast<locale_t>(0)) return ::strtod_l(prefix.c_str(), nullptr, loc);
    double value = 0.0;
    std::from_chars(prefix.data(), prefix.data() + prefix.size(), value);
    return value;
}

std::string format_general(double value, int precision) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    return std::string(buffer, r.ptr);
}

}  // namespace Lepton::number_text
