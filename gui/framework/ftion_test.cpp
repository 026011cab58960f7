#include "gui/framework/ftion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Target {
    int calls = 0;
    bool answer = false;
    void Nothing() { ++calls; }
    bool Answer() {
        ++calls;
        return answer;
    }
};

TEST(Callbacks, VoidCallbacksReportSuccessAndBoolOnesPassTheResult) {
    Target t;
    FtionVoid<Target> v(&t, &Target::Nothing);
    FtionBool<Target> b(&t, &Target::Answer, true);
    std::vector<Ftion*> holders{&v, &b};  // holders keep base pointers
    EXPECT_TRUE(holders[0]->CallBool());
    holders[0]->Call();
    EXPECT_FALSE(holders[1]->CallBool());
    t.answer = true;
    EXPECT_TRUE(holders[1]->CallBool());
    holders[1]->Call();
    EXPECT_EQ(t.calls, 5);
    EXPECT_FALSE(v.repeatable);
    EXPECT_TRUE(b.repeatable);
}

TEST(Callbacks, AnyCallableGoesIntoAPlainFtion) {
    int calls = 0;
    Ftion step([&calls] { return ++calls < 2; }, true);
    EXPECT_TRUE(step.repeatable);
    EXPECT_TRUE(step.CallBool());
    step.Call();
    EXPECT_FALSE(step.CallBool());
    EXPECT_EQ(calls, 3);
}

// Nothing bound, a null object or a null member: calling does nothing and
// reports failure instead of calling through null.
TEST(Callbacks, EmptyCallbacksDoNothingAndReportFailure) {
    Target t;
    Ftion plain;
    FtionVoid<Target> unset;
    FtionVoid<Target> noObject(nullptr, &Target::Nothing);
    FtionBool<Target> noMember(&t, nullptr);
    for (Ftion* f : std::vector<Ftion*>{&plain, &unset, &noObject, &noMember}) {
        EXPECT_TRUE(f->IsEmpty());
        f->Call();
        EXPECT_FALSE(f->CallBool());
    }
    EXPECT_EQ(t.calls, 0);
}

// Set rebinds, and binding nothing again empties the callback.
TEST(Callbacks, SetRebindsAndNullUnbinds) {
    Target a, b;
    FtionVoid<Target> f(&a, &Target::Nothing, true);
    f.Call();
    f.Set(&b, &Target::Nothing);
    f.Call();
    EXPECT_FALSE(f.repeatable);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    f.Set(nullptr, &Target::Nothing);
    EXPECT_FALSE(f.CallBool());
    EXPECT_EQ(b.calls, 1);
}

}  // namespace
