#include "host/system_load.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

#include "host/last_error.h"

namespace {

FILETIME to_filetime(std::uint64_t units) {
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(units & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(units >> 32);
    return ft;
}

// The file could not be opened: its errno as a Win32 number.
BOOL fail_open() {
    host::set_last_error_from_errno(errno == 0 ? ENOENT : errno);
    return FALSE;
}

}  // namespace

namespace host {

BOOL system_times_from(const std::string& stat_path, FILETIME* idle, FILETIME* kernel, FILETIME* user) {
    if (idle == nullptr || kernel == nullptr || user == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    errno = 0;
    std::ifstream in(stat_path);
    if (!in) return fail_open();
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        if (name != "cpu") continue;
        // user nice system idle iowait irq softirq steal (later kernels add
        // guest times, which user already holds).
        std::vector<std::uint64_t> v;
        std::uint64_t x = 0;
        while (v.size() < 8 && fields >> x) v.push_back(x);
        if (v.size() < 4) break;
        v.resize(8, 0);
        const long hz = ::sysconf(_SC_CLK_TCK);
        const std::uint64_t scale = hz > 0 ? 10000000u / static_cast<std::uint64_t>(hz) : 100000u;
        const std::uint64_t idleTicks = v[3] + v[4];
        const std::uint64_t userTicks = v[0] + v[1];
        // As on the platform, the kernel time includes the idle time.
        const std::uint64_t kernelTicks = v[2] + v[5] + v[6] + v[7] + idleTicks;
        *idle = to_filetime(idleTicks * scale);
        *kernel = to_filetime(kernelTicks * scale);
        *user = to_filetime(userTicks * scale);
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL memory_status_from(const std::string& meminfo_path, MEMORYSTATUSEX* status) {
    if (status == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    errno = 0;
    std::ifstream in(meminfo_path);
    if (!in) return fail_open();
    std::uint64_t totalKb = 0, availableKb = 0, freeKb = 0, buffersKb = 0, cachedKb = 0;
    bool haveAvailable = false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        std::uint64_t kb = 0;
        if (!(fields >> name >> kb)) continue;
        if (name == "MemTotal:") totalKb = kb;
        else if (name == "MemAvailable:") availableKb = kb, haveAvailable = true;
        else if (name == "MemFree:") freeKb = kb;
        else if (name == "Buffers:") buffersKb = kb;
        else if (name == "Cached:") cachedKb = kb;
    }
    if (totalKb == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Kernels before 3.14 give no estimate of their own.
    if (!haveAvailable) availableKb = freeKb + buffersKb + cachedKb;
    if (availableKb > totalKb) availableKb = totalKb;
    status->ullTotalPhys = totalKb * 1024u;
    status->ullAvailPhys = availableKb * 1024u;
    status->dwMemoryLoad = static_cast<DWORD>((totalKb - availableKb) * 100u / totalKb);
    return TRUE;
}

}  // namespace host

BOOL GetSystemTimes(FILETIME* idle, FILETIME* kernel, FILETIME* user) {
    return host::system_times_from("/proc/stat", idle, kernel, user);
}

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status) { return host::memory_status_from("/proc/meminfo", status); }
