// Letter case ignored the same way on every machine: Unicode simple case
// folding (one character to one character), whatever the process locale.
#pragma once

#include <string_view>

namespace host {

// The simple case folding of one character; a value that is no Unicode code
// point comes back unchanged.
wchar_t fold_case(wchar_t c);

// Compares the folded characters one by one (code point order): negative,
// 0 or positive, as std::wstring_view::compare does.
int compare_folded(std::wstring_view a, std::wstring_view b);
bool equal_folded(std::wstring_view a, std::wstring_view b);

}  // namespace host
