// Text to values and back for the calculator pages and the calibration
// settings store, and the UTF-8 form of the calibration settings text that
// travels over the calibrator link. Numbers are read in the classic locale
// (decimal point "."), whatever the user's language.
#pragma once

#include "host/cstring.h"

namespace k2210 {

// A number typed by the user: leading blanks, a sign, "." and an exponent
// are read, what follows the number is ignored ("2.5 mm" is 2.5). Throws
// std::ios_base::failure when no number can be read; the calculator pages
// catch it and mark the field invalid.
double parse_double(const CString& text);

// The UTF-8 bytes of the text; empty for an empty text. The way back reads
// invalid sequences as U+FFFD. Both end at the first zero unit.
CStringA utf16_to_utf8(const CString& text);
CString utf8_to_utf16(const CStringA& bytes);

// The typed converters of the calibration settings store. Unlike the
// checked parsers of core/num, these never refuse: the store keeps values a
// person may have typed into the file by hand.
namespace calib_text {

// An unsigned decimal number's low 8 bits (300 gives 44); 0 without a number.
void text_to_uchar(const CString& text, unsigned char& out);
// The decimal digits of the value, without sign or leading zeros.
void uchar_to_text(CString& out, const unsigned char& value);
// Wide text to and from the calling thread's ANSI code page; characters the
// page cannot hold become its default character.
void text_to_ansi(const CString& text, CStringA& out);
void ansi_to_text(CString& out, const CStringA& value);
// Text values are copied unchanged.
inline void text_to_text(const CString& text, CString& out) { out = text; }

}  // namespace calib_text

}  // namespace k2210
