#include "dsp/edge_detector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> crossings(EdgeDetector& d, std::initializer_list<double> xs) {
    std::vector<int> at;
    int i = 1;
    for (double x : xs) {
        if (d.Step(x)) at.push_back(i);
        ++i;
    }
    return at;
}

}  // namespace

TEST(EdgeDetector, CrossingsWithAndWithoutHysteresis) {
    EdgeDetector d;
    d.Init(1.0);
    EXPECT_EQ(crossings(d, {0, 2, 0, 2}), (std::vector<int>{2, 4}));
    d.InitHysteresis(1.0, 0.5);
    EXPECT_EQ(crossings(d, {0, 2, 0, 2}), (std::vector<int>{2, 4}));  // the 3rd fell below 0.5
    d.InitHysteresis(1.0, 0.5);
    EXPECT_EQ(crossings(d, {0, 2, 0.8, 2}), (std::vector<int>{2}));  // never went below 0.5
    d.Init(1.0);
    EXPECT_EQ(crossings(d, {0, 1, 1, 0, 1}), (std::vector<int>{2, 5}));  // equal counts only from below
    d.Init(-1.0);  // negative level: falling
    EXPECT_EQ(crossings(d, {0, -2, 0, -1}), (std::vector<int>{2, 4}));
    d.Init(1.0, true);
    EXPECT_EQ(crossings(d, {2, 0, 2}), (std::vector<int>{2}));
}
