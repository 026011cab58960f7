// Where the data-file code reports what it repaired in a file (for example a
// record that a killed write left half-written). Core has no logger of its
// own: the layer above installs a hook; without one the lines are dropped.
#pragma once

#include <functional>

#include "host/cstring.h"

namespace k2210 {

using DataFileLogHook = std::function<void(const CString& line)>;

// Replaces the hook (an empty function removes it). Set it once at start-up.
void set_data_file_log_hook(DataFileLogHook hook);
void data_file_log(const CString& line);

}  // namespace k2210
