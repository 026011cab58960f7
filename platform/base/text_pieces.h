// Small text, number and time helpers on the user-interface text type.
// They hold no state and log nothing.
#pragma once

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/cstring.h"
#include "host/time.h"
#include "host/win_types.h"

struct sockaddr_in;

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

// Appends the non-empty pieces between separator characters.
void tokenize(const CString& text, const CString& separators, std::vector<CString>& out);
void split_lines_trimmed(const CString& text, std::vector<CString>& out);
// The same for std::wstring, as the whole-file readers use.
void split_lines_trimmed(const std::wstring& text, std::vector<std::wstring>& out);
// Pieces between occurrences of the separator, empty ones included; an empty
// separator gives the whole text as one piece.
std::vector<CString> split(const CString& text, const CString& separator);
// Pieces of exactly n characters; a shorter tail is dropped. n < 1 throws
// std::invalid_argument.
std::vector<CString> split_fixed(const CString& text, int n);
std::vector<std::uint8_t> lines_to_multi_string(const CString& text);
std::vector<int> parse_int_list(const CString& text, const CString& separators);
void sort_cstrings(std::vector<CString>& list);
bool cstrings_strictly_ascending(const std::vector<CString>& list);
int count_leading_digits(const CString& text);

// --- path pieces (both '\\' and '/' separate)

CString file_name_part(const CString& path);
CString join_cpath(const CString& folder, const CString& name);
CString join_cpath3(const CString& a, const CString& b, const CString& c);
std::pair<CString, CString> split_folder(const CString& path);
CString replace_extension(const CString& path, const CString& extension);
void change_extension(CString& path, const CString& extension);
CString extension_part(const CString& path);
CString strip_extension(const CString& name);
CString backup_name(const CString& path);
CString temp_name(const CString& path);

// --- dates and times

CString datetime_text(const SYSTEMTIME& t);
CString datetime_text_from_filetime(const FILETIME& t);
CString now_text();
CStringA datetime_text_a(const SYSTEMTIME& t);
CStringA datetime_text_a_from_filetime(const FILETIME& t);
CStringA now_text_a();
void write_filetime(std::ostream& out, const FILETIME& t);
void write_systime(std::ostream& out, const SYSTEMTIME& t);
void write_name_with_unit(std::ostream& out, const std::pair<CString, CString>& unit_and_name);

std::uint32_t parse_time_text(const CString& text);
CString duration_text(std::uint32_t ms);

class TimeOfDay {
public:
    TimeOfDay() = default;
    explicit TimeOfDay(std::uint32_t ms) : ms_(ms) {}
    explicit TimeOfDay(const CString& text) : ms_(parse_time_text(text)) {}
    TimeOfDay(std::uint32_t hours, std::uint32_t minutes, std::uint32_t seconds, std::uint32_t ms)
        : ms_(hours * 3600000u + minutes * 60000u + seconds * 1000u + ms) {}

    std::uint32_t Milliseconds() const { return ms_; }
    std::uint32_t Seconds() const { return ms_ / 1000; }
    std::uint32_t Hours() const { return ms_ / 3600000; }
    std::uint32_t Minutes() const { return (ms_ % 3600000) / 60000; }
    std::uint32_t Secs() const { return (ms_ % 3600000 % 60000) / 1000; }
    CString Format(bool hide_zero_hours, bool hide_zero_seconds) const;

private:
    std::uint32_t ms_ = 0;
};

// --- numbers in bytes

std::uint32_t swap_bytes32(std::uint32_t value);
void swap_bytes32_all(std::vector<std::uint32_t>& values);

// --- sockets (descriptors)

// The peer's IPv4 address in dotted form; "???" when anything fails.
CString socket_peer_address(int socket);
// Fills `out` with the peer's IPv4 address. Throws utils::UtilsErrorWinError
// "Error while getting socket ip address" with the socket error number when
// the socket has no peer, or one that is not IPv4 (WSAEAFNOSUPPORT).
void socket_peer(int socket, sockaddr_in& out);

// --- identifiers

// Registry form with braces and upper-case digits:
// {4D36E978-E325-11CE-BFC1-08002BE10318}.
CString guid_text(const GUID& guid);
// A random (version 4) GUID from the system's entropy source.
GUID new_guid();
