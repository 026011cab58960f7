#include "core/defs/averaging_codes.h"

#include <gtest/gtest.h>

using namespace k2210;

namespace {

TEST(AveragingCodes, MapsBetweenTheKinds) {
    const int from[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 3}, {-1, 3}};
    for (auto& c : from) EXPECT_EQ(avg_type_from_ex(c[0]), c[1]) << c[0];
    const int to[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {9, 4}};
    for (auto& c : to) EXPECT_EQ(avg_type_to_ex(c[0]), c[1]) << c[0];
}

}  // namespace
