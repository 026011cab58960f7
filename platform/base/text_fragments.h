// Joining, searching, cutting and splitting text of the user-interface text
// type. Nothing here holds state or logs.
#pragma once

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/cstring.h"
#include "host/win_types.h"

// --- formatting and joining

// printf-style with the platform's wide rules. A null format throws
// std::invalid_argument.
template <class... A>
CString format_cstring(const wchar_t* format, const A&... args) {
    if (format == nullptr) throw std::invalid_argument("format_cstring: null format");
    CString s;
    s.Format(format, args...);
    return s;
}

// Appends "\n" and the text; the line break only when the target is not empty.
void append_with_separator(CString& target, const CString& text);
CString join_words(const CString& a, const CString& b);
CString join_words(const CString& a, const CString& b, const CString& c);
CString join_words(const CString& a, const CString& b, const CString& c, const CString& d);
CString join_words(const CString& a, const CString& b, const CString& c, const CString& d, const CString& e);
CString join_with(const CString& sep, const CString& a, const CString& b);
CString join_with(const CString& sep, const CString& a, const CString& b, const CString& c);
CString join_with(const CString& sep, const CString& a, const CString& b, const CString& c, const CString& d);
CString join_with(const CString& sep, const CString& a, const CString& b, const CString& c, const CString& d,
                  const CString& e);
// Every element, empty ones included, with the separator between each two.
CString join_list(const std::vector<CString>& list, const CString& separator);
CString quote(const CString& text);
CString ensure_trailing_colon(const CString& text);

// --- searching and cutting (case-sensitive)

bool starts_with(const CString& text, const CString& prefix);
// The first occurrence of `part` is at 0; an empty part is true, a null one false.
bool starts_with_text(const CString& text, const wchar_t* part);
bool contains_all(const CString& text, const std::vector<const wchar_t*>& parts);
bool contains_line_break(const CString& text);
// Also true for an empty text.
bool ends_with_char(const CString& text, wchar_t c);
CString text_after_last(const CString& text, wchar_t c);
CString text_before(const CString& text, const CString& marker);
CString text_after(const CString& text, const CString& marker);
CString text_between(const CString& text, const CString& start, const CString& end);
void remove_chars(CString& text, const CString& chars);
CString without_char(const CString& text, wchar_t c);
void trim_wstring(std::wstring& text);
std::wstring trimmed_copy(const std::wstring& text);

// --- splitting and lists

// Appends the non-empty fragments between separator characters.
void tokenize(const CString& text, const CString& separators, std::vector<CString>& out);
void split_lines_trimmed(const CString& text, std::vector<CString>& out);
// The same for std::wstring, as the whole-file readers use.
void split_lines_trimmed(const std::wstring& text, std::vector<std::wstring>& out);
// (Fragments between occurrences of a separator: k2210::split_text.)

// Fragments of exactly n characters; a shorter tail is dropped. n < 1 throws
// std::invalid_argument.
std::vector<CString> split_fixed(const CString& text, int n);
std::vector<std::uint8_t> lines_to_multi_string(const CString& text);
std::vector<int> parse_int_list(const CString& text, const CString& separators);
void sort_cstrings(std::vector<CString>& list);
bool cstrings_strictly_ascending(const std::vector<CString>& list);
int count_leading_digits(const CString& text);

// --- short edits

// Appends "," when the list is not empty, then the number ("%d").
void append_number(CString& list, int number);
// Line feeds become spaces, carriage returns go.
CString single_line_text(const CString& text);
// 1 + the number of line feeds.
int line_count(const CString& text);
// The first n characters (at most the whole text) to lower / upper case.
void lowercase_prefix(CString& text, int n);
void uppercase_prefix(CString& text, int n);
// Keeps what stands before the first "." (or "_") unless that is the first character.
void cut_at_first_dot(CString& text);
void cut_at_first_underscore(CString& text);
// Replaces the first occurrence of c; nothing when there is none.
void replace_first_char(CString& text, wchar_t c, wchar_t replacement);

// --- into streams

// The name, then the unit in brackets when there is one; UTF-8.
void write_name_with_unit(std::ostream& out, const std::pair<CString, CString>& unit_and_name);
