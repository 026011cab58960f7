#include "platform/base/text_fragments.h"

#include <algorithm>
#include <cwctype>
#include <locale>
#include <sstream>

#include "host/codepage.h"

namespace {

CString join_two(const CString& sep, const CString& a, const CString& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    CString r = a;
    r += sep;
    r += b;
    return r;
}

bool ci_less(const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; }

void cut_at_first(CString& text, wchar_t c) {
    const int p = text.Find(c);
    if (p > 0) text = text.Left(p);
}

}  // namespace

void append_with_separator(CString& target, const CString& text) {
    if (!target.IsEmpty()) target += L"\n";
    target += text;
}

CString join_with(const CString& sep, const CString& a, const CString& b) { return join_two(sep, a, b); }
CString join_with(const CString& sep, const CString& a, const CString& b, const CString& c) {
    return join_two(sep, join_two(sep, a, b), c);
}
CString join_with(const CString& sep, const CString& a, const CString& b, const CString& c, const CString& d) {
    return join_two(sep, join_with(sep, a, b, c), d);
}
CString join_with(const CString& sep, const CString& a, const CString& b, const CString& c, const CString& d,
                  const CString& e) {
    return join_two(sep, join_with(sep, a, b, c, d), e);
}
CString join_words(const CString& a, const CString& b) { return join_with(L" ", a, b); }
CString join_words(const CString& a, const CString& b, const CString& c) { return join_with(L" ", a, b, c); }
CString join_words(const CString& a, const CString& b, const CString& c, const CString& d) {
    return join_with(L" ", a, b, c, d);
}
CString join_words(const CString& a, const CString& b, const CString& c, const CString& d, const CString& e) {
    return join_with(L" ", a, b, c, d, e);
}

CString join_list(const std::vector<CString>& list, const CString& separator) {
    CString r;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) r += separator;
        r += list[i];
    }
    return r;
}

CString quote(const CString& text) { return CString(L"\"") + text + L"\""; }

CString ensure_trailing_colon(const CString& text) {
    if (text.IsEmpty() || ends_with_char(text, L':')) return text;
    return text + L":";
}

bool starts_with(const CString& text, const CString& prefix) {
    return text.str().compare(0, prefix.str().size(), prefix.str()) == 0;
}

bool starts_with_text(const CString& text, const wchar_t* part) {
    if (part == nullptr) return false;
    return text.str().find(part) == 0;
}

bool contains_all(const CString& text, const std::vector<const wchar_t*>& parts) {
    for (const wchar_t* p : parts)
        if (p == nullptr || text.str().find(p) == std::wstring::npos) return false;
    return true;
}

bool contains_line_break(const CString& text) { return text.str().find(L'\n') != std::wstring::npos; }

bool ends_with_char(const CString& text, wchar_t c) { return text.IsEmpty() || text.str().back() == c; }

CString text_after_last(const CString& text, wchar_t c) {
    const auto p = text.str().rfind(c);
    return p == std::wstring::npos ? text : CString(text.str().substr(p + 1));
}

CString text_before(const CString& text, const CString& marker) {
    const auto p = text.str().find(marker.str());
    return p == std::wstring::npos ? CString() : CString(text.str().substr(0, p));
}

CString text_after(const CString& text, const CString& marker) {
    const auto p = text.str().find(marker.str());
    return p == std::wstring::npos ? CString() : CString(text.str().substr(p + marker.str().size()));
}

CString text_between(const CString& text, const CString& start, const CString& end) {
    return text_before(text_after(text, start), end);
}

void remove_chars(CString& text, const CString& chars) {
    std::erase_if(text.str(), [&](wchar_t c) { return chars.str().find(c) != std::wstring::npos; });
}

CString without_char(const CString& text, wchar_t c) {
    CString r = text;
    std::erase(r.str(), c);
    return r;
}

void trim_wstring(std::wstring& text) {
    auto sp = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
    while (!text.empty() && sp(text.back())) text.pop_back();
    std::size_t i = 0;
    while (i < text.size() && sp(text[i])) ++i;
    text.erase(0, i);
}

std::wstring trimmed_copy(const std::wstring& text) {
    std::wstring r = text;
    trim_wstring(r);
    return r;
}

