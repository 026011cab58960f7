#include "modules/balancing/adv_balancer_project.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/units/unit.h"
#include "modules/balancing/adv_balancer_test_util.h"

namespace balancing {
namespace {

using adv_balancer_testing::reading;

AdvBalancerSettings settings(int planes, int points) {
    AdvBalancerSettings s;
    s.planeCount = planes;
    s.pointCount = points;
    s.Normalize();
    return s;
}

TEST(AdvBalancerProject, NewProjectAndTrialWeightDefaults) {
    AdvBalancerProject p;
    EXPECT_FALSE(p.HasRuns());
    EXPECT_EQ(p.GetSolutionCount(0), 0u);
    const PolarValue w = p.GetTrialWeight(1);
    EXPECT_EQ(w.angle, 0.0);
    EXPECT_EQ(w.magnitude, kNoValue);
    p.CheckTrialEffect(1);
    EXPECT_EQ(p.GetErrorFlags(), kFlagTrialUndefined);
    EXPECT_EQ(p.GetWarningFlags(), 0u);
}

TEST(AdvBalancerProject, SpeedCheckLimits) {
    const struct {
        double reference, speed;
        std::uint32_t flags;
    } cases[] = {{100.0, 95.0, 0}, {100.0, 105.0, 0}, {100.0, 105.01, kFlagSpeedChange},
                 {0.01, 0.01, 0},  {0.0099, 0.0099, kFlagSpeedError}};
    for (const auto& c : cases) {
        AdvBalancerProject p;
        p.SetReading(0, 0, reading(1.0, 0.0, c.reference));
        p.SetReading(1, 0, reading(1.0, 0.0, c.speed));
        p.CheckSpeed(1);
        EXPECT_EQ(p.GetErrorFlags(), c.flags) << c.reference << " " << c.speed;
    }
}

TEST(AdvBalancerProject, TrialEffectLimits) {
    const struct {
        double trialAmplitude;
        std::uint32_t errors, warnings;
    } cases[] = {{101.0, 0, kFlagLowEffect}, {100.99, kFlagLowEffect, 0}, {120.0, 0, 0}, {110.0, 0, kFlagLowEffect}};
    for (const auto& c : cases) {
        AdvBalancerProject p;
        p.SetTrialWeight(1, 10.0, 0.0);
        p.SetReading(0, 0, reading(100.0, 0.0));
        p.SetReading(1, 0, reading(c.trialAmplitude, 0.0));
        p.CheckTrialEffect(1);
        EXPECT_EQ(p.GetErrorFlags(), c.errors) << c.trialAmplitude;
        EXPECT_EQ(p.GetWarningFlags(), c.warnings) << c.trialAmplitude;
    }
}

TEST(AdvBalancerProject, UndefinedValuesIncludeNonFiniteAndZeroMass) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    AdvBalancerProject p;
    p.SetTrialWeight(1, 0.0, 0.0);
    p.SetReading(0, 0, reading(nan, 0.0));
    p.SetReading(1, 0, reading(1.0, inf));
    p.CheckRuns(1);
    EXPECT_EQ(p.GetErrorFlags(), kFlagUndefined | kFlagPhase | kFlagTrialUndefined);
    EXPECT_FALSE(p.HasAllAmplitudes(0));
    EXPECT_FALSE(p.IsRunMeasured(1));

