#include "host/codepage.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <cwchar>
#include <utility>

#include "host/cstring.h"
#include "host/last_error.h"

namespace {

constexpr UINT kCpUsAscii = 20127;
constexpr UINT kCpLatin1 = 28591;
constexpr char32_t kReplacement = 0xFFFD;

// Bytes 0x80-0x9F of code page 1252. Positions the page leaves undefined
// map to the C1 control of the same number, so every byte round-trips.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

// Bytes 0x80-0xFF of code page 1250 (Central European), same rule for the
// undefined positions.
constexpr char16_t kCp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

std::atomic<UINT> g_process_acp{CP_UTF8};
thread_local UINT t_thread_acp = 0;

bool is_real_page(UINT cp) {
    switch (cp) {
        case CP_UTF16LE:
        case CP_UTF16BE:
        case CP_1250:
        case CP_1252:
        case kCpUsAscii:
        case kCpLatin1:
        case CP_UTF8: return true;
        default: return false;
    }
}

// The aliases resolve to a real page; 0 when the page is unknown.
UINT resolve_page(UINT cp) {
    switch (cp) {
        case CP_ACP:
        case CP_OEMCP: return g_process_acp.load(std::memory_order_relaxed);
        case CP_THREAD_ACP: return t_thread_acp != 0 ? t_thread_acp : g_process_acp.load(std::memory_order_relaxed);
        default: return is_real_page(cp) ? cp : 0;
    }
}

bool is_scalar(char32_t c) { return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF); }

// One decoding step: the code point at `p` and how many bytes it took.
// `ok` is false for an invalid sequence, whose maximal valid prefix is
// consumed (one replacement character per such prefix).
struct Step {
    char32_t cp;
    std::size_t len;
    bool ok;
};

Step decode_utf8(const unsigned char* p, std::size_t n) {
    const unsigned char b0 = p[0];
    if (b0 < 0x80) return {b0, 1, true};
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;        // no overlongs
        else if (b0 == 0xED) hi = 0x9F;   // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;        // no overlongs
        else if (b0 == 0xF4) hi = 0x8F;   // nothing above U+10FFFF
    } else {
        return {kReplacement, 1, false};
    }
    std::size_t i = 1;
    for (; i <= need; ++i) {
        if (i >= n) return {kReplacement, i, false};
        const unsigned char b = p[i];
        const unsigned char l = (i == 1) ? lo : 0x80;
        const unsigned char h = (i == 1) ? hi : 0xBF;
        if (b < l || b > h) return {kReplacement, i, false};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, i, true};
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes UTF-16 units read by `unit(i)`; lone surrogates are invalid.
template <class UnitAt>
bool decode_utf16(std::size_t count, UnitAt unit, bool strict, std::wstring& out) {
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
            const char32_t v = unit(i + 1);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00)));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) {
            if (strict) return false;
            out.push_back(static_cast<wchar_t>(kReplacement));
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return true;
}

