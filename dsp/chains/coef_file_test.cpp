#include "dsp/chains/coef_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "dsp/coef/filter_design.h"

namespace {

namespace fs = std::filesystem;

std::wstring source_coef_file(const wchar_t* name) {
    const fs::path here = fs::path(__FILE__).parent_path().parent_path();
    return (here / "coef" / "QM7coef" / name).wstring();
}

// Block whose first coefficient carries the key, so the chosen block shows.
std::string block(double key, const char* unused = "0") {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g\n", key);
    std::string s = buf;
    for (int i = 0; i < 5; ++i) {
        std::snprintf(buf, sizeof buf, "%g 0 0 1 0 0\n", i == 0 ? key : 1.0);
        s += buf;
    }
    s += unused;
    s += "\n2.5e-1\n4\n";
    return s;
}

class CoefFileTest : public ::testing::Test {
protected:
    std::wstring Write(const std::string& text) {
        const fs::path dir = fs::path(::testing::TempDir()) / "coef_file_test";
        fs::create_directories(dir);
        const fs::path p = dir / ("f" + std::to_string(counter_++) + ".txt");
        std::ofstream(p, std::ios::binary) << text;
        return p.wstring();
    }
    int counter_ = 0;
};

TEST_F(CoefFileTest, PicksExactNearerOrEndBlock) {
    const std::wstring path = Write(" comment line\n\n" + block(10) + "\t tab comment\n" + block(20) + block(40));
    struct Case {
        float key;
        double chosen;
    } cases[] = {{20, 20}, {1, 10}, {14, 10}, {15, 20}, {16, 20}, {30, 40}, {29.9f, 20}, {100, 40}};
    for (const Case& c : cases) {
        const chains::CoefBlock b = chains::read_coef_block(path, c.key);
        EXPECT_EQ(b.sections[0], c.chosen) << c.key;
        EXPECT_EQ(b.sections[3], 1.0);
        EXPECT_EQ(b.inputGain, 0.25);
        EXPECT_EQ(b.outputGain, 4.0);
    }
}

TEST_F(CoefFileTest, ReadsCrLfLinesAndExponents) {
    std::string text = block(5);
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const chains::CoefBlock b = chains::read_coef_block(Write(crlf), 5);
    EXPECT_EQ(b.key, 5.0f);
    EXPECT_EQ(b.inputGain, 0.25);
}

TEST_F(CoefFileTest, MalformedFilesAreFormatErrors) {
    const std::string good = block(10);
    const std::string sevenNumbers = "10\n1 0 0 1 0 0 7\n" + good.substr(good.find('\n', 3) + 1);
    const std::string glued = "10\n1 0 0 1 0 0x\n" + good.substr(good.find('\n', 3) + 1);
    const std::string keyTwice = "10 11\n" + good.substr(3);
    const std::string truncated = good.substr(0, good.size() - 2);
    const std::string leadingDot = "10\n.5 0 0 1 0 0\n" + good.substr(good.find('\n', 3) + 1);
    for (const std::string& text : {std::string(), std::string(" only a comment\n"), sevenNumbers, glued, keyTwice,
                                    truncated, std::string("abc\n") + good, std::string("nan\n") + good,
                                    std::string("1e300\n") + good.substr(3)}) {
        EXPECT_THROW(chains::read_coef_block(Write(text), 10), std::runtime_error) << text;
    }
    // A leading point is a number like any other token.
    EXPECT_EQ(chains::read_coef_block(Write(leadingDot), 10).sections[0], 0.5);
}

TEST_F(CoefFileTest, MissingFileThrows) {
    EXPECT_THROW(chains::read_coef_block(L"/nonexistent/folder/LP.txt", 1), std::runtime_error);
}

coef::SosBlock as_design(const chains::CoefBlock& b) {
    coef::SosBlock d;
    for (int s = 0; s < 5; ++s) {
        const double* q = &b.sections[s * 6];
        d.sections[s] = {q[0], q[1], q[2], q[3], q[4], q[5]};
    }
    d.inputGain = b.inputGain;
    d.outputGain = b.outputGain;
    return d;
}

double db(double v) { return 20 * std::log10(v); }

// The shipped files: the responses of the blocks at common keys (65536 Hz).
TEST(ShippedCoefFiles, LowpassBlocksAreButterworthOrderTen) {
    for (float key : {10.0f, 1000.0f, 3200.0f * 65536.0f / 8192.0f, 20000.0f, 26214.4f}) {
        const coef::SosBlock b = as_design(chains::read_coef_block(source_coef_file(chains::kLowpassFile), key));
        EXPECT_NEAR(coef::magnitude(b, 0), 1.0, 1e-9) << key;
        EXPECT_NEAR(db(coef::magnitude(b, key)), -3.0103, 0.01) << key;
        EXPECT_NEAR(coef::magnitude(b, key * 0.5), 1.0, 1e-3) << key;
        if (2 * key < 32768) {
            EXPECT_LT(db(coef::magnitude(b, 2 * key)), -60.0) << key;
        }
    }
}

TEST(ShippedCoefFiles, HighpassBlocksWithAndWithoutIntegration) {
    for (float key : {0.1f, 1.0f, 32.0f, 500.0f}) {
        const double pass = 10 * key;
        const coef::SosBlock hp = as_design(chains::read_coef_block(source_coef_file(chains::kHighpassFile), key));
        EXPECT_NEAR(db(coef::magnitude(hp, key)), -3.0103, 0.01) << key;
        EXPECT_NEAR(coef::magnitude(hp, pass), 1.0, 1e-4) << key;
        EXPECT_LT(db(coef::magnitude(hp, key / 2)), -23.0) << key;  // order 4

        const coef::SosBlock i1 =
            as_design(chains::read_coef_block(source_coef_file(chains::kIntegratingHighpassFile), key));
        const coef::SosBlock i2 =
            as_design(chains::read_coef_block(source_coef_file(chains::kDoubleIntegratingHighpassFile), key));
        const double w = 2 * M_PI * pass;
        // The trapezoid integrator: 1 / (j w) times (wT/2) / tan(wT/2).
        const double x = M_PI * pass / coef::kDesignRate, trap = x / std::tan(x);
        EXPECT_NEAR(coef::magnitude(i1, pass) * w / trap, 1.0, 1e-4) << key;
        EXPECT_NEAR(coef::magnitude(i2, pass) * w * w / (trap * trap), 1.0, 1e-4) << key;
        EXPECT_NEAR(db(coef::magnitude(i1, key) * 2 * M_PI * key), -3.0103, 0.05) << key;
    }
}

}  // namespace
