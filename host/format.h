// printf-style formatting with the Windows rules for wide and narrow formats.
//
// Arguments are captured with their real types, so a mismatched conversion
// never reads the wrong bytes: "%s" and "%S" print whatever text they are
// given (a narrow text in a wide format is decoded from the ANSI code page,
// and the other way round), "%d" prints any integer, "%I64d" a 64-bit one.
// The format letters still decide padding, precision, base and case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace host {

struct FmtArg {
    enum class Kind { Int, UInt, Double, WideText, NarrowText, Pointer };
    Kind kind;
    union {
        std::int64_t i;
        std::uint64_t u;
        double d;
        const wchar_t* ws;
        const char* ns;
        const void* p;
    };
    std::size_t len = 0;  // text length for texts that carry one; npos for zero-terminated

    FmtArg(bool v) : kind(Kind::Int), i(v ? 1 : 0) {}
    FmtArg(char v) : kind(Kind::Int), i(static_cast<unsigned char>(v)) {}
    FmtArg(wchar_t v) : kind(Kind::Int), i(static_cast<std::int64_t>(v)) {}
    FmtArg(char16_t v) : kind(Kind::Int), i(v) {}
    FmtArg(signed char v) : kind(Kind::Int), i(v) {}
    FmtArg(unsigned char v) : kind(Kind::UInt), u(v) {}
    FmtArg(short v) : kind(Kind::Int), i(v) {}
    FmtArg(unsigned short v) : kind(Kind::UInt), u(v) {}
    FmtArg(int v) : kind(Kind::Int), i(v) {}
    FmtArg(unsigned v) : kind(Kind::UInt), u(v) {}
    FmtArg(long v) : kind(Kind::Int), i(v) {}
    FmtArg(unsigned long v) : kind(Kind::UInt), u(v) {}
    FmtArg(long long v) : kind(Kind::Int), i(v) {}
    FmtArg(unsigned long long v) : kind(Kind::UInt), u(v) {}
    FmtArg(float v) : kind(Kind::Double), d(v) {}
    FmtArg(double v) : kind(Kind::Double), d(v) {}
    FmtArg(long double v) : kind(Kind::Double), d(static_cast<double>(v)) {}
    FmtArg(const wchar_t* v) : kind(Kind::WideText), ws(v), len(std::wstring_view::npos) {}
    FmtArg(const char* v) : kind(Kind::NarrowText), ns(v), len(std::string_view::npos) {}
    FmtArg(const std::wstring& v) : kind(Kind::WideText), ws(v.c_str()), len(v.size()) {}
    FmtArg(const std::string& v) : kind(Kind::NarrowText), ns(v.c_str()), len(v.size()) {}
    FmtArg(std::wstring_view v) : kind(Kind::WideText), ws(v.data()), len(v.size()) {}
    FmtArg(std::string_view v) : kind(Kind::NarrowText), ns(v.data()), len(v.size()) {}
    FmtArg(std::nullptr_t) : kind(Kind::Pointer), p(nullptr) {}
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    FmtArg(E v) : FmtArg(static_cast<std::underlying_type_t<E>>(v)) {}
    template <class T, std::enable_if_t<!std::is_same_v<std::remove_cv_t<T>, char> &&
                                            !std::is_same_v<std::remove_cv_t<T>, wchar_t>,
                                        int> = 0>
    FmtArg(T* v) : kind(Kind::Pointer), p(v) {}
    // Texts of our string classes come in through their own overloads (cstring.h).
};

// Formats into `out` (replacing its content). `limit` > 0 caps the result at
// limit - 1 characters, as a fixed buffer of `limit` characters would.
void format_wide(std::wstring& out, const wchar_t* fmt, const FmtArg* args, std::size_t count,
                 std::size_t limit = 0);
void format_narrow(std::string& out, const char* fmt, const FmtArg* args, std::size_t count,
                   std::size_t limit = 0);

}  // namespace host
