#include "dsp/tacho_counter.h"

#include <gtest/gtest.h>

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
