#include "host/system_load.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/last_error.h"

namespace {

namespace fs = std::filesystem;

std::uint64_t units(const FILETIME& ft) { return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

class SystemLoadTest : public ::testing::Test {
protected:
    std::string Put(const std::string& name, const std::string& text) {
        const fs::path p = fs::path(::testing::TempDir()) / (name + std::to_string(::getpid()));
        std::ofstream(p) << text;
        files_.push_back(p);
        return p.string();
    }
    void TearDown() override {
        for (const auto& f : files_) fs::remove(f);
    }
    std::vector<fs::path> files_;
};

// The kernel time holds the idle time, as on the platform, so that
// 1 - idle / (kernel + user) is the busy share.
TEST_F(SystemLoadTest, TimesFromStat) {
    const std::string path =
        Put("stat", "cpu  100 20 30 400 50 6 7 8 0 0\ncpu0 1 2 3 4 5 6 7 8 0 0\nintr 1 2\n");
    FILETIME idle, kernel, user;
    ASSERT_TRUE(host::system_times_from(path, &idle, &kernel, &user));
    const long hz = ::sysconf(_SC_CLK_TCK);
    const std::uint64_t tick = 10000000u / static_cast<std::uint64_t>(hz > 0 ? hz : 100);
    EXPECT_EQ(units(idle), 450u * tick);
    EXPECT_EQ(units(kernel), (30u + 6u + 7u + 8u + 450u) * tick);
    EXPECT_EQ(units(user), 120u * tick);

    EXPECT_FALSE(host::system_times_from(Put("nocpu", "intr 1 2\n"), &idle, &kernel, &user));
    EXPECT_FALSE(host::system_times_from(Put("short", "cpu 1 2\n"), &idle, &kernel, &user));
    EXPECT_FALSE(host::system_times_from("/nonexistent/stat", &idle, &kernel, &user));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(GetSystemTimes(&idle, &kernel, &user));
    EXPECT_GE(units(kernel), units(idle));
}

TEST_F(SystemLoadTest, MemoryLoadFromMeminfo) {
    MEMORYSTATUSEX m;
    ASSERT_TRUE(host::memory_status_from(
        Put("meminfo", "MemTotal:       1000 kB\nMemFree:         100 kB\nMemAvailable:    250 kB\n"), &m));
    EXPECT_EQ(m.dwMemoryLoad, 75u);
    EXPECT_EQ(m.ullTotalPhys, 1000u * 1024u);
    // Without the kernel's estimate: free, buffers and cache count as available.
    ASSERT_TRUE(host::memory_status_from(
        Put("meminfo_old", "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 100 kB\nCached: 200 kB\n"), &m));
    EXPECT_EQ(m.dwMemoryLoad, 60u);
    EXPECT_FALSE(host::memory_status_from(Put("meminfo_bad", "MemFree: 100 kB\n"), &m));
    EXPECT_FALSE(host::memory_status_from("/nonexistent/meminfo", &m));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(GlobalMemoryStatusEx(&m));
    EXPECT_LE(m.dwMemoryLoad, 100u);
    EXPECT_GT(m.ullTotalPhys, 0u);
}

}  // namespace
