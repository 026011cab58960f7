#include "dsp/chains/coef_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;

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
        const SignalAnalysis::CoefBlock b = SignalAnalysis::read_coef_block(path, c.key);
        EXPECT_EQ(b.sections[0], c.chosen) << c.key;
        EXPECT_EQ(b.sections[3], 1.0);
        EXPECT_EQ(b.inputGain, 0.25);
        EXPECT_EQ(b.outputGain, 4.0);
    }
    const std::vector<SignalAnalysis::CoefBlock> all = SignalAnalysis::read_coef_blocks(path);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].key, 40.0f);
    EXPECT_EQ(all[2].sections[0], 40.0);
}

TEST_F(CoefFileTest, ReadsCrLfLinesAndExponents) {
    std::string text = block(5);
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const SignalAnalysis::CoefBlock b = SignalAnalysis::read_coef_block(Write(crlf), 5);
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
        EXPECT_THROW(SignalAnalysis::read_coef_block(Write(text), 10), std::runtime_error) << text;
    }
    // A leading point is a number like any other token.
    EXPECT_EQ(SignalAnalysis::read_coef_block(Write(leadingDot), 10).sections[0], 0.5);
}

TEST_F(CoefFileTest, MissingFileThrows) {
    EXPECT_THROW(SignalAnalysis::read_coef_block(L"/nonexistent/folder/LP.txt", 1), std::runtime_error);
}

}  // namespace
