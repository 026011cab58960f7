#include "dsp/channel_filter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A coefficient file whose entries are identity sections with the given
// gains, so the chosen entry shows in the filter's gain.
std::string entry(double key, double pre, double post, const char* firstTaps = "1 0 0 1 0 0") {
    std::string s = std::to_string(key) + "\n" + firstTaps + "\n";
    for (int i = 0; i < 4; ++i) s += "1 0 0 1 0 0\n";
    s += "unused\n" + std::to_string(pre) + "\n" + std::to_string(post) + "\n";
    return s;
}

class ChannelFilterFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) / ("coef_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::wstring Write(const char* name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).wstring();
    }
    double GainOf(ChannelFilter& f) {
        double x = 1.0, y = 0.0;
        EXPECT_TRUE(f.Apply(&x, &y, 1));
        return y;
    }
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(ChannelFilterFiles, LookupPicksTheNearerEntryAndTiesGoUp) {
    const std::wstring path = Write("LP.txt", "\n" + entry(100, 1, 1) + "  comment line\n" + entry(200, 1, 2) +
                                                  entry(400, 1, 4));
    struct Case { double key; double gain; } cases[] = {
        {50, 1},    // before the first entry: the first
        {100, 1},   // exact
        {120, 1},   // nearer the lower
        {150, 2},   // halfway: the upper
        {199, 2},
        {400, 4},
    };
    ChannelFilter f;
    for (auto c : cases) {
        ASSERT_TRUE(f.InitFromFile(path, c.key)) << c.key;
        EXPECT_DOUBLE_EQ(GainOf(f), c.gain) << c.key;
    }
    // Beyond the last entry: no match for the file form, the last for the band forms.
    EXPECT_FALSE(f.InitFromFile(path, 500));
    double x = 1, y = 7;
    EXPECT_FALSE(f.Apply(&x, &y, 1));
    EXPECT_EQ(y, 7);
    f.SetCoefFolder(dir_.wstring());
    ASSERT_TRUE(f.InitLowpass(65536, 1000));  // key 1000
    EXPECT_DOUBLE_EQ(GainOf(f), 4);
    EXPECT_FALSE(f.InitLowpass(1000, 500));  // fs / f must exceed 2.5
    EXPECT_FALSE(f.InitFromFile((dir_ / "missing.txt").wstring(), 100));
}

TEST_F(ChannelFilterFiles, NumbersAreWholeTokensAndBadLinesFail) {
    // An exponent is read whole; a zero b0/a0 becomes 1.
    const std::wstring good = Write("a.txt", entry(100, 2, 3, "0 0 0 -1.9e-3 0 0"));
    ChannelFilter f;
    ASSERT_TRUE(f.InitFromFile(good, 100));
    EXPECT_DOUBLE_EQ(GainOf(f), 6 / -1.9e-3);
    const std::wstring shortLine = Write("b.txt", entry(100, 2, 3, "1 0 0 1 0"));
    EXPECT_FALSE(f.InitFromFile(shortLine, 100));
    const std::wstring junk = Write("c.txt", entry(100, 2, 3, "1 0 0 1 0 x0"));
    EXPECT_FALSE(f.InitFromFile(junk, 100));
    const std::wstring truncated = Write("d.txt", "100\n1 0 0 1 0 0\n");
    EXPECT_FALSE(f.InitFromFile(truncated, 100));
    const std::wstring crlf = Write("e.txt", "100\r\n1 0 0 1 0 0\r\n1 0 0 1 0 0\r\n1 0 0 1 0 0\r\n1 0 0 1 0 0\r\n"
                                             "1 0 0 1 0 0\r\nx\r\n2\r\n5\r\n");
    ASSERT_TRUE(f.InitFromFile(crlf, 100));
    EXPECT_DOUBLE_EQ(GainOf(f), 10);
}

TEST_F(ChannelFilterFiles, HighpassKindsScaleTheOutputGain) {
    Write("HP.txt", entry(10, 1, 1));
    Write("IHP.txt", entry(10, 1, 1));
    Write("IIHP.txt", entry(10, 1, 1));
    ChannelFilter f;
    f.SetCoefFolder(dir_.wstring());
    ASSERT_TRUE(f.InitHighpass(32768, 5, 0, 3, 7));
    EXPECT_DOUBLE_EQ(f.PostGain(), 1);
    ASSERT_TRUE(f.InitHighpass(32768, 5, 1, 3, 7));
    EXPECT_DOUBLE_EQ(f.PostGain(), 3 * 2.0);
    EXPECT_EQ(f.IntegrationScale(), 3);
    ASSERT_TRUE(f.InitHighpass(32768, 5, 2, 3, 7));
    EXPECT_DOUBLE_EQ(f.PostGain(), 7 * 4.0);
    EXPECT_FALSE(f.InitHighpass(32768, 5, 3, 3, 7));
}
