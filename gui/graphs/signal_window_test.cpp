#include "gui/graphs/signal_window.h"

#include <gtest/gtest.h>

TEST(SignalWindowCursorStep, StepsByValuesPerPixelAndRepeats) {
    SignalWindowDynamic w;
    w.xAxis.SetPixelRange(40, 240);  // 200 pixels
    for (int r = 0; r < 10; ++r) EXPECT_EQ(w.CursorStepAmount(1000, r, true), 1) << r;
    struct Case {
        int repeats, fine, coarse;
    };
    for (const Case& c : {Case{10, 5, 5}, Case{14, 5, 5}, Case{15, 10, 10}, Case{19, 10, 10}, Case{20, 15, 15},
                          Case{24, 15, 15}, Case{0, 1, 5}, Case{9, 1, 5}}) {
        EXPECT_EQ(w.CursorStepAmount(1000, c.repeats, true), c.fine) << c.repeats;
        EXPECT_EQ(w.CursorStepAmount(1000, c.repeats, false), c.coarse) << c.repeats;
    }
    EXPECT_EQ(w.CursorStepAmount(50, 15, true), 2);   // fewer values than pixels
    EXPECT_EQ(w.CursorStepAmount(-30, 0, false), 1);  // a negative span

    SignalWindowDynamic mirrored;
    mirrored.xAxis.SetPixelRange(240, 40);
    EXPECT_EQ(mirrored.CursorStepAmount(1000, 20, true), 15);

    SignalWindowDynamic flat;  // a plot without width steps by one index
    flat.xAxis.SetPixelRange(7, 7);
    EXPECT_EQ(flat.CursorStepAmount(1000, 0, false), 1);
    EXPECT_EQ(flat.CursorStepAmount(1000, 25, false), 1);
}
