// CString (wide) and CStringA (narrow): the text classes the instrument code
// is written against, with the member names it calls. Wide text is wchar_t
// (UTF-32 on Linux); files and peers get UTF-16 or UTF-8 at their boundary.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cwchar>
#include <cwctype>
#include <functional>
#include <string>
#include <string_view>

#include "host/format.h"

namespace host {

// Conversions between the two widths through the ANSI code page (see codepage.h).
std::wstring ansi_to_wide(std::string_view s);
std::string wide_to_ansi(std::wstring_view s);

template <class Ch>
struct CharTraitsOf;
template <>
struct CharTraitsOf<wchar_t> {
    static bool is_space(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }
    static wchar_t upper(wchar_t c) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))); }
    static wchar_t lower(wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); }
    static std::size_t length(const wchar_t* s) { return std::wcslen(s); }
};
template <>
struct CharTraitsOf<char> {
    static bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
    static char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
    static std::size_t length(const char* s) { return std::char_traits<char>::length(s); }
};

template <class Ch>
class CStringT {
public:
    using XCHAR = Ch;
    using PCXSTR = const Ch*;
    using string_type = std::basic_string<Ch>;
    using view_type = std::basic_string_view<Ch>;
    using other_char = std::conditional_t<std::is_same_v<Ch, wchar_t>, char, wchar_t>;

    CStringT() = default;
    CStringT(const Ch* s) : s_(s ? s : empty_text()) {}
    CStringT(const Ch* s, int length) : s_(s ? string_type(s, static_cast<std::size_t>(std::max(length, 0))) : string_type()) {}
    CStringT(Ch c, int repeat = 1) : s_(static_cast<std::size_t>(std::max(repeat, 0)), c) {}
    CStringT(const string_type& s) : s_(s) {}
    CStringT(string_type&& s) : s_(std::move(s)) {}
    explicit CStringT(view_type s) : s_(s) {}
    // Across widths the text goes through the ANSI code page, as the platform does.
    CStringT(const other_char* s) { assign_other(s ? view_other(s) : std::basic_string_view<other_char>()); }
    CStringT(const CStringT<other_char>& s) { assign_other(s.view()); }

    CStringT& operator=(const Ch* s) { s_ = s ? s : empty_text(); return *this; }
    CStringT& operator=(Ch c) { s_.assign(1, c); return *this; }
    CStringT& operator=(const string_type& s) { s_ = s; return *this; }
    CStringT& operator=(const other_char* s) { assign_other(s ? view_other(s) : std::basic_string_view<other_char>()); return *this; }
    CStringT& operator=(const CStringT<other_char>& s) { assign_other(s.view()); return *this; }

    // --- access
    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    const Ch* GetString() const { return s_.c_str(); }
    operator const Ch*() const { return s_.c_str(); }
    Ch GetAt(int i) const { return s_.at(static_cast<std::size_t>(i)); }
    void SetAt(int i, Ch c) { s_.at(static_cast<std::size_t>(i)) = c; }
    Ch operator[](int i) const { return s_.at(static_cast<std::size_t>(i)); }
    const string_type& str() const { return s_; }
    string_type& str() { return s_; }
    view_type view() const { return s_; }

    // --- building
    CStringT& operator+=(const CStringT& o) { s_ += o.s_; return *this; }
    CStringT& operator+=(const Ch* o) { if (o) s_ += o; return *this; }
    CStringT& operator+=(Ch c) { s_ += c; return *this; }
    CStringT& operator+=(const string_type& o) { s_ += o; return *this; }
    void Append(const Ch* o) { if (o) s_ += o; }
    void Append(const Ch* o, int n) { if (o && n > 0) s_.append(o, static_cast<std::size_t>(n)); }
    void Append(const CStringT& o) { s_ += o.s_; }
    void AppendChar(Ch c) { s_ += c; }
    int Insert(int i, const Ch* o) {
        i = clamp_index(i);
        if (o) s_.insert(static_cast<std::size_t>(i), o);
        return GetLength();
    }
    int Insert(int i, Ch c) { i = clamp_index(i); s_.insert(s_.begin() + i, c); return GetLength(); }
    int Delete(int i, int count = 1) {
        if (i < 0) i = 0;
        if (count > 0 && i < GetLength()) s_.erase(static_cast<std::size_t>(i), static_cast<std::size_t>(count));
        return GetLength();
    }
    void Truncate(int n) { if (n >= 0 && n < GetLength()) s_.resize(static_cast<std::size_t>(n)); }

    template <class... A>
    void Format(const Ch* fmt, const A&... a) {
        format_into(s_, fmt, a...);
    }
    template <class... A>
    void AppendFormat(const Ch* fmt, const A&... a) {
        string_type t;
        format_into(t, fmt, a...);
        s_ += t;
    }

