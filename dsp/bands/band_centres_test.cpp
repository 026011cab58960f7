#include "dsp/bands/band_centres.h"

#include <gtest/gtest.h>

#include <vector>

TEST(BandCentres, CentresOfThirdOctaveBankAndLowerRates) {
    std::vector<double> c(33);
    band_centres(65536, 3, c.data(), 33);
    EXPECT_NEAR(c[32], 20158.7, 0.05);
    EXPECT_NEAR(c[31], 16000.0, 1e-9);
    EXPECT_NEAR(c[30], 12699.2, 0.05);
    EXPECT_NEAR(c[0], 12699.2 / 1024, 1e-3);
    std::vector<double> one(3);
    band_centres(32768, 1, one.data(), 3);
    EXPECT_EQ(one, (std::vector<double>{2000, 4000, 8000}));
    std::vector<double> c24(24);
    band_centres(65536, 24, c24.data(), 24);
    EXPECT_NEAR(c24[23], 22303.0, 0.05);
    EXPECT_NEAR(c24[0], 11478.3, 0.05);
}
