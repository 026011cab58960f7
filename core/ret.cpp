#include "core/ret.h"

#include "host/last_error.h"

namespace k2210 {

namespace {

struct RetText {
    const wchar_t* key;
    const wchar_t* text;
};

// Keys and English defaults in code order; the keys' spellings are those of
// the language files.
constexpr RetText kRetTexts[kRetCount] = {
    {L"NoError", L"No Error"},
    {L"SystError", L"System Error"},
    {L"Eof", L"End of File"},
    {L"BadVersion", L"Bad Version"},
    {L"BadVersionConvertable", L"Old Version"},
    {L"BadArg", L"Bad Argument"},
    {L"UnknownLevel", L"Unknown Level"},
    {L"UnknownDatacell", L"Unknown Meas"},
    {L"UnknownSpecWindow", L"Unknown Spectrum Window"},
    {L"ItemExists", L"Item exists"},
    {L"InvalidItem", L"Invalid Item"},
    {L"InvalidPath", L"Invalid Path"},
    {L"InvalidName", L"Invalid Name"},
    {L"Unknown", L"Unknown Error"},
    {L"DirNotCreated", L"Directory not created"},
    {L"DirNotDeleted", L"Directory not deleted"},
    {L"ParrentNotFound", L"Parrent not found"},
    {L"ParrentBadLevel", L"Parrent has bad level"},
    {L"FileNotSpecified", L"File not specified"},
    {L"ValidityError", L"Validity error"},
    {L"StructSizeError", L"Damaged file (struct size error)"},
    {L"EmptyProject", L"Empty project"},
    {L"Conversion", L"Cannot convert"},
    {L"NoSpace", L"Not enough space"},
    {L"Write", L"Writing error"},
    {L"Read", L"Reading error"},
    {L"FileDescriptor", L"File could not be opened"},
    {L"CompatibilityError", L"Compatibility Error"},
    {L"InvalidArgument", L"Invalid Argument"},
    {L"NoData", L"No Data"},
    {L"CorruptedData", L"Corrupted Data"},
    {L"ItemNotFound", L"Item not found"},
    {L"ItemBadLevel", L"Item has bad level"},
    {L"ProjectLocked", L"The project is locked"},
};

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
