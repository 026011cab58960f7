#include "modules/exports/semicolon_field_cursor.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace {

bool is_blank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }
bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The longest leading decimal number of `p`: [blanks][sign]digits[.digits]
// [(e|E)[sign]digits], at least one mantissa digit. The "C" rules on every
// locale and library; 0.0 when there is no number, infinity beyond the range.
double parse_decimal(const wchar_t* p) {
    while (is_blank(*p)) ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    // The mantissa's digits as ASCII, at most this many kept: later digits
    // only shift the decimal exponent.
    constexpr int kKeep = 800;
    char text[kKeep + 32];
    int n = 0, digits = 0;
    long shift = 0;  // decimal exponent added by dropped integer digits
    for (; is_digit(*p); ++p, ++digits) {
        if (n < kKeep) text[n++] = static_cast<char>(*p);
        else ++shift;
    }
    if (*p == L'.') {
        const wchar_t* q = p + 1;
        if (is_digit(*q) || digits > 0) {
            p = q;
            if (is_digit(*q) && n < kKeep) text[n++] = '.';
            for (; is_digit(*p); ++p, ++digits)
                if (n < kKeep) text[n++] = static_cast<char>(*p);
        }
    }
    if (digits == 0) return 0.0;
    long exponent = 0;
    if (*p == L'e' || *p == L'E') {
        const wchar_t* q = p + 1;
        bool exp_negative = false;
        if (*q == L'+' || *q == L'-') exp_negative = *q++ == L'-';
        if (is_digit(*q)) {
            for (; is_digit(*q); ++q)
                if (exponent < 100000000L) exponent = exponent * 10 + (*q - L'0');
            if (exp_negative) exponent = -exponent;
        }
    }
    exponent += shift;
    int e = n;
    text[e++] = 'e';
    const auto r = std::to_chars(text + e, text + sizeof text, exponent);
    double value = 0.0;
    const auto got = std::from_chars(text, r.ptr, value);
    if (got.ec == std::errc::result_out_of_range) {
        // Where the first non-zero digit stands decides: above 1 the number overflowed.
        long point = 0, first = -1, index = 0;
        bool seen_point = false;
        for (int i = 0; i < n; ++i) {
            if (text[i] == '.') {
                seen_point = true;
                continue;
            }
            if (!seen_point) ++point;
            if (first < 0 && text[i] != '0') first = index;
            ++index;
        }
        const bool huge = first >= 0 && point - first + exponent > 0;
        value = huge ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (got.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

std::int32_t parse_integer(const wchar_t* p) {
    while (is_blank(*p)) ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    long long v = 0;
    for (; is_digit(*p); ++p)
        if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (*p - L'0');
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<std::int32_t>(v);
}

}  // namespace

wchar_t* SemicolonFieldCursor::NextField() {
    while (*position_ != 0) {
        if (*position_++ == L';') break;
    }
    return position_;
}

bool SemicolonFieldCursor::SeekQuote() {
    for (;; ++position_) {
        const wchar_t c = *position_;
        if (c == L'"') {
            ++position_;
            return true;
        }
        if (c == 0 || c == L';') return false;
    }
}

void SemicolonFieldCursor::NormaliseDecimalComma() {
    for (wchar_t* p = position_; *p != 0 && *p != L';'; ++p)
        if (*p == L',') *p = L'.';
}

bool SemicolonFieldCursor::ReadInt(std::int32_t& value) {
    if (AtEnd()) return false;
    value = parse_integer(position_);
    NextField();
    return true;
}

bool SemicolonFieldCursor::ReadDouble(double& value) {
    if (AtEnd()) return false;
    NormaliseDecimalComma();
    value = parse_decimal(position_);
    NextField();
    return true;
}

bool SemicolonFieldCursor::ReadText(wchar_t* destination, std::size_t capacity) {
    if (AtEnd()) return false;
    if (!SeekQuote()) return false;
    const wchar_t* text = position_;
    if (!SeekQuote()) return false;
    const std::size_t length = static_cast<std::size_t>(position_ - text) - 1;
    bool copied = false;
    if (capacity > 0 && length <= capacity - 1) {
        for (std::size_t i = 0; i < length; ++i) destination[i] = text[i];
        destination[length] = 0;
        copied = true;
    } else if (capacity > 0) {
        destination[0] = 0;
    }
    NextField();
    return copied;
}
