#include "core/text/text_helpers.h"

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <utility>

#include "host/codepage.h"

namespace k2210 {

namespace {

// One conversion attempt with a concrete code page; the host's counts include
// the terminator because the input is zero-terminated.
bool mb_to_wide(UINT codePage, const char* text, std::wstring& out) {
    const int need = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (need <= 0) return false;
    std::wstring buf(static_cast<std::size_t>(need), L'\0');
    const int got = MultiByteToWideChar(codePage, 0, text, -1, buf.data(), need);
    if (got <= 0 || got > need) return false;
    buf.resize(static_cast<std::size_t>(got - 1));
    out = std::move(buf);
    return true;
}

bool wide_to_mb(UINT codePage, const wchar_t* text, std::string& out) {
    const int need = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (need <= 0) return false;
    std::string buf(static_cast<std::size_t>(need), '\0');
    const int got = WideCharToMultiByte(codePage, 0, text, -1, buf.data(), need, nullptr, nullptr);
    if (got <= 0 || got > need) return false;
    buf.resize(static_cast<std::size_t>(got - 1));
    out = std::move(buf);
    return true;
}

// Code page 0: the thread's ANSI page first, then the process's. A named page
// is used as given, so the bytes never end up in a page other than the one
// the caller records beside them.
template <class Src, class Dst, class Convert>
bool with_ansi_fallback(int codePage, const Src* text, Dst& out, Convert convert) {
    if (!text || codePage < 0) return false;
    if (codePage != 0) return convert(static_cast<UINT>(codePage), text, out);
    const UINT thread = GetThreadACP();
    if (convert(thread, text, out)) return true;
    const UINT process = GetACP();
    return process != thread && convert(process, text, out);
}

}  // namespace

bool multibyte_to_wstring(const char* text, int codePage, std::wstring& out) {
    return with_ansi_fallback(codePage, text, out, mb_to_wide);
}

bool wide_to_multibyte(const wchar_t* text, int codePage, std::string& out) {
    return with_ansi_fallback(codePage, text, out, wide_to_mb);
}

std::string wstring_to_utf8(const std::wstring& text) {
    std::string out;
    wide_to_multibyte(text.c_str(), kCodePageUtf8, out);
    return out;
}

bool to_code_page_string(const wchar_t* text, int codePage, CodePageString& out) {
    std::string bytes;
    if (!wide_to_multibyte(text, codePage, bytes)) return false;
    out.codePage = codePage;
    out.text = std::move(bytes);
    return true;
}

bool to_utf8_string(const std::wstring& text, CodePageString& out) {
    return to_code_page_string(text.c_str(), kCodePageUtf8, out);
}

bool code_page_string_to_wstring(const CodePageString& text, std::wstring& out) {
    return multibyte_to_wstring(text.text.c_str(), text.codePage, out);
}

std::string as_utf8(const CodePageString& text, int codePage) {
    const int page = codePage < 0 ? text.codePage : codePage;
    if (page == kCodePageUtf8) return std::string(text.text.c_str());
    std::wstring wide;
    if (!multibyte_to_wstring(text.text.c_str(), page, wide)) return text.text;
    return wstring_to_utf8(wide);
}

bool convert_code_page(const char* text, int fromCodePage, std::string& out, int toCodePage) {
    if (!text) return false;
    if (fromCodePage == toCodePage) {
        out = text;
        return true;
    }
    std::wstring wide;
    std::string bytes;
    if (!multibyte_to_wstring(text, fromCodePage, wide) || !wide_to_multibyte(wide.c_str(), toCodePage, bytes)) {
        return false;
    }
    out = std::move(bytes);
    return true;
}

CString utf8_to_cstring(const std::string& text) {
    std::wstring wide;
    if (mb_to_wide(CP_UTF8, text.c_str(), wide)) return CString(wide);
    // Widen without sign extension: byte 0xE9 becomes U+00E9.
    wide.clear();
    for (const char* p = text.c_str(); *p; ++p) wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return CString(wide);
}

CString label_stem(const CString& text) {
    CString stem = left_of_char(text, L'[');
    stem.TrimRight(L' ');
    return stem;
}

CString label_with_unit(const CString& label, const CString& unit) {
    CString out = label_stem(label);
    out += L" [";
    out += unit;
    out += L']';
    return out;
}

CString left_of_char(const CString& text, wchar_t ch) {
    const int at = text.Find(ch);
    return at < 0 ? text : text.Left(at);
}

void join_with_separator(CString& text, const CString& part, const CString& separator) {
    if (part.IsEmpty()) return;
    if (!text.IsEmpty()) text += separator;
    text += part;
}

std::vector<CString> split_text(const CString& text, const CString& separator) {
    std::vector<CString> parts;
    const std::wstring& s = text.str();
    const std::wstring& sep = separator.str();
    if (sep.empty()) {
        parts.push_back(text);
        return parts;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(sep, start);
        if (at == std::wstring::npos) {
            parts.emplace_back(s.substr(start));
            return parts;
        }
        parts.emplace_back(s.substr(start, at - start));
        start = at + sep.size();
    }
}

void replace_chars(std::wstring& text, const wchar_t* chars, wchar_t replacement) {
    if (!chars || !*chars) return;
    for (wchar_t& c : text) {
        if (std::wcschr(chars, c) && c != L'\0') c = replacement;
    }
}

void replace_chars(CString& text, const wchar_t* chars, wchar_t replacement) {
    replace_chars(text.str(), chars, replacement);
}

void replace_text(CString& text, const CString& from, const CString& to) {
    text.Replace(from.GetString(), to.GetString());
}

void copy_bounded(char* buffer, std::size_t n, const char* text) {
    if (!buffer || n == 0) return;
    std::size_t k = 0;
    if (text) {
        for (; k + 1 < n && text[k] != '\0'; ++k) buffer[k] = text[k];
    }
    buffer[k] = '\0';
}

bool is_empty_wstr(const wchar_t* text) {
    return !text || *text == L'\0';
}

bool narrow_compare(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

bool wide_compare(const wchar_t* a, const wchar_t* b) {
    if (!a || !b) return a == b;
    return std::wcscmp(a, b) == 0;
}

bool is_time_stamp_name(const wchar_t* text) {
    if (!text) return false;
    const wchar_t* p = text;
    for (int field = 0; field < 6; ++field) {
        if (field > 0) {
            if (*p != L'_') return false;
            ++p;
        }
        // As a "%d" conversion reads: blanks, an optional sign, then digits.
        while (*p && std::iswspace(static_cast<wint_t>(*p))) ++p;
        if (*p == L'+' || *p == L'-') ++p;
        if (*p < L'0' || *p > L'9') return false;
        while (*p >= L'0' && *p <= L'9') ++p;
    }
    return true;
}

}  // namespace k2210
