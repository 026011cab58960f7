#include "platform/text/encoding.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "host/codepage.h"

namespace {

UINT effective_page(UINT code_page) { return code_page == 0 ? CP_UTF8 : code_page; }

}  // namespace

bool from_codepage_into(const char* src, UINT code_page, CString& target) {
    if (!src) return false;
    UINT page = effective_page(code_page);
    int n = MultiByteToWideChar(page, 0, src, -1, nullptr, 0);
    if (n < 1) {
        page = CP_ACP;
        n = MultiByteToWideChar(page, 0, src, -1, nullptr, 0);
        if (n < 1) return false;
    }
    try {
        std::wstring buf(static_cast<std::size_t>(n), L'\0');
        const int m = MultiByteToWideChar(page, 0, src, -1, buf.data(), n);
        // Up to the first zero character, as the converted buffer ends with one.
        const std::size_t end = buf.find(L'\0');
        if (end != std::wstring::npos) buf.resize(end);
        target = buf;
        return m == n;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

CString from_codepage(const char* src, UINT code_page) {
    CString out;
    from_codepage_into(src, code_page, out);
    return out;
}

bool to_codepage_into(const wchar_t* src, UINT code_page, CStringA& target) {
    if (!src) return false;
    UINT page = effective_page(code_page);
    int n = WideCharToMultiByte(page, 0, src, -1, nullptr, 0, nullptr, nullptr);
    if (n < 1) {
        page = CP_ACP;
        n = WideCharToMultiByte(page, 0, src, -1, nullptr, 0, nullptr, nullptr);
        if (n < 1) return false;
    }
    try {
        std::string buf(static_cast<std::size_t>(n), '\0');
        const int m = WideCharToMultiByte(page, 0, src, -1, buf.data(), n, nullptr, nullptr);
        const std::size_t end = buf.find('\0');
        if (end != std::string::npos) buf.resize(end);
        target = buf;
        return m == n;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

CStringA to_codepage(const wchar_t* src, UINT code_page) {
    CStringA out;
    to_codepage_into(src, code_page, out);
    return out;
}

CStringA to_utf8(const wchar_t* src) { return to_codepage(src, CP_UTF8); }

CString from_utf8(const char* src) { return from_codepage(src, CP_UTF8); }

void to_utf8_buffer(const wchar_t* src, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return;
    const CStringA utf8 = to_utf8(src);
    const std::size_t n = std::min(static_cast<std::size_t>(utf8.GetLength()), size - 1);
    std::memcpy(buffer, utf8.GetString(), n);
    buffer[n] = '\0';
}

CString make_cstring(const wchar_t* src, UINT /*code_page*/) { return CString(src ? src : L""); }

bool copy_wide_into(const wchar_t* src, UINT /*code_page*/, CString& target) {
    target = src ? src : L"";
    return true;
}
