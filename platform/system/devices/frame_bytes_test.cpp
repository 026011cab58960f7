#include "platform/system/devices/frame_bytes.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameBytes, ChecksumsAndBlockSizes) {
    const BYTE b[] = {1, 2, 3};
    EXPECT_EQ(xor_checksum(b, 3), 0);
    EXPECT_EQ(xor_checksum(b, 1), 1);
    EXPECT_EQ(xor_checksum(nullptr, 5), 0);
    struct {
        DWORD in, out;
        int offset;
    } sizes[] = {{1, 32768, 0}, {65536, 65536, 4}, {65537, 196608, 8}, {200000, 200000, 12}};
    for (const auto& c : sizes) {
        DWORD s = c.in;
        EXPECT_EQ(round_block_size(s), c.offset) << c.in;
        EXPECT_EQ(s, c.out);
    }
}

}  // namespace
