#include "host/net_interfaces.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(NetInterfaces, TheLoopbackInterfaceIsListedWithItsAddressAndMask) {
    const auto list = host::ipv4_interface_addresses();
    const auto lo = std::find_if(list.begin(), list.end(), [](const host::InterfaceAddress& a) { return a.name == "lo"; });
    ASSERT_NE(lo, list.end());
    EXPECT_EQ(lo->address, "127.0.0.1");
    EXPECT_EQ(lo->netmask, "255.0.0.0");
}
