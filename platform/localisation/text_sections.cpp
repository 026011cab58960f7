#include "platform/localisation/text_sections.h"

#include "platform/localisation/translatable_texts.h"

namespace k2210 {

// Each accessor builds its section on first use; the constructor registers
// the entries in list order.
#define TEXT_SECTION(Type, accessor, name)                                          \
    Type& accessor() {                                                              \
        static Type section;                                                        \
        return section;                                                             \
    }                                                                               \
    Type::Type() : TextSection(name) {                                              \
        [[maybe_unused]] TranslatableTexts& constants = detail::unbound_translatable_texts();
#define TEXT_SECTION_END }
#define TEXT_ENTRY(member, key, ...) Add(member, key, __VA_ARGS__);
#define TEXT_ENTRY_AT(array, index, key, ...) Add(array[index], key, __VA_ARGS__);
#define TEXT_BOUND(member, key, constant) AddText(member, key, constants.constant);
#define TEXT_SHARED(member, owner, ownerMember) AddShared(member, owner());
#include "platform/localisation/text_sections.def"

std::vector<TextSection*> catalogue_sections() {
    return {
#define TEXT_SECTION(Type, accessor, name) &accessor(),
#define TEXT_SECTION_OUTSIDE_CATALOGUE(Type, accessor, name)
#define TEXT_SECTION_ELSEWHERE(accessor) &accessor(),
#include "platform/localisation/text_sections.def"
    };
}

void format_settings_check_error(CString& target, const std::int32_t* code) {
    if (code == nullptr) {
        target = L"???";
        return;
    }
    const std::uint32_t n = static_cast<std::uint32_t>(*code);
    const BufferErrorTexts& t = buffer_error_texts();
    target = n < 13 ? t.texts[n] : t.texts[12];
}

CString format_settings_check_error(const std::int32_t* code) {
    CString text;
    format_settings_check_error(text, code);
    return text;
}

}  // namespace k2210
