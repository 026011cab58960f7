#include "gui/framework/percent_layout.h"

#include <gtest/gtest.h>

#include <memory>

#include "host/ui/testing.h"

namespace {

class PercentLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui_ = std::make_unique<host::ui::testing::UiTestScope>(1280, 800);
        parent_.Create(nullptr, L"parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 801, 400), nullptr, 0);
        for (CWnd* c : {&a_, &b_}) c->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 20, 30, 40), &parent_, 1);
    }
    void TearDown() override {
        a_.DestroyWindow();
        b_.DestroyWindow();
        parent_.DestroyWindow();
        ui_.reset();
    }
    CRect Placed(CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        parent_.ScreenToClient(&r);
        return r;
    }

    std::unique_ptr<host::ui::testing::UiTestScope> ui_;
    CWnd parent_, a_, b_;
};

TEST(PercentRounding, HalvesGoAwayFromZeroInSinglePrecision) {
    EXPECT_EQ(round_half_away(2.5f), 3);
    EXPECT_EQ(round_half_away(-2.5f), -3);
    EXPECT_EQ(round_half_away(2.49f), 2);
    EXPECT_EQ(round_half_away(-0.4f), 0);
    EXPECT_EQ(percent_of(12.5f, 801), 100);  // 100.125
    EXPECT_EQ(percent_of(62.5f, 801), 501);  // 500.625
    EXPECT_EQ(percent_of(-10.0f, 801), -80);
}

TEST_F(PercentLayoutTest, EdgesFollowTheParentsClientAreaAndOnlyTheFlaggedOnesMove) {
    PercentLayout layout;
    layout.Set(&a_, PercentAnchors(12.5f, 0, 62.5f, 100));
    layout.Set(&b_, PercentAnchors(0, 0, 100, 100));
    layout.ApplyAll();
    const CRect a = Placed(a_);
    EXPECT_EQ(a.left, 100);
    EXPECT_EQ(a.Width(), 401);
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(a.bottom, 400);
    EXPECT_EQ(Placed(b_), CRect(0, 0, 801, 400));

    // Only the left edge: the right one stays, so the width changes.
    PercentAnchors(50, 90, 90, 90, PercentAnchors::kLeft).Apply(&a_);
    EXPECT_EQ(Placed(a_), CRect(401, 0, 501, 400));
    // Nothing is clamped.
    PercentAnchors(-10, 0, 110, 50).Apply(&b_);
    EXPECT_EQ(Placed(b_), CRect(-80, 0, 881, 200));
}

TEST_F(PercentLayoutTest, NoFlagsNoWindowAndTheSameWindowTwice) {
    PercentAnchors(50, 50, 60, 60, 0).Apply(&a_);
    EXPECT_EQ(Placed(a_), CRect(10, 20, 30, 40));
    PercentAnchors(50, 50, 60, 60).Apply(nullptr);

    PercentLayout layout;
    layout.ApplyAll();  // empty: nothing
    layout.Set(&a_, PercentAnchors(0, 0, 10, 10));
    layout.Set(&a_, PercentAnchors(0, 0, 50, 50));
    EXPECT_EQ(layout.size(), 1u);
    layout.ApplyAll();
    EXPECT_EQ(Placed(a_), CRect(0, 0, 401, 200));  // 400.5 rounds up
    layout.Clear();
    EXPECT_EQ(layout.size(), 0u);
    EXPECT_EQ(layout.Find(&a_), nullptr);
}

}  // namespace
