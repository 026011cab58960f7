#include "dsp/tacho_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

TEST(TachoCounter, DividerGlitchesAndTimeout) {
    TachoCounter t;
    t.Configure(1000, 2, 1, 4, 3);
    EXPECT_TRUE(t.UsesDivider());
    bool pulse = false;
    int pulses = 0;
    // Edges every 50 samples: with two pulses per revolution the rate is
    // taken over 100 samples, 10 revolutions per second. The level high at
    // the start is no edge: counting starts at the edge of sample 50.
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
    run(2);  // start
    run(100);
    EXPECT_DOUBLE_EQ(t.Rate(), 10.0);
    EXPECT_FALSE(run(20));  // 20 * 4 < 100: a glitch
    EXPECT_TRUE(run(70));   // measured from the glitch: (90 - 20) * 4 >= 100
    EXPECT_DOUBLE_EQ(t.Rate(), (1000.0 / 90 + 10.0) / 2);
    t.Configure(1000, 1, 1, 4, 3);
    run(2);
    run(100);
    EXPECT_TRUE(run(30));  // 30 * 4 >= 100: counted
    // Timeout: nothing for more than fs / fMin samples.
    bool timedOut = false;
    for (int i = 0; i < 1002 && !timedOut; ++i) timedOut = t.Step(false, &pulse);
    EXPECT_TRUE(timedOut);
    EXPECT_EQ(t.Rate(), 0.0);
}

// The tacho input is a level: a square wave of 50 % duty gives one pulse per
// period at its rising edge, 25 revolutions per second at 1000 Hz from 40
// samples a period, whatever its duty.
TEST(TachoCounter, ALevelCountsItsRisingEdges) {
    for (int high : {1, 20, 39}) {
        TachoCounter t;
        t.Configure(1000, 1, 1, 8, 10);
        bool pulse = false;
        int pulses = 0;
        for (int i = 0; i < 400; ++i) {
            t.Step(i % 40 < high, &pulse);
            pulses += pulse;
        }
        EXPECT_DOUBLE_EQ(t.Rate(), 25.0) << high;
        EXPECT_EQ(pulses, 8) << high;  // the edge at 0 (high since the reset) and the one that starts are not counted
    }
}

// A block stepped at once gives every sample's rate and the state after it as the same
// samples stepped one by one: timeouts inside a quiet stretch, glitches, a divider, a level
// held high, blocks split anywhere.
TEST(TachoCounter, AStepBlockIsTheSamplesSteppedOneByOne) {
    struct Case {
        const char* what;
        double ppr, fMin;
        std::vector<int> gaps;  // samples between rising edges; 0 ends the pattern
        int highFor;            // samples each pulse stays high
        std::uint8_t high = 1;  // the byte a high sample has (any but 0 is high)
    };
    const Case cases[] = {
        {"steady", 1, 1, {100, 100, 100, 90, 110}, 10},
        {"timeouts in a long quiet stretch", 1, 20, {30, 30, 400, 30, 2000, 30}, 5},
        {"never times out", 1, 0, {50, 5000, 50}, 3},
        {"glitches", 1, 1, {100, 100, 10, 12, 11, 90, 100}, 2},
        {"divider", 3, 2, {40, 40, 40, 40, 40, 40, 300, 40}, 20},
        {"held high", 1, 5, {60, 60}, 500},
        {"high bytes other than 1", 1, 20, {30, 9, 400, 17, 30}, 12, 0x80},
        {"high bytes of all ones", 1, 1, {100, 8, 16, 90}, 3, 0xff},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> level;
        for (int gap : c.gaps)
            for (int i = 0; i < gap; ++i) level.push_back(i < c.highFor ? c.high : 0);
        level.insert(level.begin(), 7, c.high);  // high at the start: no edge
        for (std::size_t split : {std::size_t{1}, std::size_t{37}, std::size_t{256}, level.size()}) {
            TachoCounter one, block;
            one.Configure(1000, c.ppr, c.fMin, 4, 3);
            block.Configure(1000, c.ppr, c.fMin, 4, 3);
            std::vector<double> expected(level.size()), got(level.size());
            for (std::size_t k = 0; k < level.size(); ++k) {
                bool pulse = false;
                one.Step(level[k] != 0, &pulse);
                expected[k] = one.Rate();
            }
            for (std::size_t k = 0; k < level.size(); k += split) {
                const std::size_t m = std::min(split, level.size() - k);
                const bool above = block.StepBlock(level.data() + k, m, got.data() + k);
                // Its answer: whether one of the block's rates is above 0.
                const bool scanned = std::any_of(got.begin() + static_cast<std::ptrdiff_t>(k),
                                                 got.begin() + static_cast<std::ptrdiff_t>(k + m),
                                                 [](double v) { return v > 0.0; });
                ASSERT_EQ(above, scanned) << c.what << ", blocks of " << split << ", at " << k;
            }
            ASSERT_EQ(got, expected) << c.what << ", blocks of " << split;
            EXPECT_EQ(block.Changed(), one.Changed()) << c.what;
            // The same state goes on: one more edge after a gap reads the same rate.
            const std::uint8_t tail[] = {0, 0, 0, 1};
            block.StepBlock(tail, 4, nullptr);
            for (std::uint8_t v : tail) one.Step(v != 0, nullptr);
            EXPECT_EQ(block.Rate(), one.Rate()) << c.what << ", blocks of " << split;
        }
    }
}
