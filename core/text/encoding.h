// Wide text (CString, std::wstring) to narrow text in a code page and back.
// Every conversion goes through host/codepage, which alone knows the pages;
// this is the adapter for the text classes and for the two meanings of code
// page 0 that the stored data carries:
//  - names in records and JSON (`CodePageString` and the functions beside
//    it): 0 is the calling thread's ANSI page; a page that cannot convert
//    fails and leaves the destination unchanged;
//  - settings and text files (`from_codepage`, `to_codepage` and the rest of
//    that group): 0 is UTF-8, and a page that cannot convert falls back to
//    the process's ANSI page.
// Narrow sources end at their first zero byte, wide ones at their first zero
// character. Nothing here throws on bad text: invalid input decodes to U+FFFD,
// characters a page cannot hold become '?'.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "host/cstring.h"
#include "host/win_types.h"

namespace k2210 {

constexpr int kCodePageUtf8 = 65001;

// Narrow bytes with the code page they are in.
struct CodePageString {
    std::string text;
    int codePage = 0;

    CodePageString() = default;
    CodePageString(std::string bytes, int page) : text(std::move(bytes)), codePage(page) {}
};

// --- UTF-8

// UTF-8 of user-interface text; a null pointer gives an empty text. The way
// back is host::from_utf8, whose std::wstring a CString takes as it is.
std::string to_utf8(const CString& text);

// --- names in records: false on failure, destination left unchanged

// Code page 0 converts with the thread's ANSI page and, when that cannot
// convert the text, with the process's.
bool multibyte_to_wstring(const char* text, int codePage, std::wstring& out);
bool wide_to_multibyte(const wchar_t* text, int codePage, std::string& out);
bool to_code_page_string(const wchar_t* text, int codePage, CodePageString& out);
bool to_utf8_string(const std::wstring& text, CodePageString& out);
bool code_page_string_to_wstring(const CodePageString& text, std::wstring& out);
// UTF-8 bytes of `text`, read in `codePage` (-1: the string's own page); the
// bytes unchanged when they cannot be converted.
std::string as_utf8(const CodePageString& text, int codePage = -1);
// Equal pages copy; others convert through wide text.
bool convert_code_page(const char* text, int fromCodePage, std::string& out, int toCodePage);

// The same operations under the names some callers use.
inline bool recode_narrow(const char* text, int fromCodePage, std::string& out, int toCodePage) {
    return convert_code_page(text, fromCodePage, out, toCodePage);
}
inline bool wstring_to_utf8_cp(const std::wstring& text, CodePageString& out) { return to_utf8_string(text, out); }

// --- settings and text files

// Narrow text in `code_page` -> wide text. True when the whole text was
// converted; false (target unchanged) for a null source or when no code page
// can convert it.
bool from_codepage_into(const char* src, UINT code_page, CString& target);
CString from_codepage(const char* src, UINT code_page);

// Wide text -> narrow text in `code_page`; same rules.
bool to_codepage_into(const wchar_t* src, UINT code_page, CStringA& target);
CStringA to_codepage(const wchar_t* src, UINT code_page);

// UTF-8 of `src` copied into `buffer` of `size` bytes: at most size - 1 bytes
// of text and always a terminating zero (a cut may split a UTF-8 sequence);
// nothing at all when size is 0.
void to_utf8_buffer(const wchar_t* src, char* buffer, std::size_t size);

// Wide-to-wide members of the same overload set, so that code converting a
// text of either width with a code page also accepts wide sources. The code
// page is ignored; null gives an empty text.
CString make_cstring(const wchar_t* src, UINT code_page);
bool copy_wide_into(const wchar_t* src, UINT code_page, CString& target);

inline CString from_codepage(const wchar_t* src, UINT code_page) { return make_cstring(src, code_page); }
inline bool from_codepage_into(const wchar_t* src, UINT code_page, CString& target) {
    return copy_wide_into(src, code_page, target);
}

}  // namespace k2210
