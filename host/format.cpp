// printf-style formatting with the Windows C runtime's rules (see format.h).
//
// One engine serves both widths. Numbers are rendered into small stack
// buffers; the only heap use is the result itself, plus a temporary when a
// text must be converted between widths and is not plain ASCII.
#include "host/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <limits>

#include "host/cstring.h"

namespace host {
namespace {

// Field widths and precisions beyond this are clamped: a width taken from
// data must not make us allocate gigabytes.
constexpr int kMaxField = 1 << 20;

template <class Ch>
class Sink {
public:
    Sink(std::basic_string<Ch>& s, std::size_t cap) : s_(s), cap_(cap) {}
    bool full() const { return s_.size() >= cap_; }
    void put(Ch c) {
        if (!full()) s_.push_back(c);
    }
    void put(const Ch* p, std::size_t n) { s_.append(p, std::min(n, room())); }
    void fill(Ch c, std::size_t n) { s_.append(std::min(n, room()), c); }
    // Plain ASCII rendered by the C library.
    void put_ascii(const char* p, std::size_t n) {
        n = std::min(n, room());
        if constexpr (std::is_same_v<Ch, char>) {
            s_.append(p, n);
        } else {
            for (std::size_t k = 0; k < n; ++k) s_.push_back(static_cast<Ch>(static_cast<unsigned char>(p[k])));
        }
    }

private:
    std::size_t room() const { return full() ? 0 : cap_ - s_.size(); }
    std::basic_string<Ch>& s_;
    std::size_t cap_;
};

struct Spec {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    int prec = -1;
    int bits = 32;          // integer size the length modifier selects
    bool narrow_mark = false;  // h / hh
    bool wide_mark = false;    // l / w
    char conv = 0;
};

template <class Ch>
std::size_t bounded_len(const Ch* s, std::size_t max) {
    std::size_t n = 0;
    while (n < max && s[n] != Ch(0)) ++n;
    return n;
}

// Truncates toward zero, saturating at the limits of the signed or unsigned
// 64-bit range instead of the undefined conversion.
std::uint64_t double_to_bits(double d, bool is_signed) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775808.0) {
        if (is_signed) return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (d >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
        return static_cast<std::uint64_t>(d);
    }
    if (d <= -9223372036854775808.0) return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::min());
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(d));
}

bool is_text(const FmtArg& a) { return a.kind == FmtArg::Kind::WideText || a.kind == FmtArg::Kind::NarrowText; }

// Raw 64 bits of a numeric argument (integer conversions).
std::uint64_t int_bits(const FmtArg& a, bool is_signed = true) {
    switch (a.kind) {
        case FmtArg::Kind::Int: return static_cast<std::uint64_t>(a.i);
        case FmtArg::Kind::UInt: return a.u;
        case FmtArg::Kind::Double: return double_to_bits(a.d, is_signed);
        case FmtArg::Kind::Pointer: return reinterpret_cast<std::uintptr_t>(a.p);
        case FmtArg::Kind::WideText: return reinterpret_cast<std::uintptr_t>(a.ws);
        case FmtArg::Kind::NarrowText: return reinterpret_cast<std::uintptr_t>(a.ns);
    }
    return 0;
}

double as_double(const FmtArg& a) {
    switch (a.kind) {
        case FmtArg::Kind::Int: return static_cast<double>(a.i);
        case FmtArg::Kind::UInt: return static_cast<double>(a.u);
        case FmtArg::Kind::Double: return a.d;
        default: return static_cast<double>(int_bits(a));
    }
}

int as_int(const FmtArg* a) {
    if (!a || is_text(*a)) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(int_bits(*a)));
}

// Digits of `v` into the end of buf; returns the start.
char* render_digits(char* end, std::uint64_t v, unsigned base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char* p = end;
    do {
        *--p = digits[v % base];
        v /= base;
    } while (v != 0);
    return p;
}

template <class Ch>
class Engine {
public:
    Engine(std::basic_string<Ch>& out, std::size_t cap, const FmtArg* args, std::size_t count)
        : out_(out, cap), args_(args), count_(count) {}

