#include "core/text/text_operations.h"

#include <cstring>
#include <cwchar>
#include <cwctype>

namespace k2210 {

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
