// Conversions between wide text and narrow text in a known code page, and the
// small text operations shared by the parameter and project classes.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "host/cstring.h"

namespace k2210 {

// Code page 0 is the calling thread's ANSI page; 65001 is UTF-8.
constexpr int kCodePageUtf8 = 65001;

// Narrow bytes with the code page they are in.
struct CodePageString {
    std::string text;
    int codePage = 0;

    CodePageString() = default;
    CodePageString(std::string bytes, int page) : text(std::move(bytes)), codePage(page) {}
};

// --- code-page conversions: false on failure, destination left unchanged.
// Narrow input is taken up to its first zero byte.

// Code page 0 converts with the thread's ANSI page and, when that cannot
// convert the text, with the process's.
bool multibyte_to_wstring(const char* text, int codePage, std::wstring& out);
bool wide_to_multibyte(const wchar_t* text, int codePage, std::string& out);
std::string wstring_to_utf8(const std::wstring& text);
bool to_code_page_string(const wchar_t* text, int codePage, CodePageString& out);
bool to_utf8_string(const std::wstring& text, CodePageString& out);
bool code_page_string_to_wstring(const CodePageString& text, std::wstring& out);
// UTF-8 bytes of `text`, read in `codePage` (-1: the string's own page); the
// bytes unchanged when they cannot be converted.
std::string as_utf8(const CodePageString& text, int codePage = -1);
// Equal pages copy; others convert through wide text.
bool convert_code_page(const char* text, int fromCodePage, std::string& out, int toCodePage);
// Bytes that cannot be decoded at all become one character each (Latin-1).
CString utf8_to_cstring(const std::string& text);


// --- text operations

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

// The same operations under the names some callers use.
inline bool narrow_equal(const char* a, const char* b) { return narrow_compare(a, b); }
inline bool recode_narrow(const char* text, int fromCodePage, std::string& out, int toCodePage) {
    return convert_code_page(text, fromCodePage, out, toCodePage);
}
inline bool wstring_to_utf8_cp(const std::wstring& text, CodePageString& out) { return to_utf8_string(text, out); }

}  // namespace k2210
