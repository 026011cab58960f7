// Every text section of the catalogue: one struct per section, one CString
// member per entry (a run of like entries as an array), each section built on
// first use through its accessor. Readers use the members directly. The
// sections, their members, keys and defaults are listed once, in
// text_sections.def.
#pragma once

#include <cstdint>
#include <vector>

#include "core/params/exceptions.h"
#include "core/ret.h"
#include "core/text/text_section.h"
#include "host/cstring.h"

namespace k2210 {

#define TEXT_SECTION(Type, accessor, name) \
    struct Type : TextSection {            \
        Type();
#define TEXT_SECTION_END };
#define TEXT_ENTRY(member, key, ...) CString member;
#define TEXT_ARRAY(array, size) CString array[size];
#define TEXT_BOUND(member, key, constant) CString member;
#define TEXT_SHARED(member, owner, ownerMember) CString& member = owner().ownerMember;
#define TEXT_MEMBER(member) CString member;
#define TEXT_STATE(type, member, initial) type member = initial;
#include "platform/localisation/text_sections.def"

#define TEXT_SECTION(Type, accessor, name) Type& accessor();
#include "platform/localisation/text_sections.def"

// The registered sections in catalogue order ("InterfaceError" included);
// "WavAnimation" is not among them.
std::vector<TextSection*> catalogue_sections();

// The text of a settings-check result code: entry code + 1 of the section
// "BufferError" for codes 0 to 12, "Eunknown" for any other (negative codes
// count as large), "???" without a code.
CString format_settings_check_error(const std::int32_t* code);
void format_settings_check_error(CString& target, const std::int32_t* code);

}  // namespace k2210
