#include "core/ret.h"

#include <iterator>

#include "host/last_error.h"

namespace k2210 {

namespace {

struct RetText {
    const wchar_t* key;
    const wchar_t* text;
    int code;
};

#define RET_WIDE(literal) L##literal
#define RET_KEY(name) RET_WIDE(#name)
constexpr RetText kRetTexts[] = {
#define RET_CODE(name, number, text) {RET_KEY(name), text, number},
#include "core/ret_codes.def"
#undef RET_CODE
};
#undef RET_KEY
#undef RET_WIDE

// Entry n of the section belongs to code n.
constexpr bool in_code_order() {
    for (int n = 0; n < kRetCount; ++n) {
        if (kRetTexts[n].code != n) return false;
    }
    return true;
}
static_assert(std::size(kRetTexts) == kRetCount && in_code_order(),
              "ret_codes.def lists the codes 0, 1, 2 ... in order");

const CString& current_text(int code) {
    const auto index = static_cast<unsigned>(code);
    return interface_error_texts().texts[index < static_cast<unsigned>(kRetCount) ? index : static_cast<unsigned>(Unknown)];
}

}  // namespace

InterfaceErrorTexts::InterfaceErrorTexts() : TextSection(L"InterfaceError") {
    for (int n = 0; n < kRetCount; ++n) Add(texts[n], kRetTexts[n].key, kRetTexts[n].text);
}

InterfaceErrorTexts& interface_error_texts() {
    static InterfaceErrorTexts section;
    return section;
}

CString ret_text(int code) {
    return current_text(code);
}

void ret_text_into(CString& target, int code) {
    target = current_text(code);
}

CString ret_detail_text(int code) {
    const TextEntry* entry = interface_error_texts().Entry(static_cast<unsigned>(code));
    if (!entry || !entry->defaultText) return CString(L"Unknown error");
    return CString(entry->defaultText);
}

Ret ret_from_last_error(Ret fallback) {
    switch (GetLastError()) {
        case ERROR_PATH_NOT_FOUND: return InvalidPath;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return ItemExists;
        case ERROR_DISK_FULL: return NoSpace;
        case ERROR_INVALID_NAME: return InvalidName;
        default: return fallback;
    }
}

}  // namespace k2210
