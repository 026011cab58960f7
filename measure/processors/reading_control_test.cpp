#include "measure/processors/reading_control.h"

#include <gtest/gtest.h>

// The all-readings button holds until its time: at that time it is released
// once (timed out), and reads 0 after; the clock is read only while a button
// is pressed.
TEST(ReadingControl, AllReadingsButtonTimesOutOnceAtItsTime) {
    ReadingControl c;
    int clockReads = 0;
    std::uint64_t now = 100;
    auto clock = [&] {
        ++clockReads;
        return now;
    };
    bool timedOut = true;
    EXPECT_EQ(c.ActiveButton(clock, timedOut), 0u);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(clockReads, 0);

    c.PressAll(2, 200);
    EXPECT_EQ(c.ActiveButton(clock, timedOut), 2u);
    EXPECT_FALSE(timedOut);
    now = 200;
    EXPECT_EQ(c.ActiveButton(clock, timedOut), 0u);
    EXPECT_TRUE(timedOut);
    EXPECT_EQ(c.ActiveButton(clock, timedOut), 0u);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(clockReads, 2);
}

// A reading may begin when the cell has no buttons, after a one-reading
// request (until a reading takes it), or while one of the cell's buttons is
// pressed; the pressed button is asked only when nothing else allows it.
TEST(ReadingControl, AllowsByButtonsAndAsksThePressedButtonLast) {
    struct Case {
        std::uint32_t cellButtons;
        bool oneRequested;
        std::uint32_t pressed;
        bool allowed;
        bool asked;
    };
    const Case cases[] = {
        {0, false, 0, true, false},     // not button-controlled
        {3, true, 0, true, false},      // the one-reading request
        {3, false, 2, true, true},      // one of the cell's buttons
        {1, false, 2, false, true},     // another button
        {3, false, 0, false, true},     // none pressed
    };
    for (const Case& k : cases) {
        ReadingControl c;
        c.controlledByButtons = k.cellButtons;
        if (k.oneRequested) c.RequestOne();
        bool asked = false;
        EXPECT_EQ(c.Allows([&] {
            asked = true;
            return k.pressed;
        }),
                  k.allowed)
            << k.cellButtons << " " << k.oneRequested << " " << k.pressed;
        EXPECT_EQ(asked, k.asked) << k.cellButtons << " " << k.oneRequested << " " << k.pressed;
    }
    ReadingControl c;
    c.controlledByButtons = 1;
    c.RequestOne();
    c.TakeRequest();
    EXPECT_FALSE(c.Allows([] { return 0u; }));
}
