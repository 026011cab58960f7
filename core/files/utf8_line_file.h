// Lists of user-interface strings kept as UTF-8 text files, one string a line
// ending in LF (lists that are loaded once, compared with the current list and
// written back). The CR of a CR LF line end stays in the string.
//
// The platform layer has helpers of the same names for text files in a C run
// time mode (global namespace, other arguments and results); these are
// k2210's and return a `k2210::Ret`.
#pragma once

#include <vector>

#include "core/ret.h"
#include "host/cstring.h"

namespace k2210 {

// Appends the file's lines to `lines` (not cleared first). A missing file
// gives 0 with nothing read unless `readMissing` asks to read it regardless.
// FileDescriptor (26) when the file cannot be opened, Read (25) when reading
// stops before the end; lines read before a failure stay in the list.
Ret read_text_lines(const wchar_t* path, std::vector<CString>& lines, bool readMissing = false);

// Creates or truncates the file and writes each string as UTF-8 and one LF.
// FileDescriptor (26) when it cannot be opened, Write (24) when a line, the
// final flush or the close fails.
Ret write_text_lines(const wchar_t* path, const std::vector<CString>& lines);

}  // namespace k2210
