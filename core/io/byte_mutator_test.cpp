#include "testsupport/byte_mutator.h"

#include <gtest/gtest.h>

#include <memory>

namespace k2210 {
namespace {

// The watch sees a large allocation, and a new watch forgets it.
TEST(ByteMutator, TheAllocationWatchSeesTheLargestAllocation) {
    if (!fuzzing::watch_allocations()) GTEST_SKIP() << "allocations are watched in the sanitizer builds only";
    const std::size_t size = fuzzing::kAllocationBound + 1;
    auto big = std::make_unique<char[]>(size);
    big[size - 1] = 1;
    EXPECT_GE(fuzzing::largest_allocation(), size);
    big.reset();
    fuzzing::watch_allocations();
    EXPECT_LT(fuzzing::largest_allocation(), size);
}

}  // namespace
}  // namespace k2210
