#include "dsp/channel_helpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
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

TEST(DcBlocker, RemovesTheMeanAndUsesTheRateClassPole) {
    for (double r : {32768.0, 65536.0, 196608.0}) EXPECT_NEAR(DcBlocker::PoleFor(r), std::exp(-2 * M_PI * 0.1 / r), 1e-14);
    std::vector<double> v(4096, 5.0);
    DcBlocker b;
    b.Init(v.data(), 4096, 1000.0);
    ASSERT_TRUE(b.Run());
    EXPECT_EQ(v[0], 5.0);  // the step passes, then decays
    // A step decays with the pole: y[n] = 5 a^n.
    EXPECT_NEAR(v[4095], 5 * std::pow(DcBlocker::PoleFor(1000.0), 4095), 1e-9);
    b.Free();
    EXPECT_FALSE(b.Run());
}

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

TEST(TachoCounter, DividerGlitchesAndTimeout) {
    TachoCounter t;
    t.Configure(1000, 2, 1, 4, 3);
    EXPECT_TRUE(t.UsesDivider());
    bool pulse = false;
    int pulses = 0;
    // Edges every 50 samples: with two pulses per revolution the rate is
    // taken over 100 samples, 10 revolutions per second.
    for (int i = 0; i < 1000; ++i) {
        t.Step(i % 50 == 0, &pulse);
        pulses += pulse;
    }
    EXPECT_DOUBLE_EQ(t.Rate(), 10.0);
    EXPECT_EQ(pulses, 9);

    t.Configure(1000, 1.5, 1, 4, 3);  // not whole: no divider, rate per 1.5 pulses
    EXPECT_FALSE(t.UsesDivider());

    t.Configure(1000, 1, 1, 4, 3);
    auto run = [&](int gap) {
        for (int i = 0; i < gap - 1; ++i) t.Step(false, &pulse);
        t.Step(true, &pulse);
        return pulse;
    };
    run(1);  // start
    run(100);
    EXPECT_DOUBLE_EQ(t.Rate(), 10.0);
    EXPECT_FALSE(run(20));  // 20 * 4 < 100: a glitch
    EXPECT_TRUE(run(70));   // measured from the glitch: (90 - 20) * 4 >= 100
    EXPECT_DOUBLE_EQ(t.Rate(), (1000.0 / 90 + 10.0) / 2);
    t.Configure(1000, 1, 1, 4, 3);
    run(1);
    run(100);
    EXPECT_TRUE(run(30));  // 30 * 4 >= 100: counted
    // Timeout: nothing for more than fs / fMin samples.
    bool timedOut = false;
    for (int i = 0; i < 1002 && !timedOut; ++i) timedOut = t.Step(false, &pulse);
    EXPECT_TRUE(timedOut);
    EXPECT_EQ(t.Rate(), 0.0);
}

TEST(DecayFollower, HoldsPeaksAndDecaysWithTimeConstant) {
    DecayFollower d;
    const double fs = 10000;
    d.Init(fs);
    std::vector<double> v(200, 0.0);
    v[0] = 1.0;
    v[1] = -5.0;  // negative samples only decay
    d.StepArray(v.data(), 200);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_NEAR(v[47], std::exp(-1.0), 1e-12);  // 4.7 ms
}

TEST(BlockHop, ReadyEveryNthBlock) {
    BlockHop h;
    HopSettings s;
    ASSERT_TRUE(s.Init(3, 128));
    h.Init(s);
    EXPECT_TRUE(h.Ready());
    std::vector<bool> ready;
    for (int i = 0; i < 6; ++i) {
        h.Step();
        ready.push_back(h.Ready());
    }
    EXPECT_EQ(ready, (std::vector<bool>{false, false, true, false, false, true}));
    EXPECT_EQ(h.Total(), 256);
    EXPECT_EQ(h.Blocks(), 2);
}
