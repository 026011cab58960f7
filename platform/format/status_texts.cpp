#include "platform/format/status_texts.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwctype>

#include "platform/base/error_texts.h"
#include "platform/localisation/text_sections.h"

namespace {

std::atomic<ProductProgram> g_program{ProductProgram::Lumendeck};

constexpr DWORD kOverloadBits = 0x1 | 0x2 | 0x10;
constexpr DWORD kIcpBits = 0x4 | 0x8 | 0x20;

CString channel_list(const CString& word, const std::vector<BYTE>& channels) {
    CString r = word;
    r += L" ";
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (i) r += L", ";
        r.AppendFormat(L"%d", channels[i] + 1);
    }
    return r;
}

void cut_at_first(CString& text, wchar_t c) {
    const int p = text.Find(c);
    if (p > 0) text = text.Left(p);
}

}  // namespace

BYTE xor_checksum(const BYTE* bytes, std::size_t length) {
    BYTE x = 0;
    if (bytes == nullptr) return 0;
    for (std::size_t i = 0; i < length; ++i) x ^= bytes[i];
    return x;
}

void init_product_signature(BYTE (&field)[16]) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, "QM7", 3);
}

int round_block_size(DWORD& block_size) {
    static constexpr DWORD kSizes[3] = {32768, 65536, 196608};
    for (int i = 0; i < 3; ++i)
        if (block_size <= kSizes[i]) {
            block_size = kSizes[i];
            return i * 4;
        }
    return 12;
}

void set_product_program(ProductProgram program) { g_program = program; }
ProductProgram product_program() { return g_program; }

CString replace_product_word(const CString& text) {
    CString r = text;
    if (g_program == ProductProgram::Lumendeck) r.Replace(L"QM7", L"QM8");
    return r;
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

CString FormatSystemMessage(DWORD code) { return win32_error_text(code); }

CString bearing_db_error_text(int code) {
    const auto& t = k2210::bearing_database_error_texts();
    return (code >= 0 && code <= 8) ? t.texts[code + 1] : t.texts[0];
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

void MeasStatusSummary::Add(DWORD flag, BYTE channel) {
    status_ |= flag;
    if (flag & kIcpBits) icp_.push_back(channel);
    if (flag & kOverloadBits) overload_.push_back(channel);
}

CString MeasStatusSummary::Text() const {
    const auto& e = k2210::error_texts();
    if (status_ & 0x8000) return e.Stream;
    if (status_ & 0x10000) return e.EndOfRec;
    if (status_ & kIcpBits) return channel_list(e.Icp, icp_);
    if (status_ & kOverloadBits) return channel_list(e.Overload, overload_);
    const struct {
        DWORD bit;
        const CString* text;
    } rules[] = {{0x80, &e.LoSpeed},           {0x100, &e.HiSpeed},       {0x4000, &e.UnstableLineFreq},
                 {0x200, &e.UnstableAmplitude}, {0x400, &e.UnstablePhase}, {0x800, &e.UnstableSpeed},
                 {0x1000, &e.LineFreqError}};
    for (const auto& r : rules)
        if (status_ & r.bit) return *r.text;
    return CString();
}
