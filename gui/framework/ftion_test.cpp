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

}  // namespace
