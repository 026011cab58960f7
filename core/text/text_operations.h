// The small text operations shared by the parameter and project classes:
// labels with units, splitting, joining, replacing, bounded copies and
// comparisons. Conversions between code pages are in core/text/encoding.h.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/cstring.h"

namespace k2210 {

// "Frequency" + "Hz" -> "Frequency [Hz]"; a label that already carries a
// bracketed unit gets the new one instead.
CString label_with_unit(const CString& label, const CString& unit);
// Text before the first '[', trailing spaces removed.
CString label_stem(const CString& text);
CString left_of_char(const CString& text, wchar_t ch);
// Appends `part`, with `separator` in between only when both sides are non-empty.
void join_with_separator(CString& text, const CString& part, const CString& separator);
// Every separator splits: "a;b;" -> a, b, ""; "" -> one empty part. An empty
// separator gives the whole text as the one part.
std::vector<CString> split_text(const CString& text, const CString& separator);
// Every character of `text` found in `chars` becomes `replacement`.
void replace_chars(CString& text, const wchar_t* chars, wchar_t replacement);
void replace_chars(std::wstring& text, const wchar_t* chars, wchar_t replacement);
void replace_text(CString& text, const CString& from, const CString& to);
// At most n - 1 bytes, always terminated when n > 0; bytes after the
// terminator are left as they were. A null text copies an empty one.
void copy_bounded(char* buffer, std::size_t n, const char* text);
bool is_empty_wstr(const wchar_t* text);
// Equal texts; a null pointer equals only another null pointer.
bool narrow_compare(const char* a, const char* b);
bool wide_compare(const wchar_t* a, const wchar_t* b);
// True when the text starts with six decimal integers joined by '_'
// (a folder named by a time stamp, such as 2024_05_01_13_45_00).
bool is_time_stamp_name(const wchar_t* text);

// The same operation under the name some callers use.
inline bool narrow_equal(const char* a, const char* b) { return narrow_compare(a, b); }

}  // namespace k2210
