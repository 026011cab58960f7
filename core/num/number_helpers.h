// Small numeric services of the measurement library: significant-digit
// formatting of parameter values, durations with a time prefix, the spectrum
// line/sample table, rounding, block-length codes and checked text parsers.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "host/cstring.h"

namespace k2210 {

struct DurationValue {
    double seconds = 0.0;
    int digits = 3;
};

// `digits` significant digits (1 to 17 are used: a double holds no more);
// integer parts of up to 8 digits are never cut. "nan", "inf"/"-inf", and "-" for the no-value marker.
CString format_significant(double x, int digits, bool trim, bool exponent_below_milli, bool digits_below_tenth);

// "<number>\t <prefix>s" with the prefix n, µ, m or none.
void print_duration(std::wostream& os, const DurationValue& d);

// Spectrum table: lines 25 x 2^k and samples 64 x 2^k, k = 0..17.
int lines_to_samples(int lines);
bool round_lines(int lines, int* out_lines = nullptr, int* out_samples = nullptr);
bool round_samples(int samples, int* out_lines = nullptr, int* out_samples = nullptr);

// Halves away from zero; values outside the int range saturate.
int round_to_int(double x);
int round_mul(unsigned n, double factor);

unsigned block_length_of_code(unsigned code);
unsigned code_of_block_length(unsigned length);
int fit_power_of_two(int a, float x);

// The first i in [first, last] with round(i x x) above 3 and within 1 / last of
// i x x; `last` when none. The range is a setting with no value yet (0, 0).
int find_integer_multiplier(float x, int first = 0, int last = 0);

// Decimal parsers: std::invalid_argument when no digit, std::out_of_range when
// the number does not fit the parse width or the result type.
std::uint32_t text_to_uint32(const std::wstring& text);
std::uint8_t text_to_uchar(const std::wstring& text);
int text_to_int(const std::wstring& text);

}  // namespace k2210
