// Checked decimal parsers of text.
#pragma once

#include <cstdint>
#include <string>

namespace k2210 {

// Decimal parsers: std::invalid_argument when no digit, std::out_of_range when
// the number does not fit the parse width or the result type.
std::uint32_t text_to_uint32(const std::wstring& text);
std::uint8_t text_to_uchar(const std::wstring& text);
int text_to_int(const std::wstring& text);

}  // namespace k2210