    void run(const Ch* fmt) {
        const Ch* p = fmt;
        while (*p != Ch(0) && !out_.full()) {
            if (*p != Ch('%')) {
                const Ch* q = p;
                while (*q != Ch(0) && *q != Ch('%')) ++q;
                out_.put(p, static_cast<std::size_t>(q - p));
                p = q;
                continue;
            }
            p = directive(p);
        }
    }

private:
    const FmtArg* next() { return index_ < count_ ? &args_[index_++] : nullptr; }

    // Parses and renders one directive starting at '%'; returns the position after it.
    const Ch* directive(const Ch* start) {
        const Ch* p = start + 1;
        Spec s;
        for (;; ++p) {
            if (*p == Ch('-')) s.left = true;
            else if (*p == Ch('+')) s.plus = true;
            else if (*p == Ch(' ')) s.space = true;
            else if (*p == Ch('#')) s.alt = true;
            else if (*p == Ch('0')) s.zero = true;
            else break;
        }
        if (*p == Ch('*')) {
            ++p;
            const int w = as_int(next());
            if (w < 0) {
                s.left = true;
                s.width = w == std::numeric_limits<int>::min() ? kMaxField : std::min(-w, kMaxField);
            } else {
                s.width = std::min(w, kMaxField);
            }
        } else {
            p = number(p, s.width);
        }
        if (*p == Ch('.')) {
            ++p;
            if (*p == Ch('*')) {
                ++p;
                const int pr = as_int(next());
                s.prec = pr < 0 ? -1 : std::min(pr, kMaxField);
            } else {
                p = number(p, s.prec = 0);
            }
        }
        p = length(p, s);
        if (*p == Ch(0)) {  // cut short: copied through
            out_.put(start, static_cast<std::size_t>(p - start));
            return p;
        }
        const Ch c = *p++;
        s.conv = (c > 0 && c < 128) ? static_cast<char>(c) : '?';
        switch (s.conv) {
            case '%': out_.put(Ch('%')); break;
            case 'n': next(); break;  // never writes through a pointer
            case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': integer(s); break;
            case 'c': case 'C': character(s); break;
            case 's': case 'S': text(s); break;
            case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': floating(s); break;
            case 'p': pointer(s); break;
            default: out_.put(start, static_cast<std::size_t>(p - start)); break;
        }
        return p;
    }

    const Ch* number(const Ch* p, int& value) {
        long long v = 0;
        while (*p >= Ch('0') && *p <= Ch('9')) {
            v = std::min<long long>(v * 10 + (*p - Ch('0')), kMaxField);
            ++p;
        }
        value = static_cast<int>(v);
        return p;
    }

    const Ch* length(const Ch* p, Spec& s) {
        switch (*p) {
            case Ch('h'):
                s.narrow_mark = true;
                if (p[1] == Ch('h')) { s.bits = 8; return p + 2; }
                s.bits = 16;
                return p + 1;
            case Ch('l'):
                if (p[1] == Ch('l')) { s.bits = 64; return p + 2; }
                s.wide_mark = true;
                return p + 1;
            case Ch('w'): s.wide_mark = true; return p + 1;
            case Ch('L'): case Ch('z'): case Ch('j'): case Ch('t'): s.bits = 64; return p + 1;
            case Ch('I'):
                if (p[1] == Ch('3') && p[2] == Ch('2')) { s.bits = 32; return p + 3; }
                if (p[1] == Ch('6') && p[2] == Ch('4')) { s.bits = 64; return p + 3; }
                s.bits = 64;  // pointer-sized
                return p + 1;
            default: return p;
        }
    }

    // Renders `body` (already including any precision zeros) with sign/prefix and width.
    void padded(const char* sign_prefix, std::size_t sp_len, std::size_t zeros, const Ch* body, std::size_t len,
                const Spec& s, bool zero_pad) {
        const std::size_t total = sp_len + zeros + len;
        const std::size_t pad = static_cast<std::size_t>(s.width) > total ? static_cast<std::size_t>(s.width) - total : 0;
        if (!s.left && !zero_pad) out_.fill(Ch(' '), pad);
        out_.put_ascii(sign_prefix, sp_len);
        if (!s.left && zero_pad) out_.fill(Ch('0'), pad);
        out_.fill(Ch('0'), zeros);
        out_.put(body, len);
        if (s.left) out_.fill(Ch(' '), pad);
    }

