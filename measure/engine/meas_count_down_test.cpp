#include "measure/engine/meas_count_down.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/settings/instrument_globals.h"

namespace {

// A reading of parts driven by an injected clock (seconds since the reading
// began): the first part takes `first`, each further one `repeat`, and a
// further part's window opens `first - repeat` before the previous part ends.
class ClockedProgress : public CountDownProgress {
public:
    ClockedProgress(double first, double repeat, int parts) : first_(first), repeat_(repeat), parts_(parts) {}
    double ReadingDuration() override { return first_ + (parts_ - 1) * repeat_; }
    void Arm() override { armed = true; }
    double FirstDuration() override { return first_; }
    double RepeatDuration() override { return repeat_; }
    int CompletedParts() override {
        if (now < first_) return 0;
        return std::min(parts_, 1 + static_cast<int>((now - first_) / repeat_));
    }
    double Elapsed() override {
        const int n = CompletedParts();
        if (n == 0) return now;
        return now - (first_ + (n - 1) * repeat_ - (first_ - repeat_));
    }

    double now = 0.0;
    bool armed = false;

private:
    double first_, repeat_;
    int parts_;
};

}  // namespace

// Two parts of 4 s and then 2 s (a 6 s reading): the published seconds
// follow the clock once a whole second has passed, and hold the reading's
// duration when the next reading starts over.
TEST(MeasCountDown, TwoPartsWithFirstAndRepeatDurations) {
    MeasCountDownState s;
    s.Reset();
    auto shorter = std::make_shared<ClockedProgress>(3.0, 1.0, 1);  // below the 4 s minimum
    auto progress = std::make_shared<ClockedProgress>(4.0, 2.0, 2);
    s.Consider(shorter);
    EXPECT_FALSE(s.HasChosen());
    s.Consider(progress);
    s.Consider(std::make_shared<ClockedProgress>(5.0, 0.5, 1));  // 5 s: not longer
    ASSERT_TRUE(s.HasChosen());
    EXPECT_DOUBLE_EQ(s.Duration(), 6.0);
    s.Prepare();
    EXPECT_TRUE(s.Armed());
    EXPECT_TRUE(progress->armed);

    const struct {
        double clock;
        double estimate;
        std::int32_t seconds;
    } rows[] = {
        {0.0, 0.0, 0}, {0.6, 0.6, 0}, {1.4, 1.4, 1}, {3.6, 3.6, 4}, {4.0, 4.0, 4},
        {5.4, 5.4, 5}, {5.5, 5.5, 6}, {6.0, 6.0, 6},
    };
    for (const auto& r : rows) {
        progress->now = r.clock;
        s.Update();
        EXPECT_NEAR(s.Estimate(), r.estimate, 1e-9) << r.clock;
        EXPECT_EQ(s.Seconds(), r.seconds) << r.clock;
    }
    progress->now = 0.3;  // the next reading began
    s.Update();
    EXPECT_EQ(s.Seconds(), 6);
    s.Rewind();
    s.Update();
    EXPECT_EQ(s.Seconds(), 0);

    s.Reset();
    EXPECT_FALSE(s.HasChosen());
    EXPECT_EQ(s.Seconds(), 0);
    s.Prepare();
    EXPECT_FALSE(s.Armed());
}
