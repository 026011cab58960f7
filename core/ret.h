// The one result code of the file, record and project layer.
#pragma once

#include <cstdint>

#include "core/text/text_section.h"
#include "host/cstring.h"

namespace k2210 {

// The codes live in their own namespace so that library classes may share a
// code's name (the long file operation `k2210::Conversion` and the code
// `Ret::Conversion`); the using-directive keeps the bare names for callers.
// The codes and their texts are listed in ret_codes.def.
namespace ret_codes {
enum Ret : std::int32_t {
#define RET_CODE(name, number, text) name = number,
#include "core/ret_codes.def"
#undef RET_CODE
};
}  // namespace ret_codes
using ret_codes::Ret;
using namespace ret_codes;

constexpr int kRetCount = 0
#define RET_CODE(name, number, text) +1
#include "core/ret_codes.def"
#undef RET_CODE
    ;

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