    void integer(const Spec& s) {
        const FmtArg* a = next();
        if (!a) return;
        if (is_text(*a)) { text_of(*a, s); return; }
        const bool is_signed = s.conv == 'd' || s.conv == 'i';
        std::uint64_t v = int_bits(*a, is_signed);
        bool negative = false;
        if (s.bits < 64) {
            const std::uint64_t mask = (std::uint64_t(1) << s.bits) - 1;
            v &= mask;
            if (is_signed && (v >> (s.bits - 1)) != 0) {
                negative = true;
                v = ((~v) + 1) & mask;
            }
        } else if (is_signed && static_cast<std::int64_t>(v) < 0) {
            negative = true;
            v = ~v + 1;  // well defined for INT64_MIN in unsigned arithmetic
        }
        unsigned base = 10;
        if (s.conv == 'o') base = 8;
        if (s.conv == 'x' || s.conv == 'X') base = 16;
        char buf[32];
        char* end = buf + sizeof buf;
        char* digits = (s.prec == 0 && v == 0) ? end : render_digits(end, v, base, s.conv == 'X');
        std::size_t n = static_cast<std::size_t>(end - digits);
        std::size_t zeros = s.prec > 0 && static_cast<std::size_t>(s.prec) > n ? static_cast<std::size_t>(s.prec) - n : 0;
        char sp[3];
        std::size_t sp_len = 0;
        if (is_signed) {
            if (negative) sp[sp_len++] = '-';
            else if (s.plus) sp[sp_len++] = '+';
            else if (s.space) sp[sp_len++] = ' ';
        }
        if (s.alt && base == 8 && zeros == 0 && (n == 0 || digits[0] != '0')) zeros = 1;
        if (s.alt && base == 16 && v != 0) {
            sp[sp_len++] = '0';
            sp[sp_len++] = s.conv;
        }
        Ch body[32];
        for (std::size_t k = 0; k < n; ++k) body[k] = static_cast<Ch>(digits[k]);
        padded(sp, sp_len, zeros, body, n, s, s.zero && s.prec < 0);
    }

    void pointer(const Spec& s) {
        const FmtArg* a = next();
        if (!a) return;
        const std::uint64_t v = int_bits(*a);
        char buf[16];
        const int w = v > 0xFFFFFFFFu ? 16 : 8;
        for (int k = w - 1; k >= 0; --k) buf[w - 1 - k] = "0123456789ABCDEF"[(v >> (4 * k)) & 0xF];
        Ch body[16];
        for (int k = 0; k < w; ++k) body[k] = static_cast<Ch>(buf[k]);
        padded("", 0, 0, body, static_cast<std::size_t>(w), s, false);
    }

    void character(const Spec& s) {
        const FmtArg* a = next();
        if (!a) return;
        if (is_text(*a)) { text_of(*a, s); return; }
        std::int64_t code = static_cast<std::int64_t>(int_bits(*a));
        // Which width the letter asks for: h forces narrow, l/w wide; plain
        // %c is the format's own width and %C the other one.
        bool want_narrow;
        if (s.narrow_mark) want_narrow = true;
        else if (s.wide_mark) want_narrow = false;
        else want_narrow = (s.conv == 'c') == std::is_same_v<Ch, char>;
        if (want_narrow && code < 0 && code >= -128) code &= 0xFF;  // a signed char
        std::basic_string<Ch> tmp;
        Ch one[1];
        const Ch* body = one;
        std::size_t len = 1;
        if (code == 0) {
            len = 0;  // a zero character would end the text early; print nothing
        } else if constexpr (std::is_same_v<Ch, wchar_t>) {
            if (want_narrow && code >= 0x80 && code <= 0xFF) {
                const char b = static_cast<char>(code);
                tmp = ansi_to_wide(std::string_view(&b, 1));
                body = tmp.data();
                len = tmp.size();
            } else {
                one[0] = valid_code_point(code) ? static_cast<wchar_t>(code) : L'\uFFFD';
            }
        } else {
            if (code < 0x80 && code > 0) {
                one[0] = static_cast<char>(code);
            } else if (want_narrow && code <= 0xFF && code > 0) {
                one[0] = static_cast<char>(code);  // a byte of the ANSI page as is
            } else {
                const wchar_t w = valid_code_point(code) ? static_cast<wchar_t>(code) : L'\uFFFD';
                tmp = wide_to_ansi(std::wstring_view(&w, 1));
                body = tmp.data();
                len = tmp.size();
            }
        }
        padded("", 0, 0, body, len, s, s.zero);
    }