    // --- comparing
    int Compare(const Ch* o) const { return sign(view().compare(view_type(o ? o : empty_text()))); }
    int CompareNoCase(const Ch* o) const {
        view_type a = view(), b(o ? o : empty_text());
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t k = 0; k < n; ++k) {
            Ch x = CharTraitsOf<Ch>::lower(a[k]), y = CharTraitsOf<Ch>::lower(b[k]);
            if (x != y) return x < y ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }

    // --- searching
    int Find(Ch c, int start = 0) const { return pos(start < 0 ? string_type::npos : s_.find(c, static_cast<std::size_t>(start))); }
    int Find(const Ch* o, int start = 0) const {
        if (!o || start < 0 || start > GetLength()) return -1;
        return pos(s_.find(o, static_cast<std::size_t>(start)));
    }
    int ReverseFind(Ch c) const { return pos(s_.rfind(c)); }
    int FindOneOf(const Ch* set) const { return set ? pos(s_.find_first_of(set)) : -1; }

    // --- extracting
    CStringT Left(int n) const { return CStringT(s_.substr(0, static_cast<std::size_t>(std::clamp(n, 0, GetLength())))); }
    CStringT Right(int n) const {
        n = std::clamp(n, 0, GetLength());
        return CStringT(s_.substr(s_.size() - static_cast<std::size_t>(n)));
    }
    CStringT Mid(int first) const { return Mid(first, GetLength()); }
    CStringT Mid(int first, int count) const {
        first = std::clamp(first, 0, GetLength());
        count = std::clamp(count, 0, GetLength() - first);
        return CStringT(s_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
    }
    CStringT SpanIncluding(const Ch* set) const {
        return Left(set ? pos_or_len(s_.find_first_not_of(set)) : 0);
    }
    CStringT SpanExcluding(const Ch* set) const {
        return set ? Left(pos_or_len(s_.find_first_of(set))) : *this;
    }
    // Next token after `start` (skipping leading delimiters); start becomes -1 at the end.
    CStringT Tokenize(const Ch* delims, int& start) const {
        if (start < 0 || start >= GetLength() || !delims) { start = -1; return CStringT(); }
        std::size_t b = s_.find_first_not_of(delims, static_cast<std::size_t>(start));
        if (b == string_type::npos) { start = -1; return CStringT(); }
        std::size_t e = s_.find_first_of(delims, b);
        if (e == string_type::npos) e = s_.size();
        start = static_cast<int>(e) + 1;
        return CStringT(s_.substr(b, e - b));
    }

    // --- changing in place
    CStringT& MakeUpper() { for (auto& c : s_) c = CharTraitsOf<Ch>::upper(c); return *this; }
    CStringT& MakeLower() { for (auto& c : s_) c = CharTraitsOf<Ch>::lower(c); return *this; }
    CStringT& MakeReverse() { std::reverse(s_.begin(), s_.end()); return *this; }
    CStringT& TrimRight() { while (!s_.empty() && CharTraitsOf<Ch>::is_space(s_.back())) s_.pop_back(); return *this; }
    CStringT& TrimLeft() {
        std::size_t k = 0;
        while (k < s_.size() && CharTraitsOf<Ch>::is_space(s_[k])) ++k;
        s_.erase(0, k);
        return *this;
    }
    CStringT& Trim() { return TrimRight().TrimLeft(); }
    CStringT& TrimRight(Ch c) { while (!s_.empty() && s_.back() == c) s_.pop_back(); return *this; }
    CStringT& TrimLeft(Ch c) { s_.erase(0, pos_or_len(s_.find_first_not_of(c))); return *this; }
    CStringT& Trim(Ch c) { return TrimRight(c).TrimLeft(c); }
    CStringT& TrimRight(const Ch* set) {
        if (!set) return *this;
        std::size_t e = s_.find_last_not_of(set);
        s_.resize(e == string_type::npos ? 0 : e + 1);
        return *this;
    }
    CStringT& TrimLeft(const Ch* set) { if (set) s_.erase(0, pos_or_len(s_.find_first_not_of(set))); return *this; }
    CStringT& Trim(const Ch* set) { return TrimRight(set).TrimLeft(set); }
    int Replace(Ch from, Ch to) {
        if (from == to) return 0;
        int n = 0;
        for (auto& c : s_) if (c == from) { c = to; ++n; }
        return n;
    }
    int Replace(const Ch* from, const Ch* to) {
        if (!from || !*from) return 0;
        const string_type f(from), t(to ? to : empty_text());
        int n = 0;
        for (std::size_t at = s_.find(f); at != string_type::npos; at = s_.find(f, at + t.size())) {
            s_.replace(at, f.size(), t);
            ++n;
        }
        return n;
    }
    int Remove(Ch c) {
        const auto old = s_.size();
        s_.erase(std::remove(s_.begin(), s_.end(), c), s_.end());
        return static_cast<int>(old - s_.size());
    }

    // --- raw buffer access, as the platform's callers use it
    Ch* GetBuffer() { return s_.data(); }
    Ch* GetBuffer(int min_length) {
        if (min_length > GetLength()) s_.resize(static_cast<std::size_t>(min_length));
        return s_.data();
    }
    Ch* GetBufferSetLength(int length) { s_.resize(static_cast<std::size_t>(std::max(length, 0))); return s_.data(); }
    // Length -1: up to the first zero character within the buffer.
    void ReleaseBuffer(int new_length = -1) {
        if (new_length < 0) {
            s_.resize(pos_or_len(s_.find(Ch(0))));
        } else if (static_cast<std::size_t>(new_length) <= s_.size()) {
            s_.resize(static_cast<std::size_t>(new_length));
        }
    }

    // --- operators
    friend CStringT operator+(const CStringT& a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, const Ch* b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const Ch* a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, Ch b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(Ch a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend bool operator==(const CStringT& a, const CStringT& b) { return a.s_ == b.s_; }
    friend bool operator==(const CStringT& a, const Ch* b) { return a.view() == view_type(b ? b : empty_text()); }
    friend std::strong_ordering operator<=>(const CStringT& a, const CStringT& b) { return a.s_ <=> b.s_; }

private:
    static const Ch* empty_text() {
        static const Ch z[1] = {Ch(0)};
        return z;
    }
    static std::basic_string_view<other_char> view_other(const other_char* s) { return std::basic_string_view<other_char>(s); }
    void assign_other(std::basic_string_view<other_char> o) {
        if constexpr (std::is_same_v<Ch, wchar_t>) s_ = ansi_to_wide(o);
        else s_ = wide_to_ansi(o);
    }
    int clamp_index(int i) const { return std::clamp(i, 0, GetLength()); }
    static int pos(std::size_t p) { return p == string_type::npos ? -1 : static_cast<int>(p); }
    std::size_t pos_or_len(std::size_t p) const { return p == string_type::npos ? s_.size() : p; }
    static int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

    template <class... A>
    static void format_into(string_type& out, const Ch* fmt, const A&... a);

    string_type s_;
};

using CString = CStringT<wchar_t>;
using CStringW = CStringT<wchar_t>;
using CStringA = CStringT<char>;

// Format arguments of our own text classes.
inline FmtArg fmt_arg(const CString& s) { return FmtArg(s.str()); }
inline FmtArg fmt_arg(const CStringA& s) { return FmtArg(s.str()); }
template <class T>
inline FmtArg fmt_arg(const T& v) { return FmtArg(v); }

// One-off formatting into a std::wstring / std::string.
template <class... A>
std::wstring wformat(const wchar_t* fmt, const A&... a) {
    std::wstring out;
    if constexpr (sizeof...(A) == 0) {
        format_wide(out, fmt, nullptr, 0);
    } else {
        const FmtArg args[] = {fmt_arg(a)...};
        format_wide(out, fmt, args, sizeof...(A));
    }
    return out;
}
template <class... A>
std::string nformat(const char* fmt, const A&... a) {
    std::string out;
    if constexpr (sizeof...(A) == 0) {
        format_narrow(out, fmt, nullptr, 0);
    } else {
        const FmtArg args[] = {fmt_arg(a)...};
        format_narrow(out, fmt, args, sizeof...(A));
    }
    return out;
}

template <class Ch>
template <class... A>
void CStringT<Ch>::format_into(string_type& out, const Ch* fmt, const A&... a) {
    if (!fmt) { out.clear(); return; }
    if constexpr (sizeof...(A) == 0) {
        if constexpr (std::is_same_v<Ch, wchar_t>) format_wide(out, fmt, nullptr, 0);
        else format_narrow(out, fmt, nullptr, 0);
    } else {
        const FmtArg args[] = {fmt_arg(a)...};
        if constexpr (std::is_same_v<Ch, wchar_t>) format_wide(out, fmt, args, sizeof...(A));
        else format_narrow(out, fmt, args, sizeof...(A));
    }
}

}  // namespace host

using host::CString;
using host::CStringA;
using host::CStringW;

template <class Ch>
struct std::hash<host::CStringT<Ch>> {
    std::size_t operator()(const host::CStringT<Ch>& s) const noexcept {
        return std::hash<std::basic_string<Ch>>()(s.str());
    }
};
