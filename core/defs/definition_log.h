// Where the definition code reports what it repaired in outside input (for
// example a Talon point byte field out of range). Core has no logger of its
// own: the layer above installs a hook; without one the lines are dropped.
#pragma once

#include <functional>

#include "host/cstring.h"

namespace k2210 {

using DefinitionLogHook = std::function<void(const CString& line)>;

// Replaces the hook (an empty function removes it). Set it once at start-up.
void set_definition_log_hook(DefinitionLogHook hook);
void definition_log(const CString& line);

}  // namespace k2210