void tokenize(const CString& text, const CString& separators, std::vector<CString>& out) {
    const std::wstring& s = text.str();
    if (separators.IsEmpty()) {
        if (!s.empty()) out.emplace_back(s);
        return;
    }
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t b = s.find_first_not_of(separators.str(), i);
        if (b == std::wstring::npos) break;
        std::size_t e = s.find_first_of(separators.str(), b);
        if (e == std::wstring::npos) e = s.size();
        out.emplace_back(s.substr(b, e - b));
        i = e;
    }
}

void split_lines_trimmed(const CString& text, std::vector<CString>& out) {
    std::vector<CString> fragments;
    tokenize(text, L"\n", fragments);
    for (auto& p : fragments) out.push_back(p.Trim());
}

void split_lines_trimmed(const std::wstring& text, std::vector<std::wstring>& out) {
    std::vector<CString> lines;
    split_lines_trimmed(CString(text), lines);
    for (auto& l : lines) out.push_back(l.str());
}

std::vector<CString> split_fixed(const CString& text, int n) {
    if (n < 1) throw std::invalid_argument("split_fixed: fragment length below 1");
    std::vector<CString> r;
    const std::wstring& s = text.str();
    for (std::size_t i = 0; i + static_cast<std::size_t>(n) <= s.size(); i += static_cast<std::size_t>(n))
        r.emplace_back(s.substr(i, static_cast<std::size_t>(n)));
    return r;
}

std::vector<std::uint8_t> lines_to_multi_string(const CString& text) {
    std::vector<CString> lines;
    tokenize(text, L"\n", lines);
    std::vector<std::uint8_t> r;
    for (const auto& l : lines) {
        const std::string b = host::to_utf16le_bytes(l.str());
        r.insert(r.end(), b.begin(), b.end());
        r.push_back(0);
        r.push_back(0);
    }
    r.push_back(0);
    r.push_back(0);
    return r;
}

std::vector<int> parse_int_list(const CString& text, const CString& separators) {
    std::vector<CString> fragments;
    tokenize(text, separators, fragments);
    std::vector<int> r;
    for (const auto& p : fragments) {
        std::wistringstream in(p.str());
        in.imbue(std::locale::classic());
        int v = 0;
        if (in >> v) r.push_back(v);
    }
    return r;
}

void sort_cstrings(std::vector<CString>& list) { std::stable_sort(list.begin(), list.end(), ci_less); }

bool cstrings_strictly_ascending(const std::vector<CString>& list) {
    for (std::size_t i = 1; i < list.size(); ++i)
        if (!ci_less(list[i - 1], list[i])) return false;
    return true;
}

int count_leading_digits(const CString& text) {
    int n = 0;
    for (wchar_t c : text.str()) {
        if (c >= L'0' && c <= L'9')
            ++n;
        else if (c != L'+' && c != L'-' && c != L'.')
            break;
    }
    return n;
}

void append_number(CString& list, int number) {
    if (!list.IsEmpty()) list += L",";
    list.AppendFormat(L"%d", number);
}

CString single_line_text(const CString& text) {
    CString r = text;
    r.Replace(L'\n', L' ');
    r.Remove(L'\r');
    return r;
}

int line_count(const CString& text) {
    return 1 + static_cast<int>(std::count(text.str().begin(), text.str().end(), L'\n'));
}

void lowercase_prefix(CString& text, int n) {
    auto& s = text.str();
    for (int i = 0; i < n && i < static_cast<int>(s.size()); ++i)
        s[static_cast<std::size_t>(i)] = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(s[static_cast<std::size_t>(i)])));
}

void uppercase_prefix(CString& text, int n) {
    auto& s = text.str();
    for (int i = 0; i < n && i < static_cast<int>(s.size()); ++i)
        s[static_cast<std::size_t>(i)] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(s[static_cast<std::size_t>(i)])));
}

void cut_at_first_dot(CString& text) { cut_at_first(text, L'.'); }
void cut_at_first_underscore(CString& text) { cut_at_first(text, L'_'); }

void replace_first_char(CString& text, wchar_t c, wchar_t replacement) {
    const int p = text.Find(c);
    if (p >= 0) text.SetAt(p, replacement);
}

void write_name_with_unit(std::ostream& out, const std::pair<CString, CString>& unit_and_name) {
    out << host::to_utf8(unit_and_name.second.str());
    if (!unit_and_name.first.IsEmpty()) out << '[' << host::to_utf8(unit_and_name.first.str()) << ']';
}
