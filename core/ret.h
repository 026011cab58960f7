// The one result code of the file, record and project layer.
#pragma once

#include <cstdint>

#include "core/text/text_section.h"
#include "host/cstring.h"

namespace k2210 {

// The codes live in their own namespace so that library classes may share a
// code's name (the long file operation `k2210::Conversion` and the code
// `Ret::Conversion`); the using-directive keeps the bare names for callers.
namespace ret_codes {
enum Ret : std::int32_t {
    NoError = 0,
    SystError = 1,
    Eof = 2,
    BadVersion = 3,
    BadVersionConvertable = 4,
    BadArg = 5,
    UnknownLevel = 6,
    UnknownDatacell = 7,
    UnknownSpecWindow = 8,
    ItemExists = 9,
    InvalidItem = 10,
    InvalidPath = 11,
    InvalidName = 12,
    Unknown = 13,
    DirNotCreated = 14,
    DirNotDeleted = 15,
    ParrentNotFound = 16,
    ParrentBadLevel = 17,
    FileNotSpecified = 18,
    ValidityError = 19,
    StructSizeError = 20,
    EmptyProject = 21,
    Conversion = 22,
    NoSpace = 23,
    Write = 24,
    Read = 25,
    FileDescriptor = 26,
    CompatibilityError = 27,
    InvalidArgument = 28,
    NoData = 29,
    CorruptedData = 30,
    ItemNotFound = 31,
    ItemBadLevel = 32,
    ProjectLocked = 33,
};
}  // namespace ret_codes
using ret_codes::Ret;
using namespace ret_codes;

constexpr int kRetCount = 34;

// Section "InterfaceError": texts[n] is the live text of code n, registered
// under the code's name in code order, so entry n belongs to code n.
struct InterfaceErrorTexts : TextSection {
    InterfaceErrorTexts();
    CString texts[kRetCount];
};

// Built on first use, so other sections and start-up code may reach it from
// any translation unit regardless of static initialisation order.
InterfaceErrorTexts& interface_error_texts();

// The current (possibly translated) text of `code`; any code outside 0..33,
// negative ones included, gives the text of `Unknown`.
CString ret_text(int code);
void ret_text_into(CString& target, int code);

// The English default registered for `code`, whatever language is loaded;
// "Unknown error" beyond the registered entries.
CString ret_detail_text(int code);

// The calling thread's last error as a more precise code where one applies
// (path not found, exists, disk full, invalid name), else `fallback`. Call it
// right after the failed operation, on the same thread.
Ret ret_from_last_error(Ret fallback);

}  // namespace k2210
