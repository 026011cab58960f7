#include "modules/calibration/autotest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/log_test_util.h"
#include "platform/settings/settings_test_util.h"

namespace {

constexpr std::uint64_t kSecond = 10000000;

// A screen that walks a route of its own: each measurement takes
// `measTicks` timer ticks, then the next point pauses "delay after point".
class FakeScreen : public AutoTestScreen {
public:
    void StartTimer(UINT id, UINT periodMs) override { timers.push_back({id, periodMs}); }
    void OpenMeasuringView() override { ++views; }
    void NextTestPoint(AutoTest& test) override {
        ++points;
        test.SetDelay(test.DelayAfterPoint());
    }
    void NextTestStep(AutoTest& test) override {
        ++steps;
        if (measuring && ticksLeft == 0) {
            measuring = false;
            test.SetMeasurementDone(true);
            if (test.HasMeasurementStart()) test.EndMeasurement();
            test.SetDelay(test.DelayAfterMeas());
            return;
        }
        if (!measuring) {
            measuring = true;
            ticksLeft = measTicks;
        } else {
            --ticksLeft;
        }
        test.RecordMeasurementStart();
    }
    int BatteryLevel() const override { return battery; }

    std::vector<std::pair<UINT, UINT>> timers;
    int views = 0, points = 0, steps = 0;
    bool measuring = false;
    int measTicks = 2, ticksLeft = 0;
    int battery = 87;
};

class AutoTestTest : public settings_testing::SettingsTest {
protected:
    AutoTest::Clock Clock() {
        return [this] { return now; };
    }
    std::uint64_t now = 130000000000000000ull;
    FakeScreen screen;
};

TEST(AutoTestDuration, Texts) {
    const std::pair<std::uint64_t, const wchar_t*> cases[] = {
        {3725 * kSecond, L"1h2m5s"}, {65 * kSecond, L"1m5s"},       {3600 * kSecond, L"1h0m0s"},
        {0, L"0s"},                  {kSecond - 1, L"0s"},          {59 * kSecond + 9999999, L"59s"},
        {60 * kSecond, L"1m0s"},     {100 * 3600 * kSecond, L"100h0m0s"},
    };
    for (const auto& [units, text] : cases) EXPECT_EQ(format_test_duration(units), CString(text)) << text;
}

TEST_F(AutoTestTest, DefaultsWithoutKeysAndValuesFromTheSection) {
    {
        AutoTest t(screen, Clock());
        EXPECT_EQ(t.DelayAfterMeas(), 5);
        EXPECT_EQ(t.DelayAfterPoint(), 60);
        EXPECT_EQ(t.DelayAfterMachine(), 900);
        EXPECT_EQ(t.DelayAfterRoute(), 2700);
    }
    PutCfg("QM7.cfg", L"[TEST]\r\ndelay after meas=7\r\ndelay after point=abc\r\ndelay after route=10\r\n");
    Start();
    AutoTest t(screen, Clock());
    EXPECT_EQ(t.DelayAfterMeas(), 7);
    EXPECT_EQ(t.DelayAfterPoint(), 60);
    EXPECT_EQ(t.DelayAfterMachine(), 900);
    EXPECT_EQ(t.DelayAfterRoute(), 10);
}

TEST_F(AutoTestTest, DelayText) {
    AutoTest t(screen, Clock());
    EXPECT_EQ(t.DelayText(), CString());
    const std::pair<int, const wchar_t*> cases[] = {
        {60, L"test delay: 1m0s"}, {59, L"test delay: 59s"}, {1, L"test delay: 1s"}, {2700, L"test delay: 45m0s"},
        {0, L""},                  {-3, L""},
    };
    for (const auto& [seconds, text] : cases) {
        t.SetDelay(seconds);
        EXPECT_EQ(t.DelayText(), CString(text)) << seconds;
    }
}

TEST_F(AutoTestTest, FinishedRightAfterTheStart) {
    log_testing::MainLogCapture log;
    AutoTest t(screen, Clock());
    t.Finish();
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Test started", "Test finished", "Test total duration: 0s",
                                                     "Test total meas duration: 0s 0%", "Test battery level: 87%"}));
}

