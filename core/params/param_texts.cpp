#include "core/params/param_texts.h"

#include <cstdint>
#include <cwctype>
#include <limits>
#include <stdexcept>

#include "core/params/exceptions.h"

namespace k2210 {
namespace param_texts {

TranslatableText& User() { static TranslatableText t(L"user"); return t; }
TranslatableText& On() { static TranslatableText t(L"on"); return t; }
TranslatableText& Off() { static TranslatableText t(L"off"); return t; }
TranslatableText& Yes() { static TranslatableText t(L"yes"); return t; }
TranslatableText& No() { static TranslatableText t(L"no"); return t; }
TranslatableText& Undef() { static TranslatableText t(L"undef"); return t; }
TranslatableText& Minutes() { static TranslatableText t(L"minutes"); return t; }
TranslatableText& Seconds() { static TranslatableText t(L"seconds"); return t; }

}  // namespace param_texts

float param_text_to_float(const std::wstring& text, const Param* param) {
    try {
        return std::stof(text);
    } catch (const std::exception&) {
        throw Exceptions::InvalidText(param);
    }
}

double param_text_to_double(const std::wstring& text, const Param* param) {
    try {
        return std::stod(text);
    } catch (const std::exception&) {
        throw Exceptions::InvalidText(param);
    }
}

int param_text_to_int32(const std::wstring& text, const Param* param) {
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        throw Exceptions::InvalidText(param);
    }
}

unsigned int param_text_to_uint32(const std::wstring& text, const Param* param) {
    long long value = 0;
    try {
        value = std::stoll(text);
    } catch (const std::exception&) {
        throw Exceptions::InvalidText(param);
    }
    if (value < 0 || value > static_cast<long long>(std::numeric_limits<std::uint32_t>::max()))
        throw Exceptions::InvalidText(param);
    return static_cast<unsigned int>(value);
}

std::uint64_t param_text_to_duration_seconds(const std::wstring& text, const Param* param) {
    static const std::uint64_t kFactors[3] = {3600, 60, 1};
    std::uint64_t total = 0;
    std::size_t start = 0;
    for (int part = 0; part < 3; ++part) {
        const std::size_t colon = text.find(L':', start);
        const std::wstring piece = text.substr(start, colon == std::wstring::npos ? std::wstring::npos : colon - start);
        total += static_cast<std::uint64_t>(param_text_to_uint32(piece, param)) * kFactors[part];
        if (colon == std::wstring::npos) break;
        start = colon + 1;
    }
    return total;
}

}  // namespace k2210
