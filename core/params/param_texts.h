// The fixed texts the parameter bases and choice items show: "user", "on",
// "off", "yes", "no", "undef", "minutes", "seconds". Each is a translatable
// text that a language section may bind; unbound, it shows its default.
#pragma once

#include <cstdint>
#include <string>

#include "core/text/translatable_text.h"

namespace k2210 {
namespace param_texts {

TranslatableText& User();
TranslatableText& On();
TranslatableText& Off();
TranslatableText& Yes();
TranslatableText& No();
TranslatableText& Undef();
TranslatableText& Minutes();
TranslatableText& Seconds();

}  // namespace param_texts

class Param;

// Number readers of the parameters: leading white space is skipped, the
// longest number at the start is read and anything after it is ignored
// ("12 Hz" reads 12). A text without a number at its start, or a number
// that does not fit the type, throws Exceptions::InvalidText naming `param`
// (never a bare standard-library exception).
float param_text_to_float(const std::wstring& text, const Param* param);
double param_text_to_double(const std::wstring& text, const Param* param);
int param_text_to_int32(const std::wstring& text, const Param* param);
// Decimal 0 to 4294967295; a negative number is out of range.
unsigned int param_text_to_uint32(const std::wstring& text, const Param* param);

// A duration typed as "h[:m[:s]]" in seconds. Each part is the decimal
// number at its start (0 to 4294967295); missing parts count 0, parts after
// the third are ignored. The sum is taken in 64 bits, so it never wraps; the
// caller judges a total too long for its field. A part without a number, or
// one outside the 32-bit range, throws InvalidText.
std::uint64_t param_text_to_duration_seconds(const std::wstring& text, const Param* param);

}  // namespace k2210
