#include "host/case_fold.h"

#include <unicode/uchar.h>

namespace host {

wchar_t fold_case(wchar_t c) {
    const long v = static_cast<long>(c);
    if (v < 0 || v > 0x10FFFF) return c;
    return static_cast<wchar_t>(u_foldCase(static_cast<UChar32>(v), U_FOLD_CASE_DEFAULT));
}

int compare_folded(std::wstring_view a, std::wstring_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const long x = static_cast<long>(fold_case(a[i])), y = static_cast<long>(fold_case(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool equal_folded(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && compare_folded(a, b) == 0;
}

}  // namespace host
