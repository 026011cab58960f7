#include "host/file_io.h"
#include "platform/base/text_pieces.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <iomanip>
#include <locale>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "host/codepage.h"
#include "platform/base/path_text.h"
#include "platform/base/utils_error.h"
#include "platform/system/net/socket.h"

namespace {

bool is_sep(wchar_t c) { return c == L'\\' || c == L'/'; }

int last_sep(const CString& path) {
    const auto& s = path.str();
    for (std::size_t i = s.size(); i-- > 0;)
        if (is_sep(s[i])) return static_cast<int>(i);
    return -1;
}

CString join_two(const CString& sep, const CString& a, const CString& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    CString r = a;
    r += sep;
    r += b;
    return r;
}

bool ci_less(const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; }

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
    std::vector<CString> pieces;
    tokenize(text, L"\n", pieces);
    for (auto& p : pieces) out.push_back(p.Trim());
}

void split_lines_trimmed(const std::wstring& text, std::vector<std::wstring>& out) {
    std::vector<CString> lines;
    split_lines_trimmed(CString(text), lines);
    for (auto& l : lines) out.push_back(l.str());
}

std::vector<CString> split(const CString& text, const CString& separator) {
    std::vector<CString> r;
    const std::wstring& s = text.str();
    const std::wstring& sep = separator.str();
    if (sep.empty()) return {text};
    std::size_t i = 0;
    for (;;) {
        const std::size_t p = s.find(sep, i);
        if (p == std::wstring::npos) {
            r.emplace_back(s.substr(i));
            return r;
        }
        r.emplace_back(s.substr(i, p - i));
        i = p + sep.size();
    }
}

std::vector<CString> split_fixed(const CString& text, int n) {
    if (n < 1) throw std::invalid_argument("split_fixed: piece length below 1");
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
    std::vector<CString> pieces;
    tokenize(text, separators, pieces);
    std::vector<int> r;
    for (const auto& p : pieces) {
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

CString file_name_part(const CString& path) {
    const int p = last_sep(path);
    return p < 0 ? path : path.Mid(p + 1);
}

CString join_cpath(const CString& folder, const CString& name) {
    if (folder.IsEmpty()) return name;
    if (is_sep(folder.str().back())) return folder + name;
    return folder + host::kPathSepText + name;
}

CString join_cpath3(const CString& a, const CString& b, const CString& c) { return join_cpath(join_cpath(a, b), c); }

std::pair<CString, CString> split_folder(const CString& path) {
    const int p = last_sep(path);
    if (p < 0) return {CString(), path};
    return {path.Left(p), path.Mid(p)};
}

CString replace_extension(const CString& path, const CString& extension) {
    return split_extension(path).first + extension;
}

void change_extension(CString& path, const CString& extension) {
    const int p = path.ReverseFind(L'.');
    if (p >= 0)
        path = path.Left(p + 1) + extension;
    else
        path = path + L"." + extension;
}

CString extension_part(const CString& path) {
    const int p = path.ReverseFind(L'.');
    return p < 0 ? CString() : path.Mid(p);
}

CString strip_extension(const CString& name) {
    const int p = name.ReverseFind(L'.');
    return p < 0 ? name : name.Left(p);
}

CString backup_name(const CString& path) { return path + L".backup"; }
CString temp_name(const CString& path) { return path + L".tmp"; }

// --- dates and times

namespace {

std::string datetime_narrow(const SYSTEMTIME& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d.%03d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond, t.wMilliseconds);
    return buf;
}

SYSTEMTIME fields_of(const FILETIME& ft) {
    SYSTEMTIME st{};
    FileTimeToSystemTime(&ft, &st);
    return st;
}

void write_fields(std::ostream& out, const SYSTEMTIME& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond, t.wMilliseconds);
    out << buf;
}

}  // namespace

CString datetime_text(const SYSTEMTIME& t) { return CString(host::from_utf8(datetime_narrow(t))); }
CString datetime_text_from_filetime(const FILETIME& t) { return datetime_text(fields_of(t)); }
CString now_text() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return datetime_text(st);
}
CStringA datetime_text_a(const SYSTEMTIME& t) { return CStringA(datetime_narrow(t)); }
CStringA datetime_text_a_from_filetime(const FILETIME& t) { return datetime_text_a(fields_of(t)); }
CStringA now_text_a() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return datetime_text_a(st);
}

void write_filetime(std::ostream& out, const FILETIME& t) { write_fields(out, fields_of(t)); }
void write_systime(std::ostream& out, const SYSTEMTIME& t) { write_fields(out, t); }

void write_name_with_unit(std::ostream& out, const std::pair<CString, CString>& unit_and_name) {
    out << host::to_utf8(unit_and_name.second.str());
    if (!unit_and_name.first.IsEmpty()) out << '[' << host::to_utf8(unit_and_name.first.str()) << ']';
}

std::uint32_t parse_time_text(const CString& text) {
    static constexpr double kScale[3] = {3600000.0, 60000.0, 1000.0};
    const auto pieces = split(text, L":");
    double total = 0;
    for (std::size_t i = 0; i < pieces.size() && i < 3; ++i) {
        std::wistringstream in(pieces[i].str());
        in.imbue(std::locale::classic());
        double v = 0;
        if (!(in >> v) || !std::isfinite(v)) continue;
        total += std::round(v * kScale[i]);
    }
    if (total <= 0) return 0;
    if (total >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(total);
}

CString TimeOfDay::Format(bool hide_zero_hours, bool hide_zero_seconds) const {
    CString r;
    if (hide_zero_seconds && Secs() == 0)
        r.Format(L"%02d:%02d", Hours(), Minutes());
    else if (hide_zero_hours && Hours() == 0)
        r.Format(L"%02d:%02d", Minutes(), Secs());
    else
        r.Format(L"%02d:%02d:%02d", Hours(), Minutes(), Secs());
    return r;
}

CString duration_text(std::uint32_t ms) {
    const TimeOfDay t(ms);
    CString r;
    if (t.Hours() != 0)
        r.Format(L"%02d:%02d:%02d", t.Hours(), t.Minutes(), t.Secs());
    else
        r.Format(L"%02d:%02d", t.Minutes(), t.Secs());
    return r;
}

std::uint32_t swap_bytes32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

void swap_bytes32_all(std::vector<std::uint32_t>& values) {
    for (auto& v : values) v = swap_bytes32(v);
}

CString socket_peer_address(int socket) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET)
        return L"???";
    char buf[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &addr.sin_addr, buf, sizeof buf) == nullptr) return L"???";
    return CString(host::from_utf8(buf));
}

void socket_peer(int socket, sockaddr_in& out) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    int code = 0;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&addr), &len) != 0) code = wsa_error_from_errno(errno);
    else if (addr.ss_family != AF_INET) code = WSAEAFNOSUPPORT;
    if (code != 0) throw utils::UtilsErrorWinError(L"Error while getting socket ip address", static_cast<DWORD>(code));
    std::memcpy(&out, &addr, sizeof out);
}

CString guid_text(const GUID& g) {
    CString s;
    s.Format(L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(g.Data1),
             static_cast<unsigned>(g.Data2), static_cast<unsigned>(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2],
             g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return s;
}

GUID new_guid() {
    std::random_device entropy;
    std::uint8_t bytes[16];
    for (std::size_t i = 0; i < sizeof bytes; i += 4) {
        const std::uint32_t r = entropy();
        std::memcpy(bytes + i, &r, 4);
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    GUID g{};
    g.Data1 = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
              static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    g.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    g.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    std::memcpy(g.Data4, bytes + 8, 8);
    return g;
}
