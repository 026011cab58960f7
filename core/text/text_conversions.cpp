#include "core/text/text_conversions.h"

#include <ios>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

#include "core/text/encoding.h"
#include "host/codepage.h"

namespace k2210 {

double parse_double(const CString& text) {
    std::wistringstream in(text.str());
    in.imbue(std::locale::classic());
    in.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    double value = 0.0;
    in >> value;
    return value;
}

CStringA utf16_to_utf8(const CString& text) {
    // Up to the first zero character, as the platform converts a terminated text.
    return CStringA(to_utf8(CString(text.GetString())));
}

CString utf8_to_utf16(const CStringA& bytes) { return CString(host::from_utf8(std::string_view(bytes.GetString()))); }

namespace calib_text {

void text_to_uchar(const CString& text, unsigned char& out) {
    std::wistringstream in(text.str());
    in.imbue(std::locale::classic());
    unsigned int value = 0;
    in >> value;  // a failed read leaves 0, an overflow the largest value
    out = static_cast<unsigned char>(value & 0xFFu);
}

void uchar_to_text(CString& out, const unsigned char& value) { out = CString(std::to_wstring(value)); }

void text_to_ansi(const CString& text, CStringA& out) { out = to_codepage(text.GetString(), CP_THREAD_ACP); }

void ansi_to_text(CString& out, const CStringA& value) { out = from_codepage(value.GetString(), CP_THREAD_ACP); }

}  // namespace calib_text

}  // namespace k2210