void append_utf16_units(std::u16string& out, char32_t c) {
    if (!is_scalar(c)) c = kReplacement;
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

// Bytes of `page` to wide text; false on invalid input when `strict`.
bool decode(UINT page, const char* src, std::size_t n, bool strict, std::wstring& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(src);
    out.reserve(n);
    switch (page) {
        case CP_UTF8:
            for (std::size_t i = 0; i < n;) {
                const Step s = decode_utf8(p + i, n - i);
                if (!s.ok && strict) return false;
                out.push_back(static_cast<wchar_t>(s.cp));
                i += s.len;
            }
            return true;
        case CP_UTF16LE:
        case CP_UTF16BE: {
            const bool le = page == CP_UTF16LE;
            const bool ok = decode_utf16(
                n / 2,
                [&](std::size_t i) -> char32_t {
                    const unsigned a = p[2 * i], b = p[2 * i + 1];
                    return le ? (a | (b << 8)) : ((a << 8) | b);
                },
                strict, out);
            if (!ok) return false;
            if (n % 2 != 0) {  // half a unit at the end
                if (strict) return false;
                out.push_back(static_cast<wchar_t>(kReplacement));
            }
            return true;
        }
        case CP_1252:
        case CP_1250:
        case kCpLatin1:
        case kCpUsAscii:
            for (std::size_t i = 0; i < n; ++i) {
                const unsigned char b = p[i];
                char32_t c = b;
                if (b >= 0x80) {
                    if (page == CP_1250) c = kCp1250High[b - 0x80];
                    else if (page == CP_1252 && b < 0xA0) c = kCp1252High[b - 0x80];
                    else if (page == kCpUsAscii) {
                        if (strict) return false;
                        c = kReplacement;
                    }
                }
                out.push_back(static_cast<wchar_t>(c));
            }
            return true;
        default: return false;
    }
}

// Byte of a single-byte page for `c`, or -1 when the page has none.
int single_byte_for(UINT page, char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    switch (page) {
        case kCpUsAscii: return -1;
        case kCpLatin1: return c <= 0xFF ? static_cast<int>(c) : -1;
        case CP_1252:
            if (c >= 0xA0 && c <= 0xFF) return static_cast<int>(c);
            for (int i = 0; i < 32; ++i)
                if (kCp1252High[i] == c) return 0x80 + i;
            return -1;
        case CP_1250:
            for (int i = 0; i < 128; ++i)
                if (kCp1250High[i] == c) return 0x80 + i;
            return -1;
        default: return -1;
    }
}

enum class EncodeResult { Ok, Invalid };

// Wide text to bytes of `page`. Unicode pages replace code points that are
// not Unicode scalar values by U+FFFD; single-byte pages put `def` for
// characters they cannot hold. `replaced` tells whether either happened.
EncodeResult encode(UINT page, const wchar_t* src, std::size_t n, bool strict, char def, std::string& out,
                    bool& replaced) {
    replaced = false;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = static_cast<char32_t>(src[i]);
        switch (page) {
            case CP_UTF8:
            case CP_UTF16LE:
            case CP_UTF16BE: {
                if (!is_scalar(c)) {
                    if (strict) return EncodeResult::Invalid;
                    c = kReplacement;
                    replaced = true;
                }
                if (page == CP_UTF8) {
                    append_utf8(out, c);
                } else {
                    std::u16string units;
                    append_utf16_units(units, c);
                    for (char16_t u : units) {
                        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
                        if (page == CP_UTF16LE) { out.push_back(lo); out.push_back(hi); }
                        else { out.push_back(hi); out.push_back(lo); }
                    }
                }
                break;
            }
            default: {
                const int b = single_byte_for(page, c);
                if (b < 0) {
                    out.push_back(def);
                    replaced = true;
                } else {
                    out.push_back(static_cast<char>(b));
                }
                break;
            }
        }
    }
    return EncodeResult::Ok;
}

int fail(DWORD code) {
    SetLastError(code);
    return 0;
}

// Length of a zero-terminated source in bytes, terminator included. For the
// UTF-16 pages the terminator is a zero unit.
std::size_t terminated_length(UINT page, const char* src) {
    if (page == CP_UTF16LE || page == CP_UTF16BE) {
        std::size_t i = 0;
        while (src[i] != 0 || src[i + 1] != 0) i += 2;
        return i + 2;
    }
    return std::strlen(src) + 1;
}

}  // namespace

int MultiByteToWideChar(UINT code_page, DWORD flags, const char* src, int src_len, wchar_t* dst, int dst_cap) {
    const UINT page = resolve_page(code_page);
    if (page == 0 || src == nullptr || src_len == 0 || src_len < -1 || dst_cap < 0 ||
        (dst_cap > 0 && dst == nullptr) ||
        (dst != nullptr && static_cast<const void*>(dst) == static_cast<const void*>(src)))
        return fail(ERROR_INVALID_PARAMETER);
    const std::size_t n = src_len == -1 ? terminated_length(page, src) : static_cast<std::size_t>(src_len);
    std::wstring out;
    if (!decode(page, src, n, (flags & MB_ERR_INVALID_CHARS) != 0, out)) return fail(ERROR_NO_UNICODE_TRANSLATION);
    if (out.size() > static_cast<std::size_t>(INT_MAX)) return fail(ERROR_INVALID_PARAMETER);
    const int needed = static_cast<int>(out.size());
    if (dst_cap == 0) return needed;
    if (needed > dst_cap) return fail(ERROR_INSUFFICIENT_BUFFER);
    std::wmemcpy(dst, out.data(), out.size());
    return needed;
}

