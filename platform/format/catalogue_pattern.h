// Catalogue texts that the formatters fill as printf patterns. A translation
// may have lost or reordered a conversion; filling it with the arguments the
// formatter passes would then print nonsense, so a pattern whose conversions
// differ from the expected ones is replaced by the entry's English default.
#pragma once

#include <initializer_list>

#include "core/text/text_section.h"
#include "host/cstring.h"

namespace formatting {

// The current text of `member` (the entry `key` of `section`) when its
// conversions are exactly `conversions` in order (tokens as
// k2210::format_conversions gives them: "d", "s" ...); otherwise the
// entry's English default, or an empty pattern when the key is unknown.
const wchar_t* checked_pattern(const k2210::TextSection& section, const CString& member, const wchar_t* key,
                               std::initializer_list<const wchar_t*> conversions);

}  // namespace formatting
