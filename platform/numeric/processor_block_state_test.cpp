#include "platform/numeric/processor_block_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "platform/base/testing/main_log_capture.h"
#include "platform/base/utils_error.h"

namespace {

TEST(SystemUnitConversion, SameUnitOffsetUnitsAndFailures) {
    UnitConversion same(k2210::units::Hz, k2210::units::Hz, false);
    EXPECT_EQ(same.Scale(), 1.0);
    EXPECT_EQ(same.Offset(), 0.0);
    EXPECT_FALSE(same.ChangesValues());

    UnitConversion c_to_f(k2210::units::DegC, k2210::units::DegF, false);
    EXPECT_TRUE(c_to_f.ChangesValues());
    EXPECT_NEAR(c_to_f.Apply(100.0), 212.0, 1e-9);
    EXPECT_NEAR(c_to_f.Inverse(32.0), 0.0, 1e-9);
    EXPECT_TRUE(UnitConversion(1.0, 5.0).ChangesValues());  // scale 1 with an offset still converts limits

    UnitConversion tolerant(k2210::units::Hz, k2210::units::MPerS, true);
    EXPECT_FALSE(tolerant.ChangesValues());

    MainLogCapture log;
    try {
        UnitConversion strict(k2210::units::Hz, k2210::units::MPerS, false);
        ADD_FAILURE();
    } catch (const utils::UtilsError& e) {
        const CString from = k2210::units::Hz.ToCString();
        const CString to = k2210::units::MPerS.ToCString();
        EXPECT_EQ(CStringA(e.Front()), CStringA(L"Error while converting units: " + from + L", " + to));
        ASSERT_FALSE(log.Texts().empty());
        EXPECT_EQ(log.Texts().back(), std::string(CStringA(L"Error while converting units: " + from + L", " + to)));
    }
}

TEST(SystemUnitConversion, TargetLabel) {
    UnitConversion c(k2210::units::Hz, k2210::units::Hz, false);
    EXPECT_EQ(CStringA(c.TargetLabel()), CStringA(k2210::units::Hz.ToCString()));
    UnitConversion none(1.0, 0.0);
    EXPECT_EQ(CStringA(none.TargetLabel()), CStringA("-"));
    EXPECT_EQ(CStringA(unit_label(nullptr)), CStringA("-"));
}

TEST(SystemNumericHelpers, IntegerHelpers) {
    EXPECT_EQ(clamp_round(2.5), 3);
    EXPECT_EQ(clamp_round(-2.5), -3);
    EXPECT_EQ(clamp_round(2.49), 2);
    EXPECT_EQ(clamp_round(1e9), 10000);
    EXPECT_EQ(clamp_round(-1e9), -10000);
    EXPECT_EQ(clamp_round(NAN), 0);
    EXPECT_EQ(clamp_round(INFINITY), 10000);

    struct Case {
        int percent, length, plain, signed_result;
    };
    const Case cases[] = {
        {50, 10, 5, 5},  {100, 10, 9, 9},  {0, 10, 0, 0},  {-20, 10, 0, -2},
        {30, 0, 0, 0},   {INT_MAX, 1000, 999, 999},  {INT_MIN, 10, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percent_of_length(c.percent, c.length), c.plain) << c.percent << " " << c.length;
        EXPECT_EQ(signed_percent_of_length(c.percent, c.length), c.signed_result) << c.percent << " " << c.length;
    }
}

TEST(SystemNumericHelpers, TriggerDelayCountsBlocksAfterTheTrigger) {
    TriggerDelayState s;
    EXPECT_TRUE(s.Init(0, -50, 4));
    EXPECT_EQ(s.delay, 2);
    const BYTE none = 0, hit = 1;
    EXPECT_EQ(s.Update(&none), 0);
    EXPECT_EQ(s.Update(&hit), 0);   // trigger block: the delay starts
    EXPECT_EQ(s.Update(&none), 0);  // 1
    EXPECT_EQ(s.Update(&none), 0);  // 2
    EXPECT_EQ(s.Update(&none), 1);  // third block after the trigger
    EXPECT_EQ(s.Reset(), 0);
    EXPECT_EQ(s.Value(), 0);
    EXPECT_EQ(s.delay, 2);  // the delay stays configured

    TriggerDelayState direct;
    direct.Init(0, 30, 4);  // a positive percent is no delay
    EXPECT_EQ(direct.Update(nullptr), 0);
    EXPECT_EQ(direct.Update(&hit), 1);

    BYTE target = 5;
    latch_if_set(target, 0);
    EXPECT_EQ(target, 5);
    latch_if_set(target, 2);
    EXPECT_EQ(target, 2);
}

TEST(SystemNumericHelpers, MinMaxPairKeepsOrderOfOccurrence) {
    struct Case {
        std::vector<double> in;
        double first, second;
    };
    const Case cases[] = {{{5, 1, 9, 3}, 1, 9}, {{9, 1, 5, 3}, 9, 1}, {{4, 4, 4, 4}, 4, 4}};
    for (const Case& c : cases) {
        MinMaxPair m;
        m.Start(2);
        for (std::size_t i = 0; i < c.in.size(); ++i) EXPECT_EQ(m.Add(c.in[i]), i + 1 == c.in.size());
        EXPECT_EQ(m.First(), c.first);
        EXPECT_EQ(m.Second(), c.second);
    }
    // The next group starts afresh.
    MinMaxPair m;
    m.Start(1);
    m.Add(-100);
    m.Add(100);
    EXPECT_FALSE(m.Add(2));
    EXPECT_TRUE(m.Add(1));
    EXPECT_EQ(m.First(), 2);
    EXPECT_EQ(m.Second(), 1);
}

TEST(SystemNumericHelpers, MagnitudeAndTwelveHourClock) {
    EXPECT_EQ(largest_magnitude({}), 0.0);
    EXPECT_DOUBLE_EQ(largest_magnitude({{3, 4}, {-1, 0}, {0, -4.5}}), 5.0);

    struct Case {
        int hour;
        bool pm;
        int expected;
    };
    const Case cases[] = {{12, false, 0}, {12, true, 12}, {1, true, 13}, {11, true, 23},
                          {11, false, 11}, {0, false, 1}, {15, true, 12}, {15, false, 0}};
    for (const Case& c : cases) {
        SYSTEMTIME t;
        t.wHour = static_cast<WORD>(c.hour);
        set_hour_from_12h(t, c.pm);
        EXPECT_EQ(t.wHour, c.expected) << c.hour << (c.pm ? " pm" : " am");
    }
}

}  // namespace
