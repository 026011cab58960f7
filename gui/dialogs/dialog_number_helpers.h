// What the settings dialogs share: the names of the language and colour-scheme
// files of a folder, and the readers that turn a typed text into a number for a
// row. Each reader shows its own "Error" box when it refuses and leaves the
// target as it was, so the rebuilt row shows the old value. A number that is not
// finite ("inf", "nan", an overflow) counts as unreadable everywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/units/unit.h"
#include "host/cstring.h"

namespace dialog_numbers {

// One name per file of the folder (no folders, no "." or ".."), cut before the
// first "." after the first character; with skipUnderscore names holding "_"
// are dropped. A missing folder gives an empty list.
void list_setting_files(std::vector<CString>& names, const CString& folder, bool skipUnderscore);

// The text reader is k2210::parse_double (core/text/text_conversions.h): it
// throws on no number and on an overflow, and reads no "inf" or "nan".

// The typed number; false (value unchanged) for a text that is no number, is not
// finite or overflows. No box: for rows that report the refusal themselves.
bool read_typed_number(const CString& text, double& value);

// The leading whole number as the C library's wide-string-to-int reading
// takes it (blanks skipped, a sign, the digits up to the first other
// character), saturated to the int32 range; 0 when there are no digits.
std::int32_t read_leading_int(const CString& text);
// The typed number, or 0 for a text that is no number or is not finite: for
// rows that store 0 for anything unreadable.
double read_number_or_zero(const CString& text);

// The target takes the number, narrowed to float (or divided by factor); an
// unreadable text leaves it unchanged. No target, no action.
void set_float_from_text(float* target, const CString& text);
void set_float_from_text_scaled(float* target, double factor, const CString& text);
// The target takes the parser's result; any exception leaves it unchanged.
void set_short_from_text(short* target, const std::function<short(const CString&)>& parser, const CString& text);
// Parsers for set_short_from_text: a motor's poles as pole pairs (half the
// typed number) and a count taken as typed. Both throw on an unreadable text.
short parse_half_short(const CString& text);
short parse_plain_short(const CString& text);

// The number, converted from sourceUnit to targetUnit when both are given (with
// the two detections), must lie in [minimum, maximum]; above: "<caption>: must
// be less than <maximum>", below: "... must be greater than <minimum>", bounds
// with three significant digits; unreadable: "<caption>: invalid value". True
// when the target took the value.
bool parse_bounded_double(double& target, const CString& caption, const CString& text, double minimum,
                          double maximum, const k2210::Unit* targetUnit = nullptr,
                          const k2210::Unit* sourceUnit = nullptr, std::int32_t targetDetection = 0,
                          std::int32_t sourceDetection = 0);

// The decimal text of the value.
CString format_uint(unsigned value);

// An optional pair of units the typed number is converted between.
struct UnitPair {
    const k2210::Unit* source = nullptr;
    const k2210::Unit* target = nullptr;
};

// A whole number in [minimum, maximum] (a sign is read, so "-5" is below any
// unsigned minimum rather than a huge value); the same boxes as
// parse_bounded_double with the limits as whole numbers. True when stored.
bool parse_unsigned_in_range(unsigned& target, const CString& subject, const CString& text, unsigned minimum,
                             unsigned maximum, const UnitPair& units = {});
bool parse_double_in_range(double& target, const CString& subject, const CString& text, double minimum,
                           double maximum, const UnitPair& units = {});
bool parse_double_in_range(float& target, const CString& subject, const CString& text, double minimum,
                           double maximum, const UnitPair& units = {});
// A whole number in [minimum, maximum], both allowed: above "<subject>: must be
// less or equal to <maximum>", below "... must be greater or equal to <minimum>",
// unreadable "<subject>: invalid value". The leading whole number is read
// ("12.5" is 12). True when stored.
bool parse_int_in_range(std::int32_t& target, const CString& subject, const CString& text, std::int32_t minimum,
                        std::int32_t maximum);
// A speed typed in the configured speed unit, stored in hertz; above the maximum
// "<subject>: must be less or equal to <max>", below "... must be greater or
// equal to <min>", the limits in the speed unit.
bool parse_speed_in_range(float& hertz, const CString& subject, const CString& text, double minimumHz,
                          double maximumHz);

}  // namespace dialog_numbers
