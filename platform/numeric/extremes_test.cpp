#include "platform/numeric/extremes.h"

#include <gtest/gtest.h>

namespace {

TEST(Extremes, MinMaxPairKeepsOrderOfOccurrence) {
    struct Case {
        std::vector<double> in;
        double first, second;
    };
    const Case cases[] = {{{5, 1, 9, 3}, 1, 9}, {{9, 1, 5, 3}, 9, 1}, {{4, 4, 4, 4}, 4, 4}};
    for (const Case& c : cases) {
        MinMaxPair m;
        m.Start(2);
        for (std::size_t i = 0; i < c.in.size(); ++i) EXPECT_EQ(m.Add(c.in[i]), i + 1 == c.in.size());
        EXPECT_EQ(m.First(), c.first);
        EXPECT_EQ(m.Second(), c.second);
    }
    // The next group starts afresh.
    MinMaxPair m;
    m.Start(1);
    m.Add(-100);
    m.Add(100);
    EXPECT_FALSE(m.Add(2));
    EXPECT_TRUE(m.Add(1));
    EXPECT_EQ(m.First(), 2);
    EXPECT_EQ(m.Second(), 1);
}

TEST(Extremes, LargestMagnitude) {
    EXPECT_EQ(largest_magnitude({}), 0.0);
    EXPECT_DOUBLE_EQ(largest_magnitude({{3, 4}, {-1, 0}, {0, -4.5}}), 5.0);
}

}  // namespace
