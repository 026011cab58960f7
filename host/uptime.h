// Milliseconds since the host started, counting time spent suspended
// (CLOCK_BOOTTIME), as a 32-bit tick count. Tests put a source of their own
// in its place.
#pragma once

#include <cstdint>
#include <functional>

#include "host/win_types.h"

namespace host {

DWORD uptime_ms();
// A replacement source; an empty function restores the system clock.
void set_uptime_source(std::function<std::uint64_t()> source);

}  // namespace host
