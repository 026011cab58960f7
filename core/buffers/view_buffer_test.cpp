#include "core/buffers/view_buffer.h"

#include <gtest/gtest.h>

using namespace k2210;

namespace {
ViewBuffer window(int first, int last, int minimum, int maximum, int cursor) {
    ViewBuffer v;
    v.first = first;
    v.last = last;
    v.minimum = minimum;
    v.maximum = maximum;
    v.count = maximum + 1;
    v.cursor = cursor;
    v.step = 1.0;
    return v;
}
}  // namespace

TEST(BuffersViewBuffer, ResetAndSetupCarryTheWindow) {
    ViewBuffer v;
    EXPECT_EQ(v.spacing, -1);
    v.Reset(1024, 0.5, 0);
    EXPECT_EQ(v.first, 0);
    EXPECT_EQ(v.last, 1023);
    EXPECT_EQ(v.cursor, 0);
    EXPECT_EQ(v.spacing, 0);

    ViewBuffer z;
    z.Reset(1024, 1.0, 0);
    z.first = 100;
    z.last = 199;
    z.cursor = 150;
    z.spacing = 10;
    z.Setup(2048, 0.5, 0);
    EXPECT_EQ(z.first, 200);
    EXPECT_EQ(z.last, 398);
    EXPECT_EQ(z.cursor, 300);
    EXPECT_EQ(z.spacing, 20);
    EXPECT_EQ(z.maximum, 2047);

    // A whole-range window follows the new count.
    ViewBuffer all;
    all.Reset(100, 1.0, 0);
    all.Setup(50, 1.0, 0);
    EXPECT_EQ(all.last, 49);

    // Re-mapped first and last on the same index: a window of two.
    ViewBuffer tight;
    tight.Reset(1000, 0.1, 0);
    tight.first = 10;
    tight.last = 11;
    tight.Setup(100, 10.0, 0);
    EXPECT_EQ(tight.first, 0);
    EXPECT_EQ(tight.last, 1);

    // A zero step never makes an undefined index.
    ViewBuffer zero;
    zero.Reset(10, 1.0, 0);
    zero.cursor = 5;
    zero.Reset(10, 0.0, 0);
    EXPECT_GE(zero.cursor, 0);
    EXPECT_LE(zero.cursor, 9);
}

TEST(BuffersViewBuffer, NormaliseAndRecenter) {
    struct Case {
        ViewBuffer in;
        int first, last, cursor;
    } cases[] = {
        {window(-10, 40, 0, 100, 5), 0, 50, 5},
        {window(80, 120, 0, 100, 5), 60, 100, 5},
        {window(-5, 120, 0, 100, 200), 0, 100, 100},
        {window(10, 20, 0, 100, -3), 10, 20, 0},
    };
    for (auto& c : cases) {
        c.in.Normalise();
        EXPECT_EQ(c.in.first, c.first);
        EXPECT_EQ(c.in.last, c.last);
        EXPECT_EQ(c.in.cursor, c.cursor);
    }
    ViewBuffer r = window(0, 9, 0, 100, 25);
    r.Recenter();
    EXPECT_EQ(r.first, 20);
    EXPECT_EQ(r.last, 29);
    EXPECT_EQ(r.cursor, 25);
    ViewBuffer l = window(50, 59, 0, 100, 3);
    l.Recenter();
    EXPECT_EQ(l.first, 0);
    EXPECT_EQ(l.last, 9);
    EXPECT_EQ(l.cursor, 3);
}

TEST(BuffersViewBuffer, MapFromOtherScale) {
    ViewBuffer fine;
    fine.Reset(2048, 0.5, 0);
    ViewBuffer coarse;
    coarse.Reset(1024, 1.0, 0);
    coarse.first = 100;
    coarse.last = 200;
    coarse.cursor = 150;
    coarse.spacing = 4;
    fine.MapFrom(coarse);
    EXPECT_EQ(fine.first, 200);
    EXPECT_EQ(fine.last, 400);
    EXPECT_EQ(fine.cursor, 300);
    EXPECT_EQ(fine.spacing, 8);
    // Different ranges: only the cursor and spacing follow.
    ViewBuffer shortView;
    shortView.Reset(100, 1.0, 0);
    shortView.MapFrom(coarse);
    EXPECT_EQ(shortView.first, 0);
    EXPECT_EQ(shortView.last, 99);
    EXPECT_EQ(shortView.cursor, 99);
}
