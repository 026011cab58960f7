#include "core/text/encoding.h"

#include <new>
#include <stdexcept>
#include <string_view>

#include "core/text/text_operations.h"
#include "host/codepage.h"

namespace k2210 {

namespace {

bool page_to_wide(UINT codePage, const char* text, std::wstring& out) {
    return host::from_code_page(codePage, std::string_view(text), out);
}

bool wide_to_page(UINT codePage, const wchar_t* text, std::string& out) {
    return host::to_code_page(codePage, std::wstring_view(text), out);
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

// Settings and text files: 0 is UTF-8; a page that cannot convert gives way
// to the process's ANSI page. The result ends at its first zero unit.
template <class Src, class Text, class Target, class Convert>
bool with_utf8_default(const Src* src, UINT code_page, Target& target, Convert convert) {
    if (!src) return false;
    try {
        Text out;
        if (!convert(code_page == 0 ? CP_UTF8 : code_page, src, out) && !convert(CP_ACP, src, out)) return false;
        const std::size_t end = out.find(typename Text::value_type{});
        if (end != Text::npos) out.resize(end);
        target = std::move(out);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

}  // namespace

std::string to_utf8(const CString& text) { return host::to_utf8(text.view()); }

bool multibyte_to_wstring(const char* text, int codePage, std::wstring& out) {
    return with_ansi_fallback(codePage, text, out, page_to_wide);
}

bool wide_to_multibyte(const wchar_t* text, int codePage, std::string& out) {
    return with_ansi_fallback(codePage, text, out, wide_to_page);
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
    return host::to_utf8(wide);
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

bool from_codepage_into(const char* src, UINT code_page, CString& target) {
    return with_utf8_default<char, std::wstring>(src, code_page, target, page_to_wide);
}

CString from_codepage(const char* src, UINT code_page) {
    CString out;
    from_codepage_into(src, code_page, out);
    return out;
}

bool to_codepage_into(const wchar_t* src, UINT code_page, CStringA& target) {
    return with_utf8_default<wchar_t, std::string>(src, code_page, target, wide_to_page);
}

CStringA to_codepage(const wchar_t* src, UINT code_page) {
    CStringA out;
    to_codepage_into(src, code_page, out);
    return out;
}

void to_utf8_buffer(const wchar_t* src, char* buffer, std::size_t size) {
    copy_bounded(buffer, size, to_utf8(src).c_str());
}

CString make_cstring(const wchar_t* src, UINT /*code_page*/) { return CString(src ? src : L""); }

bool copy_wide_into(const wchar_t* src, UINT /*code_page*/, CString& target) {
    target = src ? src : L"";
    return true;
}

}  // namespace k2210
