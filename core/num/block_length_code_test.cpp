#include "core/num/block_length_code.h"

#include <gtest/gtest.h>

namespace k2210 {
namespace {

TEST(BlockLengthCode, BothWays) {
    EXPECT_EQ(code_of_block_length(4), 0u);
    EXPECT_EQ(code_of_block_length(7), 0u);
    EXPECT_EQ(code_of_block_length(8), 1u);
    EXPECT_EQ(code_of_block_length(1024), 8u);
    EXPECT_EQ(code_of_block_length(1023), 7u);
    EXPECT_EQ(code_of_block_length(0xFFFFFFFFu), 29u);
    EXPECT_EQ(block_length_of_code(8), 1024u);
    EXPECT_EQ(block_length_of_code(0), 4u);
}

}  // namespace
}  // namespace k2210
