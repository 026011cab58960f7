#include "platform/format/catalogue_pattern.h"

#include <string>
#include <vector>

#include "platform/localisation/text_catalogue.h"

namespace formatting {
namespace {

bool has_conversions(const wchar_t* text, std::initializer_list<const wchar_t*> conversions) {
    const std::vector<std::wstring> found = k2210::format_conversions(text);
    if (found.size() != conversions.size()) return false;
    std::size_t i = 0;
    for (const wchar_t* c : conversions) {
        if (found[i++] != c) return false;
    }
    return true;
}

}  // namespace

const wchar_t* checked_pattern(const k2210::TextSection& section, const CString& member, const wchar_t* key,
                               std::initializer_list<const wchar_t*> conversions) {
    if (has_conversions(member.GetString(), conversions)) return member.GetString();
    const k2210::TextEntry* entry = section.Find(key);
    if (entry != nullptr && entry->defaultText != nullptr && has_conversions(entry->defaultText, conversions))
        return entry->defaultText;
    return L"";
}

}  // namespace formatting
