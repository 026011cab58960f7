// Processor times and memory load of the whole machine, in the platform's
// form: `GetSystemTimes` (idle, kernel and user time in 100 ns units; the
// kernel time includes the idle time) and `GlobalMemoryStatusEx` (the share
// of physical memory in use), read from /proc/stat and /proc/meminfo.
#pragma once

#include <string>

#include "host/time.h"
#include "host/win_types.h"

struct MEMORYSTATUSEX {
    DWORD dwLength = sizeof(MEMORYSTATUSEX);
    DWORD dwMemoryLoad = 0;  // percent of physical memory in use
    ULONGLONG ullTotalPhys = 0;
    ULONGLONG ullAvailPhys = 0;
};

// FALSE with the last error set when /proc/stat cannot be read or holds no
// "cpu" line.
BOOL GetSystemTimes(FILETIME* idle, FILETIME* kernel, FILETIME* user);
// FALSE with the last error set when /proc/meminfo cannot be read or lacks
// the total.
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);

namespace host {

// The same from another file (tests).
BOOL system_times_from(const std::string& stat_path, FILETIME* idle, FILETIME* kernel, FILETIME* user);
BOOL memory_status_from(const std::string& meminfo_path, MEMORYSTATUSEX* status);

}  // namespace host
