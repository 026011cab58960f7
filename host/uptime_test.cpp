#include "host/uptime.h"

#include <gtest/gtest.h>

TEST(Uptime, SystemClockOrInjectedSource) {
    const DWORD a = host::uptime_ms();
    EXPECT_GT(a, 0u);
    EXPECT_GE(host::uptime_ms(), a);
    host::set_uptime_source([] { return std::uint64_t{10000}; });
    EXPECT_EQ(host::uptime_ms(), 10000u);
    host::set_uptime_source(nullptr);
    EXPECT_GE(host::uptime_ms(), a);
}
