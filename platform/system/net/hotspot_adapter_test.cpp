#include "platform/system/net/hotspot_adapter.h"

#include <gtest/gtest.h>

TEST(HotspotAdapter, BroadcastAddressPerOctet) {
    const struct {
        const char* address;
        const char* mask;
        const char* broadcast;
    } cases[] = {
        {"192.168.137.1", "255.255.255.0", "192.168.137.255"},
        {"10.1.2.3", "255.0.0.0", "10.255.255.255"},
        {"172.16.5.9", "255.255.240.0", "172.16.15.255"},
        {"127.0.0.1", "255.0.0.0", "127.255.255.255"},
        {"1.2.3.4", "255.255.255.255", "1.2.3.4"},
    };
    for (const auto& c : cases) EXPECT_EQ(broadcast_address(c.address, c.mask), c.broadcast) << c.address;
}

TEST(HotspotAdapter, SameSubnet) {
    EXPECT_TRUE(same_subnet("127.0.0.5", "127.0.0.1", "255.0.0.0"));
    EXPECT_FALSE(same_subnet("10.0.0.5", "127.0.0.1", "255.0.0.0"));
    EXPECT_FALSE(same_subnet("127.0.0.5", "not an address", "255.0.0.0"));
}

TEST(HotspotAdapter, TheConfiguredInterfaceOnly) {
    const HotspotAdapter lo = find_hotspot_adapter(L"lo", true);
    EXPECT_EQ(lo.address, "127.0.0.1");
    EXPECT_EQ(lo.broadcast, "127.255.255.255");
    EXPECT_TRUE(find_hotspot_adapter(L"", false).address.empty());
    EXPECT_TRUE(find_hotspot_adapter(L"no-such-interface", false).address.empty());
}