    AdvBalancerProject q;
    q.SetReading(0, 0, reading(-1.0, 10.0));
    q.CheckReadings(0, false);
    EXPECT_EQ(q.GetErrorFlags(), kFlagAmplitude);
}

TEST(AdvBalancerProject, MeasurementGroups) {
    const struct {
        std::vector<int> channels;
        std::vector<std::pair<unsigned, unsigned>> groups;
    } cases[] = {{{0, 1, 0, 1}, {{0, 2}, {2, 4}}},
                 {{-1, -1, -1}, {{0, 3}}},
                 {{2, 2}, {{0, 1}, {1, 2}}}};
    for (const auto& c : cases) {
        AdvBalancerProject p(settings(1, static_cast<int>(c.channels.size())));
        for (unsigned i = 0; i < c.channels.size(); ++i) p.SetPointChannel(i, c.channels[i]);
        std::vector<std::pair<unsigned, unsigned>> got;
        unsigned first = 0, end = 0;
        for (bool more = p.FirstGroup(first, end); more; more = p.NextGroup(first, end)) got.emplace_back(first, end);
        EXPECT_EQ(got, c.groups);
        EXPECT_EQ(p.NeedsSeveralGroups(), c.groups.size() > 1);
        // Wrapping starts again at point 0.
        first = got.back().first;
        end = got.back().second;
        EXPECT_TRUE(p.NextGroupWrapped(first, end));
        EXPECT_EQ(first, 0u);
    }
}

TEST(AdvBalancerProject, ReferenceRunAndKeptTrials) {
    AdvBalancerProject p(settings(3, 3));
    p.SetRemoveTrial(1, false);  // plane 2 keeps its weight
    EXPECT_EQ(p.GetReferenceRun(1), 0u);
    EXPECT_EQ(p.GetReferenceRun(2), 0u);
    EXPECT_EQ(p.GetReferenceRun(3), 2u);
    p.SetKeepTrialTemporarily(2, true);  // the last plane: nothing later to keep it for
    EXPECT_FALSE(p.IsTrialOnLater(2));
    p.SetKeepTrialTemporarily(0, true);
    EXPECT_TRUE(p.IsTrialOnLater(0));
    EXPECT_TRUE(p.IsTrialRemovedAfterRun(1));
    EXPECT_FALSE(p.IsTrialRemovedAfterRun(2));
}

TEST(AdvBalancerProject, DetectionOfReadingsAndResiduals) {
    AdvBalancerProject p;
    p.SetReading(0, 0, reading(1.0, 0.0));
    EXPECT_NEAR(p.GetReading(0, 0, 1).amplitude, std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(p.GetReading(0, 0, 2).amplitude, 2.0 * std::sqrt(2.0), 1e-15);
    EXPECT_EQ(p.GetReading(0, 0, 3).amplitude, 1.0);
    EXPECT_EQ(p.GetReading(5, 0, 1).amplitude, kNoValue);
}

TEST(AdvBalancerProject, ApplySettingsKeepsRunsBeforeTheFirstChangedPlane) {
    AdvBalancerProject p(settings(3, 3));
    for (unsigned run = 0; run < 6; ++run)
        for (unsigned i = 0; i < 3; ++i) p.SetReading(run, i, reading(1.0 + run, 0.0));
    for (unsigned j = 0; j < 3; ++j) p.SetTrialWeightAt(j, 5.0, 0.0);
    p.SetRunSolution(4, {{PolarValue{}}}, {}, {});
    AdvBalancerSettings s = p.GetSettings();
    s.removeTrial[1] = 0;
    p.ApplySettings(s, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(p.GetRunCount(), 3u);  // runs 0 to 2 stay
    EXPECT_EQ(p.GetTrialWeightAt(1).magnitude, 5.0);
    EXPECT_EQ(p.GetTrialWeightAt(2).magnitude, kNoValue);
    EXPECT_EQ(p.GetSolutionCount(4), 0u);

    s.pointCount = 4;
    p.ApplySettings(s, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(p.HasRuns());
    EXPECT_EQ(p.GetTrialWeightAt(0).magnitude, kNoValue);
}

TEST(AdvBalancerProject, AmplitudeUnitChangeIntegratesWithTheSpeed) {
    AdvBalancerProject p;
    p.SetReading(0, 0, reading(10.0, 0.0, 25.0));
    AdvBalancerSettings s = p.GetSettings();
    s.amplitudeUnit = k2210::units::Um;
    bool convertible = false, speed = false, mass = false, converted = false;
    p.ApplySettings(s, &convertible, &speed, &mass, &converted);
    EXPECT_TRUE(convertible && speed && mass && converted);
    EXPECT_NEAR(p.GetRawReading(0, 0).amplitude, 63.662, 1e-3);
    EXPECT_NEAR(p.GetRawReading(0, 0).phase, -90.0, 1e-12);
    EXPECT_EQ(p.GetSettings().amplitudeUnit, k2210::units::Um);

    AdvBalancerProject q;
    q.SetReading(0, 0, reading(10.0, 0.0, kNoValue));
    q.ApplySettings(s, &convertible, &speed, &mass, &converted);
    EXPECT_TRUE(convertible);
    EXPECT_FALSE(converted);
    EXPECT_EQ(q.GetRawReading(0, 0).amplitude, 10.0);
    EXPECT_EQ(q.GetSettings().amplitudeUnit, k2210::units::MmPerS);
}

TEST(AdvBalancerProject, AnglesCountingOnlyBeforeTheFirstRun) {
    AdvBalancerProject p;
    p.SetAnglesCounting(true);
    EXPECT_EQ(p.GetSettings().anglesAgainstRotation, 1);
    p.SetReading(0, 0, reading(1.0, 0.0));
    p.SetAnglesCounting(false);
    EXPECT_EQ(p.GetSettings().anglesAgainstRotation, 1);
}

TEST(AdvBalancerProject, TruncateRemovesLaterRunsAndTheirTrialWeights) {
    AdvBalancerProject p(settings(2, 2));
    for (unsigned run = 0; run < 4; ++run) p.SetReading(run, 0, reading(1.0, 0.0));
    p.SetTrialWeightAt(0, 1.0, 0.0);
    p.SetTrialWeightAt(1, 1.0, 0.0);
    p.SetErrorFlags(4);
    p.TruncateRuns(2);
    EXPECT_EQ(p.GetRunCount(), 2u);
    EXPECT_EQ(p.GetErrorFlags(), 0u);
    EXPECT_EQ(p.GetTrialWeightAt(0).magnitude, 1.0);
    EXPECT_EQ(p.GetTrialWeightAt(1).magnitude, kNoValue);
}

}  // namespace
}  // namespace balancing
