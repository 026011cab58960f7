#include "dsp/bands/band_weighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(BandWeighting, FrequencyWeightings) {
    struct Case {
        int kind;
        double f, db, tol;
    } cases[] = {{1, 1000, 0.0, 0.05}, {1, 100, -19.1, 0.05}, {1, 31.6228, -39.4, 0.05}, {2, 1000, 0.0, 0.05},
                 {3, 1000, 0.0, 0.05}, {3, 31.6228, -3.0, 0.05},  {4, 1000, 0.0, 0.05}, {7, 100, 0.0, 0.0}};
    for (const Case& c : cases) EXPECT_NEAR(weighting_db(c.kind, c.f), c.db, c.tol) << c.kind << " " << c.f;
    std::vector<double> w(3);
    band_weighting(1, 65536, 1, w.data(), 3);  // centres 4000, 8000, 16000
    EXPECT_NEAR(20 * std::log10(w[0]), weighting_db(1, 4000), 1e-12);
    band_weighting(0, 65536, 1, w.data(), 3);
    EXPECT_EQ(w, (std::vector<double>{1, 1, 1}));
}

TEST(BandWeighting, LevelOfWindow) {
    const double v[] = {3, 4};
    const double w[] = {2, 0.5};
    double total = -1, weighted = -1;
    level_of_window(v, nullptr, 2, total, weighted);
    EXPECT_EQ(total, 5.0);
    EXPECT_EQ(weighted, 0.0);
    level_of_window(v, w, 2, total, weighted);
    EXPECT_DOUBLE_EQ(weighted, std::sqrt(36.0 + 4.0));
}
