#include "core/num/number_parsing.h"

#include <cstdint>
#include <cwctype>
#include <stdexcept>

namespace k2210 {

namespace {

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