    static bool valid_code_point(std::int64_t c) { return c > 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

    void text(const Spec& s) {
        const FmtArg* a = next();
        if (!a) return;
        text_of(*a, s);
    }

    // Text of any argument, limited by the precision and padded to the width.
    // Zero padding of texts follows the platform ("%05s" pads with zeros).
    void text_of(const FmtArg& a, const Spec& s) {
        const std::size_t max = s.prec >= 0 ? static_cast<std::size_t>(s.prec) : std::wstring_view::npos;
        std::basic_string<Ch> tmp;
        Ch digits[40];
        const Ch* body = nullptr;
        std::size_t len = 0;
        if (a.kind == FmtArg::Kind::WideText || a.kind == FmtArg::Kind::NarrowText) {
            const bool wide = a.kind == FmtArg::Kind::WideText;
            const bool null = wide ? a.ws == nullptr : a.ns == nullptr;
            if (null) {
                static constexpr Ch kNull[] = {Ch('('), Ch('n'), Ch('u'), Ch('l'), Ch('l'), Ch(')')};
                body = kNull;
                len = std::min<std::size_t>(6, max);
            } else if (wide == std::is_same_v<Ch, wchar_t>) {
                const Ch* t = same_width(a);
                body = t;
                len = a.len != std::wstring_view::npos ? std::min(a.len, max) : bounded_len(t, max);
            } else {
                if constexpr (std::is_same_v<Ch, wchar_t>) tmp = decode(a.ns, a.len, max);
                else tmp = encode(a.ws, a.len, max);
                body = tmp.data();
                len = tmp.size();
            }
        } else {
            char buf[40];
            int n = 0;
            switch (a.kind) {
                case FmtArg::Kind::Int: n = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(a.i)); break;
                case FmtArg::Kind::UInt: n = std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(a.u)); break;
                case FmtArg::Kind::Double: n = std::snprintf(buf, sizeof buf, "%g", a.d); break;
                default:
                    if (a.p == nullptr) n = std::snprintf(buf, sizeof buf, "(null)");
                    else n = std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(int_bits(a)));
                    break;
            }
            len = std::min(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf) - 1)), max);
            for (std::size_t k = 0; k < len; ++k) digits[k] = static_cast<Ch>(buf[k]);
            body = digits;
        }
        padded("", 0, 0, body, len, s, s.zero);
    }

    static const Ch* same_width(const FmtArg& a) {
        if constexpr (std::is_same_v<Ch, wchar_t>) return a.ws;
        else return a.ns;
    }

    // Narrow text (ANSI page) to wide, at most `max` characters, reading no
    // byte beyond those the characters kept need.
    static std::wstring decode(const char* s, std::size_t len, std::size_t max) {
        const bool unbounded = max == std::wstring_view::npos;
        if (len == std::string_view::npos && unbounded) len = std::strlen(s);
        if (len != std::string_view::npos) {
            // A character takes at most 4 bytes, so this many bytes hold `max` of them.
            const std::size_t n = unbounded ? len : std::min(len, max > len / 4 ? len : max * 4 + 4);
            std::wstring w = ascii_or_ansi(std::string_view(s, n));
            if (w.size() > max) w.resize(max);
            return w;
        }
        // Zero-terminated with a precision: the text may be a buffer that is not
        // terminated within reach, so grow the span only as far as needed.
        std::size_t n = bounded_len(s, max);
        std::wstring w = ascii_or_ansi(std::string_view(s, n));
        for (;;) {
            std::size_t more;
            if (w.size() < max) more = max - w.size();  // each missing character takes a byte at least
            else if (!w.empty() && w.back() == L'\uFFFD') more = 1;  // maybe a partial character
            else break;
            const std::size_t got = bounded_len(s + n, more);
            if (got == 0) break;
            n += got;
            w = ascii_or_ansi(std::string_view(s, n));
            if (got < more) break;  // reached the end of the text
        }
        if (w.size() > max) w.resize(max);
        return w;
    }

    static std::wstring ascii_or_ansi(std::string_view s) {
        bool ascii = true;
        for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (!ascii) return ansi_to_wide(s);
        std::wstring w(s.size(), L'\0');
        for (std::size_t k = 0; k < s.size(); ++k) w[k] = static_cast<wchar_t>(s[k]);
        return w;
    }

    // Wide text to the ANSI page, at most `max` bytes and never a partial character.
    static std::string encode(const wchar_t* s, std::size_t len, std::size_t max) {
        // Each character takes at least one byte, so `max` characters are enough.
        const std::size_t n = len != std::wstring_view::npos ? std::min(len, max) : bounded_len(s, max);
        const std::wstring_view w(s, n);
        bool ascii = true;
        for (wchar_t c : w) ascii = ascii && c > 0 && c < 0x80;
        if (ascii) {
            std::string r(n, '\0');
            for (std::size_t k = 0; k < n; ++k) r[k] = static_cast<char>(w[k]);
            return r;
        }
        std::string r = wide_to_ansi(w);
        if (r.size() <= max) return r;
        r.clear();
        for (std::size_t k = 0; k < n; ++k) {
            const std::string one = wide_to_ansi(w.substr(k, 1));
            if (r.size() + one.size() > max) break;
            r += one;
        }
        return r;
    }

    void floating(const Spec& s) {
        const FmtArg* a = next();
        if (!a) return;
        if (is_text(*a)) { text_of(*a, s); return; }
        const double d = as_double(*a);
        char spec[32];
        char* q = spec;
        *q++ = '%';
        if (s.left) *q++ = '-';
        if (s.plus) *q++ = '+';
        if (s.space) *q++ = ' ';
        if (s.alt) *q++ = '#';
        if (s.zero) *q++ = '0';
        *q++ = '*';
        *q++ = '.';
        *q++ = '*';
        *q++ = s.conv;
        *q = '\0';
        // The C library decides the default precision; tell it only an explicit one.
        const int prec = s.prec;
        char buf[128];
        int n = std::snprintf(buf, sizeof buf, spec, s.width, prec, d);
        if (n < 0) return;
        if (static_cast<std::size_t>(n) < sizeof buf) {
            out_.put_ascii(buf, static_cast<std::size_t>(n));
            return;
        }
        std::string big(static_cast<std::size_t>(n) + 1, '\0');
        n = std::snprintf(big.data(), big.size(), spec, s.width, prec, d);
        if (n > 0) out_.put_ascii(big.data(), std::min(static_cast<std::size_t>(n), big.size() - 1));
    }

    Sink<Ch> out_;
    const FmtArg* args_;
    std::size_t count_;
    std::size_t index_ = 0;
};

template <class Ch>
void format_any(std::basic_string<Ch>& out, const Ch* fmt, const FmtArg* args, std::size_t count, std::size_t limit) {
    if (!fmt || limit == 1) {
        out.clear();
        return;
    }
    if (!args) count = 0;
    const std::size_t cap = limit > 0 ? limit - 1 : std::numeric_limits<std::size_t>::max();
    // Built apart from `out`: an argument (or the format) may be `out`'s own text.
    std::basic_string<Ch> r;
    std::size_t guess = std::char_traits<Ch>::length(fmt) + 16 * count;
    r.reserve(std::min(guess, cap));
    Engine<Ch>(r, cap, args, count).run(fmt);
    out = std::move(r);
}

}  // namespace

void format_wide(std::wstring& out, const wchar_t* fmt, const FmtArg* args, std::size_t count, std::size_t limit) {
    format_any(out, fmt, args, count, limit);
}

void format_narrow(std::string& out, const char* fmt, const FmtArg* args, std::size_t count, std::size_t limit) {
    format_any(out, fmt, args, count, limit);
}

}  // namespace host
