#include "host/uptime.h"

#include <mutex>
#include <time.h>

namespace host {

namespace {

std::mutex g_mutex;
std::function<std::uint64_t()> g_source;

std::uint64_t boot_time_ms() {
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0 && clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 0;
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

}  // namespace

DWORD uptime_ms() {
    std::function<std::uint64_t()> source;
    {
        std::lock_guard lock(g_mutex);
        source = g_source;
    }
    return static_cast<DWORD>(source ? source() : boot_time_ms());
}

void set_uptime_source(std::function<std::uint64_t()> source) {
    std::lock_guard lock(g_mutex);
    g_source = std::move(source);
}

}  // namespace host
