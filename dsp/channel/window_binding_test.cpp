#include "dsp/channel/window_binding.h"

#include <gtest/gtest.h>

#include <vector>

TEST(WindowBinding, BindsSourcesAndMatchesOnSourcesAndOwner) {
    std::vector<double> a(16), b(8);
    SignalAnalysis::Stage s1, s2;
    s1.buffer = a.data();
    s1.length = 16;
    s2.buffer = b.data();
    s2.length = 8;
    auto rel = +[](void*) {};
    auto del = +[](void*) {};
    const WindowOwner owner{rel, del}, other{rel, nullptr};
    int collation = 0;
    WindowBinding w;
    w.Bind(&collation, &s1, &s2, owner, true);
    EXPECT_EQ(w.length, 16);
    EXPECT_EQ(w.secondSamples, b.data());
    EXPECT_TRUE(w.Matches(&s1, &s2, owner));
    EXPECT_FALSE(w.Matches(&s1, nullptr, owner));
    EXPECT_FALSE(w.Matches(&s1, &s2, other));
    w.Bind(&collation, nullptr, nullptr, owner, false);
    EXPECT_EQ(w.length, 0);
}