int WideCharToMultiByte(UINT code_page, DWORD flags, const wchar_t* src, int src_len, char* dst, int dst_cap,
                        const char* default_char, BOOL* used_default) {
    const UINT page = resolve_page(code_page);
    if (page == 0 || src == nullptr || src_len == 0 || src_len < -1 || dst_cap < 0 ||
        (dst_cap > 0 && dst == nullptr) ||
        (dst != nullptr && static_cast<const void*>(dst) == static_cast<const void*>(src)))
        return fail(ERROR_INVALID_PARAMETER);
    const std::size_t n = src_len == -1 ? std::wcslen(src) + 1 : static_cast<std::size_t>(src_len);
    std::string out;
    bool replaced = false;
    const char def = default_char != nullptr ? *default_char : '?';
    if (encode(page, src, n, (flags & WC_ERR_INVALID_CHARS) != 0, def, out, replaced) != EncodeResult::Ok)
        return fail(ERROR_NO_UNICODE_TRANSLATION);
    if (out.size() > static_cast<std::size_t>(INT_MAX)) return fail(ERROR_INVALID_PARAMETER);
    const int needed = static_cast<int>(out.size());
    if (dst_cap != 0) {
        if (needed > dst_cap) return fail(ERROR_INSUFFICIENT_BUFFER);
        std::memcpy(dst, out.data(), out.size());
    }
    if (used_default != nullptr) *used_default = replaced ? TRUE : FALSE;
    return needed;
}

UINT GetACP() { return g_process_acp.load(std::memory_order_relaxed); }

// An ANSI page is a byte page: aliases, unknown numbers and UTF-16 are refused.
static bool is_ansi_candidate(UINT cp) { return is_real_page(cp) && cp != CP_UTF16LE && cp != CP_UTF16BE; }

void SetACP(UINT code_page) {
    if (is_ansi_candidate(code_page)) g_process_acp.store(code_page, std::memory_order_relaxed);
}

UINT GetThreadACP() { return resolve_page(CP_THREAD_ACP); }

void SetThreadACP(UINT code_page) {
    if (code_page == 0 || is_ansi_candidate(code_page)) t_thread_acp = code_page;
}

bool IsValidCodePage(UINT code_page) { return is_real_page(code_page); }

namespace host {

std::u16string to_utf16(std::wstring_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (wchar_t c : s) append_utf16_units(out, static_cast<char32_t>(c));
    return out;
}

std::wstring from_utf16(std::u16string_view s) {
    std::wstring out;
    out.reserve(s.size());
    decode_utf16(s.size(), [&](std::size_t i) -> char32_t { return s[i]; }, false, out);
    return out;
}

std::string to_utf16le_bytes(std::wstring_view s) {
    std::string out;
    bool replaced = false;
    encode(CP_UTF16LE, s.data(), s.size(), false, '?', out, replaced);
    return out;
}

std::wstring from_utf16le_bytes(std::string_view bytes) {
    std::wstring out;
    decode(CP_UTF16LE, bytes.data(), bytes.size() & ~std::size_t{1}, false, out);
    return out;
}

std::wstring from_utf16be_bytes(std::string_view bytes) {
    std::wstring out;
    decode(CP_UTF16BE, bytes.data(), bytes.size() & ~std::size_t{1}, false, out);
    return out;
}

std::string to_utf8(std::wstring_view s) {
    std::string out;
    bool replaced = false;
    encode(CP_UTF8, s.data(), s.size(), false, '?', out, replaced);
    return out;
}

std::wstring from_utf8(std::string_view s) {
    std::wstring out;
    decode(CP_UTF8, s.data(), s.size(), false, out);
    return out;
}

bool is_valid_utf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (std::size_t i = 0; i < s.size();) {
        const Step st = decode_utf8(p + i, s.size() - i);
        if (!st.ok) return false;
        i += st.len;
    }
    return true;
}

bool from_code_page(UINT code_page, std::string_view bytes, std::wstring& out) {
    const UINT page = resolve_page(code_page);
    std::wstring text;
    if (page == 0 || !decode(page, bytes.data(), bytes.size(), false, text)) return false;
    out = std::move(text);
    return true;
}

bool to_code_page(UINT code_page, std::wstring_view text, std::string& out) {
    const UINT page = resolve_page(code_page);
    if (page == 0) return false;
    std::string bytes;
    bool replaced = false;
    if (encode(page, text.data(), text.size(), false, '?', bytes, replaced) != EncodeResult::Ok) return false;
    out = std::move(bytes);
    return true;
}

std::wstring ansi_to_wide(std::string_view s) {
    std::wstring out;
    const UINT page = resolve_page(CP_THREAD_ACP);
    decode(page, s.data(), s.size(), false, out);
    return out;
}

std::string wide_to_ansi(std::wstring_view s) {
    std::string out;
    bool replaced = false;
    const UINT page = resolve_page(CP_THREAD_ACP);
    encode(page, s.data(), s.size(), false, '?', out, replaced);
    return out;
}

}  // namespace host
