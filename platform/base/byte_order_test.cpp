#include "platform/base/byte_order.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteOrder, SwapsEveryWord) {
    EXPECT_EQ(swap_bytes32(0x11223344u), 0x44332211u);
    std::vector<std::uint32_t> words{0x01020304u, 0xA0B0C0D0u};
    swap_bytes32_all(words);
    EXPECT_EQ(words, (std::vector<std::uint32_t>{0x04030201u, 0xD0C0B0A0u}));
}

}  // namespace