TEST_F(AutoTestTest, MeasuringShareAndTheCycleAsTheTimerSeesIt) {
    log_testing::MainLogCapture log;
    AutoTest t(screen, Clock());
    t.Begin();
    EXPECT_EQ(screen.timers, (std::vector<std::pair<UINT, UINT>>{{1111, 1000}}));
    EXPECT_EQ(screen.views, 1);
    // Measuring: the first tick starts it, the screen ends it two ticks later.
    now += 90 * 60 * kSecond;  // 90 min before the first measurement
    t.OnTimer();
    EXPECT_TRUE(t.HasMeasurementStart());
    t.OnTimer();
    t.OnTimer();
    now += 30 * 60 * kSecond;  // 30 min of measuring: the test has run 2 h in all
    t.OnTimer();
    EXPECT_TRUE(t.MeasurementDone());
    EXPECT_FALSE(t.HasMeasurementStart());
    EXPECT_EQ(t.Delay(), 5);
    // The pause counts whole ticks, then the next point sets its own pause.
    for (int i = 0; i < 5; ++i) t.OnTimer();
    EXPECT_EQ(screen.points, 0);
    t.OnTimer();
    EXPECT_EQ(screen.points, 1);
    EXPECT_FALSE(t.MeasurementDone());
    EXPECT_EQ(t.DelayText(), CString(L"test delay: 1m0s"));
    t.OnTimer();
    EXPECT_EQ(t.DelayText(), CString(L"test delay: 59s"));
    const auto texts = log.Texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[1], "Test meas duration: 30m0s");
    EXPECT_EQ(texts[2], "Test total duration: 2h0m0s");
    EXPECT_EQ(texts[3], "Test total meas duration: 30m0s 25%");
    EXPECT_EQ(texts[4], "Test battery level: 87%");
}

TEST_F(AutoTestTest, FinishDuringAMeasurementSummarisesItThenTheTest) {
    AutoTest t(screen, Clock());
    t.OnTimer();
    now += 65 * kSecond;
    log_testing::MainLogCapture log;
    t.Finish();
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                               "Test meas duration: 1m5s", "Test total duration: 1m5s",
                               "Test total meas duration: 1m5s 100%", "Test battery level: 87%", "Test finished",
                               "Test total duration: 1m5s", "Test total meas duration: 1m5s 100%",
                               "Test battery level: 87%"}));
    EXPECT_FALSE(t.HasMeasurementStart());
}

TEST_F(AutoTestTest, AMeasurementEndingBeforeItsStartCountsZero) {
    AutoTest t(screen, Clock());
    t.RecordMeasurementStart();
    now -= 10 * kSecond;  // the clock was set back
    log_testing::MainLogCapture log;
    t.EndMeasurement();
    EXPECT_EQ(t.TotalMeasuring(), 0u);
    ASSERT_FALSE(log.Texts().empty());
    EXPECT_EQ(log.Texts()[0], "Test meas duration: 0s");
    EXPECT_EQ(log.Texts()[1], "Test total duration: 0s");
}

TEST_F(AutoTestTest, HolderReplacesTheRunningTestAndFinishesItWhenDestroyed) {
    log_testing::MainLogCapture log;
    {
        AutoTestHolder holder;
        AutoTest& first = holder.Start(screen, Clock());
        EXPECT_EQ(holder.Get(), &first);
        AutoTest& second = holder.Start(screen, Clock());
        EXPECT_EQ(holder.Get(), &second);
        EXPECT_EQ(screen.timers.size(), 2u);
        EXPECT_EQ(screen.views, 2);
    }
    const auto texts = log.Texts();
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0], "Test started");
    EXPECT_EQ(texts[1], "Test started");  // the new test is made before the old one ends
    EXPECT_EQ(texts[2], "Test finished");
    EXPECT_EQ(texts[6], "Test finished");
    EXPECT_EQ(texts[9], "Test battery level: 87%");
}

}  // namespace
